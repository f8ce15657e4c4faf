/*
 * Maps scheme codes to their stored texts through one table used in both directions. DoTexto needs
 * an exact, case-sensitive match and otherwise returns Nenhum; TextoEsquema returns an empty
 * string for Nenhum, which the table lacks.
 */
#include "Esquema.h"

namespace {

struct Nome {
    Esquema::Codigo codigo;
    const char *texto;
};
constexpr Nome Nomes[] = {{Esquema::E1, "1"},   {Esquema::E2, "2"},   {Esquema::E4s, "4s"},
                          {Esquema::E4i, "4i"}, {Esquema::E5s, "5s"}, {Esquema::E5i, "5i"}};

} // namespace

Esquema Esquema::DoTexto(QStringView texto)
{
    for (const Nome &n : Nomes)
        if (texto == QLatin1String(n.texto))
            return n.codigo;
    return Nenhum;
}

QString TextoEsquema(Esquema esquema)
{
    for (const Nome &n : Nomes)
        if (n.codigo == esquema)
            return QString::fromLatin1(n.texto);
    return {};
}
