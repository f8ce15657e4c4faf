// Private files and folders whatever the umask, and the tightening of files
// found open to other accounts.

#include "ArquivosPrivados.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails. A
// missing path therefore never matches 0700 or 0600.
mode_t Modo(const QString &caminho)
{
    struct stat estado {};
    if (::stat(QFile::encodeName(caminho).constData(), &estado) != 0)
        return 0;
    return estado.st_mode & 07777;
}

// Runs with a umask and puts the previous one back.
class ComUmask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit ComUmask(mode_t mascara) : m_anterior(::umask(mascara)) {}
    ~ComUmask() { ::umask(m_anterior); }

private:
    mode_t m_anterior;
};

// Runs the creation checks under each umask value given below.
class ArquivosPrivados : public ::testing::TestWithParam<mode_t> {};

} // namespace

TEST_P(ArquivosPrivados, NewFoldersAndFilesAreTheOwnersOnly)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    // Set after the temporary folder exists, so only the calls under test run with this umask.
    const ComUmask umask(GetParam());

    const QString funda = raiz.filePath(QStringLiteral("a/b/c"));
    QString erro;
    ASSERT_TRUE(privado::CriaPasta(funda, &erro)) << qPrintable(erro);
    // Every level is 0700 under any umask. For example, a plain mkdir with mode 0777 under umask
    // 0277 would give 0500.
    for (const char *p : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(Modo(raiz.filePath(QLatin1String(p))), mode_t(0700)) << p;

    const QString arquivo = QDir(funda).filePath(QStringLiteral("dados.db"));
    ASSERT_TRUE(privado::CriaArquivo(arquivo, &erro)) << qPrintable(erro);
    EXPECT_EQ(Modo(arquivo), mode_t(0600));
    EXPECT_EQ(QFileInfo(arquivo).size(), 0);
    // A second create of the same path fails, and its error names the path.
    EXPECT_FALSE(privado::CriaArquivo(arquivo, &erro)) << "an existing file is never made again";
    EXPECT_TRUE(erro.contains(arquivo)) << qPrintable(erro);

    // A QSaveFile over a file open to everybody would copy its mode.
    const QString exportado = raiz.filePath(QStringLiteral("exportado.csv"));
    QFile antigo(exportado);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.close();
    // Makes the old file readable and writable by everybody before it is replaced.
    ASSERT_EQ(::chmod(QFile::encodeName(exportado).constData(), 0666), 0);
    QSaveFile novo(exportado);
    ASSERT_TRUE(novo.open(QIODevice::WriteOnly));
    // Restricts the save file before commit, so the file that replaces the 0666 one ends up 0600.
    ASSERT_TRUE(privado::Restringe(novo));
    novo.write("x");
    ASSERT_TRUE(novo.commit());
    EXPECT_EQ(Modo(exportado), mode_t(0600));
}

// The test name shows the umask as four octal digits; 022 gives digits 0, 2, 2 and the name
// "umask0022".
INSTANTIATE_TEST_SUITE_P(Umasks, ArquivosPrivados, ::testing::Values(mode_t(0), mode_t(022), mode_t(077), mode_t(0277)),
                         [](const auto &info) { return "umask0" + std::to_string(info.param >> 6 & 7)
                                                    + std::to_string(info.param >> 3 & 7) + std::to_string(info.param & 7); });

TEST(ArquivosPrivados, AnExistingFolderIsLeftAsItIs)
{
    QTemporaryDir raiz;
    ASSERT_EQ(::chmod(QFile::encodeName(raiz.path()).constData(), 0755), 0);
    // An existing folder counts as success and keeps its 0755 mode.
    ASSERT_TRUE(privado::CriaPasta(raiz.path()));
    EXPECT_EQ(Modo(raiz.path()), mode_t(0755)) << "the program's own folder is not ours to close";
    QFile arquivo(raiz.filePath(QStringLiteral("x")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    QString erro;
    // A path that is a file fails, with an error message.
    EXPECT_FALSE(privado::CriaPasta(arquivo.fileName(), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST(ArquivosPrivados, AFileOpenToOthersIsTightenedWhenItIsOurs)
{
    QTemporaryDir raiz;
    const QString arquivo = raiz.filePath(QStringLiteral("vyrax.db"));
    ASSERT_TRUE(privado::CriaArquivo(arquivo));
    // A 0600 file and a missing path both report JaPrivado.
    EXPECT_EQ(privado::Aperta(arquivo).Estado, privado::Aperto::JaPrivado);
    EXPECT_EQ(privado::Aperta(raiz.filePath(QStringLiteral("nao-existe"))).Estado, privado::Aperto::JaPrivado);

    // Each mode with group or other bits set is reported as Apertado and ends at 0600.
    for (mode_t aberto : {mode_t(0644), mode_t(0640), mode_t(0606), mode_t(0666)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), aberto), 0);
        EXPECT_EQ(privado::Aperta(arquivo).Estado, privado::Aperto::Apertado) << std::oct << aberto;
        EXPECT_EQ(Modo(arquivo), mode_t(0600)) << std::oct << aberto;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0444), 0);
    EXPECT_EQ(privado::Aperta(arquivo).Estado, privado::Aperto::Apertado);
    // 0444 becomes 0400: the owner's read bit stays, and no write bit is added.
    EXPECT_EQ(Modo(arquivo), mode_t(0400)) << "only others' bits are taken away";
}

TEST(ArquivosPrivados, AFileOfAnotherAccountIsReportedNotTouched)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another account needs root";
    QTemporaryDir raiz;
    const QString arquivo = raiz.filePath(QStringLiteral("vyrax.db"));
    ASSERT_TRUE(privado::CriaArquivo(arquivo));
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0644), 0);
    // Gives the file to another user and group, which only root can do.
    ASSERT_EQ(::chown(QFile::encodeName(arquivo).constData(), 65534, 65534), 0);
    const privado::ResultadoAperto r = privado::Aperta(arquivo);
    EXPECT_EQ(r.Estado, privado::Aperto::Impossivel);
    EXPECT_TRUE(r.Motivo.contains(QStringLiteral("outra conta"))) << qPrintable(r.Motivo);
    // A file of another account is reported as Impossivel, with a reason, and its mode stays 0644.
    EXPECT_EQ(Modo(arquivo), mode_t(0644));
}
