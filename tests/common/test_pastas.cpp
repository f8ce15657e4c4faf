// Where a program reads its runtime files and keeps its data, for the
// layouts it meets: the build's program folder and installations under a
// prefix (real folders, so the check for share/vyrax is the real one).
#include "Pastas.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Leiaute {
    const char *nome;
    const char *programa;          // the program's folder, under a fresh root
    std::vector<const char *> pastas; // folders made besides it
    bool instalado;
    const char *recursos;          // expected runtime files folder ("" = the program's)
};

class Pastas : public ::testing::TestWithParam<Leiaute> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_raiz.isValid());
        qunsetenv("VYRAX_DADOS");
        qputenv("XDG_DATA_HOME", m_raiz.filePath(QStringLiteral("casa/dados")).toUtf8());
        for (const char *pasta : GetParam().pastas)
            ASSERT_TRUE(QDir(m_raiz.path()).mkpath(QString::fromLatin1(pasta)));
        m_programa = m_raiz.filePath(QString::fromLatin1(GetParam().programa));
        ASSERT_TRUE(QDir().mkpath(m_programa));
    }
    void TearDown() override
    {
        qunsetenv("VYRAX_DADOS");
        qunsetenv("XDG_DATA_HOME");
    }

    QTemporaryDir m_raiz;
    QString m_programa;
};

TEST_P(Pastas, RuntimeFilesAndDataFollowTheLayout)
{
    const Leiaute &l = GetParam();
    EXPECT_EQ(pastas::Instalado(m_programa), l.instalado);
    const QString recursos = *l.recursos ? m_raiz.filePath(QString::fromLatin1(l.recursos)) : m_programa;
    EXPECT_EQ(pastas::Recursos(m_programa), recursos);
    // Installed, the data go to the person's folder, never beside the program.
    const QString pessoal = m_raiz.filePath(QStringLiteral("casa/dados/vyrax"));
    EXPECT_EQ(pastas::Dados(m_programa), l.instalado ? pessoal : m_programa);
    EXPECT_EQ(pastas::DadosDoUsuario(), pessoal);

    // VYRAX_DADOS wins in every layout.
    qputenv("VYRAX_DADOS", "/outra/pasta");
    EXPECT_EQ(pastas::Dados(m_programa), QStringLiteral("/outra/pasta"));
    EXPECT_EQ(pastas::DadosDoUsuario(), QStringLiteral("/outra/pasta"));
}

INSTANTIATE_TEST_SUITE_P(
    Leiautes, Pastas,
    ::testing::Values(
        Leiaute{"build", "build/bin", {}, false, ""},
        Leiaute{"build_beside_an_unrelated_share", "build/bin", {"build/share/outro"}, false, ""},
        Leiaute{"usr", "usr/bin", {"usr/share/vyrax"}, true, "usr/share/vyrax"},
        Leiaute{"usr_local", "usr/local/bin", {"usr/local/share/vyrax"}, true, "usr/local/share/vyrax"},
        Leiaute{"opt", "opt/vyrax/bin", {"opt/vyrax/share/vyrax"}, true, "opt/vyrax/share/vyrax"},
        Leiaute{"share_vyrax_but_not_a_bin_folder", "programas", {"share/vyrax"}, false, ""}),
    [](const ::testing::TestParamInfo<Leiaute> &info) { return std::string(info.param.nome); });

} // namespace
