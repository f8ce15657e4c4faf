// The parameters window's rules without the window: the checks on hovering
// "&Confirmar", the zero replacements, what "&Confirmar" stores for the
// sides, the pair and the scheme, and the field corrections.

#include "AjustesVyrax.h"
#include "RegrasParametros.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests assert that these values pass both PrimeiraFalha and FalhasFinais, so each case below
// changes only the fields it tests. The index "5000,0" matters: the second test shows that an
// index of "1,0" at 300 Hz draws the frequency fault.
ValoresParametros Validos()
{
    ValoresParametros v;
    v.Lista1 = true;
    v.Direita = true;
    v.IniciaLateral = QStringLiteral("Direita");
    v.IndiceCorrecao = QStringLiteral("5000,0");
    return v;
}

// pasta is declared before registro, so the temporary folder already exists when registro's
// initializer asks it for the ini path. Both go away with the Loja.
struct Loja {
    QTemporaryDir pasta;
    AjustesVyrax registro{RegistroIni::DoArquivo(pasta.filePath(QStringLiteral("vyrax.ini")))};
    // Read back from the file itself.
    QString Le(const char *nome)
    {
        // The default "?" tells a key that was never written from one written empty; the sides
        // test expects "" for LateralContraria.
        return RegistroIni::DoArquivo(registro.Arquivo()).ReadString(SecaoDados, QLatin1String(nome), QStringLiteral("?"));
    }
};

} // namespace

TEST(ChecksOnHoveringConfirm, TheFirstFailingCheckOfTheChainIsReportedWithItsFieldAndCaption)
{
    // muda breaks valid values in one way. The other members are the field, message, caption and
    // seVazio text that the reported failure must carry, compared exactly.
    struct Caso {
        std::function<void(ValoresParametros &)> muda;
        CampoParametro campo;
        const char *mensagem;
        const char *titulo;
        const char *seVazio;
    };
    // The message "menor que cem " keeps its trailing space and must match it. Sinalizador and
    // MaxSinaliza are only checked with Sinalizacao or SMax switched on, and "0,000" counts as
    // zero. The last case shows that TempoIntervalo is checked before NumeroRepeticao.
    const Caso casos[] = {
        {[](auto &v) { v.TempoRegressivo = "0"; }, CampoParametro::TempoRegressivo,
         "O campo Tempo Regressivo deve ser maior que zero", "Falha no Parâmetro Tempo Regressivo", "0"},
        {[](auto &v) { v.NumeroRepeticao = "150"; }, CampoParametro::NumeroRepeticao,
         "O campo Numero de Repetições deve ser menor que cem ", "Falha no Parâmetro Numero de Repetições", ""},
        {[](auto &v) { v.DuracaoContracao = ""; }, CampoParametro::DuracaoContracao,
         "O campo Duração da Contração deve ser maior que zero", "Falha no Parâmetro Duração da Contração", "10000"},
        {[](auto &v) { v.Sinalizacao = true; v.Sinalizador = "0,000"; }, CampoParametro::Sinalizador,
         "O campo Sinalizar deve ser maior que zero", "Falha no Parâmetro Sinalizar", "0"},
        {[](auto &v) { v.SMax = true; v.MaxSinaliza = "0"; }, CampoParametro::MaxSinaliza,
         "O campo Sinalização deve ser maior que zero", "Falha no Parâmetro Sinalização", "0"},
        {[](auto &v) { v.Lista1 = false; }, CampoParametro::Selecionada,
         "Pelo menos um dos campos SELECIONADA deve estar setado", "Falha no Parâmetro Selecionada", ""},
        // Two failures: only the first of the chain counts.
        {[](auto &v) { v.TempoIntervalo = ""; v.NumeroRepeticao = "0"; }, CampoParametro::TempoIntervalo,
         "O campo Tempo de Intervalo deve ser maior que zero", "Falha no Parâmetro Tempo de Intervalo", "0"},
    };
    // Each case starts from fresh valid values, so a change made for one case cannot make a later
    // case fail.
    for (const Caso &caso : casos) {
        ValoresParametros v = Validos();
        caso.muda(v);
        const auto falha = PrimeiraFalha(v);
        // The ASSERT ends the test before falha-> would dereference an empty result; the streamed
        // message names the case.
        ASSERT_TRUE(falha) << caso.mensagem;
        EXPECT_EQ(falha->campo, caso.campo);
        // The literals are narrow strings with accented characters, so they are converted from
        // UTF-8 before the comparison.
        EXPECT_EQ(falha->mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(falha->titulo, QString::fromUtf8(caso.titulo));
        EXPECT_EQ(falha->seVazio, QString::fromUtf8(caso.seVazio));
    }
    EXPECT_FALSE(PrimeiraFalha(Validos()));
    // Signalling switched off: a zero threshold is no fault.
    ValoresParametros desligada = Validos();
    desligada.MaxSinaliza = QStringLiteral("0,000");
    EXPECT_FALSE(PrimeiraFalha(desligada));
}

TEST(ChecksOnHoveringConfirm, TheFinalChecksAllRunAndAnUncalibratedSlotNamesItsFrequency)
{
    // Each change trips one final check: no side with an empty start side, four decimal places
    // against the range 1 to 3, an empty load, and an index of "1,0" at 300 Hz. Unlike
    // PrimeiraFalha, FalhasFinais collects every failure, in this order.
    ValoresParametros v = Validos();
    v.Direita = false;
    v.IniciaLateral.clear();
    v.Casas = 4;
    v.Carga.clear();
    v.IndiceCorrecao = QStringLiteral("1,0");
    v.Frequencia = QStringLiteral("300");
    const QList<FalhaParametro> falhas = FalhasFinais(v);
    // ASSERT_EQ stops the test before the indexes below could run past the list.
    ASSERT_EQ(falhas.size(), 4);
    EXPECT_EQ(falhas[0].mensagem, QStringLiteral("Pelo menos um dos campos Lateralidade deve estar setado"));
    EXPECT_EQ(falhas[1].mensagem, QStringLiteral("O numero de casa decimais é de 1 a 3."));
    EXPECT_EQ(falhas[2].seVazio, QStringLiteral("0,000"));
    // The text is compared exactly, with its "\r", the space before the comma and the trailing
    // space.
    EXPECT_EQ(falhas[3].mensagem,
              QStringLiteral("Para utilizar esta Frequência: 300 ,é necessário fazer uma nova calibração \r ou EDITAR a "
                             "Tabela de Indice de Correção "));
    EXPECT_EQ(falhas[3].titulo, QStringLiteral("Falha no Parâmetro Frequência."));
    EXPECT_TRUE(FalhasFinais(Validos()).isEmpty());
}

TEST(Confirm, ZerosAreReplacedAndALeverOfZeroIsStoredAsOne)
{
    ValoresParametros v = Validos();
    // Five timing fields and the lever are set to zero. SubstituiZeros runs before
    // GravaParametros, so the stored values are the replacements.
    v.TempoRegressivo = v.TempoIntervalo = v.NumeroRepeticao = v.TempoAmostragem = v.TempoTrocaDirEsq = "0";
    v.Alavanca = QStringLiteral("0,000");
    v.MinSinaliza.clear();
    SubstituiZeros(v);
    Loja loja;
    // A value is stored beforehand so that skipping the empty MinSinaliza field shows up as
    // "2,000" surviving.
    loja.registro.Grava(ajuste::MinSinaliza, QStringLiteral("2,000"));
    GravaParametros(loja.registro, v);
    // The zero replacements are 5 for the countdown, the interval and the side change, 1 for
    // repetitions and 20 for sampling; a lever of "0,000" is stored as "1,000".
    EXPECT_EQ(loja.Le("TempoRegressivo"), "5");
    EXPECT_EQ(loja.Le("TempoIntervalo"), "5");
    EXPECT_EQ(loja.Le("NumeroRepeticao"), "1");
    EXPECT_EQ(loja.Le("TempoAmostragem"), "20");
    EXPECT_EQ(loja.Le("TempoTrocaDirEsq"), "5");
    EXPECT_EQ(loja.Le("Alavanca"), "1,000");
    // An empty signalling field is skipped, the stored value stays.
    EXPECT_EQ(loja.Le("MinSinaliza"), "2,000");
}

TEST(Confirm, EverySideContractionAndOrderCombinationStoresItsScheme)
{
    struct Caso {
        bool direita, esquerda, semLateralidade;
        const char *iniciaLateral;
        bool duasContracoes;
        bool intercalada;
        bool intermitente;
        const char *esquema; // "" when none is stored
        bool falha;
    };
    // The rows show the mapping. Both sides with two contractions give "1" sequential and "5i"
    // alternating. One side with two contractions gives "2". Both sides with one contraction give
    // "4s" or "4i". One side or no side with one contraction gives "5s". "Sem Lateralidade" with
    // two contractions gives "2".
    const Caso casos[] = {
        {true, true, false, "Direita", true, false, false, "1", false},
        {true, true, false, "Esquerda", true, true, false, "5i", false},
        {true, false, false, "Direita", true, false, false, "2", false},
        {true, true, false, "Direita", false, false, false, "4s", false},
        {true, true, false, "Direita", false, true, false, "4i", false},
        {false, true, false, "Esquerda", false, false, false, "5s", false},
        {false, false, true, "Sem Lateralidade", true, false, false, "2", false},
        {false, false, true, "Sem Lateralidade", false, false, false, "5s", false},
        // Alternating sides with one side only match no scheme.
        {true, false, false, "Direita", false, true, false, "", true},
        // An intermittent test with alternating sides is refused.
        {true, true, false, "Direita", false, true, true, "", true},
    };
    for (const Caso &c : casos) {
        // A new Loja per case keeps a scheme stored by an earlier case from matching the "" that a
        // failing case expects.
        Loja loja;
        ValoresParametros v = Validos();
        v.Direita = c.direita;
        v.Esquerda = c.esquerda;
        v.SemLateralidade = c.semLateralidade;
        v.IniciaLateral = QString::fromUtf8(c.iniciaLateral);
        v.Lista1 = true;
        v.Lista2 = c.duasContracoes;
        // The entries follow Lista2, and Sequencial is always set to the opposite of Intercalada,
        // so each row fixes one combination.
        v.ItensContracao = c.duasContracoes ? QStringList{"EXTENSAO", "FLEXAO"} : QStringList{"FLEXAO"};
        v.InicioContracao = QStringLiteral("FLEXAO");
        v.Intercalada = c.intercalada;
        v.Sequencial = !c.intercalada;
        v.Intermitente = c.intermitente;
        const Confirmacao r = GravaParametros(loja.registro, v);
        // Texto with an empty default reads "" when no scheme was stored, which is what the two
        // failing rows expect.
        EXPECT_EQ(r.falhaParametros, c.falha) << c.esquema << " " << c.iniciaLateral;
        EXPECT_EQ(loja.registro.Texto(ajuste::Esquema, {}), QString::fromUtf8(c.esquema))
            << c.iniciaLateral << " intercalada " << c.intercalada;
    }
}

TEST(Confirm, TheSidesStoredFollowTheStartingSideAndTheBoxes)
{
    Loja loja;
    ValoresParametros v = Validos();
    // Direita stays ticked from Validos, so starting on the left stores the right side as the
    // opposite one.
    v.Esquerda = true;
    v.IniciaLateral = QStringLiteral("Esquerda");
    GravaParametros(loja.registro, v);
    EXPECT_EQ(loja.Le("IniciaLateral"), "Esquerda");
    EXPECT_EQ(loja.Le("LateralContraria"), "Direita");

    // "Sem Lateralidade" stands for itself only with a contraction list taking part.
    v.Direita = v.Esquerda = false;
    v.SemLateralidade = true;
    v.IniciaLateral = QStringLiteral("Sem Lateralidade");
    GravaParametros(loja.registro, v);
    EXPECT_EQ(loja.Le("IniciaLateral"), "Sem Lateralidade");
    // Le returns "" and not "?": the key is written, and written empty.
    EXPECT_EQ(loja.Le("LateralContraria"), "");
}

TEST(Confirm, ThePairStoredFollowsTheStartEntry)
{
    struct Caso {
        QString texto;
        QStringList itens;
        QString inicia;
        std::optional<QString> contraria;
    };
    // A start found in a two-entry list takes the other entry as the opposite contraction. One
    // entry gives an empty opposite. "NENHUMA" counts as an ordinary entry. A typed start is
    // accepted when the list is empty. EXPECT_EQ on std::optional tells nullopt from an empty
    // QString, so the last two rows differ only in that.
    const Caso casos[] = {
        {"B", {"B", "A"}, "B", QString("A")},
        {"A", {"B", "A"}, "A", QString("B")},
        {"A", {"A"}, "A", QString()},
        {"NENHUMA", {"NENHUMA", "A"}, "NENHUMA", QString("A")},
        {"TYPED", {}, "TYPED", QString()},
        // An empty start clears the starting contraction; with no entries the
        // empty first entry matches too and clears the other one.
        {"", {"A", "B"}, "", std::nullopt},
        {"", {}, "", QString()},
    };
    for (const Caso &c : casos) {
        const auto par = ParDaEscolha(c.texto, c.itens);
        ASSERT_TRUE(par) << qPrintable(c.texto);
        EXPECT_EQ(par->Inicia, c.inicia);
        EXPECT_EQ(par->Contraria, c.contraria) << qPrintable(c.texto);
    }
    // A start missing from a non-empty list yields no pair at all.
    EXPECT_FALSE(ParDaEscolha(QStringLiteral("C"), {"A", "B"}));
}

TEST(Fields, TheFiltersStayApartAndNumbersGetThreeDecimals)
{
    // The filter may not equal the cycle value: CorrigeInicia raises an equal filter by 0,001 and
    // CorrigeMCiclo lowers an equal cycle value by 0,001. Values that already differ give no
    // correction.
    EXPECT_EQ(CorrigeInicia("0,500", "0,500"), QString("0,501"));
    EXPECT_FALSE(CorrigeInicia("1,000", "0,500"));
    EXPECT_EQ(CorrigeMCiclo("1,000", "1,000"), QString("0,999"));
    EXPECT_FALSE(CorrigeMCiclo("1,000", "0,500"));
    // Text that is not a number becomes "0,000".
    EXPECT_EQ(TresDecimais("2,5"), "2,500");
    EXPECT_EQ(TresDecimais("abc"), "0,000");
    // ConverteLimiar scales by 9,81 one way and back the other way, always with three decimals.
    EXPECT_EQ(ConverteLimiar("1,000", true), "9,810");
    EXPECT_EQ(ConverteLimiar("9,810", false), "1,000");
    // Text holding a character other than a digit, as "1a" or "1+", is flagged; "15" is not.
    EXPECT_TRUE(TempoTrocaSujo("1a"));
    EXPECT_TRUE(TempoTrocaSujo("1+"));
    EXPECT_FALSE(TempoTrocaSujo("15"));
}

TEST(Pairs, TheStartEntriesShowTheClickedListsNameLast)
{
    // With both lists on, the entry that is shown is listed last and the other one first; the
    // first argument decides which name that is. With only the first list on, its name is the
    // single entry.
    const InicioContracao ambas = InicioDoPar(true, "A", "B", true, true);
    EXPECT_EQ(ambas.itens, (QStringList{"B", "A"}));
    EXPECT_EQ(ambas.texto, "A");
    const InicioContracao daSegunda = InicioDoPar(false, "A", "B", true, true);
    EXPECT_EQ(daSegunda.itens, (QStringList{"A", "B"}));
    EXPECT_EQ(daSegunda.texto, "B");
    const InicioContracao soPrimeira = InicioDoPar(false, "A", "B", true, false);
    EXPECT_EQ(soPrimeira.itens, QStringList{"A"});
    EXPECT_EQ(soPrimeira.texto, "A");
}
