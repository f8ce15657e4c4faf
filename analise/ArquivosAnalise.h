#pragma once
// The analysis and the progress as semicolon-separated UTF-8 files for a
// spreadsheet, R or Python: one row per contraction, one row per evaluation,
// direction and side. The decimal comma by default, the point on request;
// an absent value is an empty field.

#include "Progresso.h"

#include <QByteArray>

namespace analise {

enum class Decimal { Virgula, Ponto };
// "virgula" or "ponto"; empty for anything else.
std::optional<Decimal> LeDecimal(const QString &texto);

QByteArray CsvAnalise(const Analise &analise, Decimal decimal);
QByteArray CsvProgresso(const Progresso &progresso, Decimal decimal);

// The reliability column: "sim", or "não confiável: " and the columns it concerns.
QString TextoConfiavel(const Contracao &c);

// Writes the bytes into the file, replaced only when all of them were written.
bool GravaArquivo(const QString &arquivo, const QByteArray &conteudo, QString *erro);

// The names the windows offer: "Análise 12.csv", "Progresso JOÃO.csv".
QString NomeArquivoAnalise(int avaliacao);
QString NomeArquivoProgresso(const QString &avaliado);

} // namespace analise
