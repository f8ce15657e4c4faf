#pragma once
// The chart settings of the live evaluation and of the browser's overlays
// (section "Dados"): plain charts or overlay, force unit, number of overlaid
// contractions, scale and peak marking; and the rules of the settings window
// that do not need the window.

#include "Esquema.h"

#include <QString>

#include <optional>
#include <utility>

class AjustesVyrax;

namespace resultados {

struct ConfiguracaoGrafico {
    int SobreL = 3;              // contractions overlaid, 1 to 100
    bool ForcaKgf = true;        // "Forca": "kgf" or "N"
    int Grafico = 1;             // 1 plain charts, 2 overlay
    QString Escala = QStringLiteral("15"); // as the user sees it, in the chosen unit
    bool MarcaPico = false;
    QString Esquema = QStringLiteral("1"); // of the current test parameters: which examples to show
};

ConfiguracaoGrafico LeConfiguracaoGrafico(const AjustesVyrax &ajustes);
// Writes a confirmed window's values; a number of overlays outside 1..100
// is stored as 3. GraficoEstatico is written 1. False when the store
// refuses a write.
bool GravaConfiguracaoGrafico(AjustesVyrax &ajustes, ConfiguracaoGrafico config);

// The scale text with three decimals ("15" -> "15,000"); nothing when it is
// not a number.
std::optional<QString> FormataEscala(const QString &texto);
// The scale carried into the other unit (kgf -> N multiplies by 9.81), with
// three decimals; nothing when the text is not a number.
std::optional<QString> ConverteEscala(const QString &texto, bool paraNewton);

// The example pictures G1 .. G5 (1 to 5) shown beside "Gráficos" and beside
// "Sobreposição Gráfica" for a scheme.
std::pair<int, int> ExemplosGrafico(Esquema esquema);

} // namespace resultados
