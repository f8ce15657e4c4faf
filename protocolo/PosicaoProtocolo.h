#pragma once
// The angular position of the fixture, without windows: the encoder's pulse
// counters turned into degrees, and the positions between two encoder polls
// of a run filled in from the polls around them.

#include "TabelaAmostras.h"
#include "untProtocolo.h"

#include <vector>

enum class SentidoEncoder { Horario, AntiHorario };

// The position after a poll: the pulses counted since the previous poll,
// A - B clockwise ("Horário"), B - A the other way, at PulsosPorGrau.
double PosicaoAposPulsos(double posicao, ContadoresEncoder contadores, SentidoEncoder sentido);

// Records `medidos` (ascending, within 0 .. NumAmostras) hold polled
// positions; every other record 0 .. NumAmostras gets the straight line
// between the polls around it, and records after the last poll continue its
// slope. A poll that failed is simply not in `medidos`, so it never passes a
// position of 0 for a measured one.
void PreenchePosicoes(TabelaAmostras &tabela, const std::vector<int> &medidos);
