// The "Backup" window: choosing a path, saving, restoring and what the user
// is told, with scripted dialogs.

#include "EsquemaBanco.h"
#include "MensagensRoteiro.h"
#include "Tfbackup.h"
#include "Tfdados.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QFileInfo>
#include <QtTest>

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

private:
    QPushButton *Botao(const char *nome) { return m_janela->findChild<QPushButton *>(QLatin1String(nome)); }
    void Escolhe(const QString &caminho)
    {
        m_mensagens.RespondeArquivo(caminho);
        m_janela->findChild<QToolButton *>(QStringLiteral("btAbrir"))->click();
    }

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<Tfdados> m_dados;
    MensagensRoteiro m_mensagens;
    std::unique_ptr<Tfbackup> m_janela;
    int m_backupsFeitos = 0;
};

void TesteTfbackup::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    m_mensagens = MensagensRoteiro();
    QString erro;
    QVERIFY2(esquema::CriaBanco(m_pasta->filePath(Tfdados::NomeArquivo), &erro), qPrintable(erro));
    m_dados = std::make_unique<Tfdados>(m_pasta->path());
    m_backupsFeitos = 0;
    m_janela = std::make_unique<Tfbackup>(*m_dados, m_mensagens, [this] { ++m_backupsFeitos; });
    m_janela->show();
}

void TesteTfbackup::cleanup()
{
    m_janela.reset();
    m_dados.reset();
    m_pasta.reset();
}

void TesteTfbackup::savingAsksForAZipAndResetsTheReminder()
{
    QVERIFY(QFileInfo(m_janela->PastaBackups()).isDir());
    QCOMPARE(m_janela->PastaBackups(), m_pasta->filePath(QStringLiteral("Backups")));
    QVERIFY(!Botao("btIniciar")->isEnabled());
    const QString destino = QDir(m_janela->PastaBackups()).filePath(QStringLiteral("Vyrax-121226.zip"));
    Escolhe(destino);
    QCOMPARE(m_mensagens.Exibidas().last().titulo, QStringLiteral("Salvar"));
    QVERIFY(m_mensagens.Exibidas().last().padrao.startsWith(m_janela->PastaBackups() + QStringLiteral("/Vyrax-")));
    QVERIFY(Botao("btIniciar")->isEnabled());

    Botao("btIniciar")->click();
    QCOMPARE(m_mensagens.TextosDasCaixas(), QStringList{"Backup efetuado com sucesso!"});
    QCOMPARE(m_mensagens.Exibidas().last().titulo, QStringLiteral("Atenção"));
    QVERIFY(QFile::exists(destino));
    QCOMPARE(m_backupsFeitos, 1);
    QCOMPARE(Botao("btCancelar")->text(), QStringLiteral("&Fechar"));
    QVERIFY(!Botao("btIniciar")->isEnabled());
    QCOMPARE(m_janela->windowTitle(), QStringLiteral("Backup"));
}

void TesteTfbackup::anUpperCaseExtensionIsRefusedWithItsMessage()
{
    Escolhe(m_pasta->filePath(QStringLiteral("Vyrax.ZIP")));
    Botao("btIniciar")->click();
    QCOMPARE(m_mensagens.TextosDasCaixas(),
             QStringList{"Nome de arquivo inválido!\rArquivo deve ter extensão .zip"});
    QCOMPARE(m_backupsFeitos, 0);
    QVERIFY(m_dados->BancoOK());
    QVERIFY(Botao("btCancelar")->isEnabled());
}

void TesteTfbackup::answeringNoToTheRestoreLeavesEverythingAndStartCanBePressedAgain()
{
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    QFile(arquivo).open(QIODevice::WriteOnly);
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    Escolhe(arquivo);
    QCOMPARE(m_mensagens.Exibidas().last().titulo, QStringLiteral("Restaurar"));
    m_mensagens.Responde(Botao::No);
    Botao("btIniciar")->click();
    QCOMPARE(m_mensagens.TextosDasCaixas().size(), 1);
    QVERIFY(Botao("btIniciar")->isEnabled());
    QVERIFY(Botao("btCancelar")->isEnabled());
    QVERIFY(m_dados->BancoOK());
}

void TesteTfbackup::restoringTellsTheOutcomeAndClosesWithFechar()
{
    const QString arquivo = m_pasta->filePath(QStringLiteral("Vyrax.zip"));
    Escolhe(arquivo);
    Botao("btIniciar")->click();
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    QVERIFY(m_janela->findChild<QLineEdit *>(QStringLiteral("cpCaminho"))->text().isEmpty());
    Escolhe(arquivo);
    m_mensagens.Responde(Botao::Yes);
    Botao("btIniciar")->click();
    // The message names the archive of the replaced database, which undoes the restore.
    const QString sucesso = m_mensagens.TextosDasCaixas().last();
    QVERIFY2(sucesso.startsWith(QStringLiteral("Backup restaurado com sucesso!\rO Banco de Dados substituído foi "
                                               "guardado em ")),
             qPrintable(sucesso));
    const QString anterior = sucesso.section(QStringLiteral("guardado em "), 1).section(u';', 0, 0);
    QVERIFY2(QFileInfo(anterior).fileName().startsWith(QStringLiteral("Antes-da-restauracao-")), qPrintable(anterior));
    QVERIFY(QFile::exists(anterior));
    QCOMPARE(Botao("btCancelar")->text(), QStringLiteral("&Fechar"));
    QVERIFY(m_dados->BancoOK());

    // A damaged archive: the error, and the data as they were.
    QFile f(arquivo);
    QVERIFY(f.resize(100));
    Escolhe(arquivo);
    m_mensagens.Responde(Botao::Yes);
    Botao("btIniciar")->click();
    QVERIFY(m_mensagens.TextosDasCaixas().last().startsWith(QStringLiteral("Erro ao restaurar backup. Tente novamente!!")));
    QVERIFY(m_dados->BancoOK());
    QVERIFY(Botao("btIniciar")->isEnabled());
}

void TesteTfbackup::aMissingFileCannotBeStarted()
{
    m_janela->findChild<QRadioButton *>(QStringLiteral("rbRestaurar"))->click();
    Escolhe(m_pasta->filePath(QStringLiteral("nao-existe.zip")));
    QCOMPARE(m_mensagens.TextosDasCaixas(), QStringList{"Arquivo não encontrado!"});
    QVERIFY(!Botao("btIniciar")->isEnabled());
}

QTEST_MAIN(TesteTfbackup)
#include "test_tfbackup.moc"
