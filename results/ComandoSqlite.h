#pragma once
// A prepared SQLite statement on the data module's connection, finalized
// when it goes: the result loads read hundreds of thousands of rows, where
// QSqlQuery's per-value cost would show.

#include "Sqlite.h"

#include <QByteArray>

namespace resultados {

class ComandoSqlite {
public:
    ComandoSqlite(sqlite3 *banco, const QByteArray &sql)
    {
        if (banco)
            sqlite3_prepare_v2(banco, sql.constData(), int(sql.size()), &m_comando, nullptr);
    }
    ~ComandoSqlite() { sqlite3_finalize(m_comando); }
    ComandoSqlite(const ComandoSqlite &) = delete;
    ComandoSqlite &operator=(const ComandoSqlite &) = delete;
    sqlite3_stmt *operator*() const { return m_comando; }
    explicit operator bool() const { return m_comando; }

private:
    sqlite3_stmt *m_comando = nullptr;
};

} // namespace resultados
