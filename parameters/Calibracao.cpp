/*
 * Implements the calibration arithmetic: a running sum of the valid raw readings, a mean rounded
 * through its decimal text, and a fallback to 1 for a load or an index of zero.
 */
#include "Calibracao.h"

#include "Aquisicao.h"
#include "Numeros.h"

bool SerieLeituras::Adiciona(std::uint32_t bruto)
{
    if (SemTransdutor(bruto))
        return false;
    m_soma += double(bruto);
    ++m_quantidade;
    return true;
}

double SerieLeituras::Media() const
{
    if (m_quantidade == 0)
        return 0;
    return numeros::LeDecimal(numeros::Curto(m_soma / m_quantidade)).value_or(0);
}

double UmQuandoZero(const QString &texto)
{
    const double valor = numeros::LeDecimal(texto).value_or(0);
    return valor == 0 ? 1 : valor;
}

Indice CalculaIndice(double semPeso, double comPeso, double carga)
{
    // Example: a no-load mean of 1000, a loaded mean of 3000 and a load of 10 give 200 counts per
    // kgf; a load of 0 divides by 1.
    const double indice = (comPeso - semPeso) / (carga == 0 ? 1 : carga);
    if (indice == 0)
        return {1, false};
    return {indice, true};
}

double CargaCorrigida(std::uint32_t bruto, double semPeso, const QString &indiceTexto, double valorZerado)
{
    return Aquisicao::Converte(bruto, semPeso, UmQuandoZero(indiceTexto), valorZerado);
}
