#include "ConfiguracaoGrafico.h"

#include "Numeros.h"
#include "RegistroIni.h"

namespace resultados {

ConfiguracaoGrafico LeConfiguracaoGrafico(const RegistroIni &registro)
{
    ConfiguracaoGrafico c;
    c.SobreL = int(registro.ReadInteger(SecaoDados, QStringLiteral("SobreL"), 3));
    c.ForcaKgf = registro.ReadString(SecaoDados, QStringLiteral("Forca"), QStringLiteral("kgf")) == QLatin1String("kgf");
    c.Grafico = registro.ReadInteger(SecaoDados, QStringLiteral("Grafico"), 1) == 1 ? 1 : 2;
    c.Escala = registro.ReadString(SecaoDados, QStringLiteral("Escala"), QStringLiteral("15"));
    c.MarcaPico = registro.ReadInteger(SecaoDados, QStringLiteral("MarcaPico"), 0) != 0;
    c.Esquema = registro.ReadString(SecaoDados, QStringLiteral("Esquema"), QStringLiteral("1"));
    return c;
}

bool GravaConfiguracaoGrafico(RegistroIni &registro, ConfiguracaoGrafico config)
{
    if (config.SobreL < 1 || config.SobreL > 100)
        config.SobreL = 3;
    return registro.WriteInteger(SecaoDados, QStringLiteral("MarcaPico"), config.MarcaPico ? 1 : 0)
           && registro.WriteString(SecaoDados, QStringLiteral("Escala"), config.Escala)
           && registro.WriteInteger(SecaoDados, QStringLiteral("SobreL"), config.SobreL)
           && registro.WriteInteger(SecaoDados, QStringLiteral("GraficoEstatico"), 1)
           && registro.WriteString(SecaoDados, QStringLiteral("Forca"),
                                   config.ForcaKgf ? QStringLiteral("kgf") : QStringLiteral("N"))
           && registro.WriteInteger(SecaoDados, QStringLiteral("Grafico"), config.Grafico);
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
    return numeros::Fixo(paraNewton ? *valor * 9.81 : *valor / 9.81, 3);
}

std::pair<int, int> ExemplosGrafico(Esquema esquema)
{
    if (esquema == Esquema::E2)
        return {1, 4};
    if (esquema.UmaDirecao() && esquema.Bilateral())
        return {3, 4};
    if (esquema == Esquema::E5s)
        return {3, 5};
    return {1, 2};
}

} // namespace resultados
