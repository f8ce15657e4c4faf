#pragma once
// The built-in demonstration recording: alternating agonist and antagonist
// efforts of a subject, one force value in kgf per sample, three decimals.
// At 300 Hz it lasts about five minutes and forty seconds.

#include <vector>

constexpr int LinhasDemonstracao = 102080;

// The same values on every call: the recording is computed, not stored, so
// the program carries no 700 kB of text and starts as fast without it.
std::vector<double> GravacaoDemonstracao();
