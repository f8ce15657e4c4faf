#pragma once
// PostgreSQL under Qt's driver: opening a server's database with the words a
// person needs when it fails, and libpq itself for what the driver cannot do
// fast enough (COPY of a whole evaluation, reading rows by the hundred thousand).

#include "EnderecoBanco.h"
#include "EsquemaBanco.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QVariant>

#include <libpq-fe.h>

#include <vector>

namespace postgres {

// Qt's driver, which loads the client library libpq.
inline const QString Driver = QStringLiteral("QPSQL");
// The oldest server whose SQL the database layer relies on (identity columns,
// the pg_dump of its era).
inline constexpr int VersaoMinima = 130000;

// The driver and the client library are there; else what to install.
bool Disponivel(QString *erro);

// Opens banco (a QPSQL connection) on the address. False with the reason in
// Portuguese, naming the address and what to check.
bool Abre(QSqlDatabase &banco, const banco::Endereco &endereco, QString *erro);

// libpq's connection under an open QPSQL database; nullptr when closed.
PGconn *Conexao(const QSqlDatabase &banco);

// What a message of libpq means for the user, in Portuguese, with libpq's
// own words after it.
QString TextoErro(const QString &original, const banco::Endereco *endereco = nullptr);
QString TextoErro(PGconn *conexao);

// The database's archive made by the server's own tool (pg_dump, custom
// format), and put back by pg_restore in one transaction that first drops
// what is there. False with the reason in Portuguese (a missing tool names the
// package that brings it).
inline const QString NomeDespejo = QStringLiteral("vyrax.dump");
bool Despeja(const banco::Endereco &endereco, const QString &arquivo, QString *erro);
bool Restaura(const banco::Endereco &endereco, const QString &arquivo, QString *erro);
// An archive of a vyrax database of this version: every table, and the row of
// VersaoBanco with the program's mark.
bool ConfereDespejo(const QString &arquivo, QString *erro);

// The column type of a field on the server.
QString TipoSql(const esquema::Campo &campo);

// Rows of one table in COPY's binary format, built in memory and sent in one
// COPY ... FROM STDIN. A field not set since the last row is empty.
class Lote {
public:
    explicit Lote(const esquema::Tabela &tabela);
    void Real(int campo, double valor);
    void Inteiro(int campo, qint64 valor);
    void Texto(int campo, const QByteArray &utf8);
    void Data(int campo, int diasDesde2000);
    // A field of any type from a Registro's value (null stays empty).
    void Valor(int campo, const QVariant &valor);
    // Closes the row being bound.
    void FechaLinha();

    // Inserts the row just bound at once (INSERT ... RETURNING rowid), for
    // rows that are read back before the transaction ends; its rowid or -1.
    qint64 Insere(PGconn *conexao, QString *erro);

    qint64 Linhas() const { return m_linhas; }
    qsizetype Bytes() const { return m_dados.size(); }
    // Forgets the rows kept so far.
    void Descarta() { m_dados.clear(); m_linhas = 0; }
    // Sends the rows kept so far and forgets them.
    bool Envia(PGconn *conexao, QString *erro);

private:
    struct Campo {
        enum { Vazio, Real, Inteiro, Texto, Data } tipo = Vazio;
        double real = 0;
        qint64 inteiro = 0;
        QByteArray texto;
    };
    const esquema::Tabela &m_tabela;
    std::vector<Campo> m_campos;   // the row being bound
    QByteArray m_dados;
    qint64 m_linhas = 0;
};

} // namespace postgres
