// The number readers and the number patterns of the charts and reports:
// any text, any pattern, nothing but an answer.

#include "Numeros.h"

#include <QString>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    const auto decimal = numeros::LeDecimal(texto);
    const auto ponto = numeros::LeDecimalOuPonto(texto);
    numeros::LeInteiro(texto);
    // What the strict reader accepts, the lenient one reads the same.
    if (decimal && ponto && !(std::isnan(*decimal) && std::isnan(*ponto)) && *decimal != *ponto)
        std::abort();
    if (decimal) {
        numeros::Fixo(*decimal, 3);
        numeros::Curto(*decimal);
        numeros::ComMilhar(*decimal, 2);
    }
    // The same bytes as a pattern, applied to a few values.
    for (double v : {0.0, -1234.5678, 98.14, 1e300, std::nan("")})
        numeros::ComPadrao(v, texto.left(64));
    return 0;
}
