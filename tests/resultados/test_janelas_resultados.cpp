// The result windows driven as a user drives them: the chart settings and the browser.

#include "AvaliacaoFixa.h"
#include "MensagensRoteiro.h"
#include "AjustesVyrax.h"
#include "TfConfGrafico.h"
#include "GraficosResultado.h"
#include "Tfconsulta.h"
#include "Tfvisugrafico.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

class TesteJanelasResultados : public QObject {
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void init()
    {
        // The variable points the settings at the temporary folder, so no test reads or writes the
        // user's real configuration.
        qputenv("VYRAX_CONFIG_DIR", config.path().toLocal8Bit());
        // The class holds one temporary folder for all its tests, so the settings file is removed
        // before each test and every test starts with nothing saved.
        QFile::remove(RegistroIni(ChaveVyrax).Arquivo());
    }

    // Escape on this dialog must confirm, not cancel. The result is Accepted and the choices made
    // here are written to the settings.
    void escape_in_the_chart_settings_confirms_and_saves_them()
    {
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        janela.show();
        janela.findChild<QRadioButton *>("ForcaN")->setChecked(true);
        janela.findChild<QLineEdit *>("Escala")->setText("10");
        janela.EscalaExit();
        // The scale text only changes once this follow-up runs after EscalaExit, so the comparison
        // below needs both calls in this order.
        janela.Timer1Timer(); // the unit follow-up
        // After the unit is switched to N, the scale typed as 10 is shown as 98,100: a decimal
        // comma and three decimals.
        QCOMPARE(janela.findChild<QLineEdit *>("Escala")->text(), QStringLiteral("98,100"));
        janela.findChild<QSpinBox *>("SpinEdit1")->setValue(150);
        QTest::keyClick(&janela, Qt::Key_Escape);
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        const RegistroIni registro(ChaveVyrax);
        QCOMPARE(registro.ReadString(SecaoDados, "Forca", {}), QStringLiteral("N"));
        QCOMPARE(registro.ReadString(SecaoDados, "Escala", {}), QStringLiteral("98,100"));
        // The value saved under SobreL is checked after the spin box was set to 150.
        QCOMPARE(registro.ReadString(SecaoDados, "SobreL", {}), QStringLiteral("3"));
    }

    void closing_the_chart_settings_otherwise_discards_the_changes()
    {
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        janela.show();
        janela.findChild<QRadioButton *>("ForcaN")->setChecked(true);
        // Closing through reject must leave the settings file without a Forca key, though the
        // radio button was changed.
        janela.reject();
        QVERIFY(!RegistroIni(ChaveVyrax).ValueExists(SecaoDados, "Forca"));
    }

    void a_scale_that_is_no_number_goes_back_to_the_last_good_one()
    {
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        auto *escala = janela.findChild<QLineEdit *>("Escala");
        // A text of only commas does not parse as a number.
        escala->setText(",,");
        janela.EscalaExit();
        // No settings were saved before this test, so the last good scale is the starting value
        // 15, and one message tells the user.
        QCOMPARE(escala->text(), QStringLiteral("15"));
        QCOMPARE(mensagens.Exibidas().size(), 1);
    }

    void the_browser_opens_on_the_last_evaluation_and_deletes_with_all_its_rows()
    {
        BancoTeste banco;
        // Evaluations 1 and 2 are both stored, so the browser must choose the higher one when it
        // opens.
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 1}));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 2}));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        QCOMPARE(consulta.AvaliacaoSelecionada(), 2);
        // The detail grid holds the rows of evaluation 2.
        QCOMPARE(consulta.findChild<QTableView *>("GridSQL")->model()->rowCount(), 4);

        // Answers Yes in advance to the confirmation that ExcluiAvaliacao asks for.
        mensagens.Responde(Botao::Yes);
        consulta.ExcluiAvaliacao();
        // Values equal to 2 are counted both as a double and as an integer, so the check holds
        // however each table stores the number.
        for (const char *tabela : {"TBresultados", "TBdados", "TBrepeticao", "TBdeficit"})
            QCOMPARE(banco.dados->Valores(QLatin1String(tabela), "Avaliacao").count(2.0)
                         + banco.dados->Valores(QLatin1String(tabela), "Avaliacao").count(2),
                     0);
        // After the delete, the selection moves to the remaining evaluation, and its ten TBdados
        // rows are untouched.
        QCOMPARE(consulta.AvaliacaoSelecionada(), 1);
        QCOMPARE(banco.dados->NumeroRegistros("TBdados"), 10);

        mensagens.Responde(Botao::Yes);
        consulta.ExcluiAvaliacao();
        // With the last evaluation gone, moving in the master grid must give the empty-file
        // warning rather than act on a missing row.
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
        // A well-formed secret file is written beside the database. Only its permissions make it
        // unacceptable.
        segredo.write("vyrax-segredo-pseudonimos 1\n" + QByteArray(64, 'a') + "\n");
        segredo.close();
        // Adding read permission for other accounts must be enough for the export to refuse the
        // secret.
        QVERIFY(segredo.setPermissions(segredo.permissions() | QFileDevice::ReadOther));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Avaliacoes);
        consulta.show();
        auto *pseudonimizar = consulta.findChild<QCheckBox *>(QStringLiteral("cbPseudonimizar"));
        QVERIFY(pseudonimizar);
        // Pseudonymisation starts unchecked and has to be turned on by the user.
        QVERIFY(!pseudonimizar->isChecked());
        QCOMPARE(pseudonimizar->text(), QStringLiteral("Pseudonimizar"));
        pseudonimizar->setChecked(true);
        const QString arquivo = banco.pasta.filePath(QStringLiteral("pesquisa.csv"));
        // Answers the save-file dialog in advance with this path.
        mensagens.RespondeArquivo(arquivo);
        consulta.btExpExcelClick();
        // Exactly one box is shown, and it gives the permission reason.
        QCOMPARE(mensagens.TextosDasCaixas().size(), 1);
        QVERIFY2(mensagens.TextosDasCaixas().first().contains(QStringLiteral("pode ser lido por outras contas")),
                 qPrintable(mensagens.TextosDasCaixas().first()));
        // The export was refused, so no CSV may exist at the chosen path.
        QVERIFY(!QFile::exists(arquivo));
    }

    void sorting_the_contraction_grid_tells_the_order_and_keeps_it_for_the_bar_chart_title()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        // A click on the title of column 3 sorts by Lateral. It shows a box and saves a title for
        // the bar chart.
        consulta.GridRepTitleClick(3);
        QCOMPARE(mensagens.TextosDasCaixas().last(), QStringLiteral("Dados ordenados por Lateral"));
        QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, "Titulo", {}), QStringLiteral("Ordenado por Lateral"));
        // A column with no chart behind it gives a message instead of sorting.
        consulta.GridRepTitleClick(20);
        QCOMPARE(mensagens.TextosDasCaixas().last(), QStringLiteral("Tipo de Gráfico não disponível."));
    }

    void the_example_pictures_never_cover_the_chart_choices_data()
    {
        // Each row supplies one chart scheme, written to the settings before the window opens.
        QTest::addColumn<QString>("esquema");
        for (const char *esquema : {"1", "2", "4s", "4i", "5s", "5i"})
            QTest::newRow(esquema) << QString::fromLatin1(esquema);
    }
    void the_example_pictures_never_cover_the_chart_choices()
    {
        QFETCH(QString, esquema);
        // Written before the window is built, so the constructor picks up this scheme when it lays
        // out the pictures.
        RegistroIni(ChaveVyrax).WriteString(SecaoDados, "Esquema", esquema);
        MensagensRoteiro mensagens;
        TfConfGrafico janela(mensagens);
        janela.show();
        int vistas = 0;
        // Only pictures named G1 to G5 that are shown count. Hidden ones may overlap without harm.
        for (const QLabel *figura : janela.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^G[1-5]$")))) {
            if (!figura->isVisible())
                continue;
            ++vistas;
            for (const char *nome : {"Grafico1", "Grafico2"}) {
                const auto *escolha = janela.findChild<QRadioButton *>(QLatin1String(nome));
                // The radio button's rectangle is mapped into window coordinates so it can be
                // compared with the picture's geometry.
                const QRect area(escolha->mapTo(&janela, QPoint(0, 0)), escolha->size());
                QVERIFY2(!figura->geometry().intersects(area), qPrintable(figura->objectName() + " cobre " + nome));
            }
        }
        // Each scheme must show exactly two example pictures.
        QCOMPARE(vistas, 2);
    }

    void the_chart_window_maximised_is_all_chart_below_its_button_bar()
    {
        MensagensRoteiro mensagens;
        // The chart window is given the configuration folder and a file name for the picture.
        Tfvisugrafico janela(mensagens, config.path(), QStringLiteral("Gráfico_1.jpg"));
        // A frame round the whole chart picture shows how much of the window it takes.
        janela.DefinePintura([](QPainter &p) {
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(resultados::TamanhoImagem)), Qt::black);
        });
        janela.show();
        // Waits until the window is on screen so the maximised geometry is in place before it is
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(janela.isMaximized());
        auto *area = janela.findChild<QWidget *>("IM1");
        for (const char *nome : {"btAreaTransf", "btSalvar"}) {
            const auto *botao = janela.findChild<QWidget *>(QLatin1String(nome));
            // The bottom edge of each button is at or above the top of the chart area, so the bar
            // never covers the chart.
            QVERIFY(botao->mapTo(&janela, QPoint(0, botao->height())).y() <= area->y());
            QVERIFY(botao->y() < 40);
        }
        // The chart area may leave no more than 60 pixels of the window's height to the button
        // bar.
        QVERIFY(area->height() > janela.height() - 60);
        const QImage quadro = area->grab().toImage();
        int linhasPintadas = 0;
        // Counts the black pixels down the middle column. The next loop counts across the middle
        // row.
        for (int y = 0; y < quadro.height(); ++y)
            linhasPintadas += quadro.pixelColor(quadro.width() / 2, y) == Qt::black;
        int colunasPintadas = 0;
        for (int x = 0; x < quadro.width(); ++x)
            colunasPintadas += quadro.pixelColor(x, quadro.height() / 2) == Qt::black;
        // The chart keeps its proportions and fills the area in one direction.
        QVERIFY2(linhasPintadas >= quadro.height() - 2 || colunasPintadas >= quadro.width() - 2,
                 qPrintable(QStringLiteral("%1 de %2 linhas, %3 de %4 colunas")
                                .arg(linhasPintadas).arg(quadro.height()).arg(colunasPintadas).arg(quadro.width())));
        // What is copied and saved keeps the chart picture's size.
        QCOMPARE(janela.Imagem().size(), resultados::TamanhoImagem);
    }

    void an_export_with_no_program_to_open_it_says_where_it_was_written()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("avaliacao.csv"));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        // A machine without xdg-open: nothing on the search path.
        const QByteArray caminhos = qgetenv("PATH");
        // PATH is pointed at an empty folder, so no program is found to open the spreadsheet.
        qputenv("PATH", pasta.path().toLocal8Bit());
        mensagens.RespondeArquivo(arquivo);
        consulta.btExpExcelClick();
        // PATH is restored right after the click, before any check can fail and leave the process
        // with the empty search path.
        qputenv("PATH", caminhos);
        QVERIFY(QFile::exists(arquivo));
        // The box separates its lines with \r and gives the path with native separators.
        QCOMPARE(mensagens.TextosDasCaixas().last(),
                 QStringLiteral("Não há neste computador um programa para abrir a planilha.\rO arquivo foi gravado em:\r%1")
                     .arg(QDir::toNativeSeparators(arquivo)));
    }
};

// Creates the widget application the windows need, then runs each private slot as a test.
QTEST_MAIN(TesteJanelasResultados)
#include "test_janelas_resultados.moc"
