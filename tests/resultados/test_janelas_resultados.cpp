// The result windows driven as a user drives them: the chart settings and the browser.

#include "AvaliacaoFixa.h"
#include "MensagensRoteiro.h"
#include "RegistroIni.h"
#include "TfConfGrafico.h"
#include "Tfconsulta.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

class TesteJanelasResultados : public QObject {
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void init()
    {
        qputenv("VYRAX_CONFIG_DIR", config.path().toLocal8Bit());
        QFile::remove(RegistroIni(ChaveVyrax).Arquivo());
    }

    void escape_in_the_chart_settings_confirms_and_saves_them()
    {
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        janela.show();
        janela.findChild<QRadioButton *>("ForcaN")->setChecked(true);
        janela.findChild<QLineEdit *>("Escala")->setText("10");
        janela.EscalaExit();
        janela.Timer1Timer(); // the unit follow-up
        QCOMPARE(janela.findChild<QLineEdit *>("Escala")->text(), QStringLiteral("98,100"));
        janela.findChild<QSpinBox *>("SpinEdit1")->setValue(150);
        QTest::keyClick(&janela, Qt::Key_Escape);
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        const RegistroIni registro(ChaveVyrax);
        QCOMPARE(registro.ReadString(SecaoDados, "Forca", {}), QStringLiteral("N"));
        QCOMPARE(registro.ReadString(SecaoDados, "Escala", {}), QStringLiteral("98,100"));
        QCOMPARE(registro.ReadString(SecaoDados, "SobreL", {}), QStringLiteral("3"));
    }

    void closing_the_chart_settings_otherwise_discards_the_changes()
    {
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        janela.show();
        janela.findChild<QRadioButton *>("ForcaN")->setChecked(true);
        janela.reject();
        QVERIFY(!RegistroIni(ChaveVyrax).ValueExists(SecaoDados, "Forca"));
    }

    void a_scale_that_is_no_number_goes_back_to_the_last_good_one()
    {
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        auto *escala = janela.findChild<QLineEdit *>("Escala");
        escala->setText(",,");
        janela.EscalaExit();
        QCOMPARE(escala->text(), QStringLiteral("15"));
        QCOMPARE(mensagens.Exibidas().size(), 1);
    }

    void the_browser_opens_on_the_last_evaluation_and_deletes_with_all_its_rows()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 1}));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 2}));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        QCOMPARE(consulta.AvaliacaoSelecionada(), 2);
        QCOMPARE(consulta.findChild<QTableView *>("GridSQL")->model()->rowCount(), 4);

        mensagens.Responde(Botao::Yes);
        consulta.ExcluiAvaliacao();
        for (const char *tabela : {"TBresultados", "TBdados", "TBrepeticao", "TBdeficit"})
            QCOMPARE(banco.dados->Valores(QLatin1String(tabela), "Avaliacao").count(2.0)
                         + banco.dados->Valores(QLatin1String(tabela), "Avaliacao").count(2),
                     0);
        QCOMPARE(consulta.AvaliacaoSelecionada(), 1);
        QCOMPARE(banco.dados->NumeroRegistros("TBdados"), 10);

        mensagens.Responde(Botao::Yes);
        consulta.ExcluiAvaliacao();
        QTest::keyClick(consulta.findChild<QTableView *>("GridMestre"), Qt::Key_Down);
        QCOMPARE(mensagens.TextosDasCaixas().last(),
                 QStringLiteral("Não é possível realizar esta operação em um arquivo vazio."));
    }

    void pseudonimizar_reaches_the_export_and_a_secret_open_to_others_writes_nothing()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // A secret another account could read: the export must refuse it.
        QFile segredo(banco.pasta.filePath(QStringLiteral("pseudonimos.chave")));
        QVERIFY(segredo.open(QIODevice::WriteOnly));
        segredo.write("vyrax-segredo-pseudonimos 1\n" + QByteArray(64, 'a') + "\n");
        segredo.close();
        QVERIFY(segredo.setPermissions(segredo.permissions() | QFileDevice::ReadOther));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Avaliacoes);
        consulta.show();
        auto *pseudonimizar = consulta.findChild<QCheckBox *>(QStringLiteral("cbPseudonimizar"));
        QVERIFY(pseudonimizar);
        QVERIFY(!pseudonimizar->isChecked());
        QCOMPARE(pseudonimizar->text(), QStringLiteral("Pseudonimizar"));
        pseudonimizar->setChecked(true);
        const QString arquivo = banco.pasta.filePath(QStringLiteral("pesquisa.csv"));
        mensagens.RespondeArquivo(arquivo);
        consulta.btExpExcelClick();
        QCOMPARE(mensagens.TextosDasCaixas().size(), 1);
        QVERIFY2(mensagens.TextosDasCaixas().first().contains(QStringLiteral("pode ser lido por outras contas")),
                 qPrintable(mensagens.TextosDasCaixas().first()));
        QVERIFY(!QFile::exists(arquivo));
    }

    void sorting_the_contraction_grid_tells_the_order_and_keeps_it_for_the_bar_chart_title()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        consulta.GridRepTitleClick(3);
        QCOMPARE(mensagens.TextosDasCaixas().last(), QStringLiteral("Dados ordenados por Lateral"));
        QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, "Titulo", {}), QStringLiteral("Ordenado por Lateral"));
        consulta.GridRepTitleClick(20);
        QCOMPARE(mensagens.TextosDasCaixas().last(), QStringLiteral("Tipo de Gráfico não disponível."));
    }
};

QTEST_MAIN(TesteJanelasResultados)
#include "test_janelas_resultados.moc"
