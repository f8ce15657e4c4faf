#pragma once
// The charts of the analysis as chart models: the force–time curve of one
// contraction with its onset, the 50/100/200 ms marks and the steepest-RFD
// segment, and a person's progress of one value across evaluations. The
// windows show them through WidgetGrafico, the report paints them.

#include "Progresso.h"

namespace grafico {
class Grafico;
}

namespace analise {

// The curve from 300 ms before the onset (or the start of the rest) to the
// contraction's end, time in seconds from the onset.
void MontaCurva(grafico::Grafico &g, const Entrada &entrada, const Analise &analise, int contracao);

// One series per direction and side of the group, one point per evaluation
// (the date under it), of ValoresProgresso[valor].
void MontaGraficoProgresso(grafico::Grafico &g, const GrupoProgresso &grupo, int valor);

// "Pico (N)", "RFD 0–100 (N/s)", "Impulso 0–200 (N·s)".
QString TituloProgresso(int valor);

} // namespace analise
