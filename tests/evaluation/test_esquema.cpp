// The scheme read from its stored text and every question asked of it.

#include "Esquema.h"

#include <gtest/gtest.h>

namespace {

struct CasoEsquema {
    const char *texto;
    Esquema esquema;
    bool duasDirecoes;
    bool umaDirecao;
    bool bilateral;
    bool intercalado;
    int grupos;
};

void PrintTo(const CasoEsquema &c, std::ostream *os) { *os << '"' << c.texto << '"'; }

class Perguntas : public ::testing::TestWithParam<CasoEsquema> {};

TEST_P(Perguntas, EachSchemeTextAnswersEveryQuestion)
{
    const CasoEsquema &c = GetParam();
    const Esquema e = Esquema::DoTexto(QString::fromUtf8(c.texto));
    EXPECT_EQ(e, c.esquema);
    EXPECT_EQ(e.DuasDirecoes(), c.duasDirecoes);
    EXPECT_EQ(e.UmaDirecao(), c.umaDirecao);
    EXPECT_EQ(e.Bilateral(), c.bilateral);
    EXPECT_EQ(e.Intercalado(), c.intercalado);
    EXPECT_EQ(e.Grupos(), c.grupos);
    // A known scheme writes back the text it was read from; any other text is no scheme.
    EXPECT_EQ(TextoEsquema(e), e == Esquema::Nenhum ? QString() : QString::fromUtf8(c.texto));
}

// "4i" is a one-direction scheme like "4s" and "5s": its samples against the
// direction are masked, so it has no contrary contractions (and no negative
// peak mark on the live chart).
INSTANTIATE_TEST_SUITE_P(Textos, Perguntas,
                         ::testing::Values(
                             //          text  scheme        two    one    both   inter  groups
                             CasoEsquema{"1", Esquema::E1, true, false, true, false, 4},
                             CasoEsquema{"2", Esquema::E2, true, false, false, false, 2},
                             CasoEsquema{"4s", Esquema::E4s, false, true, true, false, 2},
                             CasoEsquema{"4i", Esquema::E4i, false, true, true, true, 2},
                             CasoEsquema{"5s", Esquema::E5s, false, true, false, false, 1},
                             CasoEsquema{"5i", Esquema::E5i, true, false, true, true, 4},
                             CasoEsquema{"", Esquema::Nenhum, false, false, false, false, 0},
                             CasoEsquema{"3", Esquema::Nenhum, false, false, false, false, 0},
                             CasoEsquema{"4I", Esquema::Nenhum, false, false, false, false, 0},
                             CasoEsquema{" 1", Esquema::Nenhum, false, false, false, false, 0},
                             CasoEsquema{"5i ", Esquema::Nenhum, false, false, false, false, 0},
                             CasoEsquema{"FIM 1.s", Esquema::Nenhum, false, false, false, false, 0}));

} // namespace
