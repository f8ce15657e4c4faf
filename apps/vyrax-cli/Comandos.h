#pragma once
// One function per subcommand of vyrax-cli; each takes the arguments after
// the subcommand's name and returns the exit status (2 for bad input).

#include <QStringList>

int ComandoInit(const QStringList &argumentos);
int ComandoReplay(const QStringList &argumentos);
int ComandoBackup(const QStringList &argumentos);
int ComandoRestore(const QStringList &argumentos);
int ComandoGrafico(const QStringList &argumentos);
int ComandoExport(const QStringList &argumentos);

// The export's synopsis.
inline constexpr const char *UsoExport = "vyrax-cli export --banco ARQ --avaliacao N --formato csv|txt --saida ARQ";

// The replay's synopsis, after the 5 characters of "uso: ".
inline constexpr const char *UsoReplay =
    "vyrax-cli replay --config ARQ --valores ARQ [--peso KG] [--saida ARQ]\n"
    "                      [--banco ARQ [--avaliado NOME] [--avaliador NOME] [--idade ANOS] [--sexo F|M]\n"
    "                       [--grupo NOME]]";
