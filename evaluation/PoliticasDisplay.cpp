/*
 * Works out what the live display decides besides drawing, each piece reset by its Zera before a
 * test. EscalaAoVivo keeps the largest positive and negative magnitudes and widens the force axis.
 * MarcasPico reads those maxima from the EscalaAoVivo it is handed at the end of each batch.
 * RodizioCurvas turns through the fixed set of per-contraction series. SinalizacaoForca remembers
 * which labels it left red, so that the upper threshold can leave them red.
 */
#include "PoliticasDisplay.h"

#include "RegistroAmostra.h"

#include <algorithm>
#include <cmath>

void EscalaAoVivo::Zera(const ConfiguracaoTeste &cfg)
{
    m_escala = cfg.Escala;
    const bool emNewton = cfg.Forca == QLatin1String("N");
    // The room above the largest magnitude is 50 in newtons and 25 in kgf, and none when peak
    // marks are off.
    m_folgaMarcas = cfg.MarcaPico ? (emNewton ? 50 : 25) : 0;
    m_maxPositivo = 0;
    m_maxNegativo = 0;
    m_maxContracao = 0;
}

std::optional<double> EscalaAoVivo::Ponto(double valor)
{
    const double magnitude = std::fabs(valor);
    if (valor >= 0)
        m_maxPositivo = std::max(m_maxPositivo, magnitude);
    else
        m_maxNegativo = std::max(m_maxNegativo, magnitude);
    // A magnitude equal to the range also widens it. For example, with range 15, kgf marks on and
    // the value −20, the range becomes 20 and the axis limit is max(maxPositivo, 20) + 25, which
    // is 45 when no positive value exceeded 20.
    if (magnitude < m_escala)
        return std::nullopt;
    m_escala = magnitude;
    return std::max(m_maxPositivo, m_maxNegativo) + m_folgaMarcas;
}

std::optional<double> EscalaAoVivo::PontoContracao(double valor)
{
    const double maximo = std::max(m_maxContracao, std::fabs(valor));
    // A value no larger than the maximum so far gives nothing. Otherwise the top is the larger of
    // that maximum and the live range, plus 5; for example 18 against a range of 15 gives 23.
    if (maximo == m_maxContracao)
        return std::nullopt;
    m_maxContracao = maximo;
    return std::max(m_maxContracao, m_escala) + 5;
}

void MarcasPico::Zera(const ConfiguracaoTeste &cfg, int tamanhoLote)
{
    m_ligadas = cfg.MarcaPico && cfg.Grafico == 1;
    // In "4i" every sample against the direction is masked to 0, so its
    // negative maximum would stay 0: only the two-direction schemes mark it.
    m_doisSentidos = cfg.esquema.DuasDirecoes();
    // A batch size of zero or less counts as 1, so the modulo below never divides by zero.
    m_tamanhoLote = tamanhoLote > 0 ? tamanhoLote : 1;
    m_doisSegundos = 2 * cfg.Frequencia;
    m_amostras = 0;
}

std::optional<MarcasPico::Lote> MarcasPico::Amostra(const EscalaAoVivo &escala)
{
    ++m_amostras;
    if (!m_ligadas || m_amostras % m_tamanhoLote != 0)
        return std::nullopt;
    Lote lote;
    lote.positivo = escala.MaxPositivo();
    if (m_doisSentidos)
        lote.negativo = escala.MaxNegativo();
    // Once more than 2 × Frequencia samples were counted, each batch takes away as many marks as
    // it adds: two in two-direction schemes, one otherwise.
    if (m_amostras > m_doisSegundos)
        lote.remover = m_doisSentidos ? 2 : 1;
    return lote;
}

void RodizioCurvas::Zera()
{
    m_atual = 0;
    m_mostradas = {0};
}

std::vector<int> RodizioCurvas::Proxima(int manter)
{
    // The series wrap modulo 102, so after series 101 comes series 0.
    m_atual = (m_atual + 1) % Series;
    std::vector<int> limpar{m_atual};
    m_mostradas.push_back(m_atual);
    const auto mantidas = std::size_t(std::max(1, manter));
    // For example, with manter 3 and shown {0,1,2}, the next call draws series 3 and drops 0,
    // giving {3,0} to clear and {1,2,3} shown.
    while (m_mostradas.size() > mantidas) {
        limpar.push_back(m_mostradas.front());
        m_mostradas.erase(m_mostradas.begin());
    }
    return limpar;
}

void SinalizacaoForca::Zera(const ConfiguracaoTeste &cfg)
{
    m_min = cfg.SMin;
    m_max = cfg.SMax;
    m_limiteMin = cfg.MinSinaliza;
    m_limiteMax = cfg.MaxSinaliza;
    m_sinalizado = cfg.ForcaSinaliza == 1 ? Kgf : Newton;
    m_vermelho = {};
}

SinalizacaoForca::Sinal SinalizacaoForca::Forca(double forca)
{
    Sinal sinal;
    const auto colore = [&](Rotulo r, CorRotulo cor) {
        sinal.cores[r] = cor;
        m_vermelho[r] = cor == CorRotulo::Vermelha;
    };
    if (m_min) {
        if (forca >= m_limiteMin) {
            ++sinal.toques;
            colore(m_sinalizado, CorRotulo::Vermelha);
        } else {
            colore(Kgf, CorRotulo::Neutra);
            colore(Newton, CorRotulo::Neutra);
        }
    }
    // Inside the band this runs after the lower threshold, so the signalled label turns from red
    // to green and its red flag is cleared. Above the upper threshold, a label left red by an
    // earlier sample stays red.
    if (m_max) {
        if (forca > m_limiteMax) {
            for (Rotulo r : {Kgf, Newton})
                if (!m_vermelho[r])
                    colore(r, CorRotulo::Neutra);
        } else {
            ++sinal.toques;
            colore(m_sinalizado, CorRotulo::Verde);
        }
    }
    return sinal;
}

Cor CorPontoAoVivo(const ConfiguracaoTeste &cfg, Cor cor)
{
    // Only the static chart of "4i" recolours, and only its blue points.
    if (cfg.GraficoEstatico == 1 && cfg.esquema == Esquema::E4i && cor == Cor::Azul)
        return Cor::Verde;
    return cor;
}
