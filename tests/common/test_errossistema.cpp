/*
 * Checks that a system error code and the system's own text for that code give the same Portuguese
 * explanation, for six common causes. Unknown codes and unknown texts still get a Portuguese
 * fallback.
 */
#include "ErrosSistema.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Pairs an errno value with the explanation both lookups must return.
struct Caso {
    int codigo;
    const char *explicacao;
};

class ErrosSistema : public testing::TestWithParam<Caso> {};

// The causes a clinic meets when saving, exporting or restoring.
INSTANTIATE_TEST_SUITE_P(Causas, ErrosSistema,
                         testing::Values(Caso{ENOSPC, "o disco está cheio"}, Caso{EACCES, "sem permissão de acesso"},
                                         Caso{EROFS, "o disco ou a pasta é somente leitura"},
                                         Caso{ENOENT, "o arquivo ou a pasta não existe"},
                                         Caso{EFBIG, "o arquivo passou do tamanho máximo permitido"},
                                         Caso{EIO, "erro de leitura ou gravação no disco"}));

} // namespace

TEST_P(ErrosSistema, TheCodeAndTheSystemsTextGiveTheSameExplanation)
{
    const Caso caso = GetParam();
    EXPECT_EQ(ExplicaErroSistema(caso.codigo), QString::fromUtf8(caso.explicacao));
    // As QFile reports it, and within a longer text.
    const QString texto = QStringLiteral("Erro: ") + QString::fromLocal8Bit(std::strerror(caso.codigo));
    EXPECT_EQ(ExplicaTextoErroSistema(texto), QString::fromUtf8(caso.explicacao));
}

TEST(ErrosSistemaDesconhecidos, AnUnknownCauseIsStillSaidInPortuguese)
{
    // An unknown code keeps its number in the text; an unrecognised text gets a generic phrase
    // instead.
    EXPECT_EQ(ExplicaErroSistema(9999), QStringLiteral("erro 9999 do sistema"));
    EXPECT_EQ(ExplicaTextoErroSistema(QStringLiteral("Something odd happened")),
              QStringLiteral("erro do sistema ao acessar o arquivo"));
}
