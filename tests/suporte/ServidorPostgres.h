#pragma once
// A PostgreSQL 15 server of the tests' own: Debian's initdb and pg_ctl make a
// cluster in a temporary folder, listening on a loopback port only, and stop
// it when the object goes. Run as root, the server runs as "nobody", since
// PostgreSQL refuses to run as root. The superuser "vyrax" logs in over TCP
// with a password, which the tests give libpq through PGPASSWORD.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class ServidorPostgres {
public:
    static inline const QString Binarios = QStringLiteral("/usr/lib/postgresql/15/bin");
    static inline const QString Usuario = QStringLiteral("vyrax");
    static inline const QString Senha = QStringLiteral("senha-dos-testes");

    ServidorPostgres() = default;
    ~ServidorPostgres() { Para(); }
    ServidorPostgres(const ServidorPostgres &) = delete;
    ServidorPostgres &operator=(const ServidorPostgres &) = delete;

    // Makes the cluster (once) and starts the server; false with *erro.
    bool Inicia(QString *erro)
    {
        if (!m_pasta.isValid())
            return falha(erro, QStringLiteral("sem pasta temporária"));
        if (!QFileInfo::exists(dados())) {
            const QString senhas = m_pasta.filePath(QStringLiteral("senha"));
            QFile arquivo(senhas);
            if (!arquivo.open(QIODevice::WriteOnly))
                return falha(erro, senhas);
            arquivo.write(Senha.toUtf8() + '\n');
            arquivo.close();
            if (::geteuid() == 0 && !roda({QStringLiteral("chown"), QStringLiteral("-R"), QStringLiteral("nobody"),
                                           m_pasta.path()}, erro, false))
                return false;
            if (!roda({Binarios + QStringLiteral("/initdb"), QStringLiteral("-D"), dados(), QStringLiteral("-U"), Usuario,
                       QStringLiteral("--pwfile=") + senhas, QStringLiteral("--auth-local=trust"),
                       QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                       QStringLiteral("--locale=C.UTF-8")},
                      erro))
                return false;
        }
        // A restarted server keeps its port, so that its address stays true.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            if (m_porta == 0 || (tentativa > 0 && m_bancos == 0))
                m_porta = portaLivre();
            const QString opcoes = QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 "
                                                  "-c fsync=%3 -c max_connections=40")
                                       .arg(m_porta)
                                       .arg(m_pasta.path(), m_rapido ? QStringLiteral("off") : QStringLiteral("on"));
            if (roda({Binarios + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dados(), QStringLiteral("-l"),
                      m_pasta.filePath(QStringLiteral("servidor.log")), QStringLiteral("-w"), QStringLiteral("-o"), opcoes,
                      QStringLiteral("start")},
                     erro)) {
                m_ativo = true;
                qputenv("PGPASSWORD", Senha.toUtf8());
                return true;
            }
        }
        return false;
    }

    // Stops the server at once, as a power cut or a pulled cable would.
    bool Para(bool imediato = false)
    {
        if (!m_ativo)
            return true;
        m_ativo = false;
        return roda({Binarios + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dados(), QStringLiteral("-m"),
                     imediato ? QStringLiteral("immediate") : QStringLiteral("fast"), QStringLiteral("-w"),
                     QStringLiteral("stop")},
                    nullptr);
    }

    // Connections over TCP only with TLS (a self-signed certificate made
    // now), as a clinic's server that refuses clear text; takes effect at once.
    bool ExigeTls(QString *erro)
    {
        const QString pasta = dados();
        return roda({QStringLiteral("openssl"), QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-x509"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), pasta + QStringLiteral("/server.key"),
                     QStringLiteral("-out"), pasta + QStringLiteral("/server.crt")},
                    erro)
               && roda({QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("chmod 600 '%1/server.key' && echo 'ssl = on' >> '%1/postgresql.conf' && "
                                       "printf 'local all all trust\\nhostssl all all 127.0.0.1/32 scram-sha-256\\n' "
                                       "> '%1/pg_hba.conf'")
                            .arg(pasta)},
                       erro)
               && Para() && Inicia(erro);
    }

    // fsync off: the tests need no durability. The benchmark keeps it on.
    void DefineRapido(bool rapido) { m_rapido = rapido; }
    bool Ativo() const { return m_ativo; }
    int Porta() const { return m_porta; }

    // The address of a database of this server.
    QString Endereco(const QString &banco, const QString &usuario = Usuario) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(usuario).arg(m_porta).arg(banco);
    }

    // A new empty database, its address; empty with *erro on failure.
    QString NovoBanco(QString *erro)
    {
        const QString nome = QStringLiteral("teste%1").arg(++m_bancos);
        if (!Sql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome), nullptr, erro)
            || !Sql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(nome), nullptr, erro))
            return {};
        return Endereco(nome);
    }

    // Runs SQL through psql on the server's socket; *saida gets the rows
    // unaligned, one a line.
    bool Sql(const QString &banco, const QString &sql, QString *saida, QString *erro = nullptr) const
    {
        QProcess psql;
        psql.start(Binarios + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                    QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_pasta.path(),
                    QStringLiteral("-p"), QString::number(m_porta), QStringLiteral("-U"), Usuario, QStringLiteral("-d"),
                    banco, QStringLiteral("-c"), sql});
        if (!psql.waitForFinished(60000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
            return falha(erro, QString::fromUtf8(psql.readAllStandardError()));
        if (saida)
            *saida = QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
        return true;
    }

    // The folder of the server's socket, for programs that talk to it (pg_dump).
    QString PastaSocket() const { return m_pasta.path(); }

private:
    QString dados() const { return m_pasta.filePath(QStringLiteral("dados")); }

    static bool falha(QString *erro, const QString &texto)
    {
        if (erro)
            *erro = texto;
        return false;
    }

    // A loopback port nobody listens on now (the kernel's choice).
    static int portaLivre()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        ::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
        ::getsockname(s, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        ::close(s);
        return ntohs(endereco.sin_port);
    }

    // A server tool as the account that owns the cluster.
    bool roda(QStringList comando, QString *erro, bool comoDono = true) const
    {
        if (comoDono && ::geteuid() == 0)
            comando = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                                  QStringLiteral("--")}
                      + comando;
        QProcess p;
        p.setWorkingDirectory(m_pasta.path());
        p.start(comando.takeFirst(), comando);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return falha(erro, QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput()));
        return true;
    }

    QTemporaryDir m_pasta;
    int m_porta = 0;
    int m_bancos = 0;
    bool m_ativo = false;
    bool m_rapido = true;
};
