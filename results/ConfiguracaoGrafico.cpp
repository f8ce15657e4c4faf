/*
 * Reads and writes the chart settings through AjustesVyrax, and holds the settings window's rules
 * that need no widgets: three-decimal scale formatting, carrying the scale between kgf and N, and
 * picking the example pictures for a scheme.
 */
#include "ConfiguracaoGrafico.h"

#include "Numeros.h"
#include "AjustesVyrax.h"

namespace resultados {

ConfiguracaoGrafico LeConfiguracaoGrafico(const AjustesVyrax &ajustes)
{
    ConfiguracaoGrafico c;
    c.SobreL = int(ajustes.Inteiro(ajuste::SobreL));
    c.ForcaKgf = ajustes.Texto(ajuste::Forca) == QLatin1String("kgf");
    // Any stored value other than 1 reads as overlay, so Grafico is always 1 or 2.
    c.Grafico = ajustes.Inteiro(ajuste::Grafico) == 1 ? 1 : 2;
    c.Escala = ajustes.Texto(ajuste::Escala);
    c.MarcaPico = ajustes.Inteiro(ajuste::MarcaPico) != 0;
    c.Esquema = ajustes.Texto(ajuste::Esquema);
    return c;
}

bool GravaConfiguracaoGrafico(AjustesVyrax &ajustes, ConfiguracaoGrafico config)
{
    // An out-of-range count such as 0 or 150 is stored as 3 rather than refused.
    if (config.SobreL < 1 || config.SobreL > 100)
        config.SobreL = 3;
    // The writes run in this order and stop at the first refusal, so a false result can leave the
    // earlier ones already stored.
    return ajustes.Grava(ajuste::MarcaPico, config.MarcaPico ? 1 : 0) && ajustes.Grava(ajuste::Escala, config.Escala)
           && ajustes.Grava(ajuste::SobreL, config.SobreL) && ajustes.Grava(ajuste::GraficoEstatico, 1)
           && ajustes.Grava(ajuste::Forca, config.ForcaKgf ? QStringLiteral("kgf") : QStringLiteral("N"))
           && ajustes.Grava(ajuste::Grafico, config.Grafico);
}

std::optional<QString> FormataEscala(const QString &texto)
{
    const std::optional<double> valor = numeros::LeDecimal(texto);
    if (!valor)
        return std::nullopt;
    return numeros::Fixo(*valor, 3);
}

std::optional<QString> ConverteEscala(const QString &texto, bool paraNewton)
{
    const std::optional<double> valor = numeros::LeDecimal(texto);
    if (!valor)
        return std::nullopt;
    // Example: "15" toward newton gives 147.15, returned as "147,150".
    return numeros::Fixo(paraNewton ? *valor * 9.81 : *valor / 9.81, 3);
}

std::pair<int, int> ExemplosGrafico(Esquema esquema)
{
    // E2 is tested first, so it keeps {1, 4} even where a later test would also hold for it.
    if (esquema == Esquema::E2)
        return {1, 4};
    if (esquema.UmaDirecao() && esquema.Bilateral())
        return {3, 4};
    if (esquema == Esquema::E5s)
        return {3, 5};
    return {1, 2};
}

} // namespace resultados
