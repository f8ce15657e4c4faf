// The "Backup" window: choosing a path, saving, restoring and what the user
// is told, with scripted dialogs.

#include "CopiaSeguranca.h"
#include "EsquemaBanco.h"
#include "MensagensRoteiro.h"
#include "Tfbackup.h"
#include "Tfdados.h"

#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QFileInfo>
#include <QtTest>

// Qt Test class that drives the backup window through its widgets. A scripted messages object
// answers the file, yes/no and password prompts from queued replies and records each prompt and
// box it shows.
class TesteTfbackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savingAsksForAZipAndResetsTheReminder();
    void anUpperCaseExtensionIsRefusedWithItsMessage();
    void answeringNoToTheRestoreLeavesEverythingAndStartCanBePressedAgain();
    void restoringTellsTheOutcomeAndClosesWithFechar();
    void aMissingFileCannotBeStarted();
    void theBackupIsProtectedWithAPasswordTypedTwiceUnlessUnchecked();
    void aPasswordThatIsNotConfirmedWritesNoArchive_data();
    void aPasswordThatIsNotConfirmedWritesNoArchive();
    void anEncryptedArchiveAsksForItsPasswordAndAWrongOneChangesNothing();

private:
    // Finds a push button by object name; a wrong name gives null, and the click on it fails.
    QPushButton *Botao(const char *nome) { return m_janela->findChild<QPushButton *>(QLatin1String(nome)); }
    QCheckBox *ProtegeComSenha() { return m_janela->findChild<QCheckBox *>(QStringLiteral("cbSenha")); }
    // Queues the password and then its confirmation. This must happen before the click that asks
    // for them, because queued answers are used in the order prompts appear.
    void Senhas(const QString &primeira, const QString &segunda)
    {
        m_mensagens.RespondeSenha(primeira);
        m_mensagens.RespondeSenha(segunda);
    }
    // Counts the password prompts shown since init. The count is cumulative, so it stays at 2
    // after a save without a password.
    int SenhasPedidas() const
    {
        int n = 0;
        for (const auto &exibida : m_mensagens.Exibidas())
            n += exibida.tipo == MensagensRoteiro::Tipo::Senha;
        return n;
    }
    // Queues the path as the file dialog's answer, then clicks the button that opens that dialog.
    void Escolhe(const QString &caminho)
    {
        m_mensagens.RespondeArquivo(caminho);
        m_janela->findChild<QToolButton *>(QStringLiteral("btAbrir"))->click();
    }

    // Temporary folder that holds the database and the test archives.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<Tfdados> m_dados;
    MensagensRoteiro m_mensagens;
    // The window keeps references to m_dados and m_mensagens, so it must be destroyed before them.
    std::unique_ptr<Tfbackup> m_janela;
    // Incremented by the callback given to the window, once per completed save.
    int m_backupsFeitos = 0;
};

// Each test starts from a new folder and schema and a fresh messages object, so no queued answer
// or history carries over.
void TesteTfbackup::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    m_mensagens = MensagensRoteiro();
    QString erro;
    QVERIFY2(esquema::CriaBanco(m_pasta->filePath(Tfdados::NomeArquivo), &erro), qPrintable(erro));
    m_dados = std::make_unique<Tfdados>(m_pasta->path());
    m_backupsFeitos = 0;
    // Built only after the database exists and the counter is reset.
    m_janela = std::make_unique<Tfbackup>(*m_dados, m_mensagens, [this] { ++m_backupsFeitos; });
    m_janela->show();
}

// Destroys in reverse order of use: the window, then the data, then the folder holding its files.
void TesteTfbackup::cleanup()
{
    m_janela.reset();
    m_dados.reset();
    m_pasta.reset();
}

void TesteTfbackup::savingAsksForAZipAndResetsTheReminder()
{
    QVERIFY(QFileInfo(m_janela->PastaBackups()).isDir());
    // The backups folder is "Backups" inside the data folder and exists before any save.
    QCOMPARE(m_janela->PastaBackups(), m_pasta->filePath(QStringLiteral("Backups")));
    // Start stays disabled until a path is chosen.
    QVERIFY(!Botao("btIniciar")->isEnabled());
    const QString destino = QDir(m_janela->PastaBackups()).filePath(QStringLiteral("Vyrax-121226.zip"));
    Escolhe(destino);
    QCOMPARE(m_mensagens.Exibidas().last().titulo, QStringLiteral("Salvar"));
    // The save dialog's suggested name lies in the backups folder.
    QVERIFY(m_mensagens.Exibidas().last().padrao.startsWith(m_janela->PastaBackups() + QStringLiteral("/Vyrax-")));
    QVERIFY(Botao("btIniciar")->isEnabled());

    // Password protection is on by default, so a save needs both answers.
    Senhas(QStringLiteral("abc"), QStringLiteral("abc"));
    Botao("btIniciar")->click();
    // Only message boxes are counted here; the file and password prompts are not.
    QCOMPARE(m_mensagens.TextosDasCaixas(), QStringList{"Backup efetuado com sucesso!"});
    QCOMPARE(m_mensagens.Exibidas().last().titulo, QStringLiteral("Atenção"));
    QVERIFY(QFile::exists(destino));
    QCOMPARE(m_backupsFeitos, 1);
    // After a save the cancel button becomes Fechar, and Start is disabled again until a new path
    // is chosen.
    QCOMPARE(Botao("btCancelar")->text(), QStringLiteral("&Fechar"));
    QVERIFY(!Botao("btIniciar")->isEnabled());
    QCOMPARE(m_janela->windowTitle(), QStringLiteral("Backup"));
}

void TesteTfbackup::anUpperCaseExtensionIsRefusedWithItsMessage()
{
    // The extension check is case-sensitive, so ".ZIP" is refused.
    Escolhe(m_pasta->filePath(QStringLiteral("Vyrax.ZIP")));
    Botao("btIniciar")->click();
    QCOMPARE(m_mensagens.TextosDasCaixas(),
             QStringList{"Nome de arquivo inválido!\rArquivo deve ter extensão .zip"});
    QCOMPARE(m_backupsFeitos, 0);
    // The refused path leaves the database usable and the window open to another try.
    QVERIFY(m_dados->BancoOK());
    QVERIFY(Botao("btCancelar")->isEnabled());
}

void TesteTfbackup::answeringNoToTheRestoreLeavesEverythingAndStartCanBePressedAgain()
{
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    // An empty file is enough, since the No answer stops the restore before the file is read.
    QFile(arquivo).open(QIODevice::WriteOnly);
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    Escolhe(arquivo);
    QCOMPARE(m_mensagens.Exibidas().last().titulo, QStringLiteral("Restaurar"));
    m_mensagens.Responde(Botao::No);
    Botao("btIniciar")->click();
    // The one box is the restore confirmation; refusing it shows nothing else and leaves the
    // window ready.
    QCOMPARE(m_mensagens.TextosDasCaixas().size(), 1);
    QVERIFY(Botao("btIniciar")->isEnabled());
    QVERIFY(Botao("btCancelar")->isEnabled());
    QVERIFY(m_dados->BancoOK());
}

void TesteTfbackup::restoringTellsTheOutcomeAndClosesWithFechar()
{
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    // First saves a protected archive with password "abc" to restore from later.
    Escolhe(arquivo);
    Senhas(QStringLiteral("abc"), QStringLiteral("abc"));
    Botao("btIniciar")->click();
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    // Switching mode clears the path, so the archive has to be chosen again.
    QVERIFY(m_janela->findChild<QLineEdit *>(QStringLiteral("cpCaminho"))->text().isEmpty());
    Escolhe(arquivo);
    // Confirms the restore, then answers the prompt for the archive's password.
    m_mensagens.Responde(Botao::Yes);
    m_mensagens.RespondeSenha(QStringLiteral("abc"));
    Botao("btIniciar")->click();
    // The message names the archive of the replaced database, which undoes the restore.
    const QString sucesso = m_mensagens.TextosDasCaixas().last();
    QVERIFY2(sucesso.startsWith(QStringLiteral("Backup restaurado com sucesso!\rO Banco de Dados substituído foi "
                                               "guardado em ")),
             qPrintable(sucesso));
    // Takes the text after "guardado em " up to the first semicolon, or to the end if there is
    // none, as the path of the archive kept from before the restore.
    const QString anterior = sucesso.section(QStringLiteral("guardado em "), 1).section(u';', 0, 0);
    QVERIFY2(QFileInfo(anterior).fileName().startsWith(QStringLiteral("Antes-da-restauracao-")), qPrintable(anterior));
    QVERIFY(QFile::exists(anterior));
    QCOMPARE(Botao("btCancelar")->text(), QStringLiteral("&Fechar"));
    QVERIFY(m_dados->BancoOK());

    // A damaged archive: the error, and the data as they were.
    QFile f(arquivo);
    // Truncating the archive to 100 bytes damages it. Only the confirmation is answered before
    // Start.
    QVERIFY(f.resize(100));
    Escolhe(arquivo);
    m_mensagens.Responde(Botao::Yes);
    Botao("btIniciar")->click();
    QVERIFY(m_mensagens.TextosDasCaixas().last().startsWith(QStringLiteral("Erro ao restaurar backup. Tente novamente!!")));
    // A failed restore leaves the database usable and Start enabled.
    QVERIFY(m_dados->BancoOK());
    QVERIFY(Botao("btIniciar")->isEnabled());
}

void TesteTfbackup::aMissingFileCannotBeStarted()
{
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    Escolhe(m_pasta->filePath(QStringLiteral("nao-existe.zip")));
    // In restore mode a missing file is reported as soon as it is chosen, and Start never becomes
    // enabled.
    QCOMPARE(m_mensagens.TextosDasCaixas(), QStringList{"Arquivo não encontrado!"});
    QVERIFY(!Botao("btIniciar")->isEnabled());
}

void TesteTfbackup::theBackupIsProtectedWithAPasswordTypedTwiceUnlessUnchecked()
{
    // In save mode the protection box starts checked and visible.
    QVERIFY(ProtegeComSenha()->isChecked());
    QVERIFY(!ProtegeComSenha()->isHidden());
    const QString cifrado = m_pasta->filePath(QStringLiteral("cifrado.zip"));
    Escolhe(cifrado);
    Senhas(QStringLiteral("segredo"), QStringLiteral("segredo"));
    Botao("btIniciar")->click();
    QCOMPARE(m_mensagens.TextosDasCaixas(), QStringList{"Backup efetuado com sucesso!"});
    QCOMPARE(SenhasPedidas(), 2);
    QVERIFY(copia::ProtegidoComSenha(cifrado));
    // Both queued passwords were used, with none left over.
    QCOMPARE(m_mensagens.RespostasPendentes(), 0);

    // Unchecked, no password is asked: the prompt count stays at 2.
    ProtegeComSenha()->setChecked(false);
    const QString aberto = m_pasta->filePath(QStringLiteral("aberto.zip"));
    Escolhe(aberto);
    Botao("btIniciar")->click();
    QCOMPARE(SenhasPedidas(), 2);
    QVERIFY(QFile::exists(aberto));
    QVERIFY(!copia::ProtegidoComSenha(aberto));
    QCOMPARE(m_backupsFeitos, 2);

    // A restore asks for a password only when the archive has one.
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    // The box is hidden in restore mode and keeps the user's choice when save mode returns.
    QVERIFY(ProtegeComSenha()->isHidden());
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbSalvar"))->click();
    QVERIFY(!ProtegeComSenha()->isHidden());
    QVERIFY(!ProtegeComSenha()->isChecked()); // as the user left it
}

void TesteTfbackup::aPasswordThatIsNotConfirmedWritesNoArchive_data()
{
    // Each row lists the password answers in order, with the box text expected afterwards.
    QTest::addColumn<QList<QVariant>>("senhas"); // a null QVariant stands for Cancel
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("the two differ") << QList<QVariant>{"abc", "abd"}
                                    << "As senhas digitadas não são iguais. O backup não foi feito.";
    // An empty first password is refused at once, so its confirmation is never asked.
    QTest::newRow("an empty password") << QList<QVariant>{""} << "Informe uma senha para proteger o backup.";
    // Cancelling shows no box at all, hence the empty message.
    QTest::newRow("cancelled at the first") << QList<QVariant>{QVariant()} << "";
    QTest::newRow("cancelled at the second") << QList<QVariant>{"abc", QVariant()} << "";
}

void TesteTfbackup::aPasswordThatIsNotConfirmedWritesNoArchive()
{
    QFETCH(QList<QVariant>, senhas);
    QFETCH(QString, mensagem);
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    Escolhe(arquivo);
    for (const QVariant &senha : senhas)
        m_mensagens.RespondeSenha(senha.isNull() ? std::nullopt : std::optional<QString>(senha.toString()));
    Botao("btIniciar")->click();
    QCOMPARE(m_mensagens.TextosDasCaixas(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    // No answer is left, so no prompt was asked beyond the ones each row expects.
    QCOMPARE(m_mensagens.RespostasPendentes(), 0);
    // In every row no archive is written and the callback never runs.
    QVERIFY(!QFile::exists(arquivo));
    QCOMPARE(m_backupsFeitos, 0);
    QVERIFY(m_dados->BancoOK());
    QVERIFY(Botao("btIniciar")->isEnabled());
    QVERIFY(Botao("btCancelar")->isEnabled());
}

void TesteTfbackup::anEncryptedArchiveAsksForItsPasswordAndAWrongOneChangesNothing()
{
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    // Writes an archive protected with "certa" directly, then adds a group row so the restore has
    // a change to undo.
    QVERIFY(copia::FazBackup(*m_dados, arquivo, QStringLiteral("certa")).Ok);
    QVERIFY(m_dados->Executa(QStringLiteral("INSERT INTO \"TBgrupos\" (\"Grupo\", \"Nome\") VALUES (7, 'DEPOIS')")));
    const auto grupos = [this] { return m_dados->NumeroRegistros(QStringLiteral("TBgrupos")); };
    // The fresh schema has one group; with the added row there are two.
    QCOMPARE(grupos(), 2);
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    Escolhe(arquivo);

    // Cancelled: nothing asked further, nothing changed.
    m_mensagens.Responde(Botao::Yes);
    m_mensagens.RespondeSenha(std::nullopt);
    Botao("btIniciar")->click();
    // Cancelling the password shows no box beyond the confirmation and changes no data.
    QCOMPARE(m_mensagens.TextosDasCaixas().size(), 1);
    QCOMPARE(grupos(), 2);
    QVERIFY(Botao("btIniciar")->isEnabled());

    m_mensagens.Responde(Botao::Yes);
    m_mensagens.RespondeSenha(QStringLiteral("errada"));
    Botao("btIniciar")->click();
    // The wrong-password error carries its reason after a carriage return.
    QCOMPARE(m_mensagens.TextosDasCaixas().last(),
             QStringLiteral("Erro ao restaurar backup. Tente novamente!!\ra senha informada não é a senha deste arquivo"));
    QCOMPARE(grupos(), 2);
    QVERIFY(m_dados->BancoOK());
    QVERIFY(Botao("btIniciar")->isEnabled());

    m_mensagens.Responde(Botao::Yes);
    m_mensagens.RespondeSenha(QStringLiteral("certa"));
    Botao("btIniciar")->click();
    QVERIFY(m_mensagens.TextosDasCaixas().last().startsWith(QStringLiteral("Backup restaurado com sucesso!")));
    // The right password restores the archive, removing the row added after it was made.
    QCOMPARE(grupos(), 1);
    // Three password prompts: the cancelled one, the wrong one and the right one.
    QCOMPARE(SenhasPedidas(), 3);
}

QTEST_MAIN(TesteTfbackup)
#include "test_tfbackup.moc"
