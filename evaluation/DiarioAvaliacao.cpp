/*
 * Keeps an append-only journal of a running evaluation and reads it back. Cria creates a new file
 * that no other file may already use, then writes a fixed 32-byte header and a first block holding
 * the start record, and syncs both before returning. The engine callbacks then queue samples in
 * m_pendentes and turn them into typed records in m_bloco. Grava wraps m_bloco in a block with a
 * sequence number and a CRC, appends it, and hands the sync to the Sincronia thread. LeDiario
 * checks the header, then takes blocks in order for as long as their framing holds, decoding each
 * one with LeRegistros. The first failed write sets m_falhou and stops every later append.
 */
#include "DiarioAvaliacao.h"

#include "ArquivosPrivados.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// Poe and Tira copy numbers in native byte order, so the file is little-endian only on a
// little-endian host; this stops the build anywhere else rather than letting it write a file in a
// different order.
static_assert(std::endian::native == std::endian::little, "the journal stores numbers little-endian");

namespace {

// "VYRAX-DIARIO-AVALIACAO", padded, then the format version and the
// checksum of both.
constexpr char Assinatura[24] = "VYRAX-DIARIO-AVALIACAO";
constexpr quint32 VersaoFormato = 1;
// 24 bytes of signature, 4 of version and 4 of CRC, as Cabecalho builds them: 24 + 4 + 4 = 32.
constexpr qsizetype TamanhoCabecalho = 32;
constexpr quint32 MarcaBloco = 0x42445956; // "VYDB"
// Four quint32 fields: mark, sequence, payload size and CRC.
constexpr qsizetype TamanhoCabecalhoBloco = 16;
// No block is ever this large: a size beyond it is damage, not data.
constexpr quint32 MaiorBloco = 64u << 20;
// The start record's encoding is pinned to one stream version, so the writer and the reader agree
// whatever default Qt would use.
constexpr QDataStream::Version VersaoFluxo = QDataStream::Qt_6_0;

// Each record in a payload begins with one of these tags. 'I' is followed by a u32 length and
// stream bytes, 'L' and 'P' by a u32 count and that many doubles, 'J' by two u8, and 'F' by a u8
// motive, a u32 length and UTF-8 text; 'j' has no body.
enum Registro : char {
    RegInicio = 'I',
    RegLote = 'L',     // values that end a batch
    RegValores = 'P',  // values of a batch still open
    RegJanela = 'j',
    RegResposta = 'J',
    RegFim = 'F',
};

// zlib's crc32 seeded with `crc`, so chaining calls gives the checksum of the concatenated ranges;
// Grava and LeDiario checksum the sequence and size first, then the payload.
quint32 Crc(const char *dados, qsizetype tamanho, quint32 crc = 0)
{
    return quint32(crc32(crc, reinterpret_cast<const Bytef *>(dados), uInt(tamanho)));
}

// Appends the raw in-memory bytes of `valor`, so it only suits plain numbers.
template <typename T> void Poe(QByteArray &b, T valor) { b.append(reinterpret_cast<const char *>(&valor), sizeof valor); }

// Reads sizeof(T) bytes at `pos` and advances past them; when too few remain it returns false and
// leaves `pos` as it was, so a truncated record fails instead of reading past the end.
template <typename T> bool Tira(const QByteArray &b, qsizetype &pos, T &valor)
{
    if (pos + qsizetype(sizeof valor) > b.size())
        return false;
    std::memcpy(&valor, b.constData() + pos, sizeof valor);
    pos += qsizetype(sizeof valor);
    return true;
}

// Uses sizeof Assinatura rather than the string's length, so the padding NULs are part of the
// signature. The CRC covers the first 28 bytes. The result is the same on every call, which lets
// LeDiario compare headers byte for byte.
QByteArray Cabecalho()
{
    QByteArray c(Assinatura, sizeof Assinatura);
    Poe(c, VersaoFormato);
    Poe(c, Crc(c.constData(), c.size()));
    return c;
}

// The field order must match DecodificaInicio exactly. The evaluation number is written as qint32
// so its width is fixed.
QByteArray CodificaInicio(const InicioDiario &i)
{
    QByteArray dados;
    QDataStream s(&dados, QIODevice::WriteOnly);
    s.setVersion(VersaoFluxo);
    const DadosNovaAvaliacao &p = i.Cabecalho.Pessoa;
    s << i.Programa << qint32(i.Cabecalho.Avaliacao) << i.Cabecalho.Data << p.peso << p.apelido << p.nome
      << p.avaliador << p.grupo << p.temporada << p.idade << p.sexo << p.exercicio << p.obs << p.posicao
      << p.modalidade << i.Ajustes << i.Nomes.Inicia << i.Nomes.Contraria << i.Nomes.SubstituiVazios << i.Peso;
    return dados;
}

// The stream must be Ok and at its end, so a record with bytes left over or fields missing is
// rejected rather than half-read.
bool DecodificaInicio(const QByteArray &dados, InicioDiario &i)
{
    QDataStream s(dados);
    s.setVersion(VersaoFluxo);
    DadosNovaAvaliacao &p = i.Cabecalho.Pessoa;
    qint32 numero = 0;
    s >> i.Programa >> numero >> i.Cabecalho.Data >> p.peso >> p.apelido >> p.nome >> p.avaliador >> p.grupo
        >> p.temporada >> p.idade >> p.sexo >> p.exercicio >> p.obs >> p.posicao >> p.modalidade >> i.Ajustes
        >> i.Nomes.Inicia >> i.Nomes.Contraria >> i.Nomes.SubstituiVazios >> i.Peso;
    i.Cabecalho.Avaliacao = numero;
    return s.status() == QDataStream::Ok && s.atEnd();
}

// Every byte of `dados` to the file, however many calls it takes.
bool EscreveTudo(int fd, const QByteArray &dados)
{
    const char *p = dados.constData();
    qsizetype falta = dados.size();
    while (falta > 0) {
        const ssize_t escritos = ::write(fd, p, size_t(falta));
        // A write interrupted by a signal is retried. A zero return is treated as failure so the
        // loop cannot spin forever.
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0)
            return false;
        p += escritos;
        falta -= escritos;
    }
    return true;
}

// The folder's entry of a new file reaches the disk too.
void SincronizaPasta(const QString &pasta)
{
    // The directory is opened only so it can be fsynced; if it cannot be opened, the sync is
    // silently skipped.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The records of one block's payload, appended to the reading. False at
// the first record that does not make sense.
bool LeRegistros(const QByteArray &b, LeituraDiario &l, bool primeiro)
{
    qsizetype pos = 0;
    while (pos < b.size()) {
        const char tipo = b.at(pos++);
        // `primeiro` is true only for the first record of block 0. It demands RegInicio there and
        // rejects it anywhere else: block 0 starting with 'L' fails, and so does an 'I' in block
        // 3.
        if (primeiro != (tipo == RegInicio))
            return false;
        primeiro = false;
        switch (tipo) {
        case RegInicio: {
            quint32 tamanho = 0;
            // The length is bounded by the bytes left before the slice is taken.
            if (!Tira(b, pos, tamanho) || tamanho > quint32(b.size() - pos)
                || !DecodificaInicio(b.mid(pos, tamanho), l.Inicio))
                return false;
            pos += tamanho;
            break;
        }
        case RegLote:
        case RegValores: {
            quint32 n = 0;
            // Computed in 64 bits so that a huge count cannot wrap. For example, n = 0x20000000
            // gives 4 GiB, which exceeds any block and is rejected.
            if (!Tira(b, pos, n) || quint64(n) * sizeof(double) > quint64(b.size() - pos))
                return false;
            const std::size_t antes = l.Valores.size();
            // Values from every block go into one vector, so each event's Posicao counts samples
            // from the start of the evaluation.
            l.Valores.resize(antes + n);
            std::memcpy(l.Valores.data() + antes, b.constData() + pos, n * sizeof(double));
            pos += qsizetype(n * sizeof(double));
            // Taken after appending, so a batch end sits just past its last value.
            if (tipo == RegLote)
                l.Eventos.push_back({EventoDiario::Tipo::FimLote, l.Valores.size(), {}, false, {}});
            break;
        }
        case RegJanela:
            l.Eventos.push_back({EventoDiario::Tipo::JanelaAberta, l.Valores.size(), {}, false, {}});
            break;
        case RegResposta: {
            quint8 resposta = 0, reiniciou = 0;
            // Any byte other than 0 or 1 is treated as damage.
            if (!Tira(b, pos, resposta) || !Tira(b, pos, reiniciou) || resposta > 1 || reiniciou > 1)
                return false;
            l.Eventos.push_back({EventoDiario::Tipo::JanelaFechada, l.Valores.size(),
                                 resposta ? RespostaJanela::Cancelar : RespostaJanela::Continuar, reiniciou == 1, {}});
            break;
        }
        case RegFim: {
            quint8 motivo = 0;
            quint32 tamanho = 0;
            // A motive above MotivoFim::InterfaceMuda is rejected, as is a label longer than what
            // remains.
            if (!Tira(b, pos, motivo) || motivo > quint8(MotivoFim::InterfaceMuda) || !Tira(b, pos, tamanho)
                || tamanho > quint32(b.size() - pos))
                return false;
            EventoDiario e{EventoDiario::Tipo::Fim, l.Valores.size(), {}, false, {}};
            e.fim.motivo = MotivoFim(motivo);
            e.fim.Etiqueta = QString::fromUtf8(b.constData() + pos, tamanho);
            pos += tamanho;
            l.Eventos.push_back(e);
            break;
        }
        default: return false;
        }
    }
    return true;
}

} // namespace

// The mark's path is the journal's own path with a suffix, so it always sits beside the journal.
QString ArquivoConfirmacao(const QString &arquivo)
{
    return arquivo + QStringLiteral(".confirmando");
}

void MarcaConfirmacao(const QString &arquivo, int avaliacao)
{
    // Without the mark the save still goes on: it only narrows the moment
    // in which a crash could store the evaluation twice.
    const QString marca = ArquivoConfirmacao(arquivo);
    // O_TRUNC means a later mark replaces the number an earlier one held.
    const int fd = ::open(QFile::encodeName(marca).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The number is written as decimal text and a newline, and its data is synced before the
    // directory entry.
    const bool escrita = EscreveTudo(fd, QByteArray::number(avaliacao) + '\n') && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!escrita) {
        // A mark that was not fully written and synced is removed, so a partial number is never
        // read back.
        QFile::remove(marca);
        return;
    }
    SincronizaPasta(QFileInfo(marca).absolutePath());
}

int LeMarcaConfirmacao(const QString &arquivo)
{
    QFile marca(ArquivoConfirmacao(arquivo));
    if (!marca.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // At most 32 bytes are read. Text that is not a number, or a number below 1, gives 0, the same
    // as having no mark.
    const int avaliacao = marca.read(32).trimmed().toInt(&ok);
    return ok && avaliacao > 0 ? avaliacao : 0;
}

QString DiarioAvaliacao::Pasta(const QString &pastaBanco)
{
    return QDir(pastaBanco).filePath(NomePasta);
}

// Syncs the journal's file whenever asked, one sync covering every request
// that came while the one before ran.
struct DiarioAvaliacao::Sincronia {
    // The worker thread starts here; see the note on `linha` for why that is safe.
    explicit Sincronia(int fd) : linha([this, fd] { Roda(fd); }) {}
    // Roda checks `pedido` before `fim`, so a request still pending is synced before the thread
    // exits and join returns.
    ~Sincronia()
    {
        {
            const std::lock_guard trava(mutex);
            fim = true;
        }
        aviso.notify_one();
        linha.join();
    }
    // Requests are coalesced. Any number of calls made while a sync runs leave `pedido` set once,
    // and one more fdatasync covers them all.
    void Pede()
    {
        {
            const std::lock_guard trava(mutex);
            pedido = true;
        }
        aviso.notify_one();
    }
    // The errno of the first sync that failed, 0 while none has.
    int Erro()
    {
        const std::lock_guard trava(mutex);
        return erro;
    }

    // The lock is dropped around fdatasync so that Pede and Erro never wait on the disk. errno is
    // captured before relocking.
    void Roda(int fd)
    {
        std::unique_lock trava(mutex);
        for (;;) {
            aviso.wait(trava, [this] { return pedido || fim; });
            if (pedido) {
                pedido = false;
                trava.unlock();
                const int r = ::fdatasync(fd);
                const int e = errno;
                trava.lock();
                // Only the first failure is kept; later ones do not overwrite it.
                if (r != 0 && erro == 0)
                    erro = e;
                continue;
            }
            return;
        }
    }

    std::mutex mutex;
    std::condition_variable aviso;
    bool pedido = false;
    bool fim = false;
    int erro = 0;
    std::thread linha; // last: starts once the rest is set
};

// m_ultimaGravacao starts at creation, so the first interval counts from here.
DiarioAvaliacao::DiarioAvaliacao(int fd, QString arquivo)
    : m_fd(fd), m_sincronia(std::make_unique<Sincronia>(fd)), m_arquivo(std::move(arquivo)),
      m_ultimaGravacao(std::chrono::steady_clock::now())
{
    m_pendentes.reserve(1024);
}


std::unique_ptr<DiarioAvaliacao> DiarioAvaliacao::Cria(const QString &pasta, const InicioDiario &inicio,
                                                       QString *erro)
{
    const auto falha = [erro](const QString &texto) {
        if (erro)
            *erro = texto;
        return nullptr;
    };
    // The journal holds a patient's data: its folder and file are the owner's only.
    if (!privado::CriaPasta(pasta))
        return falha(QStringLiteral("não foi possível criar a pasta %1").arg(pasta));
    // Local time to the millisecond plus the process id names the file. With O_EXCL, a clash fails
    // the open instead of reusing an existing file.
    const QString nome = QStringLiteral("Avaliacao-%1-%2%3")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(::getpid())
                             .arg(Extensao);
    const QString arquivo = QDir(pasta).filePath(nome);
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return falha(QStringLiteral("não foi possível criar %1: %2").arg(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
    // Held while this process lives: a journal whose lock can be taken
    // belongs to nobody running.
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::unique_ptr<DiarioAvaliacao> diario(new DiarioAvaliacao(fd, arquivo));
    const QByteArray dados = CodificaInicio(inicio);
    // The start record goes into m_bloco, and Grava(true) writes it as block 0 with a sync on this
    // thread. Cria therefore returns only once the header and the start are on disk.
    diario->m_bloco += RegInicio;
    Poe(diario->m_bloco, quint32(dados.size()));
    diario->m_bloco += dados;
    if (!EscreveTudo(fd, Cabecalho()) || !diario->Grava(true)) {
        // errno is captured before reset and remove can change it.
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        // Resetting first stops the sync thread and closes the descriptor before the file is
        // removed.
        diario.reset();
        QFile::remove(arquivo);
        return falha(QStringLiteral("não foi possível gravar %1: %2").arg(arquivo, motivo));
    }
    SincronizaPasta(pasta);
    return diario;
}

// The file is left in place, so a later run can read it back with LeDiario.
DiarioAvaliacao::~DiarioAvaliacao()
{
    m_sincronia.reset(); // a sync running or asked for ends before the file closes
    if (m_fd >= 0)
        ::close(m_fd);
}

// After this, m_falhou makes every later Grava discard its block instead of writing to the closed
// descriptor. The result reports only the journal's removal, not the mark's.
bool DiarioAvaliacao::Remove()
{
    m_sincronia.reset(); // a sync running or asked for ends before the file closes
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_falhou = true;
    const bool removido = QFile::remove(m_arquivo);
    QFile::remove(ArquivoConfirmacao(m_arquivo));
    SincronizaPasta(QFileInfo(m_arquivo).absolutePath());
    return removido;
}

// An empty 'P' is skipped, but an 'L' is written even with no values, because it records the batch
// boundary itself.
void DiarioAvaliacao::Valores(char tipo)
{
    if (m_pendentes.empty() && tipo == RegValores)
        return;
    m_bloco += tipo;
    Poe(m_bloco, quint32(m_pendentes.size()));
    m_bloco.append(reinterpret_cast<const char *>(m_pendentes.data()), qsizetype(m_pendentes.size() * sizeof(double)));
    m_pendentes.clear();
}

// Below the interval, records only accumulate in m_bloco.
void DiarioAvaliacao::FimLote()
{
    Valores(RegLote);
    if (std::chrono::steady_clock::now() - m_ultimaGravacao >= IntervaloGravacao)
        Grava();
}

// This timer-driven flush puts queued values on disk even when no batch ends, but only when
// something is pending and the interval has passed.
void DiarioAvaliacao::Pulso()
{
    if ((!m_bloco.isEmpty() || !m_pendentes.empty())
        && std::chrono::steady_clock::now() - m_ultimaGravacao >= IntervaloGravacao) {
        Valores(RegValores);
        Grava();
    }
}

// A window may stay open for minutes: what came before it is on disk first.
void DiarioAvaliacao::JanelaAberta()
{
    Valores(RegValores);
    m_bloco += RegJanela;
    Grava();
}

void DiarioAvaliacao::JanelaFechada(RespostaJanela resposta, bool reiniciou)
{
    // Pending values are written first, so the answer's position comes after them.
    Valores(RegValores);
    m_bloco += RegResposta;
    Poe(m_bloco, quint8(resposta == RespostaJanela::Cancelar));
    Poe(m_bloco, quint8(reiniciou));
    Grava();
}

void DiarioAvaliacao::Fim(const FimAvaliacao &fim)
{
    // As with the windows, values come before the end record so its position counts them.
    Valores(RegValores);
    const QByteArray etiqueta = fim.Etiqueta.toUtf8();
    m_bloco += RegFim;
    Poe(m_bloco, quint8(fim.motivo));
    Poe(m_bloco, quint32(etiqueta.size()));
    m_bloco += etiqueta;
    Grava();
}

// One block: mark, sequence, size, checksum of the three and the payload.
bool DiarioAvaliacao::Grava(bool espera)
{
    // The timestamp is updated even when nothing is written, which restarts the interval.
    m_ultimaGravacao = std::chrono::steady_clock::now();
    // After a failure, new records are dropped and every call reports false.
    if (m_falhou || m_bloco.isEmpty()) {
        m_bloco.clear();
        return !m_falhou;
    }
    QByteArray bloco;
    bloco.reserve(TamanhoCabecalhoBloco + m_bloco.size());
    Poe(bloco, MarcaBloco);
    Poe(bloco, m_sequencia);
    Poe(bloco, quint32(m_bloco.size()));
    // Bytes 4 to 11 (sequence and size) are checksummed, then the payload. The mark at bytes 0 to
    // 3 is checked by value, not by the CRC.
    Poe(bloco, Crc(m_bloco.constData(), m_bloco.size(), Crc(bloco.constData() + 4, 8)));
    bloco += m_bloco;
    m_bloco.clear();
    // A sync that failed on its thread fails the journal as a write would.
    const int erroSincronia = m_sincronia ? m_sincronia->Erro() : 0;
    // The sequence advances only on success, so the blocks on disk stay numbered 0, 1, 2… as
    // LeDiario expects.
    if (erroSincronia == 0 && EscreveTudo(m_fd, bloco) && (!espera || ::fdatasync(m_fd) == 0)) {
        ++m_sequencia;
        if (!espera && m_sincronia)
            m_sincronia->Pede();
        return true;
    }
    // The message then reports the sync thread's error rather than a stale errno.
    if (erroSincronia != 0)
        errno = erroSincronia;
    // A block half written ends what a reading trusts: nothing more is
    // appended after it.
    m_falhou = true;
    m_erro = QStringLiteral("não foi possível gravar %1: %2")
                 .arg(m_arquivo, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

LeituraDiario LeDiario(const QString &arquivo)
{
    LeituraDiario l;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        l.estado = LeituraDiario::Estado::Ilegivel;
        l.Erro = QStringLiteral("não foi possível ler %1: %2").arg(arquivo, f.errorString());
        return l;
    }
    const QByteArray tudo = f.readAll();
    // An empty file is reported as Vazio, not Estranho.
    if (tudo.isEmpty()) {
        l.estado = LeituraDiario::Estado::Vazio;
        l.Erro = QStringLiteral("o arquivo %1 está vazio").arg(arquivo);
        return l;
    }
    // Killed while the header was being written: ours, and empty.
    if (tudo.size() < TamanhoCabecalho && Cabecalho().startsWith(tudo)) {
        l.estado = LeituraDiario::Estado::Vazio;
        l.Erro = QStringLiteral("o diário %1 não contém nenhuma avaliação").arg(arquivo);
        return l;
    }
    // Any other signature or format version makes the file Estranho.
    if (!tudo.startsWith(Cabecalho())) {
        l.estado = LeituraDiario::Estado::Estranho;
        l.Erro = QStringLiteral("o arquivo %1 não é um diário de avaliação do Vyrax desta versão").arg(arquivo);
        return l;
    }
    qsizetype pos = TamanhoCabecalho;
    l.BytesValidos = pos;
    // Blocks must carry sequence 0, 1, 2… in order; reading stops at the first block that breaks
    // any check.
    for (quint32 sequencia = 0; pos < tudo.size(); ++sequencia) {
        quint32 marca = 0, seq = 0, tamanho = 0, crc = 0;
        qsizetype p = pos;
        if (!Tira(tudo, p, marca) || !Tira(tudo, p, seq) || !Tira(tudo, p, tamanho) || !Tira(tudo, p, crc)
            || marca != MarcaBloco || seq != sequencia || tamanho > MaiorBloco || tamanho > quint32(tudo.size() - p)
            || crc != Crc(tudo.constData() + p, tamanho, Crc(tudo.constData() + pos + 4, 8)))
            break;
        // A block is applied whole or not at all.
        const std::size_t valores = l.Valores.size(), eventos = l.Eventos.size();
        // Block 0 is the one that must start with the start record.
        if (!LeRegistros(tudo.mid(p, tamanho), l, sequencia == 0)) {
            // A block that decoded only partly is rolled back to what the earlier blocks gave.
            l.Valores.resize(valores);
            l.Eventos.resize(eventos);
            break;
        }
        pos = p + tamanho;
        l.BytesValidos = pos;
    }
    // Even with bytes after the header, a journal whose first block fails holds no evaluation.
    if (l.BytesValidos == TamanhoCabecalho) {
        l.estado = LeituraDiario::Estado::Vazio;
        l.Erro = QStringLiteral("o diário %1 não contém nenhuma avaliação").arg(arquivo);
        return l;
    }
    // A journal is Completo only if every byte was consumed; otherwise the message gives, for
    // example, 4096 of 4200 bytes used.
    l.estado = pos == tudo.size() ? LeituraDiario::Estado::Completo : LeituraDiario::Estado::Danificado;
    if (pos != tudo.size())
        l.Erro = QStringLiteral("o final do diário %1 está danificado (%2 de %3 bytes aproveitados)")
                     .arg(arquivo)
                     .arg(pos)
                     .arg(tudo.size());
    return l;
}
