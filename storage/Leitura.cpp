#include "Leitura.h"

#include "Postgres.h"
#include "Registro.h"
#include "Sqlite.h"
#include "Tfdados.h"

#include <QDate>
#include <QtEndian>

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

// Rows come one at a time (libpq's single-row mode), in binary, so that
// memory stays flat whatever the evaluation's size and no number is parsed.
class MotorPostgres final : public Leitura::Motor {
public:
    MotorPostgres(PGconn *conexao, QByteArray sql, std::optional<double> parametro, QString *erro)
        : m_conexao(conexao)
    {
        // Whatever Qt's driver left unread goes first: one command at a time.
        while (PGresult *r = PQgetResult(conexao))
            PQclear(r);
        sql.replace('?', "$1");
        const Oid tipos[1]{701};   // float8
        qint64 bits = 0;
        if (parametro)
            std::memcpy(&bits, &*parametro, sizeof bits);
        bits = qToBigEndian(bits);
        const char *valores[1]{reinterpret_cast<const char *>(&bits)};
        const int tamanhos[1]{8};
        const int formatos[1]{1};
        if (!PQsendQueryParams(conexao, sql.constData(), parametro ? 1 : 0, tipos, valores, tamanhos, formatos, 1)) {
            *erro = postgres::TextoErro(conexao);
            return;
        }
        PQsetSingleRowMode(conexao);
        m_enviado = true;
    }
    ~MotorPostgres() override
    {
        PQclear(m_linha);
        if (m_enviado && !m_fim) {
            // Stopped before the end: the rest is not wanted.
            if (PGcancel *cancela = PQgetCancel(m_conexao)) {
                char erro[256];
                PQcancel(cancela, erro, sizeof erro);
                PQfreeCancel(cancela);
            }
        }
        if (m_enviado)
            while (PGresult *r = PQgetResult(m_conexao))
                PQclear(r);
    }
    bool Preparado() const { return m_enviado; }

    int Proxima(QString *erro) override
    {
        PQclear(m_linha);
        m_linha = nullptr;
        if (m_fim)
            return 0;
        PGresult *r = PQgetResult(m_conexao);
        const ExecStatusType estado = r ? PQresultStatus(r) : PGRES_TUPLES_OK;
        if (estado == PGRES_SINGLE_TUPLE) {
            m_linha = r;
            if (m_tipos.empty())
                for (int c = 0; c < PQnfields(r); ++c)
                    m_tipos.push_back(PQftype(r, c));
            m_textos.resize(m_tipos.size());
            return 1;
        }
        m_fim = true;
        if (estado != PGRES_TUPLES_OK)
            *erro = postgres::TextoErro(QString::fromUtf8(PQresultErrorMessage(r)));
        PQclear(r);
        while (PGresult *resto = PQgetResult(m_conexao))
            PQclear(resto);
        return estado == PGRES_TUPLES_OK ? 0 : -1;
    }
    bool Nulo(int c) const override { return PQgetisnull(m_linha, 0, c); }
    double Numero(int c) const override
    {
        if (Nulo(c))
            return 0;
        const char *v = PQgetvalue(m_linha, 0, c);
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
            return Nulo(c) ? 0 : qFromBigEndian<qint64>(PQgetvalue(m_linha, 0, c));
        default:
            return qint64(std::llround(Numero(c)));
        }
    }
    QStringView Texto(int c) const override
    {
        QString &texto = m_textos[std::size_t(c)];
        texto = Nulo(c) ? QString() : QString::fromUtf8(PQgetvalue(m_linha, 0, c), PQgetlength(m_linha, 0, c));
        return texto;
    }
    // A text column's binary form is its UTF-8 bytes.
    QByteArrayView Utf8(int c) const override
    {
        return Nulo(c) ? QByteArrayView() : QByteArrayView(PQgetvalue(m_linha, 0, c), PQgetlength(m_linha, 0, c));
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
                return QDate(2000, 1, 1).addDays(qFromBigEndian<qint32>(PQgetvalue(m_linha, 0, c)));
            return Registro::DoBanco(campo, Texto(c).toString());
        }
        return {};
    }

private:
    PGconn *m_conexao;
    PGresult *m_linha = nullptr;
    bool m_enviado = false;
    bool m_fim = false;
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
