#pragma once
// What the two analysis windows share: their table cells and their export.

#include <QString>

class Mensagens;
class QTableWidgetItem;
class QWidget;

namespace analise {

// A centred cell.
QTableWidgetItem *Celula(const QString &texto);
// The number with the decimal comma, "—" when absent.
QString Numero(double valor, int casas);
// Asks where (starting at `sugerido`), adds ".csv" when no extension was
// typed and writes the bytes; a failure is told through the message service.
void ExportaCsv(QWidget *janela, Mensagens &mensagens, const QString &titulo, const QString &sugerido,
                const QByteArray &conteudo);

} // namespace analise
