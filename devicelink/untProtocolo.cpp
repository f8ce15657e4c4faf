/*
 * Builds, sends and receives the frames of the device protocol over a TBlockSerial port, in two
 * revisions: the main program's functions and those in namespace ferramenta, which differ in
 * buffer minimum, purging on open, closing and how a reply is read. Both revisions open through
 * AbreEm, which drops the old port first and stores the new one only after connect, configuration,
 * buffer size and optional purge all succeed. A command frame carries a start byte, two address
 * bytes, function, length, data, a checksum and an end byte. The main RecebeQuadro hunts for the
 * start byte under one deadline and hands a frame cut at that deadline to the next read through
 * the port's RestoCortado, while the tool's version reads a fixed byte count. Encoder replies use
 * a plain byte sum instead of the checksum, and errors come back through an optional int pointer.
 */
#include "untProtocolo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <thread>

#include <pwd.h>
#include <unistd.h>

#include "EnlaceSimulado.h"

namespace {

using Relogio = std::chrono::steady_clock;

// The interface needs this long after the stop request before the port can
// be released without cutting the request short.
constexpr auto PausaFechamento = std::chrono::milliseconds(300);
// Lower bounds for the receive buffer: each AbrePorta raises a smaller request to these, so 1024
// asked in the main revision becomes 8192.
constexpr int MinimoBufferPrincipal = 8192;
constexpr int MinimoBufferFerramenta = 4096;
// LimpaQuadro clears the part of the buffer any short reply uses.
constexpr std::size_t TamanhoLimpeza = 55;

// Always returns false, so callers can write `return Falha(...)`; a null pointer just skips
// storing the code.
bool Falha(int *ErroProtocolo, int codigo)
{
    if (ErroProtocolo)
        *ErroProtocolo = codigo;
    return false;
}

// Creates the port object in `porta`; the old object goes first, as it
// would keep the port busy for the new one. On failure `porta` stays empty.
bool AbreEm(TPorta &porta, const QString &nomePorta, int baud, int dataBits, char parity, int stopBits,
            bool softFlow, bool hardFlow, int recvBufferSize, bool purga, int *erro)
{
    porta.reset();
    auto nova = std::make_unique<TBlockSerial>();
    // Copies the port's current error into *erro at every check, so after a full success *erro
    // ends as 0.
    const auto falhou = [&nova, erro] {
        if (erro)
            *erro = nova->LastError();
        return nova->LastError() != 0;
    };
    nova->Connect(nomePorta);
    if (falhou())
        return false;
    nova->Config(baud, dataBits, parity, stopBits, softFlow, hardFlow);
    if (falhou())
        return false;
    nova->SetSizeRecvBuffer(recvBufferSize);
    // Only the main revision purges on open; the check after it covers either Purge or
    // SetSizeRecvBuffer, each of which resets LastError.
    if (purga)
        nova->Purge();
    if (falhou())
        return false;
    // Reached only when every step left LastError at 0; on any failure the new object is destroyed
    // here and `porta` stays empty.
    porta = std::move(nova);
    return true;
}

// The login name of this process's user, for the command to type.
QString UsuarioAtual()
{
    // Uses the effective user's account entry, then the USER variable, and last a fixed
    // placeholder so the message always names someone.
    if (const passwd *conta = getpwuid(geteuid()); conta && conta->pw_name && *conta->pw_name)
        return QString::fromLocal8Bit(conta->pw_name);
    const QString usuario = qEnvironmentVariable("USER");
    return usuario.isEmpty() ? QStringLiteral("NOME") : usuario;
}

// Sends the first `quantidade` bytes of the frame; a missing port or a count outside 0..size is
// refused before anything is written.
bool EnviaInicio(const TPorta &porta, std::span<const std::uint8_t> quadro, int quantidade)
{
    if (!porta || quantidade < 0 || quantidade > int(quadro.size()))
        return false;
    porta->SendBuffer(quadro.data(), quantidade);
    return porta->LastError() == 0;
}

} // namespace

// 8-bit wrapping sum of every byte except the first and the last, the last being where the sum
// itself goes; for {x, 0x01, 0x02, s} it is 0x03. Fewer than three bytes give 0.
std::uint8_t SomaPosicao(std::span<const std::uint8_t> quadro)
{
    std::uint8_t soma = 0;
    for (std::size_t i = 1; i + 1 < quadro.size(); ++i)
        soma = std::uint8_t(soma + quadro[i]);
    return soma;
}

bool RespostaEncoderIntegra(const TQuadroEncoder &quadro)
{
    return quadro.back() == SomaPosicao(quadro);
}

ContadoresEncoder LeContadores(const TQuadroEncoder &quadro)
{
    // Reads a little-endian 16-bit value, so bytes 0x34, 0x12 at `pos` give 0x1234.
    const auto palavra = [&quadro](int pos) { return std::uint16_t(quadro[std::size_t(pos)] | quadro[std::size_t(pos) + 1] << 8); };
    return {palavra(PosContadorA), palavra(PosContadorB)};
}

void MontaRespostaEncoder(TQuadroEncoder &quadro, ContadoresEncoder contadores)
{
    // Zeroing first leaves position 4 and any unset position at 0, and the sum written last covers
    // these fixed bytes, so RespostaEncoderIntegra accepts the result.
    quadro.fill(0);
    quadro[0] = InicioPosicao1;
    quadro[1] = InicioPosicao2;
    quadro[2] = 0xA1;
    quadro[3] = 0x01;
    quadro[5] = 0x02;
    quadro[PosContadorA] = std::uint8_t(contadores.A & 0xFF);
    quadro[PosContadorA + 1] = std::uint8_t(contadores.A >> 8);
    quadro[PosContadorB] = std::uint8_t(contadores.B & 0xFF);
    quadro[PosContadorB + 1] = std::uint8_t(contadores.B >> 8);
    quadro.back() = SomaPosicao(quadro);
}

QString TextoErroProtocolo(int codigo)
{
    static const char *const Textos[] = {
        "00 - Erro de Checksum",
        "01 - Erro de Timeout",
        "02 - Nenhum Dispositivo endereçado",
        "03 - Endereço Inválido de Dispositivo",
        "04 - Falha no Dispositivo",
        "05 - Falha na configuração do Dispositivo",
        "06 - Função Inválida",
        "07 - Dados Inválidos",
        "08 - Início da Mensagem não encontrado",
        "09 - Fim da Mensagem não encontrado",
    };
    // ErroNenhum is tested before the table; codes 0 to 9 index the table, and any other code gets
    // only its two-digit number, 12 giving "12 - ".
    if (codigo == ErroNenhum)
        return QStringLiteral("   - Nenhum");
    if (codigo >= 0 && codigo < int(std::size(Textos)))
        return QString::fromUtf8(Textos[codigo]);
    return QStringLiteral("%1 - ").arg(codigo, 2, 10, QLatin1Char('0'));
}

std::uint8_t ChecksumDe(std::span<const std::uint8_t> quadro)
{
    // Sums from the first address byte through index PosTamanho plus the length byte, clamped to
    // the last index, and returns the two's complement, so those bytes plus the checksum add to 0
    // modulo 256: a sum of 0x30 gives 0xD0, a sum of 0 gives 0. A span too short to hold the
    // length byte gives 0.
    if (quadro.size() <= std::size_t(PosTamanho))
        return 0;
    const std::size_t fim = std::min<std::size_t>(std::size_t(PosTamanho) + quadro[PosTamanho], quadro.size() - 1);
    std::uint8_t soma = 0;
    for (std::size_t i = 1; i <= fim; ++i)
        soma = std::uint8_t(soma + quadro[i]);
    return std::uint8_t((0xFF - soma) + 1);
}

QString HexBytes(std::span<const std::uint8_t> bytes)
{
    QString texto;
    texto.reserve(int(bytes.size() * 3));
    // Lowercase two-digit hex joined by single spaces, {0x0A, 0xFF} giving "0a ff"; an empty span
    // gives an empty string.
    for (const std::uint8_t byte : bytes) {
        if (!texto.isEmpty())
            texto += QLatin1Char(' ');
        texto += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return texto;
}

QString HexDe(std::span<const std::uint8_t> quadro)
{
    if (quadro.size() <= std::size_t(PosTamanho))
        return {};
    // Shows only the length the frame declares, length byte plus TamanhoMoldura, clamped to the
    // buffer, with a trailing space.
    const std::size_t tamanho = std::min<std::size_t>(std::size_t(quadro[PosTamanho]) + TamanhoMoldura, quadro.size());
    return HexBytes(quadro.first(tamanho)) + QLatin1Char(' ');
}

int MontaQuadroEm(std::span<std::uint8_t> quadro, std::uint8_t funcao, std::span<const std::uint8_t> dados)
{
    const std::size_t tamanho = dados.size() + TamanhoMoldura;
    // Returns 0 when the payload is over 255 bytes, which the length byte cannot hold, or the
    // frame does not fit; otherwise the total, TamanhoMoldura + 2 for two data bytes.
    if (dados.size() > 0xFF || tamanho > quadro.size())
        return 0;
    quadro[0] = InicioQuadro;
    quadro[1] = Endereco1;
    quadro[2] = Endereco2;
    quadro[PosFuncao] = funcao;
    quadro[PosTamanho] = std::uint8_t(dados.size());
    std::copy(dados.begin(), dados.end(), quadro.begin() + PosDados);
    // Must follow the writes of the length byte and data, since ChecksumDe reads its range from
    // the length byte.
    quadro[PosDados + dados.size()] = ChecksumDe(quadro);
    quadro[PosDados + dados.size() + 1] = FimQuadro;
    return int(tamanho);
}

// ---- Main program revision ------------------------------------------------

bool AbrePorta(TPorta &porta, const QString &nomePorta, int baud, int dataBits, char parity, int stopBits,
               bool softFlow, bool hardFlow, int recvBufferSize, int *erro)
{
    return AbreEm(porta, nomePorta, baud, dataBits, parity, stopBits, softFlow, hardFlow,
                  std::max(recvBufferSize, MinimoBufferPrincipal), true, erro);
}

bool FechaPorta(TPorta &porta)
{
    if (!porta)
        return true;
    // Lowering DTR ends a running acquisition; on a line without modem
    // lines the stop request does it.
    porta->SetDTR(false);
    // The stop request and the close request go out after DTR drops; the pause that follows lets
    // them leave the line before Purge discards anything still queued to send.
    porta->SendString(ComandoParar);
    porta->SendString(PosicaoFechar);
    std::this_thread::sleep_for(PausaFechamento);
    porta->Purge();
    // Returns true in every case, including when no port was open.
    porta.reset();
    return true;
}

bool AbrePortaInterface(TPorta &porta, const QString &nomePorta, int *erro)
{
    // Fixed interface settings: 115200 baud, 8 data bits, no parity, two stop bits, no flow
    // control; the header accepts parity in either case.
    return AbrePorta(porta, nomePorta, 115200, 8, 'n', 2, false, false, MinimoBufferPrincipal, erro);
}

QString TextoPortaRecusada(const QString &nomePorta, int erro)
{
    return TextoPortaRecusada(nomePorta, erro, UsuarioAtual());
}

QString TextoPortaRecusada(const QString &nomePorta, int erro, const QString &usuario)
{
    // Only a permission refusal gets a message; any other error yields an empty string, so callers
    // can test isEmpty() to decide whether to show it.
    if (erro != EACCES && erro != EPERM)
        return {};
    return QStringLiteral("Sem permissão para abrir a porta serial %1.\n"
                          "As portas seriais pertencem ao grupo \"dialout\" e o usuário %2 não faz parte dele. "
                          "Para liberar o acesso, execute num terminal:\n"
                          "    sudo usermod -aG dialout %2\n"
                          "e depois saia da sessão e entre novamente.")
        .arg(nomePorta, usuario);
}

bool EnviaComando(const TPorta &porta, std::string_view bytes)
{
    if (!porta)
        return false;
    porta->SendString(bytes);
    return porta->LastError() == 0;
}

bool EnviaQuadro(const TPorta &porta, const TQuadro &quadro, int quantidade)
{
    return EnviaInicio(porta, quadro, quantidade);
}

bool RecebeQuadro(const TPorta &porta, TQuadro &quadro, std::uint8_t funcaoEsperada, std::uint16_t timeoutMs,
                  int *ErroProtocolo)
{
    if (ErroProtocolo)
        *ErroProtocolo = ErroNenhum;
    LimpaQuadro(quadro);
    if (!porta)
        return Falha(ErroProtocolo, ErroTimeout);
    TBlockSerial &linha = *porta;

    // One deadline for the whole frame: noise before the start byte is
    // skipped and a trickling frame is waited for, but only until then, so a
    // read of 50 ms returns after about 50 ms whatever the line carries. A
    // frame that began before the deadline may finish within the time the
    // longest frame takes on the line.
    auto prazo = Relogio::now() + std::chrono::milliseconds(timeoutMs);
    // Past the deadline a byte already waiting is still taken with a zero wait; only an empty
    // buffer ends the read.
    const auto recebe = [&linha, &prazo](std::uint8_t &byte) {
        const auto falta = std::chrono::ceil<std::chrono::milliseconds>(prazo - Relogio::now()).count();
        if (falta <= 0 && linha.WaitingData() == 0)
            return false;
        byte = linha.RecvByte(int(std::max<long long>(falta, 0)));
        return linha.LastError() == 0;
    };
    // The rest of a frame the last read cut goes first. One cut inside its
    // header (a negative rest: header bytes still to come, the length byte
    // last) tells its length once the header is complete; a header whose
    // address bytes do not follow was noise, and a start byte met there
    // begins the next frame.
    bool inicioLido = false;
    int resto = linha.RestoCortado();
    linha.DefineRestoCortado(0);
    while (resto != 0) {
        std::uint8_t byte = 0;
        if (!recebe(byte))
            return Falha(ErroProtocolo, ErroTimeout);
        if (resto > 0) {
            --resto;
            continue;
        }
        // A negative rest counts the header bytes still due, so `posicao` is the frame index of
        // the byte just read: a cut before byte 1 leaves -PosTamanho and gives position 1, a cut
        // before the length byte leaves -1 and gives PosTamanho.
        const int posicao = PosTamanho + 1 + resto;
        if ((posicao == 1 && byte != Endereco1) || (posicao == 2 && byte != Endereco2)) {
            inicioLido = byte == InicioQuadro;
            break;
        }
        // Reaching 0 means the byte just read was the length byte; what remains of that frame is
        // its full size minus the PosDados bytes already passed.
        if (++resto == 0)
            resto = int(byte) + TamanhoMoldura - PosDados;
    }
    for (std::uint8_t byte = 0; !inicioLido;) {
        if (!recebe(byte))
            return Falha(ErroProtocolo, ErroTimeout);
        if (byte == InicioQuadro)
            break;
        // Stops noise that is already waiting from being consumed past the deadline, which
        // `recebe` alone would allow.
        if (Relogio::now() >= prazo)
            return Falha(ErroProtocolo, ErroTimeout);
    }
    // A started frame gets the time the whole buffer takes on the line; a 100-byte buffer at
    // 115200 baud adds ceil(1000000 / 115200) = 9 ms.
    prazo += std::chrono::milliseconds(linha.MsPara(int(quadro.size())));
    quadro[0] = InicioQuadro;
    for (int i = 1; i <= PosTamanho; ++i)
        if (!recebe(quadro[i])) {
            // Records how many header bytes are still due as a negative rest: failing at i =
            // PosTamanho stores -1, only the length byte to come.
            linha.DefineRestoCortado(i - PosTamanho - 1);
            return Falha(ErroProtocolo, ErroTimeout);
        }

    // Payload, checksum and end. Once a byte fails to come in time the rest
    // would not come either: the missing positions stay 0 and the checksum
    // test rejects the frame. A length byte past the buffer: the excess is
    // read and dropped so the stream stays in step, and the frame fails.
    const std::size_t tamanho = std::size_t(quadro[PosTamanho]) + TamanhoMoldura;
    for (std::size_t i = PosDados; i < tamanho; ++i) {
        std::uint8_t byte = 0;
        if (!recebe(byte)) {
            std::fill(quadro.begin() + std::ptrdiff_t(std::min(i, quadro.size())),
                      quadro.begin() + std::ptrdiff_t(std::min(tamanho, quadro.size())), 0);
            linha.DefineRestoCortado(int(tamanho - i));
            break;
        }
        if (i < quadro.size())
            quadro[i] = byte;
    }
    // A length byte beyond the buffer is reported as a checksum error once its bytes have been
    // dropped.
    if (tamanho > quadro.size())
        return Falha(ErroProtocolo, ErroChecksum);

    const std::size_t tamanhoDados = quadro[PosTamanho];
    if (quadro[PosDados + tamanhoDados] != CalculaChecksum(quadro))
        return Falha(ErroProtocolo, ErroChecksum);
    if (quadro[PosDados + tamanhoDados + 1] != FimQuadro)
        return Falha(ErroProtocolo, ErroFimAusente);
    // An expected function of 0 lets any function through. On a mismatch, a function at or above
    // PrimeiraFuncaoErro marks a device error whose code is the first data byte; other mismatches
    // give ErroFuncaoInvalida.
    if (funcaoEsperada != 0 && quadro[PosFuncao] != funcaoEsperada)
        return Falha(ErroProtocolo, quadro[PosFuncao] >= PrimeiraFuncaoErro ? quadro[PosDados] : ErroFuncaoInvalida);
    return true;
}

QStringList ListaPortasDe(const QString &pastaClasseTty, const QString &pastaPortasSimuladas)
{
    QStringList portas;
    const QStringList entradas = QDir(pastaClasseTty).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &nome : entradas) {
        const QString pasta = pastaClasseTty + QLatin1Char('/') + nome;
        if (!QFileInfo::exists(pasta + QStringLiteral("/device/driver")))
            continue; // consoles, pseudo-terminals
        // The 8250 driver creates ports it never found; their UART type is 0.
        QFile tipo(pasta + QStringLiteral("/type"));
        // A type file that cannot be opened keeps the port listed.
        if (tipo.open(QIODevice::ReadOnly) && tipo.readAll().trimmed() == "0")
            continue;
        portas << nome;
    }
    // Serial devices come sorted by name, followed by the simulated ports registered in the port
    // folder.
    return portas + enlace::PortasRegistradas(pastaPortasSimuladas);
}

QString ListaPortasSeriais()
{
    return ListaPortasDe(QStringLiteral("/sys/class/tty"), enlace::PastaPortas()).join(QLatin1Char(','));
}

bool TestaPorta(const QString &nomePorta, int *erro)
{
    TPorta porta;
    // On success the main FechaPorta still sends the stop requests and waits its pause; on failure
    // `porta` is empty and *erro holds the reason.
    const bool aberta = AbrePortaInterface(porta, nomePorta, erro);
    FechaPorta(porta);
    return aberta;
}

bool LimpaBuffers(const TPorta &porta)
{
    // False only when no port is held.
    if (!porta)
        return false;
    porta->Purge();
    return true;
}

bool LimpaQuadro(TQuadro &quadro)
{
    // Clears just the first TamanhoLimpeza bytes, so TQuadro must hold at least that many; bytes
    // past them keep what an earlier frame left.
    std::fill_n(quadro.begin(), TamanhoLimpeza, 0);
    return true;
}

// ---- Tool revision --------------------------------------------------------

namespace ferramenta {

bool AbrePorta(TPorta &porta, const QString &nomePorta, int baud, int dataBits, char parity, int stopBits,
               bool softFlow, bool hardFlow, int recvBufferSize, int *erro)
{
    // The tool revision opens with a 4096-byte minimum and keeps whatever was already received.
    return AbreEm(porta, nomePorta, baud, dataBits, parity, stopBits, softFlow, hardFlow,
                  std::max(recvBufferSize, MinimoBufferFerramenta), false, erro);
}

bool FechaPorta(TPorta &porta)
{
    // Unlike the main revision, no stop requests, DTR change or pause before release.
    if (porta)
        porta->Purge();
    porta.reset();
    return true;
}

bool EnviaComando(const TPorta &porta, std::string_view bytes)
{
    const std::span dados(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return EnviaInicio(porta, dados, int(dados.size()));
}

bool EnviaQuadro(const TPorta &porta, const TQuadroCurto &quadro, int quantidade)
{
    return EnviaInicio(porta, quadro, quantidade);
}

bool RecebeQuadro(const TPorta &porta, TQuadroCurto &quadro, int tamanho, std::uint16_t timeoutMs,
                  std::uint8_t funcaoEsperada, int *ErroProtocolo)
{
    if (ErroProtocolo)
        *ErroProtocolo = ErroNenhum;
    // 0xFF rather than 0 marks positions that never arrived, and the checksum test rejects them.
    quadro.fill(0xFF);
    if (!porta)
        return Falha(ErroProtocolo, ErroTimeout);
    TBlockSerial &linha = *porta;

    // One deadline for the whole read, the dropped excess included.
    const auto prazo = Relogio::now() + std::chrono::milliseconds(timeoutMs);
    const auto restante = [prazo] {
        return int(std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(prazo - Relogio::now()).count(), 0));
    };
    // The reply length is fixed by the caller, not taken from the length byte; bytes beyond the
    // buffer are read into scratch below with what is left of the one deadline and dropped.
    const int cabem = std::clamp(tamanho, 0, int(quadro.size()));
    linha.RecvBufferEx(quadro.data(), cabem, timeoutMs);
    const bool erroLinha = linha.LastError() != 0;
    if (tamanho > cabem && !erroLinha) {
        std::array<std::uint8_t, 256> excesso{};
        for (int falta = tamanho - cabem; falta > 0 && linha.LastError() == 0;)
            falta -= linha.RecvBufferEx(excesso.data(), std::min(falta, int(excesso.size())), restante());
    }
    // With an expected function of 0 a short read is not failed at once: it goes on to the frame
    // checks, where the 0xFF filler makes them fail.
    if (erroLinha && funcaoEsperada != 0)
        return Falha(ErroProtocolo, ErroTimeout);
    if (tamanho > cabem)
        return Falha(ErroProtocolo, ErroChecksum);

    // A length byte that puts checksum or end past the buffer cannot be checked.
    const std::size_t tamanhoDados = quadro[PosTamanho];
    if (PosDados + tamanhoDados + 1 >= quadro.size())
        return Falha(ErroProtocolo, ErroChecksum);
    if (quadro[PosDados + tamanhoDados] != CalculaChecksum(quadro))
        return Falha(ErroProtocolo, ErroChecksum);
    // The checksum is tested before the start byte, so a frame wrong in both reports ErroChecksum.
    if (quadro[0] != InicioQuadro)
        return Falha(ErroProtocolo, ErroInicioAusente);
    if (quadro[PosDados + tamanhoDados + 1] != FimQuadro)
        return Falha(ErroProtocolo, ErroFimAusente);
    // Error replies are rejected even when no function is expected, returning the device's code
    // from the first data byte.
    if (quadro[PosFuncao] >= PrimeiraFuncaoErro)
        return Falha(ErroProtocolo, quadro[PosDados]);
    if (funcaoEsperada != 0 && quadro[PosFuncao] != funcaoEsperada)
        return Falha(ErroProtocolo, ErroFuncaoInvalida);
    return true;
}

bool RecebeQuadroEncoder(const TPorta &porta, TQuadroEncoder &quadro, std::uint16_t timeoutMs, int *ErroProtocolo)
{
    if (ErroProtocolo)
        *ErroProtocolo = ErroNenhum;
    // Each read refills the buffer with 0xFF first, so a retry never sees bytes of the previous
    // attempt.
    const auto le = [&porta, &quadro, timeoutMs] {
        quadro.fill(0xFF);
        porta->RecvBufferEx(quadro.data(), int(quadro.size()), timeoutMs);
        return porta->LastError() == 0;
    };
    if (!porta || !le())
        return Falha(ErroProtocolo, ErroTimeout);
    if (RespostaEncoderIntegra(quadro))
        return true;
    // A bad sum gets exactly one retry: received data is discarded, the device is asked to repeat,
    // and a second bad sum fails as ErroChecksum.
    porta->Purge();
    ferramenta::EnviaComando(porta, PosicaoRepetir);
    if (!le())
        return Falha(ErroProtocolo, ErroTimeout);
    if (!RespostaEncoderIntegra(quadro))
        return Falha(ErroProtocolo, ErroChecksum);
    return true;
}

} // namespace ferramenta
