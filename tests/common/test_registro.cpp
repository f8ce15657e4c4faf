/*
 * Tests the INI-backed RegistroIni reader and writer and the repair step of AjustesVyrax. Each
 * test points the config-folder environment variable at a fresh temporary folder, so every
 * RegistroIni built with the same key reads and writes one file there. The tests cover defaults,
 * round trips between separate objects, text values that must stay text, separate keys and
 * sections, write failures, and files that are unreadable or full of garbage.
 */
#include "AjustesVyrax.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture giving each test an empty settings folder, with helpers to plant a raw settings file.
class Registro : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // Set before any RegistroIni is built, so no test reads or writes the real settings.
        qputenv("VYRAX_CONFIG_DIR", pasta.path().toUtf8());
    }
    // Unset so later tests and suites fall back to the normal location.
    void TearDown() override { qunsetenv("VYRAX_CONFIG_DIR"); }

    void escreveArquivo(const QByteArray &conteudo)
    {
        // The file name is the key plus ".ini", the same file RegistroIni opens for that key. The
        // last test places a folder under this name.
        QFile arquivo(pasta.filePath("Morvek.Vyrax.ini"));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
    }

    QTemporaryDir pasta;
};

} // namespace

TEST_F(Registro, AFreshProfileYieldsEveryDefault)
{
    RegistroIni reg("Morvek.Vyrax");
    EXPECT_EQ(reg.ReadString("Dados", "Porta", "COM1"), "COM1");
    EXPECT_EQ(reg.ReadInteger("Dados", "TempoIntervalo", 50), 50);
    EXPECT_TRUE(reg.ReadBool("Dados", "LSequencial", true));
    EXPECT_FALSE(reg.ReadBool("Dados", "LSequencial", false));
    // A default is returned without the file ever being written.
    EXPECT_FALSE(QFile::exists(reg.Arquivo())) << "reading never creates the file";
}

TEST_F(Registro, AValueWrittenIsSeenByTheNextReader)
{
    // Each write uses its own short-lived object, so the values must be on disk for the next
    // reader to see them.
    EXPECT_TRUE(RegistroIni("Morvek.Vyrax").WriteString("Dados", "Frequencia", "050"));
    RegistroIni("Morvek.Vyrax").WriteBool("Dados", "LIntercalada", true);
    RegistroIni("Morvek.Vyrax").WriteInteger("Dados", "BackupCont", 12);

    RegistroIni reg("Morvek.Vyrax");
    // The leading zero is accepted, so "050" reads as 50.
    EXPECT_EQ(reg.ReadInteger("Dados", "Frequencia", 300), 50) << "\"050\" reads as 50";
    EXPECT_EQ(reg.ReadString("Dados", "LIntercalada", ""), "1") << "booleans are stored as 1/0";
    EXPECT_TRUE(reg.ReadBool("Dados", "LIntercalada", false));
    EXPECT_EQ(reg.ReadInteger("Dados", "BackupCont", 0), 12);
}

TEST_F(Registro, IntegerReadsFallBackToTheDefaultForText)
{
    // Non-numeric text, an empty value and a comma decimal all give the default back.
    escreveArquivo("[Dados]\nNumeroRepeticao=abc\nSobreL=\nTempoRegressivo=1,5\n");
    RegistroIni reg("Morvek.Vyrax");
    EXPECT_EQ(reg.ReadInteger("Dados", "NumeroRepeticao", 5), 5);
    EXPECT_EQ(reg.ReadInteger("Dados", "SobreL", 3), 3);
    EXPECT_EQ(reg.ReadInteger("Dados", "TempoRegressivo", 5), 5);
}

TEST_F(Registro, CommaDecimalsAndListsOfCommasStayText)
{
    escreveArquivo("[Dados]\r\nMCiclo=0,500\r\nAvaliador=Ana, Maria \r\n");
    RegistroIni reg("Morvek.Vyrax");
    EXPECT_EQ(reg.ReadString("Dados", "MCiclo", ""), "0,500");
    // The comma and the trailing space survive, so values are not split into lists or trimmed.
    EXPECT_EQ(reg.ReadString("Dados", "Avaliador", ""), "Ana, Maria ") << "values are kept as typed";
}

TEST_F(Registro, TextWithLineBreaksRoundTrips)
{
    // A newline and a backslash both come back as written.
    const QString texto = "linha 1\nlinha 2\\fim";
    RegistroIni("Morvek.Vyrax").WriteString("Dados", "Laboratorio", texto);
    EXPECT_EQ(RegistroIni("Morvek.Vyrax").ReadString("Dados", "Laboratorio", ""), texto);
}

TEST_F(Registro, SectionsOfTheToolAreSeparate)
{
    RegistroIni tool("Morvek.Protocolo");
    tool.WriteInteger("Paremetros", "Amostras", 4);
    tool.WriteString("Calibracao", "IndiceCorrecao", "123,4567");
    RegistroIni lido("Morvek.Protocolo");
    EXPECT_EQ(lido.ReadInteger("Paremetros", "Amostras", 2), 4);
    // Section names must match exactly: reading "Parametros" does not find what was written under
    // "Paremetros".
    EXPECT_EQ(lido.ReadInteger("Parametros", "Amostras", 2), 2);
    // A different key means a different file, so its sections are not visible here.
    EXPECT_EQ(RegistroIni("Morvek.Vyrax").ReadString("Calibracao", "IndiceCorrecao", "x"), "x");
}

TEST_F(Registro, StartUpRepairWritesTheDefaultBack)
{
    escreveArquivo("[Dados]\nSemPeso=abc\nIndiceCorrecao=1234,5\n");
    RegistroIni reg("Morvek.Vyrax");
    // An invalid value is replaced by its default (0 for this setting), a valid comma decimal is
    // read as 1234.5, and an absent setting yields 0.
    EXPECT_DOUBLE_EQ(AjustesVyrax(reg).DecimalReparando(ajuste::SemPeso), 0.0);
    EXPECT_DOUBLE_EQ(AjustesVyrax(reg).DecimalReparando(ajuste::IndiceCorrecao), 1234.5);
    EXPECT_DOUBLE_EQ(AjustesVyrax(reg).DecimalReparando(ajuste::ValorZerado), 0.0);
    // The repaired default was written back to the file as "0".
    EXPECT_EQ(RegistroIni("Morvek.Vyrax").ReadString("Dados", "SemPeso", ""), "0");
}

TEST_F(Registro, AWriteThatCannotReachTheDiskSaysSo)
{
    // /proc refuses new folders even to root: the same path a full disk takes.
    qputenv("VYRAX_CONFIG_DIR", "/proc/vyrax-sem-gravacao");
    RegistroIni reg("Morvek.Vyrax");
    EXPECT_FALSE(reg.WriteString("Dados", "Porta", "SIM2"));
    EXPECT_TRUE(reg.UltimoErro().startsWith("Não foi possível")) << reg.UltimoErro().toStdString();
    // The write failed on disk but the value is still served from memory.
    EXPECT_EQ(reg.ReadString("Dados", "Porta", ""), "SIM2") << "the running program keeps the value";
}

TEST_F(Registro, TheRepairFallsBackToTheDefaultWhenItCannotWrite)
{
    qputenv("VYRAX_CONFIG_DIR", "/proc/vyrax-sem-gravacao");
    RegistroIni reg("Morvek.Vyrax");
    reg.WriteString("Dados", "IndiceCorrecao", "abc");
    // With the write failing, the invalid text is not repaired on disk, yet the call still returns
    // 1.0 for this setting.
    EXPECT_DOUBLE_EQ(AjustesVyrax(reg).DecimalReparando(ajuste::IndiceCorrecao), 1.0);
}

// A settings file that cannot be read (a folder in its place) or that holds
// bytes of any kind gives the defaults, and nothing breaks.
TEST_F(Registro, AnUnreadableOrGarbageFileGivesTheDefaults)
{
    // A folder with the settings file's name makes the file unreadable.
    ASSERT_TRUE(QDir(pasta.path()).mkdir("Morvek.Vyrax.ini"));
    {
        const RegistroIni registro(ChaveVyrax);
        EXPECT_EQ(registro.ReadString(SecaoDados, "Porta", "COM1"), "COM1");
        EXPECT_EQ(registro.ReadInteger(SecaoDados, "Frequencia", 300), 300);
    }
    ASSERT_TRUE(QDir(pasta.path()).rmdir("Morvek.Vyrax.ini"));

    QByteArray lixo;
    // 4096 bytes of values computed from their index, covering every byte value.
    for (int i = 0; i < 4096; ++i)
        lixo.append(char((i * 7919) % 256));
    // A byte-order mark, an unclosed section header, control bytes as a value and a line with no
    // key come before a valid section, followed by the garbage bytes.
    escreveArquivo("\xEF\xBB\xBF[Dados\r\nFrequencia=\x01\x02\r\n=sem nome\r\n[Dados]\r\nInicia=1,5,5\r\n" + lixo);
    RegistroIni registro(ChaveVyrax);
    // The value made of control bytes is not a number, so the default 300 comes back.
    EXPECT_EQ(registro.ReadInteger(SecaoDados, "Frequencia", 300), 300);
    // "1,5,5" is not a valid decimal, so the repair gives 1.0.
    EXPECT_EQ(AjustesVyrax(registro).DecimalReparando(ajuste::Inicia), 1.0);
}
