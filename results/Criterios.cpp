/*
 * Decides, from a search column's title, whether a typed character is accepted and which message
 * explains a refusal, and turns a typed date into "dd/mm/yyyy". AvaliaTecla checks the title
 * against fixed lists of column titles, and each list has its own set of allowed characters.
 */
#include "Criterios.h"

#include <QStringList>

namespace resultados {

namespace {

const QString SomenteNumeros = QStringLiteral("Pesquisas neste campo não aceita caracteres, somente números");
const QString SomenteLetras = QStringLiteral("Pesquisas neste campo não aceita números, somente letras");

// Any letter, accented ones too: JOÃO and CONCEIÇÃO must be found past the accent.
bool letra(QChar c) { return c.isLetter(); }
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

// An accepted character gets the default result: Aceita true and an empty message.
TeclaCriterio decide(bool aceita, const QString &mensagem)
{
    return aceita ? TeclaCriterio{} : TeclaCriterio{false, mensagem};
}

} // namespace

TeclaCriterio AvaliaTecla(const QString &titulo, QChar c)
{
    const bool retrocesso = c == u'\b';
    const bool branco = c == u' ';
    if (QStringList{"Avaliação", "Idade", "Peso"}.contains(titulo))
        return decide(retrocesso || digito(c), SomenteNumeros);
    if (titulo == QLatin1String("Tipo do teste"))
        // ´, Í and í: the accents of "Contínuo" as typed on the clinics' keyboards.
        return decide(retrocesso || branco || letra(c) || c == QChar(0xB4) || c == QChar(0xCD) || c == QChar(0xED),
                      SomenteLetras);
    if (QStringList{"Avaliado", "Modalidade", "Posição", "Temporada", "Articulação", "Avaliador"}.contains(titulo))
        return decide(retrocesso || branco || letra(c), SomenteLetras);
    if (titulo == QLatin1String("Sexo"))
        return decide(retrocesso || letra(c), SomenteLetras);
    if (titulo == QLatin1String("Grupo"))
        return decide(retrocesso || branco || digito(c) || letra(c), SomenteLetras);
    // Apelido refuses with an empty message, so a refused character there is dropped without any
    // text shown.
    if (titulo == QLatin1String("Apelido"))
        return decide(retrocesso || branco || digito(c) || letra(c), QString());
    if (titulo == QLatin1String("Data"))
        return decide(retrocesso || c == u'\r' || digito(c), SomenteNumeros);
    // Titles that match no list accept every character.
    return {};
}

QString CompletaData(const QString &texto)
{
    QString t = texto;
    // Only six-character text gets "20" put before its last two characters. Any other length is
    // read as it is.
    if (t.size() == 6)
        t = t.left(4) + QStringLiteral("20") + t.right(2);
    bool ok = false;
    qulonglong numero = t.toULongLong(&ok);
    if (!ok)
        numero = 0;
    // The padding puts back the leading zeros that the number lost. For "010205": "01022005" reads
    // as 1022005, pads to "01022005" and is cut into "01/02/2005". With more than eight digits,
    // the day part takes the extra leading digits.
    const QString digitos = QString::number(numero).rightJustified(8, u'0');
    return digitos.left(digitos.size() - 6) + u'/' + digitos.mid(digitos.size() - 6, 2) + u'/' + digitos.right(4);
}

} // namespace resultados
