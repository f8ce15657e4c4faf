#pragma once
// A peer on a loopback port that answers as a PostgreSQL server of an older
// version than the program accepts: it speaks just enough of the wire
// protocol for a client to log in (no password asked) and to run the
// queries Qt's driver sends when it opens, and it keeps every query it was
// sent, so a test can tell that nothing was written. It stores nothing.

#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

class ServidorAntigo {
public:
    explicit ServidorAntigo(QByteArray versao = "12.4")
        : m_versao(std::move(versao))
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        ::bind(m_escuta, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
        ::listen(m_escuta, 8);
        ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        m_fio = std::thread([this] { atende(); });
    }
    ~ServidorAntigo()
    {
        m_fim = true;
        m_fio.join();
        ::close(m_escuta);
    }
    ServidorAntigo(const ServidorAntigo &) = delete;
    ServidorAntigo &operator=(const ServidorAntigo &) = delete;

    int Porta() const { return m_porta; }
    QString Endereco() const { return QStringLiteral("postgresql://vyrax@127.0.0.1:%1/vyrax").arg(m_porta); }
    // Every query received, in order.
    QList<QByteArray> Consultas() const
    {
        std::lock_guard trava(m_trava);
        return m_consultas;
    }

private:
    // Waits for data on s, giving up when the peer is being closed.
    bool espera(int s) const
    {
        pollfd p{s, POLLIN, 0};
        while (!m_fim)
            if (::poll(&p, 1, 100) > 0)
                return true;
        return false;
    }
    bool le(int s, char *destino, size_t n) const
    {
        while (n > 0) {
            if (!espera(s))
                return false;
            const ssize_t lidos = ::recv(s, destino, n, 0);
            if (lidos <= 0)
                return false;
            destino += lidos;
            n -= size_t(lidos);
        }
        return true;
    }
    bool leInteiro(int s, qint32 *valor) const
    {
        quint32 be = 0;
        if (!le(s, reinterpret_cast<char *>(&be), 4))
            return false;
        *valor = qint32(ntohl(be));
        return true;
    }
    static void poe32(QByteArray &b, qint32 v)
    {
        const quint32 be = htonl(quint32(v));
        b.append(reinterpret_cast<const char *>(&be), 4);
    }
    static void poe16(QByteArray &b, qint16 v)
    {
        const quint16 be = htons(quint16(v));
        b.append(reinterpret_cast<const char *>(&be), 2);
    }
    static QByteArray mensagem(char tipo, const QByteArray &corpo)
    {
        QByteArray m(1, tipo);
        poe32(m, qint32(corpo.size() + 4));
        return m + corpo;
    }
    static QByteArray parametro(const char *nome, const QByteArray &valor)
    {
        return mensagem('S', QByteArray(nome) + '\0' + valor + '\0');
    }
    static QByteArray pronto() { return mensagem('Z', "I"); }

    // What a query gets: one text row for a SELECT (the version string for
    // version()), the command's tag for anything else.
    QByteArray resposta(const QByteArray &consulta) const
    {
        const QByteArray texto = consulta.trimmed();
        const QByteArray primeira = texto.left(texto.indexOf(' ')).toUpper();
        if (primeira != "SELECT")
            return mensagem('C', primeira + '\0') + pronto();
        QByteArray campo = "x";
        campo += '\0';
        poe32(campo, 0);
        poe16(campo, 0);
        poe32(campo, 25); // text
        poe16(campo, -1);
        poe32(campo, -1);
        poe16(campo, 0);
        QByteArray descricao;
        poe16(descricao, 1);
        const QByteArray valor = texto.contains("version()")
                                     ? "PostgreSQL " + m_versao + " on x86_64-pc-linux-gnu, 64-bit"
                                     : QByteArray("x");
        QByteArray linha;
        poe16(linha, 1);
        poe32(linha, qint32(valor.size()));
        return mensagem('T', descricao + campo) + mensagem('D', linha + valor) + mensagem('C', "SELECT 1" + QByteArray(1, '\0'))
               + pronto();
    }

    void conversa(int s)
    {
        auto envia = [s](const QByteArray &b) { return ::send(s, b.constData(), size_t(b.size()), MSG_NOSIGNAL) == b.size(); };
        // Start-up: encryption requests are declined, then the login is accepted at once.
        for (;;) {
            qint32 tamanho = 0, codigo = 0;
            if (!leInteiro(s, &tamanho) || !leInteiro(s, &codigo) || tamanho < 8 || tamanho > 10000)
                return;
            QByteArray resto(tamanho - 8, '\0');
            if (!le(s, resto.data(), size_t(resto.size())))
                return;
            if (codigo == 80877103 || codigo == 80877104) { // SSLRequest, GSSENCRequest
                if (!envia("N"))
                    return;
                continue;
            }
            if (codigo != 196608) // anything but protocol 3.0 (a cancel request)
                return;
            QByteArray inicio = mensagem('R', QByteArray(4, '\0'));
            inicio += parametro("server_version", m_versao) + parametro("server_encoding", "UTF8")
                      + parametro("client_encoding", "UTF8") + parametro("DateStyle", "ISO, MDY")
                      + parametro("integer_datetimes", "on") + parametro("standard_conforming_strings", "on");
            QByteArray chave;
            poe32(chave, 4242);
            poe32(chave, 1234);
            if (!envia(inicio + mensagem('K', chave) + pronto()))
                return;
            break;
        }
        for (;;) {
            char tipo = 0;
            qint32 tamanho = 0;
            if (!le(s, &tipo, 1) || !leInteiro(s, &tamanho) || tamanho < 4 || tamanho > 1000000)
                return;
            QByteArray corpo(tamanho - 4, '\0');
            if (!le(s, corpo.data(), size_t(corpo.size())))
                return;
            if (tipo == 'X')
                return;
            if (tipo == 'Q') {
                const QByteArray consulta(corpo.constData());
                {
                    std::lock_guard trava(m_trava);
                    m_consultas << consulta;
                }
                if (!envia(resposta(consulta)))
                    return;
            } else if (tipo == 'S') { // the end of an extended query, which this peer does not speak
                static const char erro[] = "SERROR\0C0A000\0Mnot supported\0";
                if (!envia(mensagem('E', QByteArray(erro, sizeof erro)) + pronto()))
                    return;
            }
        }
    }

    void atende()
    {
        while (espera(m_escuta)) {
            const int s = ::accept(m_escuta, nullptr, nullptr);
            if (s < 0)
                continue;
            conversa(s);
            ::close(s);
        }
    }

    QByteArray m_versao;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_fim{false};
    mutable std::mutex m_trava;
    QList<QByteArray> m_consultas;
    std::thread m_fio;
};
