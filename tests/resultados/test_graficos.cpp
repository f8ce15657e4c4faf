// The result charts drawn from the result buffer, the chart settings rules,
// the search bar rules and the chart pictures.

#include "AvaliacaoFixa.h"
#include "Motores.h"
#include "ConfiguracaoGrafico.h"
#include "Criterios.h"
#include "GraficosResultado.h"
#include "Jpeg.h"
#include "AjustesVyrax.h"
#include "Sqlite.h"

#include <QPainter>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>

using namespace resultados;

namespace {

// Cabecalho builds a valid header for evaluation 12 with a flexion agonist and an extension
// antagonist. The second side is "Direita" only when l1 is "Esquerda" and "Esquerda" otherwise, so
// "Sem Lateralidade" gets "Esquerda" as its L2.
CabecalhoResultado Cabecalho(const QString &esquema, const QString &l1 = QStringLiteral("Direita"),
                             const QString &tipo = QStringLiteral("Teste Contínuo"))
{
    CabecalhoResultado c;
    c.Avaliacao = 12;
    c.Agonica = QStringLiteral("FLEXÃO");
    c.Antagonica = QStringLiteral("EXTENSÃO");
    c.L1 = l1;
    c.L2 = l1 == QLatin1String("Esquerda") ? QStringLiteral("Direita") : QStringLiteral("Esquerda");
    c.Esquema = Esquema::DoTexto(esquema);
    c.Tipo_do_Teste = tipo;
    c.Valido = true;
    return c;
}

// n contractions alternating direction, first side right then left.
BufferResultados Contracoes(int n)
{
    // For i = 0, 1, 2, 3 the directions are flexion, extension, flexion, extension and the sides
    // are right, right, left, left. Ciclo goes up every 4 items and KGF_MAX is 10 + i, so every
    // bar has its own height.
    BufferResultados ar;
    ar.Prepara(n);
    for (int i = 0; i < n; ++i) {
        dd &item = ar.Item(i);
        item.Ciclo = i / 4 + 1;
        item.Contracao = i % 2 + 1;
        item.Contracao_Texto = i % 2 ? QStringLiteral("EXTENSÃO") : QStringLiteral("FLEXÃO");
        item.Lateral = (i / 2) % 2 ? QStringLiteral("Esquerda") : QStringLiteral("Direita");
        item.Estatisticas[KGF_MAX] = 10 + i;
        ++ar.Contador;
    }
    // The first item's direction and side are copied into Elementos[0], the same relation the
    // loader test checks through Sentinela(), so the colour tests see the same reference as data
    // loaded from a database.
    ar.Elementos[0].Contracao_Texto = ar.Item(0).Contracao_Texto;
    ar.Elementos[0].Lateral = ar.Item(0).Lateral;
    return ar;
}

// Amostra is one hand-written sample: force, pulse text, interval and side.
struct Amostra {
    double kgf;
    const char *pulso;
    int intervalo;
    const char *lado;
};

// Texts are stored as indices through IndiceTexto. Each sample's direction comes from its pulse:
// "P" gives FLEXÃO and anything else EXTENSÃO.
BufferResultados Amostras(std::initializer_list<Amostra> lista)
{
    BufferResultados ar;
    ar.PreparaAmostras(int(lista.size()));
    for (const Amostra &a : lista) {
        AmostraResultado &item = ar.Amostra(ar.Contador++);
        item.Valores[KGF] = a.kgf;
        item.Pulso = ar.IndiceTexto(QString::fromLatin1(a.pulso));
        item.Intervalo = a.intervalo;
        item.Lateral = ar.IndiceTexto(QString::fromLatin1(a.lado));
        item.Contracao_Texto = ar.IndiceTexto(QLatin1String(a.pulso) == QLatin1String("P") ? QStringLiteral("FLEXÃO")
                                                                                            : QStringLiteral("EXTENSÃO"));
    }
    return ar;
}

// n efforts of 3 samples each, alternating pulse, all on the right side.
BufferResultados Esforcos(int n)
{
    // Every effort holds forces 5, 6 and 7, and the pulse switches between P and N from one effort
    // to the next, so efforts alternate between flexion and extension.
    BufferResultados ar;
    ar.PreparaAmostras(n * 3);
    for (int e = 0; e < n; ++e)
        for (int k = 0; k < 3; ++k) {
            AmostraResultado &item = ar.Amostra(ar.Contador++);
            item.Valores[KGF] = 5 + k;
            item.Pulso = ar.IndiceTexto(e % 2 ? QStringLiteral("N") : QStringLiteral("P"));
            item.Lateral = ar.IndiceTexto(QStringLiteral("Direita"));
        }
    return ar;
}

} // namespace

class TesteGraficos : public QObject {
    Q_OBJECT

    ServidorPostgres servidor;

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
    }

    void bars_beyond_the_thirtieth_lose_their_marks_for_the_rest_of_the_opening()
    {
        grafico::Grafico g;
        const ColunaBarra coluna = *DescreveColunaBarra(4);
        bool marcas = true;
        // marcas is passed by reference and stays set to false once a build has more than 30 bars.
        // Later 30-bar builds with the same flag stay unmarked, and only a flag that is true
        // again, as at a new opening, brings the marks back.
        MontaGraficoBarras(g, Contracoes(30), Cabecalho("1"), coluna, QStringLiteral("Ordenado por realização"), marcas);
        QVERIFY(g.SerieN(0).Marcas());
        QCOMPARE(g.SerieN(0).Contagem(), 30);
        MontaGraficoBarras(g, Contracoes(31), Cabecalho("1"), coluna, QString(), marcas);
        QVERIFY(!g.SerieN(0).Marcas());
        MontaGraficoBarras(g, Contracoes(30), Cabecalho("1"), coluna, QString(), marcas);
        QVERIFY(!g.SerieN(0).Marcas());
        bool novaAbertura = true;
        MontaGraficoBarras(g, Contracoes(30), Cabecalho("1"), coluna, QString(), novaAbertura);
        QVERIFY(g.SerieN(0).Marcas());
    }

    void bars_are_coloured_by_direction_against_the_first_bar_and_by_side()
    {
        const BufferResultados ar = Contracoes(4);
        QCOMPARE(PrintaGrafico(ar, 0), cores::Verde);    // agonist right
        QCOMPARE(PrintaGrafico(ar, 1), cores::Vermelho); // antagonist right
        QCOMPARE(PrintaGrafico(ar, 2), cores::Marinho);  // agonist left
        QCOMPARE(PrintaGrafico(ar, 3), cores::Amarelo);  // antagonist left
    }

    void the_bar_legend_follows_the_scheme_and_the_sides_data()
    {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<QString>("l1");
        QTest::addColumn<QStringList>("titulos");
        QTest::newRow("1") << "1" << "Direita"
                           << QStringList{"FLEXÃO Direita  ", "FLEXÃO Esquerda  ", "EXTENSÃO Direita  ", "EXTENSÃO Esquerda  "};
        // The titles for series 1 to 4 follow the scheme. Under "4s" and "5s" the unused series
        // get a single space, and without sides the titles carry no trailing spaces.
        QTest::newRow("4s") << "4s" << "Direita" << QStringList{"FLEXÃO Direita  ", "FLEXÃO Esquerda", " ", " "};
        QTest::newRow("5s") << "5s" << "Esquerda" << QStringList{"FLEXÃO Esquerda  ", " ", " ", " "};
        QTest::newRow("2 sem lado") << "2" << "Sem Lateralidade" << QStringList{"FLEXÃO", "EXTENSÃO", " ", " "};
        QTest::newRow("1 sem lado") << "1" << "Sem Lateralidade" << QStringList{"FLEXÃO", "FLEXÃO", " ", " "};
    }
    void the_bar_legend_follows_the_scheme_and_the_sides()
    {
        QFETCH(QString, esquema);
        QFETCH(QString, l1);
        QFETCH(QStringList, titulos);
        grafico::Grafico g;
        PreparaGraficoBarras(g);
        LegendaBarras(g, Cabecalho(esquema, l1));
        for (int s = 1; s <= 4; ++s)
            QCOMPARE(g.SerieN(s).Titulo(), titulos[s - 1]);
    }

    void bar_columns_name_their_statistic_and_picture_file()
    {
        // Statistic columns map to a title and a picture file name, and column 20 has no
        // description.
        QCOMPARE(DescreveColunaBarra(4)->Titulo1, QStringLiteral("Força Max (kgf)"));
        QCOMPARE(DescreveColunaBarra(15)->TGrafico, QStringLiteral("Força_Med(N-kg)"));
        QCOMPARE(DescreveColunaBarra(18)->TGrafico, QStringLiteral("Força_Max(Nm-kg)"));
        QCOMPARE(DescreveColunaBarra(16)->Titulo1, QStringLiteral("Torque Max (kgfm / kg)"));
        QVERIFY(!DescreveColunaBarra(20));
        // The picture name joins "Gráfico", the evaluation number and the column's file name with
        // underscores, and ends in .jpg.
        QCOMPARE(NomeArquivoGrafico(12, DescreveColunaBarra(4)->TGrafico), QStringLiteral("Gráfico_12_Força_Max(kgf).jpg"));
    }

    void sorting_by_side_is_ascending_unless_the_first_row_is_not_a_first_contraction()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // Ascending by side the first row is (Direita, contraction 1).
        const OrdemContracoes lado = OrdenaPor(*banco.dados, 12, QStringLiteral("Lateral"));
        QVERIFY(!lado.Descendente);
        QString erro;
        const QList<Registro> linhas = LeContracoes(*banco.dados, 12, lado, &erro);
        QCOMPARE(linhas[1].Valor("Lateral").toString(), QStringLiteral("Direita"));
        QCOMPARE(linhas[2].Valor("Lateral").toString(), QStringLiteral("Esquerda"));
        // Ascending by direction the first row would be an extension (contraction 2).
        const OrdemContracoes direcao = OrdenaPor(*banco.dados, 12, QStringLiteral("Contracao_Texto"));
        // In ascending order by direction the first row would be an extension, which is a
        // contraction 2, so descending order is chosen and the first row becomes FLEXÃO
        // contraction 1.
        QVERIFY(direcao.Descendente);
        const QList<Registro> desc = LeContracoes(*banco.dados, 12, direcao, &erro);
        QCOMPARE(desc.first().Valor("Contracao_Texto").toString(), QStringLiteral("FLEXÃO"));
        QCOMPARE(desc.first().Valor("Contracao").toDouble(), 1.0);
    }

    void the_buffer_loads_samples_and_contractions_from_the_database_data() { ColunaMotor(); }
    void the_buffer_loads_samples_and_contractions_from_the_database()
    {
        QFETCH(QString, motor);
        BancoTeste banco(BancoDoMotor(servidor, motor));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        BufferResultados ar;
        QString erro;
        QVERIFY(CarregaAmostras(*banco.dados, 12, ar, &erro));
        // The fixed evaluation has 10 samples, and the second one holds force 12.3456.
        QCOMPARE(ar.Contador, 10);
        QCOMPARE(ar.Amostra(1).Valores[KGF], 12.3456);
        QCOMPARE(ar.Amostra(3).Intervalo, 1);
        QCOMPARE(ar.Texto(ar.Amostra(4).Pulso), QStringLiteral("N"));
        // EscalaMax's second argument changes the result: 15 gives 20, while 5 gives the largest
        // force, 12.3456, plus 5.
        QCOMPARE(EscalaMax(ar, 15), 20.0);
        QCOMPARE(EscalaMax(ar, 5), 12.3456 + 5);
        // The same buffer is reused, so loading the 4 contractions replaces the sample count.
        QVERIFY(CarregaContracoes(*banco.dados, 12, {}, ar, &erro));
        QCOMPARE(ar.Contador, 4);
        QCOMPARE(ar.Sentinela().Contracao_Texto, ar.Item(0).Contracao_Texto);
        QCOMPARE(ar.Item(3).Estatisticas[KGF_MAX], 7.0);
        QCOMPARE(TextoEsquema(LeCabecalho(*banco.dados, 12).Esquema), QStringLiteral("1"));
    }

    void the_sample_chart_of_a_full_evaluation_comes_from_one_read_of_its_samples()
    {
        BancoTeste banco;
        {
            // MaximoItens samples are written through the schema's column positions. The first 100
            // of every 600 have interval 1, the direction switches every 600, and the force is i %
            // 1000 / 10.
            const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBdados"));
            const auto pos = [&tabela](const char *campo) { return tabela.Indice(QLatin1String(campo)); };
            GravacaoAvaliacao g(*banco.dados);
            for (int i = 0; i <= MaximoItens - 1; ++i) {
                Insercao &s = g.Amostras();
                s.Real(pos("Avaliacao"), 5);
                s.Real(pos("KGF"), i % 1000 / 10.0);
                s.Real(pos("Intervalo"), i % 600 < 100 ? 1 : 0);
                s.Texto(pos("Contracao_Texto"), i / 600 % 2 ? QStringLiteral("EXTENSÃO") : QStringLiteral("FLEXÃO"));
                QVERIFY(g.AmostraLigada());
            }
            QVERIFY(g.Confirma());
        }
        // Every statement SQLite starts on the connection while the chart is made.
        sqlite3 *conexao = sqlite::Conexao(banco.dados->Banco());
        QStringList comandos;
        // The lambda captures nothing, so it converts to SQLite's C callback; the list reaches it
        // through the context pointer.
        sqlite3_trace_v2(
            conexao, SQLITE_TRACE_STMT,
            [](unsigned, void *lista, void *comando, void *) {
                static_cast<QStringList *>(lista)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(comando))));
                return 0;
            },
            &comandos);
        BufferResultados ar;
        QString erro;
        const ColunaAmostra coluna = *DescreveColunaAmostra(1);
        QVERIFY(CarregaAmostras(*banco.dados, 5, ar, &erro, {}, CamposGraficoAmostras(coluna)));
        grafico::Grafico g;
        MontaGraficoAmostras(g, ar, Cabecalho("1"), coluna);
        // The trace is removed before comandos goes out of scope, because the callback writes into
        // that list.
        sqlite3_trace_v2(conexao, 0, nullptr, nullptr);
        QVERIFY(!comandos.isEmpty());
        // At most two statements, with all of them printed on failure, shows that the samples are
        // read in one pass and not one query per sample.
        QVERIFY2(comandos.size() <= 2, qPrintable(comandos.join(QStringLiteral("\n"))));
        QCOMPARE(ar.Contador, MaximoItens);
        // The static chart adds an origin point in front, so sample k is point k + 1, and point
        // MaximoItens − 1 holds sample MaximoItens − 2.
        QCOMPARE(g.SerieN(0).Contagem(), MaximoItens + 1);
        QCOMPARE(g.SerieN(0).Y(MaximoItens - 1), (MaximoItens - 2) % 1000 / 10.0);
        // Point 1 is sample 0, which has interval 1 and so is a rest. Point 101 is sample 100, an
        // active flexion. Point 701 is sample 700, where 700 / 600 = 1 is odd, so it is an
        // extension.
        QCOMPARE(g.SerieN(0).CorPonto(1), cores::Azul);    // a rest sample
        QCOMPARE(g.SerieN(0).CorPonto(101), cores::Verde); // the agonist
        QCOMPARE(g.SerieN(0).CorPonto(701), cores::Vermelho);
    }

    void samples_of_another_evaluation_stored_among_them_are_left_out()
    {
        BancoTeste banco;
        // Rows of evaluations 3 and 4 alternate, as no save writes them.
        for (int i = 0; i < 10; ++i)
            QVERIFY(banco.dados->Executa(QStringLiteral("INSERT INTO \"TBdados\" (\"Avaliacao\", \"KGF\", \"Lateral\") "
                                                        "VALUES (%1, %2, '%3')")
                                             .arg(3 + i % 2)
                                             .arg(i)
                                             .arg(i % 2 ? QStringLiteral("Esquerda") : QStringLiteral("Direita"))));
        BufferResultados ar;
        QString erro;
        QVERIFY(CarregaAmostras(*banco.dados, 3, ar, &erro));
        QCOMPARE(ar.Contador, 5);
        for (int i = 0; i < 5; ++i) {
            // The rows of evaluation 3 are the even-numbered inserts, with forces 0, 2, 4, 6 and 8
            // and all on the right side.
            QCOMPARE(ar.Amostra(i).Valores[KGF], 2.0 * i);
            QCOMPARE(ar.Texto(ar.Amostra(i).Lateral), QStringLiteral("Direita"));
        }
        // An evaluation with no rows loads successfully and leaves the count at 0.
        QVERIFY(CarregaAmostras(*banco.dados, 9, ar, &erro));
        QCOMPARE(ar.Contador, 0);
    }

    void an_evaluation_with_more_rows_than_an_evaluation_can_have_is_refused()
    {
        BancoTeste banco;
        {
            GravacaoAvaliacao g(*banco.dados);
            for (int i = 0; i < MaximoItens + 1; ++i) {
                g.Amostras().Real(0, 7);
                g.Amostras().Real(1, i + 1);
                QVERIFY(g.AmostraLigada());
            }
            QVERIFY(g.Confirma());
        }
        BufferResultados ar;
        QString erro;
        // The load is refused, with a message that must contain "144002", and the buffer is left
        // empty.
        QVERIFY(!CarregaAmostras(*banco.dados, 7, ar, &erro));
        QVERIFY(erro.contains(QStringLiteral("144002")));
        QCOMPARE(ar.Contador, 0);
    }

    void sample_colours_follow_direction_rest_and_scheme_data()
    {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QList<QColor>>("cores");
        const QString tc = QStringLiteral("Teste Contínuo"), ti = QStringLiteral("Teste Intermitente");
        // The four samples are an active P, an active N, an N with interval 1 and an N with
        // interval 2. Scheme 1 colours them green, red, blue and blue, "4i" colours all four
        // green, and under "5i" the last one gets no colour.
        QTest::newRow("1") << "1" << tc << QList<QColor>{cores::Verde, cores::Vermelho, cores::Azul, cores::Azul};
        QTest::newRow("4i") << "4i" << tc << QList<QColor>{cores::Verde, cores::Verde, cores::Verde, cores::Verde};
        QTest::newRow("4s TI") << "4s" << ti << QList<QColor>{cores::Verde, cores::Verde, cores::Verde, cores::Verde};
        QTest::newRow("5i") << "5i" << tc << QList<QColor>{cores::Verde, cores::Vermelho, cores::Vermelho, QColor()};
    }
    void sample_colours_follow_direction_rest_and_scheme()
    {
        QFETCH(QString, esquema);
        QFETCH(QString, tipo);
        QFETCH(QList<QColor>, cores);
        const BufferResultados ar =
            Amostras({{5, "P", 0, "Direita"}, {5, "N", 0, "Direita"}, {0, "N", 1, "Direita"}, {2, "N", 2, "Direita"}});
        for (int i = 0; i < 4; ++i)
            QCOMPARE(CorAmostra(ar, i, Cabecalho(esquema, "Direita", tipo)), cores[i]);
    }

    void the_static_sample_chart_starts_at_the_origin_and_repeats_the_last_colour()
    {
        const BufferResultados ar = Amostras({{5, "P", 0, "Direita"}, {4, "N", 0, "Direita"}, {1, "N", 1, "Direita"}});
        grafico::Grafico g;
        MontaGraficoAmostras(g, ar, Cabecalho("1"), *DescreveColunaAmostra(1));
        // Three samples give four points because of the origin. The origin takes the first
        // sample's green, and the last point, a rest that scheme 1 colours blue in CorAmostra,
        // keeps the red of the point before it.
        QCOMPARE(g.SerieN(0).Contagem(), 4);
        QCOMPARE(g.SerieN(0).CorPonto(0), cores::Verde);
        QCOMPARE(g.SerieN(0).Y(1), 5.0);
        QCOMPARE(g.SerieN(0).CorPonto(3), cores::Vermelho);
        QCOMPARE(g.Titulo(), QStringLiteral("Gráfico Geral\n Força (kgf)"));
        QCOMPARE(DescreveColunaAmostra(7)->TGeral, QStringLiteral("Torque(kgfm-kg)"));
    }

    void a_replay_ends_with_its_last_point_recoloured_by_scheme()
    {
        const BufferResultados ar = Amostras({{5, "P", 0, "Direita"}, {0, "P", 1, "Direita"}});
        // The replay's last point is blue under scheme 1. Under "5s" it depends on the sample
        // index: 0 gives green and 1 gives blue. Under "4i" it gets no new colour.
        QCOMPARE(CorFinalReplay(ar, 0, Cabecalho("1")), std::optional<QColor>(cores::Azul));
        QCOMPARE(CorFinalReplay(ar, 0, Cabecalho("5s")), std::optional<QColor>(cores::Verde));
        QCOMPARE(CorFinalReplay(ar, 1, Cabecalho("5s")), std::optional<QColor>(cores::Azul));
        QVERIFY(!CorFinalReplay(ar, 0, Cabecalho("4i")));
    }

    void the_overlay_legend_lists_at_most_25_contractions()
    {
        QCOMPARE(EntradasLegenda(8, Esquema::E1), 2);
        QCOMPARE(EntradasLegenda(9, Esquema::E4s), 4);
        // However many contractions there are, the legend never lists more than 25.
        QCOMPARE(EntradasLegenda(400, Esquema::E1), 25);
        Sobreposicao s;
        // Every overlay chart gets two-digit titles, "01" to "25", and the series after those get
        // a single space.
        s.DefineLegenda(EntradasLegenda(120, Esquema::E2));
        for (int q = 0; q < Sobreposicao::NumQuadros; ++q) {
            QCOMPARE(s.Grafico(q).SerieN(0).Titulo(), QStringLiteral("01"));
            QCOMPARE(s.Grafico(q).SerieN(24).Titulo(), QStringLiteral("25"));
            QCOMPARE(s.Grafico(q).SerieN(25).Titulo(), QStringLiteral(" "));
        }
    }

    void the_overlay_routes_each_contraction_to_its_chart_and_series()
    {
        // Flexion right, extension right (inverted), flexion left, then a rest.
        const BufferResultados ar = Amostras({{4, "P", 0, "Direita"},
                                              {6, "P", 0, "Direita"},
                                              {-3, "N", 0, "Direita"},
                                              {-5, "N", 0, "Direita"},
                                              {7, "P", 0, "Esquerda"},
                                              {8, "P", 0, "Esquerda"},
                                              {0, "P", 1, "Esquerda"}});
        Sobreposicao s;
        // The axis maximum is set from EscalaMax(ar, 15). The flexion-right series gets origin, 4,
        // 6 and a closing 0. Extension forces are shown inverted, so -3 appears as 3, and each
        // chart moves on to series 1 after its first contraction closes.
        s.Reinicia(EscalaMax(ar, 15));
        s.Alimenta(ar, Cabecalho("1"), KGF);
        const grafico::Serie &flexao = s.Grafico(Sobreposicao::FlexaoDireita).SerieN(0);
        QCOMPARE(flexao.Contagem(), 4); // origin, 4, 6, closing 0
        QCOMPARE(flexao.Y(2), 6.0);
        QCOMPARE(flexao.Y(3), 0.0);
        const grafico::Serie &extensao = s.Grafico(Sobreposicao::ExtensaoDireita).SerieN(0);
        QCOMPARE(extensao.Y(1), 3.0);
        QCOMPARE(s.SerieAtual(Sobreposicao::FlexaoDireita), 1);
        QCOMPARE(s.SerieAtual(Sobreposicao::FlexaoEsquerda), 1);
        QCOMPARE(s.Grafico(Sobreposicao::FlexaoEsquerda).SerieN(0).Y(2), 8.0);
        QCOMPARE(s.Grafico(Sobreposicao::FlexaoDireita).EixoY.Maximo, 20.0);
    }

    void an_overlay_chart_stops_taking_contractions_after_its_102_series()
    {
        Sobreposicao s;
        // 220 efforts alternate P and N, so 110 flexions go to the right-side flexion chart, more
        // than its NumSeries series can hold.
        s.Alimenta(Esforcos(2 * 110), Cabecalho("1"), KGF);
        QCOMPARE(s.SerieAtual(Sobreposicao::FlexaoDireita), Sobreposicao::NumSeries);
        const grafico::Serie &ultima = s.Grafico(Sobreposicao::FlexaoDireita).SerieN(Sobreposicao::NumSeries - 1);
        // Once the series run out, further contractions are dropped, so the last series keeps
        // exactly one contraction.
        QCOMPARE(ultima.Contagem(), 5); // origin, 3 points, closing 0: nothing piled on it
    }

    void the_overlay_layout_follows_the_scheme()
    {
        // Scheme 1 lays out four charts. "5s" without sides lays out one chart filling a 995 × 512
        // area one pixel in, and scheme 2 with the left side first puts left flexion in its first
        // chart.
        const QList<Sobreposicao::Disposicao> quatro = Sobreposicao::Dispoe(Cabecalho("1"), QStringLiteral("Força (kgf)"));
        QCOMPARE(quatro.size(), 4);
        QCOMPARE(quatro[3].Titulo, QStringLiteral("EXTENSÃO E Força (kgf)"));
        const auto cinco = Sobreposicao::Dispoe(Cabecalho("5s", "Sem Lateralidade"), QStringLiteral("Força (kgf)"));
        QCOMPARE(cinco.size(), 1);
        QCOMPARE(cinco[0].Titulo, QStringLiteral("FLEXÃO  Força (kgf)"));
        QCOMPARE(cinco[0].Area, QRect(1, 0, 995, 512));
        const auto dois = Sobreposicao::Dispoe(Cabecalho("2", "Esquerda"), QStringLiteral("Força (N)"));
        QCOMPARE(dois[0].Quadro, int(Sobreposicao::FlexaoEsquerda));
        QCOMPARE(dois[1].Titulo, QStringLiteral("EXTENSÃO E Força (N)"));
    }

    void the_scale_follows_the_unit_with_three_decimals()
    {
        // Switching units multiplies or divides by 9.81, so 10 becomes 98,100 and back again.
        // Output always has three decimals after a comma, and text that isn't a number gives no
        // value.
        QCOMPARE(ConverteEscala(QStringLiteral("10"), true), std::optional<QString>(QStringLiteral("98,100")));
        QCOMPARE(ConverteEscala(QStringLiteral("98,100"), false), std::optional<QString>(QStringLiteral("10,000")));
        QCOMPARE(FormataEscala(QStringLiteral("15")), std::optional<QString>(QStringLiteral("15,000")));
        QVERIFY(!ConverteEscala(QStringLiteral("1x"), true));
    }

    void overlays_outside_1_to_100_are_stored_as_3_data()
    {
        QTest::addColumn<int>("sobreposicoes");
        QTest::addColumn<int>("gravado");
        QTest::newRow("0") << 0 << 3;
        QTest::newRow("150") << 150 << 3;
        QTest::newRow("100") << 100 << 100;
    }
    void overlays_outside_1_to_100_are_stored_as_3()
    {
        QFETCH(int, sobreposicoes);
        QFETCH(int, gravado);
        QTemporaryDir pasta;
        // The settings are written to an ini file in a temporary folder and then read back through
        // a new RegistroIni, so the values come from the file on disk.
        AjustesVyrax ajustes(RegistroIni::DoArquivo(pasta.filePath(QStringLiteral("c.ini"))));
        ConfiguracaoGrafico c;
        c.SobreL = sobreposicoes;
        c.ForcaKgf = false;
        c.Grafico = 2;
        QVERIFY(GravaConfiguracaoGrafico(ajustes, c));
        const RegistroIni registro = RegistroIni::DoArquivo(ajustes.Arquivo());
        const ConfiguracaoGrafico lida = LeConfiguracaoGrafico(registro);
        QCOMPARE(lida.SobreL, gravado);
        QVERIFY(!lida.ForcaKgf);
        QCOMPARE(lida.Grafico, 2);
        // GraficoEstatico is written as "1" in the data section even though the configuration
        // never sets it.
        QCOMPARE(registro.ReadString(SecaoDados, "GraficoEstatico", {}), QStringLiteral("1"));
    }

    void the_search_bar_accepts_only_the_characters_of_its_column_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QChar>("tecla");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("mensagem");
        const QString letras = QStringLiteral("Pesquisas neste campo não aceita números, somente letras");
        const QString numeros = QStringLiteral("Pesquisas neste campo não aceita caracteres, somente números");
        QTest::newRow("sexo digito") << "Sexo" << QChar(u'1') << false << letras;
        QTest::newRow("sexo branco") << "Sexo" << QChar(u' ') << false << letras;
        QTest::newRow("avaliado letra") << "Avaliado" << QChar(u's') << true << QString();
        QTest::newRow("avaliado a til") << "Avaliado" << QChar(u'ã') << true << QString();
        QTest::newRow("avaliado c cedilha maiusculo") << "Avaliado" << QChar(u'Ç') << true << QString();
        QTest::newRow("avaliado e agudo") << "Avaliado" << QChar(u'é') << true << QString();
        QTest::newRow("avaliado digito") << "Avaliado" << QChar(u'7') << false << letras;
        QTest::newRow("avaliado simbolo") << "Avaliado" << QChar(u'#') << false << letras;
        QTest::newRow("avaliador o circunflexo") << "Avaliador" << QChar(u'ô') << true << QString();
        QTest::newRow("idade letra") << "Idade" << QChar(u'a') << false << numeros;
        QTest::newRow("tipo i agudo") << "Tipo do teste" << QChar(0xED) << true << QString();
        QTest::newRow("apelido ponto") << "Apelido" << QChar(u'.') << false << QString();
        QTest::newRow("data barra") << "Data" << QChar(u'/') << false << numeros;
        QTest::newRow("obs qualquer") << "Observação" << QChar(u'#') << true << QString();
    }
    void the_search_bar_accepts_only_the_characters_of_its_column()
    {
        QFETCH(QString, titulo);
        QFETCH(QChar, tecla);
        QFETCH(bool, aceita);
        QFETCH(QString, mensagem);
        // The key's acceptance and its refusal message both depend on the column title. Some
        // refusals, such as "." under "Apelido", come with no message.
        const TeclaCriterio t = AvaliaTecla(titulo, tecla);
        QCOMPARE(t.Aceita, aceita);
        QCOMPARE(t.Mensagem, mensagem);
    }

    void a_six_digit_date_search_is_completed_with_the_century()
    {
        // Six digits get the century added (05 becomes 2005), eight digits only get slashes, and
        // empty input gives zeros.
        QCOMPARE(CompletaData(QStringLiteral("010205")), QStringLiteral("01/02/2005"));
        QCOMPARE(CompletaData(QStringLiteral("01022005")), QStringLiteral("01/02/2005"));
        QCOMPARE(CompletaData(QStringLiteral("")), QStringLiteral("00/00/0000"));
    }

    void a_saved_chart_picture_decodes_at_the_charts_size()
    {
        QImage imagem(TamanhoImagem, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        {
            QPainter p(&imagem);
            grafico::Grafico g;
            MontaGraficoAmostras(g, Esforcos(4), Cabecalho("1"), *DescreveColunaAmostra(1));
            // The chart is drawn into the whole picture; the decoded size is then compared with
            // 995 × 512.
            grafico::Desenha(g, p, QRectF(QPointF(0, 0), QSizeF(TamanhoImagem)));
        }
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(NomeArquivoGrafico(12, QStringLiteral("Força(kgf)")));
        QString erro;
        QVERIFY2(GravaJpeg(imagem, arquivo, &erro), qPrintable(erro));

        // The file is decoded with libjpeg directly, so its size and number of colour channels are
        // checked from the file itself.
        FILE *f = std::fopen(QFile::encodeName(arquivo).constData(), "rb");
        QVERIFY(f);
        jpeg_decompress_struct info;
        jpeg_error_mgr erros;
        info.err = jpeg_std_error(&erros);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, f);
        QCOMPARE(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
        jpeg_start_decompress(&info);
        QCOMPARE(int(info.output_width), 995);
        QCOMPARE(int(info.output_height), 512);
        QCOMPARE(info.output_components, 3);
        std::vector<unsigned char> linha(info.output_width * 3);
        JSAMPROW p = linha.data();
        // Every scanline is read into the same buffer, so after the loop it holds the picture's
        // last line.
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, &p, 1);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(f);
        // Quality 100: the white last line comes back white.
        QVERIFY(linha[0] > 250 && linha[1] > 250 && linha[2] > 250);
        // Saving into folders that don't exist must fail, so GravaJpeg doesn't create missing
        // folders.
        QVERIFY(!GravaJpeg(imagem, pasta.filePath(QStringLiteral("nao/existe/x.jpg")), &erro));
    }
};

QTEST_MAIN(TesteGraficos)
#include "test_graficos.moc"
