#include "Demonstracao.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// A small fixed generator, so that the recording never changes between
// builds or machines.
class Sorteio {
public:
    double Proximo() // in [0, 1)
    {
        m_estado = m_estado * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_estado >> 11) / double(1ULL << 53);
    }

private:
    std::uint64_t m_estado = 0x5eed1234abcdULL;
};

double Arredonda3(double valor) { return std::round(valor * 1000.0) / 1000.0; }

constexpr int Esforcos = 260;         // one change of sign each
constexpr double MaximoPositivo = 18.663;
constexpr double MaximoNegativo = 18.563;

} // namespace

std::vector<double> GravacaoDemonstracao()
{
    // The recording opens at the end of an agonist effort that is relaxing.
    std::vector<double> valores{5.932, 5.916, 5.902};
    valores.reserve(LinhasDemonstracao);
    for (double v = 5.902; v > 0.2;) {
        v = v * 0.985 - 0.004;
        valores.push_back(v);
    }

    // Then efforts of alternating direction, the first against the opening
    // one, sharing what is left of the recording. Each rises smoothly to its
    // peak, holds with a little tremor and relaxes; between efforts the force
    // stays near zero on the side of the effort that ended, so that every
    // change of sign is the start of an effort.
    Sorteio sorteio;
    std::vector<double> pesos(Esforcos);
    for (double &p : pesos)
        p = 0.8 + 0.4 * sorteio.Proximo();
    double somaPesos = 0;
    for (double p : pesos)
        somaPesos += p;
    const int restante = LinhasDemonstracao - int(valores.size());

    int sinal = -1;
    double acumulado = 0;
    for (int esforco = 0; esforco < Esforcos; ++esforco) {
        const int inicio = int(std::lround(restante * acumulado / somaPesos));
        acumulado += pesos[std::size_t(esforco)];
        const int comprimento = int(std::lround(restante * acumulado / somaPesos)) - inicio;
        const int duracao = comprimento * 3 / 4;
        const double fase8 = 2 * std::numbers::pi * sorteio.Proximo();
        const double fase11 = 2 * std::numbers::pi * sorteio.Proximo();
        const double fadiga = 1.0 - 0.0015 * esforco;
        const double pico = ((sinal > 0 ? 13.0 : 11.0) + 4.0 * sorteio.Proximo()) * fadiga;
        for (int i = 0; i < comprimento; ++i) {
            double valor;
            if (i < duracao) {
                const double fase = double(i) / (duracao - 1);
                const double forma = std::pow(std::sin(std::numbers::pi * fase), 1.6);
                // Physiological tremor: a slow wobble of a few per cent, at about 8 and 11 Hz.
                const double t = double(i) / 300.0;
                const double tremor = pico * forma
                                      * (0.015 * std::sin(2 * std::numbers::pi * 8.3 * t + fase8)
                                         + 0.01 * std::sin(2 * std::numbers::pi * 11.1 * t + fase11)
                                         + 0.004 * (sorteio.Proximo() - 0.5));
                valor = std::max(0.03, 0.03 + pico * forma + tremor);
            } else {
                valor = 0.03 + 0.05 * sorteio.Proximo();
            }
            valores.push_back(sinal * valor);
        }
        sinal = -sinal;
    }

    // The strongest efforts reach the extremes of the recording exactly.
    const auto [menor, maior] = std::minmax_element(valores.begin(), valores.end());
    const double escalaPositiva = MaximoPositivo / *maior;
    const double escalaNegativa = MaximoNegativo / -*menor;
    for (std::size_t i = 3; i < valores.size(); ++i)
        valores[i] = Arredonda3(valores[i] * (valores[i] > 0 ? escalaPositiva : escalaNegativa));
    return valores;
}
