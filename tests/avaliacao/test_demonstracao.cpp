// The built-in demonstration recording: its length, opening, range and
// the alternation of its efforts.

#include "Demonstracao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(Demonstracao, hasTheLengthOpeningAndRangeOfTheRecording)
{
    const std::vector<double> valores = GravacaoDemonstracao();
    ASSERT_EQ(valores.size(), std::size_t(LinhasDemonstracao));
    EXPECT_EQ(valores[0], 5.932);
    EXPECT_EQ(valores[1], 5.916);
    EXPECT_EQ(valores[2], 5.902);
    const auto [menor, maior] = std::minmax_element(valores.begin(), valores.end());
    EXPECT_DOUBLE_EQ(*menor, -18.563);
    EXPECT_DOUBLE_EQ(*maior, 18.663);
    for (double v : valores)
        ASSERT_NEAR(v * 1000, std::round(v * 1000), 1e-6) << v;
}

TEST(Demonstracao, alternatesAgonistAndAntagonistEfforts)
{
    const std::vector<double> valores = GravacaoDemonstracao();
    int trocas = 0;
    int esforcos = 0;
    // An effort as the evaluation sees one with its default thresholds: it
    // starts above 1 kgf and ends below 0,5 kgf.
    bool emEsforco = std::fabs(valores[0]) > 1;
    for (std::size_t i = 1; i < valores.size(); ++i) {
        ASSERT_NE(valores[i], 0.0) << "a zero would be neither direction, at line " << i + 1;
        if ((valores[i] > 0) != (valores[i - 1] > 0))
            ++trocas;
        const double forca = std::fabs(valores[i]);
        if (!emEsforco && forca > 1) {
            emEsforco = true;
            ++esforcos;
        } else if (emEsforco && forca < 0.5) {
            emEsforco = false;
        }
    }
    EXPECT_EQ(trocas, 260);
    EXPECT_EQ(esforcos, 260);
}

TEST(Demonstracao, isTheSameOnEveryCall)
{
    EXPECT_EQ(GravacaoDemonstracao(), GravacaoDemonstracao());
}
