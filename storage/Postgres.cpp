/*
 * Connects Qt's QPSQL driver to a PostgreSQL server and goes past it to libpq for bulk work. Abre
 * sets the address on a QSqlDatabase and opens it, then refuses servers older than VersaoMinima.
 * Conexao takes the PGconn out of the open driver so that Lote::Insere and Lote::Envia can call
 * libpq directly. TextoErro turns libpq's English messages into a Portuguese explanation followed
 * by the original text. Despeja, Restaura and ConfereDespejo run pg_dump and pg_restore as child
 * processes with a libpq connection string. Lote gathers rows of one table in COPY's binary format
 * and sends them in one COPY, or inserts a single row with INSERT ... RETURNING.
 */
#include "Postgres.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace postgres {

namespace {

// Appends v in big-endian (network) byte order, the order COPY's binary format and binary
// parameters expect; poe32 and poe64 do the same for 4 and 8 bytes.
void poe16(QByteArray &b, qint16 v)
{
    const auto be = qToBigEndian(v);
    b.append(reinterpret_cast<const char *>(&be), sizeof be);
}

void poe32(QByteArray &b, qint32 v)
{
    const auto be = qToBigEndian(v);
    b.append(reinterpret_cast<const char *>(&be), sizeof be);
}

void poe64(QByteArray &b, qint64 v)
{
    const auto be = qToBigEndian(v);
    b.append(reinterpret_cast<const char *>(&be), sizeof be);
}

// libpq ends its messages with a new line and sometimes speaks of several lines.
QString limpa(const QString &texto) { return texto.simplified(); }

} // namespace

// True only when Qt can load the QPSQL plugin; erro may be null, and when given it receives the
// packages to install.
bool Disponivel(QString *erro)
{
    if (QSqlDatabase::isDriverAvailable(Driver))
        return true;
    if (erro)
        *erro = QStringLiteral("O suporte ao PostgreSQL não está instalado neste computador: instale os pacotes "
                               "libqt6sql6-psql e libpq5 (sudo apt-get install libqt6sql6-psql libpq5).");
    return false;
}

// Null when the database is closed, has no driver, or the driver's handle is not typed as libpq's
// connection under either of its two spellings.
PGconn *Conexao(const QSqlDatabase &banco)
{
    if (!banco.isOpen() || !banco.driver())
        return nullptr;
    const QVariant alca = banco.driver()->handle();
    // Qt names the type after the struct behind libpq's typedef.
    if (!alca.isValid() || (qstrcmp(alca.typeName(), "PGconn*") != 0 && qstrcmp(alca.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds a PGconn pointer, so constData points at that pointer and is dereferenced
    // once.
    return *static_cast<PGconn *const *>(alca.constData());
}

// The first matching phrase wins, tested case-insensitively on the whitespace-collapsed message,
// so specific phrases come before general ones: "root certificate file" before "certificate",
// "does not support SSL" before the generic TLS cases. Without an address, the server and user
// read as generic words and the port as 5432. A message that matches nothing comes back simplified
// but otherwise unchanged.
QString TextoErro(const QString &original, const banco::Endereco *endereco)
{
    const QString texto = limpa(original);
    const QString servidor = endereco ? endereco->servidor : QStringLiteral("o servidor");
    const QString porta = endereco ? QString::number(endereco->porta) : QStringLiteral("5432");
    // An address with an empty user name is described with the word "indicado" instead of a name.
    const QString usuario = endereco && !endereco->usuario.isEmpty() ? endereco->usuario : QStringLiteral("indicado");
    QString explicacao;
    auto tem = [&](const char *trecho) { return texto.contains(QLatin1String(trecho), Qt::CaseInsensitive); };
    if (tem("password authentication failed"))
        explicacao = QStringLiteral("a senha do usuário %1 foi recusada pelo servidor: confira a senha guardada em "
                                    "~/.pgpass ou em PGPASSWORD")
                         .arg(usuario);
    else if (tem("no password supplied") || tem("fe_sendauth"))
        explicacao = QStringLiteral("o servidor pede uma senha: guarde-a em ~/.pgpass (modo 600) ou em PGPASSWORD");
    else if (tem("does not support SSL"))
        explicacao = QStringLiteral("o servidor não oferece conexão cifrada (TLS) e o endereço a exige: ative o TLS "
                                    "no servidor ou use sslmode=prefer no endereço");
    else if (tem("no encryption") || tem("SSL off"))
        explicacao = QStringLiteral("o servidor só aceita conexões cifradas (TLS) e o endereço as recusa "
                                    "(sslmode=disable): retire \"?sslmode=disable\" do endereço ou use sslmode=require");
    else if (tem("root certificate file"))
        explicacao = QStringLiteral("sslmode=verify-full precisa do certificado da autoridade que assinou o do "
                                    "servidor em ~/.postgresql/root.crt");
    else if (tem("certificate") || tem("SSL error"))
        explicacao = QStringLiteral("o certificado TLS do servidor não pôde ser verificado");
    else if (tem("pg_hba.conf"))
        explicacao = QStringLiteral("o servidor não aceita conexões deste computador com esse usuário e banco: "
                                    "peça ao responsável que inclua esta estação em pg_hba.conf");
    else if (tem("role") && tem("does not exist"))
        explicacao = QStringLiteral("o usuário %1 não existe no servidor: crie-o com createuser").arg(usuario);
    else if (tem("database") && tem("does not exist"))
        explicacao = QStringLiteral("o banco de dados não existe no servidor: crie-o com createdb");
    else if (tem("could not translate host name") || tem("Name or service not known"))
        explicacao = QStringLiteral("o servidor %1 não foi encontrado na rede: confira o nome no endereço").arg(servidor);
    else if (tem("Connection refused") || tem("could not connect") || tem("timeout expired") || tem("No route to host")
             || tem("Network is unreachable"))
        explicacao = QStringLiteral("o servidor %1 não respondeu na porta %2: verifique se o PostgreSQL está em "
                                    "execução nele, se a porta está certa e se a rede ou um firewall não bloqueiam "
                                    "a conexão")
                         .arg(servidor, porta);
    else if (tem("server closed the connection") || tem("no connection to the server") || tem("connection to server")
             || tem("terminating connection") || tem("SSL SYSCALL error"))
        explicacao = QStringLiteral("a conexão com o servidor %1 caiu: verifique se o PostgreSQL continua em execução "
                                    "e se a rede está ligada")
                         .arg(servidor);
    else if (tem("lock timeout") || tem("canceling statement due to lock timeout"))
        explicacao = QStringLiteral("o Banco de Dados está em uso por outra estação");
    else if (tem("could not extend file") || tem("No space left on device"))
        explicacao = QStringLiteral("o disco do servidor está cheio");
    else if (tem("read-only transaction"))
        explicacao = QStringLiteral("o Banco de Dados não pode ser gravado (somente leitura)");
    else if (tem("permission denied"))
        explicacao = QStringLiteral("o usuário %1 não tem permissão para isso no banco de dados").arg(usuario);
    else
        return texto;
    // For example, a message "password authentication failed for user x" becomes the explanation
    // about user x, followed by libpq's own text in parentheses.
    return texto.isEmpty() ? explicacao : explicacao + QStringLiteral(" (") + texto + QLatin1Char(')');
}

QString TextoErro(PGconn *conexao)
{
    // A null connection is reported as a lost link, which lands in the "a conexão caiu"
    // explanation.
    return TextoErro(conexao ? QString::fromUtf8(PQerrorMessage(conexao)) : QStringLiteral("no connection to the server"));
}

bool Abre(QSqlDatabase &banco, const banco::Endereco &endereco, QString *erro)
{
    // Every failure is wrapped with the address's Texto(), so the user sees which database was
    // tried.
    auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível conectar ao banco de dados %1: %2.")
                        .arg(endereco.Texto(), motivo);
        return false;
    };
    banco.setHostName(endereco.servidor);
    banco.setPort(endereco.porta);
    banco.setDatabaseName(endereco.nome);
    banco.setUserName(endereco.usuario);
    // A server that does not answer is given up on after a few seconds, not
    // after the system's minutes of TCP retries.
    banco.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=vyrax;sslmode=") + endereco.sslmode);
    if (!banco.open())
        return falha(TextoErro(banco.lastError().databaseText().isEmpty() ? banco.lastError().text()
                                                                          : banco.lastError().databaseText(),
                               &endereco));
    PGconn *conexao = Conexao(banco);
    // Without a libpq handle the version counts as 0, which fails the minimum check, so such a
    // connection is closed as well.
    const int versao = conexao ? PQserverVersion(conexao) : 0;
    if (versao < VersaoMinima) {
        banco.close();
        // From 10 on the major version is the number divided by 10000, e.g. 120009 prints "12";
        // before that two parts are shown, e.g. 90624 prints "9.6" (90624/10000 = 9, 90624/100 %
        // 100 = 6).
        return falha(QStringLiteral("o servidor é da versão %1 do PostgreSQL e o Vyrax precisa da versão 13 ou mais "
                                    "nova; o banco não foi alterado")
                         .arg(versao >= 100000 ? QString::number(versao / 10000)
                                               : QStringLiteral("%1.%2").arg(versao / 10000).arg(versao / 100 % 100)));
    }
    return true;
}

namespace {

// The client tool in the PATH, else the newest of Debian's versioned folders.
QString programa(const QString &nome)
{
    // The PATH is searched first. Otherwise the subfolders of /usr/lib/postgresql are sorted
    // numerically from newest, so "16" comes before "9" (a descending text sort would put it
    // after), and the first executable bin/<nome> wins. Returns an empty string when nothing is
    // found.
    if (const QString achado = QStandardPaths::findExecutable(nome); !achado.isEmpty())
        return achado;
    QDir versoes(QStringLiteral("/usr/lib/postgresql"));
    QStringList nomes = versoes.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : nomes)
        if (const QString caminho = versoes.filePath(v + QStringLiteral("/bin/") + nome); QFileInfo(caminho).isExecutable())
            return caminho;
    return {};
}

// libpq's connection string of the address (the password stays with libpq: ~/.pgpass or PGPASSWORD).
QString conexao(const banco::Endereco &e)
{
    // Each value is single-quoted, with backslashes and quotes escaped as libpq's connection
    // strings require; e.g. ab'c becomes 'ab\'c'. The port and sslmode are inserted unquoted.
    // Without a user name no user= is written, so libpq picks its default.
    auto valor = [](QString v) { return QLatin1Char('\'') + v.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'")) + QLatin1Char('\''); };
    QString texto = QStringLiteral("host=%1 port=%2 dbname=%3 sslmode=%4 connect_timeout=5 application_name=vyrax")
                        .arg(valor(e.servidor))
                        .arg(e.porta)
                        .arg(valor(e.nome), e.sslmode);
    if (!e.usuario.isEmpty())
        texto += QStringLiteral(" user=") + valor(e.usuario);
    return texto;
}

// Runs a client tool; its standard output in *saida.
bool roda(const QString &nome, const QStringList &argumentos, QString *erro, QByteArray *saida = nullptr)
{
    // Waits with no time limit (-1) for the tool to end. A failure to start, a crash or a non-zero
    // exit code returns false, with the tool's standard error passed through TextoErro. Standard
    // output is read only on success.
    const QString caminho = programa(nome);
    if (caminho.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("o programa %1 não está instalado: instale o pacote postgresql-client "
                                   "(sudo apt-get install postgresql-client)")
                        .arg(nome);
        return false;
    }
    QProcess p;
    p.start(caminho, argumentos);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erro)
            *erro = QStringLiteral("%1 falhou: %2").arg(nome, TextoErro(QString::fromUtf8(p.readAllStandardError())));
        return false;
    }
    if (saida)
        *saida = p.readAllStandardOutput();
    return true;
}

} // namespace

bool Despeja(const banco::Endereco &endereco, const QString &arquivo, QString *erro)
{
    // The custom format leaves out owners and grants, so the archive does not depend on the
    // server's roles; the whole connection string goes in --dbname.
    return roda(QStringLiteral("pg_dump"),
                {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                 QStringLiteral("--file=") + arquivo, QStringLiteral("--dbname=") + conexao(endereco)},
                erro);
}

bool Restaura(const banco::Endereco &endereco, const QString &arquivo, QString *erro)
{
    // --clean with --if-exists drops what exists before recreating it. --single-transaction with
    // --exit-on-error makes any error roll back everything, leaving the database as it was.
    return roda(QStringLiteral("pg_restore"),
                {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                 QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                 QStringLiteral("--dbname=") + conexao(endereco), arquivo},
                erro);
}

bool ConfereDespejo(const QString &arquivo, QString *erro)
{
    QByteArray lista, versao;
    // --list prints the archive's table of contents without touching any server.
    if (!roda(QStringLiteral("pg_restore"), {QStringLiteral("--list"), arquivo}, erro, &lista))
        return false;
    auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    for (const esquema::Tabela &t : esquema::Tabelas())
        if (!lista.contains(" TABLE public " + t.nome.toUtf8() + ' '))
            return falha(QStringLiteral("o arquivo não guarda a tabela %1 de um Banco de Dados do Vyrax-PRO").arg(t.nome));
    // The second run prints only the data of the version table to standard output (--file=-), as a
    // COPY block in text form.
    if (!roda(QStringLiteral("pg_restore"),
              {QStringLiteral("--data-only"), QStringLiteral("--table=") + esquema::TabelaVersao, QStringLiteral("--file=-"),
               arquivo},
              erro, &versao))
        return false;
    // The COPY block of VersaoBanco: its one row after the COPY line.
    const QList<QByteArray> linhas = versao.split('\n');
    // Only the first COPY line counts, and its next line must be the single row, split on tabs
    // into exactly three fields. The third must equal the application id and the first the schema
    // version; e.g. a first field of 3 with Versao 4 fails, naming version 3 from the file.
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        if (!linhas[i].startsWith("COPY "))
            continue;
        const QList<QByteArray> campos = linhas[i + 1].split('\t');
        if (campos.size() != 3 || campos[2].toInt() != esquema::IdAplicacao)
            return falha(QStringLiteral("o arquivo não guarda um Banco de Dados do Vyrax-PRO"));
        if (campos[0].toInt() != esquema::Versao)
            return falha(QStringLiteral("o Banco de Dados do arquivo é da versão %1 e este programa usa a versão %2")
                             .arg(QString::fromUtf8(campos[0]))
                             .arg(esquema::Versao));
        return true;
    }
    // Output with no COPY line, or with one only on the last line, has no version row to check.
    return falha(QStringLiteral("o arquivo não guarda um Banco de Dados do Vyrax-PRO"));
}

// A text field's tamanho becomes the VARCHAR length, e.g. 40 gives VARCHAR(40); an unhandled type
// yields an empty string.
QString TipoSql(const esquema::Campo &campo)
{
    switch (campo.tipo) {
    case esquema::Tipo::Inteiro:
        return QStringLiteral("BIGINT");
    case esquema::Tipo::Decimal:
        return QStringLiteral("DOUBLE PRECISION");
    case esquema::Tipo::Data:
        return QStringLiteral("DATE");
    case esquema::Tipo::Texto:
        return QStringLiteral("VARCHAR(%1)").arg(campo.tamanho);
    }
    return {};
}

// One Campo per table column, all Vazio at first; m_tabela is a reference, so the Tabela must
// outlive the Lote.
Lote::Lote(const esquema::Tabela &tabela)
    : m_tabela(tabela)
    , m_campos(std::size_t(tabela.campos.size()))
{
}

// campo is the column's position in tabela.campos and must lie inside it; Data keeps its day count
// in the inteiro member, as Inteiro does.
void Lote::Real(int campo, double valor) { m_campos[std::size_t(campo)] = {Campo::Real, valor, 0, {}}; }
void Lote::Inteiro(int campo, qint64 valor) { m_campos[std::size_t(campo)] = {Campo::Inteiro, 0, valor, {}}; }
void Lote::Texto(int campo, const QByteArray &utf8) { m_campos[std::size_t(campo)] = {Campo::Texto, 0, 0, utf8}; }
void Lote::Data(int campo, int diasDesde2000) { m_campos[std::size_t(campo)] = {Campo::Data, 0, diasDesde2000, {}}; }

// A null leaves the field Vazio, so it goes out as SQL NULL. A text is cut to tamanho characters
// before UTF-8 encoding. A date becomes its day count from 2000-01-01, e.g. 2000-02-01 gives 31.
void Lote::Valor(int campo, const QVariant &valor)
{
    if (valor.isNull())
        return;
    const esquema::Campo &definicao = m_tabela.campos[campo];
    switch (definicao.tipo) {
    case esquema::Tipo::Inteiro:
        return Inteiro(campo, valor.toLongLong());
    case esquema::Tipo::Decimal:
        return Real(campo, valor.toDouble());
    case esquema::Tipo::Texto:
        return Texto(campo, valor.toString().left(definicao.tamanho).toUtf8());
    case esquema::Tipo::Data:
        return Data(campo, int(QDate(2000, 1, 1).daysTo(valor.toDate())));
    }
}

// Each field goes out in the column's binary form: a double or a bigint as 8
// bytes, a date as 4 bytes of days since 2000-01-01, a text as its UTF-8.
void Lote::FechaLinha()
{
    // The first row also writes COPY's binary header: the 11-byte signature, a flags word of 0 and
    // a header-extension length of 0.
    if (m_dados.isEmpty()) {
        m_dados.append("PGCOPY\n\377\r\n\0", 11);
        poe32(m_dados, 0);
        poe32(m_dados, 0);
    }
    // Each row is a 16-bit field count, then for each field a 32-bit byte length (-1 for null) and
    // its bytes.
    poe16(m_dados, qint16(m_campos.size()));
    for (Campo &c : m_campos) {
        switch (c.tipo) {
        case Campo::Vazio:
            poe32(m_dados, -1);
            break;
        case Campo::Real: {
            poe32(m_dados, 8);
            qint64 bits;
            // The double's bit pattern is sent unchanged as 8 big-endian bytes.
            std::memcpy(&bits, &c.real, sizeof bits);
            poe64(m_dados, bits);
            break;
        }
        case Campo::Inteiro:
            poe32(m_dados, 8);
            poe64(m_dados, c.inteiro);
            break;
        case Campo::Data:
            poe32(m_dados, 4);
            poe32(m_dados, qint32(c.inteiro));
            break;
        case Campo::Texto:
            poe32(m_dados, qint32(c.texto.size()));
            m_dados.append(c.texto);
            break;
        }
        // Resetting the field after writing it is what makes a field not set for the next row go
        // out as null.
        c.tipo = Campo::Vazio;
    }
    ++m_linhas;
}

// Binds the current row as binary parameters $1..$n and asks for the result in text form (the
// final 0), so rowid is read with toLongLong. The row is used up in every case: each field is
// reset to Vazio even when the connection is null or the insert fails. Returns -1 unless exactly
// one row comes back.
qint64 Lote::Insere(PGconn *conexao, QString *erro)
{
    const qsizetype n = qsizetype(m_campos.size());
    std::vector<Oid> tipos(std::size_t(n), 0);
    std::vector<QByteArray> valores(static_cast<std::size_t>(n));
    std::vector<const char *> ponteiros(std::size_t(n), nullptr);
    std::vector<int> tamanhos(std::size_t(n), 0);
    std::vector<int> formatos(std::size_t(n), 1);
    QStringList colunas, marcas;
    for (qsizetype i = 0; i < n; ++i) {
        Campo &c = m_campos[std::size_t(i)];
        QByteArray &v = valores[std::size_t(i)];
        colunas << esquema::Aspas(m_tabela.campos[i].nome);
        marcas << QStringLiteral("$%1").arg(i + 1);
        // Each parameter is declared with a server type taken from the schema, so the binary bytes
        // are read as that column's type instead of being guessed.
        switch (m_tabela.campos[i].tipo) {
        case esquema::Tipo::Inteiro: tipos[std::size_t(i)] = 20; break;
        case esquema::Tipo::Decimal: tipos[std::size_t(i)] = 701; break;
        case esquema::Tipo::Texto: tipos[std::size_t(i)] = 25; break;
        case esquema::Tipo::Data: tipos[std::size_t(i)] = 1082; break;
        }
        switch (c.tipo) {
        case Campo::Vazio:
            break;
        case Campo::Real: {
            qint64 bits;
            std::memcpy(&bits, &c.real, sizeof bits);
            // A whole number bound to a bigint column keeps its value.
            if (tipos[std::size_t(i)] == 20)
                poe64(v, qint64(std::llround(c.real)));
            else
                poe64(v, bits);
            break;
        }
        case Campo::Inteiro:
            // An integer bound to a double column is converted first, e.g. 5 goes out as the bits
            // of 5.0.
            if (tipos[std::size_t(i)] == 701) {
                const double d = double(c.inteiro);
                qint64 bits;
                std::memcpy(&bits, &d, sizeof bits);
                poe64(v, bits);
            } else {
                poe64(v, c.inteiro);
            }
            break;
        case Campo::Data:
            poe32(v, qint32(c.inteiro));
            break;
        case Campo::Texto:
            // A text field that was set is never bound as NULL, even from a null QByteArray.
            v = c.texto.isNull() ? QByteArray("") : c.texto;
            break;
        }
        if (c.tipo != Campo::Vazio) {
            // A field left Vazio keeps a null pointer, which libpq sends as SQL NULL.
            ponteiros[std::size_t(i)] = v.constData();
            tamanhos[std::size_t(i)] = int(v.size());
        }
        c.tipo = Campo::Vazio;
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING rowid")
                               .arg(esquema::Aspas(m_tabela.nome), colunas.join(','), marcas.join(','))
                               .toUtf8();
    if (!conexao) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar em %1: o banco de dados está fechado.").arg(m_tabela.nome);
        return -1;
    }
    // Results left on the connection by earlier commands are read and discarded before the insert
    // runs.
    while (PGresult *r = PQgetResult(conexao))
        PQclear(r);
    PGresult *r = PQexecParams(conexao, sql.constData(), int(n), tipos.data(), ponteiros.data(), tamanhos.data(),
                               formatos.data(), 0);
    qint64 id = -1;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        id = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    else if (erro)
        *erro = QStringLiteral("Não foi possível gravar em %1: %2")
                    .arg(m_tabela.nome, TextoErro(QString::fromUtf8(PQresultErrorMessage(r))));
    PQclear(r);
    return id;
}

// With nothing kept, returns true without contacting the server. Any failure drops every kept row
// through falha, so the caller has to bind them again to retry; success also resets the row count.
bool Lote::Envia(PGconn *conexao, QString *erro)
{
    if (m_dados.isEmpty())
        return true;
    auto falha = [&](const QString &motivo) {
        m_dados.clear();
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar em %1: %2").arg(m_tabela.nome, motivo);
        return false;
    };
    if (!conexao)
        return falha(QStringLiteral("o banco de dados está fechado."));
    // The 16-bit -1 is the trailer that ends COPY's binary data; it is appended only now, so rows
    // can keep being added until the send.
    poe16(m_dados, -1);
    QStringList colunas;
    for (const esquema::Campo &c : m_tabela.campos)
        colunas << esquema::Aspas(c.nome);
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN WITH (FORMAT binary)")
                               .arg(esquema::Aspas(m_tabela.nome), colunas.join(','))
                               .toUtf8();
    PGresult *inicio = PQexec(conexao, sql.constData());
    const bool copiando = PQresultStatus(inicio) == PGRES_COPY_IN;
    PQclear(inicio);
    if (!copiando)
        return falha(TextoErro(conexao));
    // In pieces, so that libpq never holds a second copy of the whole evaluation.
    constexpr qsizetype Pedaco = 1 << 20;
    bool enviado = true;
    // Sends pieces of at most 1 MiB and stops at the first piece libpq refuses; ending the COPY
    // with an error message then makes the server abort it.
    for (qsizetype i = 0; i < m_dados.size() && enviado; i += Pedaco)
        enviado = PQputCopyData(conexao, m_dados.constData() + i, int(std::min(Pedaco, m_dados.size() - i))) == 1;
    const bool fechado = PQputCopyEnd(conexao, enviado ? nullptr : "interrompido") == 1;
    bool ok = enviado && fechado;
    QString motivo = ok ? QString() : TextoErro(conexao);
    // Every result is read so the connection is left idle. The first non-OK result supplies the
    // reason, unless sending had already failed, in which case the earlier reason is kept.
    while (PGresult *r = PQgetResult(conexao)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && ok) {
            ok = false;
            motivo = TextoErro(QString::fromUtf8(PQresultErrorMessage(r)));
        }
        PQclear(r);
    }
    if (!ok)
        return falha(motivo);
    m_dados.clear();
    m_linhas = 0;
    return true;
}

} // namespace postgres
