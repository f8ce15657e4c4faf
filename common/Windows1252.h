#pragma once
// The code page of the files other programs of the clinic read (the CSV and
// text exports, the tool's run log).

#include <QByteArray>
#include <QStringView>

// Text as Windows-1252 bytes; a character the code page lacks becomes '?'.
QByteArray ParaWindows1252(QStringView texto);
