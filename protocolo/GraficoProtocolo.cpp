/*
 * Computes the plot's axis ranges from plain numbers. FaixaY snaps the force extremes to a grid
 * unit picked by magnitude and pads them to ten steps. FaixaX follows the newest sample.
 */
#include "GraficoProtocolo.h"

#include "Numeros.h"

#include <algorithm>
#include <cmath>

Faixa FaixaY(double minimo, double maximo)
{
    if (!std::isfinite(minimo) || !std::isfinite(maximo) || minimo > maximo)
        return {};
    const auto tresCasas = [](double v) { return std::round(v * 1000) / 1000; };
    minimo = tresCasas(minimo);
    maximo = tresCasas(maximo);
    const double maior = std::max(std::fabs(minimo), std::fabs(maximo));
    // E.g. 123,4 rounds to 123, log10 gives 2, so 3 digits and a unit of 0,1; anything below 9,5
    // counts as 1 digit.
    const int digitos = maior < 9.5 ? 1 : int(std::floor(std::log10(std::round(maior)))) + 1;
    const double unidade = digitos == 1 ? 0.01 : digitos <= 4 ? 0.1 : 1;
    // Whole units, so the comparisons below are exact.
    const double baixo = std::floor(minimo / unidade + 1e-9);
    double alto = std::ceil(maximo / unidade - 1e-9);
    // E.g. -0,5 .. 3,234 at unit 0,01 gives -50 .. 324; the span 374 rises to 380, so the top
    // becomes 3,30.
    const double passos = std::max(10.0, std::ceil((alto - baixo) / 10) * 10);
    alto = baixo + passos;
    return {baixo * unidade, alto * unidade};
}

Faixa FaixaX(bool rotativo, int maiorAmostra, int taxaHz)
{
    // The floor of 10 keeps the tenth of a second at least 1, so the division below never divides
    // by 0.
    const int taxa = std::max(taxaHz, 10);
    if (rotativo)
        return {double(maiorAmostra - taxa), double(std::max(maiorAmostra, 1))};
    const int decimo = taxa / 10;
    // Rounds up to a tenth of a second: at 150 Hz, sample 100 gives 7 × 15 = 105.
    const int fim = std::max(1, (maiorAmostra + decimo - 1) / decimo) * decimo;
    return {0, double(fim)};
}

std::optional<double> LeLimiteEixoY(const QString &texto)
{
    const std::optional<double> valor = numeros::LeDecimal(texto.trimmed());
    if (!valor || *valor == LimiteInvalido)
        return std::nullopt;
    return valor;
}
