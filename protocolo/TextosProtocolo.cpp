/*
 * Parses the printf-like number formats found in the settings and writes values with them. It also
 * builds the text lines the message log shows for requests, replies, errors and identification.
 * Formata on a text format parses it on each call and falls back to the parsed default. TextoForca
 * adds optional step rounding on top.
 */
#include "TextosProtocolo.h"

#include "TiposFuncoes.h"

#include <QRegularExpression>

std::optional<FormatoNumerico> FormatoNumerico::Le(const QString &texto)
{
    // Width of up to two digits, then one or two optional decimals, then f or d. "%10.1f" gives
    // width 10 with one decimal and "%8d" a whole number; "%100f" fails here and "%5.2d" fails
    // just below.
    static const QRegularExpression padrao(QStringLiteral("^%(\\d{0,2})(?:\\.(\\d{1,2}))?([fd])$"));
    const QRegularExpressionMatch achado = padrao.match(texto);
    if (!achado.hasMatch())
        return std::nullopt;
    FormatoNumerico formato;
    // An absent width captures as empty text, which toInt turns into 0.
    formato.Largura = achado.captured(1).toInt();
    formato.Inteiro = achado.captured(3) == QLatin1String("d");
    if (formato.Inteiro && achado.hasCaptured(2))
        return std::nullopt;
    if (achado.hasCaptured(2))
        formato.Casas = achado.captured(2).toInt();
    return formato;
}

QString Formata(const FormatoNumerico &formato, double valor)
{
    // The cast truncates toward zero, so 2.7 with "%4d" gives "   2".
    if (formato.Inteiro)
        return QString::asprintf("%*lld", formato.Largura, static_cast<long long>(valor));
    // Example: "%8.2f" with 3.14159 prints "    3.14" and returns "    3,14".
    return QString::asprintf("%*.*f", formato.Largura, formato.Casas, valor).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString Formata(const QString &formato, double valor)
{
    // Read once; the dereference holds because "%10.1f" matches the pattern.
    static const FormatoNumerico padrao = *FormatoNumerico::Le(FormatoForcaPadrao);
    return Formata(FormatoNumerico::Le(formato).value_or(padrao), valor);
}

QString TextoForca(double forca, const QString &formatoForca, std::optional<double> passo)
{
    return Formata(formatoForca, passo ? ArredondaPasso(forca, *passo) : forca).trimmed();
}

QString Separador(int tracos) { return QString(tracos, QLatin1Char('-')); }

QStringList CabecalhoBloco(const QString &titulo, int tracos)
{
    return {Separador(tracos), titulo, Separador(tracos)};
}

QStringList LinhasEnvio(const QString &hex) { return {QStringLiteral("Mensagem de envio:"), hex, QString()}; }

QString HexComando(std::string_view comando)
{
    return HexBytes(std::span(reinterpret_cast<const std::uint8_t *>(comando.data()), comando.size())) + QLatin1Char(' ');
}

QStringList LinhasRetorno(const QString &hex) { return {QStringLiteral("Mensagem de retorno:"), hex, QString()}; }

QStringList LinhasErro(int erroProtocolo, const TQuadroCurto &quadro)
{
    QStringList linhas{Separador(), QStringLiteral("ERRO: ") + TextoErroProtocolo(erroProtocolo)};
    // Only a device error reply that carries a second data byte names a parameter.
    const bool parametro = erroProtocolo == ErroConfiguracao && quadro[PosFuncao] >= PrimeiraFuncaoErro
        && quadro[PosTamanho] >= 2 && PosDados + 1 < int(quadro.size());
    if (parametro)
        linhas << QStringLiteral("      Parâmetro:") + QString::asprintf("%2.2x", quadro[PosDados + 1]);
    return linhas;
}

QStringList LinhasIdentificacao(const TQuadroCurto &quadro)
{
    QStringList linhas{QStringLiteral("Dispositivos identificados:"), QStringLiteral("Disp.     Ender.")};
    // The count is the smaller of the length byte and the bytes after PosDados less two, so a
    // length byte larger than the frame cannot index past it.
    const int dados = std::min<int>(quadro[PosTamanho], int(quadro.size()) - PosDados - 2);
    for (int i = 0; i < dados; ++i)
        linhas << QString::asprintf("%5d  %5.2x", quadro[PosDados + i], quadro[1]);
    return linhas;
}
