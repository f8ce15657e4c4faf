// Backup and restore of the database as zip archives: round trips, the
// checks made before anything is touched, and archives that must never
// replace the current data (damaged, foreign, a full disk).

#include "CopiaSeguranca.h"
#include "EsquemaBanco.h"
#include "ServidorPostgres.h"
#include "Tfdados.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <zip.h>

namespace {

// Writes a zip holding the given entries (name → bytes).
bool ZipCom(const QString &caminho, const QList<QPair<QByteArray, QByteArray>> &entradas)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    // zip_source_buffer is given 0 for freep, so libzip neither frees nor owns these bytes; each
    // entry's data must stay alive in guardados until zip_close at the end reads it.
    QList<QByteArray> guardados; // libzip reads the buffers at close
    for (const auto &[nome, dados] : entradas) {
        guardados << dados;
        zip_source_t *fonte = zip_source_buffer(z, guardados.last().constData(), zip_uint64_t(dados.size()), 0);
        // ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry instead of failing, and
        // names are stored as given, so a test can write an entry such as "../vyrax.db" unchanged.
        if (zip_file_add(z, nome.constData(), fonte, ZIP_FL_OVERWRITE) < 0)
            return false;
    }
    // The archive is only written to disk by zip_close, so its result is what says whether the
    // file now exists complete.
    return zip_close(z) == 0;
}

} // namespace


namespace {

// The first English text of libzip or of the system found in `texto`:
// what a person is shown must be explained in Portuguese.
QString TextoIngles(const QString &texto)
{
    QStringList ingles;
    // Collects libzip's own English message for every error code from ZIP_ER_MULTIDISK through
    // ZIP_ER_CANCELLED.
    for (int codigo = ZIP_ER_MULTIDISK; codigo <= ZIP_ER_CANCELLED; ++codigo) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        ingles << QString::fromUtf8(zip_error_strerror(&erro));
        zip_error_fini(&erro);
    }
    // Adds the system's strerror text for codes 1 through 133, decoded from the local 8-bit
    // encoding.
    for (int codigo = 1; codigo < 134; ++codigo)
        ingles << QString::fromLocal8Bit(std::strerror(codigo));
    // Texts beginning with "Unknown" are skipped so generic strerror text cannot match; the first
    // listed phrase found, ignoring case, is returned, libzip's before the system's, and an empty
    // result means no English text was found.
    for (const QString &frase : std::as_const(ingles))
        if (!frase.startsWith(QLatin1String("Unknown")) && texto.contains(frase, Qt::CaseInsensitive))
            return frase;
    return {};
}

} // namespace

// Qt Test runs each private slot as one test between init and cleanup, so every test gets a fresh
// temporary folder and a newly created database; each _data slot supplies the rows of the slot of
// the same name.
class TesteCopiaSeguranca : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aChosenNameIsCheckedBeforeAnythingIsTouched_data();
    void aChosenNameIsCheckedBeforeAnythingIsTouched();
    void aBackupRestoresTheEvaluationsItHeldAndKeepsOtherFiles();
    void aBackupReplacesAnOlderArchiveOfTheSameName();
    void archivesThatAreNotOurDatabaseNeverReplaceIt_data();
    void archivesThatAreNotOurDatabaseNeverReplaceIt();
    void aDiskThatFillsUpLeavesNoArchiveAndTheDatabaseIntact();
    void theCommandLineBacksUpAndRestoresWithTheSameChecks();
    void aRestoreThatCannotArchiveTheCurrentDatabaseReplacesNothing();
    void workFoldersOfKilledBackupsGoWhileHeldOnesStay();
    void anEncryptedArchiveHidesTheDatabaseAndRestoresOnlyWithItsPassword_data();
    void anEncryptedArchiveHidesTheDatabaseAndRestoresOnlyWithItsPassword();
    void anArchiveWithoutPasswordStillRestores();
    void aCommonArchiveToolOpensTheEncryptedArchiveWithThePassword();
    void theCommandLineReadsThePasswordFromAFileOrTheEnvironmentOnly_data();
    void theCommandLineReadsThePasswordFromAFileOrTheEnvironmentOnly();
    void aServersDatabaseIsArchivedWithPgDumpAndRestoredWithPgRestore();

private:
    // Valid only between init and cleanup, while m_pasta exists.
    QString Banco() const { return m_pasta->filePath(Tfdados::NomeArquivo); }
    // Records one evaluation with the given number and athlete name.
    void Avaliacao(int numero, const QString &nome);
    // The Avaliado column of TBresultados in the order Valores returns it; tests compare whole
    // lists, so the order matters.
    QStringList Avaliados() const;

    // Held by unique_ptr so cleanup can destroy the connection before the folder.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<Tfdados> m_dados;
    // Kept for the whole test object; only the server test starts it, and a later run reuses it if
    // it is already active.
    ServidorPostgres m_servidor;
};

void TesteCopiaSeguranca::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QString erro;
    // The schema is created before Tfdados opens the file, so the connection always finds a
    // complete database.
    QVERIFY2(esquema::CriaBanco(Banco(), &erro), qPrintable(erro));
    m_dados = std::make_unique<Tfdados>(m_pasta->path());
    QVERIFY(m_dados->BancoOK());
}

void TesteCopiaSeguranca::cleanup()
{
    // The connection closes before the temporary folder and its files are removed.
    m_dados.reset();
    m_pasta.reset();
}

void TesteCopiaSeguranca::Avaliacao(int numero, const QString &nome)
{
    // One header, then 2000 samples with Am_Geral 1 to 2000 and KGF i/7, committed by Confirma;
    // two evaluations therefore give the 4000 TBdados rows checked later.
    GravacaoAvaliacao gravacao(*m_dados);
    Registro cabecalho = GravacaoAvaliacao::NovoCabecalho();
    cabecalho.Define("Avaliacao", numero);
    cabecalho.Define("Avaliado", nome);
    QVERIFY(gravacao.Cabecalho(cabecalho));
    Registro amostra = GravacaoAvaliacao::NovaAmostra();
    // One Registro is reused; every field it carries is set again on each pass.
    for (int i = 1; i <= 2000; ++i) {
        amostra.Define("Avaliacao", numero);
        amostra.Define("Am_Geral", i);
        amostra.Define("KGF", i / 7.0);
        QVERIFY(gravacao.Amostra(amostra));
    }
    QVERIFY(gravacao.Confirma());
}

QStringList TesteCopiaSeguranca::Avaliados() const
{
    QStringList nomes;
    for (const QVariant &v : m_dados->Valores(QStringLiteral("TBresultados"), QStringLiteral("Avaliado")))
        nomes << v.toString();
    return nomes;
}

void TesteCopiaSeguranca::aChosenNameIsCheckedBeforeAnythingIsTouched_data()
{
    // An empty erro means the name is accepted.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("erro");
    const QString invalido = QStringLiteral("Nome de arquivo inválido!\rArquivo deve ter extensão .zip");
    QTest::newRow("a plain zip name") << "Vyrax-121226.zip" << "";
    // The extension check is case-sensitive, so ".ZIP" is refused.
    QTest::newRow("upper-case extension") << "Vyrax-121226.ZIP" << invalido;
    QTest::newRow("no extension") << "Vyrax-121226" << invalido;
    QTest::newRow("only the extension") << ".zip" << invalido;
    QTest::newRow("a folder that does not exist") << "nao-existe/Vyrax.zip" << "Caminho não encontrado ou inválido!";
    QTest::newRow("nothing chosen") << "" << "Caminho não encontrado ou inválido!";
}

void TesteCopiaSeguranca::aChosenNameIsCheckedBeforeAnythingIsTouched()
{
    QFETCH(QString, nome);
    QFETCH(QString, erro);
    // An empty name stays empty instead of being joined to the folder, so "nothing chosen" checks
    // an empty path.
    const QString caminho = nome.isEmpty() ? nome : m_pasta->filePath(nome);
    QCOMPARE(copia::ConfereDestino(caminho), erro);
    // An accepted name ends the row here; no backup is made.
    if (erro.isEmpty())
        return;
    // FazBackup must repeat the same check, fail with the same text, create no file and leave the
    // database open.
    const copia::Resultado r = copia::FazBackup(*m_dados, caminho);
    QVERIFY(!r.Ok);
    QCOMPARE(r.Erro, erro);
    QVERIFY(m_dados->BancoOK());
    QVERIFY(!QFileInfo::exists(caminho));
}

void TesteCopiaSeguranca::aBackupRestoresTheEvaluationsItHeldAndKeepsOtherFiles()
{
    Avaliacao(1, QStringLiteral("ANA"));
    Avaliacao(2, QStringLiteral("BRUNO"));
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    int passos = 0;
    // The empty braces mean no password; the callback counts progress calls to show progress is
    // reported at least once.
    const copia::Resultado feito = copia::FazBackup(*m_dados, arquivo, {}, [&passos](int) { ++passos; });
    QVERIFY2(feito.Ok, qPrintable(feito.Erro));
    QVERIFY(passos > 0);
    QVERIFY(m_dados->BancoOK());

    // The archive is an ordinary zip with the database by name, nothing else.
    int erro = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency while opening it.
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
    QCOMPARE(QString::fromUtf8(zip_get_name(z, 0, 0)), QStringLiteral("vyrax.db"));
    // Extracted by any archive tool, the database is its owner's only.
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    // For a Unix entry the file mode sits in the high 16 bits; shifting right by 16 and masking
    // with 0777 keeps the permissions, so a mode of 0100600 prints as "600" in octal.
    QCOMPARE(zip_file_get_external_attributes(z, 0, 0, &sistema, &atributos), 0);
    QCOMPARE(sistema, zip_uint8_t(ZIP_OPSYS_UNIX));
    QCOMPARE(QString::number(atributos >> 16 & 0777, 8), QStringLiteral("600"));
    zip_close(z);

    // Later work is undone by the restore; a file beside the database stays.
    Avaliacao(3, QStringLiteral("CARLA"));
    QVERIFY(m_dados->ExcluiAvaliacao(1));
    QFile outro(m_pasta->filePath(QStringLiteral("notas.txt")));
    QVERIFY(outro.open(QIODevice::WriteOnly));
    outro.write("fica");
    outro.close();
    QCOMPARE(Avaliados(), (QStringList{"BRUNO", "CARLA"}));

    const copia::Resultado restaurado = copia::RestauraBackup(*m_dados, arquivo);
    QVERIFY2(restaurado.Ok, qPrintable(restaurado.Erro));
    QVERIFY(m_dados->BancoOK());
    QCOMPARE(Avaliados(), (QStringList{"ANA", "BRUNO"}));
    // 4000 is two evaluations times 2000 samples each.
    QCOMPARE(m_dados->NumeroRegistros(QStringLiteral("TBdados")), 4000);
    QVERIFY(QFile::exists(outro.fileName()));
    // Nothing of the work is left beside the database; the replaced
    // database waits in the archives folder.
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    const QString anterior = restaurado.ArquivoAnterior;
    QCOMPARE(QFileInfo(anterior).absolutePath(), QDir(m_pasta->path()).filePath(QStringLiteral("Backups")));
    // The kept archive's name is "Antes-da-restauracao-", six digits, a dash, six digits and
    // ".zip".
    QVERIFY2(QRegularExpression(QStringLiteral("^Antes-da-restauracao-\\d{6}-\\d{6}\\.zip$"))
                 .match(QFileInfo(anterior).fileName())
                 .hasMatch(),
             qPrintable(anterior));

    // Restoring that archive undoes the restore: everything recorded after the backup is back.
    const copia::Resultado desfeito = copia::RestauraBackup(*m_dados, anterior);
    QVERIFY2(desfeito.Ok, qPrintable(desfeito.Erro));
    QCOMPARE(Avaliados(), (QStringList{"BRUNO", "CARLA"}));
}

void TesteCopiaSeguranca::aBackupReplacesAnOlderArchiveOfTheSameName()
{
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    // An older archive with an unrelated entry; the single entry afterwards shows the backup
    // replaced the file rather than adding to it.
    QVERIFY(ZipCom(arquivo, {{"velho.txt", "x"}}));
    Avaliacao(1, QStringLiteral("ANA"));
    QVERIFY(copia::FazBackup(*m_dados, arquivo).Ok);
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    QVERIFY(z);
    QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
    zip_close(z);
}

void TesteCopiaSeguranca::archivesThatAreNotOurDatabaseNeverReplaceIt_data()
{
    // Each row names how the archive is spoiled and a fragment the refusal message must contain.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("erro");
    QTest::newRow("a truncated archive") << "truncado" << "não é um arquivo zip válido";
    QTest::newRow("a text file named like an archive") << "nao zip" << "(não é um arquivo zip)";
    QTest::newRow("a zip of unrelated files") << "alheio" << "não contém um Banco de Dados";
    QTest::newRow("another program's database under our name") << "outro banco" << "não pode ser usado";
    QTest::newRow("a text file named like a database") << "texto" << "não pode ser usado";
    QTest::newRow("an entry that climbs out of the folder") << "fuga" << "não contém um Banco de Dados";
    QTest::newRow("a file that does not exist") << "ausente" << "Arquivo não encontrado!";
}

void TesteCopiaSeguranca::archivesThatAreNotOurDatabaseNeverReplaceIt()
{
    QFETCH(QString, caso);
    QFETCH(QString, erro);
    // ANA is recorded first so the checks after the refusal can show the data unchanged.
    Avaliacao(1, QStringLiteral("ANA"));
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    if (caso == QLatin1String("truncado")) {
        QVERIFY(copia::FazBackup(*m_dados, arquivo).Ok);
        QFile f(arquivo);
        // Cutting a valid backup to half its size removes the end of the file, where a zip keeps
        // its central directory.
        QVERIFY(f.resize(f.size() / 2));
    } else if (caso == QLatin1String("nao zip")) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isto não é um zip, é uma lista de compras\n");
    } else if (caso == QLatin1String("alheio")) {
        QVERIFY(ZipCom(arquivo, {{"foto.jpg", "\xFF\xD8 nada"}, {"leia.txt", "ola"}}));
    } else if (caso == QLatin1String("outro banco")) {
        // A valid SQLite file with one table of its own, made through a separate connection named
        // "outro"; the inner block closes it before removeDatabase, as Qt expects no connection
        // left in use.
        QTemporaryDir outro;
        const QString caminho = outro.filePath(QStringLiteral("x.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
            db.setDatabaseName(caminho);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ZipCom(arquivo, {{"vyrax.db", f.readAll()}}));
    } else if (caso == QLatin1String("texto")) {
        QVERIFY(ZipCom(arquivo, {{"vyrax.db", "isto não é um banco"}}));
    } else if (caso == QLatin1String("fuga")) {
        // The entry name steps out of the folder; the last check of the test shows nothing was
        // written there.
        QVERIFY(ZipCom(arquivo, {{"../vyrax.db", "x"}}));
    }

    // For "ausente" no branch above created a file, so the archive does not exist.
    const copia::Resultado r = copia::RestauraBackup(*m_dados, arquivo);
    QVERIFY(!r.Ok);
    QVERIFY2(r.Erro.contains(erro), qPrintable(r.Erro));
    // The message may contain no English text from libzip or the system.
    QVERIFY2(TextoIngles(r.Erro).isEmpty(), qPrintable(r.Erro));
    QVERIFY(m_dados->BancoOK());
    QCOMPARE(Avaliados(), QStringList{"ANA"});
    // Nothing may land one folder up, where the "fuga" entry points.
    QVERIFY(!QFile::exists(QDir(m_pasta->path()).filePath(QStringLiteral("../vyrax.db"))));
}

void TesteCopiaSeguranca::aDiskThatFillsUpLeavesNoArchiveAndTheDatabaseIntact()
{
    // Twenty evaluations make the database far larger than the limit set below.
    for (int i = 1; i <= 20; ++i)
        Avaliacao(i, QStringLiteral("ATLETA %1").arg(i));
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));

    // A file size limit stands in for a full disk: writes past it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    // Only the soft limit drops, to 65536 bytes; the hard limit stays, so the old limit can be put
    // back two lines down.
    limite.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const copia::Resultado r = copia::FazBackup(*m_dados, arquivo);
    // The limit is restored before any check, so a failing check cannot leave later tests under
    // it.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &antes), 0);

    QVERIFY(!r.Ok);
    QVERIFY2(TextoIngles(r.Erro).isEmpty(), qPrintable(r.Erro));
    QVERIFY(!QFile::exists(arquivo));
    // Only the database is left: no partial archive and no work folder.
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"vyrax.db"});
    QVERIFY(m_dados->BancoOK());
    QCOMPARE(Avaliados().size(), 20);
    // SQLite's integrity_check answers "ok" only for an undamaged file.
    QCOMPARE(m_dados->Consulta(QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString(),
             QStringLiteral("ok"));
}

void TesteCopiaSeguranca::theCommandLineBacksUpAndRestoresWithTheSameChecks()
{
    Avaliacao(1, QStringLiteral("ANA"));
    // The test's own connection is closed while the separate program works on the file.
    m_dados.reset();
    // Runs VYRAX_CLI with the given arguments, waits up to 30 s and returns its exit code.
    const auto executa = [](const QStringList &argumentos) {
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), argumentos);
        p.waitForFinished(30000);
        return p.exitCode();
    };
    const QString arquivo = m_pasta->filePath(QStringLiteral("noite.zip"));
    QCOMPARE(executa({"backup", "--banco", Banco(), "--saida", arquivo}), 0);
    QVERIFY(QFile::exists(arquivo));
    // The same name check as the program's: ".ZIP" is refused with exit code 2, as is a missing
    // --saida below.
    QCOMPARE(executa({"backup", "--banco", Banco(), "--saida", m_pasta->filePath("noite.ZIP")}), 2);
    QCOMPARE(executa({"backup", "--banco", Banco()}), 2);

    {
        // Scoped so this connection closes before the command line restores.
        Tfdados dados(m_pasta->path());
        QVERIFY(dados.ExcluiAvaliacao(1));
    }
    // An input archive that does not exist also gives exit code 2.
    QCOMPARE(executa({"restore", "--banco", Banco(), "--entrada", m_pasta->filePath("nada.zip")}), 2);
    QCOMPARE(executa({"restore", "--banco", Banco(), "--entrada", arquivo}), 0);
    // Reopened after the command line replaced the file.
    m_dados = std::make_unique<Tfdados>(m_pasta->path());
    QCOMPARE(Avaliados(), QStringList{"ANA"});
}

void TesteCopiaSeguranca::anEncryptedArchiveHidesTheDatabaseAndRestoresOnlyWithItsPassword_data()
{
    // The password is compared exactly, so the right one in another case is wrong.
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("erro"); // empty: restored
    QTest::newRow("the right password") << "c0rreta senha ç" << "";
    QTest::newRow("a wrong password") << "errada" << "a senha informada não é a senha deste arquivo";
    QTest::newRow("the right one in another case") << "C0RRETA SENHA Ç" << "a senha informada não é a senha deste arquivo";
    QTest::newRow("no password") << "" << "o arquivo está protegido com senha e a senha não foi informada";
}

void TesteCopiaSeguranca::anEncryptedArchiveHidesTheDatabaseAndRestoresOnlyWithItsPassword()
{
    QFETCH(QString, senha);
    QFETCH(QString, erro);
    Avaliacao(1, QStringLiteral("BEATRIZ FONSECA"));
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    // The third argument is the password the archive is written with.
    const copia::Resultado feito = copia::FazBackup(*m_dados, arquivo, QStringLiteral("c0rreta senha ç"));
    QVERIFY2(feito.Ok, qPrintable(feito.Erro));
    QVERIFY(copia::ProtegidoComSenha(arquivo));

    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // None of the database header, the athlete's name or a table name appears anywhere in the
    // archive's bytes.
    QVERIFY(!bytes.contains("SQLite format 3"));
    QVERIFY(!bytes.contains("BEATRIZ FONSECA"));
    QVERIFY(!bytes.contains("TBresultados"));

    // Later work: kept on a refusal, undone by the restore.
    Avaliacao(2, QStringLiteral("CARLA"));
    const copia::Resultado r = copia::RestauraBackup(*m_dados, arquivo, senha);
    QVERIFY(m_dados->BancoOK());
    if (!erro.isEmpty()) {
        QVERIFY(!r.Ok);
        QVERIFY2(r.Erro.startsWith(erro), qPrintable(r.Erro));
        QCOMPARE(Avaliados(), (QStringList{"BEATRIZ FONSECA", "CARLA"}));
    } else {
        QVERIFY2(r.Ok, qPrintable(r.Erro));
        QCOMPARE(Avaliados(), QStringList{"BEATRIZ FONSECA"});
    }
    // Nothing of the work is left beside the database; a restore keeps the
    // database it replaced in Backups.
    QStringList esperados{"vyrax.db", "Vyrax.zip"};
    if (r.Ok)
        esperados.prepend(QStringLiteral("Backups"));
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), esperados);
}

void TesteCopiaSeguranca::anArchiveWithoutPasswordStillRestores()
{
    // An archive as the program always wrote them: the database stored by name, no encryption.
    Avaliacao(1, QStringLiteral("ANA"));
    QFile banco(Banco());
    QVERIFY(banco.open(QIODevice::ReadOnly));
    const QString arquivo = m_pasta->filePath(QStringLiteral("antigo.zip"));
    // Written by ZipCom, the entry holds the database's bytes unencrypted under the plain name.
    QVERIFY(ZipCom(arquivo, {{"vyrax.db", banco.readAll()}}));
    banco.close();
    QVERIFY(!copia::ProtegidoComSenha(arquivo));
    // Evaluation 1 is removed so its return shows the restore worked.
    QVERIFY(m_dados->ExcluiAvaliacao(1));
    // A password given for it is not needed and does no harm.
    const copia::Resultado r = copia::RestauraBackup(*m_dados, arquivo, QStringLiteral("qualquer"));
    QVERIFY2(r.Ok, qPrintable(r.Erro));
    QCOMPARE(Avaliados(), QStringList{"ANA"});
}

void TesteCopiaSeguranca::aCommonArchiveToolOpensTheEncryptedArchiveWithThePassword()
{
    const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    QVERIFY2(!bsdtar.isEmpty(), "bsdtar (libarchive-tools, scripts/install-deps.sh) is needed");
    Avaliacao(1, QStringLiteral("ANA"));
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    QVERIFY(copia::FazBackup(*m_dados, arquivo, QStringLiteral("senha do pendrive")).Ok);
    const auto extrai = [&](const QString &senha) {
        QProcess p;
        // bsdtar extracts only the vyrax.db entry to standard output using the given passphrase.
        p.start(bsdtar, {"-x", "-O", "--passphrase", senha, "-f", arquivo, "vyrax.db"});
        p.waitForFinished(30000);
        // Output counts only on exit code 0; otherwise an empty array is returned.
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    };
    const QByteArray extraido = extrai(QStringLiteral("senha do pendrive"));
    QVERIFY(extraido.startsWith("SQLite format 3"));
    // page_count times page_size is the full database file size, so the extracted entry is the
    // whole database.
    QCOMPARE(extraido.size(), m_dados->Consulta(QStringLiteral("PRAGMA page_count")).value(0).value(0).toInt()
                                  * m_dados->Consulta(QStringLiteral("PRAGMA page_size")).value(0).value(0).toInt());
    // A wrong password yields no database bytes.
    QVERIFY(!extrai(QStringLiteral("outra")).startsWith("SQLite format 3"));
}

void TesteCopiaSeguranca::theCommandLineReadsThePasswordFromAFileOrTheEnvironmentOnly_data()
{
    QTest::addColumn<QString>("caso");
    // An empty mensagem means the archive is written.
    QTest::addColumn<QString>("mensagem"); // empty: the archive is written
    QTest::newRow("a password file") << "arquivo" << "";
    QTest::newRow("the environment") << "ambiente" << "";
    QTest::newRow("a password file that does not exist") << "ausente" << "não foi possível ler o arquivo de senha";
    QTest::newRow("a password file that cannot be read") << "ilegivel" << "não foi possível ler o arquivo de senha";
    QTest::newRow("an empty password file") << "vazio" << "está vazio";
    QTest::newRow("a password file with only a line end") << "linha" << "está vazio";
    QTest::newRow("an empty environment variable") << "ambiente vazio" << "VYRAX_SENHA_BACKUP está vazia";
}

void TesteCopiaSeguranca::theCommandLineReadsThePasswordFromAFileOrTheEnvironmentOnly()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    Avaliacao(1, QStringLiteral("ANA"));
    // The connection is closed while the command line uses the file.
    m_dados.reset();
    const QString senhaArquivo = m_pasta->filePath(QStringLiteral("senha.txt"));
    const auto grava = [&](const QByteArray &conteudo) {
        QFile f(senhaArquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The variable is removed from the inherited environment so only the cases below decide its
    // value.
    ambiente.remove(QStringLiteral("VYRAX_SENHA_BACKUP"));
    // By default the password file is named on the command line; the environment cases clear this
    // so the variable alone supplies it, and "ausente" writes nothing, so the named file is
    // missing.
    QStringList extra{"--senha-arquivo", senhaArquivo};
    if (caso == QLatin1String("arquivo")) {
        grava("segredo da clinica\n");
    } else if (caso == QLatin1String("ambiente")) {
        ambiente.insert(QStringLiteral("VYRAX_SENHA_BACKUP"), QStringLiteral("segredo da clinica"));
        extra.clear();
    } else if (caso == QLatin1String("ilegivel")) {
        // A folder at that path cannot be read as a password file.
        QVERIFY(QDir().mkdir(senhaArquivo)); // unreadable as a file, also for root
    } else if (caso == QLatin1String("vazio")) {
        grava("");
    } else if (caso == QLatin1String("linha")) {
        // Only a line end, so the file counts as empty.
        grava("\r\n");
    } else if (caso == QLatin1String("ambiente vazio")) {
        // The variable is present but empty.
        ambiente.insert(QStringLiteral("VYRAX_SENHA_BACKUP"), QString());
        extra.clear();
    }
    const auto executa = [&](const QStringList &argumentos, QProcessEnvironment env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VYRAX_CLI), argumentos);
        p.waitForFinished(30000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString arquivo = m_pasta->filePath(QStringLiteral("noite.zip"));
    const auto [codigo, erros] = executa(QStringList{"backup", "--banco", Banco(), "--saida", arquivo} + extra, ambiente);
    if (!mensagem.isEmpty()) {
        QCOMPARE(codigo, 2);
        // Every refusal exits with 2, says why and that nothing was done, and leaves no archive.
        QVERIFY2(erros.contains(mensagem) && erros.contains(QStringLiteral("nada foi feito")), qPrintable(erros));
        QVERIFY(!QFile::exists(arquivo));
        return;
    }
    QCOMPARE(codigo, 0);
    // A valid password produces no warning on standard error.
    QVERIFY(!erros.contains(QStringLiteral("aviso")));
    QVERIFY(copia::ProtegidoComSenha(arquivo));

    {
        Tfdados dados(m_pasta->path());
        QVERIFY(dados.ExcluiAvaliacao(1));
    }
    // Without the password the restore is refused and the data stay.
    QProcessEnvironment sem = ambiente;
    sem.remove(QStringLiteral("VYRAX_SENHA_BACKUP"));
    const auto [recusa, motivo] = executa({"restore", "--banco", Banco(), "--entrada", arquivo}, sem);
    QCOMPARE(recusa, 1);
    QVERIFY2(motivo.contains(QStringLiteral("protegido com senha")), qPrintable(motivo));
    // Given the password the same way as for the backup, the restore succeeds.
    QCOMPARE(executa(QStringList{"restore", "--banco", Banco(), "--entrada", arquivo} + extra, ambiente).first, 0);
    m_dados = std::make_unique<Tfdados>(m_pasta->path());
    QCOMPARE(Avaliados(), QStringList{"ANA"});
}

// The same archive and the same checks on a server: pg_dump's custom format
// in the entry "vyrax.dump", put back by pg_restore in one transaction; a
// file's archive is not poured into a server.
void TesteCopiaSeguranca::aServersDatabaseIsArchivedWithPgDumpAndRestoredWithPgRestore()
{
    QString erro;
    // The server starts only if it is not already running from an earlier test.
    QVERIFY2(m_servidor.Ativo() || m_servidor.Inicia(&erro), qPrintable(erro));
    // Each call gives the address of a new database on the server; the schema is created there.
    const QString endereco = m_servidor.NovoBanco(&erro);
    QVERIFY2(esquema::CriaBanco(endereco, &erro), qPrintable(erro));
    const QString arquivoSqlite = m_pasta->filePath(QStringLiteral("do-arquivo.zip"));
    Avaliacao(1, QStringLiteral("DO ARQUIVO"));
    // A file's backup, made while m_dados still opens the SQLite file, later shows that a file's
    // archive is refused on a server.
    QVERIFY(copia::FazBackup(*m_dados, arquivoSqlite).Ok);

    // The companions of a server's database live in the data folder.
    qputenv("VYRAX_DADOS", m_pasta->path().toLocal8Bit());
    // Opening by Arquivo with the server address connects to the server instead of a file.
    m_dados = std::make_unique<Tfdados>(Tfdados::Arquivo{endereco});
    QVERIFY2(m_dados->BancoOK(), qPrintable(m_dados->Erro()));
    Avaliacao(1, QStringLiteral("ANA"));
    Avaliacao(2, QStringLiteral("JOSÉ"));
    const QString zip = m_pasta->filePath(QStringLiteral("servidor.zip"));
    const copia::Resultado feito = copia::FazBackup(*m_dados, zip, QStringLiteral("segredo"));
    QVERIFY2(feito.Ok, qPrintable(feito.Erro));
    QVERIFY(copia::ProtegidoComSenha(zip));

    // Both changes after the backup must be undone by the restore.
    QVERIFY(m_dados->ExcluiAvaliacao(2));
    QVERIFY(m_dados->Executa(QStringLiteral("UPDATE \"TBresultados\" SET \"Avaliado\" = 'OUTRA'")));
    QCOMPARE(Avaliados(), QStringList{"OUTRA"});

    // Refused with nothing changed: a wrong password, a file's archive.
    QVERIFY(!copia::RestauraBackup(*m_dados, zip, QStringLiteral("errada")).Ok);
    const copia::Resultado deArquivo = copia::RestauraBackup(*m_dados, arquivoSqlite);
    QVERIFY(!deArquivo.Ok);
    // The refusal points to "vyrax-cli migra" for a file's archive.
    QVERIFY2(deArquivo.Erro.contains(QStringLiteral("vyrax-cli migra")), qPrintable(deArquivo.Erro));
    QCOMPARE(Avaliados(), QStringList{"OUTRA"});

    const copia::Resultado restaurado = copia::RestauraBackup(*m_dados, zip, QStringLiteral("segredo"));
    QVERIFY2(restaurado.Ok, qPrintable(restaurado.Erro));
    QVERIFY(m_dados->BancoOK());
    QCOMPARE(Avaliados(), (QStringList{"ANA", "JOSÉ"}));
    // 4000 is two evaluations of 2000 samples each.
    QCOMPARE(m_dados->NumeroRegistros(QStringLiteral("TBdados")), 4000);
    // The rows keep their order, and new ones come after them.
    Avaliacao(3, QStringLiteral("NOVA"));
    QCOMPARE(Avaliados(), (QStringList{"ANA", "JOSÉ", "NOVA"}));
    // The last Am_Geral of evaluation 2 is 2000, the last sample written.
    QCOMPARE(m_dados->Valores(QStringLiteral("TBdados"), QStringLiteral("Am_Geral"), {{"Avaliacao", 2}}).last().toDouble(),
             2000.0);

    // Restoring the archive kept before the restore undoes it.
    QVERIFY(QFile::exists(restaurado.ArquivoAnterior));
    QVERIFY2(copia::RestauraBackup(*m_dados, restaurado.ArquivoAnterior, QStringLiteral("segredo")).Ok,
             qPrintable(m_dados->Erro()));
    QCOMPARE(Avaliados(), QStringList{"OUTRA"});
    qunsetenv("VYRAX_DADOS");
}

// Builds the application object and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TesteCopiaSeguranca)
#include "test_copia_seguranca.moc"

void TesteCopiaSeguranca::aRestoreThatCannotArchiveTheCurrentDatabaseReplacesNothing()
{
    Avaliacao(1, QStringLiteral("ANA"));
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    QVERIFY(copia::FazBackup(*m_dados, arquivo).Ok);
    // Nineteen more evaluations make the current database much larger than the one archived above.
    for (int i = 2; i <= 20; ++i)
        Avaliacao(i, QStringLiteral("ATLETA %1").arg(i));

    // A file size limit stands in for a full disk: the archived database
    // still fits, the archive of the much larger current one does not.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    // Half the current file size: the archived database still fits, but the archive of the current
    // one that a restore writes first into Backups does not.
    limite.rlim_cur = rlim_t(QFileInfo(Banco()).size() / 2);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const copia::Resultado r = copia::RestauraBackup(*m_dados, arquivo);
    // Put back before any check, so a failure cannot leave the limit in place.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &antes), 0);

    QVERIFY(!r.Ok);
    QVERIFY2(r.Erro.contains(QStringLiteral("nada foi restaurado")), qPrintable(r.Erro));
    QVERIFY(m_dados->BancoOK());
    QCOMPARE(Avaliados().size(), 20);
    // No partial archive of the current database is left in Backups.
    QVERIFY(QDir(m_pasta->filePath(QStringLiteral("Backups"))).entryList(QDir::Files).isEmpty());
}

void TesteCopiaSeguranca::workFoldersOfKilledBackupsGoWhileHeldOnesStay()
{
    QDir pasta(m_pasta->path());
    // Left by a killed backup (its lock free), by an older version (no lock,
    // an hour old), and one held by a running process.
    QVERIFY(pasta.mkpath(QStringLiteral(".vyrax-backup-morto")));
    QFile(pasta.filePath(QStringLiteral(".vyrax-backup-morto/.trava"))).open(QIODevice::WriteOnly);
    // A folder with no lock, made an hour old by touch below.
    QVERIFY(pasta.mkpath(QStringLiteral(".vyrax-restauracao-antiga")));
    QFile velha(pasta.filePath(QStringLiteral(".vyrax-restauracao-antiga")));
    QVERIFY(pasta.mkpath(QStringLiteral(".vyrax-backup-vivo")));
    QFile trava(pasta.filePath(QStringLiteral(".vyrax-backup-vivo/.trava")));
    QVERIFY(trava.open(QIODevice::WriteOnly));
    QProcess dono;
    // flock holds the lock on .trava while sleep runs, standing for a backup still at work.
    dono.start(QStringLiteral("flock"), {QStringLiteral("-o"), trava.fileName(), QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(dono.waitForStarted());
    // Gives flock time to take the lock before the folders are checked.
    QTest::qWait(300);
    QVERIFY(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("1 hour ago"),
                                                        pasta.filePath(QStringLiteral(".vyrax-restauracao-antiga"))})
            == 0);

    // The unlocked folder and the hour-old one are removed; the locked one stays.
    QCOMPARE(copia::RemovePastasAbandonadas(pasta.path()), 2);
    QCOMPARE(pasta.entryList({QStringLiteral(".vyrax-*")}, QDir::Dirs | QDir::Hidden),
             QStringList{".vyrax-backup-vivo"});
    // Killing the holder frees the lock, so the next pass removes that folder too.
    dono.kill();
    dono.waitForFinished();
    QCOMPARE(copia::RemovePastasAbandonadas(pasta.path()), 1);
}
