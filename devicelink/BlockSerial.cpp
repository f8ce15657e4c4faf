/*
 * TBlockSerial is a serial port reached either through a terminal device or through a Unix socket
 * to a simulated port. The socket carries enlace messages: data, line states and a greeting. Bytes
 * received are appended to m_recebidos and taken from the index m_inicio. Each public call first
 * clears m_ultimoErro, which LastErrorDesc then words. Connect must succeed before anything else
 * works; otherwise Aberta reports ErroPortaFechada.
 */
#include "BlockSerial.h"

#include "ErrosSistema.h"

#include <QFile>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Relogio = std::chrono::steady_clock;

// Writes wait this long for room in the line before giving up.
constexpr int TempoEscritaMs = 1000;
// A simulated port answers its connection at once; this only covers a busy machine.
constexpr int TempoSaudacaoMs = 1000;
// Used both as the size of one read and as the count of consumed bytes at which LeSistema compacts
// the buffer.
constexpr std::size_t TamanhoLeitura = 4096;

// Rounds up, so 0.3 ms left gives 1 and poll still waits. A passed deadline gives 0, and poll then
// only checks.
int Restante(Relogio::time_point prazo)
{
    const auto falta = std::chrono::ceil<std::chrono::milliseconds>(prazo - Relogio::now()).count();
    return falta > 0 ? int(falta) : 0;
}

// Any other rate, 14400 for example, gives B0, which Config rejects as ErroParametro.
speed_t Velocidade(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

} // namespace

TBlockSerial::~TBlockSerial()
{
    CloseSocket();
}

// Emptying the buffer and resetting the decoder keeps the bytes and partial messages of one
// connection from reaching the next.
void TBlockSerial::CloseSocket()
{
    if (m_fd >= 0) {
        // The exclusive mark stays on a terminal somebody else keeps open
        // (the simulator holds its pseudo-terminal): take it off first.
        if (m_transporte == Transporte::Terminal)
            ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_transporte = Transporte::Nenhum;
    m_recebidos.clear();
    m_inicio = 0;
    m_decodificador.Reinicia();
}

bool TBlockSerial::Aberta()
{
    if (m_fd >= 0)
        return true;
    m_ultimoErro = ErroPortaFechada;
    return false;
}

void TBlockSerial::Perdida()
{
    CloseSocket();
    m_ultimoErro = ErroPortaPerdida;
}

// A name with a '/' is opened as a path. Otherwise a socket from enlace::CaminhoPorta is used if
// the file exists, else /dev/name, so "ttyUSB0" becomes /dev/ttyUSB0. The outcome is known only
// through m_ultimoErro.
void TBlockSerial::Connect(const QString &nome)
{
    m_ultimoErro = 0;
    CloseSocket();
    m_dispositivo.clear();
    m_dtr = true;
    if (nome.contains(QLatin1Char('/'))) {
        ConectaTerminal(nome);
        return;
    }
    const QString soquete = enlace::CaminhoPorta(nome);
    if (!soquete.isEmpty() && QFile::exists(soquete)) {
        ConectaSoquete(soquete);
        return;
    }
    ConectaTerminal(QStringLiteral("/dev/") + nome);
}

bool TBlockSerial::ConectaTerminal(const QString &caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_ultimoErro = errno;
        return false;
    }
    // A port belongs to one program at a time. The lock comes first so a
    // second opener changes nothing; TIOCEXCL, which root passes by, also
    // keeps out programs that do not lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held by someone else is reported as EBUSY, the system's "device busy".
        m_ultimoErro = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    termios modo{};
    if (::tcgetattr(fd, &modo) != 0) {
        m_ultimoErro = errno;
        ::close(fd);
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        m_ultimoErro = errno;
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&modo);
    modo.c_cflag |= CLOCAL | CREAD;
    modo.c_cc[VMIN] = 1;
    modo.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &modo);
    m_fd = fd;
    m_transporte = Transporte::Terminal;
    m_dispositivo = caminho;
    return true;
}

bool TBlockSerial::ConectaSoquete(const QString &caminho)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_ultimoErro = errno;
        return false;
    }
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray nativo = QFile::encodeName(caminho);
    std::memcpy(endereco.sun_path, nativo.constData(), std::size_t(nativo.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0) {
        m_ultimoErro = errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_transporte = Transporte::Soquete;
    m_dispositivo = caminho;
    // -1 means no greeting yet; Acolhe sets it from the first byte of the greeting message.
    m_saudacao = -1;
    if (!AguardaSaudacao())
        return false;
    // The device starts from DTR raised, as a terminal is opened.
    const std::uint8_t linhas = enlace::LinhaDTR;
    // EnviaMensagem returns nothing, so success is read from m_ultimoErro.
    EnviaMensagem(enlace::Tipo::Linhas, std::span(&linhas, 1));
    return m_ultimoErro == 0;
}

// The one-second limit covers all the reads together. Any greeting other than PortaLivre closes
// the socket with ErroPortaOcupada.
bool TBlockSerial::AguardaSaudacao()
{
    const auto prazo = Relogio::now() + std::chrono::milliseconds(TempoSaudacaoMs);
    while (m_saudacao < 0) {
        pollfd espera{m_fd, POLLIN, 0};
        if (::poll(&espera, 1, Restante(prazo)) <= 0) {
            CloseSocket();
            m_ultimoErro = ErroTimeout;
            return false;
        }
        // LeSistema has already closed the port and set ErroPortaPerdida.
        if (!LeSistema())
            return false;
    }
    if (m_saudacao == enlace::PortaLivre)
        return true;
    CloseSocket();
    m_ultimoErro = ErroPortaOcupada;
    return false;
}

void TBlockSerial::Config(int baud, int dataBits, char parity, int stopBits, bool softFlow, bool hardFlow)
{
    m_ultimoErro = 0;
    if (!Aberta())
        return;
    const speed_t velocidade = Velocidade(baud);
    // Lower case is accepted, so 'e' works as 'E'.
    const char paridade = char(std::toupper(static_cast<unsigned char>(parity)));
    // strchr also finds the string's terminator, hence the separate '\0' check. Config(9600, 8,
    // 'e', 0, ...) passes: B9600, 8 data bits, even parity, one stop bit.
    const bool valida = velocidade != B0 && dataBits >= 5 && dataBits <= 8
        && std::strchr("NOEMS", paridade) != nullptr && paridade != '\0' && stopBits >= 0 && stopBits <= 2;
    if (!valida) {
        m_ultimoErro = ErroParametro;
        return;
    }
    // The rate is stored before the socket return, so a simulated port keeps it too.
    m_baud = baud;
    if (m_transporte == Transporte::Soquete)
        return; // the simulated cable has no line settings

    termios modo{};
    if (::tcgetattr(m_fd, &modo) != 0) {
        m_ultimoErro = errno;
        return;
    }
    ::cfsetispeed(&modo, velocidade);
    ::cfsetospeed(&modo, velocidade);
    static constexpr tcflag_t Bits[] = {CS5, CS6, CS7, CS8};
    // Every field is cleared first, so parity or flow control from an earlier setting does not
    // carry over.
    modo.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // dataBits 5..8 selects index 0..3, so 8 gives CS8.
    modo.c_cflag |= Bits[dataBits - 5];
    switch (paridade) {
    case 'O': modo.c_cflag |= PARENB | PARODD; break;
    case 'E': modo.c_cflag |= PARENB; break;
    case 'M': modo.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': modo.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (stopBits != 0)
        modo.c_cflag |= CSTOPB; // 1.5 stop bits exist only with 5 data bits; termios calls both CSTOPB
    if (hardFlow)
        modo.c_cflag |= CRTSCTS;
    modo.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (softFlow)
        modo.c_iflag |= IXON | IXOFF;
    if (::tcsetattr(m_fd, TCSANOW, &modo) != 0)
        m_ultimoErro = errno;
}

// Limits how many unread bytes LeSistema holds; at the limit it stops reading, and the rest waits
// in the kernel.
void TBlockSerial::SetSizeRecvBuffer(int bytes)
{
    m_ultimoErro = 0;
    if (bytes <= 0) {
        m_ultimoErro = ErroParametro;
        return;
    }
    m_capacidade = bytes;
}

void TBlockSerial::Purge()
{
    m_ultimoErro = 0;
    m_restoCortado = 0; // what a cut frame had still to send is gone with the rest
    if (!Aberta())
        return;
    if (m_transporte == Transporte::Terminal && ::tcflush(m_fd, TCIOFLUSH) != 0)
        m_ultimoErro = errno;
    // Sockets have no tcflush, so everything the peer has already sent is read and dropped. The
    // loop stops when a read adds no data or the connection is lost. The decoder still sees every
    // message on the way.
    if (m_transporte == Transporte::Soquete)
        while (LeSistema() && Disponiveis() > 0) {
            m_recebidos.clear();
            m_inicio = 0;
        }
    m_recebidos.clear();
    m_inicio = 0;
}

void TBlockSerial::SendString(std::string_view dados)
{
    SendBuffer(dados.data(), int(dados.size()));
}

void TBlockSerial::SendBuffer(const void *dados, int tamanho)
{
    m_ultimoErro = 0;
    if (!Aberta())
        return;
    // Zero or a negative length sends nothing and is not an error.
    if (tamanho <= 0)
        return;
    const auto *bytes = static_cast<const std::uint8_t *>(dados);
    // On the socket the bytes travel inside a Dados message; on a terminal they are written as
    // they are.
    if (m_transporte == Transporte::Soquete)
        EnviaMensagem(enlace::Tipo::Dados, std::span(bytes, std::size_t(tamanho)));
    else
        Escreve(bytes, std::size_t(tamanho));
}

void TBlockSerial::EnviaMensagem(enlace::Tipo tipo, std::span<const std::uint8_t> carga)
{
    std::vector<std::uint8_t> mensagem;
    enlace::Codifica(tipo, carga, mensagem);
    Escreve(mensagem.data(), mensagem.size());
}

// A partial write continues from where it stopped, and the one-second deadline covers the whole
// buffer. MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
bool TBlockSerial::Escreve(const std::uint8_t *dados, std::size_t tamanho)
{
    const auto prazo = Relogio::now() + std::chrono::milliseconds(TempoEscritaMs);
    while (tamanho > 0) {
        const ssize_t escritos = m_transporte == Transporte::Soquete
            ? ::send(m_fd, dados, tamanho, MSG_NOSIGNAL | MSG_DONTWAIT)
            : ::write(m_fd, dados, tamanho);
        if (escritos > 0) {
            dados += escritos;
            tamanho -= std::size_t(escritos);
            continue;
        }
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos < 0 && errno != EAGAIN) {
            const int erro = errno;
            // These errors mean the other end is gone, so the port is closed as lost instead of
            // keeping the errno.
            if (erro == EPIPE || erro == ECONNRESET || erro == EIO || erro == ENXIO)
                Perdida();
            else
                m_ultimoErro = erro;
            return false;
        }
        pollfd espera{m_fd, POLLOUT, 0};
        if (::poll(&espera, 1, Restante(prazo)) <= 0) {
            m_ultimoErro = ErroTimeout;
            return false;
        }
    }
    return true;
}

// The decoder can hold part of a message until the rest arrives. Only Dados payloads reach the
// buffer, a greeting sets m_saudacao, and other message types are dropped here.
void TBlockSerial::Acolhe(std::span<const std::uint8_t> bytes)
{
    if (m_transporte == Transporte::Terminal) {
        m_recebidos.insert(m_recebidos.end(), bytes.begin(), bytes.end());
        return;
    }
    m_decodificador.Alimenta(bytes, [this](enlace::Tipo tipo, std::span<const std::uint8_t> carga) {
        if (tipo == enlace::Tipo::Dados)
            m_recebidos.insert(m_recebidos.end(), carga.begin(), carga.end());
        else if (tipo == enlace::Tipo::Saudacao && !carga.empty())
            m_saudacao = carga[0];
    });
}

bool TBlockSerial::LeSistema()
{
    // When everything has been consumed the buffer is emptied. A consumed prefix larger than 4096
    // is erased: with m_inicio at 5000 of 6000 bytes, the 1000 unread bytes move to the front.
    if (m_inicio > 0 && m_inicio == m_recebidos.size()) {
        m_recebidos.clear();
        m_inicio = 0;
    } else if (m_inicio > TamanhoLeitura) {
        m_recebidos.erase(m_recebidos.begin(), m_recebidos.begin() + std::ptrdiff_t(m_inicio));
        m_inicio = 0;
    }
    for (;;) {
        // Reads no more than the free capacity, in blocks of at most 4096: a capacity of 10000
        // with 9000 unread allows 1000.
        const std::size_t livre = Disponiveis() < std::size_t(m_capacidade)
            ? std::min(TamanhoLeitura, std::size_t(m_capacidade) - Disponiveis())
            : 0;
        if (livre == 0)
            return true;
        std::uint8_t bloco[TamanhoLeitura];
        const ssize_t lidos = ::read(m_fd, bloco, livre);
        if (lidos > 0) {
            Acolhe(std::span(bloco, std::size_t(lidos)));
            // A short read means nothing more is waiting now; a full block may have more behind
            // it.
            if (std::size_t(lidos) < livre)
                return true;
            continue;
        }
        if (lidos < 0 && errno == EINTR)
            continue;
        if ((lidos < 0 && errno == EAGAIN) || (lidos == 0 && m_transporte == Transporte::Terminal))
            return true; // nothing more now (a hung-up terminal shows in poll)
        // End of file on the socket, or EIO from a terminal whose other end
        // is gone: the port has vanished.
        Perdida();
        return false;
    }
}

// Returns true once at least one new data byte arrives. A socket read can bring only a greeting or
// line message, so polling continues until data grows or the deadline passes. A negative timeout
// counts as 0: one check without waiting.
bool TBlockSerial::Preenche(int timeoutMs)
{
    const auto prazo = Relogio::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        pollfd espera{m_fd, POLLIN, 0};
        const int prontos = ::poll(&espera, 1, Restante(prazo));
        if (prontos < 0 && errno != EINTR) {
            m_ultimoErro = errno;
            return false;
        }
        if (prontos > 0) {
            const std::size_t antes = Disponiveis();
            if (!LeSistema())
                return false;
            if (Disponiveis() > antes)
                return true;
            // A hung-up terminal that reads nothing would only spin.
            if (m_transporte == Transporte::Terminal && (espera.revents & (POLLHUP | POLLERR))) {
                Perdida();
                return false;
            }
        }
        // A poll interrupted by a signal comes here and tries again until the deadline.
        if (Relogio::now() >= prazo) {
            m_ultimoErro = ErroTimeout;
            return false;
        }
    }
}

// 0 is also what a timeout or a closed port returns, so only LastErrorDesc tells it apart from a
// received zero byte.
std::uint8_t TBlockSerial::RecvByte(int timeoutMs)
{
    m_ultimoErro = 0;
    if (!Aberta())
        return 0;
    if (Disponiveis() == 0 && !Preenche(timeoutMs))
        return 0;
    return m_recebidos[m_inicio++];
}

int TBlockSerial::RecvBufferEx(void *destino, int tamanho, int timeoutMs)
{
    m_ultimoErro = 0;
    if (!Aberta())
        return 0;
    auto *saida = static_cast<std::uint8_t *>(destino);
    const auto prazo = Relogio::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    int copiados = 0;
    // One deadline covers the whole call. On timeout the bytes copied so far are returned with
    // ErroTimeout set, and a tamanho of 0 or less returns 0.
    while (copiados < tamanho) {
        if (Disponiveis() == 0 && !Preenche(Restante(prazo)))
            return copiados;
        const int parte = int(std::min(Disponiveis(), std::size_t(tamanho - copiados)));
        std::memcpy(saida + copiados, m_recebidos.data() + m_inicio, std::size_t(parte));
        m_inicio += std::size_t(parte);
        copiados += parte;
    }
    return copiados;
}

void TBlockSerial::SetDTR(bool alto)
{
    m_ultimoErro = 0;
    if (!Aberta())
        return;
    // m_dtr is stored before the line is changed, even if the change then fails.
    m_dtr = alto;
    if (m_transporte == Transporte::Soquete) {
        const std::uint8_t linhas = alto ? enlace::LinhaDTR : 0;
        EnviaMensagem(enlace::Tipo::Linhas, std::span(&linhas, 1));
        return;
    }
    // Pseudo-terminals have no modem lines and answer ENOTTY here; that is
    // this call's error only, the data path is unaffected.
    const int linha = TIOCM_DTR;
    if (::ioctl(m_fd, alto ? TIOCMBIS : TIOCMBIC, &linha) != 0)
        m_ultimoErro = errno;
}

bool TBlockSerial::AguardaDados(int timeoutMs)
{
    m_ultimoErro = 0;
    if (!Aberta())
        return false;
    // Bytes already buffered answer at once, without touching the device.
    return Disponiveis() > 0 || Preenche(timeoutMs);
}

int TBlockSerial::WaitingData()
{
    m_ultimoErro = 0;
    if (!Aberta())
        return 0;
    // A lost port is closed inside LeSistema, which empties the buffer, so the answer is 0 with
    // ErroPortaPerdida.
    LeSistema();
    return int(Disponiveis());
}

QString TBlockSerial::LastErrorDesc() const
{
    switch (m_ultimoErro) {
    case 0: return QStringLiteral("Sem erro");
    case ErroTimeout: return QStringLiteral("Tempo esgotado");
    case ErroPortaFechada: return QStringLiteral("Porta não aberta");
    case ErroPortaOcupada: return QStringLiteral("Porta em uso por outro programa");
    case ErroPortaPerdida: return QStringLiteral("A porta deixou de responder (desconectada)");
    case ErroParametro: return QStringLiteral("Parâmetro de porta inválido");
    // Codes outside the class's own list are errno values from the last call.
    default: return ExplicaErroSistema(m_ultimoErro);
    }
}
