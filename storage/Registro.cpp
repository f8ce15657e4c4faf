/*
 * Holds one row of a schema table as a list of QVariants, one per field, and converts each value
 * into its field's type on the way in. Define finds the field by name or position, and Converte
 * checks and converts. A value that cannot be converted is refused with a Portuguese message, and
 * the stored value is kept. A null passed to Define is stored as a typed null of the field's type.
 * ParaBanco and DoBanco adapt values going to and coming from the database: dates go out as ISO
 * text and come back from either ISO or dd/MM/yyyy text.
 */
#include "Registro.h"

#include "Numeros.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

using esquema::Campo;
using esquema::Tipo;

Registro::Registro(const esquema::Tabela &tabela)
    : m_tabela(&tabela)
{
    Limpa();
}

// Values arrive in field order; resizing pads missing ones with empty QVariants or drops extras,
// so there is always one entry per field.
Registro::Registro(const esquema::Tabela &tabela, QVariantList valores)
    : m_tabela(&tabela)
    , m_valores(std::move(valores))
{
    m_valores.resize(tabela.campos.size());
}

// Does nothing on a Registro without a table; otherwise every field becomes an empty, untyped
// QVariant.
void Registro::Limpa()
{
    if (!m_tabela)
        return;
    m_valores = QVariantList(m_tabela->campos.size());
}

QVariant Registro::Valor(const QString &campo) const
{
    if (!m_tabela)
        return {};
    const int i = m_tabela->Indice(campo);
    // An unknown field name reads as an empty QVariant, the same as a field never set.
    return i < 0 ? QVariant() : m_valores[i];
}

bool Registro::Define(const QString &campo, const QVariant &valor, QString *erro)
{
    const int i = m_tabela ? m_tabela->Indice(campo) : -1;
    if (i < 0) {
        if (erro)
            *erro = QStringLiteral("Campo %1 não existe na tabela %2.")
                        .arg(campo, m_tabela ? m_tabela->nome : QStringLiteral("?"));
        return false;
    }
    return Define(i, valor, erro);
}

bool Registro::Define(int indice, const QVariant &valor, QString *erro)
{
    if (!m_tabela || indice < 0 || indice >= m_valores.size()) {
        if (erro)
            *erro = QStringLiteral("Campo %1 não existe.").arg(indice);
        return false;
    }
    const Campo &campo = m_tabela->campos[indice];
    // An invalid result means the value was refused, e.g. "abc" for an Inteiro field; the field
    // keeps its previous value.
    QVariant convertido = Converte(campo, valor);
    if (!convertido.isValid()) {
        if (erro)
            *erro = QStringLiteral("Valor \"%1\" inválido para o campo %2 da tabela %3.")
                        .arg(valor.toString(), campo.nome, m_tabela->nome);
        return false;
    }
    m_valores[indice] = std::move(convertido);
    return true;
}

bool Registro::Define(const QString &campo, double valor, QString *erro)
{
    const int i = m_tabela ? m_tabela->Indice(campo) : -1;
    // An unknown name goes through the QVariant overload only to produce its error message.
    if (i < 0)
        return Define(campo, QVariant(valor), erro);
    return Define(i, valor, erro);
}

bool Registro::Define(int indice, double valor, QString *erro)
{
    // A double for a Decimal field is stored directly. Any other field type goes through Converte,
    // e.g. 2.6 for an Inteiro field becomes 3.
    if (m_tabela && indice >= 0 && indice < m_valores.size() && m_tabela->campos[indice].tipo == Tipo::Decimal) {
        m_valores[indice] = valor;
        return true;
    }
    return Define(indice, QVariant(valor), erro);
}

namespace {

// Bool counts as numeric, so true becomes 1 or 1.0.
bool numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QVariant nulo(QMetaType::Type tipo) { return QVariant(QMetaType(tipo)); }

// Blank text becomes a typed null. Other text is read by numeros::LeDecimalOuPonto, and text it
// cannot read gives an invalid QVariant, which means refusal.
QVariant comoDecimal(const QVariant &v)
{
    if (numerico(v))
        return v.toDouble();
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return nulo(QMetaType::Double);
    if (const auto lido = numeros::LeDecimalOuPonto(texto))
        return *lido;
    return {};
}

QVariant comoInteiro(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) ? QVariant(qint64(std::llround(d))) : QVariant();
    }
    if (numerico(v))
        return v.toLongLong();
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return nulo(QMetaType::LongLong);
    if (const auto lido = numeros::LeInteiro(texto))
        return qint64(*lido);
    return {};
}

QVariant comoData(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return nulo(QMetaType::QDate);
    // Day/month/year is tried before ISO, so text fitting both is read the first way; text fitting
    // neither is refused.
    for (const char *formato : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(texto, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

QVariant Registro::Converte(const Campo &campo, const QVariant &valor)
{
    // The common case of a sample: a number into a number field, nothing to convert.
    const int tipo = valor.typeId();
    // A double for a Decimal field or a qint64 for an Inteiro field is returned as it is.
    if ((campo.tipo == Tipo::Decimal && tipo == QMetaType::Double)
        || (campo.tipo == Tipo::Inteiro && tipo == QMetaType::LongLong))
        return valor;
    // A null of any type becomes a null of the field's type, so it still reports that type while
    // empty.
    if (valor.isNull()) {
        switch (campo.tipo) {
        case Tipo::Inteiro:
            return nulo(QMetaType::LongLong);
        case Tipo::Decimal:
            return nulo(QMetaType::Double);
        case Tipo::Texto:
            return nulo(QMetaType::QString);
        case Tipo::Data:
            return nulo(QMetaType::QDate);
        }
    }
    switch (campo.tipo) {
    case Tipo::Inteiro:
        return comoInteiro(valor);
    case Tipo::Decimal:
        return comoDecimal(valor);
    case Tipo::Texto:
        // Text is cut to the field's tamanho characters and never refused.
        return valor.toString().left(campo.tamanho);
    case Tipo::Data:
        return comoData(valor);
    }
    return {};
}

QVariant Registro::ParaBanco(const Campo &campo, const QVariant &valor)
{
    // Only non-null dates change, becoming ISO yyyy-MM-dd text.
    if (campo.tipo != Tipo::Data || valor.isNull())
        return valor;
    return valor.toDate().toString(Qt::ISODate);
}

QVariant Registro::DoBanco(const Campo &campo, const QVariant &valor)
{
    // A database null becomes the same typed null Define stores.
    if (valor.isNull())
        return Converte(campo, QVariant());
    switch (campo.tipo) {
    case Tipo::Inteiro:
        return valor.toLongLong();
    case Tipo::Decimal:
        return valor.toDouble();
    case Tipo::Texto:
        return valor.toString();
    case Tipo::Data:
        // Other tools and older versions stored the date as "dd/mm/yyyy" text.
        if (const QVariant data = comoData(valor); data.isValid())
            return data;
        // An unreadable date becomes an invalid QDate instead of an error.
        return QDate();
    }
    return valor;
}
