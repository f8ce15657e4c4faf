// What the live display decides besides drawing: the force range that only
// widens, the top of the per-contraction charts, the peak marks of each
// batch, the rotation of the overlaid curves and the signal at the force
// thresholds.

#include "PoliticasDisplay.h"

#include <QtTest>

// Drives the display policies with small fixed inputs and checks what each decides. EscalaAoVivo
// grows the live axis range and the top of the per-contraction charts. MarcasPico reads that same
// scale to emit each batch's peak marks. RodizioCurvas picks which overlaid series are shown and
// which are cleared, and SinalizacaoForca turns a force into a tone count and label colours. Each
// policy is reset with Zera before use. Each data row lists the inputs in order and the outputs
// expected in order, so a row also checks when no output comes out.
class TestePoliticasDisplay : public QObject {
    Q_OBJECT
private slots:
    void theLiveRangeOnlyWidens_data();
    void theLiveRangeOnlyWidens();
    void theContractionChartsTopOnlyRises_data();
    void theContractionChartsTopOnlyRises();
    void peakMarksComeAtTheEndOfEachBatch_data();
    void peakMarksComeAtTheEndOfEachBatch();
    void theOverlaidCurvesRotate_data();
    void theOverlaidCurvesRotate();
    void theSignalFollowsTheThresholds_data();
    void theSignalFollowsTheThresholds();
};

void TestePoliticasDisplay::theLiveRangeOnlyWidens_data()
{
    QTest::addColumn<QString>("forca");
    QTest::addColumn<int>("marcaPico");
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<QList<double>>("limites"); // the axis limits given, in order
    // With a range of 15 none of these values needs a wider axis, so Ponto returns nothing for all
    // three.
    QTest::newRow("values inside the starting range") << "kgf" << 0 << QList<double>{3, -7, 14.9} << QList<double>{};
    // 20 widens the range to 20 and -25 widens it to 25 by magnitude. -24 and 24.9 fit inside 25,
    // so only two limits come out.
    QTest::newRow("a peak on either side") << "kgf" << 0 << QList<double>{3, 20, 10, -25, 5, -24, 24.9}
                                           << QList<double>{20, 25};
    // A value exactly at the range still yields a limit, once for each such sample.
    QTest::newRow("a value at the range") << "kgf" << 0 << QList<double>{15, 15} << QList<double>{15, 15};
    // With peak marks on, these rows expect the peak plus 25 in kgf: 20 gives 45 and 30 gives 55.
    QTest::newRow("room for the marks in kgf") << "kgf" << 1 << QList<double>{20, -30} << QList<double>{45, 55};
    // In N the margin in these rows is 50: 20 gives 70.
    QTest::newRow("room for the marks in N") << "N" << 1 << QList<double>{20} << QList<double>{70};
}

void TestePoliticasDisplay::theLiveRangeOnlyWidens()
{
    QFETCH(QString, forca);
    QFETCH(int, marcaPico);
    QFETCH(QList<double>, valores);
    QFETCH(QList<double>, limites);
    ConfiguracaoTeste cfg;
    cfg.Escala = 15;
    cfg.Forca = forca;
    cfg.MarcaPico = marcaPico;
    EscalaAoVivo escala;
    escala.Zera(cfg);
    QList<double> dados;
    double anterior = escala.Escala();
    for (double valor : valores) {
        // Ponto returns a limit only when the axis has to be set again; only those limits are
        // collected for the comparison.
        if (const std::optional<double> limite = escala.Ponto(valor))
            dados << *limite;
        // Checked after every sample, whether or not a limit came out, so the range can never
        // shrink between limits.
        QVERIFY(escala.Escala() >= anterior);
        anterior = escala.Escala();
    }
    QCOMPARE(dados, limites);
    // A new test starts from its own range again.
    escala.Zera(cfg);
    // Back to the configured 15, with neither running maximum left over from the previous test.
    QCOMPARE(escala.Escala(), 15.0);
    QCOMPARE(escala.MaxPositivo(), 0.0);
    QCOMPARE(escala.MaxNegativo(), 0.0);
}

void TestePoliticasDisplay::theContractionChartsTopOnlyRises_data()
{
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<QList<double>>("topos");
    // The first sample always yields a top, the range plus 5 (15 + 5 = 20). 3 and 2 never pass it,
    // so nothing more comes out.
    QTest::newRow("below the range: the range and 5") << QList<double>{3, 2, 3} << QList<double>{20};
    // 18 + 5 = 23 raises the top, and -30 counts by magnitude, giving 35. 10 and 29 (29 + 5 = 34)
    // stay under 35.
    QTest::newRow("above it: the largest value and 5") << QList<double>{3, 18, -30, 10, 29} << QList<double>{20, 23, 35};
}

void TestePoliticasDisplay::theContractionChartsTopOnlyRises()
{
    QFETCH(QList<double>, valores);
    QFETCH(QList<double>, topos);
    ConfiguracaoTeste cfg;
    cfg.Escala = 15;
    EscalaAoVivo escala;
    escala.Zera(cfg);
    QList<double> dados;
    for (double valor : valores)
        if (const std::optional<double> topo = escala.PontoContracao(valor))
            dados << *topo;
    QCOMPARE(dados, topos);
}

void TestePoliticasDisplay::peakMarksComeAtTheEndOfEachBatch_data()
{
    QTest::addColumn<int>("esquema");
    QTest::addColumn<int>("marcaPico");
    QTest::addColumn<int>("grafico");
    QTest::addColumn<bool>("negativo"); // the negative maximum is marked too
    // In these rows only schemes 1, 2 and 5i mark the negative maximum too.
    QTest::newRow("1") << int(Esquema::E1) << 1 << 1 << true;
    QTest::newRow("2") << int(Esquema::E2) << 1 << 1 << true;
    QTest::newRow("5i") << int(Esquema::E5i) << 1 << 1 << true;
    QTest::newRow("4s") << int(Esquema::E4s) << 1 << 1 << false;
    QTest::newRow("4i counts one direction") << int(Esquema::E4i) << 1 << 1 << false;
    QTest::newRow("5s") << int(Esquema::E5s) << 1 << 1 << false;
    // With MarcaPico 0, or with Grafico other than 1, no batch is ever emitted.
    QTest::newRow("marks off") << int(Esquema::E1) << 0 << 1 << false;
    QTest::newRow("per-contraction curves") << int(Esquema::E1) << 1 << 2 << false;
}

void TestePoliticasDisplay::peakMarksComeAtTheEndOfEachBatch()
{
    QFETCH(int, esquema);
    QFETCH(int, marcaPico);
    QFETCH(int, grafico);
    QFETCH(bool, negativo);
    ConfiguracaoTeste cfg;
    cfg.esquema = Esquema::Codigo(esquema);
    cfg.Frequencia = 50;
    cfg.MarcaPico = marcaPico;
    cfg.Grafico = grafico;
    // Five samples per batch, so the 105 samples of the loop give 21 batches.
    const int lote = 5;
    EscalaAoVivo escala;
    escala.Zera(cfg);
    MarcasPico marcas;
    marcas.Zera(cfg, lote);

    // Two seconds of samples (100), then one batch more; the display marks
    // a sample before it plots it, so a batch's marks are the maxima before
    // its last point.
    QList<MarcasPico::Lote> lotes;
    QList<int> amostrasDosLotes;
    for (int i = 1; i <= 2 * cfg.Frequencia + lote; ++i) {
        // Ten-sample runs alternate: i = 1 to 9 give 4.0, i = 10 to 19 give -3.0, i = 20 to 29
        // give 4.0 again, and so on.
        const double valor = i % 20 < 10 ? 4.0 : -3.0;
        if (const std::optional<MarcasPico::Lote> l = marcas.Amostra(escala)) {
            lotes << *l;
            // Keeps the sample that closed each batch, so the batch boundaries can be checked at
            // multiples of five.
            amostrasDosLotes << i;
        }
        escala.Ponto(valor);
    }
    if (marcaPico == 0 || grafico != 1) {
        QVERIFY(lotes.isEmpty());
        return;
    }
    QCOMPARE(lotes.size(), 21);
    for (int k = 0; k < lotes.size(); ++k) {
        QCOMPARE(amostrasDosLotes[k], (k + 1) * lote);
        // After the first 100 samples, each batch removes two marks when the negative maximum is
        // marked and one otherwise.
        QCOMPARE(lotes[k].negativo.has_value(), negativo);
        // Nothing is taken away during the first two seconds.
        QCOMPARE(lotes[k].remover, amostrasDosLotes[k] > 2 * cfg.Frequencia ? (negativo ? 2 : 1) : 0);
    }
    // The first batch closes at sample 5 and has seen samples 1 to 4, all 4.0. Its positive
    // maximum is 4, and its negative one is 0 because no negative value has come yet.
    QCOMPARE(lotes.first().positivo, 4.0);
    if (negativo) {
        QCOMPARE(*lotes.first().negativo, 0.0);
        // The third batch closes at sample 15, after samples 10 to 14 at -3.0, so its negative
        // maximum is kept as the magnitude 3.
        QCOMPARE(*lotes[2].negativo, 3.0);
    }
}

void TestePoliticasDisplay::theOverlaidCurvesRotate_data()
{
    QTest::addColumn<int>("manter");
    QTest::addColumn<int>("contracoes");
    QTest::addColumn<int>("atual");
    QTest::addColumn<QList<int>>("mostradas");
    QTest::addColumn<QList<int>>("limpas"); // by the last contraction, the new series first
    // Keeping three over four moves leaves current at 4 and shows 2, 3 and 4. The last move clears
    // 4 for drawing and drops 1.
    QTest::newRow("the last three stay") << 3 << 4 << 4 << QList<int>{2, 3, 4} << QList<int>{4, 1};
    // Two moves use only series 0, 1 and 2, and all of them fit in ten kept, so only the new
    // series is cleared.
    QTest::newRow("fewer contractions than kept") << 10 << 2 << 2 << QList<int>{0, 1, 2} << QList<int>{2};
    // Asking to keep none still keeps the current series: moving to 2 clears it and drops 1.
    QTest::newRow("none asked keeps one") << 0 << 2 << 2 << QList<int>{2} << QList<int>{2, 1};
    // After Series + 1 moves the index has wrapped round to 1. The three kept series span the
    // wrap, Series - 1, 0 and 1, and Series - 2 is the one dropped.
    QTest::newRow("past the last series it starts again")
        << 3 << RodizioCurvas::Series + 1 << 1 << QList<int>{RodizioCurvas::Series - 1, 0, 1}
        << QList<int>{1, RodizioCurvas::Series - 2};
}

void TestePoliticasDisplay::theOverlaidCurvesRotate()
{
    QFETCH(int, manter);
    QFETCH(int, contracoes);
    QFETCH(int, atual);
    QFETCH(QList<int>, mostradas);
    QFETCH(QList<int>, limpas);
    RodizioCurvas curvas;
    curvas.Zera();
    // Before the first Proxima the current series is 0.
    QCOMPARE(curvas.Atual(), 0);
    std::vector<int> ultima;
    for (int i = 0; i < contracoes; ++i) {
        ultima = curvas.Proxima(manter);
        QCOMPARE(ultima.front(), curvas.Atual()); // the series about to be drawn starts empty
    }
    QCOMPARE(curvas.Atual(), atual);
    QCOMPARE(QList<int>(curvas.Mostradas().begin(), curvas.Mostradas().end()), mostradas);
    QCOMPARE(QList<int>(ultima.begin(), ultima.end()), limpas);
    curvas.Zera();
    QCOMPARE(curvas.Atual(), 0);
    // Zera leaves only series 0 shown, as at the start.
    QCOMPARE(curvas.Mostradas(), std::vector<int>{0});
}

namespace {

// "toques kgf newton": the tone's count and each label's new colour (N
// neutral, V red, G green, - unchanged).
QString Descreve(const SinalizacaoForca::Sinal &sinal)
{
    const auto cor = [](const std::optional<SinalizacaoForca::CorRotulo> &c) {
        if (!c)
            return QStringLiteral("-");
        switch (*c) {
        case SinalizacaoForca::CorRotulo::Neutra: return QStringLiteral("N");
        case SinalizacaoForca::CorRotulo::Vermelha: return QStringLiteral("V");
        case SinalizacaoForca::CorRotulo::Verde: return QStringLiteral("G");
        }
        // Reached only by a value outside the three enumerators.
        return QStringLiteral("?");
    };
    // The kgf label's letter comes before the N label's, the order used in the expected strings.
    return QString::number(sinal.toques) + QLatin1Char(' ') + cor(sinal.cores[SinalizacaoForca::Kgf]) +
           QLatin1Char(' ') + cor(sinal.cores[SinalizacaoForca::Newton]);
}

} // namespace

void TestePoliticasDisplay::theSignalFollowsTheThresholds_data()
{
    QTest::addColumn<bool>("sMin");
    QTest::addColumn<bool>("sMax");
    QTest::addColumn<int>("forcaSinaliza");
    QTest::addColumn<QList<double>>("forcas");
    // Holds one Descreve result per force. In the lower-only row, 4.9 gives no tone and neutral
    // labels, 5.0 and 8 give one tone with the kgf label red, and 4 is back to none.
    QTest::addColumn<QStringList>("sinais");
    // Lower threshold 5 kgf, upper 10 kgf.
    QTest::newRow("lower: the tone from the threshold up")
        << true << false << 1 << QList<double>{4.9, 5.0, 8, 4} << QStringList{"0 N N", "1 V -", "1 V -", "0 N N"};
    // With the thresholds in N (ForcaSinaliza 2) the N label turns red instead and kgf keeps its
    // colour. 1 resets both labels to neutral.
    QTest::newRow("lower, thresholds in N: the N label")
        << true << false << 2 << QList<double>{5, 1} << QStringList{"1 - V", "0 N N"};
    // The upper threshold is inclusive: 12 gives nothing, 10 gives one tone and a green kgf label,
    // and 3 keeps the one tone.
    QTest::newRow("upper: the tone up to the threshold")
        << false << true << 1 << QList<double>{12, 10, 3} << QStringList{"0 N N", "1 G -", "1 G -"};
    // Inside the band both thresholds sound, giving two tones. At 4 one tone remains, the kgf
    // label stays green and the N label is set neutral.
    QTest::newRow("both: two tones inside the band, green")
        << true << true << 1 << QList<double>{7, 4} << QStringList{"2 G -", "1 G N"};
    // Above 10 only one tone sounds and the kgf label is red. 7 brings back two tones and green.
    QTest::newRow("both: above the band the red label stays red")
        << true << true << 1 << QList<double>{12, 20, 7} << QStringList{"1 V N", "1 V N", "2 G -"};
    // With neither threshold on there is no tone and neither label changes, whatever the force.
    QTest::newRow("no threshold on") << false << false << 1 << QList<double>{0, 100} << QStringList{"0 - -", "0 - -"};
}

void TestePoliticasDisplay::theSignalFollowsTheThresholds()
{
    QFETCH(bool, sMin);
    QFETCH(bool, sMax);
    QFETCH(int, forcaSinaliza);
    QFETCH(QList<double>, forcas);
    QFETCH(QStringList, sinais);
    ConfiguracaoTeste cfg;
    cfg.SMin = sMin;
    cfg.SMax = sMax;
    // These rows read 5 and 10 in kgf or in N according to ForcaSinaliza.
    cfg.MinSinaliza = 5;
    cfg.MaxSinaliza = 10;
    cfg.ForcaSinaliza = forcaSinaliza;
    SinalizacaoForca sinalizacao;
    sinalizacao.Zera(cfg);
    QStringList dados;
    for (double forca : forcas)
        dados << Descreve(sinalizacao.Forca(forca));
    QCOMPARE(dados, sinais);
}

QTEST_GUILESS_MAIN(TestePoliticasDisplay)
#include "test_politicas_display.moc"
