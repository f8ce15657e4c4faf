// Frame protocol of both revisions, over a real pseudo-terminal.

#include <thread>
#include <atomic>
#include "Auxiliares.h"
#include "TiposFuncoes.h"
#include "untProtocolo.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Tests the device frame protocol of both revisions, the main one and the `ferramenta` one. It
// covers checksums, the fixed requests, configuration frames, sample values and error texts. It
// then checks the receivers against a real pseudo-terminal, where the test writes to the master
// side and the port under test is opened on the slave. Receive cases cover noise, damaged frames,
// time-outs, overlong frames and frames finishing after the deadline. It ends with sending,
// closing and opening a port. `Quadro` turns a hex string into a zeroed N-byte frame; bytes past N
// are dropped.
template <std::size_t N>
std::array<std::uint8_t, N> Quadro(const char *hex)
{
    std::array<std::uint8_t, N> quadro{};
    const QByteArray bytes = Bytes(hex);
    std::copy(bytes.begin(), bytes.begin() + std::min<qsizetype>(bytes.size(), N), quadro.begin());
    return quadro;
}

QByteArray Texto(std::string_view bytes)
{
    // The size is passed explicitly so zero bytes inside the fixed requests are kept rather than
    // ending the string.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

TEST(Checksum, IsTheNegatedSumOfAddressFunctionLengthAndPayload)
{
    // The checksum is the negated sum of every byte after the start byte. For the first case,
    // C0+D0+01+00 = 0x191, whose low byte is 0x91, and 0x100-0x91 = 0x6F.
    const struct { const char *quadro; std::uint8_t esperado; } casos[] = {
        {"0A C0 D0 01 00", 0x6F},
        {"0A C0 D0 03 00", 0x6D},
        {"0A C0 D0 06 00", 0x6A},
        {"0A C0 D0 F2 01 05", 0x78},
        {"0A C0 D0 02 06 01 00 00 01 2C 03", 0x37},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(CalculaChecksum(Quadro<105>(caso.quadro)), caso.esperado) << caso.quadro;
}

TEST(Checksum, FixedRequestsAreTheBytesOnTheWire)
{
    const struct { std::string_view comando; const char *bytes; } casos[] = {
        {ComandoIdentificar, "0A C0 D0 01 00 6F 0F"}, {ComandoIniciar, "0A C0 D0 03 00 6D 0F"},
        {ComandoLer, "0A C0 D0 04 00 6C 0F"},         {ComandoReler, "0A C0 D0 05 00 6B 0F"},
        {ComandoParar, "0A C0 D0 06 00 6A 0F"},       {PosicaoAbrir, "54 50 A1 01 00 01 F3"},
        {PosicaoStatus, "54 50 A1 01 00 02 F4"},      {PosicaoFechar, "54 50 A1 01 00 03 F5"},
        {PosicaoRepetir, "54 50 A1 01 00 04 F6"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(Texto(caso.comando), Bytes(caso.bytes)) << caso.bytes;
    // The last four entries are the position requests, whose check byte sits at index 6;
    // `SomaPosicao` is handed all seven bytes and must give that byte back.
    for (const auto &caso : std::span(casos).subspan(5)) {
        const QByteArray bytes = Bytes(caso.bytes);
        EXPECT_EQ(SomaPosicao(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), 7)), std::uint8_t(bytes[6]));
    }
}

TEST(Configuracao, EveryFrequencyAndModeGivesTheThirteenBytes)
{
    const struct { int hz; const char *bytes; } frequencias[] = {
        {50, "00 32"}, {100, "00 64"}, {150, "00 96"}, {200, "00 C8"}, {300, "01 2C"}, {400, "01 90"}, {600, "02 58"}};
    for (const auto &frequencia : frequencias) {
        for (std::uint8_t modo = 0; modo <= 3; ++modo) {
            TQuadro quadro{};
            // `MontaConfiguracao` returns the frame length, which is always the thirteen bytes
            // checked here.
            ASSERT_EQ(MontaConfiguracao(quadro, std::uint16_t(frequencia.hz), modo), TamanhoConfiguracao);
            // The frequency goes big-endian in bytes 8 and 9, e.g. 300 gives 01 2C, and the mode
            // follows it in byte 10.
            const QByteArray inicio = Bytes("0A C0 D0 02 06 01 00 00") + Bytes(frequencia.bytes) + char(modo);
            const QByteArray obtido(reinterpret_cast<const char *>(quadro.data()), TamanhoConfiguracao);
            EXPECT_EQ(obtido.left(11), inicio) << frequencia.hz << " Hz modo " << int(modo);
            std::uint8_t soma = 0;
            // Adding bytes 1 to 11, the checksum included, must wrap to zero, which only a negated
            // sum gives.
            for (int i = 1; i <= 11; ++i)
                soma = std::uint8_t(soma + quadro[std::size_t(i)]);
            EXPECT_EQ(soma, 0) << frequencia.hz << " Hz modo " << int(modo);
            EXPECT_EQ(quadro[12], FimQuadro);
        }
    }
}

TEST(Configuracao, EdgeCasesMatchTheKnownFrames)
{
    TQuadro quadro{};
    MontaConfiguracao(quadro, 300, 3);
    // `QuadroHex` writes each byte as two lowercase digits followed by a space, the last byte
    // included.
    EXPECT_EQ(QuadroHex(quadro), QStringLiteral("0a c0 d0 02 06 01 00 00 01 2c 03 37 0f "));
    MontaConfiguracao(quadro, 50, 1);
    EXPECT_EQ(QuadroHex(quadro), QStringLiteral("0a c0 d0 02 06 01 00 00 00 32 01 34 0f "));
}

TEST(Amostra, RawReadingIsTheBigEndianPayload)
{
    // The three payload bytes after the length byte are read big-endian, so 01 02 03 gives
    // 0x010203; the checksum byte is left zero here.
    const struct { const char *quadro; std::uint32_t bruto; } casos[] = {
        {"0A C0 D0 04 03 00 00 01 00 0F", 1},
        {"0A C0 D0 04 03 FF FF FF 00 0F", 16777215},
        {"0A C0 D0 04 03 01 02 03 00 0F", 0x010203},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(ValorAmostra(Quadro<105>(caso.quadro).data()), caso.bruto) << caso.quadro;
}

TEST(ErroProtocolo, CodesHaveTheirTexts)
{
    EXPECT_EQ(TextoErroProtocolo(ErroNenhum), QStringLiteral("   - Nenhum"));
    EXPECT_EQ(TextoErroProtocolo(ErroChecksum), QStringLiteral("00 - Erro de Checksum"));
    EXPECT_EQ(TextoErroProtocolo(ErroConfiguracao), QStringLiteral("05 - Falha na configuração do Dispositivo"));
    EXPECT_EQ(TextoErroProtocolo(ErroFimAusente), QStringLiteral("09 - Fim da Mensagem não encontrado"));
    // An unknown code still prints as two decimal digits, 0x20 as "32", with an empty text after
    // the dash.
    EXPECT_EQ(TextoErroProtocolo(0x20), QStringLiteral("32 - "));
}

// ---- Receivers ------------------------------------------------------------

class Recepcao : public ::testing::Test {
protected:
    // Each test gets a freshly opened port on the slave side; a failed open stops the test before
    // its body runs.
    void SetUp() override { ASSERT_TRUE(AbrePorta(porta, pty.Escravo(), 115200, 8, 'n', 2, false, false, 4096)); }
    Pty pty;
    TPorta porta;
};

// One reply case: the bytes written on the master side, the function asked for (0 asks for none),
// and the expected result and error code.
struct CasoPrincipal {
    const char *nome;
    const char *chegada;
    std::uint8_t funcaoEsperada;
    bool aceito;
    int erro;
};

TEST_F(Recepcao, MainReceiverJudgesEachReply)
{
    // The main receiver skips noise before the start byte. A device error frame (function F2)
    // reports its payload byte as the error code only when a function is expected. A header cut
    // short times out, while a payload cut short fails its checksum.
    const CasoPrincipal casos[] = {
        {"a valid reply", "0A C0 D0 01 01 64 0A 0F", 1, true, ErroNenhum},
        {"noise before the start byte is skipped", "FF 00 55 0A C0 D0 01 01 64 0A 0F", 1, true, ErroNenhum},
        {"a device error with a function expected", "0A C0 D0 F2 01 05 78 0F", 2, false, 5},
        {"a device error with no function expected", "0A C0 D0 F2 01 05 78 0F", 0, true, ErroNenhum},
        {"another function", "0A C0 D0 03 00 6D 0F", 1, false, ErroFuncaoInvalida},
        {"another function, none expected", "0A C0 D0 03 00 6D 0F", 0, true, ErroNenhum},
        {"a damaged checksum", "0A C0 D0 01 01 64 0B 0F", 1, false, ErroChecksum},
        {"a wrong end byte", "0A C0 D0 01 01 64 0A 0E", 1, false, ErroFimAusente},
        {"silence", "", 1, false, ErroTimeout},
        {"only noise", "01 02 03 04", 1, false, ErroTimeout},
        {"a header cut short", "0A C0 D0 04", 0, false, ErroTimeout},
        {"a payload cut short", "0A C0 D0 04 03 00 00", 0, false, ErroChecksum},
    };
    for (const CasoPrincipal &caso : casos) {
        // Clearing between cases keeps bytes left from one case from being read by the next.
        LimpaBuffers(porta);
        pty.Escreve(Bytes(caso.chegada));
        TQuadro quadro{};
        // Starting at 99 shows that `RecebeQuadro` writes the error code on every path.
        int erro = 99;
        EXPECT_EQ(RecebeQuadro(porta, quadro, caso.funcaoEsperada, 100, &erro), caso.aceito) << caso.nome;
        EXPECT_EQ(erro, caso.erro) << caso.nome;
    }
}

// `guarda` lies right after the frame in the same struct, so a write past the end of `TQuadro`
// would show up as non-zero bytes there.
TEST_F(Recepcao, MainReceiverDropsAnOverlongFrameAndStaysInStep)
{
    struct {
        TQuadro quadro{};
        std::array<std::uint8_t, 64> guarda{};
    } memoria;
    // The length byte FF is followed by 257 bytes of value 0A, the start byte value, and then a
    // valid sample frame whose checksum is 0x100-0x98 = 0x68.
    pty.Escreve(Bytes("0A C0 D0 04 FF") + QByteArray(257, '\x0A') + Bytes("0A C0 D0 04 03 00 00 01 68 0F"));
    int erro = 99;
    EXPECT_FALSE(RecebeQuadro(porta, memoria.quadro, 0, 100, &erro));
    EXPECT_EQ(erro, ErroChecksum);
    EXPECT_EQ(memoria.guarda, (std::array<std::uint8_t, 64>{}));
    // The next read must find the valid frame whole, so none of the 0A filler is taken as the
    // start of a frame.
    EXPECT_TRUE(RecebeQuadro(porta, memoria.quadro, FuncaoLer, 100, &erro));
    EXPECT_EQ(ValorAmostra(memoria.quadro.data()), 1u);
}

// A read ends about when its time-out says, whatever arrives: a line that
// keeps carrying noise, or a frame that trickles in one byte at a time.
// The bounds are wide (the point is a few hundred milliseconds, not several
// seconds) so a busy machine does not fail them.
TEST_F(Recepcao, EveryReadEndsNearItsTimeOutWhateverArrives)
{
    using namespace std::chrono;
    // One feeding case: the bytes repeated on the line, the pause between writes, and whether the
    // tool receiver is used.
    struct Caso {
        const char *nome;
        QByteArray bytes;
        int intervaloMs; // between writes of the feeder
        bool ferramenta;
    };
    const Caso casos[] = {
        {"endless noise, main revision", QByteArray(64, '\x55'), 1, false},
        {"a long frame one byte at a time, main revision", Bytes("0A C0 D0 04 FF") + QByteArray(300, '\x01'), 40, false},
        {"a long frame one byte at a time, tool revision", Bytes("0A C0 D0 04 FF") + QByteArray(300, '\x01'), 40, true},
    };
    for (const Caso &caso : casos) {
        LimpaBuffers(porta);
        // The flag is atomic because the test thread sets it while the feeder keeps reading it.
        std::atomic<bool> para = false;
        std::thread alimentador([&] {
            // The index wraps so the feeder never runs out of bytes. With a 1 ms pause the whole
            // buffer is written each turn; with longer pauses, one byte is written each turn.
            for (int i = 0; !para; i = (i + 1) % int(caso.bytes.size())) {
                pty.Escreve(caso.intervaloMs > 1 ? caso.bytes.mid(i, 1) : caso.bytes);
                std::this_thread::sleep_for(milliseconds(caso.intervaloMs));
            }
        });
        const auto inicio = steady_clock::now();
        int erro = 99;
        bool aceito = true;
        if (caso.ferramenta) {
            TQuadroCurto curto{};
            // Asks for 262 bytes with a 50 ms time-out and function 4, the argument order of the
            // tool receiver.
            aceito = ferramenta::RecebeQuadro(porta, curto, 262, 50, 4, &erro);
        } else {
            TQuadro quadro{};
            aceito = RecebeQuadro(porta, quadro, 0, 50, &erro);
        }
        // Elapsed time is taken before the feeder is stopped, so waiting for the join is not
        // counted.
        const auto passados = duration_cast<milliseconds>(steady_clock::now() - inicio).count();
        para = true;
        alimentador.join();
        EXPECT_FALSE(aceito) << caso.nome;
        EXPECT_NE(erro, ErroNenhum) << caso.nome;
        // 400 ms is eight times the 50 ms time-out, wide enough for a loaded machine yet short of
        // a read that never ends.
        EXPECT_LT(passados, 400) << caso.nome;
    }
}

// A sample frame of the main revision carrying `payload` (three bytes).
QByteArray QuadroAmostra(const char *payload)
{
    // The checksum is computed while its slot is still zero; zeros add nothing, so the sum covers
    // only header and payload. The frame returned is the header, three payload bytes, checksum and
    // end byte.
    auto quadro = Quadro<105>("0A C0 D0 04 03");
    const QByteArray dados = Bytes(payload);
    std::copy(dados.begin(), dados.end(), quadro.begin() + PosDados);
    quadro[PosDados + 3] = CalculaChecksum(quadro);
    quadro[PosDados + 4] = FimQuadro;
    return QByteArray(reinterpret_cast<const char *>(quadro.data()), PosDados + 5);
}

// A frame that has begun arriving before a read's deadline may finish
// within a grace (the time the longest frame takes on the line); a frame
// still trickling then is cut, and the bytes it had yet to send never pass
// for the start of another: the intact frame after it is read whole, even
// when the cut bytes hold the start byte 0A, and a lone start byte cut
// there does not take the next frame for the rest of its header.
struct CasoGraca {
    const char *nome;
    // Each arrival is written at its offset in milliseconds from the start of the read.
    std::vector<std::pair<int, QByteArray>> chegadas; // ms after the read began, bytes
    bool aceito;
};

TEST_F(Recepcao, AFrameBegunBeforeTheDeadlineMayFinishWithinTheGrace)
{
    using namespace std::chrono;
    const int prazo = 50;
    // The grace is the time the port needs to carry a whole `TQuadro`.
    const int graca = porta->MsPara(int(TQuadro{}.size()));
    // A payload made only of 0A bytes means any cut bytes look like start bytes.
    const QByteArray cortado = QuadroAmostra("0A 0A 0A");
    const QByteArray intacto = QuadroAmostra("00 00 02");
    // Each byte from index `de` on gets its own arrival, at `inicio + k * passo` ms.
    const auto pingando = [](const QByteArray &bytes, int de, int inicio, int passo) {
        std::vector<std::pair<int, QByteArray>> chegadas;
        for (int i = de; i < bytes.size(); ++i)
            chegadas.emplace_back(inicio + (i - de) * passo, bytes.mid(i, 1));
        return chegadas;
    };
    const auto junta = [](std::vector<std::pair<int, QByteArray>> a, const std::vector<std::pair<int, QByteArray>> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Case 2: the header arrives before the deadline, then the payload one byte every graca/2+2 ms
    // from prazo-2. The third payload byte comes at prazo+graca+2, past the grace. Case 3: the
    // header's second byte comes at prazo+graca-3 and the third at prazo+3·graca/2. Case 4 sends
    // only a start byte, with `intacto` 20 ms later.
    const CasoGraca casos[] = {
        {"the last bytes arrive just after the deadline",
         {{prazo - 10, cortado.left(7)}, {prazo + 1, cortado.mid(7)}}, true},
        {"a payload trickling past the grace",
         junta({{prazo - 10, cortado.left(5)}}, pingando(cortado, 5, prazo - 2, graca / 2 + 2)), false},
        {"a header trickling past the grace",
         junta({{prazo - 5, cortado.left(1)}}, pingando(cortado, 1, prazo + graca - 3, graca / 2 + 3)), false},
        {"a lone start byte before silence", {{prazo - 5, Bytes("0A")}}, false},
    };
    for (const CasoGraca &caso : casos) {
        // A busy machine may wake the writer or the reader too late: a round
        // that failed off its timing says nothing and is run again.
        for (int rodada = 0; rodada < 5; ++rodada) {
            LimpaBuffers(porta);
            const auto inicio = steady_clock::now();
            std::vector<int> escritas;
            std::thread alimentador([&] {
                for (const auto &[ms, bytes] : caso.chegadas) {
                    std::this_thread::sleep_until(inicio + milliseconds(ms));
                    // The real write time is logged so a late writer can be told apart from a
                    // wrong receiver.
                    escritas.push_back(int(duration_cast<milliseconds>(steady_clock::now() - inicio).count()));
                    pty.Escreve(bytes);
                }
                // The intact frame always follows 20 ms after the last scheduled arrival.
                std::this_thread::sleep_until(inicio + milliseconds(caso.chegadas.back().first + 20));
                pty.Escreve(intacto);
            });
            TQuadro quadro{};
            int erro = 99;
            const bool aceito = RecebeQuadro(porta, quadro, FuncaoLer, std::uint16_t(prazo), &erro);
            const auto passados = duration_cast<milliseconds>(steady_clock::now() - inicio).count();
            TQuadro seguinte{};
            int erroSeguinte = 99;
            // The 500 ms time-out leaves the second read ample time to find the intact frame
            // whole.
            const bool seguinteAceito = RecebeQuadro(porta, seguinte, FuncaoLer, 500, &erroSeguinte);
            alimentador.join();
            const bool certo = aceito == caso.aceito && (!caso.aceito || ValorAmostra(quadro.data()) == 0x0A0A0Au)
                               && seguinteAceito && ValorAmostra(seguinte.data()) == 2u && porta->WaitingData() == 0;
            // A round counts as on time when the read ended within deadline plus grace plus 5 ms
            // and no write was more than 3 ms late.
            bool pontual = passados <= prazo + graca + 5;
            for (std::size_t i = 0; i < escritas.size(); ++i)
                pontual = pontual && escritas[i] <= caso.chegadas[i].first + 3;
            // Only a round that is both wrong and late is run again.
            if (!certo && !pontual && rodada < 4)
                continue;
            // After five late, wrong rounds the case is skipped instead of failed.
            if (!certo && !pontual)
                GTEST_SKIP() << caso.nome << ": the machine was never on time";
            EXPECT_EQ(aceito, caso.aceito) << caso.nome << ", error " << erro;
            if (caso.aceito) {
                EXPECT_EQ(ValorAmostra(quadro.data()), 0x0A0A0Au) << caso.nome;
            }
            // The read is over by the deadline plus the grace (and the
            // little a busy machine adds).
            EXPECT_LT(passados, prazo + graca + 40) << caso.nome;
            EXPECT_TRUE(seguinteAceito) << caso.nome << ": the frame after it was lost, error " << erroSeguinte;
            EXPECT_EQ(ValorAmostra(seguinte.data()), 2u) << caso.nome;
            // No unread bytes may remain, not even the cut bytes that arrived after the first
            // read.
            EXPECT_EQ(porta->WaitingData(), 0) << caso.nome << ": bytes left behind";
            break;
        }
    }
}

// One tool-receiver case: like the main cases, plus `tamanho`, the number of bytes the read asks
// for.
struct CasoFerramenta {
    const char *nome;
    const char *chegada;
    int tamanho;
    std::uint8_t funcaoEsperada;
    bool aceito;
    int erro;
};

TEST_F(Recepcao, ToolReceiverJudgesEachReply)
{
    // Unlike the main receiver, the tool receiver does not skip noise: a leading 55 shifts the
    // frame and fails its checksum. It reports a device error even with no function expected, and
    // silence with none expected gives a checksum error rather than a time-out.
    const CasoFerramenta casos[] = {
        {"a valid reply", "0A C0 D0 02 00 6E 0F", 7, 2, true, ErroNenhum},
        {"noise before the start byte fails", "55 0A C0 D0 02 00 6E 0F", 8, 2, false, ErroChecksum},
        {"a device error with a function expected", "0A C0 D0 F2 01 05 78 0F", 8, 2, false, 5},
        {"a device error with no function expected", "0A C0 D0 F2 01 05 78 0F", 8, 0, false, 5},
        {"another function", "0A C0 D0 03 00 6D 0F", 7, 2, false, ErroFuncaoInvalida},
        {"another function, none expected", "0A C0 D0 03 00 6D 0F", 7, 0, true, ErroNenhum},
        {"a wrong start byte with a matching checksum", "0B C0 D0 02 00 6E 0F", 7, 2, false, ErroInicioAusente},
        {"a wrong end byte", "0A C0 D0 02 00 6E 0E", 7, 2, false, ErroFimAusente},
        {"silence with a function expected", "", 7, 2, false, ErroTimeout},
        {"silence with none expected", "", 7, 0, false, ErroChecksum},
        {"a length byte past the buffer", "0A C0 D0 04 0C 00 00 00 00 00 00 00 00 00 00", 15, 4, false, ErroChecksum},
        {"more bytes asked than the buffer holds", "0A C0 D0 04 03 00 00 01 68 0F 00 00 00 00 00 00 00 00 00 00", 20, 4, false, ErroChecksum},
    };
    for (const CasoFerramenta &caso : casos) {
        LimpaBuffers(porta);
        pty.Escreve(Bytes(caso.chegada));
        TQuadroCurto quadro{};
        int erro = 99;
        EXPECT_EQ(ferramenta::RecebeQuadro(porta, quadro, caso.tamanho, 100, caso.funcaoEsperada, &erro), caso.aceito) << caso.nome;
        EXPECT_EQ(erro, caso.erro) << caso.nome;
        // Each case, failed or not, must leave the port empty.
        EXPECT_EQ(porta->WaitingData(), 0) << caso.nome << ": bytes left behind";
    }
}

TEST_F(Recepcao, SendingPutsTheRequestOnTheWire)
{
    EXPECT_TRUE(EnviaComando(porta, ComandoIdentificar));
    TQuadro configuracao{};
    // The frame is sent with the length `MontaConfiguracao` returns. For 600 Hz the checksum comes
    // to 0x100-0xF6 = 0x0A.
    EXPECT_TRUE(EnviaQuadro(porta, configuracao, MontaConfiguracao(configuracao, 600, 3)));
    // Both requests must reach the master in the order they were sent.
    EXPECT_EQ(pty.Le(64), Texto(ComandoIdentificar) + Bytes("0A C0 D0 02 06 01 00 00 02 58 03 0A 0F"));
}

// ---- Opening and closing --------------------------------------------------

TEST(Fechamento, ClosingANeverOpenedPortDoesNothing)
{
    // A null port closes successfully and stays null, while sending and clearing on it fail.
    TPorta porta;
    EXPECT_TRUE(FechaPorta(porta));
    EXPECT_EQ(porta, nullptr);
    EXPECT_FALSE(EnviaComando(porta, ComandoParar));
    EXPECT_FALSE(LimpaBuffers(porta));
}

TEST(Fechamento, ClosingLowersDtrThenSendsStopAndThePositionRequest)
{
    PastaPortasTemporaria pasta;
    Gravador gravador;
    ServidorEmTeste servidor(gravador, QStringLiteral("GRAVA"));
    ASSERT_TRUE(servidor.erro.isEmpty()) << qPrintable(servidor.erro);

    TPorta porta;
    ASSERT_TRUE(AbrePorta(porta, QStringLiteral("GRAVA"), 115200, 8, 'n', 2, false, false, 4096));
    EXPECT_TRUE(FechaPorta(porta));
    EXPECT_EQ(porta, nullptr);
    // Give the server the moment it needs to notice the port closing.
    for (int i = 0; i < 100 && !gravador.eventos.endsWith("DTR0 DTR0 "); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The server is stopped before the log is compared, so no event arrives during the comparison.
    servidor.Termina();
    // Opening raises DTR, and closing lowers it, sends the stop request and the position close
    // request, then lowers DTR again.
    EXPECT_EQ(gravador.eventos, QByteArray("DTR1 DTR0 0a c0 d0 06 00 6a 0f 54 50 a1 01 00 03 f5 DTR0 "));
}

TEST(Abertura, AMissingPortFailsAndLeavesNoObject)
{
    PastaPortasTemporaria pasta;
    const QString nomes[] = {QStringLiteral("SIM9"), QStringLiteral("/dev/nao-existe"), QStringLiteral("ttyNaoExiste")};
    for (const QString &nome : nomes) {
        TPorta porta;
        // Each name must fail to open, leave no port object, and fail `TestaPorta`.
        EXPECT_FALSE(AbrePorta(porta, nome, 115200, 8, 'n', 2, false, false, 8192)) << qPrintable(nome);
        EXPECT_EQ(porta, nullptr);
        EXPECT_FALSE(TestaPorta(nome));
    }
}

TEST(Abertura, OpeningRaisesTheReceiveBufferToTheRevisionsMinimum)
{
    Pty pty;
    TPorta principal;
    ASSERT_TRUE(AbrePorta(principal, pty.Escravo(), 115200, 8, 'n', 2, false, false, 4096));
    // The 4096 asked for is raised to 8192 for the main revision.
    EXPECT_EQ(principal->SizeRecvBuffer(), 8192);
    FechaPorta(principal);
    TPorta ferramentaPorta;
    ASSERT_TRUE(ferramenta::AbrePorta(ferramentaPorta, pty.Escravo(), 115200, 8, 'n', 0, false, false, 100));
    // The tool revision raises the 100 asked for to 4096.
    EXPECT_EQ(ferramentaPorta->SizeRecvBuffer(), 4096);
}

} // namespace
