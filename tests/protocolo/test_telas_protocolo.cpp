// Every window of the protocol tool on the screen the test runs on (see
// vyrax_telas): inside the available area, nothing cut, no text wider than
// its control; the main window also maximised, as the technician keeps it.

#include "CabeNaTela.h"
#include "JanelasFerramenta.h"
#include "MensagensRoteiro.h"
#include "AjustesProtocolo.h"
#include "RegistroIni.h"
#include "TfrmPrincipal.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Fabrica = std::function<std::unique_ptr<QWidget>(Mensagens &, const QString &)>;

} // namespace

// Registers the factory type with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before they can carry it as a data-table column.
Q_DECLARE_METATYPE(Fabrica)

class TesteTelasProtocolo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowShowsWholeOnTheScreen_data();
    void everyWindowShowsWholeOnTheScreen();

private:
    // A temporary folder that lives as long as the test object, so every row shares it and sees
    // the calibration that initTestCase writes.
    QTemporaryDir m_pasta;
};

void TesteTelasProtocolo::initTestCase()
{
    const QScreen *tela = QGuiApplication::primaryScreen();
    qInfo("tela %dx%d, razão de pixels %g", tela->availableGeometry().width(), tela->availableGeometry().height(),
          tela->devicePixelRatio());
    QVERIFY(QDir(m_pasta.path()).mkpath(QStringLiteral("portas")));
    // These variables are set before any window is built, so every window that a row creates later
    // finds them already in place.
    qputenv("VYRAX_CONFIG_DIR", m_pasta.path().toUtf8());
    qputenv("VYRAX_DADOS", m_pasta.path().toUtf8());
    qputenv("VYRAX_PORTAS_DIR", m_pasta.filePath(QStringLiteral("portas")).toUtf8());
    // A calibrated load cell and potentiometer: their boxes show long numbers.
    RegistroIni registro(ajustes_protocolo::Chave);
    // The values are written as text; the correction index uses a comma as its decimal separator.
    for (const auto &[nome, valor] : {std::pair{"CalZero", "8388608"}, std::pair{"CalPeso", "8888608"},
                                      std::pair{"IndiceCorrecao", "12345,678"}, std::pair{"potCalZero", "100000"},
                                      std::pair{"potCalPeso", "190000"}, std::pair{"potIndiceCorrecao", "1000"}})
        QVERIFY(registro.WriteString(QStringLiteral("Calibracao"), QLatin1String(nome), QLatin1String(valor)));
}

void TesteTelasProtocolo::everyWindowShowsWholeOnTheScreen_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::addColumn<bool>("maximizada");
    // One factory serves two rows, so the same window is checked both when shown normally and when
    // maximised.
    const Fabrica principal = [](Mensagens &m, const QString &pasta) { return std::make_unique<TfrmPrincipal>(m, pasta); };
    QTest::newRow("main window") << principal << false;
    QTest::newRow("main window maximised") << principal << true;
    QTest::newRow("main window on the potentiometer") << Fabrica([](Mensagens &m, const QString &pasta) {
        auto janela = std::make_unique<TfrmPrincipal>(m, pasta);
        // Needs a QTabWidget named pgPosicao. Index 1 is selected before the window is shown, so
        // the check measures the controls on that page.
        janela->findChild<QTabWidget *>(QStringLiteral("pgPosicao"))->setCurrentIndex(1);
        return janela;
    }) << true;
    QTest::newRow("countdown") << Fabrica([](Mensagens &, const QString &) { return std::make_unique<TfrmTpoRegressivo>(3); })
                               << false;
    QTest::newRow("application mock-up")
        << Fabrica([](Mensagens &, const QString &) { return std::make_unique<TfrmAplicativo>(); }) << false;
}

void TesteTelasProtocolo::everyWindowShowsWholeOnTheScreen()
{
    QFETCH(Fabrica, fabrica);
    QFETCH(bool, maximizada);
    MensagensRoteiro mensagens;
    // Each row builds a fresh window with its own messages object, and the unique_ptr destroys the
    // window when the row ends.
    const std::unique_ptr<QWidget> janela = fabrica(mensagens, m_pasta.path());
    if (maximizada)
        janela->showMaximized();
    else
        janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    // After exposure the test waits a further 100 ms, so queued layout and resize events are
    // processed before anything is measured.
    QTest::qWait(100);
    // Each entry describes one fault. An empty list passes; otherwise the faults are joined one
    // per line after a leading newline, so they start below the failure header.
    const QStringList falhas = cabe::Falhas(janela.get());
    QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("\n") + falhas.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TesteTelasProtocolo)
#include "test_telas_protocolo.moc"
