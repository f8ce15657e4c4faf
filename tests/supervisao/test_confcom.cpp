// The communication settings window against in-process simulated devices:
// one that answers, one that stays silent, one port held by someone else.

#include "Auxiliares.h"
#include "InterfaceForca.h"
#include "MensagensRoteiro.h"
#include "RegistroIni.h"
#include "TfConfCOM.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Drives the TfConfCOM port-settings dialog with clicks against three simulated ports that are set
// up once for the whole run. SIM1 is served by an InterfaceForca. SIM2 is served by a Gravador but
// held open by this test through m_portaDeOutro. SIM3 is served by a silent Gravador. Abre saves
// the port for each test and builds the dialog, listing the temporary folder's ports unless given
// another list. The tests then read the dialog's rows and buttons and the boxes recorded by
// m_mensagens. init gives each test a fresh configuration folder and an empty message record.
// Identificar is the recorder text of one identify request.
const QString Identificar = QStringLiteral("0a c0 d0 01 00 6f 0f ");

} // namespace

class TesteConfCOM : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void theListShowsEveryPortWithItsAvailabilityAndPreselectsTheSavedOne();
    void aSuccessfulTestIsReportedAndAllowsConfirming();
    void aSilentPortFailsAfterThreeAttempts();
    void aBusyPortCannotBeTested();
    void selectingAnotherPortDisablesConfirmUntilItsTestSucceeds();
    void withoutPortsOnlyCancelIsUsable();
    void thePortNameIsTheTextBeforeTheMarkOrTheSemicolon_data();
    void thePortNameIsTheTextBeforeTheMarkOrTheSemicolon();

private:
    // Writes portaSalva into the configuration before the dialog is built, because the
    // preselection and the '*' mark come from it. With no lista, the ports registered in the
    // temporary folder are used, joined with commas.
    std::unique_ptr<TfConfCOM> Abre(const QString &portaSalva, SupervisaoInterface::ListaPortasFn lista = {});
    // Clicks the single row whose text starts with porta, then checks that the dialog reports that
    // port as chosen. A prefix matching zero rows or several rows fails the test.
    void Clica(TfConfCOM &janela, const QString &porta);
    static QPushButton *Botao(TfConfCOM &janela, const char *nome) { return janela.findChild<QPushButton *>(QLatin1String(nome)); }

    std::unique_ptr<PastaPortasTemporaria> m_portas;
    // Replaced in every init, so a port saved by one test is not seen by the next.
    std::unique_ptr<QTemporaryDir> m_config;
    InterfaceForca m_interface;
    // Lives for the whole run, so everything SIM3 receives accumulates here across tests until its
    // server is rebuilt.
    Gravador m_mudo;
    Gravador m_ocupado;
    std::unique_ptr<ServidorEmTeste> m_sim1;
    std::unique_ptr<ServidorEmTeste> m_sim2;
    std::unique_ptr<ServidorEmTeste> m_sim3;
    // Opened in initTestCase and closed in cleanupTestCase, so SIM2 shows as unavailable in every
    // test.
    TPorta m_portaDeOutro;
    // Keeps the boxes the dialog asks to show instead of displaying them. It is emptied in init,
    // so counts of boxes start at zero in each test.
    MensagensRoteiro m_mensagens;
};

void TesteConfCOM::initTestCase()
{
    m_portas = std::make_unique<PastaPortasTemporaria>();
    m_sim1 = std::make_unique<ServidorEmTeste>(m_interface, QStringLiteral("SIM1"));
    m_sim2 = std::make_unique<ServidorEmTeste>(m_ocupado, QStringLiteral("SIM2"));
    m_sim3 = std::make_unique<ServidorEmTeste>(m_mudo, QStringLiteral("SIM3"));
    // A non-empty erro means a server failed to start, and every later test needs all three.
    QVERIFY(m_sim1->erro.isEmpty() && m_sim2->erro.isEmpty() && m_sim3->erro.isEmpty());
    // Another program has SIM2.
    QVERIFY(AbrePorta(m_portaDeOutro, QStringLiteral("SIM2"), 115200, 8, 'n', 2, false, false, 8192));
}

void TesteConfCOM::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    // Points the configuration at this test's fresh folder, which Abre then writes the saved port
    // into.
    qputenv("VYRAX_CONFIG_DIR", m_config->path().toUtf8());
    m_mensagens = MensagensRoteiro();
}

void TesteConfCOM::cleanupTestCase()
{
    FechaPorta(m_portaDeOutro);
    // The servers are destroyed here, after the port held for the other program has been closed.
    m_sim1.reset();
    m_sim2.reset();
    m_sim3.reset();
}

std::unique_ptr<TfConfCOM> TesteConfCOM::Abre(const QString &portaSalva, SupervisaoInterface::ListaPortasFn lista)
{
    RegistroIni(QStringLiteral("Morvek.Vyrax")).WriteString(QStringLiteral("Dados"), QStringLiteral("Porta"), portaSalva);
    if (!lista) {
        const QString pasta = m_portas->Caminho();
        // The path is copied into the lambda, so the list function holds no reference to the test
        // object.
        lista = [pasta] { return enlace::PortasRegistradas(pasta).join(QLatin1Char(',')); };
    }
    auto janela = std::make_unique<TfConfCOM>(m_mensagens, nullptr, lista);
    // Shown so that visualItemRect and the mouse clicks in Clica work on a laid-out widget.
    janela->show();
    return janela;
}

void TesteConfCOM::Clica(TfConfCOM &janela, const QString &porta)
{
    auto *lista = janela.findChild<QTreeWidget *>(QStringLiteral("lbPortas"));
    // A prefix match, so the saved port's row, whose name carries a '*' mark, is found too.
    const auto itens = lista->findItems(porta, Qt::MatchStartsWith);
    QCOMPARE(itens.size(), 1);
    // The click lands at the centre of the row inside the viewport, so the selection goes through
    // the dialog's own handling as a user's click would.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(itens.first()).center());
    QCOMPARE(janela.PortaEscolhida(), porta);
}

void TesteConfCOM::theListShowsEveryPortWithItsAvailabilityAndPreselectsTheSavedOne()
{
    // The saved value is lowercase, yet SIM3 gets the mark and the preselection, so the saved port
    // is matched without regard to case.
    auto janela = Abre(QStringLiteral("sim3"));
    // Each row is the name, then an optional '*' for the saved port, then the availability after a
    // semicolon. SIM2 is unavailable because m_portaDeOutro holds it.
    QCOMPARE(janela->Linhas(), (QStringList{QStringLiteral("SIM1;Disponível"), QStringLiteral("SIM2;Não disponível"),
                                            QStringLiteral("SIM3*;Disponível")}));
    QCOMPARE(janela->PortaEscolhida(), QStringLiteral("SIM3"));
    QVERIFY(Botao(*janela, "btTeste")->isEnabled());
    // At opening, Confirm is off even though the saved port is preselected. Clicking that row
    // turns it on, as the selection test shows.
    QVERIFY(!Botao(*janela, "btConfirmar")->isEnabled());
    QCOMPARE(janela->findChild<QLabel *>(QStringLiteral("stLocalizando"))->text(),
             QStringLiteral("Portas Seriais localizadas no sistema:"));
    auto *cabecalho = janela->findChild<QTreeWidget *>(QStringLiteral("lbPortas"))->headerItem();
    QCOMPARE(cabecalho->text(0), QStringLiteral("Porta"));
    QCOMPARE(cabecalho->text(1), QStringLiteral("Disponibilidade"));
}

void TesteConfCOM::aSuccessfulTestIsReportedAndAllowsConfirming()
{
    auto janela = Abre(QStringLiteral("SIM1"));
    // The click runs the whole test of the port before it returns, so the box is already recorded
    // on the next line.
    QTest::mouseClick(Botao(*janela, "btTeste"), Qt::LeftButton);

    QCOMPARE(m_mensagens.Exibidas().size(), 1);
    const auto &caixa = m_mensagens.Exibidas().first();
    QCOMPARE(caixa.titulo, QStringLiteral("Comunicação"));
    QCOMPARE(caixa.texto, QStringLiteral("Comunicação com Interface estabelecida com sucesso na porta SIM1!"));
    QCOMPARE(caixa.icone, Icone::Informacao);
    QVERIFY(Botao(*janela, "btConfirmar")->isEnabled());
    // After a success, Test is disabled and shows its normal caption, in which '&' marks the
    // keyboard shortcut.
    QVERIFY(!Botao(*janela, "btTeste")->isEnabled());
    QCOMPARE(Botao(*janela, "btTeste")->text(), QStringLiteral("&Teste de Comunicação"));

    QTest::mouseClick(Botao(*janela, "btConfirmar"), Qt::LeftButton);
    // Confirming accepts the dialog and leaves SIM1 as the chosen port.
    QCOMPARE(janela->result(), int(QDialog::Accepted));
    QCOMPARE(janela->PortaEscolhida(), QStringLiteral("SIM1"));
}

void TesteConfCOM::aSilentPortFailsAfterThreeAttempts()
{
    auto janela = Abre(QStringLiteral("SIM3"));
    QTest::mouseClick(Botao(*janela, "btTeste"), Qt::LeftButton);

    // The '\r' between the two sentences is part of the expected text.
    QCOMPARE(m_mensagens.TextosDasCaixas(),
             QStringList{QStringLiteral("Porta Serial encontrada, mas Comunicação com Interface não pôde ser estabelecida!\r"
                                        "Verifique se a Interface está ligada e os cabos conectados corretamente.")});
    QCOMPARE(m_mensagens.Exibidas().first().icone, Icone::Erro);
    QVERIFY(!Botao(*janela, "btConfirmar")->isEnabled());
    // What the device heard (before this, only the availability checks) is
    // read with its server stopped; then it is served again.
    m_sim3->Termina();
    // Counting the identify request's hex text gives the number of attempts, so 3 means the dialog
    // tried three times before giving up.
    QCOMPARE(QString::fromLatin1(m_mudo.eventos).count(Identificar), 3);
    m_sim3.reset();
    // Rebuilt on the same recorder, so later tests still find SIM3 served.
    m_sim3 = std::make_unique<ServidorEmTeste>(m_mudo, QStringLiteral("SIM3"));
    QVERIFY(m_sim3->erro.isEmpty());
}

void TesteConfCOM::aBusyPortCannotBeTested()
{
    auto janela = Abre(QStringLiteral("SIM2"));
    QTest::mouseClick(Botao(*janela, "btTeste"), Qt::LeftButton);
    QCOMPARE(m_mensagens.TextosDasCaixas(), QStringList{QStringLiteral("Impossível estabelecer Comunicação na porta SIM2.")});
    QCOMPARE(m_mensagens.Exibidas().first().icone, Icone::Erro);
    // After the busy-port failure Test stays disabled, so the same port cannot be retried from
    // this state.
    QVERIFY(!Botao(*janela, "btTeste")->isEnabled());
}

void TesteConfCOM::selectingAnotherPortDisablesConfirmUntilItsTestSucceeds()
{
    auto janela = Abre(QStringLiteral("SIM3"));
    Clica(*janela, QStringLiteral("SIM3"));
    // Clicking the already saved row enables Confirm without running a new test.
    QVERIFY2(Botao(*janela, "btConfirmar")->isEnabled(), "the saved port may be confirmed again");

    Clica(*janela, QStringLiteral("SIM1"));
    // Choosing a different port turns Confirm off and offers Test again.
    QVERIFY(!Botao(*janela, "btConfirmar")->isEnabled());
    QVERIFY(Botao(*janela, "btTeste")->isEnabled());
    QTest::mouseClick(Botao(*janela, "btTeste"), Qt::LeftButton);
    // SIM1 answers, so a single click on Test enables Confirm again.
    QVERIFY(Botao(*janela, "btConfirmar")->isEnabled());
}

void TesteConfCOM::withoutPortsOnlyCancelIsUsable()
{
    // An empty list stands for a machine with no serial ports. The saved SIM1 is then neither
    // listed nor chosen.
    auto janela = Abre(QStringLiteral("SIM1"), [] { return QString(); });
    QVERIFY(janela->Linhas().isEmpty());
    QVERIFY(janela->PortaEscolhida().isEmpty());
    QVERIFY(!Botao(*janela, "btTeste")->isEnabled());
    QVERIFY(!Botao(*janela, "btConfirmar")->isEnabled());
    QVERIFY(Botao(*janela, "btCancelar")->isEnabled());
    QTest::mouseClick(Botao(*janela, "btCancelar"), Qt::LeftButton);
    QCOMPARE(janela->result(), int(QDialog::Rejected));
}

void TesteConfCOM::thePortNameIsTheTextBeforeTheMarkOrTheSemicolon_data()
{
    // Each row pairs a dialog row with the expected name: the '*' mark and everything from ';'
    // onwards are dropped, and an empty row gives an empty name.
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("porta");
    QTest::newRow("saved port") << QStringLiteral("SIM1*;Disponível") << QStringLiteral("SIM1");
    QTest::newRow("device name") << QStringLiteral("ttyUSB0;Não disponível") << QStringLiteral("ttyUSB0");
    QTest::newRow("two-digit port") << QStringLiteral("COM12*;Disponível") << QStringLiteral("COM12");
    QTest::newRow("empty line") << QString() << QString();
}

void TesteConfCOM::thePortNameIsTheTextBeforeTheMarkOrTheSemicolon()
{
    QFETCH(QString, linha);
    QFETCH(QString, porta);
    // PortaDaLinha is static, so it is checked without building a dialog.
    QCOMPARE(TfConfCOM::PortaDaLinha(linha), porta);
}

QTEST_MAIN(TesteConfCOM)
#include "test_confcom.moc"
