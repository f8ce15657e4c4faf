// Both frame receivers fed arbitrary bytes through a port: every read ends,
// nothing is written outside the frame buffers, and a frame that is accepted
// is well formed.

#include "Pty.h"

#include <cstdlib>

namespace {

struct Banco {
    PtyFuzz pty;
    TPorta principal;
    Banco()
    {
        if (!AbrePorta(principal, pty.Escravo(), 115200, 8, 'n', 2, false, false, 8192))
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    static Banco banco;
    if (tamanho == 0 || tamanho > 3000)
        return 0;
    // The first byte picks the revision and, for the tool, the frame size.
    const bool ferramenta = dados[0] & 1;
    const int tamanhoCurto = 5 + dados[0] % 20;
    banco.pty.Entrega(*banco.principal, dados + 1, tamanho - 1);
    for (int leituras = 0; leituras < 4000; ++leituras) {
        int erro = ErroNenhum;
        if (ferramenta) {
            TQuadroCurto quadro{};
            ferramenta::RecebeQuadro(banco.principal, quadro, tamanhoCurto, 0, 0, &erro);
        } else {
            TQuadro quadro{};
            if (RecebeQuadro(banco.principal, quadro, 0, 0, &erro)
                && (quadro[0] != InicioQuadro || quadro[std::size_t(quadro[PosTamanho]) + 6] != FimQuadro))
                std::abort();
        }
        if (banco.principal->WaitingData() == 0)
            break;
    }
    return 0;
}
