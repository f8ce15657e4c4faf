// The tool's calibration arithmetic, the encoder's counters and the plot's
// axis rules, without a window.

#include "AquisicaoProtocolo.h"
#include "CalibracaoProtocolo.h"
#include "GraficoProtocolo.h"
#include "PosicaoProtocolo.h"

#include <QtTest>

// Qt test object: QtTest runs each private slot as a test function, and each slot ending in _data
// supplies the rows that the slot of the same name without the suffix fetches with QFETCH.
class TesteSensoresLogica : public QObject {
    Q_OBJECT
private slots:
    void encoderCountersMoveThePositionByEightPointSixNinePulsesPerDegree_data();
    void encoderCountersMoveThePositionByEightPointSixNinePulsesPerDegree();
    void encoderRepliesAreReadWithTheirSumAndLittleEndianCounters();
    void positionsBetweenPollsAt150HzFollowTheLineBetweenThePolls();
    void aFailedPollLeavesNoZeroPositionAndNoVelocitySpike();
    void aCalibrationOfTenKgGivesFiveThousandCountsPerKgAndReadsFiveKg();
    void fourSecondsAt150HzTakeSixHundredSamplesAndTheNextFrameAsksToStop();
    void anAverageRoundsHalfToEvenAndAMeasurementEndedEarlyAveragesWhatItGot();
    void aLoadOfZeroGivesNoIndex();
    void theTypedLoadMustLieBetweenZeroAndAThousandKg_data();
    void theTypedLoadMustLieBetweenZeroAndAThousandKg();
    void thePotentiometerPositionFallsBackToTheDifferenceWithoutAnIndex();
    void theForceAxisEndsRoundOutwardInTenSteps_data();
    void theForceAxisEndsRoundOutwardInTenSteps();
    void theSampleAxisGrowsByTenthsOfASecondOrRollsOverTheLastSecond_data();
    void theSampleAxisGrowsByTenthsOfASecondOrRollsOverTheLastSecond();
    void aFixedLimitMustBeANumberOtherThanMinusOne_data();
    void aFixedLimitMustBeANumberOtherThanMinusOne();
};

void TesteSensoresLogica::encoderCountersMoveThePositionByEightPointSixNinePulsesPerDegree_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("horario");
    QTest::addColumn<long>("mostrada");
    QTest::newRow("A 87 clockwise") << 87 << 0 << true << 100L;
    QTest::newRow("A 87 anticlockwise") << 87 << 0 << false << 80L;
    QTest::newRow("B 87 clockwise") << 0 << 87 << true << 80L;
    // Equal counts on A and B cancel each other, so only their difference moves the position.
    QTest::newRow("both counted cancel") << 40 << 40 << true << 90L;
    // 65535 is the largest value a std::uint16_t counter holds: 65535 / 8.69 ≈ 7541.4, plus the
    // start of 90 gives about 7631.4, which rounds to 7631. The counter does not wrap.
    QTest::newRow("largest counter") << 65535 << 0 << true << 7631L;
}

void TesteSensoresLogica::encoderCountersMoveThePositionByEightPointSixNinePulsesPerDegree()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, horario);
    QFETCH(long, mostrada);
    // Every row starts from 90 degrees. The two ints are narrowed to the counter pair, and the
    // bool picks the direction. Going clockwise, A adds and B subtracts (87 / 8.69 ≈ 10.01, so 90
    // + 10 → 100). Going anticlockwise, the signs swap (90 − 10 → 80).
    const double posicao = PosicaoAposPulsos(90, {std::uint16_t(a), std::uint16_t(b)},
                                             horario ? SentidoEncoder::Horario : SentidoEncoder::AntiHorario);
    // The rows give whole degrees, so the result is rounded before the compare. This keeps the
    // fraction left over from dividing by 8.69 out of the check.
    QCOMPARE(std::lround(posicao), mostrada);
}

void TesteSensoresLogica::encoderRepliesAreReadWithTheirSumAndLittleEndianCounters()
{
    TQuadroEncoder quadro{};
    // Counters are stored low byte first. 0x1234 puts 0x34 at byte 9 and 0x12 at byte 10, and the
    // low byte of the second counter sits at byte 13.
    MontaRespostaEncoder(quadro, {0x1234, 0x0057});
    QCOMPARE(quadro[9], std::uint8_t(0x34));
    QCOMPARE(quadro[10], std::uint8_t(0x12));
    QCOMPARE(quadro[13], std::uint8_t(0x57));
    QVERIFY(RespostaEncoderIntegra(quadro));
    QCOMPARE(LeContadores(quadro), (ContadoresEncoder{0x1234, 0x0057}));
    // Byte 0 is outside the sum; any byte of 1 .. 20 is inside.
    TQuadroEncoder alterado = quadro;
    // XOR with 0xFF changes every bit of byte 0. If byte 0 were part of the sum, the check could
    // not still pass.
    alterado[0] ^= 0xFF;
    QVERIFY(RespostaEncoderIntegra(alterado));
    alterado = quadro;
    alterado[20] ^= 0x01;
    QVERIFY(!RespostaEncoderIntegra(alterado));
}

void TesteSensoresLogica::positionsBetweenPollsAt150HzFollowTheLineBetweenThePolls()
{
    auto tabela = std::make_unique<TabelaAmostras>();
    tabela->NumAmostras = 14;
    (*tabela)[0].Posicao = 3;
    (*tabela)[7].Posicao = 10;
    (*tabela)[14].Posicao = 17;
    // Polls at samples 0, 7 and 14 hold positions 3, 10 and 17, a slope of one degree per sample.
    // The samples in between must come out as 3 + k.
    PreenchePosicoes(*tabela, {0, 7, 14});
    for (int k = 0; k <= 14; ++k)
        QCOMPARE((*tabela)[k].Posicao, 3.0 + k);
    // Samples after the last poll go on at its slope.
    tabela->NumAmostras = 16;
    PreenchePosicoes(*tabela, {0, 7, 14});
    // Samples 15 and 16 follow the last poll at its slope of 1, so sample 16 is 17 + 2 = 19.
    QCOMPARE((*tabela)[16].Posicao, 19.0);
}

void TesteSensoresLogica::aFailedPollLeavesNoZeroPositionAndNoVelocitySpike()
{
    AquisicaoProtocolo aq;
    aq.TaxaAmostragem = 150;
    aq.LimiteAmostras = 21;
    TabelaAmostras &t = aq.Tabela;
    t.NumAmostras = 21;
    t[0].Posicao = 90;
    t[7].Posicao = 97;
    // The poll at 14 did not answer; the one at 21 did. A measured 0 at 21
    // would be a real position, not a missing one.
    t[21].Posicao = 0;
    // Sample 14 is left out of the poll list. It is interpolated between 97 at sample 7 and the
    // measured 0 at sample 21: 97 + 7 × (−97 / 14) = 48.5.
    PreenchePosicoes(t, {0, 7, 21});
    QCOMPARE(t[14].Posicao, 97 - 7 * (97.0 / 14));
    // Finaliza must succeed. The bound of 1500 on GrauTempo then holds for every sample, because
    // the filled-in slope is 97/14 degrees a sample, about 1039 at 150 samples a second. A 0 left
    // at sample 14 would make a far steeper step.
    QVERIFY(aq.Finaliza());
    for (int k = 1; k <= 21; ++k)
        QVERIFY2(std::fabs(t[k].GrauTempo) < 1500, qPrintable(QString::number(k)));
}

void TesteSensoresLogica::aCalibrationOfTenKgGivesFiveThousandCountsPerKgAndReadsFiveKg()
{
    // The index is (load reading − zero reading) / load = (150000 − 100000) / 10 = 5000 counts per
    // kg.
    const std::optional<double> indice = IndiceDe(150000, 100000, 10.0);
    QVERIFY(indice);
    QCOMPARE(*indice, 5000.0);
    AquisicaoProtocolo aq;
    aq.Calibracao.CalZero = 100000;
    aq.Calibracao.CalPeso = 150000;
    aq.Calibracao.IndiceCorrecao = *indice;
    // The force is (125000 − 100000) / 5000 = 5 kg.
    QCOMPARE(aq.Forca(125000), 5.0);
}

void TesteSensoresLogica::fourSecondsAt150HzTakeSixHundredSamplesAndTheNextFrameAsksToStop()
{
    MedicaoMedia medicao;
    // The sample count is seconds times rate: 4 × 150 = 600.
    medicao.Reinicia(AmostrasCalibracao(4, 150));
    QCOMPARE(medicao.Amostras(), 600);
    for (int i = 0; i < 600; ++i)
        QVERIFY(medicao.Adiciona(100000 + i % 2));
    // The 601st sample is refused and is not counted, as the count of 600 that follows shows.
    QVERIFY(!medicao.Adiciona(999999));
    QCOMPARE(medicao.Contadas(), 600);
    QCOMPARE(medicao.Media(), std::optional<int>(100000)); // 100000,5 to even
}

void TesteSensoresLogica::anAverageRoundsHalfToEvenAndAMeasurementEndedEarlyAveragesWhatItGot()
{
    MedicaoMedia medicao;
    medicao.Reinicia(600);
    // With no sample added, there is no average at all, not a zero.
    QCOMPARE(medicao.Media(), std::nullopt);
    medicao.Adiciona(3);
    medicao.Adiciona(4);
    QCOMPARE(medicao.Media(), std::optional<int>(4)); // 3,5 to even
    medicao.Adiciona(5);
    // The measurement was sized for 600 samples but got only 3. The average uses those 3: (3 + 4 +
    // 5) / 3 = 4 exactly.
    QCOMPARE(medicao.Media(), std::optional<int>(4));
}

void TesteSensoresLogica::aLoadOfZeroGivesNoIndex()
{
    // A load of zero gives no index, even when the two readings differ, since the difference is
    // divided by the load.
    QCOMPARE(IndiceDe(150000, 100000, 0), std::nullopt);
    QCOMPARE(IndiceDe(100000, 100000, 0), std::nullopt);
}

void TesteSensoresLogica::theTypedLoadMustLieBetweenZeroAndAThousandKg_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("valida");
    // The decimal comma is read: "10,000" is 10.
    QTest::newRow("ten") << "10,000" << 10.0 << true;
    QTest::newRow("thousand") << "1000" << 1000.0 << true;
    // A value above 1000 is still returned, but it is marked invalid.
    QTest::newRow("1200") << "1200" << 1200.0 << false;
    QTest::newRow("negative") << "-0,5" << -0.5 << false;
    // Text that is not a number reads as 0, and 0 lies inside the range, so it counts as valid.
    QTest::newRow("not a number reads as zero") << "abc" << 0.0 << true;
}

void TesteSensoresLogica::theTypedLoadMustLieBetweenZeroAndAThousandKg()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QFETCH(bool, valida);
    const CargaDigitada carga = LeCarga(texto);
    QCOMPARE(carga.Valor, valor);
    QCOMPARE(carga.Valida, valida);
}

void TesteSensoresLogica::thePotentiometerPositionFallsBackToTheDifferenceWithoutAnIndex()
{
    CalibracaoPotenciometro cal;
    cal.potCalZero = 100000;
    cal.potIndiceCorrecao = 1000;
    // (190000 − 100000) / 1000 = 90. Below the zero reading, 95000 gives −5.
    QCOMPARE(PosicaoPotenciometro(190000, cal), 90.0);
    QCOMPARE(PosicaoPotenciometro(95000, cal), -5.0);
    cal.potIndiceCorrecao = 0;
    // With an index of 0, the raw difference 100050 − 100000 = 50 is returned instead.
    QCOMPARE(PosicaoPotenciometro(100050, cal), 50.0);
}

void TesteSensoresLogica::theForceAxisEndsRoundOutwardInTenSteps_data()
{
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<double>("baixo");
    QTest::addColumn<double>("alto");
    QTest::newRow("no data: 0 to 1") << 0.0 << 1.0 << 0.0 << 1.0;
    // A flat series gets a range one unit tall above its value.
    QTest::newRow("a constant 50 kg") << 50.0 << 50.0 << 50.0 << 51.0;
    QTest::newRow("one digit") << -0.234 << 4.567 << -0.24 << 4.66;
    QTest::newRow("two to four digits") << 0.0 << 23.46 << 0.0 << 24.0;
    QTest::newRow("more digits") << 100.0 << 12345.4 << 100.0 << 12350.0;
}

void TesteSensoresLogica::theForceAxisEndsRoundOutwardInTenSteps()
{
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(double, baixo);
    QFETCH(double, alto);
    const Faixa faixa = FaixaY(minimo, maximo);
    // Bounds such as −0.24 are only approximate in binary doubles, so each bound is compared
    // within an absolute tolerance of 1e-9.
    QVERIFY2(std::fabs(faixa.Minimo - baixo) < 1e-9, qPrintable(QString::number(faixa.Minimo)));
    QVERIFY2(std::fabs(faixa.Maximo - alto) < 1e-9, qPrintable(QString::number(faixa.Maximo)));
    // Whatever the rounding step, the range must still contain both data limits.
    QVERIFY(faixa.Minimo <= minimo && faixa.Maximo >= maximo);
}

void TesteSensoresLogica::theSampleAxisGrowsByTenthsOfASecondOrRollsOverTheLastSecond_data()
{
    QTest::addColumn<bool>("rotativo");
    QTest::addColumn<int>("maior");
    QTest::addColumn<double>("de");
    QTest::addColumn<double>("ate");
    // With no samples yet, the axis spans a tenth of a second at 150 samples a second: 15 samples.
    QTest::newRow("adjustable, start") << false << 0 << 0.0 << 15.0;
    // 151 samples grow the axis to the next multiple of 15, which is 165. At exactly 165 (next
    // row) the axis stays at 165.
    QTest::newRow("adjustable, 151") << false << 151 << 0.0 << 165.0;
    QTest::newRow("adjustable, 165") << false << 165 << 0.0 << 165.0;
    // In rolling mode the axis shows the last second: 600 − 150 = 450 up to 600.
    QTest::newRow("rotating, 600") << true << 600 << 450.0 << 600.0;
}

void TesteSensoresLogica::theSampleAxisGrowsByTenthsOfASecondOrRollsOverTheLastSecond()
{
    QFETCH(bool, rotativo);
    QFETCH(int, maior);
    QFETCH(double, de);
    QFETCH(double, ate);
    QCOMPARE(FaixaX(rotativo, maior, 150), (Faixa{de, ate}));
}

void TesteSensoresLogica::aFixedLimitMustBeANumberOtherThanMinusOne_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("-1") << "-1" << false;
    // −1 is refused however it is written, even with decimals.
    QTest::newRow("-1,000") << "-1,000" << false;
    QTest::newRow("-0,5") << "-0,5" << true;
    // Spaces around the number are accepted.
    QTest::newRow("25,5") << " 25,5 " << true;
    QTest::newRow("empty") << "" << false;
}

void TesteSensoresLogica::aFixedLimitMustBeANumberOtherThanMinusOne()
{
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    QCOMPARE(LeLimiteEixoY(texto).has_value(), aceito);
}

QTEST_GUILESS_MAIN(TesteSensoresLogica)
#include "test_sensores_logica.moc"
