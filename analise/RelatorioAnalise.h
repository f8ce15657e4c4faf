#pragma once
// The analysis page the report's preview adds on request: per direction and
// side the peak, RFD and impulse figures with their spread, the symmetry
// between the sides, and the curve of the best repetition of each direction
// and side; an evaluation that cannot be analysed prints why.

#include "Analise.h"
#include "Bandas.h"

#include <memory>

namespace analise {

// The page as a report of the band layer, on a page of its own. It keeps
// its own copy of what it draws.
bandas::Relatorio RelatorioAnalise(std::shared_ptr<const Entrada> entrada, std::shared_ptr<const Analise> analise);

// The page of a stored evaluation, analysed by the default method; one that
// cannot be read or analysed prints why on the page.
bandas::Relatorio RelatorioAnalise(Tfdados &dados, int avaliacao);

} // namespace analise
