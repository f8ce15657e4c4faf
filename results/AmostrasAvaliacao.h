#pragma once
// Reading an evaluation's sample rows fast, on either engine: where they lie
// in the table, and the few distinct texts that repeat on every row.

#include "Leitura.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

class Tfdados;

namespace resultados {

// The end of a SELECT of TBdados columns that gives one evaluation's rows in
// table order, the evaluation as its one parameter. The save writes an
// evaluation's samples in one transaction, so their rows lie together: two
// index lookups give the first and last rowid, and the table is walked along
// that range once instead of one index lookup per row. A row of another
// evaluation inside the range is skipped, so any layout reads right.
// *faixa: the rows in the range, the samples' number unless other rows lie
// among them. Empty, with *erro, on a database failure.
QString AmostrasDaAvaliacao(Tfdados &dados, int avaliacao, qint64 *faixa, QString *erro);

// The few distinct texts of a column (sides, directions, pulse marks) repeat
// on every row: a row's text is found by its UTF-8 bytes among those already
// seen, the last one found first, and only a new one is converted.
template <typename Valor>
class TextosRepetidos {
public:
    // The value made for this row's text; nullptr when `limite` distinct
    // texts were already seen and this one is new.
    template <typename Converte>
    const Valor *Le(const Leitura &leitura, int coluna, Converte &&converte, size_t limite = size_t(-1))
    {
        const QByteArrayView bytes = leitura.Utf8(coluna);
        for (size_t k = m_conhecidos.size(); k-- > 0;)
            if (QByteArrayView(m_conhecidos[k].first) == bytes)
                return &m_conhecidos[k].second;
        if (m_conhecidos.size() >= limite)
            return nullptr;
        QByteArray chave = bytes.toByteArray(); // the view ends when the column is read as text
        m_conhecidos.emplace_back(std::move(chave), converte(leitura.Texto(coluna)));
        return &m_conhecidos.back().second;
    }

private:
    std::vector<std::pair<QByteArray, Valor>> m_conhecidos;
};

} // namespace resultados
