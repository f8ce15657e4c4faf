#pragma once
// Where a program reads its runtime files and keeps the person's data.
//
// Built, everything lives in the build's program folder: the sounds beside
// the programs, the database beside vyrax. Installed, the program sits in a
// bin folder with share/vyrax beside it (/usr/bin and /usr/share/vyrax):
// that folder belongs to the system, so the runtime files are read from
// share/vyrax and the data go to the person's own data folder.

#include <QString>

namespace pastas {

// True when `pastaPrograma` is the bin folder of an installation.
bool Instalado(const QString &pastaPrograma);
// The runtime files (the sounds): share/vyrax when installed, else the
// program's folder.
QString Recursos(const QString &pastaPrograma);
// The person's data folder: $VYRAX_DADOS, else $XDG_DATA_HOME/vyrax, else
// ~/.local/share/vyrax.
QString DadosDoUsuario();
// The data folder of a program: $VYRAX_DADOS, else the person's data folder
// when installed, else the program's folder.
QString Dados(const QString &pastaPrograma);

} // namespace pastas
