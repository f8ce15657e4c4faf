/*
 * Converts between doubles and text with the decimal comma. The output functions start from
 * QString::number and swap the point for a comma; ComPadrao follows a "#,##0.00"-style pattern and
 * keeps any literal text around it. The parsers copy the text into a std::string with a point, let
 * std::from_chars read it, and reject any stray character or unread tail, so a partly numeric text
 * never yields a number.
 */
#include "Numeros.h"

#include <charconv>
#include <cmath>
#include <string>

namespace numeros {

namespace {

QString semMenosZero(QString texto)
{
    // "-0,000" would read as a negative value that is not there.
    if (texto.startsWith(u'-')) {
        // "-0,000" loses its sign, but "-0,001" keeps it because a digit other than zero appears.
        bool soZeros = true;
        for (qsizetype i = 1; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if (c != u'0' && c != u',' && c != u'.') {
                soZeros = false;
                break;
            }
        }
        if (soZeros)
            texto.remove(0, 1);
    }
    return texto;
}

std::optional<double> leComSeparador(QString texto, QChar separador)
{
    texto = texto.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    std::string s;
    s.reserve(texto.size());
    // Thousands points, inner spaces or letters other than e/E reject the whole text: "1.234,5"
    // read with ',' returns nullopt.
    for (const QChar c : texto) {
        if (c == separador)
            s.push_back('.');
        else if (c.unicode() < 128 && (c.isDigit() || c == u'+' || c == u'-' || c == u'e' || c == u'E'))
            s.push_back(static_cast<char>(c.unicode()));
        else
            return std::nullopt;
    }
    // from_chars does not accept a leading plus sign, so it is dropped: "+2,5" reads as 2.5.
    if (s.front() == '+')
        s.erase(0, 1);
    double valor = 0;
    const char *fim = s.data() + s.size();
    auto [p, erro] = std::from_chars(s.data(), fim, valor);
    // The whole string must be consumed, so "1e" or "2-" fail, as do values out of the double's
    // range.
    if (erro != std::errc() || p != fim || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

} // namespace

QString Fixo(double valor, int casas)
{
    return semMenosZero(QString::number(valor, 'f', casas).replace(u'.', u','));
}

QString Curto(double valor)
{
    // Fifteen significant digits, with the exponent written as "E": 1.5e20 gives "1,5E20", and
    // 1e-7 gives "1E-07".
    QString texto = QString::number(valor, 'g', 15);
    texto.replace(u'.', u',');
    texto.replace(QLatin1String("e+"), QLatin1String("E"));
    texto.replace(u'e', u'E');
    return texto;
}

QString ComMilhar(double valor, int casas)
{
    // casas 2 builds "#,##0.00"; casas 0 builds "#,##0".
    return ComPadrao(valor, casas > 0 ? QStringLiteral("#,##0.") + QString(casas, u'0') : QStringLiteral("#,##0"));
}

QString ComPadrao(double valor, const QString &padrao)
{
    // The first and last marker characters bound the number; text outside them is kept literally,
    // e.g. "R$ #,##0.00 kg".
    const auto marcador = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    qsizetype primeiro = -1;
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        if (!marcador(padrao.at(i)))
            continue;
        if (primeiro < 0)
            primeiro = i;
        ultimo = i;
    }
    if (primeiro < 0)
        return padrao;
    const QString corpo = padrao.mid(primeiro, ultimo - primeiro + 1);
    const qsizetype pontoPadrao = corpo.indexOf(u'.');
    const QString parteInteira = pontoPadrao < 0 ? corpo : corpo.left(pontoPadrao);
    const QString parteDecimal = pontoPadrao < 0 ? QString() : corpo.mid(pontoPadrao + 1);
    const qsizetype obrigatorias = parteDecimal.count(u'0');
    // The decimal places count both '0' and '#'; the trailing zeros beyond the '0' count are then
    // trimmed: "0.0#" with 1.5 gives "1.50" and then "1,5".
    const int casas = int(obrigatorias + parteDecimal.count(u'#'));
    // A number always shows its units digit, even under "#" ("#.#" of 0,5 is "0,5").
    const qsizetype digitosMinimos = qMax<qsizetype>(1, parteInteira.count(u'0'));

    const QString fixo = QString::number(std::fabs(valor), 'f', casas);
    const qsizetype ponto = fixo.indexOf(u'.');
    QString inteiro = ponto < 0 ? fixo : fixo.left(ponto);
    QString decimais = ponto < 0 ? QString() : fixo.mid(ponto + 1);
    while (decimais.size() > obrigatorias && decimais.endsWith(u'0'))
        decimais.chop(1);
    if (inteiro.size() < digitosMinimos)
        inteiro.prepend(QString(digitosMinimos - inteiro.size(), u'0'));
    // A comma anywhere in the integer part groups the digits by points in threes: 1234567 gives
    // "1.234.567".
    if (parteInteira.contains(u','))
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, u'.');
    QString texto = decimais.isEmpty() ? inteiro : inteiro + u',' + decimais;
    // The digits come from fabs and the sign from valor; semMenosZero then drops the sign when
    // rounding left only zeros, e.g. -0.004 with "0.00" gives "0,00".
    if (valor < 0)
        texto.prepend(u'-');
    return padrao.left(primeiro) + semMenosZero(texto) + padrao.mid(ultimo + 1);
}

std::optional<double> LeDecimal(const QString &texto)
{
    return leComSeparador(texto, u',');
}

std::optional<double> LeDecimalOuPonto(const QString &texto)
{
    // A text holding both separators is refused; otherwise "2,5" and "2.5" both read as 2.5.
    if (texto.contains(u',') && texto.contains(u'.'))
        return std::nullopt;
    return leComSeparador(QString(texto).replace(u',', u'.'), u'.');
}

std::optional<long long> LeInteiro(const QString &texto)
{
    const QString limpo = texto.trimmed();
    bool ok = false;
    // Base-10 toLongLong fails on empty text, on decimals and on overflow, and each of these gives
    // nullopt.
    const long long valor = limpo.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return valor;
}

QString PontoCurto(double valor)
{
    // Zero, including -0.0, prints as "0".
    if (valor == 0)
        return QStringLiteral("0");
    char buffer[64];
    // to_chars without a precision writes the shortest text that reads back as the same double,
    // with a point, e.g. 0.1 gives "0.1".
    auto [p, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor);
    if (erro != std::errc())
        return QString::number(valor, 'g', 17);
    return QString::fromLatin1(buffer, p - buffer);
}

} // namespace numeros
