/*
 * Reads and writes the [Dados] section of a RegistroIni through ajuste::Chave descriptors, turning
 * each key's name and text default into the strings and typed defaults the RegistroIni calls take.
 * The overloads without a default use the key's own padrao, and the ones with a default let a
 * caller put its own in place of it. Each Grava passes the value straight to the registro and
 * returns its result.
 */
#include "AjustesVyrax.h"

#include "Numeros.h"

#include <array>

namespace ajuste {

// Slots 1 to 7 map to array indices 0 to 6; at() throws std::out_of_range for any other slot, e.g.
// Cal(0) gives index size_t(-1).
const Chave &Cal(int slot)
{
    static constexpr std::array<Chave, 7> indices{{{"Cal1", "1"},
                                                 {"Cal2", "1"},
                                                 {"Cal3", "1"},
                                                 {"Cal4", "1"},
                                                 {"Cal5", "1"},
                                                 {"Cal6", "1"},
                                                 {"Cal7", "1"}}};
    return indices.at(std::size_t(slot - 1));
}

} // namespace ajuste

namespace {

QString Nome(const ajuste::Chave &chave) { return QLatin1String(chave.nome); }
QString Padrao(const ajuste::Chave &chave) { return QString::fromUtf8(chave.padrao); }

} // namespace

AjustesVyrax::AjustesVyrax()
    : m_registro(ChaveVyrax)
{
}

AjustesVyrax::AjustesVyrax(RegistroIni registro)
    : m_registro(std::move(registro))
{
}

QString AjustesVyrax::Texto(const ajuste::Chave &chave) const { return Texto(chave, Padrao(chave)); }

QString AjustesVyrax::Texto(const ajuste::Chave &chave, const QString &padrao) const
{
    return m_registro.ReadString(SecaoDados, Nome(chave), padrao);
}

long long AjustesVyrax::Inteiro(const ajuste::Chave &chave) const
{
    // The key's default text is parsed as a decimal integer; a default that is not one, such as
    // "0,000", falls back to 0.
    return Inteiro(chave, numeros::LeInteiro(Padrao(chave)).value_or(0));
}

long long AjustesVyrax::Inteiro(const ajuste::Chave &chave, long long padrao) const
{
    return m_registro.ReadInteger(SecaoDados, Nome(chave), padrao);
}

bool AjustesVyrax::Booleano(const ajuste::Chave &chave) const
{
    // A missing value is true for any default text other than exactly "0", an empty default
    // included.
    return m_registro.ReadBool(SecaoDados, Nome(chave), Padrao(chave) != QLatin1String("0"));
}

bool AjustesVyrax::Existe(const ajuste::Chave &chave) const { return m_registro.ValueExists(SecaoDados, Nome(chave)); }

double AjustesVyrax::DecimalReparando(const ajuste::Chave &chave)
{
    if (const auto valor = numeros::LeDecimal(Texto(chave)))
        return *valor;
    // Even when the repair cannot reach the disk the default is used, so a
    // correction index never turns into a division by zero.
    Grava(chave, Padrao(chave));
    // The chain reaches 0.0 only when the key's own default is not a decimal either; e.g.
    // IndiceCorrecao holding "abc" is rewritten to "1" and returns 1.0.
    return numeros::LeDecimal(Texto(chave)).value_or(numeros::LeDecimal(Padrao(chave)).value_or(0.0));
}

bool AjustesVyrax::Grava(const ajuste::Chave &chave, const QString &texto)
{
    return m_registro.WriteString(SecaoDados, Nome(chave), texto);
}

bool AjustesVyrax::Grava(const ajuste::Chave &chave, long long valor)
{
    return m_registro.WriteInteger(SecaoDados, Nome(chave), valor);
}

bool AjustesVyrax::GravaBooleano(const ajuste::Chave &chave, bool valor)
{
    return m_registro.WriteBool(SecaoDados, Nome(chave), valor);
}
