#include "AmostrasAvaliacao.h"

#include "Tfdados.h"

namespace resultados {

QString AmostrasDaAvaliacao(Tfdados &dados, int avaliacao, qint64 *faixa, QString *erro)
{
    Leitura extremos(dados,
                     QStringLiteral("SELECT (SELECT rowid FROM \"TBdados\" WHERE \"Avaliacao\" = ? ORDER BY rowid LIMIT 1), "
                                    "(SELECT rowid FROM \"TBdados\" WHERE \"Avaliacao\" = ? ORDER BY rowid DESC LIMIT 1)"),
                     avaliacao);
    if (!extremos || !extremos.Proxima()) {
        *erro = extremos.Erro();
        return {};
    }
    // No rows: an empty range.
    const bool nenhuma = extremos.Nulo(0);
    const qint64 primeira = nenhuma ? 1 : extremos.Inteiro(0);
    const qint64 ultima = nenhuma ? 0 : extremos.Inteiro(1);
    *faixa = ultima - primeira + 1;
    // The unary plus keeps the engine on the rowid range rather than the evaluation's index.
    return QStringLiteral(" FROM \"TBdados\" WHERE rowid BETWEEN %1 AND %2 AND +\"Avaliacao\" = ? ORDER BY rowid")
        .arg(primeira)
        .arg(ultima);
}

} // namespace resultados
