// Every file the programs write with patients' data is readable by its owner
// only, and the folders they make for them are the owner's only, under the
// umask 022 of an ordinary session.

#include "AvaliacaoFixa.h"
#include "ConteudoRelatorio.h"
#include "CopiaSeguranca.h"
#include "Exportacao.h"
#include "Jpeg.h"
#include "LogCsv.h"
#include "PaginasRelatorio.h"
#include "Pseudonimos.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

using namespace resultados;

namespace {

// Modo returns the path's permission bits, including the setuid, setgid and sticky bits kept by
// the 07777 mask, or -1 when stat fails, so a missing file never matches an expected mode.
int Modo(const QString &caminho)
{
    struct stat estado {};
    return ::stat(QFile::encodeName(caminho).constData(), &estado) == 0 ? int(estado.st_mode & 07777) : -1;
}

// Writing modes in base 8 makes a failed QCOMPARE show "644" against "600" instead of 420 against
// 384.
QString Octal(int modo) { return QString::number(modo, 8); }

// ArquivoAberto creates the target in advance with some content and mode 0644, so a case checks
// that the program tightens an existing world-readable file and not only files it creates itself;
// it returns false when the file can't be written or the chmod fails.
bool ArquivoAberto(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("antigo");
    f.close();
    return ::chmod(QFile::encodeName(caminho).constData(), 0644) == 0;
}

} // namespace

class TesteArquivosPrivados : public QObject {
    Q_OBJECT

private slots:
    // With umask 022, a file the code under test creates comes out 0644 and a folder 0755 unless
    // that code asks for tighter modes itself; the previous umask is kept so it can be restored.
    void initTestCase() { m_umask = ::umask(022); }
    // Puts back the process umask saved in initTestCase, so nothing after the test case runs under
    // 022.
    void cleanupTestCase() { ::umask(m_umask); }
    void everyFileWithPatientsDataIsTheOwnersOnly_data();
    void everyFileWithPatientsDataIsTheOwnersOnly();

private:
    // Holds the umask that was in force before initTestCase; the 022 initializer only matters if
    // cleanupTestCase runs without initTestCase.
    mode_t m_umask = 022;
};

void TesteArquivosPrivados::everyFileWithPatientsDataIsTheOwnersOnly_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("modo");
    // Each row's expected mode comes from its name: a name containing "folder" expects 0700 and
    // any other name 0600, so "the folder of the tool's log" gives 0700 and "the tool's CSV log"
    // gives 0600. The test slot also branches on these names, so renaming a row can change which
    // branch runs.
    for (const char *caso : {"vyrax-cli init", "the folder vyrax-cli init makes", "the journal of a save",
                             "the side files of a database in WAL mode", "a backup", "a backup with a password",
                             "a backup over a world-readable archive", "the restored database", "a CSV export",
                             "a text export", "an export over a world-readable file", "a pseudonymised export",
                             "the pseudonyms' secret", "a chart picture", "a PDF report", "the tool's CSV log",
                             "the folder of the tool's log"})
        QTest::newRow(caso) << QString::fromLatin1(caso) << (QString::fromLatin1(caso).contains("folder") ? 0700 : 0600);
}

// The case is picked by substrings of the row name, and the order of the else-if chain matters
// because names share words: "an export over a world-readable file" and "a pseudonymised export"
// both reach the export branch through "export", and "world-readable" is checked again inside the
// backup and export branches.
void TesteArquivosPrivados::everyFileWithPatientsDataIsTheOwnersOnly()
{
    QFETCH(QString, caso);
    QFETCH(int, modo);
    // Each row gets its own test database and folder holding the fixed evaluation, so every file
    // written carries real rows.
    BancoTeste banco;
    QVERIFY(banco.dados->BancoOK());
    QVERIFY(GravaAvaliacaoFixa(*banco.dados));
    const QDir pasta(banco.pasta.path());
    QString erro;
    QString arquivo;

    // The tool is pointed at a database inside a "nova" subfolder that doesn't exist yet, so the
    // tool has to create that folder; the folder case then checks the folder's mode instead of the
    // database file's.
    if (caso.startsWith(QLatin1String("vyrax-cli init")) || caso.startsWith(QLatin1String("the folder vyrax-cli"))) {
        const QString novo = pasta.filePath(QStringLiteral("nova/vyrax.db"));
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), {"init", "--banco", novo});
        // The run is given at most 30 seconds, and the tool must exit with code 0 before any mode
        // is checked.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        arquivo = caso.contains(QLatin1String("folder")) ? QFileInfo(novo).absolutePath() : novo;
    } else if (caso.contains(QLatin1String("journal"))) {
        // Looked at while the save's transaction is open.
        GravacaoAvaliacao gravacao(*banco.dados);
        // Three thousand samples are stored inside the still-open save, and the test requires the
        // -journal file to exist at that moment.
        for (int i = 1; i <= 3000; ++i)
            QVERIFY(gravacao.Amostra(AmostraFixa(40, i, i / 10.0, QStringLiteral("P"), 0, QStringLiteral("FLEXÃO"),
                                                 QStringLiteral("Direita"), 1, 1)));
        arquivo = banco.Arquivo() + QStringLiteral("-journal");
        QVERIFY(QFile::exists(arquivo));
        QCOMPARE(Octal(Modo(arquivo)), Octal(modo));
        // The test returns while the save is still open, because the checks shared at the end
        // would run after the save is destroyed and the journal may be gone.
        return;
    } else if (caso.contains(QLatin1String("WAL"))) {
        {
            // A second, separately named connection opens the same file, switches it to WAL and
            // writes one row so SQLite creates the -wal and -shm files; SQLite gives those side
            // files the main database file's permission bits.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal"));
            db.setDatabaseName(banco.Arquivo());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO \"TBgrupos\" (\"Grupo\", \"Nome\") VALUES (9, 'WAL')")));
            for (const char *lado : {"-wal", "-shm"}) {
                QVERIFY(QFile::exists(banco.Arquivo() + QLatin1String(lado)));
                QCOMPARE(Octal(Modo(banco.Arquivo() + QLatin1String(lado))), Octal(modo));
            }
            // The database is switched back to rollback-journal mode before this connection
            // closes, so the fixture's database isn't left in WAL mode; the result of this
            // statement isn't checked.
            q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        // The connection is removed only after the inner block has destroyed db and q, because Qt
        // warns if a named connection is removed while a handle to it still exists.
        QSqlDatabase::removeDatabase(QStringLiteral("wal"));
        return;
    } else if (caso.startsWith(QLatin1String("a backup"))) {
        // The password case passes "s" and the other backup cases pass an empty QString; the
        // archive must come out 0600 both when it is new and when it replaces a 0644 file.
        arquivo = pasta.filePath(QStringLiteral("Vyrax.zip"));
        if (caso.contains(QLatin1String("world-readable")))
            QVERIFY(ArquivoAberto(arquivo));
        const copia::Resultado r = copia::FazBackup(*banco.dados, arquivo,
                                                    caso.contains(QLatin1String("password")) ? QStringLiteral("s") : QString());
        QVERIFY2(r.Ok, qPrintable(r.Erro));
    } else if (caso.contains(QLatin1String("restored"))) {
        const QString zip = pasta.filePath(QStringLiteral("Vyrax.zip"));
        QVERIFY(copia::FazBackup(*banco.dados, zip).Ok);
        QVERIFY(copia::RestauraBackup(*banco.dados, zip).Ok);
        arquivo = banco.Arquivo();
    } else if (caso.contains(QLatin1String("export"))) {
        arquivo = pasta.filePath(QStringLiteral("exportado.csv"));
        if (caso.contains(QLatin1String("world-readable")))
            QVERIFY(ArquivoAberto(arquivo));
        // Evaluation 12 is used because the fixed data is stored under that number by default. The
        // text and pseudonymised cases also write to "exportado.csv", since only the mode of the
        // file is checked.
        QVERIFY2(ExportaArquivo(*banco.dados, 12, caso.contains(QLatin1String("text")) ? FormatoExportacao::Txt
                                                                                      : FormatoExportacao::Csv,
                                arquivo, &erro, {}, QDateTime::currentDateTime(), {},
                                caso.contains(QLatin1String("pseudonymised")) ? Identificacao::Pseudonimizada
                                                                              : Identificacao::Nominal),
                 qPrintable(erro));
    } else if (caso.contains(QLatin1String("secret"))) {
        // Building Pseudonimos on the folder must succeed and leave the secret file, named by
        // ArquivoSegredoPseudonimos, in that folder.
        QVERIFY(Pseudonimos(pasta.path()).Ok());
        arquivo = pasta.filePath(ArquivoSegredoPseudonimos);
    } else if (caso.contains(QLatin1String("chart"))) {
        arquivo = pasta.filePath(QStringLiteral("grafico.jpg"));
        // A small white picture is enough, since only the JPEG's mode is checked.
        QImage imagem(40, 30, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QVERIFY2(GravaJpeg(imagem, arquivo, &erro), qPrintable(erro));
    } else if (caso.contains(QLatin1String("PDF"))) {
        arquivo = pasta.filePath(QStringLiteral("relatorio.pdf"));
        QVERIFY2(GravaRelatorioPdf(*banco.dados, 12, ConfiguracaoRelatorio{}, arquivo, &erro), qPrintable(erro));
    } else if (caso.contains(QLatin1String("tool"))) {
        // Neither "logs" nor "logs/protocolo" exists yet, so writing the log creates both. The
        // folder case checks the outer folder here and the inner folder through the shared check
        // at the end.
        const QString logs = pasta.filePath(QStringLiteral("logs/protocolo"));
        const GravacaoLog log = GravaLogCsv("a;b;\r\n", QStringLiteral("Log-010124-1200.csv"), logs, {});
        QVERIFY2(log.Ok, qPrintable(log.Erro));
        arquivo = caso.contains(QLatin1String("folder")) ? logs : log.Caminho;
        if (caso.contains(QLatin1String("folder")))
            QCOMPARE(Octal(Modo(pasta.filePath(QStringLiteral("logs")))), Octal(modo));
    }
    // These final checks apply to every case that didn't return early.
    QVERIFY(QFileInfo::exists(arquivo));
    QCOMPARE(Octal(Modo(arquivo)), Octal(modo));
}

QTEST_MAIN(TesteArquivosPrivados)
#include "test_arquivos_privados.moc"
