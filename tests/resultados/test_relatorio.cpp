// The printed report of a stored evaluation: which reports and pages each
// scheme gives, the page numbers, the work tables, the bar-chart marks, the
// overlay legends, and the PDF read back as text.

#include "AvaliacaoFixa.h"
#include "Motores.h"
#include "MensagensRoteiro.h"
#include "PaginasRelatorio.h"
#include "AjustesVyrax.h"
#include "Tfconsulta.h"
#include "Tfrelatorio.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace resultados;

namespace {

// Replaces the evaluation's contraction rows: per side, per cycle, the agonist then the antagonist.
bool GravaCiclos(Tfdados &dados, int avaliacao, const QList<int> &ciclos)
{
    // The delete and every insert run under this transaction, which is confirmed only after the
    // last row goes in; each early return leaves it unconfirmed.
    Transacao t(dados);
    // Existing repetitions of the evaluation go first, so the table afterwards holds exactly the
    // cycles given and no stored rows mixed in.
    if (!dados.Executa(QStringLiteral("DELETE FROM \"TBrepeticao\" WHERE \"Avaliacao\" = :a"), {{"a", avaliacao}}))
        return false;
    Insercao insercao(dados, QStringLiteral("TBrepeticao"));
    // Side is the outer loop and contraction the inner one, so for cycles {1, 2, 3} the rows run
    // Direita 1 FLEXÃO, Direita 1 EXTENSÃO, Direita 2 FLEXÃO … and then the same twelve-row
    // pattern's second half for Esquerda, 12 rows in all.
    for (const char *lado : {"Direita", "Esquerda"})
        for (int ciclo : ciclos)
            for (int contracao : {1, 2}) {
                Registro r = insercao.NovaLinha();
                r.Define("Avaliacao", avaliacao);
                r.Define("Ciclo", ciclo);
                r.Define("Contracao", contracao);
                r.Define("Contracao_Texto", contracao == 1 ? QStringLiteral("FLEXÃO") : QStringLiteral("EXTENSÃO"));
                r.Define("Lateral", QLatin1String(lado));
                // The force follows the cycle, 10 + ciclo, so cycle 3 stores 13; the bar and rep1
                // checks below rely on this 11, 12, 13 sequence.
                r.Define("KGF_MAX", 10.0 + ciclo);
                // A negative result from Insere is taken as a failed insert and stops the whole
                // load.
                if (insercao.Insere(r) < 0)
                    return false;
            }
    return t.Confirma();
}

// Lists report names in page order, collapsing a name repeated on the next page, so a table split
// over pages {R1}, {R1, R11}, {R11} yields R1, R11.
QStringList RelatoriosDasPaginas(const std::vector<bandas::Pagina> &paginas)
{
    QStringList nomes;
    for (const bandas::Pagina &p : paginas)
        for (const QString &n : p.Relatorios)
            if (nomes.isEmpty() || nomes.last() != n)
                nomes << n;
    return nomes;
}

// The text of a PDF, one entry per page.
QStringList TextoPdf(const QString &arquivo)
{
    QProcess p;
    // pdftotext with -layout keeps the column spacing of the tables, and "-" sends the text to
    // standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // A timeout or nonzero exit gives an empty list, which the tests read as pdftotext being
    // unavailable.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so splitting on it gives one string per page.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // A form feed after the last page leaves an empty final piece; dropping it keeps the count
    // equal to the page count that the numbering checks use.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

} // namespace

// Qt test case that starts one database server for every test and points the settings at a
// temporary folder, cleared before each test so values written by one run, such as the report
// title, never leak into the next.
class TesteRelatorio : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    // Started once in initTestCase; BancoDoMotor uses it to build the databases of the tests that
    // run per engine.
    ServidorPostgres servidor;

    // Builds the report content of evaluation 12 by default under a fixed laboratory header; a
    // failed build only warns and returns what was filled, so the comparisons that follow show the
    // mismatch.
    std::unique_ptr<ConteudoRelatorio> Monta(Tfdados &dados, int avaliacao = 12)
    {
        auto c = std::make_unique<ConteudoRelatorio>();
        QString erro;
        if (!MontaRelatorio(dados, avaliacao, {QStringLiteral("LABORATÓRIO DE FORÇA"), 15}, *c, &erro))
            qWarning() << erro;
        return c;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        // Without the server the engine tests cannot run, so a failed start stops the whole case
        // with its error.
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
    }

    void init()
    {
        // The settings folder is set before anything reads the settings, so RegistroIni below
        // resolves inside the temporary folder.
        qputenv("VYRAX_CONFIG_DIR", config.path().toLocal8Bit());
        // Deleting the file gives each test empty settings, even after a command-line run has
        // written to it.
        QFile::remove(RegistroIni(ChaveVyrax).Arquivo());
    }

    // Each row names a scheme, whether the stored evaluation has deficit rows, and the exact
    // report order expected; schemes "1" and "5i" share the full set, and only "1" with deficit
    // rows adds R5 and R6.
    void each_scheme_prints_its_reports_in_order_on_numbered_pages_data()
    {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<bool>("deficit");
        QTest::addColumn<QStringList>("relatorios");
        const QStringList tabelas1{"R1", "R11", "R3", "R33", "R2", "R22", "R4", "R44"};
        const QStringList graficos1{"GL1", "GL2", "RS1", "RS2", "RG1", "RG3", "RG2", "RG4"};
        QTest::newRow("1 with deficit rows") << "1" << true << tabelas1 + graficos1 + QStringList{"R5", "R6"};
        QTest::newRow("1 without deficit rows") << "1" << false << tabelas1 + graficos1;
        QTest::newRow("5i without deficit rows") << "5i" << false << tabelas1 + graficos1;
        QTest::newRow("2") << "2" << true
                           << QStringList{"R1", "R11", "R3", "R33", "GL1", "GL2", "RS1", "RG1", "RG3"};
        QTest::newRow("4s") << "4s" << true
                            << QStringList{"R1", "R11", "R2", "R22", "GL1", "GL2", "RS1", "RG1", "RG2"};
        QTest::newRow("4i") << "4i" << false
                            << QStringList{"R1", "R11", "R2", "R22", "GL1", "GL2", "RS1", "RG1", "RG2"};
        QTest::newRow("5s gives six reports") << "5s" << true
                                              << QStringList{"R1", "R11", "GL1", "GL2", "RS1", "RG1"};
    }
    void each_scheme_prints_its_reports_in_order_on_numbered_pages()
    {
        QFETCH(QString, esquema);
        QFETCH(bool, deficit);
        QFETCH(QStringList, relatorios);
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.ComDeficit = deficit}));
        // The update has no filter, so every stored result takes the scheme of the row.
        QVERIFY(banco.dados->Executa("UPDATE TBresultados SET Esquema = :e", {{"e", esquema}}));
        const auto c = Monta(*banco.dados);
        QCOMPARE(c->Relatorios, relatorios);
        const bandas::Documento d = DocumentoRelatorio(*c);
        // The document is split at the usable height of an A4 page, the same split the printed PDF
        // gets.
        const std::vector<bandas::Pagina> paginas = bandas::Paginas(d, bandas::AlturaUtil(bandas::LayoutA4()));
        // Matching the collapsed page list against the content's list shows the pagination keeps
        // every report and its order.
        QCOMPARE(RelatoriosDasPaginas(paginas), relatorios);
        // The last report closes the document: its page is the last, and the total.
        QCOMPARE(paginas.back().Relatorios.last(), relatorios.last());
        // Every chart page stands alone, under the page header.
        for (const bandas::Pagina &p : paginas)
            if (p.Relatorios.first().startsWith(u'G') || p.Relatorios.first().startsWith(QLatin1String("RS"))
                || p.Relatorios.first().startsWith(QLatin1String("RG")))
                QCOMPARE(p.Relatorios.size(), 1);
        // The 5s overlay page carries one chart, the others two.
        QCOMPARE(c->RS1.size(), esquema == QLatin1String("5s") ? 1 : 2);
        // Only the last table closes with its rule.
        int fechadas = 0;
        // Counts the reports that carry a closing summary; exactly one must.
        for (const bandas::Relatorio &r : d.Relatorios)
            fechadas += r.Resumo.has_value();
        QCOMPARE(fechadas, 1);
    }

    // The engine column comes from ColunaMotor, and each row's engine chooses the database that
    // BancoDoMotor builds.
    void the_work_tables_hold_each_groups_contractions_in_contraction_order_data() { ColunaMotor(); }
    void the_work_tables_hold_each_groups_contractions_in_contraction_order()
    {
        QFETCH(QString, motor);
        BancoTeste banco(BancoDoMotor(servidor, motor));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // Three cycles per side and contraction give 12 rows, 3 in each of the four groups.
        QVERIFY(GravaCiclos(*banco.dados, 12, {1, 2, 3}));
        // Rows of another evaluation left in a work table by an earlier report go.
        QVERIFY(banco.dados->Executa("INSERT INTO rep1 (\"Ciclo\", \"KGF_MAX\") VALUES (9, 99)"));
        const auto c = Monta(*banco.dados);
        const QList<Registro> rep1 = banco.dados->Linhas("rep1");
        // Three rows and not four shows the leftover cycle 9 row was cleared before the report
        // filled rep1.
        QCOMPARE(rep1.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rep1[i].Valor("Ciclo").toDouble(), i + 1.0);
            QCOMPARE(rep1[i].Valor("KGF_MAX").toDouble(), 11.0 + i);
            QCOMPARE(rep1[i].Valor("Lateral").toString(), QStringLiteral("Direita"));
            // rep1 holds the right-side first contraction, with forces 11, 12, 13 from 10 + ciclo.
            QCOMPARE(rep1[i].Valor("Contracao_Numero").toDouble(), 1.0);
        }
        QCOMPARE(banco.dados->Linhas("rep44").size(), 3);
        // The first row of rep4 is the left-side EXTENSÃO, the group GravaCiclos writes last.
        QCOMPARE(banco.dados->Linhas("rep4").first().Valor("Contracao_Texto").toString(), QStringLiteral("EXTENSÃO"));
        QCOMPARE(banco.dados->Linhas("rep4").first().Valor("Lateral").toString(), QStringLiteral("Esquerda"));
        QCOMPARE(c->Grupos[GrupoD].PorPeso.size(), 3);
        // The bars stand at their cycle numbers.
        const grafico::Serie &barras = c->Grupos[GrupoA].Barras[0]->SerieN(0);
        QCOMPARE(barras.Contagem(), 3);
        // Point 2 is cycle 3: X takes the cycle number and Y its force, 10 + 3 = 13.
        QCOMPARE(barras.X(2), 3.0);
        QCOMPARE(barras.Y(2), 13.0);
        QCOMPARE(barras.CorPonto(0), QColor(0, 155, 39));
        QCOMPARE(c->Grupos[GrupoA].Barras[0]->Titulo(), QStringLiteral("Força max (kgf)"));
        QCOMPARE(c->Grupos[GrupoD].Barras[7]->SerieN(0).FormatoMarcas(), QStringLiteral("#"));
    }

    // Five and six cycles bound the change; seven checks it stays off above six.
    void the_bar_marks_show_on_five_cycles_and_not_on_six_data()
    {
        QTest::addColumn<QList<int>>("ciclos");
        QTest::addColumn<bool>("marcas");
        QTest::newRow("five cycles") << QList<int>{1, 2, 3, 4, 5} << true;
        QTest::newRow("six cycles") << QList<int>{1, 2, 3, 4, 5, 6} << false;
        QTest::newRow("seven cycles") << QList<int>{1, 2, 3, 4, 5, 6, 7} << false;
    }
    void the_bar_marks_show_on_five_cycles_and_not_on_six()
    {
        QFETCH(QList<int>, ciclos);
        QFETCH(bool, marcas);
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        QVERIFY(GravaCiclos(*banco.dados, 12, ciclos));
        const auto c = Monta(*banco.dados);
        for (const GrupoRelatorio &g : c->Grupos)
            for (const auto &barra : g.Barras) {
                // Every bar chart of every group has one point per stored cycle.
                QCOMPARE(barra->SerieN(0).Contagem(), ciclos.size());
                QCOMPARE(barra->SerieN(0).Marcas(), marcas);
            }
    }

    // All NumQuadros charts are checked, each getting 30 contractions from the update below.
    void the_overlay_legends_list_at_most_25_contractions()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // 120 contractions of scheme "1": 30 per chart.
        QVERIFY(banco.dados->Executa("UPDATE TBdados SET Contracao_Valida = 120 WHERE Am_Geral = 10"));
        const auto c = Monta(*banco.dados);
        for (int q = 0; q < Sobreposicao::NumQuadros; ++q) {
            const grafico::Grafico &g = c->Sobreposicoes.Grafico(q);
            // Legend titles are zero-padded to two digits, "01" to "25"; from the 26th series on
            // the title is a single space, so the legend lists no more than 25.
            QCOMPARE(g.SerieN(0).Titulo(), QStringLiteral("01"));
            QCOMPARE(g.SerieN(24).Titulo(), QStringLiteral("25"));
            QCOMPARE(g.SerieN(25).Titulo(), QStringLiteral(" "));
        }
    }

    void the_whole_test_charts_colour_each_sample_at_its_position()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        const auto c = Monta(*banco.dados);
        const grafico::Serie &s = c->Gerais[0]->SerieN(0);
        // The origin, then the nine samples before the closing row.
        QCOMPARE(s.Contagem(), 10);
        QCOMPARE(s.CorPonto(0), cores::Verde);
        QCOMPARE(s.Y(2), 12.3456);
        // With the origin at index 0, indices 2, 4 and 6 fall in the agonist, rest and antagonist
        // parts of the stored test.
        QCOMPARE(s.CorPonto(2), cores::Verde);  // agonist
        QCOMPARE(s.CorPonto(4), cores::Azul);   // rest
        QCOMPARE(s.CorPonto(6), cores::Vermelho); // antagonist
        // The second whole-test chart holds the same sample multiplied by 9.81.
        QCOMPARE(c->Gerais[1]->SerieN(0).Y(2), 12.3456 * 9.81);
    }

    void a_group_without_rows_still_prints_its_heading_and_column_titles()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // Removing the left second contraction leaves GrupoD without rows, as the next check
        // confirms.
        QVERIFY(banco.dados->Executa("DELETE FROM TBrepeticao WHERE Lateral = 'Esquerda' AND Contracao = 2"));
        const auto c = Monta(*banco.dados);
        QVERIFY(c->Grupos[GrupoD].Absolutos.isEmpty());
        const QString pdf = config.filePath("vazio.pdf");
        QString erro;
        QVERIFY2(bandas::GravaPdf(DocumentoRelatorio(*c), pdf, &erro), qPrintable(erro));
        // Pages are joined so the counts below cover the whole document.
        const QString texto = TextoPdf(pdf).join(u'\f');
        QVERIFY2(!texto.isEmpty(), "pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
        // Four titles, one per group table, show the empty group still prints its heading row.
        QCOMPARE(texto.count(QStringLiteral("Tempo F max")), 4);
        QCOMPARE(texto.count(QStringLiteral("Duração")), 4);
    }

    void the_pdf_of_the_fixed_evaluation_reads_back_with_its_header_and_values_data() { ColunaMotor(); }
    void the_pdf_of_the_fixed_evaluation_reads_back_with_its_header_and_values()
    {
        QFETCH(QString, motor);
        BancoTeste banco(BancoDoMotor(servidor, motor));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // Written before the run so the command line reads this laboratory name into the header
        // checked on the first page.
        RegistroIni(ChaveVyrax).WriteString(SecaoDados, "Laboratorio", "LABORATÓRIO SÃO JOÃO");
        // The output name holds a space and accented letters, so the command line must pass such a
        // path through intact.
        const QString pdf = config.filePath("Relatório 12.pdf");
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), {"report", "--banco", banco.Arquivo(), "--avaliacao", "12", "--saida", pdf});
        QVERIFY(p.waitForFinished(60000));
        // On a failed run the error output becomes the failure message.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const RegistroIni registro(ChaveVyrax);
        // The command line leaves in the settings the offered title and RelatorioAtivo 1, as read
        // back here.
        QCOMPARE(registro.ReadString(SecaoDados, "TituloRelatorio", {}), QStringLiteral("Relatório 12 Vyrax - PRO.pdf"));
        QCOMPARE(registro.ReadInteger(SecaoDados, "RelatorioAtivo", 0), 1);

        const QStringList paginas = TextoPdf(pdf);
        QVERIFY2(!paginas.isEmpty(), "pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
        // Every page carries its number and the total.
        for (int i = 0; i < paginas.size(); ++i)
            QVERIFY2(paginas[i].contains(QStringLiteral("Pág.: %1 de %2").arg(i + 1).arg(paginas.size())),
                     qPrintable(QStringLiteral("page %1").arg(i + 1)));
        const QString primeira = paginas.first();
        // Numbers appear with a decimal comma, as the report prints them.
        for (const char *campo : {"LABORATÓRIO SÃO JOÃO", "DRA. ANA", "JOÃO DA SILVA", "JOTA", "05/03/2024",
                                  "GOLEIRO", "FLEXÃO", "EXTENSÃO", "Direita / Esquerda", "Sequencial",
                                  "Teste Contínuo", "CÉLULA 1", "BARRA", "JOELHO", "72,5", "0,350", "60,5"})
            QVERIFY2(primeira.contains(QString::fromUtf8(campo)), campo);
        // The first row of rep1: cycle 1, then the maxima and means of 12,3456 kgf.
        static const QRegularExpression linhaA(
            QStringLiteral("\\s1\\s+12,346\\s+6,173\\s+121,110\\s+60,555\\s+4,321\\s+2,160\\s+42,389\\s+21,194\\s+0,100"));
        // The pattern allows any run of spaces between columns, since -layout spacing depends on
        // the column widths.
        QVERIFY2(primeira.contains(linhaA), qPrintable(primeira));
        const QString ultima = paginas.last();
        QVERIFY(ultima.contains(QStringLiteral("Deficit de Força Máxima entre Laterais (%)")));
        QVERIFY(ultima.contains(QStringLiteral("Relação Máx. FLEXÃO Direita")));
        QVERIFY(ultima.contains(QStringLiteral("Relação Máx. EXTENSÃO Esquerda")));
        // The deficit row on the last page: right side, FLEXÃO, then its ratios.
        static const QRegularExpression linhaDeficit(QStringLiteral("Direita\\s+FLEXÃO\\s+1,100\\s+1,101\\s+1,101"));
        QVERIFY2(ultima.contains(linhaDeficit), qPrintable(ultima));
    }

    void the_command_line_adds_the_analysis_page_only_on_request()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // On a failed run the lambda returns the error text as its only entry, so the size check
        // below fails and prints it.
        const auto Paginas = [&](const QString &nome, const QStringList &extra) {
            const QString pdf = config.filePath(nome);
            QProcess p;
            p.start(QStringLiteral(VYRAX_CLI),
                    QStringList{"report", "--banco", banco.Arquivo(), "--avaliacao", "12", "--saida", pdf} + extra);
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                return QStringList{QString::fromUtf8(p.readAllStandardError())};
            return TextoPdf(pdf);
        };
        const QStringList sem = Paginas(QStringLiteral("sem.pdf"), {});
        const QStringList com = Paginas(QStringLiteral("com.pdf"), {"--analise"});
        // --analise adds exactly one page to the same report.
        QVERIFY2(com.size() == sem.size() + 1, qPrintable(com.join(u'\f')));
        QVERIFY(!sem.join(u'\f').contains(QStringLiteral("Análise força–tempo")));
        QVERIFY(com.last().contains(QStringLiteral("Análise força–tempo")));
        // The added page is last, so its number equals the new total.
        QVERIFY(com.last().contains(QStringLiteral("Pág.: %1 de %1").arg(com.size())));
        // The pages before it are the report as it was, numbered out of the
        // new total (and printed a moment later).
        static const QRegularExpression hora(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
        for (int i = 0; i < sem.size(); ++i)
            QCOMPARE(QString(com[i])
                         .replace(QStringLiteral(" de %1").arg(com.size()), QStringLiteral(" de %1").arg(sem.size()))
                         .replace(hora, QStringLiteral("hora")),
                     QString(sem[i]).replace(hora, QStringLiteral("hora")));
    }

    // Missing --saida and a non-numeric evaluation end with status 2; an evaluation absent from
    // the database ends with 1.
    void the_command_line_refuses_bad_arguments_and_unknown_evaluations_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::newRow("no output") << QStringList{"--avaliacao", "12"} << 2;
        QTest::newRow("not a number") << QStringList{"--avaliacao", "doze", "--saida", "x.pdf"} << 2;
        QTest::newRow("unknown evaluation") << QStringList{"--avaliacao", "77", "--saida", "x.pdf"} << 1;
    }
    void the_command_line_refuses_bad_arguments_and_unknown_evaluations()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        QProcess p;
        p.setWorkingDirectory(config.path());
        p.start(QStringLiteral(VYRAX_CLI), QStringList{"report", "--banco", banco.Arquivo()} + argumentos);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), status);
        QVERIFY(!QFile::exists(config.filePath("x.pdf")));
    }

    void the_browser_previews_the_report_and_saves_it_under_the_offered_name()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        auto *imprimir = consulta.findChild<QToolButton *>("btImprimir");
        QVERIFY(imprimir->isEnabled());
        const QString pdf = config.filePath("salvo.pdf");
        // The file dialog's answer is set in advance, so saving needs no user input.
        mensagens.RespondeArquivo(pdf);
        bool vista = false;
        // A zero-delay timer runs only once the event loop turns inside the modal preview opened
        // by the click, so it finds that preview as the active modal widget, saves, and closes it.
        QTimer::singleShot(0, &consulta, [&] {
            auto *previa = qobject_cast<Tfrelatorio *>(QApplication::activeModalWidget());
            vista = previa != nullptr;
            if (!previa)
                return;
            previa->SalvaPdf();
            previa->reject();
        });
        // The click returns only after the preview closes, so vista is set by then.
        imprimir->click();
        QVERIFY(vista);
        const auto &exibidas = mensagens.Exibidas();
        QVERIFY(!exibidas.isEmpty());
        // The first message shown is the save dialog, offered in the exports folder under the same
        // title the command line writes.
        QCOMPARE(exibidas.first().padrao, QDir(consulta.PastaExportados()).filePath("Relatório 12 Vyrax - PRO.pdf"));
        // The saved report must have 10 pages; on failure the texts of any message boxes shown
        // explain why.
        QVERIFY2(TextoPdf(pdf).size() == 10, qPrintable(mensagens.TextosDasCaixas().join(u'|')));
    }
};

// QTEST_MAIN creates a QApplication, which the browser test needs for its widgets.
QTEST_MAIN(TesteRelatorio)
#include "test_relatorio.moc"
