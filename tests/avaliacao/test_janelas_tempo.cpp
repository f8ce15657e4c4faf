// The countdown and rest windows: their clock texts, their beeps and how
// they end, ticked by hand so a test of 75 seconds takes none.

#include "JanelasTempo.h"
#include "MensagensRoteiro.h"
#include "AjustesVyrax.h"
#include "Som.h"
#include "TextoTempo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TesteJanelasTempo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void theClockTextTurnsToSecondsAtOneMinute_data();
    void theClockTextTurnsToSecondsAtOneMinute();
    void aFiveSecondCountdownBeepsEachSecondThenClosesWithTheFinalSound();
    void cancellingTheCountdownAsksAndNoKeepsItCounting();
    void aSeventyFiveSecondRestBeepsOnlyInItsLastMinute();
    void theRestEndsByItselfWithTheContinueSound();
    void cancellingTheRestAsksAndOnlyYesEndsIt();
    void theRestWindowOpensOnThePageItWasLeftOn();
    void aChangeOfSideShowsItsOwnClock();
    void playingASoundWritesNothingToTheErrorOutput();

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
};

// init runs before every test, so each test gets its own empty temporary directory as
// VYRAX_CONFIG_DIR, and settings one window stores there, such as the rest window's page, cannot
// carry into the next test.
void TesteJanelasTempo::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
}

// The rows pin the edge of the format: 60 seconds stays wholly in the seconds field as "00:60",
// while 61 already moves a minute over as "01:01", and 601 gives "10:01".
void TesteJanelasTempo::theClockTextTurnsToSecondsAtOneMinute_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("75 s") << 75 << "01:15";
    QTest::newRow("61 s") << 61 << "01:01";
    QTest::newRow("exactly a minute") << 60 << "00:60";
    QTest::newRow("59 s") << 59 << "00:59";
    QTest::newRow("5 s") << 5 << "00:05";
    QTest::newRow("ten minutes and a second") << 601 << "10:01";
    QTest::newRow("nothing left") << 0 << "00:00";
}

void TesteJanelasTempo::theClockTextTurnsToSecondsAtOneMinute()
{
    QFETCH(int, segundos);
    QFETCH(QString, texto);
    QCOMPARE(TextoTempo(segundos), texto);
}

// Five seconds give four ticks with the short beep and a fifth that plays bipg.wav once, accepts
// the dialog, hides it and stops its timer.
void TesteJanelasTempo::aFiveSecondCountdownBeepsEachSecondThenClosesWithTheFinalSound()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    Tftemporegressivo janela(mensagens, som);
    janela.SegundosRestantes = 5;
    janela.show();
    QCOMPARE(janela.TextoTempoStatus(), QStringLiteral("00:05"));

    QStringList textos;
    // The timer slot is called by hand, so each call is one second of countdown and the test waits
    // for none of them.
    for (int i = 0; i < 4; ++i) {
        janela.tmTempoTimer();
        textos << janela.TextoTempoStatus();
    }
    QCOMPARE(textos, (QStringList{"00:04", "00:03", "00:02", "00:01"}));
    QCOMPARE(som.Pedidos(QStringLiteral("bipp.wav")), 4);
    QCOMPARE(som.Pedidos(QStringLiteral("bipg.wav")), 0);
    QVERIFY(janela.isVisible());

    janela.tmTempoTimer();
    QCOMPARE(som.Pedidos(QStringLiteral("bipg.wav")), 1);
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QVERIFY(!janela.isVisible());
    QVERIFY(!janela.tmTempo->isActive());
}

// The Escape key and the cancel button both ask the same question; only the Yes answer goes on to
// the "Cancelada" box and rejects the dialog.
void TesteJanelasTempo::cancellingTheCountdownAsksAndNoKeepsItCounting()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    Tftemporegressivo janela(mensagens, som);
    janela.SegundosRestantes = 5;
    janela.show();
    // The timer is started so the test can see that a No answer leaves it running.
    janela.tmTempo->start();

    // The scripted answer is set before the key press, since the question is asked inside the key
    // handler.
    mensagens.Responde(Botao::No);
    QTest::keyClick(&janela, Qt::Key_Escape);
    QVERIFY(janela.isVisible());
    QVERIFY(janela.tmTempo->isActive());

    mensagens.Responde(Botao::Yes);
    janela.btCancelarClick();
    QCOMPARE(mensagens.TextosDasCaixas(),
             (QStringList{"Interromper Avaliação?", "Interromper Avaliação?", "A avaliação foi cancelada."}));
    QCOMPARE(mensagens.Exibidas().last().titulo, QStringLiteral("Cancelada"));
    QCOMPARE(janela.result(), int(QDialog::Rejected));
    QVERIFY(!janela.isVisible());
}

void TesteJanelasTempo::aSeventyFiveSecondRestBeepsOnlyInItsLastMinute()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    Tftempointervalo janela(mensagens, som);
    // The first of the last four numbers shows as CiclosRestantes and the fourth as
    // ContracoesCompletas, as the change-of-side test below checks.
    janela.Configura({DadosJanela::Tipo::Intervalo, 75, QStringLiteral("Direita"), QStringLiteral("FLEXAO"), 2, 4, 3, 6});
    janela.show();
    QCOMPARE(janela.TextoIntervalo(), QStringLiteral("01:15"));

    QStringList textos;
    // Fourteen ticks take 75 seconds down to 61 with no beep; the fifteenth reaches 60 and beeps,
    // and each tick after it beeps once more.
    for (int i = 0; i < 14; ++i) {
        janela.tmIntersegTimer();
        textos << janela.TextoIntervalo();
    }
    QCOMPARE(textos.first(), QStringLiteral("01:14"));
    QCOMPARE(textos.last(), QStringLiteral("01:01"));
    QCOMPARE(som.Pedidos(QStringLiteral("bipp.wav")), 0);

    janela.tmIntersegTimer();
    QCOMPARE(janela.TextoIntervalo(), QStringLiteral("00:60"));
    QCOMPARE(som.Pedidos(QStringLiteral("bipp.wav")), 1);
    janela.tmIntersegTimer();
    QCOMPARE(janela.TextoIntervalo(), QStringLiteral("00:59"));
    QCOMPARE(som.Pedidos(QStringLiteral("bipp.wav")), 2);
    QVERIFY(janela.isVisible());
}

void TesteJanelasTempo::theRestEndsByItselfWithTheContinueSound()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    Tftempointervalo janela(mensagens, som);
    // A two-second rest ends on its second tick with the continue sound, accepted and not marked
    // cancelled.
    janela.Configura({DadosJanela::Tipo::Intervalo, 2, {}, {}, 0, 0, 0, 0});
    janela.show();
    janela.tmInterseg->start();
    janela.tmIntersegTimer();
    janela.tmIntersegTimer();
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QVERIFY(!janela.Cancelada());
    QCOMPARE(som.Pedidos(QStringLiteral("bipg.wav")), 1);
    QVERIFY(!janela.tmInterseg->isActive());
}

void TesteJanelasTempo::cancellingTheRestAsksAndOnlyYesEndsIt()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    Tftempointervalo janela(mensagens, som);
    janela.Configura({DadosJanela::Tipo::Intervalo, 30, {}, {}, 0, 0, 0, 0});
    janela.show();
    janela.tmInterseg->start();

    mensagens.Responde(Botao::No);
    // The button is found by its object name and clicked, so the test goes through the same signal
    // connection a user's click would.
    janela.findChild<QPushButton *>(QStringLiteral("btCancelar"))->click();
    QVERIFY(janela.isVisible());
    QVERIFY(janela.tmInterseg->isActive());
    QVERIFY(!janela.Cancelada());

    mensagens.Responde(Botao::Yes);
    janela.findChild<QPushButton *>(QStringLiteral("btCancelar"))->click();
    // After Yes the window is hidden and marked cancelled, its last box is titled "Atenção", and
    // the continue sound is never played.
    QVERIFY(janela.Cancelada());
    QVERIFY(!janela.isVisible());
    QCOMPARE(mensagens.Exibidas().last().titulo, QStringLiteral("Atenção"));
    QCOMPARE(som.Pedidos(QStringLiteral("bipg.wav")), 0);
}

void TesteJanelasTempo::theRestWindowOpensOnThePageItWasLeftOn()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    {
        Tftempointervalo janela(mensagens, som);
        QCOMPARE(janela.findChild<QTabWidget *>(QStringLiteral("PageC"))->currentIndex(), 0);
        janela.findChild<QTabWidget *>(QStringLiteral("PageC"))->setCurrentIndex(1);
        janela.show();
        janela.btOKClick();
    }
    // Leaving the window on page index 1 stores the value 2 under TabIntervalo.
    QCOMPARE(RegistroIni(ChaveVyrax).ReadInteger(SecaoDados, QStringLiteral("TabIntervalo"), 0), 2LL);
    Tftempointervalo outra(mensagens, som);
    QCOMPARE(outra.findChild<QTabWidget *>(QStringLiteral("PageC"))->currentWidget()->objectName(),
             QStringLiteral("TabCompletos"));
}

void TesteJanelasTempo::aChangeOfSideShowsItsOwnClock()
{
    MensagensRoteiro mensagens;
    Som som(QCoreApplication::applicationDirPath());
    Tftempointervalo janela(mensagens, som);
    // A change-of-side window shows the TempoDeTroca clock and hides the TempoDeIntervalo one, and
    // shows its counts with two digits.
    janela.Configura({DadosJanela::Tipo::TrocaLado, 10, QStringLiteral("Esquerda"), QStringLiteral("EXTENSAO"), 1, 2, 3, 4});
    janela.show();
    QVERIFY(janela.findChild<QWidget *>(QStringLiteral("TempoDeTroca"))->isVisible());
    QVERIFY(!janela.findChild<QWidget *>(QStringLiteral("TempoDeIntervalo"))->isVisible());
    QCOMPARE(janela.TextoTroca(), QStringLiteral("00:10"));
    QCOMPARE(janela.findChild<QLabel *>(QStringLiteral("ProximaLateral"))->text(), QStringLiteral("Esquerda"));
    QCOMPARE(janela.findChild<QLabel *>(QStringLiteral("CiclosRestantes"))->text(), QStringLiteral("01"));
    QCOMPARE(janela.findChild<QLabel *>(QStringLiteral("ContracoesCompletas"))->text(), QStringLiteral("04"));
}

// The test slot defined after this macro still runs, because the class declaration above already
// lists it for moc.
QTEST_MAIN(TesteJanelasTempo)
void TesteJanelasTempo::playingASoundWritesNothingToTheErrorOutput()
{
    // Without aplay on the path there is no player to start, so the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("aplay")).isEmpty())
        QSKIP("no player on this machine");
    // The list is static because the handler lambda must capture nothing to convert to a
    // QtMessageHandler function pointer.
    static QStringList avisos;
    avisos.clear();
    // Every Qt message sent while sounds play, warnings included, goes into the list instead of
    // the error output.
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &texto) { avisos << texto; });
    {
        // The inner block ends Som before the old handler returns, so messages from its
        // destruction are caught as well.
        Som som(QCoreApplication::applicationDirPath());
        // Each start of the player: aplay ends at once without a sound
        // card, or after the short tone.
        QVERIFY(som.Toca(QStringLiteral("bipp.wav")));
        // Waits of 700 ms between plays start the player again soon after the last start, whether
        // that one has already ended or is still sounding.
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(700);
            som.Toca(QStringLiteral("bipp.wav"));
        }
    }
    // The old handler is restored before the check, so a failure message prints normally.
    qInstallMessageHandler(anterior);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
}

#include "test_janelas_tempo.moc"
