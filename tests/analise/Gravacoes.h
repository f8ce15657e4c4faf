#pragma once
// Synthetic recordings with known answers, marked as the engine marks a
// one-direction test: a contraction starts at the first sample that reaches
// 1 kgf and ends at the first at or below 0,5 kgf; the samples between are
// rest samples (Intervalo 1, 2, 3 ...) numbered with the contraction ahead.

#include "Analise.h"

#include <functional>
#include <random>

struct Esforco {
    double Repouso = 1.0;  // s of rest before it
    double RuidoN = 0;     // SD of the Gaussian noise on that rest, N
    std::function<double(double)> ForcaN; // N at t s after the true start of the rise
    double Duracao = 1.0;  // s until the force drops to 0
    int Sinal = 1;
    QString Lateral = QStringLiteral("Direita");
};

inline analise::Entrada Grava(double frequencia, const std::vector<Esforco> &esforcos, double peso = 70,
                              unsigned semente = 7)
{
    analise::Entrada e;
    e.Avaliacao = 1;
    e.Frequencia = frequencia;
    e.Peso = peso;
    e.Textos = QStringList{QStringLiteral("FLEXÃO")};
    std::mt19937 gerador(semente);
    int intervalo = 0, numero = 1;
    bool emContracao = false;
    const auto poe = [&](double forcaN, int lateral) {
        const double kgf = forcaN / analise::Gravidade;
        const double absoluto = std::abs(kgf);
        if (!emContracao && absoluto >= 1.0)
            emContracao = true;
        else if (emContracao && absoluto <= 0.5) {
            emContracao = false;
            ++numero;
        }
        intervalo = emContracao ? 0 : intervalo + 1;
        analise::Amostra a;
        a.Kgf = kgf;
        a.TempoTotal = double(e.Amostras.size() + 1) / frequencia;
        a.Intervalo = intervalo;
        a.Numero = numero;
        a.Texto = 0;
        a.Lateral = lateral;
        e.Amostras.push_back(a);
    };
    for (const Esforco &x : esforcos) {
        int lateral = int(e.Laterais.indexOf(x.Lateral));
        if (lateral < 0) {
            e.Laterais << x.Lateral;
            lateral = int(e.Laterais.size() - 1);
        }
        std::normal_distribution<double> ruido(0, x.RuidoN > 0 ? x.RuidoN : 1);
        const int repouso = int(std::lround(x.Repouso * frequencia));
        for (int k = 0; k < repouso; ++k)
            poe(x.RuidoN > 0 ? ruido(gerador) : 0.0, lateral);
        const int duracao = int(std::lround(x.Duracao * frequencia));
        for (int k = 0; k < duracao; ++k)
            poe(x.Sinal * x.ForcaN(k / frequencia), lateral);
    }
    // The closing rest.
    for (int k = 0; k < int(frequencia / 2); ++k)
        poe(0.0, e.Laterais.isEmpty() ? 0 : int(e.Laterais.size() - 1));
    return e;
}

// A straight rise of `inclinacao` N/s up to `teto` N, held there.
inline std::function<double(double)> Rampa(double inclinacao, double teto)
{
    return [=](double t) { return std::min(teto, inclinacao * t); };
}

// F = A(1 − e^(−t/τ)).
inline std::function<double(double)> Exponencial(double a, double tau)
{
    return [=](double t) { return a * (1 - std::exp(-t / tau)); };
}
