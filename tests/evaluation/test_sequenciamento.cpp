// Test sequencing: whole synthetic recordings per scheme and test type,
// replayed through the demonstration path, and the edge cases of the rules
// that count cycles, open windows and end the test.

#include "Ensaio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// One effort: a half sine wave of `amostras` samples up to `pico` kgf
// (negative for the contrary direction); its first and last samples are
// within MCiclo (0.5) of zero.
void Esforco(std::vector<double> &v, double pico, int amostras = 60)
{
    // Builds synthetic force recordings from half-sine efforts and runs them through Ensaio.
    // Ensaio wraps the configured motor, a panel that collects the windows it opens and the end
    // tag, and the saved records. The parameterised suite replays a whole recording for each
    // scheme and test type. It checks the window sequence, the end tag, the final cycle count and
    // the number of summary records. The single tests feed shorter streams to pin down side
    // changes, cycle counts and remaining contractions, the sample that ends a test, the samples
    // skipped after a rest, and cancelling through a window.
    for (int k = 1; k < amostras; ++k)
        v.push_back(std::round(pico * std::sin(std::numbers::pi * k / amostras) * 1000) / 1000);
}

// Lead-in below the threshold, then `ciclos` cycles of an initial effort
// followed (alternada) by a contrary one.
std::vector<double> Gravacao(int ciclos, bool alternada)
{
    std::vector<double> v(300, 0.05);
    // Each cycle is 59 samples up to 8, then either 59 down to -6 or five idle samples of 0.05.
    // With 60 samples the first value is 8·sin(π/60) ≈ 0.419, which is under 0.5.
    for (int c = 0; c < ciclos; ++c) {
        Esforco(v, 8);
        if (alternada)
            Esforco(v, -6);
        else
            v.insert(v.end(), 5, 0.05);
    }
    return v;
}

// Schemes differ only in the settings they give. The empty map leaves every setting to Configura.
const Ajustes Esquema1 = {};
const Ajustes Esquema2 = {{"LateralContraria", ""}};
const Ajustes Esquema4s = {{"ContracaoContraria", ""}};
// 4i adds LSequencial 0 and LIntercalada 1 to the settings of 4s, and 5i adds the same two to the
// empty settings of scheme 1.
const Ajustes Esquema4i = {{"ContracaoContraria", ""}, {"LSequencial", "0"}, {"LIntercalada", "1"}};
const Ajustes Esquema5s = {{"LateralContraria", ""}, {"ContracaoContraria", ""}};
const Ajustes Esquema5i = {{"LSequencial", "0"}, {"LIntercalada", "1"}};

struct CasoSequencia {
    const char *nome;
    Ajustes esquema;
    const char *tipo;
    bool alternada;
    // Window kinds in the order the panel opened them.
    std::vector<std::string> janelas;
    std::string fim;
    // The motor's cycle counter once the test has ended.
    int ciclosNoFim;
    int contracoes; // records carrying a summary when the test ends
};

// Lets gtest print a failing case by its name.
void PrintTo(const CasoSequencia &c, std::ostream *os) { *os << c.nome; }

class SequenciaCompleta : public ::testing::TestWithParam<CasoSequencia> {};

TEST_P(SequenciaCompleta, RunsTheSchemeToItsEndTag)
{
    const CasoSequencia &caso = GetParam();
    Ajustes ajustes = caso.esquema;
    // Two repetitions in every case. The 12-cycle recording holds 24 efforts when alternated, more
    // than the eight contractions of the largest case.
    ajustes["NumeroRepeticao"] = "2";
    ajustes["STeste"] = caso.tipo;
    Ensaio e(Configura(ajustes));
    // Configura must turn the settings into a scheme, or none of the later checks would apply.
    ASSERT_NE(e.motor().Configuracao().esquema, Esquema::Nenhum);
    e.Reproduz(Gravacao(12, caso.alternada));
    EXPECT_EQ(e.painel.janelas, caso.janelas);
    EXPECT_EQ(e.painel.Fim(), caso.fim);
    EXPECT_EQ(e.motor().ContadorCiclos(), caso.ciclosNoFim);
    EXPECT_EQ(int(e.Resumos().size()), caso.contracoes);
}

const std::vector<std::string> Nenhuma;
const std::vector<std::string> Troca = {"troca"};
const std::vector<std::string> TresTrocas = {"troca", "troca", "troca"};
const std::vector<std::string> Intervalo = {"intervalo"};
const std::vector<std::string> PausaTrocaPausa = {"intervalo", "troca", "intervalo"};

// Schemes 1, 2 and 5i get alternated recordings, and 4s, 4i and 5s get one-direction ones. TI adds
// interval windows where TC has none or only changes of side, except in 4i and 5i, where both
// types open the same three changes.
INSTANTIATE_TEST_SUITE_P(
    Esquemas, SequenciaCompleta,
    ::testing::Values(CasoSequencia{"1_TC", Esquema1, "TC", true, Troca, "FIM 1.s", 2, 8},
                      CasoSequencia{"1_TI", Esquema1, "TI", true, PausaTrocaPausa, "FIM 1.s", 2, 8},
                      CasoSequencia{"2_TC", Esquema2, "TC", true, Nenhuma, "FIM 2.s", 2, 4},
                      CasoSequencia{"2_TI", Esquema2, "TI", true, Intervalo, "FIM 2.s", 2, 4},
                      CasoSequencia{"4s_TC", Esquema4s, "TC", false, Troca, "FIM 4.s", 2, 4},
                      CasoSequencia{"4s_TI", Esquema4s, "TI", false, PausaTrocaPausa, "FIM 4.s", 2, 4},
                      CasoSequencia{"4i_TC", Esquema4i, "TC", false, TresTrocas, "FIM 4.i", 2, 4},
                      CasoSequencia{"4i_TI", Esquema4i, "TI", false, TresTrocas, "FIM 4.i", 2, 4},
                      CasoSequencia{"5s_TC", Esquema5s, "TC", false, Nenhuma, "FIM 5.s", 2, 2},
                      CasoSequencia{"5s_TI", Esquema5s, "TI", false, Intervalo, "FIM 5.s", 2, 2},
                      CasoSequencia{"5i_TC", Esquema5i, "TC", true, TresTrocas, "FIM 5.i", 2, 8},
                      CasoSequencia{"5i_TI", Esquema5i, "TI", true, TresTrocas, "FIM 5.i", 2, 8}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace

namespace {

// Short efforts (20 samples) go straight from one direction to the other;
// long ones (60) relax to within MCiclo before the sign changes.
std::vector<double> Esforcos(int quantidade, bool alternada, int amostras = 20)
{
    std::vector<double> v;
    // With the default 20 samples an effort starts and ends near 8·sin(π/20) ≈ 1.25, so alternated
    // efforts never pass through the relaxed band. Non-alternated efforts get one 0.05 sample
    // between them.
    for (int c = 0; c < quantidade; ++c) {
        Esforco(v, 8, amostras);
        if (alternada)
            Esforco(v, -6, amostras);
        else
            v.push_back(0.05);
    }
    return v;
}

TEST(Sequenciamento, Scheme4sMakesFiveContractionsPerSideWithOneChangeOfSide)
{
    Ajustes a = Esquema4s;
    a["NumeroRepeticao"] = "5";
    Ensaio e(Configura(a));
    // For this scheme the configured 5 repetitions become 10 in the motor.
    EXPECT_EQ(e.motor().Configuracao().NumeroRepeticao, 10);
    // Twenty one-direction efforts, twice the 10 contractions needed.
    e.Processa(Esforcos(20, false));
    EXPECT_EQ(e.painel.janelas, Troca);
    ASSERT_EQ(e.painel.dadosJanelas.size(), 1u);
    EXPECT_EQ(e.painel.dadosJanelas[0].ProximaLateral, QStringLiteral("Esquerda"));
    // At the change of side, five cycles and five contractions remain.
    EXPECT_EQ(e.painel.dadosJanelas[0].CiclosRestantes, 5);
    EXPECT_EQ(e.painel.dadosJanelas[0].ContracoesRestante, 5);
    EXPECT_EQ(e.painel.Fim(), "FIM 4.s");
    const std::vector<int> resumos = e.Resumos();
    ASSERT_EQ(resumos.size(), 10u);
    // The first five summaries are on the right and the last five on the left, so the side changes
    // exactly once.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.reg(resumos[std::size_t(i)]).Lateral, QStringLiteral("Direita"));
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(e.reg(resumos[std::size_t(i)]).Lateral, QStringLiteral("Esquerda"));
}

TEST(Sequenciamento, Scheme4iChangesSideAfterEveryContractionAndEndsAfterTheFourth)
{
    Ajustes a = Esquema4i;
    a["NumeroRepeticao"] = "2";
    Ensaio e(Configura(a));
    // Two repetitions give 4i four contractions in total.
    EXPECT_EQ(e.motor().TotalContracoes(), 4);
    e.Processa(Esforcos(6, false));
    EXPECT_EQ(e.painel.janelas, TresTrocas);
    std::vector<QString> proximas;
    std::vector<int> restantes;
    for (const DadosJanela &d : e.painel.dadosJanelas) {
        proximas.push_back(d.ProximaLateral);
        restantes.push_back(d.ContracoesRestante);
        // None of the three windows sets CorJanela.
        EXPECT_FALSE(d.CorJanela);
    }
    EXPECT_EQ(proximas, (std::vector<QString>{"Esquerda", "Direita", "Esquerda"}));
    // Each window shows one contraction fewer: 4 minus the one, two or three done so far.
    EXPECT_EQ(restantes, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(e.painel.Fim(), "FIM 4.i");
    // After the four contractions the cycle counter stands at 2.
    EXPECT_EQ(e.motor().ContadorCiclos(), 2);
}

TEST(Sequenciamento, Scheme5iCountsTotalContracoesFromEightDownToZero)
{
    Ajustes a = Esquema5i;
    a["NumeroRepeticao"] = "2";
    Ensaio e(Configura(a));
    // With two repetitions 5i starts from 8, and each window shows two fewer, since every
    // alternated cycle holds two contractions.
    EXPECT_EQ(e.motor().TotalContracoes(), 8);
    e.Processa(Esforcos(6, true));
    std::vector<int> restantes;
    for (const DadosJanela &d : e.painel.dadosJanelas)
        restantes.push_back(d.ContracoesRestante);
    EXPECT_EQ(restantes, (std::vector<int>{6, 4, 2}));
    // By the end the count has reached 0.
    EXPECT_EQ(e.motor().TotalContracoes(), 0);
    EXPECT_EQ(e.painel.Fim(), "FIM 5.i");
    // The side alternates with every cycle.
    std::vector<QString> lados;
    // Keeps a side only when it differs from the previous summary's, so the list shows each change
    // of side.
    for (int i : e.Resumos())
        if (lados.empty() || lados.back() != e.reg(i).Lateral)
            lados.push_back(e.reg(i).Lateral);
    EXPECT_EQ(lados, (std::vector<QString>{"Direita", "Esquerda", "Direita", "Esquerda"}));
}

TEST(Sequenciamento, Scheme5sEndsAtMCicloOfTheLastRepetitionWithoutKeepingThatSample)
{
    Ajustes a = Esquema5s;
    a["NumeroRepeticao"] = "3";
    Ensaio e(Configura(a));
    // Three rises and falls. The 0.5 at index 8 closes the third cycle and ends the test, so the
    // trailing 7 is never processed. The summaries fall on records 2, 5 and 7.
    e.Processa({2, 10, 5, 0.5, 0.2, 3, 0.4, 2, 0.5, 7});
    EXPECT_EQ(e.painel.Fim(), "FIM 5.s");
    // Eight samples, indices 0 to 7, come before the one that ended the test.
    EXPECT_EQ(e.painel.amostrasNoFim, 8);
    EXPECT_EQ(e.motor().ContadorCiclos(), 3);
    EXPECT_EQ(e.Resumos(), (std::vector<int>{2, 5, 7}));
    // The sample that ended the test is masked in the record after the last.
    EXPECT_DOUBLE_EQ(e.reg(8).KGF, 0);
    // Nothing is processed after the end, and the sample that ended the
    // test stays the record in progress: the count is the one of the end.
    EXPECT_EQ(e.motor().NumAmostras(), 8);
}

TEST(Sequenciamento, Scheme1ContinuousCountsCyclesAndChangesSideOnce)
{
    // Default repetitions with a 7-second change of side. Samples are fed one at a time so every
    // value of the cycle counter can be seen.
    Ensaio e(Configura({{"TempoTrocaDirEsq", "7"}}));
    std::vector<int> ciclos;
    for (double f : Esforcos(8, true)) {
        e.motor().ProcessaAmostra(f);
        // Records each new counter value once, so the list shows the counter running 1 to 3 on
        // each side.
        if (ciclos.empty() || ciclos.back() != e.motor().ContadorCiclos())
            ciclos.push_back(e.motor().ContadorCiclos());
    }
    EXPECT_EQ(ciclos, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    ASSERT_EQ(e.painel.janelas, Troca);
    EXPECT_EQ(e.painel.dadosJanelas[0].SegundosRestantes, 7);
    EXPECT_EQ(e.painel.dadosJanelas[0].ProximaLateral, QStringLiteral("Esquerda"));
    EXPECT_EQ(e.painel.Fim(), "FIM 1.s");
    EXPECT_EQ(e.motor().ContadorCiclos(), 3);
    // Three cycles of two contractions on each of two sides give 12 summaries.
    EXPECT_EQ(e.Resumos().size(), 12u);
}

TEST(Sequenciamento, Scheme1WithoutLateralityEndsAfterTheFirstSide)
{
    // Without laterality there is a single side, so no change-of-side window opens.
    Ensaio e(Configura({{"IniciaLateral", "Sem Lateralidade"}, {"NumeroRepeticao", "2"}}));
    e.Processa(Esforcos(4, true, 60));
    EXPECT_TRUE(e.painel.janelas.empty());
    EXPECT_EQ(e.painel.Fim(), "FIM 1.s");
    EXPECT_EQ(e.motor().ContadorCiclos(), 1);
}

TEST(Sequenciamento, IntermittentRestsFollowEveryCycleButTheLast)
{
    struct Caso {
        Ajustes esquema;
        std::vector<std::string> janelas;
        std::string fim;
    };
    for (const Caso &caso : {Caso{Esquema1, PausaTrocaPausa, "FIM 1.s"},
                             Caso{Esquema2, {"intervalo", "intervalo"}, "FIM 2.s"}}) {
        Ajustes a = caso.esquema;
        a["STeste"] = "TI";
        // Scheme 1 gets two repetitions and scheme 2 three. Neither rests after its last cycle, so
        // scheme 1 shows rest, change, rest and scheme 2 shows two rests.
        a["NumeroRepeticao"] = caso.esquema.empty() ? "2" : "3";
        a["TempoIntervalo"] = "12";
        Ensaio e(Configura(a));
        e.Processa(Esforcos(8, true));
        EXPECT_EQ(e.painel.janelas, caso.janelas);
        EXPECT_EQ(e.painel.Fim(), caso.fim);
        for (const DadosJanela &d : e.painel.dadosJanelas) {
            // Only interval windows are checked for the configured 12 seconds.
            if (d.tipo == DadosJanela::Tipo::Intervalo) {
                EXPECT_EQ(d.SegundosRestantes, 12);
            }
        }
    }
}

TEST(Sequenciamento, SamplesAfterARestAreNotKeptUntilTheNextEffort)
{
    Ensaio e(Configura({{"STeste", "TI"}, {"LateralContraria", ""}}));
    // One long alternated cycle is enough to open the first rest.
    e.Processa(Esforcos(1, true, 60));
    ASSERT_EQ(e.painel.janelas, Intervalo);
    EXPECT_TRUE(e.motor().AguardandoContracao());
    // The count before the samples that must be skipped.
    const int guardadas = e.motor().NumAmostras();
    // 0.3 and 0.9 are too weak to count as an effort. -2.0 does not start one either, though it is
    // larger in magnitude than the 1.2 that does.
    e.Processa({0.3, -2.0, 0.9});
    EXPECT_EQ(e.motor().NumAmostras(), guardadas);
    e.Processa({1.2});
    EXPECT_EQ(e.motor().NumAmostras(), guardadas + 1);
    EXPECT_FALSE(e.motor().AguardandoContracao());
}

TEST(Sequenciamento, ACancelledWindowEndsTheEvaluation)
{
    Ensaio e(Configura({{"STeste", "TI"}}));
    // The panel answers every window it opens with Cancelar.
    e.painel.resposta = RespostaJanela::Cancelar;
    e.Processa(Esforcos(3, true));
    // Only the first rest opens before the evaluation stops.
    EXPECT_EQ(e.painel.janelas, Intervalo);
    ASSERT_TRUE(e.painel.fim);
    EXPECT_EQ(e.painel.fim->motivo, MotivoFim::Cancelada);
    EXPECT_TRUE(e.motor().Encerrada());
    // Cancelling also stops reading from the acquisition interface.
    EXPECT_FALSE(e.avaliacao.aquisicao.LendoInterface());
}

} // namespace
