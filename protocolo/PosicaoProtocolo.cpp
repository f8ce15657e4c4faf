/*
 * Tracks the angle. PosicaoAposPulsos moves a position by the encoder counts. PreenchePosicoes
 * fills the records between polled ones by linear steps.
 */
#include "PosicaoProtocolo.h"

#include <algorithm>

double PosicaoAposPulsos(double posicao, ContadoresEncoder contadores, SentidoEncoder sentido)
{
    // Converted to int so the difference can be negative; the direction chooses which counter
    // adds.
    const int delta = sentido == SentidoEncoder::Horario ? int(contadores.A) - int(contadores.B)
                                                         : int(contadores.B) - int(contadores.A);
    return posicao + delta / PulsosPorGrau;
}

void PreenchePosicoes(TabelaAmostras &tabela, const std::vector<int> &medidos)
{
    const int ultimo = std::min(int(tabela.NumAmostras), int(TabelaAmostras::Ultimo));
    if (medidos.empty() || ultimo < 0)
        return;
    // Records before the first measured one copy its position.
    for (int k = 0; k < medidos.front() && k <= ultimo; ++k)
        tabela[k].Posicao = tabela[medidos.front()].Posicao;
    double inclinacao = 0;
    for (std::size_t i = 0; i < medidos.size(); ++i) {
        const int de = medidos[i];
        const int ate = i + 1 < medidos.size() ? medidos[i + 1] : ultimo + 1;
        if (i + 1 < medidos.size() && ate > de)
            inclinacao = (tabela[ate].Posicao - tabela[de].Posicao) / (ate - de);
        for (int k = de + 1; k < ate && k <= ultimo; ++k)
            tabela[k].Posicao = tabela[k - 1].Posicao + inclinacao;
    }
}
