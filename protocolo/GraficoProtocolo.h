#pragma once
// The axis rules of the tool's live plot, without windows: the force axis
// widened to round ends in ten equal steps, the sample axis "Ajustável"
// (from 0, growing a tenth of a second at a time) or "Rotativo" (the last
// second of samples), and the fixed force limits typed by the user.

#include <QString>

#include <optional>

struct Faixa {
    double Minimo = 0;
    double Maximo = 1;
    bool operator==(const Faixa &) const = default;
};

// The Y range of values from `minimo` to `maximo`: ends rounded outward to a
// unit of 0,01, 0,1 or 1 (by the integer digits of the larger end), the top
// raised until the range is ten whole units apart at least and divides into
// ten steps.
Faixa FaixaY(double minimo, double maximo);

// The X range when the largest sample number is `maiorAmostra`.
Faixa FaixaX(bool rotativo, int maiorAmostra, int taxaHz);

// A fixed Y limit as typed; none when it is no number or is -1, the value
// that marks an invalid limit.
std::optional<double> LeLimiteEixoY(const QString &texto);
constexpr double LimiteInvalido = -1;
