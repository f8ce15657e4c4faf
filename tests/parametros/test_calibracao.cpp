// The calibration arithmetic and the slot writes on a real database: the
// index and its refusal, the mean of a series, and a calibration that
// touches only its own slot.

#include "Calibracao.h"
#include "EsquemaBanco.h"
#include "AjustesVyrax.h"
#include "SlotsCalibracao.h"
#include "Tfdados.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a fresh database in a temporary directory with one transducer record, "CELULA" with code
// 1, whose slots PreencheSlotsVazios fills, plus a settings file in the same directory.
struct Base {
    QTemporaryDir pasta;
    std::unique_ptr<Tfdados> dados;
    // pasta is declared before registro, so it is already constructed when this initialiser asks
    // it for a path; dados is only created in the constructor body.
    AjustesVyrax registro{RegistroIni::DoArquivo(pasta.filePath(QStringLiteral("vyrax.ini")))};

    Base()
    {
        QString erro;
        EXPECT_TRUE(esquema::CriaBanco(pasta.filePath(Tfdados::NomeArquivo), &erro)) << qPrintable(erro);
        dados = std::make_unique<Tfdados>(pasta.path());
        TabelaDados &tbeqp = dados->TBeqp();
        EXPECT_TRUE(tbeqp.Append());
        tbeqp.SetCampo(QStringLiteral("Cod"), 1);
        tbeqp.SetCampo(QStringLiteral("Equipamento"), QStringLiteral("CELULA"));
        PreencheSlotsVazios(tbeqp);
        EXPECT_TRUE(tbeqp.Post());
    }
    double Campo(const char *grupo, int slot) { return dados->TBeqp().Campo(CampoSlot(grupo, slot)).toDouble(); }
    // Read back from the file itself.
    QString Ajuste(const char *nome)
    {
        // Opens a separate RegistroIni on each call instead of using registro, and gets "?" for an
        // absent key.
        return RegistroIni::DoArquivo(registro.Arquivo()).ReadString(SecaoDados, QLatin1String(nome), "?");
    }
};

} // namespace

TEST(Index, ALoadOfZeroCountsOneAndIdenticalReadingsAreRefused)
{
    // The readings differ by 10000 and the load is 2, giving 5000; with "0,000" counted as a load
    // of 1, the same readings give 10000.
    EXPECT_DOUBLE_EQ(CalculaIndice(500000, 510000, 2).valor, 5000);
    const Indice semCarga = CalculaIndice(500000, 510000, UmQuandoZero(QStringLiteral("0,000")));
    EXPECT_TRUE(semCarga.ok);
    EXPECT_DOUBLE_EQ(semCarga.valor, 10000);
    // Equal readings leave no difference: the index is refused and its value is 1.
    const Indice iguais = CalculaIndice(500000, 500000, 2);
    EXPECT_FALSE(iguais.ok);
    EXPECT_DOUBLE_EQ(iguais.valor, 1);
    EXPECT_DOUBLE_EQ(UmQuandoZero(QStringLiteral("abc")), 1);
    EXPECT_DOUBLE_EQ(CargaCorrigida(510000, 500000, QStringLiteral(""), 0), 10000);
    // 12500 over the index 5000 is 2.5, equal to the last argument, and the expected result is 0.
    EXPECT_DOUBLE_EQ(CargaCorrigida(512500, 500000, QStringLiteral("5000,0"), 2.5), 0);
}

TEST(Series, AReadingWithoutTransducerIsRefusedAndTheMeanKeepsFifteenDigits)
{
    SerieLeituras serie;
    EXPECT_TRUE(serie.Adiciona(1));
    EXPECT_TRUE(serie.Adiciona(2));
    EXPECT_TRUE(serie.Adiciona(2));
    // Readings from 16,000,000 up are refused and not kept. The four kept readings 1, 2, 2 and
    // 15,999,999 sum to 16,000,004, which gives a mean of 4000001.
    EXPECT_FALSE(serie.Adiciona(16'000'000));
    EXPECT_FALSE(serie.Adiciona(16'777'215));
    EXPECT_TRUE(serie.Adiciona(15'999'999));
    EXPECT_EQ(serie.Quantidade(), 4);
    EXPECT_DOUBLE_EQ(serie.Media(), 4000001);
    SerieLeituras tercos;
    tercos.Adiciona(1);
    tercos.Adiciona(1);
    tercos.Adiciona(2);
    // 4/3 is compared exactly with fourteen decimals, so Media must round to fifteen significant
    // digits.
    EXPECT_EQ(tercos.Media(), 1.33333333333333);
    // 600 Hz gives 3000 readings, five per hertz, the rule the flows test also uses.
    EXPECT_EQ(LeiturasPorSerie(600), 3000);
}

TEST(Slots, FrequenciesMapToTheirSlots)
{
    EXPECT_EQ(SlotDaFrequencia("050"), 1);
    EXPECT_EQ(SlotDaFrequencia("300"), 5);
    EXPECT_EQ(SlotDaFrequencia("600"), 7);
    EXPECT_EQ(SlotDaFrequencia("250"), 0);
    EXPECT_EQ(FrequenciaDoSlot(4), 200);
}

TEST(Slots, ACalibrationWritesItsSlotOnlyWithTheIndexToOneDecimal)
{
    Base b;
    // Slot 5 is the 300 Hz slot, and the Frequencia setting records it; Sp and Cp get the two
    // readings.
    ASSERT_TRUE(GravaCalibracao(b.dados->TBeqp(), b.registro, 5, {500000, 503704, 1234.5678}));
    EXPECT_DOUBLE_EQ(b.Campo("Cal", 5), 1234.6);
    EXPECT_DOUBLE_EQ(b.Campo("Sp", 5), 500000);
    EXPECT_DOUBLE_EQ(b.Campo("Cp", 5), 503704);
    EXPECT_DOUBLE_EQ(b.Campo("C", 5), 1);
    // Every other slot keeps what PreencheSlotsVazios wrote: index 1, Sp 0 and mark 2.
    for (int slot : {1, 2, 3, 4, 6, 7}) {
        EXPECT_DOUBLE_EQ(b.Campo("Cal", slot), 1);
        EXPECT_DOUBLE_EQ(b.Campo("Sp", slot), 0);
        EXPECT_DOUBLE_EQ(b.Campo("C", slot), 2);
    }
    EXPECT_EQ(b.Ajuste("IndiceCorrecao"), "1234,5678");
    EXPECT_EQ(b.Ajuste("SemPeso"), "500000,0000");
    EXPECT_EQ(b.Ajuste("SemPesoCalib"), "500000,0000");
    EXPECT_EQ(b.Ajuste("Frequencia"), "300");

    // The mirror of the refresh then shows the slot as stored.
    ASSERT_TRUE(EspelhaSlot(b.dados->TBeqp(), b.registro, 5));
    // EspelhaSlot rewrites the settings from the stored slot, so the index shows one decimal and
    // SemPeso loses its decimals.
    EXPECT_EQ(b.Ajuste("Cal5"), "1234,6");
    EXPECT_EQ(b.Ajuste("Calibrado"), "1");
    EXPECT_EQ(b.Ajuste("SemPeso"), "500000");

    // Removal puts index 1 and mark 2 back, and Calibrado follows the mark.
    ASSERT_TRUE(RemoveCalibracao(b.dados->TBeqp(), b.registro, 5));
    EXPECT_DOUBLE_EQ(b.Campo("Cal", 5), 1);
    EXPECT_DOUBLE_EQ(b.Campo("C", 5), 2);
    EXPECT_EQ(b.Ajuste("Calibrado"), "2");
}

TEST(Slots, AnEmptyTareIsFilledTheFirstTimeItsSlotIsShownAndTaresStayInTheirSlot)
{
    Base b;
    TabelaDados &tbeqp = b.dados->TBeqp();
    ASSERT_TRUE(tbeqp.Edit());
    tbeqp.SetCampo(QStringLiteral("Vz3"), QVariant());
    tbeqp.SetCampo(QStringLiteral("T3"), QVariant());
    ASSERT_TRUE(tbeqp.Post());
    // Slot 3 has null tare fields; showing it writes 0 and the mark 2 to the table and the Tara
    // setting.
    ASSERT_TRUE(EspelhaSlot(tbeqp, b.registro, 3));
    EXPECT_DOUBLE_EQ(b.Campo("Vz", 3), 0);
    EXPECT_DOUBLE_EQ(b.Campo("T", 3), 2);
    EXPECT_EQ(b.Ajuste("Tara"), "2");

    ASSERT_TRUE(GravaTara(tbeqp, b.registro, 2, QStringLiteral("2,500")));
    EXPECT_DOUBLE_EQ(b.Campo("Vz", 2), 2.5);
    EXPECT_EQ(b.Ajuste("ValorZerado"), "2,500");
    // ValorZerado follows the slot shown: slot 4's empty tare reads "0", not the 2,500 written for
    // slot 2.
    ASSERT_TRUE(EspelhaSlot(tbeqp, b.registro, 4));
    EXPECT_EQ(b.Ajuste("ValorZerado"), "0");
    EXPECT_EQ(b.Ajuste("Tara"), "2");
}
