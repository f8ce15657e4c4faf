#pragma once
// The rules of the search bar over the evaluation list: which characters a
// column's search accepts, and how a typed date is completed.

#include <QChar>
#include <QString>

namespace resultados {

struct TeclaCriterio {
    bool Aceita = true;
    QString Mensagem; // shown when the character is dropped; empty for none
};

// A character typed into the search of the column with that title
// (Backspace is '\b', Enter '\r').
TeclaCriterio AvaliaTecla(const QString &tituloColuna, QChar c);

// The date search's text on Enter: six characters (ddmmyy) become ddmm20yy;
// the text is then read as a number (0 when it is not one) and written
// "00/00/0000": "010205" -> "01/02/2005".
QString CompletaData(const QString &texto);

} // namespace resultados
