// Every program as a command: --version, vyrax-cli's help and its exit codes
// (0 success, 1 a failed operation, 2 bad input), results on standard output
// and messages on standard error; and the menu's launcher, which makes the
// person's database on the first start and then runs vyrax.

#include "EsquemaBanco.h"
#include "Tfdados.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one run. Status stays -1 when the program timed out or crashed, and the two texts
// stay empty after a timeout. That keeps such a run from matching any expected exit code of 0, 1
// or 2.
struct Execucao {
    int status = -1;
    QString saida;
    QString erros;
};

// Runs a program to the end with the given environment and gives back its exit code, standard
// output and standard error. It waits at most 60 seconds. A program that is still running then is
// killed, and the default Execucao (status -1, empty texts) is returned.
Execucao Executa(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &ambiente)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process to end before QProcess goes out of scope.
        p.waitForFinished();
        return {};
    }
    // The exit code counts only for a normal exit, so a crash reads as -1. Both streams are
    // decoded as UTF-8 because the expected messages hold accented Portuguese text.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Where the programs' outputs may be kept; nothing here is shown. A session
// without a runtime folder (a build machine's) would make Qt warn on
// standard error, which these commands keep for their own messages.
QProcessEnvironment SemTela()
{
    // Starts from this process's environment, so everything the programs need to start is kept.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    if (!ambiente.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        // Static, so one folder serves every call and stays until the test program ends. A
        // function-local folder would be removed while its path was still in use.
        static QTemporaryDir execucao;
        ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), execucao.path());
    }
    // With no display variables and no platform chosen, a program that tried to open a window
    // would fail. The version test therefore proves that --version is answered first.
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return ambiente;
}

} // namespace

// initTestCase runs once, so all rows share one temporary folder and one database, vyrax.db, made
// before any row data is built.
class TesteLinhaComando : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Held by pointer so the folder is made in initTestCase and removed when the test object
        // is destroyed.
        m_pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pasta->isValid());
        QString erro;
        // The database has to exist before the data rows run. "init over a database" expects 2
        // with "já existe", and the export and restore rows read it.
        QVERIFY2(esquema::CriaBanco(Caminho("vyrax.db"), &erro), qPrintable(erro));
    }

    void everyProgramTellsTheProjectVersion_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::newRow("vyrax") << QStringLiteral(VYRAX_PROGRAMA);
        QTest::newRow("protocolo") << QStringLiteral(PROTOCOLO);
        QTest::newRow("vyrax-cli") << QStringLiteral(VYRAX_CLI);
        QTest::newRow("vyrax-simulador") << QStringLiteral(SIMULADOR);
        QTest::newRow("vyrax-inicio") << QStringLiteral(INICIO);
    }
    void everyProgramTellsTheProjectVersion()
    {
        QFETCH(QString, programa);
        // No display: the window programs answer before they need one.
        const Execucao e = Executa(programa, {QStringLiteral("--version")}, SemTela());
        QCOMPARE(e.status, 0);
        // The expected line is the file name of the program's path, a space, the project version
        // and a newline. For a path ending in vyrax-cli it is "vyrax-cli " followed by the version
        // and "\n".
        QCOMPARE(e.saida, QStringLiteral("%1 %2\n").arg(QFileInfo(programa).fileName(), QStringLiteral(VERSAO_PROJETO)));
        QCOMPARE(e.erros, QString());
    }

    // The rows come in three groups: the forms of help (exit 0), bad input (exit 2) and operations
    // that fail on valid input (exit 1).
    void theCommandLineAnswersWithItsExitCodes_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("esperado"); // in standard output when 0, in standard error otherwise

        const QString banco = Caminho("vyrax.db");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "vyrax-cli COMANDO";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Códigos de saída";
        QTest::newRow("help") << QStringList{"help"} << 0 << "restore";
        QTest::newRow("help export") << QStringList{"help", "export"} << 0 << "uso: vyrax-cli export --banco";
        QTest::newRow("export --help") << QStringList{"export", "--help"} << 0 << "uso: vyrax-cli export --banco";
        // --help still gives 0 after other options, here a --config with a value.
        QTest::newRow("replay --help") << QStringList{"replay", "--config", "x", "--help"} << 0 << "uso: vyrax-cli replay";
        QTest::newRow("grafico --help") << QStringList{"grafico", "--help"} << 0 << "uso: vyrax-cli grafico";
        // "ajuda" given as the example's name lists the examples instead of drawing one.
        QTest::newRow("ajuda do grafico") << QStringList{"grafico", "--exemplo", "ajuda"} << 0 << "exemplos: ";

        QTest::newRow("nothing") << QStringList{} << 2 << "uso: vyrax-cli";
        QTest::newRow("unknown command") << QStringList{"pizza"} << 2 << "comando desconhecido: pizza";
        QTest::newRow("help of an unknown command") << QStringList{"help", "pizza"} << 2 << "comando desconhecido";
        QTest::newRow("unknown option") << QStringList{"export", "--cor", "azul"} << 2 << "uso: vyrax-cli export";
        // The file made in initTestCase already exists, so init refuses it as bad input rather
        // than as a failed operation.
        QTest::newRow("init over a database") << QStringList{"init", "--banco", banco} << 2 << "já existe";
        QTest::newRow("restore of a missing archive")
            << QStringList{"restore", "--banco", banco, "--entrada", Caminho("nada.zip")} << 2 << "não encontrado";
        QTest::newRow("export of a missing database")
            << QStringList{"export", "--banco", Caminho("nada.db"), "--avaliacao", "1", "--formato", "csv", "--saida",
                           Caminho("a.csv")}
            << 2 << "não existe";

        // The database exists and every argument is valid, so the failure belongs to the operation
        // (1). Its message starts with the command's name.
        QTest::newRow("export of an unknown evaluation")
            << QStringList{"export", "--banco", banco, "--avaliacao", "7", "--formato", "csv", "--saida", Caminho("a.csv")}
            << 1 << "vyrax-cli export:";
        // Nothing can be created under /proc, so writing the picture fails at the operation (1),
        // not at the arguments.
        QTest::newRow("a picture that cannot be written")
            << QStringList{"grafico", "--exemplo", "barras", "--saida", "/proc/vyrax/x.png"} << 1
            << "não foi possível gravar";
        QTest::newRow("a database that cannot be written")
            << QStringList{"init", "--banco", "/proc/vyrax/vyrax.db"} << 1 << "vyrax-cli init:";
    }
    // Checks each row both ways. On success the text must be in standard output and standard error
    // must be empty; otherwise the reverse. Results and messages therefore never share a stream.
    void theCommandLineAnswersWithItsExitCodes()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        QFETCH(QString, esperado);
        const Execucao e = Executa(QStringLiteral(VYRAX_CLI), argumentos, SemTela());
        QCOMPARE(e.status, status);
        if (status == 0) {
            QVERIFY2(e.saida.contains(esperado), qPrintable(e.saida));
            QCOMPARE(e.erros, QString());
        } else {
            QVERIFY2(e.erros.contains(esperado), qPrintable(e.erros));
            QCOMPARE(e.saida, QString());
        }
    }

    // Points the launcher at folders inside the temporary folder. The offscreen platform lets
    // vyrax paint its window with no display.
    void theLauncherMakesTheDatabaseOnceAndStartsVyrax()
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // The test never creates this folder. Only the first start can make it, along with the
        // database inside it.
        const QString dados = Caminho("pessoa/.local/share/vyrax");
        ambiente.insert(QStringLiteral("VYRAX_DADOS"), dados);
        ambiente.insert(QStringLiteral("VYRAX_CONFIG_DIR"), Caminho("config"));
        ambiente.insert(QStringLiteral("VYRAX_PORTAS_DIR"), Caminho("portas"));
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // vyrax ends once its main window has been painted.
        ambiente.insert(QStringLiteral("VYRAX_SAIR_APOS_MOSTRAR"), QStringLiteral("1"));
        // Unlike the data folder, the ports folder is made beforehand.
        QVERIFY(QDir().mkpath(Caminho("portas")));

        const Execucao primeira = Executa(QStringLiteral(INICIO), {}, ambiente);
        QVERIFY2(primeira.status == 0, qPrintable(primeira.erros));
        // The launcher is expected to put the database in the data folder under
        // Tfdados::NomeArquivo.
        const QString banco = QDir(dados).filePath(Tfdados::NomeArquivo);
        {
            Tfdados aberto(Tfdados::Arquivo{banco});
            QVERIFY2(aberto.BancoOK(), qPrintable(aberto.Erro()));
            // The block closes this connection before the second start. The marker row (group 7,
            // CLUBE) would be lost if the second start made the database again.
            QVERIFY(aberto.Executa(QStringLiteral("INSERT INTO \"TBgrupos\" (\"Grupo\", \"Nome\") VALUES (7, 'CLUBE')")));
        }

        // The next start leaves the person's database as it is.
        const Execucao segunda = Executa(QStringLiteral(INICIO), {}, ambiente);
        QVERIFY2(segunda.status == 0, qPrintable(segunda.erros));
        Tfdados aberto(Tfdados::Arquivo{banco});
        QCOMPARE(aberto.Consulta(QStringLiteral("SELECT \"Nome\" FROM \"TBgrupos\" WHERE \"Grupo\" = 7")).value(0).value(0),
                 QVariant(QStringLiteral("CLUBE")));
    }

private:
    // Path of a name inside the temporary folder. Valid only after initTestCase has made it.
    QString Caminho(const char *nome) const { return m_pasta->filePath(QString::fromUtf8(nome)); }

    std::unique_ptr<QTemporaryDir> m_pasta;
};

QTEST_GUILESS_MAIN(TesteLinhaComando)
#include "test_linha_comando.moc"
