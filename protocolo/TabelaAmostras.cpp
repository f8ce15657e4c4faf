/*
 * Resets a sample table's count, the fields of a range of its records, or both, chosen by the mode
 * number.
 */
#include "TabelaAmostras.h"

#include <algorithm>

void LimpaAmostras(TabelaAmostras &tabela, int modo, int primeiro, int ultimo)
{
    if (modo == 1 || modo == 3)
        tabela.NumAmostras = 0;
    if (modo != 2 && modo != 3)
        return;
    // The range is clamped to the table, so LimpaAmostras(t, 2, -100, 5) clears records -30 .. 5.
    for (int k = std::max(primeiro, TabelaAmostras::Primeiro); k <= std::min(ultimo, TabelaAmostras::Ultimo); ++k) {
        TAmostra &r = tabela[k];
        r.Seq = 0;
        r.Amostra = 0;
        r.Forca = 0;
        r.Posicao = 0;
        r.Indice = 0;
    }
}
