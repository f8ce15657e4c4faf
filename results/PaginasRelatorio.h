#pragma once
// The pages of the printed evaluation report: the page header, the section
// headings, the contraction tables, the deficit table, the side ratios and
// the chart pages, at their positions in the 718-unit band width, as a
// document of the report layer (Bandas.h). Charts are drawn as vector
// graphics by the chart component.

#include "Bandas.h"
#include "ConteudoRelatorio.h"

namespace resultados {

// The document of the report; the content must outlive it.
bandas::Documento DocumentoRelatorio(const ConteudoRelatorio &conteudo,
                                     const QDateTime &agora = QDateTime::currentDateTime());

// Builds the evaluation's report and writes it as a PDF file (the command
// line and the benchmark); false with a message in *erro.
bool GravaRelatorioPdf(Tfdados &dados, int avaliacao, const ConfiguracaoRelatorio &configuracao,
                       const QString &arquivo, QString *erro);

} // namespace resultados
