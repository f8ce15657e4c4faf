/*
 * Runs vyrax-cli's subcommands from one table that pairs each name with its function, its synopsis
 * and its one-line description. main takes the first argument as the command name, looks it up,
 * and passes the remaining arguments to that command's function, whose return value becomes the
 * exit status. Help has three forms: the full listing (no arguments, "--help", "-h" or a bare
 * "help"), "help COMMAND", and "--help" or "-h" anywhere after a command name. Before any Qt
 * application exists, main checks whether the command draws text ("grafico" or "report") and, if
 * so, builds a QGuiApplication instead of a QCoreApplication.
 */
#include "Comandos.h"
#include "Versao.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// One table row: executa receives only the arguments after the command's name, uso is the synopsis
// printed after "uso: ", and descricao is UTF-8 text.
struct Comando {
    const char *nome;
    int (*executa)(const QStringList &);
    const char *uso;
    const char *descricao;
};

// The help listing follows this order. Procura returns the first row with a matching name, so a
// name that appeared twice could only ever reach its first row.
const Comando Comandos[] = {
    {"init", ComandoInit, UsoInit, "cria o banco de dados vazio (nunca sobrescreve um existente)"},
    {"replay", ComandoReplay, UsoReplay, "roda o motor de avaliação sobre uma gravação de forças"},
    {"grafico", ComandoGrafico, UsoGrafico, "desenha um gráfico de exemplo numa figura PNG"},
    {"backup", ComandoBackup, UsoBackup, "copia o banco de dados para um arquivo zip"},
    {"restore", ComandoRestore, UsoRestore, "restaura o banco de dados de um arquivo zip"},
    {"export", ComandoExport, UsoExport, "exporta uma avaliação como texto (csv ou txt)"},
    {"report", ComandoReport, UsoReport, "grava o relatório impresso de uma avaliação em PDF"},
    {"analise", ComandoAnalise, UsoAnalise, "grava a análise força-tempo de uma avaliação em CSV"},
    {"progresso", ComandoProgresso, UsoProgresso, "grava o progresso de um avaliado entre avaliações em CSV"},
    {"recupera", ComandoRecupera, UsoRecupera, "salva as avaliações interrompidas que ficaram no diário"},
    {"migra", ComandoMigra, UsoMigra, "copia todos os dados entre um arquivo SQLite e um servidor PostgreSQL"},
};

const char *const CodigosSaida =
    "Códigos de saída: 0 sucesso, 1 falha da operação, 2 entrada inválida (opções, arquivos de entrada).\n";

// Linear, case-sensitive search on the exact name. It returns nullptr for an unknown name, which
// every caller checks.
const Comando *Procura(const QString &nome)
{
    for (const Comando &c : Comandos)
        if (nome == QLatin1String(c.nome))
            return &c;
    return nullptr;
}

void Uso(QTextStream &saida)
{
    saida << "uso: vyrax-cli COMANDO [OPÇÕES]\n"
             "     vyrax-cli help COMANDO | COMANDO --help | --help | --version\n\ncomandos:\n";
    // leftJustified(9) pads shorter names to nine characters, so their descriptions start in the
    // same column.
    for (const Comando &c : Comandos)
        saida << "  " << QString::fromLatin1(c.nome).leftJustified(9) << QString::fromUtf8(c.descricao) << '\n';
    saida << '\n';
    // Indented as after "uso: ", where the replay's continuation lines line up.
    for (const Comando &c : Comandos)
        saida << "     " << QString::fromUtf8(c.uso) << '\n';
    saida << '\n' << QString::fromUtf8(CodigosSaida);
}

int AjudaComando(const Comando &c)
{
    // Help that was asked for goes to standard output with status 0. A wrong command instead gets
    // the full usage on standard error with status 2.
    QTextStream(stdout) << "uso: " << QString::fromUtf8(c.uso) << "\n\n"
                        << QString::fromUtf8(c.descricao) << ".\n"
                        << QString::fromUtf8(CodigosSaida);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // When ImprimeVersao returns true, the process ends with status 0 before any Qt application or
    // command runs.
    if (ImprimeVersao(argc, argv, "vyrax-cli"))
        return 0;
    // Drawing text needs a GUI application; without a display it draws offscreen.
    // The other commands keep running where there is no GUI at all.
    const bool desenha = argc > 1 && (qstrcmp(argv[1], "grafico") == 0 || qstrcmp(argv[1], "report") == 0);
    // The offscreen platform is forced only when no platform was chosen and no X11 or Wayland
    // display is set, so an existing display or a user's choice is kept.
    if (desenha && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Held through the QCoreApplication base, so whichever kind was built lives until main
    // returns.
    const std::unique_ptr<QCoreApplication> app = desenha ? std::make_unique<QGuiApplication>(argc, argv)
                                                          : std::make_unique<QCoreApplication>(argc, argv);
    // The arguments are read only after the application exists; mid(1) drops the program's own
    // name.
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    QTextStream erros(stderr);
    if (argumentos.isEmpty()) {
        Uso(erros);
        return 2;
    }
    const QString nome = argumentos.takeFirst();
    if (nome == QLatin1String("--help") || nome == QLatin1String("-h")
        || (nome == QLatin1String("help") && argumentos.isEmpty())) {
        QTextStream saida(stdout);
        Uso(saida);
        return 0;
    }
    if (nome == QLatin1String("help")) {
        // Only exactly one word after "help" is accepted. For example, "help report x" fails, and
        // the message repeats every word, "report x".
        if (const Comando *c = Procura(argumentos.first()); c && argumentos.size() == 1)
            return AjudaComando(*c);
        erros << "vyrax-cli: comando desconhecido: " << argumentos.join(u' ') << '\n';
        Uso(erros);
        return 2;
    }
    const Comando *comando = Procura(nome);
    if (!comando) {
        erros << "vyrax-cli: comando desconhecido: " << nome << '\n';
        Uso(erros);
        return 2;
    }
    // A "--help" or "-h" anywhere wins over running the command, even where it stands as an
    // option's value, as in "export --saida --help".
    if (argumentos.contains(QLatin1String("--help")) || argumentos.contains(QLatin1String("-h")))
        return AjudaComando(*comando);
    return comando->executa(argumentos);
}
