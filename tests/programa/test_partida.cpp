// The start of vyrax in-process, with scripted message boxes.

#include "EsquemaBanco.h"
#include "MensagensRoteiro.h"
#include "ProgramaVyrax.h"
#include "AjustesVyrax.h"
#include "ServidorPostgres.h"
#include "Tfdados.h"

#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the permission bits of a file, or -1 when stat fails. Masking with 07777 drops the
// file-type bits, so a regular file readable by everyone and writable by its owner gives 0644.
int Modo(const QString &arquivo)
{
    struct stat estado {};
    return ::stat(QFile::encodeName(arquivo).constData(), &estado) == 0 ? int(estado.st_mode & 07777) : -1;
}

} // namespace

// Runs the program inside the test process. init runs before every test function, so each gets a
// fresh folder with no database unless it makes one.
class TestePartida : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer removes the previous test's folder.
        m_pasta = std::make_unique<QTemporaryDir>();
        QDir pasta(m_pasta->path());
        QVERIFY(pasta.mkpath(QStringLiteral("config")) && pasta.mkpath(QStringLiteral("dados")) &&
                pasta.mkpath(QStringLiteral("portas")));
        // Set in this process's own environment, which ProgramaVyrax reads when it starts.
        qputenv("VYRAX_CONFIG_DIR", pasta.filePath(QStringLiteral("config")).toUtf8());
        qputenv("VYRAX_DADOS", pasta.filePath(QStringLiteral("dados")).toUtf8());
        qputenv("VYRAX_PORTAS_DIR", pasta.filePath(QStringLiteral("portas")).toUtf8());
    }

    void aMissingDatabaseIsReportedWithItsReasonAndTheProgramEnds()
    {
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);

        // The data folder is empty, so start fails with exactly one message box.
        QVERIFY(!vyrax.Inicia());

        QCOMPARE(vyrax.CodigoSaida(), 1);
        QCOMPARE(mensagens.Exibidas().size(), 1);
        const auto &caixa = mensagens.Exibidas().first();
        QCOMPARE(caixa.titulo, QStringLiteral("Erro"));
        QCOMPARE(caixa.icone, Icone::Erro);
        // The box's lines are separated by "\r". The fixed header ends in an empty line, and the
        // reason follows it.
        QVERIFY(caixa.texto.startsWith(QStringLiteral("Ocorreu um erro ao acessar o Banco de Dados!\r"
                                                      "Execute este programa com privilégios de Administrador.\r"
                                                      "O programa será encerrado.\r\r")));
        // Besides the reason, the text names the command that makes the database.
        QVERIFY2(caixa.texto.contains(QStringLiteral("vyrax-cli init --banco")), qPrintable(caixa.texto));
        QVERIFY(!vyrax.Principal()->isVisible());
    }

    // Makes the database at the path the program looks for: the VYRAX_DADOS folder plus
    // Tfdados::NomeArquivo.
    void withItsDatabaseTheMainWindowShowsAndKeepsTheDataModule()
    {
        QString erro;
        QVERIFY2(esquema::CriaBanco(QDir(qEnvironmentVariable("VYRAX_DADOS")).filePath(Tfdados::NomeArquivo), &erro),
                 qPrintable(erro));
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);

        QVERIFY(vyrax.Inicia());

        QVERIFY(mensagens.Exibidas().isEmpty());
        QVERIFY(vyrax.Principal()->isVisible());
        QVERIFY(vyrax.Principal()->ModuloDados());
        QVERIFY(vyrax.Principal()->ModuloDados()->BancoOK());
        // A successful start also leaves the sensor timer running.
        QVERIFY(vyrax.Principal()->TimerSensor()->isActive());
        // VERSAO_PROJETO is joined into the literal at compile time, so the title carries the
        // project version.
        QCOMPARE(vyrax.Principal()->windowTitle(), QStringLiteral("Vyrax - PRO [Versão: " VERSAO_PROJETO "]"));
    }

    // A clinic's server that does not answer: the address and what to check.
    void anUnreachableServerIsNamedWithWhatToCheck()
    {
        // Set before ProgramaVyrax is built. It is removed right after Inicia because init does
        // not clear it, and the later tests in this process expect the file database.
        qputenv("VYRAX_BANCO", "postgresql://vyrax@127.0.0.1:1/clinica");
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);
        QVERIFY(!vyrax.Inicia());
        qunsetenv("VYRAX_BANCO");
        QCOMPARE(vyrax.CodigoSaida(), 1);
        QCOMPARE(mensagens.Exibidas().size(), 1);
        const QString texto = mensagens.Exibidas().first().texto;
        // For a server, the header line is followed directly by an empty line and the connection
        // reason, with no line about rights. The reason names the address, the host and the port
        // that did not answer.
        QVERIFY2(texto.startsWith(QStringLiteral("Ocorreu um erro ao acessar o Banco de Dados!\r\r"
                                                 "Não foi possível conectar ao banco de dados "
                                                 "postgresql://vyrax@127.0.0.1:1/clinica: o servidor 127.0.0.1 não "
                                                 "respondeu na porta 1: verifique se o PostgreSQL está em execução")),
                 qPrintable(texto));
        QVERIFY2(texto.endsWith(QStringLiteral("O endereço do banco vem de VYRAX_BANCO ou da linha Banco das "
                                               "configurações.\rO programa será encerrado.")),
                 qPrintable(texto));
        // Rights on this computer have nothing to do with a server that does not answer.
        QVERIFY2(!texto.contains(QStringLiteral("Administrador")), qPrintable(texto));
    }

    // The settings' "Banco" line names a server's database: the program works on it.
    void aServerNamedInTheSettingsIsTheProgramsDatabase()
    {
        // Starts a PostgreSQL server for this test. NovoBanco returns the address of a new
        // database on it, and CriaBanco then gives that database its schema.
        ServidorPostgres servidor;
        QString erro;
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
        const QString endereco = servidor.NovoBanco(&erro);
        QVERIFY2(esquema::CriaBanco(endereco, &erro), qPrintable(erro));
        // Written only to the settings, not to VYRAX_BANCO, so the test proves that the Banco line
        // alone chooses the database.
        QVERIFY(AjustesVyrax().Grava(ajuste::Banco, endereco));
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);
        QVERIFY(vyrax.Inicia());
        QVERIFY(mensagens.Exibidas().isEmpty());
        QVERIFY(vyrax.Principal()->ModuloDados()->BancoOK());
        // For a server, ArquivoBanco gives back the address itself.
        QCOMPARE(vyrax.Principal()->ModuloDados()->ArquivoBanco(), endereco);
        QVERIFY2(!QFile::exists(QDir(qEnvironmentVariable("VYRAX_DADOS")).filePath(Tfdados::NomeArquivo)),
                 "no file is made beside the program");
    }

    // The database starts out as 0644 (read by group and others). The program is expected to bring
    // it and its journal down to 0600 and say so on the status bar, not in a box.
    void aDatabaseOpenToOtherAccountsIsTightenedAndTheStatusBarSaysSo()
    {
        const QString banco = QDir(qEnvironmentVariable("VYRAX_DADOS")).filePath(Tfdados::NomeArquivo);
        QString erro;
        QVERIFY2(esquema::CriaBanco(banco, &erro), qPrintable(erro));
        QVERIFY(QFile(banco).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
        // A journal left by a session that ended abruptly, as open as the database was.
        QFile journal(banco + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.close();
        // The journal is 0604: readable by others even without group read. It must be tightened as
        // well.
        QVERIFY(journal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);

        QVERIFY(vyrax.Inicia());

        // Start still succeeds, and both files end up readable and writable by the owner only.
        QCOMPARE(Modo(banco), 0600);
        QCOMPARE(Modo(journal.fileName()), 0600);
        QVERIFY(mensagens.Exibidas().isEmpty());
        QCOMPARE(vyrax.Principal()->statusBar()->currentMessage(),
                 QStringLiteral("O Banco de Dados podia ser lido por outras contas deste computador; agora só esta "
                                "conta o lê."));
    }

    // The file as CriaBanco leaves it draws neither a box nor a status message.
    void aPrivateDatabaseStartsWithoutAWord()
    {
        const QString banco = QDir(qEnvironmentVariable("VYRAX_DADOS")).filePath(Tfdados::NomeArquivo);
        QString erro;
        QVERIFY2(esquema::CriaBanco(banco, &erro), qPrintable(erro));
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);
        QVERIFY(vyrax.Inicia());
        QVERIFY(mensagens.Exibidas().isEmpty());
        QVERIFY(vyrax.Principal()->statusBar()->currentMessage().isEmpty());
    }

    void aDatabaseOfAnotherAccountIsLeftAndTheWarningSaysWhichAndWhy()
    {
        // Only root can hand a file to another account.
        if (::geteuid() != 0)
            QSKIP("giving the database to another account needs root");
        const QString banco = QDir(qEnvironmentVariable("VYRAX_DADOS")).filePath(Tfdados::NomeArquivo);
        QString erro;
        QVERIFY2(esquema::CriaBanco(banco, &erro), qPrintable(erro));
        // The file is made readable by others and given to uid and gid 65534, which is not the
        // running account.
        QVERIFY(::chmod(QFile::encodeName(banco).constData(), 0644) == 0);
        QVERIFY(::chown(QFile::encodeName(banco).constData(), 65534, 65534) == 0);
        MensagensRoteiro mensagens;
        ProgramaVyrax vyrax(mensagens);

        QVERIFY(vyrax.Inicia());

        // Here the program warns in a box instead of tightening the file. The mode is checked
        // afterwards to stay 0644.
        QCOMPARE(mensagens.Exibidas().size(), 1);
        const auto &caixa = mensagens.Exibidas().first();
        QCOMPARE(caixa.titulo, QStringLiteral("Atenção"));
        QCOMPARE(caixa.icone, Icone::Exclamacao);
        QVERIFY2(caixa.texto.contains(banco) && caixa.texto.contains(QStringLiteral("outra conta"))
                     && caixa.texto.contains(QStringLiteral("medidas de saúde")),
                 qPrintable(caixa.texto));
        QCOMPARE(Modo(banco), 0644);
    }

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
};

QTEST_MAIN(TestePartida)
#include "test_partida.moc"
