/*
 * Reaches SQLite's C API under Qt's QSQLITE driver. Conexao pulls the raw sqlite3 handle out of an
 * open connection. Liga and Le move one value between a QVariant and a prepared statement,
 * choosing the conversion by the field's schema type: integers as 64-bit, decimals as doubles,
 * texts as UTF-16, and dates as ISO text that Registro parses back. TextoErro puts a Portuguese
 * explanation in front of SQLite's own message.
 */
#include "Sqlite.h"

#include "Registro.h"

#include <QDate>
#include <QSqlDriver>

namespace sqlite {

sqlite3 *Conexao(const QSqlDatabase &banco)
{
    // A closed database or one without a driver yields nullptr, which callers read as "no SQLite
    // connection".
    if (!banco.isOpen() || !banco.driver())
        return nullptr;
    const QVariant alca = banco.driver()->handle();
    // Another driver's handle, such as PostgreSQL's, has a different type name, so it is refused
    // here and never reinterpreted as a sqlite3 pointer.
    if (!alca.isValid() || qstrcmp(alca.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(alca.constData());
}

int Liga(sqlite3_stmt *comando, int posicao, const esquema::Campo &campo, const QVariant &valor)
{
    if (valor.isNull())
        return sqlite3_bind_null(comando, posicao);
    switch (campo.tipo) {
    case esquema::Tipo::Inteiro:
        return sqlite3_bind_int64(comando, posicao, valor.toLongLong());
    case esquema::Tipo::Decimal:
        return sqlite3_bind_double(comando, posicao, valor.toDouble());
    case esquema::Tipo::Texto: {
        const QString texto = valor.toString();
        // The length is in bytes, hence twice the count of UTF-16 units; SQLITE_TRANSIENT makes
        // SQLite copy the text before the local QString is destroyed.
        return sqlite3_bind_text16(comando, posicao, texto.utf16(), int(texto.size() * 2), SQLITE_TRANSIENT);
    }
    case esquema::Tipo::Data: {
        // Dates are stored as yyyy-MM-dd text; SQLITE_TRANSIENT copies it because the QByteArray
        // is local.
        const QByteArray texto = valor.toDate().toString(Qt::ISODate).toLatin1();
        return sqlite3_bind_text(comando, posicao, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
    }
    }
    // Reached only for a Tipo value outside the four handled cases.
    return SQLITE_MISUSE;
}

QVariant Le(sqlite3_stmt *comando, int coluna, const esquema::Campo &campo)
{
    const int tipo = sqlite3_column_type(comando, coluna);
    if (tipo == SQLITE_NULL)
        return Registro::Converte(campo, QVariant());
    switch (campo.tipo) {
    case esquema::Tipo::Inteiro:
        return qint64(sqlite3_column_int64(comando, coluna));
    case esquema::Tipo::Decimal:
        return sqlite3_column_double(comando, coluna);
    case esquema::Tipo::Texto:
    case esquema::Tipo::Data: {
        const auto *texto = static_cast<const char16_t *>(sqlite3_column_text16(comando, coluna));
        // sqlite3_column_bytes16 counts bytes, so halving it gives the number of UTF-16 units; a
        // date column is then parsed by Registro::DoBanco.
        const QString lido = QString::fromUtf16(texto, sqlite3_column_bytes16(comando, coluna) / 2);
        return campo.tipo == esquema::Tipo::Texto ? QVariant(lido) : Registro::DoBanco(campo, lido);
    }
    }
    return {};
}

QString TextoErro(int codigo, const QString &original)
{
    QString explicacao;
    // Masking keeps the primary code, so an extended code such as SQLITE_IOERR_WRITE falls into
    // the SQLITE_IOERR case; codes without an explanation return SQLite's text unchanged.
    switch (codigo & 0xFF) {
    case SQLITE_FULL: explicacao = QStringLiteral("o disco está cheio ou o Banco de Dados atingiu o seu tamanho máximo"); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: explicacao = QStringLiteral("o Banco de Dados está em uso por outro programa"); break;
    case SQLITE_READONLY:
    case SQLITE_PERM: explicacao = QStringLiteral("o Banco de Dados não pode ser gravado (somente leitura ou sem permissão)"); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: explicacao = QStringLiteral("o arquivo do Banco de Dados está danificado"); break;
    case SQLITE_IOERR: explicacao = QStringLiteral("erro de leitura ou gravação no disco"); break;
    case SQLITE_CANTOPEN: explicacao = QStringLiteral("o arquivo do Banco de Dados não pôde ser aberto"); break;
    default: return original;
    }
    // An empty original message leaves the explanation alone, without empty parentheses.
    return original.isEmpty() ? explicacao : explicacao + QStringLiteral(" (") + original + QLatin1Char(')');
}

QString TextoErro(sqlite3 *banco)
{
    // Uses the connection's most recent failure: its extended code and its English message.
    return TextoErro(sqlite3_extended_errcode(banco), QString::fromUtf8(sqlite3_errmsg(banco)));
}

} // namespace sqlite
