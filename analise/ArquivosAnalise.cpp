/*
 * Builds the CSV bytes of an analysis and of a progress, and writes bytes to a file. Linhas
 * accumulates UTF-8 fields joined by ';', ending each row with CRLF. Its Numero writes fixed
 * decimals with the chosen decimal sign, or an empty field for an absent value. CsvAnalise writes
 * a header and then one row per contraction, while CsvProgresso writes one row per point of every
 * series of every group. GravaArquivo writes through QSaveFile.
 */
#include "ArquivosAnalise.h"

#include <QSaveFile>

namespace analise {

namespace {

class Linhas {
public:
    explicit Linhas(Decimal decimal) : m_decimal(decimal) {}

    Linhas &operator<<(const QString &campo)
    {
        // A separator goes before every field except the first of a row.
        if (!m_linhaVazia)
            m_bytes += ';';
        m_bytes += campo.toUtf8();
        m_linhaVazia = false;
        return *this;
    }
    Linhas &Numero(double valor, int casas)
    {
        QString texto;
        if (Tem(valor)) {
            texto = QString::number(valor, 'f', casas);
            // All digits are zeros, as in "-0.000" (6 characters, 4 zeros), so the sign is
            // dropped.
            if (texto.startsWith(QLatin1Char('-')) && texto.count(QLatin1Char('0')) == texto.size() - 2)
                texto.remove(0, 1); // no "-0,000"
            // QString::number always writes a point, so the comma is swapped in afterwards.
            if (m_decimal == Decimal::Virgula)
                texto.replace(QLatin1Char('.'), QLatin1Char(','));
        }
        return *this << texto;
    }
    void Fim()
    {
        // After this the next field starts a new row without a separator.
        m_bytes += "\r\n";
        m_linhaVazia = true;
    }
    QByteArray Bytes() const { return m_bytes; }

private:
    Decimal m_decimal;
    QByteArray m_bytes;
    bool m_linhaVazia = true;
};

// Times and impulses get 4 decimals; forces and RFDs get 3.
int Casas(int valor)
{
    switch (valor) {
    case Inicio:
    case TempoPico: return 4;
    case Impulso100:
    case Impulso200:
    case ImpulsoTotal: return 4;
    default: return 3;
    }
}

// Used for the method's name, so "fixo 12,5 N" follows the file's decimal sign.
QChar Separador(Decimal d) { return d == Decimal::Virgula ? QLatin1Char(',') : QLatin1Char('.'); }

} // namespace

std::optional<Decimal> LeDecimal(const QString &texto)
{
    if (texto == QLatin1String("virgula"))
        return Decimal::Virgula;
    if (texto == QLatin1String("ponto"))
        return Decimal::Ponto;
    return std::nullopt;
}

QString TextoConfiavel(const Contracao &c)
{
    // Lists the CSV titles of the marked values, e.g. "não confiável: Inicio_s, RFD_0_50_Ns".
    QStringList colunas;
    for (int v = 0; v < NumValores; ++v)
        if (!c.Confiavel[size_t(v)])
            colunas << QLatin1String(ColunaValor(v));
    if (colunas.isEmpty())
        return QStringLiteral("sim");
    return QStringLiteral("não confiável: ") + colunas.join(QStringLiteral(", "));
}

QByteArray CsvAnalise(const Analise &a, Decimal decimal)
{
    Linhas l(decimal);
    // Four identifying columns, the 13 values, then the method and the reliability text.
    l << QStringLiteral("Avaliacao") << QStringLiteral("Contracao_Numero") << QStringLiteral("Contracao_Texto")
      << QStringLiteral("Lateral");
    for (int v = 0; v < NumValores; ++v)
        l << QLatin1String(ColunaValor(v));
    l << QStringLiteral("Metodo") << QStringLiteral("Confiavel");
    l.Fim();
    // The same method text is repeated on every row.
    const QString metodo = a.Metodo.Nome(Separador(decimal));
    for (const Contracao &c : a.Contracoes) {
        l << QString::number(a.Avaliacao) << QString::number(c.Numero) << c.Texto << c.Lateral;
        for (int v = 0; v < NumValores; ++v)
            l.Numero(c.Valores[size_t(v)], Casas(v));
        l << metodo << TextoConfiavel(c);
        l.Fim();
    }
    return l.Bytes();
}

QByteArray CsvProgresso(const Progresso &p, Decimal decimal)
{
    Linhas l(decimal);
    const QStringList nomes{QStringLiteral("Forca_Pico_N"), QStringLiteral("RFD_0_100_Ns"),
                            QStringLiteral("Impulso_0_200_Ns")};
    l << QStringLiteral("Avaliado") << QStringLiteral("Articulacao") << QStringLiteral("Agonica")
      << QStringLiteral("Antagonica") << QStringLiteral("Tipo_do_Teste") << QStringLiteral("Contracao_Texto")
      << QStringLiteral("Lateral") << QStringLiteral("Avaliacao") << QStringLiteral("Data")
      << QStringLiteral("Repeticoes");
    // Each measure gets five columns: mean, SD, variation, MDC95 and whether it goes beyond it.
    for (const QString &n : nomes)
        l << n << n + QStringLiteral("_DP") << n + QStringLiteral("_Variacao") << n + QStringLiteral("_MDC95")
          << n + QStringLiteral("_Alem_MDC95");
    l << QStringLiteral("Metodo");
    l.Fim();
    const QString metodo = p.Metodo.Nome(Separador(decimal));
    for (const GrupoProgresso &g : p.Grupos)
        for (const SerieProgresso &s : g.Series)
            for (const PontoProgresso &ponto : s.Pontos) {
                l << p.Avaliado << g.Qual.Articulacao << g.Qual.Agonica << g.Qual.Antagonica << g.Qual.Teste << s.Texto
                  << s.Lateral << QString::number(ponto.Avaliacao) << ponto.Data.toString(Qt::ISODate)
                  << QString::number(ponto.Medidas[0].N);
                for (size_t k = 0; k < ValoresProgresso.size(); ++k) {
                    const Medida &m = ponto.Medidas[k];
                    const int casas = ValoresProgresso[k] == Impulso200 ? 4 : 3;
                    l.Numero(m.Media, casas).Numero(m.DP, casas).Numero(m.Variacao, casas).Numero(m.Mdc95, casas);
                    // Empty when MDC95 is absent, "sim" or "não" otherwise.
                    l << (Tem(m.Mdc95) ? (m.AlemMdc ? QStringLiteral("sim") : QStringLiteral("não")) : QString());
                }
                l << metodo;
                l.Fim();
            }
    return l.Bytes();
}

bool GravaArquivo(const QString &arquivo, const QByteArray &conteudo, QString *erro)
{
    QSaveFile saida(arquivo);
    // Any failure to open, a short write, or a failed commit fills erro and returns false; the
    // target is replaced only by commit.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(conteudo) != conteudo.size() || !saida.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString());
        return false;
    }
    return true;
}

// The number goes straight into the name, e.g. 12 → "Análise 12.csv".
QString NomeArquivoAnalise(int avaliacao) { return QStringLiteral("Análise %1.csv").arg(avaliacao); }

QString NomeArquivoProgresso(const QString &avaliado) { return QStringLiteral("Progresso %1.csv").arg(avaliado); }

} // namespace analise
