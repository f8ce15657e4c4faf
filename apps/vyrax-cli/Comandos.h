#pragma once
// One function per subcommand of vyrax-cli; each takes the arguments after
// the subcommand's name and returns the exit status (2 for bad input).

#include <QMap>
#include <QStringList>

int ComandoInit(const QStringList &argumentos);
int ComandoReplay(const QStringList &argumentos);
int ComandoBackup(const QStringList &argumentos);
int ComandoRestore(const QStringList &argumentos);
int ComandoGrafico(const QStringList &argumentos);
int ComandoExport(const QStringList &argumentos);
int ComandoReport(const QStringList &argumentos);

// The export's synopsis.
inline constexpr const char *UsoExport =
    "vyrax-cli export --banco ARQ --avaliacao N --formato csv|txt --saida ARQ [--pseudonimizar]";

// Reads "--name value" pairs and lone switches: every name one of `nomes`
// (all of them present), `opcionais` (may be left out) or `sinais` (no value;
// present as an empty text), none twice. False on anything else.
inline bool LeOpcoes(const QStringList &argumentos, const QStringList &nomes, QMap<QString, QString> &opcoes,
                     const QStringList &opcionais = {}, const QStringList &sinais = {})
{
    for (qsizetype i = 0; i < argumentos.size();) {
        const QString &nome = argumentos[i];
        if (opcoes.contains(nome))
            return false;
        if (sinais.contains(nome)) {
            opcoes[nome] = QString();
            ++i;
            continue;
        }
        if (i + 1 >= argumentos.size() || (!nomes.contains(nome) && !opcionais.contains(nome)))
            return false;
        opcoes[nome] = argumentos[i + 1];
        i += 2;
    }
    for (const QString &nome : nomes)
        if (!opcoes.contains(nome))
            return false;
    return true;
}

// The report's synopsis.
inline constexpr const char *UsoReport = "vyrax-cli report --banco ARQ --avaliacao N --saida ARQ.pdf";

// The replay's synopsis, after the 5 characters of "uso: ".
inline constexpr const char *UsoReplay =
    "vyrax-cli replay --config ARQ --valores ARQ [--peso KG] [--saida ARQ]\n"
    "                      [--banco ARQ [--avaliado NOME] [--avaliador NOME] [--idade ANOS] [--sexo F|M]\n"
    "                       [--grupo NOME]]";
