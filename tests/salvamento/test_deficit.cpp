/*
 * Checks AnalisaDeficit, which takes a scheme, the configured repetitions, the agonist and
 * antagonist names, and the repetition rows, and returns the deficit summary. A summary has four
 * rows, right then left, agonist then antagonist, and comes only from schemes "1" and "5i" with
 * each side-and-contraction group holding exactly the configured count. The row builders give
 * every group a known count and known forces, so the data rows can trace maxima, bilateral and
 * agonist/antagonist ratios, initial and final forces and the fatigue index by hand. Figures that
 * would divide by zero are left empty rather than stored as a number.
 */
#include "AnaliseDeficit.h"

#include <QtTest>

// Registers the row vector as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(std::vector<RepeticaoDeficit>)

namespace {

// A and B are passed as the agonist and antagonist names of every call.
const QString A = QStringLiteral("Flexão"), B = QStringLiteral("Extensão");
const QString Dir = QStringLiteral("Direita"), Esq = QStringLiteral("Esquerda");

// `n` repetitions of each side and contraction, in the order of scheme "1":
// right A and B alternating, then left; forces from the given start.
std::vector<RepeticaoDeficit> Completo(int n, double inicio = 10)
{
    std::vector<RepeticaoDeficit> v;
    for (const QString &lado : {Dir, Esq})
        for (int i = 0; i < n; ++i) {
            // With n = 6 the agonist forces run 10 to 15 and the antagonist 8 to 13 on each side,
            // giving the maxima 15 and 13 that the ratio checks use.
            v.push_back({lado, A, inicio + i});
            v.push_back({lado, B, inicio - 2 + i});
        }
    return v;
}

// Rows of one group with the given forces, the other three groups of the
// same size with constant 10 kgf.
std::vector<RepeticaoDeficit> Grupo(const QString &lado, const QString &contracao, const QList<double> &forcas)
{
    std::vector<RepeticaoDeficit> v;
    // The chosen group comes first, then the other three in fixed order, so the total is four
    // times the force count and repetitions can be recovered as size / 4.
    for (double f : forcas)
        v.push_back({lado, contracao, f});
    for (const QString &l : {Dir, Esq})
        for (const QString &c : {A, B})
            if (l != lado || c != contracao)
                for (int i = 0; i < forcas.size(); ++i)
                    v.push_back({l, c, 10});
    return v;
}

} // namespace

class TesteDeficit : public QObject {
    Q_OBJECT

private slots:
    void aSummaryNeedsABilateralSchemeAndEveryGroupComplete_data()
    {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<int>("repeticoes");
        QTest::addColumn<std::vector<RepeticaoDeficit>>("linhas");
        QTest::addColumn<int>("escritas");
        QTest::newRow("scheme 1, 6 x 4 rows") << "1" << 6 << Completo(6) << 4;
        QTest::newRow("scheme 5i") << "5i" << 6 << Completo(6) << 4;
        QTest::newRow("scheme 2 writes none") << "2" << 6 << Completo(6) << 0;
        QTest::newRow("scheme 4s writes none") << "4s" << 6 << Completo(6) << 0;
        // Twenty rows with five repetitions give no summary, while the 24-row cases give one.
        QTest::newRow("20 rows (R = 5) are too few") << "1" << 5 << Completo(5) << 0;
        auto curto = Completo(7);
        curto.pop_back();
        // Removing the last row leaves the left antagonist with 6 of its 7 repetitions.
        QTest::newRow("one group one short") << "1" << 7 << curto << 0;
        auto mais = Completo(6);
        mais.push_back({Esq, B, 12});
        QTest::newRow("one group one over") << "1" << 6 << mais << 0;
        auto caixa = Completo(6);
        caixa[0].Lateral = QStringLiteral("DIREITA");
        // "DIREITA" does not match "Direita", so that row falls in no group and the right agonist
        // is one short.
        QTest::newRow("names compare exactly") << "1" << 6 << caixa << 0;
        // 24 rows, none of them in a group: nothing to average.
        std::vector<RepeticaoDeficit> semLado(24, {QStringLiteral("Sem Lateralidade"), A, 10});
        QTest::newRow("no repetitions configured") << "1" << 0 << semLado << 0;
        // Two per group plus other rows: enough rows, groups complete.
        auto poucos = Completo(2);
        poucos.insert(poucos.end(), 16, {QStringLiteral("Sem Lateralidade"), A, 10});
        // Two rows per group plus 16 rows of no side make 24, and the groups match the configured
        // 2.
        QTest::newRow("two per group among other rows") << "1" << 2 << poucos << 4;
    }
    void aSummaryNeedsABilateralSchemeAndEveryGroupComplete()
    {
        QFETCH(QString, esquema);
        QFETCH(int, repeticoes);
        QFETCH(std::vector<RepeticaoDeficit>, linhas);
        QFETCH(int, escritas);
        QCOMPARE(int(AnalisaDeficit(Esquema::DoTexto(esquema), repeticoes, A, B, linhas).size()), escritas);
    }

    void theFourRowsCarryTheirSideContractionAndRatios()
    {
        const auto linhas = AnalisaDeficit(Esquema::E1, 6, A, B, Completo(6));
        QCOMPARE(linhas.size(), std::size_t(4));
        const QString lados[] = {Dir, Dir, Esq, Esq};
        const QString contracoes[] = {A, B, A, B};
        for (int i = 0; i < 4; ++i) {
            const LinhaDeficit &l = linhas[std::size_t(i)];
            // Cont numbers the rows 1 to 4 in output order.
            QCOMPARE(l.Cont, i + 1);
            QCOMPARE(l.Lateral, lados[i]);
            QCOMPARE(l.Contracao, contracoes[i]);
            // The four bilateral ratios are set only on the first row.
            QCOMPARE(l.RelMaxAgDirMaxAgEsq.has_value(), i == 0);
            QCOMPARE(l.RelMaxAgEsqMaxAgDir.has_value(), i == 0);
            QCOMPARE(l.RelMaxAnDirMaxAnEsq.has_value(), i == 0);
            QCOMPARE(l.RelMaxAnEsqMaxAnDir.has_value(), i == 0);
        }
        // Agonist rows carry 0 in both agonist/antagonist ratios; the antagonist rows carry the
        // side's maxima ratio, 15 / 13 × 100.
        QCOMPARE(*linhas[0].RelAgAn, 0.0);
        QCOMPARE(*linhas[0].RelAnAg, 0.0);
        QCOMPARE(*linhas[2].RelAgAn, 0.0);
        // agonist maximum 15, antagonist 13 on both sides
        QCOMPARE(*linhas[1].RelAgAn, 15.0 / 13.0 * 100);
        QCOMPARE(*linhas[1].RelAnAg, 13.0 / 15.0 * 100);
        QCOMPARE(*linhas[3].RelAgAn, 15.0 / 13.0 * 100);
        QCOMPARE(linhas[0].FMaxKgf, 15.0);
        QCOMPARE(linhas[1].FMaxKgf, 13.0);
    }

    void figuresOfTheRows_data()
    {
        QTest::addColumn<std::vector<RepeticaoDeficit>>("linhas");
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("figura");
        QTest::addColumn<double>("esperado"); // NaN: left empty
        const double vazio = qQNaN();
        auto bilateral = Grupo(Dir, A, {20, 20, 20, 20, 20, 20});
        for (auto &r : bilateral)
            if (r.Lateral == Esq && r.Contracao_Texto == A)
                r.KGF_MAX = 16;
        // The left agonist is raised to 16 while the right stays at 20, so 20 / 16 × 100 = 125 and
        // 16 / 20 × 100 = 80.
        QTest::newRow("right/left 20/16") << bilateral << 0 << "RelMaxAgDirMaxAgEsq" << 125.0;
        QTest::newRow("left/right 16/20") << bilateral << 0 << "RelMaxAgEsqMaxAgDir" << 80.0;
        const auto fadiga = Grupo(Dir, A, {10, 11, 12, 9, 9, 9, 8, 7});
        // Eight repetitions: initial force (10 + 11 + 12) / 3 = 11, final (9 + 8 + 7) / 3 = 8,
        // fatigue (1 − 8 / 11) × 100 ≈ 27.27.
        QTest::newRow("initial force") << fadiga << 0 << "FInicialKgf" << 11.0;
        QTest::newRow("final force") << fadiga << 0 << "FFinalKgf" << 8.0;
        QTest::newRow("fatigue index") << fadiga << 0 << "IndiceFadiga" << (1 - 8.0 / 11.0) * 100;
        QTest::newRow("fatigue index ~27.27") << fadiga << 0 << "IndiceFadigaArredondado" << 27.27;
        const auto zerado = Grupo(Esq, B, {0, 0, 0, 0, 0, 0});
        // Row 3 is the left antagonist, all zero: left agonist max 10 over 0 is left empty, while
        // 0 over 10 gives 0.
        QTest::newRow("zero maximum: no agonist/antagonist ratio") << zerado << 3 << "RelAgAn" << vazio;
        QTest::newRow("zero maximum: the other ratio is 0") << zerado << 3 << "RelAnAg" << 0.0;
        QTest::newRow("zero maximum: no bilateral ratio") << zerado << 0 << "RelMaxAnEsqMaxAnDir" << 0.0;
        QTest::newRow("zero maximum: no bilateral ratio over it") << zerado << 0 << "RelMaxAnDirMaxAnEsq" << vazio;
        QTest::newRow("zero initial force: no fatigue index") << zerado << 3 << "IndiceFadiga" << vazio;
        QTest::newRow("zero initial force: the final force stays") << zerado << 3 << "FFinalKgf" << 0.0;
        const auto negativo = Grupo(Dir, B, {-3, -2, -4, -1, -2, -5});
        // All forces below zero still give a maximum of 0, so the maximum starts at 0, not at the
        // first force.
        QTest::newRow("maxima start from 0") << negativo << 1 << "FMaxKgf" << 0.0;
    }
    void figuresOfTheRows()
    {
        QFETCH(std::vector<RepeticaoDeficit>, linhas);
        QFETCH(int, linha);
        QFETCH(QString, figura);
        QFETCH(double, esperado);
        // Grupo gives four equal groups, so a quarter of the rows is the repetition count.
        const int repeticoes = int(linhas.size() / 4);
        const auto saida = AnalisaDeficit(Esquema::E1, repeticoes, A, B, linhas);
        QCOMPARE(saida.size(), std::size_t(4));
        const LinhaDeficit &l = saida[std::size_t(linha)];
        const std::map<QString, std::optional<double>> figuras = {
            {"FMaxKgf", l.FMaxKgf},
            {"FInicialKgf", l.FInicialKgf},
            {"FFinalKgf", l.FFinalKgf},
            {"IndiceFadiga", l.IndiceFadiga},
            {"IndiceFadigaArredondado",
             l.IndiceFadiga ? std::optional<double>(std::round(*l.IndiceFadiga * 100) / 100) : std::nullopt},
            {"RelAgAn", l.RelAgAn},
            {"RelAnAg", l.RelAnAg},
            {"RelMaxAgDirMaxAgEsq", l.RelMaxAgDirMaxAgEsq},
            {"RelMaxAgEsqMaxAgDir", l.RelMaxAgEsqMaxAgDir},
            {"RelMaxAnDirMaxAnEsq", l.RelMaxAnDirMaxAnEsq},
            {"RelMaxAnEsqMaxAnDir", l.RelMaxAnEsqMaxAnDir}};
        const std::optional<double> valor = figuras.at(figura);
        // A NaN expectation means the figure must be empty.
        if (qIsNaN(esperado)) {
            QVERIFY2(!valor, "left empty");
            return;
        }
        QVERIFY(valor);
        // The figure must be a real number and not an infinity or NaN from a division by zero.
        QVERIFY(std::isfinite(*valor));
        QCOMPARE(*valor, esperado);
    }

    void withFewerThanThreeRepetitionsTheBoundaryRowCountsAgain()
    {
        auto linhas = Grupo(Dir, A, {10, 20});
        linhas.insert(linhas.end(), 16, {QStringLiteral("Sem Lateralidade"), A, 10});
        const auto saida = AnalisaDeficit(Esquema::E1, 2, A, B, linhas);
        QCOMPARE(saida.size(), std::size_t(4));
        // With two repetitions the three-row windows reuse a row: initial (10 + 20 + 20) / 3 = 50
        // / 3 counts the second twice, final (10 + 10 + 20) / 3 = 40 / 3 counts the first twice.
        QCOMPARE(saida[0].FInicialKgf, 50.0 / 3);
        QCOMPARE(saida[0].FFinalKgf, 40.0 / 3);
    }
};

// The analysis needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TesteDeficit)
#include "test_deficit.moc"
