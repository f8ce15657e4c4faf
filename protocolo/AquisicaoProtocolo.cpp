/*
 * Turns the raw readings of a run into the sample table. PreparaCorrida must come first; then each
 * reading goes through AmostraTransmitida (streamed) or AmostraLida and AmostraRelida (manual),
 * and all of them store through Grava, which converts with Forca. Tabela.NumAmostras is the count
 * they share. NovoMaximo and NovoMinimo keep the extremes, and Finaliza closes the run.
 */
#include "AquisicaoProtocolo.h"

#include <algorithm>
#include <cmath>

// Keeps about 20 refreshes a second at each listed rate (150/7 ≈ 21, 400/20 = 20); any other rate
// gets 10.
int PassoAtualizacaoDe(int taxaHz)
{
    switch (taxaHz) {
    case 50: return 2;
    case 100: return 5;
    case 150: return 7;
    case 200: return 10;
    case 300: return 15;
    case 400: return 20;
    default: return 10;
    }
}

int AmostrasDescartadas(int taxaHz) { return taxaHz == 400 ? 28 : 30; }

int LimiteDe(const ParadaAutomatica &parada, int taxaHz)
{
    long long limite = TabelaAmostras::Ultimo;
    if (parada.Ativa)
        limite = parada.PorAmostras ? parada.Amostras : (long long)parada.Segundos * taxaHz;
    return int(std::clamp<long long>(limite, 0, TabelaAmostras::Ultimo));
}

double AquisicaoProtocolo::Forca(std::int32_t bruto) const
{
    const double diferenca = double(bruto) - Calibracao.CalZero;
    const double forca = diferenca / Calibracao.IndiceCorrecao;
    // With index 0 the quotient is infinite or NaN, so the bare difference is returned; e.g. raw
    // 1500, zero 1000, index 50 gives 10 kg.
    return std::isfinite(forca) ? forca : diferenca;
}

void AquisicaoProtocolo::PreparaCorrida(int limite, bool transmitida)
{
    LimpaAmostras(Tabela, 3, 0, TabelaAmostras::Ultimo);
    for (int k = 0; k <= TabelaAmostras::Ultimo; ++k) {
        Tabela[k].Tempo = 0;
        Tabela[k].GrauTempo = 0;
    }
    LimiteAmostras = std::clamp(limite, 0, int(TabelaAmostras::Ultimo));
    ContaEncoder = 0;
    ContaGrafico = 0;
    ForcaMaxima = -99999999;
    ForcaMinima = 999999999;
    if (transmitida)
        Tabela.NumAmostras = -AmostrasDescartadas(TaxaAmostragem);
}

void AquisicaoProtocolo::Grava(int k, std::int32_t bruto)
{
    TAmostra &r = Tabela[k];
    r.Seq = k;
    r.Amostra = bruto;
    r.Forca = Forca(bruto);
    r.Indice = k;
}

AquisicaoProtocolo::Destino AquisicaoProtocolo::AmostraTransmitida(std::int32_t bruto)
{
    // The count keeps rising past the limit, so Finaliza must clamp it back.
    const int k = ++Tabela.NumAmostras;
    if (k < 1)
        return Destino::Descartada;
    if (k > LimiteAmostras)
        return Destino::AlemDoLimite;
    Grava(k, bruto);
    Tabela[k].Tempo = double(k) / TaxaAmostragem;
    return Destino::Guardada;
}

bool AquisicaoProtocolo::AmostraLida(std::int32_t bruto)
{
    if (Tabela.NumAmostras >= TabelaAmostras::Ultimo)
        return false;
    Grava(++Tabela.NumAmostras, bruto);
    return true;
}

bool AquisicaoProtocolo::AmostraRelida(std::int32_t bruto)
{
    if (Tabela.NumAmostras < 1)
        return false;
    Grava(Tabela.NumAmostras, bruto);
    return true;
}

bool AquisicaoProtocolo::NovoMaximo(double forca)
{
    // Written as a negation so that a NaN force is never taken as an extreme.
    if (!(forca > ForcaMaxima))
        return false;
    ForcaMaxima = forca;
    return true;
}

bool AquisicaoProtocolo::NovoMinimo(double forca)
{
    if (!(forca < ForcaMinima))
        return false;
    ForcaMinima = forca;
    return true;
}

std::optional<AquisicaoProtocolo::Medias> AquisicaoProtocolo::Finaliza()
{
    if (Tabela.NumAmostras <= 0)
        return std::nullopt;
    Tabela.NumAmostras = std::min(Tabela.NumAmostras, LimiteAmostras);
    const int n = Tabela.NumAmostras;
    if (n <= 0)
        return std::nullopt;
    double somaAmostra = 0;
    double somaForca = 0;
    for (int k = 1; k <= n; ++k) {
        TAmostra &r = Tabela[k];
        // Degrees per sample times the rate: 10,0 to 10,2 degrees at 150 Hz gives 30 degrees per
        // second. Record 1 is measured against record 0.
        r.GrauTempo = (r.Posicao - Tabela[k - 1].Posicao) * TaxaAmostragem;
        somaAmostra += r.Amostra;
        somaForca += r.Forca;
    }
    return Medias{somaAmostra / n, somaForca / n};
}
