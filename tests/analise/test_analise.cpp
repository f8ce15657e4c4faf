// The force–time analysis against recordings whose answers are known in
// closed form, at the sampling frequencies of the interface, and its
// refusals of what it cannot analyse.

#include "ArquivosAnalise.h"
#include "Gravacoes.h"

#include <QtTest>

using namespace analise;

class TesteAnalise : public QObject {
    Q_OBJECT

private slots:
    void aStraightRiseGivesItsSlopeAsEveryRfd_data();
    void aStraightRiseGivesItsSlopeAsEveryRfd();
    void anExponentialRiseMatchesTheClosedForms_data();
    void anExponentialRiseMatchesTheClosedForms();
    void noisyRestsMoveTheThresholdAsTheMethodSays_data();
    void noisyRestsMoveTheThresholdAsTheMethodSays();
    void aContractionTooShortFor200MsLeavesThoseValuesOut();
    void aRestShorterThan50MsMarksTheOnsetUnreliable();
    void aContractionThatNeverPassesTheThresholdIsMarked();
    void aNegativeContractionIsAnalysedOnItsMagnitude();
    void oneSideGivesNoSymmetryAndTwoSidesCompareTheirBestThree();
    void statisticsAcrossRepetitions();
    void whatCannotBeAnalysedGivesAnEmptyAnalysisWithAMessage_data();
    void whatCannotBeAnalysedGivesAnEmptyAnalysisWithAMessage();
    void methodsAreReadAsTheCommandLineSpellsThem();
    void theCsvHasTheColumnsInOrderAndTheChosenDecimal();
};

namespace {

// Any count other than one aborts the whole test run through qFatal, naming the count and the
// analysis message, instead of failing just this test.
const Contracao &Unica(const Analise &a)
{
    if (a.Contracoes.size() != 1)
        qFatal("%d contrações (%s)", int(a.Contracoes.size()), qPrintable(a.Mensagem));
    return a.Contracoes.front();
}

// The tolerance is relative to the expected value, so with esperado 0 only an exact 0 passes.
bool Perto(double valor, double esperado, double relativo)
{
    return std::abs(valor - esperado) <= relativo * std::abs(esperado);
}

// On failure it reports the expression text, its value and the expected value, both to 10
// significant digits.
#define VERIFICA_PERTO(valor, esperado, relativo)                                                                    \
    QVERIFY2(Perto(valor, esperado, relativo),                                                                       \
             qPrintable(QStringLiteral("%1 = %2, esperado %3").arg(QLatin1String(#valor), QString::number(valor, 'g', 10), QString::number(esperado, 'g', 10))))

} // namespace

void TesteAnalise::aStraightRiseGivesItsSlopeAsEveryRfd_data()
{
    QTest::addColumn<double>("frequencia");
    QTest::addColumn<double>("inclinacao");
    // This gives eight rows: four sampling frequencies, each with two slopes.
    for (double f : {50.0, 100.0, 300.0, 600.0})
        for (double s : {800.0, 3000.0})
            QTest::addRow("%g Hz, %g N/s", f, s) << f << s;
}

void TesteAnalise::aStraightRiseGivesItsSlopeAsEveryRfd()
{
    QFETCH(double, frequencia);
    QFETCH(double, inclinacao);
    // The rise lasts well past 200 ms after the onset before it levels off.
    const double teto = inclinacao * 0.5;
    const double repouso = 1.0;
    // One effort: 1 s of noiseless rest, then the ramp for 1,5 s.
    const Entrada e = Grava(frequencia, {{repouso, 0, Rampa(inclinacao, teto), 1.5}});
    const Analise a = Analisa(e, {});
    const Contracao &c = Unica(a);
    QCOMPARE(c.BaseMedia, 0.0);
    QCOMPARE(c.BaseDP, 0.0);
    QCOMPARE(c.Limiar, 2.0); // 3 SD of a flat rest is less than the 2 N floor
    // From 300 Hz every value must be reliable; below that, some short windows may not be.
    QVERIFY(c.TodaConfiavel() || frequencia < 300);

    // The rise starts at the first sample after the rest, the onset is the
    // threshold's height up it.
    const double inicioReal = (repouso * frequencia + 1) / frequencia;
    // A 2 N threshold on an 800 N/s rise is reached 2,5 ms later.
    const double inicioEsperado = inicioReal + c.Limiar / inclinacao;
    // One sampling period is allowed, since the onset falls between samples.
    QVERIFY2(std::abs(c.Valores[Inicio] - inicioEsperado) <= 1 / frequencia,
             qPrintable(QStringLiteral("início %1, esperado %2").arg(c.Valores[Inicio]).arg(inicioEsperado)));

    // On a straight line every rate of force development equals the slope, within 0,5%.
    for (int v : {Rfd50, Rfd100, Rfd200, RfdPico})
        VERIFICA_PERTO(c.Valores[size_t(v)], inclinacao, 0.005);
    const std::array<double, 3> janelas{0.05, 0.1, 0.2};
    for (size_t k = 0; k < 3; ++k)
        VERIFICA_PERTO(c.Valores[Forca50 + k], c.Limiar + inclinacao * janelas[k], 0.005);
    // ∫ (threshold + slope·t) dt over the window.
    for (size_t k = 1; k < 3; ++k) {
        const double w = janelas[k];
        // Starting k at 1 pairs Impulso100 with the 0,1 s window and Impulso200 with the 0,2 s
        // one. For example, 2 × 0,1 + 800 × 0,01 / 2 = 4,2 N·s.
        VERIFICA_PERTO(c.Valores[Impulso100 + k - 1], c.Limiar * w + inclinacao * w * w / 2, 0.005);
    }
    VERIFICA_PERTO(c.Valores[ForcaPico], teto, 1e-9);
    // Time to peak is counted from the onset. The relative tolerance, 1,5 periods over the
    // expected time, allows 1,5 sampling periods in absolute terms.
    VERIFICA_PERTO(c.Valores[TempoPico], (teto - c.Limiar) / inclinacao, 1.5 / frequencia / ((teto - c.Limiar) / inclinacao));
    // At 50 Hz the 0–50 ms window spans 2,5 periods and the 20 ms window one.
    QCOMPARE(c.Confiavel[Rfd50], frequencia > 50);
    // With these rows, RfdPico is reliable only at 300 and 600 Hz.
    QCOMPARE(c.Confiavel[RfdPico], frequencia >= 150);
    QVERIFY(c.Confiavel[Rfd100] && c.Confiavel[Impulso200]);
}

void TesteAnalise::anExponentialRiseMatchesTheClosedForms_data()
{
    QTest::addColumn<double>("frequencia");
    QTest::addColumn<double>("tolerancia");
    // Straight lines between samples under a curve: the error shrinks with
    // the square of the period.
    QTest::addRow("50 Hz") << 50.0 << 0.03;
    QTest::addRow("100 Hz") << 100.0 << 0.008;
    // The tolerance does not shrink below 0,5% at the two higher frequencies.
    QTest::addRow("300 Hz") << 300.0 << 0.005;
    QTest::addRow("600 Hz") << 600.0 << 0.005;
}

void TesteAnalise::anExponentialRiseMatchesTheClosedForms()
{
    QFETCH(double, frequencia);
    QFETCH(double, tolerancia);
    const double amplitude = 600, tau = 0.150;
    const Entrada e = Grava(frequencia, {{1.0, 0, Exponencial(amplitude, tau), 1.5}});
    // A fixed 5 N threshold keeps the onset independent of the rest statistics.
    const Analise a = Analisa(e, MetodoInicio{MetodoInicio::Fixo, 5});
    const Contracao &c = Unica(a);
    QCOMPARE(c.Limiar, 5.0);

    const auto forca = [&](double t) { return amplitude * (1 - std::exp(-t / tau)); };
    const auto integral = [&](double t0, double t1) {
        return amplitude * (t1 - t0) + amplitude * tau * (std::exp(-t1 / tau) - std::exp(-t0 / tau));
    };
    // The true onset, measured from the start of the rise.
    const double t0 = -tau * std::log(1 - c.Limiar / amplitude);
    const double inicioReal = (1.0 * frequencia + 1) / frequencia;
    QVERIFY(std::abs(c.Valores[Inicio] - (inicioReal + t0)) <= 1 / frequencia);
    const std::array<double, 3> janelas{0.05, 0.1, 0.2};
    for (size_t k = 0; k < 3; ++k) {
        const double w = janelas[k];
        VERIFICA_PERTO(c.Valores[Forca50 + k], forca(t0 + w), tolerancia);
        // The threshold equals F(t0) by construction, so each RFD is the rise over the window
        // divided by its length.
        VERIFICA_PERTO(c.Valores[Rfd50 + k], (forca(t0 + w) - c.Limiar) / w, tolerancia);
        if (k > 0)
            VERIFICA_PERTO(c.Valores[Impulso100 + k - 1], integral(t0, t0 + w), tolerancia);
    }
    // The steepest window is the first that starts at a sample after the onset.
    const double passo = std::max(1.0, std::round(0.02 * frequencia)) / frequencia;
    // This is the first sample time at or after t0, measured from the rise. The 1e-9 keeps a t0
    // that falls exactly on a sample from moving to the next one.
    const double primeira = std::ceil(t0 * frequencia - 1e-9) / frequencia;
    VERIFICA_PERTO(c.Valores[RfdPico], (forca(primeira + passo) - forca(primeira)) / passo, 1e-9);
    // The last rise sample is evaluated at (duracao − 1)/f, which is 1,5 s less one period.
    VERIFICA_PERTO(c.Valores[ImpulsoTotal], integral(t0, 1.5 - 1 / frequencia), tolerancia);
}

void TesteAnalise::noisyRestsMoveTheThresholdAsTheMethodSays_data()
{
    QTest::addColumn<double>("frequencia");
    QTest::addColumn<double>("ruido");
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<double>("fator"); // SDs above the baseline, 0 for the fixed threshold
    for (double f : {50.0, 100.0, 300.0, 600.0}) {
        // Each frequency gets 3 and 5 SD on 1,5 N noise, 3 SD on 0,2 N noise, and a fixed 15 N
        // threshold. For the 0,2 N noise, 3 × 0,2 = 0,6 N, so the 2 N floor applies.
        QTest::addRow("%g Hz, 3 DP", f) << f << 1.5 << "3dp" << 3.0;
        QTest::addRow("%g Hz, 5 DP", f) << f << 1.5 << "5dp" << 5.0;
        QTest::addRow("%g Hz, 3 DP of a quiet rest", f) << f << 0.2 << "3dp" << 3.0;
        QTest::addRow("%g Hz, fixo 15 N", f) << f << 1.5 << "fixo:15" << 0.0;
    }
}

void TesteAnalise::noisyRestsMoveTheThresholdAsTheMethodSays()
{
    QFETCH(double, frequencia);
    QFETCH(double, ruido);
    QFETCH(QString, metodo);
    QFETCH(double, fator);
    const double inclinacao = 1000;
    const Entrada e = Grava(frequencia, {{1.0, ruido, Rampa(inclinacao, 500), 1.5}});
    const Analise a = Analisa(e, *MetodoInicio::Le(metodo));
    const Contracao &c = Unica(a);

    // 300 ms of rest: the SD is estimated from 15 samples at 50 Hz and 180 at 600 Hz.
    const double amostras = 0.3 * frequencia;
    // The baseline is 300 ms rounded to whole samples; 15 samples at 50 Hz give 0,3 s.
    QCOMPARE(c.BaseDuracao, std::round(amostras) / frequencia);
    // Four standard errors of a sample SD, σ/√(2(n − 1)), are allowed. At 50 Hz with σ = 1,5 N
    // this is 6/√28 ≈ 1,13 N.
    QVERIFY2(std::abs(c.BaseDP - ruido) < 4 * ruido / std::sqrt(2 * (amostras - 1)),
             qPrintable(QStringLiteral("DP %1 de um ruído de %2").arg(c.BaseDP).arg(ruido)));
    // The mean must lie within four standard errors of zero.
    QVERIFY(std::abs(c.BaseMedia) < 4 * ruido / std::sqrt(amostras));
    // For example, 5 × 1,5 = 7,5 N above the mean; a fixed method adds 15 N whatever the noise.
    const double altura = fator > 0 ? std::max(fator * c.BaseDP, 2.0) : 15.0;
    QCOMPARE(c.Limiar, c.BaseMedia + altura);
    // The rise itself has no noise: the onset is where it reaches the threshold.
    const double inicioReal = (1.0 * frequencia + 1) / frequencia;
    QVERIFY2(std::abs(c.Valores[Inicio] - (inicioReal + c.Limiar / inclinacao)) <= 1 / frequencia,
             qPrintable(QStringLiteral("início %1, limiar %2").arg(c.Valores[Inicio]).arg(c.Limiar)));
    QVERIFY(c.Confiavel[Inicio]);
}

void TesteAnalise::aContractionTooShortFor200MsLeavesThoseValuesOut()
{
    // A 150 ms ramp at 300 Hz reaches 150 N and then drops to 0, so the contraction ends before
    // any 200 ms window closes.
    const Entrada e = Grava(300, {{1.0, 0, Rampa(1000, 1000), 0.150}});
    const Contracao &c = Unica(Analisa(e, {}));
    for (int v : {Forca200, Rfd200, Impulso200}) {
        QVERIFY(!Tem(c.Valores[size_t(v)]));
        QVERIFY(!c.Confiavel[size_t(v)]);
    }
    for (int v : {Forca100, Rfd100, Impulso100, RfdPico, ImpulsoTotal}) {
        QVERIFY(Tem(c.Valores[size_t(v)]));
        QVERIFY(c.Confiavel[size_t(v)]);
    }
    QVERIFY(c.Motivos.contains(QStringLiteral("contração mais curta que 200 ms")));
    QVERIFY(TextoConfiavel(c).startsWith(QStringLiteral("não confiável: Forca_200_N, RFD_0_200_Ns")));
}

void TesteAnalise::aRestShorterThan50MsMarksTheOnsetUnreliable()
{
    // Two efforts 30 ms apart: the second has 30 ms of rest for its baseline.
    const Entrada e = Grava(600, {{1.0, 0, Rampa(1000, 300), 1.0}, {0.030, 0, Rampa(1000, 300), 1.0}});
    const Analise a = Analisa(e, {});
    QCOMPARE(a.Contracoes.size(), size_t(2));
    QVERIFY(a.Contracoes[0].TodaConfiavel());
    const Contracao &c = a.Contracoes[1];
    QVERIFY(c.BaseDuracao < 0.050);
    QVERIFY(c.InicioRepouso > a.Contracoes[0].Ultima); // never a sample of the contraction before
    QVERIFY(!c.Confiavel[Inicio] && !c.Confiavel[Rfd100] && c.Confiavel[ForcaPico]);
    VERIFICA_PERTO(c.Valores[Rfd100], 1000, 0.005); // still given
    QVERIFY(c.Motivos.contains(QStringLiteral("repouso antes da contração menor que 50 ms")));
}

void TesteAnalise::aContractionThatNeverPassesTheThresholdIsMarked()
{
    const Entrada e = Grava(100, {{1.0, 0, Rampa(1000, 200), 1.0}});
    // A 200 N plateau against a fixed 250 N threshold never passes it, yet the peak is still
    // reported.
    const Contracao &c = Unica(Analisa(e, MetodoInicio{MetodoInicio::Fixo, 250}));
    QVERIFY(!c.PassaLimiar);
    QVERIFY(!c.Confiavel[Inicio] && !c.Confiavel[Rfd50]);
    QVERIFY(c.Motivos.contains(QStringLiteral("a força não passa do limiar")));
    QCOMPARE(c.Valores[ForcaPico], 200.0);
}

void TesteAnalise::aNegativeContractionIsAnalysedOnItsMagnitude()
{
    // The same ramp is analysed once positive and once negated; every value must match exactly.
    Esforco x{1.0, 0, Rampa(1500, 600), 1.0};
    const Contracao positiva = Unica(Analisa(Grava(300, {x}), {}));
    x.Sinal = -1;
    const Contracao negativa = Unica(Analisa(Grava(300, {x}), {}));
    QCOMPARE(negativa.Sinal, -1);
    for (int v = 0; v < NumValores; ++v)
        QCOMPARE(negativa.Valores[size_t(v)], positiva.Valores[size_t(v)]);
}

void TesteAnalise::oneSideGivesNoSymmetryAndTwoSidesCompareTheirBestThree()
{
    const auto lado = [](const QString &lateral, double pico) {
        // Slope 4 × peak brings each side to its peak in 250 ms.
        return Esforco{1.0, 0, Rampa(pico * 4, pico), 1.0, 1, lateral};
    };
    // Two efforts on one side give one group and no symmetry.
    const Analise so = Analisa(Grava(100, {lado("Direita", 400), lado("Direita", 420)}), {});
    QCOMPARE(so.Grupos.size(), size_t(1));
    QVERIFY(so.Simetrias.empty());

    const Analise ambos = Analisa(
        Grava(100, {lado("Direita", 400), lado("Direita", 500), lado("Direita", 450), lado("Direita", 300),
                    lado("Esquerda", 360), lado("Esquerda", 360), lado("Esquerda", 360)}),
        {});
    QCOMPARE(ambos.Simetrias.size(), size_t(1));
    const Simetria &s = ambos.Simetrias.front();
    QCOMPARE(s.LadoA, QStringLiteral("Direita"));
    QCOMPARE(s.LadoB, QStringLiteral("Esquerda"));
    // Best three on the right: 500, 450, 400.
    QCOMPARE(s.Indice[0], 360.0 / 450.0 * 100);
    QCOMPARE(s.Assimetria[0], 100 - 360.0 / 450.0 * 100);
    QCOMPARE(s.MaisForte[0], QStringLiteral("Direita"));
}

void TesteAnalise::statisticsAcrossRepetitions()
{
    std::vector<Esforco> esforcos;
    // For peaks of 300 to 390 N the mean is 345 and the sample SD is √(4500/3) ≈ 38,7 N.
    for (double pico : {300.0, 330.0, 360.0, 390.0})
        esforcos.push_back({1.0, 0, Rampa(pico * 4, pico), 1.0});
    const Analise a = Analisa(Grava(100, esforcos), {});
    QCOMPARE(a.Grupos.size(), size_t(1));
    const Grupo &g = a.Grupos.front();
    const Resumo &r = g.Resumos[ForcaPico];
    QCOMPARE(r.N, 4);
    QCOMPARE(r.Media, 345.0);
    VERIFICA_PERTO(r.DP, std::sqrt((45.0 * 45 * 2 + 15.0 * 15 * 2) / 3), 1e-12);
    VERIFICA_PERTO(r.CV, r.DP / 345.0 * 100, 1e-12);
    QCOMPARE(r.Melhor, 390.0);
    // The mean of the best three is (390 + 360 + 330) / 3 = 360.
    QCOMPARE(r.Melhores3, 360.0);
    // The zero-based index 3 is the 390 N repetition.
    QCOMPARE(g.MelhorContracao, 3);
    // The best repetition's other values come with it.
    QCOMPARE(g.Resumos[Rfd100].Melhor, a.Contracoes[3].Valores[Rfd100]);
}

void TesteAnalise::whatCannotBeAnalysedGivesAnEmptyAnalysisWithAMessage_data()
{
    QTest::addColumn<Entrada>("entrada");
    QTest::addColumn<QString>("mensagem");
    // Each row spoils this valid recording in one way.
    const Entrada boa = Grava(100, {{1.0, 0, Rampa(1000, 300), 1.0}});
    Entrada e = boa;
    e.Peso = 0;
    QTest::addRow("zero weight") << e << "peso corporal zero ou negativo";
    e.Peso = -70;
    QTest::addRow("negative weight") << e << "peso corporal zero ou negativo";
    // 5 N is about half a kgf, so no sample is marked as a contraction.
    e = Grava(100, {{1.0, 0, Rampa(1000, 5), 1.0}}); // never reaches 1 kgf
    QTest::addRow("no contraction") << e << "não tem contrações";
    // Clearing the samples as well gives the same message.
    e.Amostras.clear();
    QTest::addRow("no samples") << e << "não tem contrações";
    e = boa;
    e.Frequencia = 0;
    QTest::addRow("no frequency") << e << "não tem amostras";
    e = boa;
    e.Problema = QStringLiteral("A avaliação 1 foi gravada por outra versão do programa");
    QTest::addRow("another version") << e << "outra versão";
}

void TesteAnalise::whatCannotBeAnalysedGivesAnEmptyAnalysisWithAMessage()
{
    QFETCH(Entrada, entrada);
    QFETCH(QString, mensagem);
    const Analise a = Analisa(entrada, {});
    QVERIFY(a.Vazia());
    QVERIFY(a.Grupos.empty() && a.Simetrias.empty());
    QVERIFY2(a.Mensagem.contains(mensagem), qPrintable(a.Mensagem));
    // Only the heading line.
    QCOMPARE(CsvAnalise(a, Decimal::Virgula).count('\n'), 1);
}

void TesteAnalise::methodsAreReadAsTheCommandLineSpellsThem()
{
    // The SD methods are read regardless of case, and the fixed value takes either decimal
    // separator.
    QCOMPARE(MetodoInicio::Le("3dp"), (MetodoInicio{MetodoInicio::TresDP, 0}));
    QCOMPARE(MetodoInicio::Le("5DP"), (MetodoInicio{MetodoInicio::CincoDP, 0}));
    QCOMPARE(MetodoInicio::Le("fixo:12,5"), (MetodoInicio{MetodoInicio::Fixo, 12.5}));
    QCOMPARE(MetodoInicio::Le("fixo:12.5"), (MetodoInicio{MetodoInicio::Fixo, 12.5}));
    // Empty text, unknown SD counts, a missing value, zero, negative and non-finite values are all
    // refused.
    for (const char *ruim : {"", "4dp", "fixo", "fixo:", "fixo:0", "fixo:-3", "fixo:abc", "fixo:nan", "fixo:inf"})
        QVERIFY2(!MetodoInicio::Le(QLatin1String(ruim)), ruim);
    // Nome uses a comma by default and the given decimal character otherwise.
    QCOMPARE(MetodoInicio({MetodoInicio::Fixo, 12.5}).Nome(), QStringLiteral("fixo 12,5 N"));
    QCOMPARE(MetodoInicio({MetodoInicio::Fixo, 12.5}).Nome(QLatin1Char('.')), QStringLiteral("fixo 12.5 N"));
    QCOMPARE(MetodoInicio().Nome(), QStringLiteral("3 DP"));
}

void TesteAnalise::theCsvHasTheColumnsInOrderAndTheChosenDecimal()
{
    const Analise a = Analisa(Grava(50, {{1.0, 0, Rampa(1000, 300), 1.0}}), {});
    const QList<QByteArray> virgula = CsvAnalise(a, Decimal::Virgula).split('\n');
    // The heading ends in "\r" before the split "\n", so lines are separated by CRLF.
    QCOMPARE(virgula[0], QByteArray("Avaliacao;Contracao_Numero;Contracao_Texto;Lateral;Inicio_s;Forca_Pico_N;"
                                    "Tempo_Pico_s;Forca_50_N;Forca_100_N;Forca_200_N;RFD_0_50_Ns;RFD_0_100_Ns;"
                                    "RFD_0_200_Ns;RFD_Pico_Ns;Impulso_0_100_Ns;Impulso_0_200_Ns;Impulso_Total_Ns;"
                                    "Metodo;Confiavel\r"));
    const QList<QByteArray> campos = virgula[1].split(';');
    // This is the same number of fields as in the heading.
    QCOMPARE(campos.size(), 19);
    QCOMPARE(campos[2], QByteArray("FLEXÃO"));
    // The peak force is written with three decimals and a comma.
    QCOMPARE(campos[5], QByteArray("300,000"));
    QCOMPARE(campos[17], QByteArray("3 DP"));
    // At 50 Hz the 50 ms windows and the peak RFD are unreliable. The trimming removes the
    // trailing "\r".
    QCOMPARE(QString::fromUtf8(campos[18]).trimmed(),
             QStringLiteral("não confiável: Forca_50_N, RFD_0_50_Ns, RFD_Pico_Ns"));
    const QList<QByteArray> ponto = CsvAnalise(a, Decimal::Ponto).split('\n');
    // The numeric columns start after the four identifying fields.
    const QList<QByteArray> numeros = ponto[1].split(';').mid(4, NumValores);
    QCOMPARE(numeros[1], QByteArray("300.000"));
    for (const QByteArray &n : numeros)
        QVERIFY2(!n.contains(','), n.constData());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TesteAnalise)
#include "test_analise.moc"
