/*
 * Splits minutes from seconds only above 60 seconds; any negative count reads as zero seconds.
 */
#include "TextoTempo.h"

#include "TiposFuncoes.h"

QString TextoTempo(int segundos)
{
    if (segundos > 60)
        return FormataNumero(2, 0, segundos / 60) + QLatin1Char(':') + FormataNumero(2, 0, segundos % 60);
    return QStringLiteral("00:") + FormataNumero(2, 0, segundos < 0 ? 0 : segundos);
}
