// The encoder reply reader fed arbitrary bytes through a port: every read
// ends, nothing is written outside the reply buffer, and a reply that is
// accepted adds up.

#include "Pty.h"

#include <cstdlib>

namespace {

struct Banco {
    PtyFuzz pty;
    TPorta encoder;
    Banco()
    {
        if (!ferramenta::AbrePorta(encoder, pty.Escravo(), 115200, 8, 'N', 0, false, false, 40960))
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    static Banco banco;
    if (tamanho > 3000)
        return 0;
    banco.pty.Entrega(*banco.encoder, dados, tamanho);
    for (int leituras = 0; leituras < 200; ++leituras) {
        TQuadroEncoder quadro{};
        int erro = ErroNenhum;
        const bool aceito = ferramenta::RecebeQuadroEncoder(banco.encoder, quadro, 0, &erro);
        if (aceito && (!RespostaEncoderIntegra(quadro) || erro != ErroNenhum))
            std::abort();
        if (!aceito && erro != ErroChecksum && erro != ErroTimeout)
            std::abort();
        LeContadores(quadro);
        if (banco.encoder->WaitingData() == 0)
            break;
    }
    banco.encoder->Purge();
    banco.pty.Drena();
    return 0;
}
