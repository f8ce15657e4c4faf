// The settings an evaluation start reads and the scheme they decide.

#include "AjustesVyrax.h"
#include "Ensaio.h"

#include <gtest/gtest.h>

namespace {

// Tests that the settings read at an evaluation start, written by `Configura` to a real file in
// section "Dados", decide the scheme, the repetitions and the total contractions. They also check
// decimal settings with a decimal comma and their defaults, the duration split, the conversion of
// signalling thresholds, the demonstration names and how many overlaid curves are kept. Each
// parameterised case overrides only a few keys of the base in `Configura`.
struct CasoEsquema {
    const char *nome;
    Ajustes ajustes;
    Esquema esquema;
    int repeticoes;
    int totalContracoes;
};

// Prints only the case name, so a failing parameter is named in gtest's output.
void PrintTo(const CasoEsquema &c, std::ostream *os) { *os << c.nome; }

class DecisaoEsquema : public ::testing::TestWithParam<CasoEsquema> {};

TEST_P(DecisaoEsquema, NamesAndOrderFlagsDecideTheScheme)
{
    const CasoEsquema &caso = GetParam();
    const ConfiguracaoTeste c = Configura(caso.ajustes);
    EXPECT_EQ(c.esquema, caso.esquema);
    EXPECT_EQ(c.NumeroRepeticao, caso.repeticoes);
    EXPECT_EQ(c.TotalContracoes, caso.totalContracoes);
}

// Both order flags set still give E1. For E1 and E5i the total is repetitions times four, e.g. 4 →
// 16. E4s reads "5" as 10 repetitions with 10 contractions. An empty repetition count defaults to
// 3 for E1, 5 for E5i and 0 for E5s.
INSTANTIATE_TEST_SUITE_P(
    Casos, DecisaoEsquema,
    ::testing::Values(
        CasoEsquema{"FourNamesSequential", {{"NumeroRepeticao", "4"}}, Esquema::E1, 4, 16},
        CasoEsquema{"FourNamesIntercalated", {{"LSequencial", "0"}, {"LIntercalada", "1"}, {"NumeroRepeticao", "2"}},
                    Esquema::E5i, 2, 8},
        CasoEsquema{"BothOrdersPreferScheme1", {{"LIntercalada", "1"}}, Esquema::E1, 3, 12},
        CasoEsquema{"NoSecondSide", {{"LateralContraria", ""}}, Esquema::E2, 3, 0},
        CasoEsquema{"NoContraryContractionSequential", {{"ContracaoContraria", ""}, {"NumeroRepeticao", "5"}},
                    Esquema::E4s, 10, 10},
        CasoEsquema{"NoContraryContractionIntercalated",
                    {{"ContracaoContraria", ""}, {"LSequencial", "0"}, {"LIntercalada", "1"}},
                    Esquema::E4i, 3, 6},
        CasoEsquema{"OneSideOneContraction", {{"LateralContraria", ""}, {"ContracaoContraria", ""}}, Esquema::E5s, 3,
                    0},
        CasoEsquema{"ThreeNamesWithoutOrder", {{"ContracaoContraria", ""}, {"LSequencial", "0"}}, Esquema::Nenhum, 3,
                    0},
        CasoEsquema{"NoFirstSide", {{"IniciaLateral", ""}}, Esquema::Nenhum, 3, 0},
        CasoEsquema{"Scheme1DefaultsToThreeRepetitions", {{"NumeroRepeticao", ""}}, Esquema::E1, 3, 12},
        CasoEsquema{"Scheme5iDefaultsToFiveRepetitions",
                    {{"NumeroRepeticao", ""}, {"LSequencial", "0"}, {"LIntercalada", "1"}}, Esquema::E5i, 5, 20},
        CasoEsquema{"Scheme5sDefaultsToNoRepetitions",
                    {{"NumeroRepeticao", ""}, {"LateralContraria", ""}, {"ContracaoContraria", ""}}, Esquema::E5s, 0,
                    0}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(Configuracao, DecimalSettingsReadTheDecimalCommaAndFallBackToTheirDefaults)
{
    // "1,5" reads as 1.5; "abc" falls back to 0.5 and its key is listed in `ValoresInvalidos`;
    // `Alavanca` is absent from the base and still reads "0,35".
    const ConfiguracaoTeste c = Configura({{"Inicia", "1,5"}, {"MCiclo", "abc"}, {"Alavanca", "0,35"}});
    EXPECT_DOUBLE_EQ(c.Inicia, 1.5);
    EXPECT_DOUBLE_EQ(c.MCiclo, 0.5);
    EXPECT_DOUBLE_EQ(c.Alavanca, 0.35);
    EXPECT_EQ(c.ValoresInvalidos, QStringList{QStringLiteral("MCiclo")});
}

TEST(Configuracao, TestDurationSplitsIntoMinutesAndSeconds)
{
    // 185 seconds splits into 3 minutes and 5 seconds.
    const ConfiguracaoTeste c = Configura({{"DuracaoTeste", "185"}});
    EXPECT_EQ(c.DuracaoMinutos, 3);
    EXPECT_EQ(c.DuracaoSegundos, 5);
}

TEST(Configuracao, SignallingThresholdsInNewtonsAreConvertedToKgf)
{
    // 98.1 N becomes 10 kgf, a division by 9.81.
    const ConfiguracaoTeste c = Configura({{"ForcaSinaliza", "2"}, {"MaxSinaliza", "98,1"}});
    EXPECT_DOUBLE_EQ(c.MaxSinaliza, 10);
}

TEST(Configuracao, TheDemonstrationNamesReplaceEmptyContractionNames)
{
    QTemporaryDir pasta;
    RegistroIni registro = RegistroIni::DoArquivo(pasta.filePath(QStringLiteral("c.ini")));
    registro.WriteString(QStringLiteral("Dados"), QStringLiteral("IniciaContracao"), QString());
    // With the demonstration flag set, the empty names become Flexão and Extensão even though
    // `NomesContracao` passes none.
    const ConfiguracaoTeste demo = CarregaConfiguracao(registro, NomesContracao{{}, {}, true});
    EXPECT_EQ(demo.IniciaContracao, QStringLiteral("Flexão"));
    EXPECT_EQ(demo.ContracaoContraria, QStringLiteral("Extensão"));
    EXPECT_EQ(demo.esquema, Esquema::E1);
    // Outside demonstration the empty starting name stays empty, while the contrary name takes the
    // given Adução.
    const ConfiguracaoTeste ao_vivo =
        CarregaConfiguracao(registro, NomesContracao{QStringLiteral("Abdução"), QStringLiteral("Adução"), false});
    EXPECT_EQ(ao_vivo.IniciaContracao, QString());
    EXPECT_EQ(ao_vivo.ContracaoContraria, QStringLiteral("Adução"));
}

// The per-contraction charts keep one curve fewer after any scheme with more
// than one group of contractions, and after "5s" only in the intermittent test.
struct CasoSobreposicao {
    const char *esquemaAnterior;
    const char *teste;
    int sobreL;
};

void PrintTo(const CasoSobreposicao &c, std::ostream *os) { *os << '"' << c.esquemaAnterior << "\" " << c.teste; }

class Sobreposicoes : public ::testing::TestWithParam<CasoSobreposicao> {};

TEST_P(Sobreposicoes, TheLastSchemeDecidesHowManyCurvesAreKept)
{
    const CasoSobreposicao &caso = GetParam();
    // Every case starts from `SobreL` 3, so 2 means one curve was dropped.
    const ConfiguracaoTeste c = Configura({{"Esquema", caso.esquemaAnterior}, {"STeste", caso.teste}, {"SobreL", "3"}});
    EXPECT_EQ(c.SobreL, caso.sobreL);
}

// One curve is dropped after 1, 2, 4s, 4i and 5i; after 5s only in "TI"; an empty or unknown
// scheme text keeps all three.
INSTANTIATE_TEST_SUITE_P(Esquemas, Sobreposicoes,
                         ::testing::Values(CasoSobreposicao{"1", "TC", 2}, CasoSobreposicao{"2", "TC", 2},
                                           CasoSobreposicao{"4s", "TC", 2}, CasoSobreposicao{"4i", "TC", 2},
                                           CasoSobreposicao{"5i", "TC", 2}, CasoSobreposicao{"5s", "TC", 3},
                                           CasoSobreposicao{"5s", "TI", 2}, CasoSobreposicao{"", "TI", 3},
                                           CasoSobreposicao{"6", "TC", 3}));

} // namespace
