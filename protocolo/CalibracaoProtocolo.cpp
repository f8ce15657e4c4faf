/*
 * Holds the averaging behind both calibrations. A MedicaoMedia is reset with the count from
 * AmostrasCalibracao and fed until Adiciona refuses. Its Media values then go to IndiceDe, whose
 * index converts later readings.
 */
#include "CalibracaoProtocolo.h"

#include "Numeros.h"

#include <cmath>

void MedicaoMedia::Reinicia(int amostras)
{
    m_amostras = amostras;
    m_contadas = 0;
    m_soma = 0;
}

bool MedicaoMedia::Adiciona(std::int32_t bruto)
{
    if (m_contadas >= m_amostras)
        return false;
    ++m_contadas;
    m_soma += bruto;
    return true;
}

std::optional<int> MedicaoMedia::Media() const
{
    if (m_contadas == 0)
        return std::nullopt;
    // The default rounding mode rounds half to even.
    return int(std::nearbyint(m_soma / m_contadas));
}

// E.g. 4 s at 150 Hz is 600 samples.
int AmostrasCalibracao(int segundos, int taxaHz) { return segundos * taxaHz; }

std::optional<double> IndiceDe(int comCarga, int semCarga, double carga)
{
    const double indice = (double(comCarga) - semCarga) / carga;
    // A load of 0 makes the quotient infinite or NaN.
    if (!std::isfinite(indice))
        return std::nullopt;
    return indice;
}

double PosicaoPotenciometro(std::int32_t bruto, const CalibracaoPotenciometro &cal)
{
    const double diferenca = double(bruto) - cal.potCalZero;
    const double posicao = diferenca / cal.potIndiceCorrecao;
    return std::isfinite(posicao) ? posicao : diferenca;
}

CargaDigitada LeCarga(const QString &texto)
{
    const double valor = numeros::LeDecimal(texto.trimmed()).value_or(0);
    return {valor, valor >= 0 && valor <= CargaMaxima};
}
