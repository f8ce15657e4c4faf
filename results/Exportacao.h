#pragma once
// The two export files of a stored evaluation, byte for byte: the
// semicolon-separated file for a spreadsheet (identification, contractions,
// deficit rows, samples) and the fixed-width text table of the samples.
// Both are Windows-1252 text with CRLF line ends and the decimal comma, as
// the spreadsheets of the clinics read them. The sample columns follow the
// one table of sample fields (CamposAmostra, flag NaExportacao).

#include "BufferResultados.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace resultados {

enum class FormatoExportacao { Csv, Txt };

// Pseudonimizada writes, instead of the person's name, a code that stands for
// them in every export of this clinic (Pseudonimos.h) and leaves the nickname
// empty; every other cell and the layout stay as they are. (The age is the
// whole years of the header; the exports hold no birth date.)
enum class Identificacao { Nominal, Pseudonimizada };

// "Vyrax-PRO_Avaliação_12.csv" / ".txt".
QString NomeArquivoExportacao(int avaliacao, FormatoExportacao formato);

// Number texts of the exports: "0.000" with the decimal comma, and the
// plain conversion of a stored number (15 significant digits, whole numbers
// without decimals). Both agree with numeros::Fixo and numeros::Curto.
QByteArray TextoFixo(double valor, int casas);
QByteArray TextoCurto(double valor);

// Steps of the export's progress: CSV one per contraction row and sample row,
// TXT one per sample row.
qint64 PassosExportacao(Tfdados &dados, int avaliacao, FormatoExportacao formato);

// Writes the export into saida. The CSV lists the contractions in `ordem`
// (the order the contraction grid shows); the TXT heading shows `agora`.
// False with a message in *erro when the evaluation does not exist, a read
// fails, the pseudonyms' secret cannot be used (then nothing is written) or
// the device refuses a write.
bool Exporta(Tfdados &dados, int avaliacao, FormatoExportacao formato, QIODevice &saida, QString *erro,
             const OrdemContracoes &ordem = {}, const QDateTime &agora = QDateTime::currentDateTime(),
             const Progresso &progresso = {}, Identificacao identificacao = Identificacao::Nominal);

// The same into a file readable by its owner only, replaced only when the
// whole export was written: a failed export leaves no half-written file behind.
bool ExportaArquivo(Tfdados &dados, int avaliacao, FormatoExportacao formato, const QString &arquivo, QString *erro,
                    const OrdemContracoes &ordem = {}, const QDateTime &agora = QDateTime::currentDateTime(),
                    const Progresso &progresso = {}, Identificacao identificacao = Identificacao::Nominal);

} // namespace resultados
