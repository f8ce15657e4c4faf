// The replay's recording reader: any bytes give values or the number of the
// first line that is not a number.

#include "Gravacao.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const Gravacao g = LeGravacao(QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho)));
    if (g.linhaInvalida < 0 || (g.linhaInvalida > 0 && !g.valores.empty()))
        std::abort();
    return 0;
}
