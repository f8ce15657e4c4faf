// The main window with its supervision and communication command, against
// the simulator program on a simulated port.

#include "MensagensRoteiro.h"
#include "ProgramaSimulador.h"
#include "RegistroIni.h"
#include "SupervisaoPrincipal.h"
#include "TfConfCOM.h"
#include "TfPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Runs the TfPrincipal main window with its SupervisaoPrincipal against the external simulator
// program serving SIM1. The configuration and port folders are created fresh in init for every
// test. One test follows the sensor LED through the simulator's off and on commands, polling with
// timeouts because the supervision runs on the window's timer. The other triggers the Comunicacao
// action and answers the modal TfConfCOM from a zero-delay timer that runs inside its event loop.
// It then checks the port, the saved setting, the identification and the wire log that the
// simulator writes to fio.log. cleanup destroys the supervision first, then the window, and the
// simulator last.
class TesteLigacao : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theLedTurnsYellowWithThePortAndFollowsTheInterface();
    void theCommunicationCommandLetsThePortBeChosenAndIdentifiesAgain_data();
    void theCommunicationCommandLetsThePortBeChosenAndIdentifiesAgain();

private:
    // Returns the port label exactly as the window shows it, leading spaces included.
    QString TextoPorta() const { return m_principal->findChild<QLabel *>(QStringLiteral("lbCOM"))->text(); }

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<ProgramaSimulador> m_simulador;
    std::unique_ptr<MensagensRoteiro> m_mensagens;
    std::unique_ptr<TfPrincipal> m_principal;
    // Built with references to m_principal and m_mensagens, so cleanup resets it before them.
    std::unique_ptr<SupervisaoPrincipal> m_supervisao;
};

void TesteLigacao::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_pasta->path()).mkpath(QStringLiteral("portas")));
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
    const QString portas = m_pasta->filePath(QStringLiteral("portas"));
    // Both variables are set before the simulator starts, so the child process inherits them.
    qputenv("VYRAX_PORTAS_DIR", portas.toUtf8());
    // --log makes the simulator write what it receives to fio.log, which the second test reads at
    // its end.
    m_simulador = std::make_unique<ProgramaSimulador>(QStringLiteral(SIMULADOR), QStringLiteral("SIM1"),
                                                      QStringList{QStringLiteral("--log"), m_pasta->filePath(QStringLiteral("fio.log"))});
    QVERIFY(m_simulador->Pronto());
    m_mensagens = std::make_unique<MensagensRoteiro>();
    m_principal = std::make_unique<TfPrincipal>(*m_mensagens);
    // The supervision lists only the ports registered in the test folder, not the machine's real
    // serial ports.
    m_supervisao = std::make_unique<SupervisaoPrincipal>(*m_principal, *m_mensagens, [portas] {
        return enlace::PortasRegistradas(portas).join(QLatin1Char(','));
    });
    // The window must be created successfully before it is shown and its timer drives the
    // supervision.
    QVERIFY(m_principal->FormCreate({}));
    m_principal->show();
}

void TesteLigacao::cleanup()
{
    m_supervisao.reset();
    m_principal.reset();
    m_simulador.reset();
}

void TesteLigacao::theLedTurnsYellowWithThePortAndFollowsTheInterface()
{
    // Identification happens on the window's timer, so the test polls for up to 5 s instead of
    // reading the state once.
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 2, 5000);
    QCOMPARE(TextoPorta(), QStringLiteral("    SIM1"));
    QCOMPARE(m_principal->PortaCOM(), QStringLiteral("SIM1"));

    QVERIFY(m_simulador->Comanda(QStringLiteral("desliga")));
    // The timeouts grow from 6 s to 12 s because each unsuccessful search slows the supervision
    // timer down.
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 3, 6000);
    QCOMPARE(TextoPorta(), QStringLiteral(" Não Ident."));

    QVERIFY(m_simulador->Comanda(QStringLiteral("liga")));
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 2, 12000);
    QCOMPARE(TextoPorta(), QStringLiteral("    SIM1"));
}

void TesteLigacao::theCommunicationCommandLetsThePortBeChosenAndIdentifiesAgain_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("portaAntes");
    // The confirm row starts from COM1 so the dialog's choice visibly replaces it. The cancel row
    // starts from SIM1, which must then stay.
    QTest::newRow("a tested port is confirmed") << true << QStringLiteral("COM1");
    QTest::newRow("cancel keeps the port") << false << QStringLiteral("SIM1");
}

void TesteLigacao::theCommunicationCommandLetsThePortBeChosenAndIdentifiesAgain()
{
    QFETCH(bool, confirma);
    QFETCH(QString, portaAntes);
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 2, 5000);
    m_principal->DefinePortaCOM(portaAntes);
    // Queues one Ok answer for the success box of the test. RespostasPendentes at the end checks
    // that it was used.
    if (confirma)
        m_mensagens->Responde(Botao::Ok); // the success box of the test

    // These are filled inside the dialog's event loop, because the dialog is gone by the time
    // trigger returns.
    int ledDuranteJanela = 0;
    bool portaFechadaDuranteJanela = false;
    // A zero-delay timer fires once the modal dialog's own event loop is running, since trigger
    // blocks until the dialog closes.
    QTimer::singleShot(0, this, [&] {
        auto *janela = qobject_cast<TfConfCOM *>(QApplication::activeModalWidget());
        QVERIFY(janela);
        ledDuranteJanela = m_principal->EstadoLedSensor(1);
        portaFechadaDuranteJanela = !m_supervisao->Supervisao().PortaInterface();
        if (!confirma)
            return janela->findChild<QPushButton *>(QStringLiteral("btCancelar"))->click();
        // Test runs first so that Confirm is enabled when it is clicked right after.
        janela->findChild<QPushButton *>(QStringLiteral("btTeste"))->click();
        janela->findChild<QPushButton *>(QStringLiteral("btConfirmar"))->click();
    });
    m_principal->findChild<QAction *>(QStringLiteral("Comunicacao"))->trigger();

    // While the dialog is open the LED shows 4 and the supervision has let go of the interface
    // port.
    QCOMPARE(ledDuranteJanela, 4);
    QVERIFY(portaFechadaDuranteJanela);
    // Both rows end on SIM1: confirming picks SIM1, the only listed port, and cancelling restores
    // it.
    QCOMPARE(m_principal->PortaCOM(), QStringLiteral("SIM1"));
    QCOMPARE(RegistroIni(QStringLiteral("Morvek.Vyrax")).ReadString(QStringLiteral("Dados"), QStringLiteral("Porta"), QString()),
             QStringLiteral("SIM1"));
    // Afterwards the interface is identified again and the sensor timer is running.
    QCOMPARE(m_supervisao->Supervisao().InterfaceIdentificada(), 1);
    QVERIFY(m_principal->TimerSensor()->isActive());
    QCOMPARE(m_mensagens->RespostasPendentes(), 0);

    // On the wire: the stop request before the port was closed, and after the
    // window DTR down before the identify request.
    QFile fio(m_pasta->filePath(QStringLiteral("fio.log")));
    QVERIFY(fio.open(QIODevice::ReadOnly));
    const QString registro = QString::fromUtf8(fio.readAll());
    // Keeps only the text after the last occurrence of that received line, so the match covers
    // only the traffic that follows it.
    const QString ultimo = registro.section(QStringLiteral("RX TP 54 50 a1 01 00 03 f5"), -1);
    // DotMatchesEverythingOption lets '.*' span the lines between the DTR drop and the identify
    // request.
    QVERIFY(ultimo.contains(QRegularExpression(QStringLiteral("RX DTR 0\\n.*RX 0a c0 d0 01 00 6f 0f"),
                                               QRegularExpression::DotMatchesEverythingOption)));
}

QTEST_MAIN(TesteLigacao)
#include "test_ligacao.moc"
