#pragma once
// One function per subcommand of vyrax-cli; each takes the arguments after
// the subcommand's name and returns the exit status: 0 success, 1 a failed
// operation (nothing could be written, an unknown evaluation), 2 bad input
// (options, an input file that is missing or not what it should be).
// Messages go to standard error, results to standard output.

#include <QMap>
#include <QStringList>

int ComandoInit(const QStringList &argumentos);
int ComandoReplay(const QStringList &argumentos);
int ComandoBackup(const QStringList &argumentos);
int ComandoRestore(const QStringList &argumentos);
int ComandoGrafico(const QStringList &argumentos);
int ComandoExport(const QStringList &argumentos);
int ComandoReport(const QStringList &argumentos);
int ComandoAnalise(const QStringList &argumentos);
int ComandoProgresso(const QStringList &argumentos);
int ComandoRecupera(const QStringList &argumentos);
int ComandoMigra(const QStringList &argumentos);

// The synopses, as the help and the usage messages print them.
inline constexpr const char *UsoInit = "vyrax-cli init --banco ARQ";
inline constexpr const char *UsoGrafico = "vyrax-cli grafico --exemplo NOME --saida ARQ.png  (--exemplo ajuda lista os nomes)";
inline constexpr const char *UsoBackup = "vyrax-cli backup --banco ARQ --saida ARQ.zip [--senha-arquivo ARQ]";
inline constexpr const char *UsoRestore = "vyrax-cli restore --banco ARQ --entrada ARQ.zip [--senha-arquivo ARQ]";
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

// The synopses of the analysis and the progress.
inline constexpr const char *UsoAnalise = "vyrax-cli analise --banco ARQ --avaliacao N [--metodo 3dp|5dp|fixo:NEWTONS] "
                                          "[--decimal virgula|ponto] --saida ARQ.csv";
inline constexpr const char *UsoProgresso = "vyrax-cli progresso --banco ARQ --avaliado NOME [--metodo 3dp|5dp|fixo:NEWTONS] "
                                            "[--decimal virgula|ponto] --saida ARQ.csv";

// The report's synopsis.
inline constexpr const char *UsoReport = "vyrax-cli report --banco ARQ --avaliacao N --saida ARQ.pdf [--analise]";

// After the 5 characters of "uso: ".
inline constexpr const char *UsoReplay =
    "vyrax-cli replay --config ARQ --valores ARQ [--peso KG] [--saida ARQ] [--tempo-real]\n"
    "                      [--banco ARQ [--avaliado NOME] [--avaliador NOME] [--idade ANOS] [--sexo F|M]\n"
    "                       [--grupo NOME]]";

// The recovery's synopsis.
inline constexpr const char *UsoRecupera = "vyrax-cli recupera --banco ARQ [--pasta DIR]";
inline constexpr const char *UsoMigra = "vyrax-cli migra --de ORIGEM --para DESTINO [--substituir]";
