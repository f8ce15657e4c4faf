// "&Avaliados" and "&Grupos" of the main window open their registries modally.

#include "AmbienteTeste.h"
#include "LigaCadastros.h"
#include "TfPrincipal.h"

#include <QAction>

class TestLigaCadastros : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the action's object name, the object name of the dialog it must open and that
    // dialog's title.
    void theMenuCommandsOpenTheirRegistriesWithTheActionsOff_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("avaliados") << "CadAvaliados" << "TfCadAvaliados" << "Cadastro de Avaliados";
        QTest::newRow("grupos") << "CadGrupos" << "TfCadGrupos" << "Cadastro de Grupos";
    }

    void theMenuCommandsOpenTheirRegistriesWithTheActionsOff()
    {
        QFETCH(QString, acao);
        QFETCH(QString, janela);
        QFETCH(QString, titulo);
        AmbienteTeste a;
        TfPrincipal principal(a.mensagens);
        QVERIFY(principal.FormCreate({}));
        // Called after FormCreate has succeeded, so the actions it connects already exist in the
        // main window.
        LigaCadastros(principal, *a.dados, a.mensagens);
        auto *fechar = principal.findChild<QAction *>("Fechar");

        QString aberta, legenda;
        bool acoesLigadas = true;
        // The handler is queued before the trigger, because the modal dialog runs inside
        // trigger(). While the dialog is open, it records the dialog's name, its title and whether
        // Fechar is enabled. It then closes the dialog with BitBtn1 if that exists, otherwise with
        // btFechar.
        NaJanelaModal([&](QDialog *cadastro) {
            aberta = cadastro->objectName();
            legenda = cadastro->windowTitle();
            acoesLigadas = fechar->isEnabled();
            Clica(cadastro, cadastro->findChild<QPushButton *>("BitBtn1") ? "BitBtn1" : "btFechar");
        });
        principal.findChild<QAction *>(acao)->trigger();

        QCOMPARE(aberta, janela);
        QCOMPARE(legenda, titulo);
        // Fechar must be disabled while the registry is open and enabled again once trigger()
        // returns.
        QVERIFY(!acoesLigadas);
        QVERIFY(fechar->isEnabled());
    }
};

QTEST_MAIN(TestLigaCadastros)
#include "test_liga_cadastros.moc"
