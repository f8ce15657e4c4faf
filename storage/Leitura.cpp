#include "Leitura.h"

#include "Postgres.h"
#include "Registro.h"
#include "Sqlite.h"
#include "Tfdados.h"

#include <QDate>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

struct Leitura::Motor {
    virtual ~Motor() = default;
    // 1: a row, 0: the end, -1: a failure with *erro.
    virtual int Proxima(QString *erro) = 0;
    virtual bool Nulo(int c) const = 0;
    virtual double Numero(int c) const = 0;
    virtual qint64 Inteiro(int c) const = 0;
    virtual QStringView Texto(int c) const = 0;
    virtual QByteArrayView Utf8(int c) const = 0;
    virtual QVariant Valor(int c, const esquema::Campo &campo) const = 0;
};

namespace {

class MotorSqlite final : public Leitura::Motor {
public:
    MotorSqlite(sqlite3 *banco, const QByteArray &sql, std::optional<double> parametro, QString *erro)
        : m_banco(banco)
    {
        if (sqlite3_prepare_v2(banco, sql.constData(), int(sql.size()), &m_comando, nullptr) != SQLITE_OK) {
            *erro = sqlite::TextoErro(banco);
            return;
        }
        for (int k = 1; parametro && k <= sqlite3_bind_parameter_count(m_comando); ++k)
            sqlite3_bind_double(m_comando, k, *parametro);
    }
    ~MotorSqlite() override { sqlite3_finalize(m_comando); }
    bool Preparado() const { return m_comando; }

    int Proxima(QString *erro) override
    {
        const int passo = sqlite3_step(m_comando);
        if (passo == SQLITE_ROW)
            return 1;
        if (passo == SQLITE_DONE)
            return 0;
        *erro = sqlite::TextoErro(m_banco);
        return -1;
    }
    bool Nulo(int c) const override { return sqlite3_column_type(m_comando, c) == SQLITE_NULL; }
    double Numero(int c) const override { return sqlite3_column_double(m_comando, c); }
    qint64 Inteiro(int c) const override { return sqlite3_column_int64(m_comando, c); }
    QStringView Texto(int c) const override
    {
        const auto *texto = static_cast<const char16_t *>(sqlite3_column_text16(m_comando, c));
        return QStringView(texto, texto ? sqlite3_column_bytes16(m_comando, c) / 2 : 0);
    }
    QByteArrayView Utf8(int c) const override
    {
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(m_comando, c));
        return QByteArrayView(texto, texto ? sqlite3_column_bytes(m_comando, c) : 0);
    }
    QVariant Valor(int c, const esquema::Campo &campo) const override { return sqlite::Le(m_comando, c, campo); }

private:
    sqlite3 *m_banco;
    sqlite3_stmt *m_comando = nullptr;
};

// Rows come a batch at a time from a binary cursor: one result per FETCH
// (single-row mode made a result, with its own copy of the column
// descriptions, for every row), memory bounded whatever the evaluation's
// size, no number parsed. Opening (BEGIN when no transaction is open, DECLARE,
// the first FETCH) and closing are one round trip each; further batches are
// asked for ahead, so the server sends rows while this side reads them.
class MotorPostgres final : public Leitura::Motor {
public:
    static constexpr int Lote = 4096;
    static constexpr int Adiante = 2;

    MotorPostgres(PGconn *conexao, QByteArray sql, std::optional<double> parametro, QString *erro)
        : m_conexao(conexao)
    {
        // Whatever Qt's driver left unread goes first: one command at a time.
        while (PGresult *r = PQgetResult(conexao))
            PQclear(r);
        static std::atomic<int> cursores = 0;
        m_cursor = "vyrax_leitura_" + QByteArray::number(++cursores);
        // The number is written in the text as a float8 literal, as a bound parameter would be typed.
        if (parametro)
            sql.replace('?', "'" + QByteArray::number(*parametro, 'g', 17) + "'::float8");
        m_transacao = PQtransactionStatus(conexao) == PQTRANS_IDLE;
        const QByteArray abre = (m_transacao ? "BEGIN; DECLARE " : "DECLARE ") + m_cursor
                                + " BINARY NO SCROLL CURSOR FOR " + sql + "; " + busca();
        m_enviado = true;
        if (!recebe(PQexec(conexao, abre.constData()), erro))
            m_enviado = false;
    }
    ~MotorPostgres() override
    {
        PQclear(m_lote);
        if (m_enviado && !m_fechado)
            fecha();
    }
    bool Preparado() const { return m_enviado; }

    int Proxima(QString *erro) override
    {
        if (m_lote && ++m_linha < PQntuples(m_lote))
            return 1;
        if (m_fechado)
            return 0;
        if (!recebe(pedida(), erro))
            return -1;
        if (!m_lote)
            return 0;
        m_linha = 0;
        return 1;
    }

    bool Nulo(int c) const override { return PQgetisnull(m_lote, m_linha, c); }
    double Numero(int c) const override
    {
        if (Nulo(c))
            return 0;
        const char *v = PQgetvalue(m_lote, m_linha, c);
        switch (m_tipos[std::size_t(c)]) {
        case 701: {
            const qint64 bits = qFromBigEndian<qint64>(v);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 700: {
            const qint32 bits = qFromBigEndian<qint32>(v);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 20:
            return double(qFromBigEndian<qint64>(v));
        case 23:
            return qFromBigEndian<qint32>(v);
        case 21:
            return qFromBigEndian<qint16>(v);
        default:
            return 0;
        }
    }
    qint64 Inteiro(int c) const override
    {
        switch (m_tipos[std::size_t(c)]) {
        case 20:
            return Nulo(c) ? 0 : qFromBigEndian<qint64>(PQgetvalue(m_lote, m_linha, c));
        default:
            return qint64(std::llround(Numero(c)));
        }
    }
    QStringView Texto(int c) const override
    {
        QString &texto = m_textos[std::size_t(c)];
        texto = Nulo(c) ? QString() : QString::fromUtf8(PQgetvalue(m_lote, m_linha, c), PQgetlength(m_lote, m_linha, c));
        return texto;
    }
    // A text column's binary form is its UTF-8 bytes.
    QByteArrayView Utf8(int c) const override
    {
        return Nulo(c) ? QByteArrayView() : QByteArrayView(PQgetvalue(m_lote, m_linha, c), PQgetlength(m_lote, m_linha, c));
    }
    QVariant Valor(int c, const esquema::Campo &campo) const override
    {
        if (Nulo(c))
            return Registro::Converte(campo, QVariant());
        switch (campo.tipo) {
        case esquema::Tipo::Inteiro:
            return Inteiro(c);
        case esquema::Tipo::Decimal:
            return Numero(c);
        case esquema::Tipo::Texto:
            return Texto(c).toString();
        case esquema::Tipo::Data:
            if (m_tipos[std::size_t(c)] == 1082)
                return QDate(2000, 1, 1).addDays(qFromBigEndian<qint32>(PQgetvalue(m_lote, m_linha, c)));
            return Registro::DoBanco(campo, Texto(c).toString());
        }
        return {};
    }

private:
    QByteArray busca() const { return "FETCH " + QByteArray::number(Lote) + " FROM " + m_cursor; }

    // Takes a FETCH's rows as the batch being read (none: the end, and the
    // cursor is closed). False with *erro on a failure, the cursor closed.
    bool recebe(PGresult *r, QString *erro)
    {
        PQclear(m_lote);
        m_lote = nullptr;
        m_linha = -1;
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            *erro = r ? postgres::TextoErro(QString::fromUtf8(PQresultErrorMessage(r))) : postgres::TextoErro(m_conexao);
            PQclear(r);
            fecha();
            return false;
        }
        if (m_tipos.empty())
            for (int c = 0; c < PQnfields(r); ++c)
                m_tipos.push_back(PQftype(r, c));
        m_textos.resize(m_tipos.size());
        if (PQntuples(r) == 0) {
            PQclear(r);
            fecha();
            return true;
        }
        m_lote = r;
        // A short batch is the last: no FETCH more to learn that. Else the
        // next batch is asked for now, so that the server makes it while this
        // one is read.
        if (PQntuples(r) < Lote)
            fecha();
        else
            pede();
        return true;
    }

    // Keeps Adiante FETCHes queued on the server (libpq's pipeline mode), so
    // that it goes on to the next batch without waiting for this side.
    void pede()
    {
        if (!m_duto && PQenterPipelineMode(m_conexao) != 1)
            return;
        m_duto = true;
        while (m_pedidos < Adiante
               && PQsendQueryParams(m_conexao, busca().constData(), 0, nullptr, nullptr, nullptr, nullptr, 1) == 1)
            ++m_pedidos;
        PQsendFlushRequest(m_conexao);
        PQflush(m_conexao);
    }

    // The oldest batch asked for (or asked for now, when none is queued).
    PGresult *pedida()
    {
        if (m_pedidos == 0)
            return PQexec(m_conexao, busca().constData());
        --m_pedidos;
        PGresult *r = PQgetResult(m_conexao);
        // The end of that FETCH's results.
        while (PGresult *resto = PQgetResult(m_conexao))
            PQclear(resto);
        return r;
    }

    // The cursor goes, with the transaction opened for it (nothing was
    // written in it); a transaction of the caller's stays open, or failed.
    void fecha()
    {
        m_fechado = true;
        while (m_pedidos > 0)
            PQclear(pedida());
        if (m_duto) {
            // Up to the sync's answer; a few empty answers in a row mean the connection is gone.
            PQpipelineSync(m_conexao);
            for (int vazios = 0; vazios < 3;) {
                PGresult *r = PQgetResult(m_conexao);
                if (!r) {
                    ++vazios;
                    continue;
                }
                const bool sincronizado = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                PQclear(r);
                if (sincronizado)
                    break;
            }
            PQexitPipelineMode(m_conexao);
            m_duto = false;
        }
        const PGTransactionStatusType estado = PQtransactionStatus(m_conexao);
        QByteArray sql;
        if (estado == PQTRANS_INTRANS)
            sql = "CLOSE " + m_cursor + (m_transacao ? "; COMMIT" : "");
        else if (estado == PQTRANS_INERROR && m_transacao)
            sql = "ROLLBACK";
        if (!sql.isEmpty())
            PQclear(PQexec(m_conexao, sql.constData()));
    }

    PGconn *m_conexao;
    QByteArray m_cursor;
    PGresult *m_lote = nullptr;
    int m_linha = 0;
    bool m_enviado = false;
    bool m_transacao = false;
    bool m_fechado = false;
    bool m_duto = false;     // in pipeline mode
    int m_pedidos = 0;       // FETCHes sent, their rows not yet taken
    std::vector<Oid> m_tipos;
    mutable std::vector<QString> m_textos;
};

} // namespace

Leitura::Leitura(Tfdados &dados, const QString &sql, std::optional<double> parametro)
    : Leitura(dados.Banco(), sql, parametro)
{
}

Leitura::Leitura(const QSqlDatabase &conexaoQt, const QString &sql, std::optional<double> parametro)
{
    const QByteArray texto = sql.toUtf8();
    if (sqlite3 *banco = sqlite::Conexao(conexaoQt)) {
        auto motor = std::make_unique<MotorSqlite>(banco, texto, parametro, &m_erro);
        if (motor->Preparado())
            m_motor = std::move(motor);
    } else if (PGconn *conexao = postgres::Conexao(conexaoQt)) {
        auto motor = std::make_unique<MotorPostgres>(conexao, texto, parametro, &m_erro);
        if (motor->Preparado())
            m_motor = std::move(motor);
    } else {
        m_erro = QStringLiteral("o banco de dados está fechado.");
    }
}

Leitura::~Leitura() = default;

bool Leitura::Proxima() { return m_motor && m_motor->Proxima(&m_erro) == 1; }
bool Leitura::Nulo(int coluna) const { return m_motor->Nulo(coluna); }
double Leitura::Numero(int coluna) const { return m_motor->Numero(coluna); }
qint64 Leitura::Inteiro(int coluna) const { return m_motor->Inteiro(coluna); }
QStringView Leitura::Texto(int coluna) const { return m_motor->Texto(coluna); }
QByteArrayView Leitura::Utf8(int coluna) const { return m_motor->Utf8(coluna); }
QVariant Leitura::Valor(int coluna, const esquema::Campo &campo) const { return m_motor->Valor(coluna, campo); }
