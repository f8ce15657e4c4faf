// vyrax-cli migra --de ORIGEM --para DESTINO [--substituir]: moves a clinic's
// data between a SQLite file and a PostgreSQL server, either way.

#include "Comandos.h"

#include "Migracao.h"

#include <QTextStream>

int ComandoMigra(const QStringList &argumentos)
{
    QTextStream erros(stderr);
    QMap<QString, QString> opcoes;
    // Both --de and --para must be given and non-empty; --substituir is a flag with no value,
    // passed to Migra as a bool.
    if (!LeOpcoes(argumentos, {QStringLiteral("--de"), QStringLiteral("--para")}, opcoes, {},
                  {QStringLiteral("--substituir")})
        || opcoes.value(QStringLiteral("--de")).isEmpty() || opcoes.value(QStringLiteral("--para")).isEmpty()) {
        erros << "uso: " << UsoMigra << '\n';
        return 2;
    }
    const migracao::Resultado r = migracao::Migra(opcoes[QStringLiteral("--de")], opcoes[QStringLiteral("--para")],
                                                  opcoes.contains(QStringLiteral("--substituir")));
    if (!r.Ok) {
        erros << "vyrax-cli migra: " << r.Erro << '\n';
        // A refused migration returns 2 and any other failure returns 1.
        return r.Recusada ? 2 : 1;
    }
    QTextStream saida(stdout);
    // Each table name is padded to 14 characters before its row count, so the counts line up.
    for (const auto &[tabela, linhas] : r.Linhas)
        saida << tabela.leftJustified(14) << ' ' << linhas << " linhas\n";
    saida << "Cópia conferida tabela por tabela (linhas e soma SHA-256 dos valores).\n";
    return 0;
}
