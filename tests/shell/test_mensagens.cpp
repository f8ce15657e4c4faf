/*
 * Checks the message helpers. It covers line-break normalisation and which button a dismissed box
 * answers for each button set. It also covers the scripted MensagensRoteiro, which hands out
 * queued replies in call order, falls back to defaults once they run out and records every dialog
 * shown. The desktop MensagensQt password prompt is driven through a real QInputDialog. A
 * zero-delay timer fires once the modal dialog's event loop runs, finds the dialog as the active
 * modal widget, fills it, and accepts or rejects it.
 */
#include "MensagensQt.h"
#include "MensagensRoteiro.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class TesteMensagens : public QObject {
    Q_OBJECT
private slots:
    void lineBreaksOfEveryKindBecomeNewLines()
    {
        // A lone \r, a \r\n pair and a lone \n each become exactly one \n, so a \r\n pair must not
        // turn into two breaks.
        QCOMPARE(QuebrasDeLinha(QStringLiteral("a\rb\r\nc\nd")), QStringLiteral("a\nb\nc\nd"));
    }

    void aBoxDismissedAnswersItsCancellingButton_data()
    {
        // Each button set is paired with the button answered when its box is dismissed. A set
        // without Cancel answers No or Abort, and Ok alone answers Ok.
        QTest::addColumn<Botoes>("botoes");
        QTest::addColumn<Botao>("esperado");
        QTest::newRow("Ok") << Botoes::Ok << Botao::Ok;
        QTest::newRow("OkCancel") << Botoes::OkCancel << Botao::Cancel;
        QTest::newRow("YesNo") << Botoes::YesNo << Botao::No;
        QTest::newRow("YesNoCancel") << Botoes::YesNoCancel << Botao::Cancel;
        QTest::newRow("RetryCancel") << Botoes::RetryCancel << Botao::Cancel;
        QTest::newRow("AbortRetryIgnore") << Botoes::AbortRetryIgnore << Botao::Abort;
    }
    void aBoxDismissedAnswersItsCancellingButton()
    {
        QFETCH(Botoes, botoes);
        QFETCH(Botao, esperado);
        QCOMPARE(BotaoDeEscape(botoes), esperado);
    }

    void theScriptAnswersInOrderAndRecordsWhatWasShown()
    {
        MensagensRoteiro roteiro;
        // One box answer and one text answer are queued; each kind is consumed by the first call
        // of that kind.
        roteiro.Responde(Botao::Yes);
        roteiro.RespondeTexto(QStringLiteral("Laboratório Central"));
        QCOMPARE(roteiro.Caixa(nullptr, "Título", "Texto", Icone::Exclamacao, Botoes::YesNo), Botao::Yes);
        QCOMPARE(roteiro.Entrada(nullptr, "Entrada", "Nome:", "antigo"), QStringLiteral("Laboratório Central"));
        // The queue is now empty, so the box answers the escape button of YesNoCancel, which is
        // Cancel, and the next input returns its default text.
        QCOMPARE(roteiro.Caixa(nullptr, "Outro", "Sem roteiro", Icone::Nenhum, Botoes::YesNoCancel),
                 Botao::Cancel);
        QCOMPARE(roteiro.Entrada(nullptr, "Entrada", "Nome:", "antigo"), QStringLiteral("antigo"));
        // A save dialog with nothing queued gives an empty path.
        QCOMPARE(roteiro.SalvarArquivo(nullptr, "Salvar", "CSV (*.csv)", "a.csv"), QString());

        // Five dialogs were shown, the inputs and the save dialog included, while TextosDasCaixas
        // keeps only the texts of the two boxes.
        QCOMPARE(roteiro.Exibidas().size(), 5);
        const auto &primeira = roteiro.Exibidas().first();
        QCOMPARE(primeira.titulo, QStringLiteral("Título"));
        QCOMPARE(primeira.icone, Icone::Exclamacao);
        QCOMPARE(primeira.botoes, Botoes::YesNo);
        QCOMPARE(roteiro.TextosDasCaixas(), QStringList({"Texto", "Sem roteiro"}));
        // Both queued answers were consumed, so none is left over.
        QCOMPARE(roteiro.RespostasPendentes(), 0);
    }

    void thePasswordBoxHidesWhatIsTypedAndCancelGivesNothing()
    {
        MensagensQt desktop;
        QLineEdit::EchoMode eco = QLineEdit::Normal;
        // Senha blocks until its dialog closes, so the dialog is handled from a timer that runs
        // inside the dialog's own event loop. The echo mode is captured into eco for the check
        // after the call returns.
        QTimer::singleShot(0, [&eco] {
            auto *caixa = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(caixa);
            eco = caixa->textEchoMode();
            caixa->setTextValue(QStringLiteral("segredo"));
            caixa->accept();
        });
        QCOMPARE(desktop.Senha(nullptr, QStringLiteral("Proteger com senha"), QStringLiteral("Senha do backup:")),
                 std::optional<QString>(QStringLiteral("segredo")));
        QCOMPARE(eco, QLineEdit::Password);
        QTimer::singleShot(0, [] {
            auto *caixa = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(caixa);
            caixa->setTextValue(QStringLiteral("digitada"));
            // Text typed before rejecting must not come back; a rejected dialog yields nullopt.
            caixa->reject();
        });
        QCOMPARE(desktop.Senha(nullptr, QStringLiteral("Proteger com senha"), QStringLiteral("Senha do backup:")),
                 std::nullopt);

        MensagensRoteiro roteiro;
        // The scripted version answers a queued password once.
        roteiro.RespondeSenha(QStringLiteral("abc"));
        QCOMPARE(roteiro.Senha(nullptr, "Senha", "Senha:"), std::optional<QString>(QStringLiteral("abc")));
        // The second call finds no queued password and gives nullopt; both calls are recorded as
        // Senha dialogs.
        QCOMPARE(roteiro.Senha(nullptr, "Senha", "Senha:"), std::nullopt);
        QCOMPARE(roteiro.Exibidas().size(), 2);
        QCOMPARE(roteiro.Exibidas().first().tipo, MensagensRoteiro::Tipo::Senha);
    }
};

QTEST_MAIN(TesteMensagens)
#include "test_mensagens.moc"
