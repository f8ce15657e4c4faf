#pragma once
// A prepared SQLite statement on the data module's connection, finalized
// when it goes: the result loads read hundreds of thousands of rows, where
// QSqlQuery's per-value cost would show.

#include "Sqlite.h"

#include <QByteArray>
#include <QStringView>

#include <cstring>
#include <utility>
#include <vector>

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

// The save writes an evaluation's samples in one transaction, so their rows
// lie together: two index lookups give the first and last rowid, and the
// table is walked along that range once (AmostrasNaFaixa) instead of one
// index lookup per row. A row of another evaluation inside the range is
// skipped, so any layout reads right. Ultima < Primeira when there are none;
// false on a database failure.
inline bool FaixaAmostras(sqlite3 *banco, int avaliacao, qint64 &primeira, qint64 &ultima)
{
    ComandoSqlite faixa(banco, "SELECT (SELECT rowid FROM \"TBdados\" WHERE \"Avaliacao\" = ?1 ORDER BY rowid LIMIT 1), "
                               "(SELECT rowid FROM \"TBdados\" WHERE \"Avaliacao\" = ?1 ORDER BY rowid DESC LIMIT 1)");
    if (!faixa)
        return false;
    sqlite3_bind_double(*faixa, 1, avaliacao);
    if (sqlite3_step(*faixa) != SQLITE_ROW)
        return false;
    const bool vazia = sqlite3_column_type(*faixa, 0) == SQLITE_NULL;
    primeira = vazia ? 1 : sqlite3_column_int64(*faixa, 0);
    ultima = vazia ? 0 : sqlite3_column_int64(*faixa, 1);
    return true;
}
// The end of a SELECT of TBdados columns over that range, in table order:
// bind the evaluation to ?1 and the range to ?2 and ?3.
inline constexpr char AmostrasNaFaixa[] =
    " FROM \"TBdados\" WHERE rowid BETWEEN ?2 AND ?3 AND +\"Avaliacao\" = ?1 ORDER BY rowid";

// The few distinct texts of a column (sides, directions, pulse marks) repeat
// on every row: a row's text is found by its UTF-8 bytes among those already
// seen, the last one found first, and only a new one is converted (by the
// caller, from the text SQLite gives as UTF-16, as a per-row read would).
template <typename Valor>
class TextosRepetidos {
public:
    // The value made for this row's text; nullptr when `limite` distinct
    // texts were already seen and this one is new.
    template <typename Converte>
    const Valor *Le(sqlite3_stmt *comando, int coluna, Converte &&converte, size_t limite = size_t(-1))
    {
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(comando, coluna));
        const qsizetype tamanho = texto ? sqlite3_column_bytes(comando, coluna) : 0;
        for (size_t k = m_conhecidos.size(); k-- > 0;) {
            const QByteArray &conhecido = m_conhecidos[k].first;
            if (conhecido.size() == tamanho && std::memcmp(conhecido.constData(), texto, size_t(tamanho)) == 0)
                return &m_conhecidos[k].second;
        }
        if (m_conhecidos.size() >= limite)
            return nullptr;
        QByteArray chave(texto, tamanho);
        const auto *utf16 = static_cast<const char16_t *>(sqlite3_column_text16(comando, coluna));
        const QStringView lido(utf16, utf16 ? sqlite3_column_bytes16(comando, coluna) / 2 : 0);
        m_conhecidos.emplace_back(std::move(chave), converte(lido));
        return &m_conhecidos.back().second;
    }

private:
    std::vector<std::pair<QByteArray, Valor>> m_conhecidos;
};

} // namespace resultados
