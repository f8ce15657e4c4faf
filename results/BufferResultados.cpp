/*
 * Loads one evaluation's results into a BufferResultados. CarregaAmostras reads its TBdados sample
 * rows into Amostras, with only the columns a bit mask asks for, and turns repeated texts into
 * indexes of the buffer's Textos. CarregaContracoes reads its TBrepeticao rows, in the order an
 * OrdemContracoes gives, into Elementos. LeCabecalho reads the TBresultados header. Prepara and
 * PreparaAmostras reset the counter and text table and keep only one of the two arrays, sized one
 * past the count.
 */
#include "BufferResultados.h"

#include "CamposRepeticao.h"
#include "AmostrasAvaliacao.h"
#include "Tfdados.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <limits>

namespace resultados {

namespace {

// The statistics of the contraction fields, in the grid's order.
constexpr auto CamposEstatisticas = [] {
    // This is built at compile time from the fields flagged Estatistica, in list order. If there
    // are more than NumEstatisticas such fields, at() throws during constant evaluation and the
    // build fails.
    std::array<const char *, NumEstatisticas> campos{};
    std::size_t i = 0;
    for (const CampoRepeticao *c : CamposRepeticaoListados)
        if (c->Estatistica)
            campos.at(i++) = c->Nome;
    return campos;
}();
// A compile-time string comparison, usable in the static_assert below.
constexpr bool Igual(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}
// If the field table is reordered so that these enumerators no longer name these fields, the build
// fails instead of the values being silently mixed up.
static_assert(Igual(CamposEstatisticas[KGF_MAX], "KGF_MAX") && Igual(CamposEstatisticas[N_MED], "N_MED")
                  && Igual(CamposEstatisticas[NMKG_MED], "NMKG_MED"),
              "the statistics of the field table in the order of Estatistica");

// The position is the grandeza number, and bit g of the campos mask asks for the column at
// position g.
constexpr std::array<const char *, NumGrandezas> CamposGrandezas{"KGF", "N",  "KGF/KG",  "N/KG",
                                                                 "KGFM", "NM", "KGFM/KG", "NM/KG"};

// Rounds to the nearest integer, ties to even under the default mode: 3.7 gives 4 and 2.5 gives 2.
int inteiro(double valor) { return int(std::nearbyint(valor)); }

// Each distinct text of the samples becomes an index into the buffer's Textos.
class Textos {
public:
    explicit Textos(BufferResultados &ar) : m_ar(ar) {}
    // False when the column holds more distinct texts than an index can name.
    bool Le(const Leitura &leitura, int coluna, quint16 &indice)
    {
        // At most 65535 distinct texts are cached per column; after that a new text yields false
        // instead of an index that would overflow quint16.
        const quint16 *lido = m_textos.Le(leitura, coluna, [this](QStringView texto) { return m_ar.IndiceTexto(texto); },
                                          std::numeric_limits<quint16>::max());
        if (!lido)
            return false;
        indice = *lido;
        return true;
    }

private:
    BufferResultados &m_ar;
    TextosRepetidos<quint16> m_textos;
};

bool falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
    return false;
}

} // namespace

const char *CampoEstatistica(int estatistica) { return CamposEstatisticas[size_t(estatistica)]; }
const char *CampoGrandeza(int grandeza) { return CamposGrandezas[size_t(grandeza)]; }

quint16 BufferResultados::IndiceTexto(QStringView texto)
{
    // This is a linear search, so equal texts share one index; it stays cheap because
    // TextosRepetidos converts each distinct text only once.
    const qsizetype achado = Textos.indexOf(texto);
    if (achado >= 0)
        return quint16(achado);
    Textos << texto.toString();
    return quint16(Textos.size() - 1);
}

void BufferResultados::Prepara(int n)
{
    Contador = 0;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<AmostraResultado>().swap(Amostras);
    // Index 0 is always the empty text.
    Textos = QStringList{QString()};
    Elementos.assign(size_t(n) + 1, dd{});
}

void BufferResultados::PreparaAmostras(int n)
{
    Contador = 0;
    std::vector<dd>().swap(Elementos);
    Textos = QStringList{QString()};
    Amostras.assign(size_t(n) + 1, AmostraResultado{});
}

CabecalhoResultado LeCabecalho(Tfdados &dados, int avaliacao)
{
    CabecalhoResultado c;
    c.Avaliacao = avaliacao;
    const QList<Registro> linhas = dados.Linhas(QStringLiteral("TBresultados"), {{QStringLiteral("Avaliacao"), avaliacao}});
    if (linhas.isEmpty())
        return c;
    const Registro &r = linhas.first();
    c.Agonica = r.Valor(QStringLiteral("Agonica")).toString();
    c.Antagonica = r.Valor(QStringLiteral("Antagonica")).toString();
    c.L1 = r.Valor(QStringLiteral("L1")).toString();
    c.L2 = r.Valor(QStringLiteral("L2")).toString();
    c.Esquema = Esquema::DoTexto(r.Valor(QStringLiteral("Esquema")).toString());
    c.Tipo_do_Teste = r.Valor(QStringLiteral("Tipo_do_Teste")).toString();
    c.Avaliado = r.Valor(QStringLiteral("Avaliado")).toString();
    // Valido becomes true only when a row for the evaluation was found.
    c.Valido = true;
    return c;
}

bool CarregaAmostras(Tfdados &dados, int avaliacao, BufferResultados &ar, QString *erro, const Progresso &progresso,
                     unsigned campos)
{
    // The buffer is emptied first, so a failure never leaves the previous evaluation's samples
    // behind.
    ar.PreparaAmostras(0);
    // Each column costs about as much as finding the row: only the columns asked for are read.
    QString sql = QStringLiteral("SELECT \"Contracao_Texto\", \"Intervalo\"");
    const bool lados = campos & LeLados;
    if (lados)
        sql += QStringLiteral(", \"Lateral\", \"Pulso\", \"Contracao_Valida\"");
    std::vector<int> grandezas;
    for (int g = 0; g < NumGrandezas; ++g)
        if (campos & (1u << g)) {
            grandezas.push_back(g);
            sql += QStringLiteral(", ") + esquema::Aspas(QLatin1String(CampoGrandeza(g)));
        }
    const bool tempos = campos & LeTempos;
    if (tempos)
        sql += QStringLiteral(", \"Ciclo\", \"Contracao_Numero\", \"Tempo_Total\", \"Tempo_Amostra\"");
    QString falhou;
    qint64 total = 0;
    const QString faixa = AmostrasDaAvaliacao(dados, avaliacao, &total, &falhou);
    if (faixa.isEmpty())
        return falha(erro, QStringLiteral("Não foi possível ler as amostras da avaliação %1: %2").arg(avaliacao).arg(falhou));
    Leitura leitura(dados, sql + faixa, avaliacao);
    if (!leitura)
        return falha(erro, QStringLiteral("Não foi possível ler as amostras da avaliação %1.").arg(avaliacao));
    ar.Amostras.reserve(size_t(std::clamp<qint64>(total, 0, MaximoItens)) + 1);

    Textos textos(ar);
    // Columns 0 and 1 are the text and interval, and 2 to 4 hold the sides when asked, so
    // grandezas start at 5 or 2. With sides and two grandezas, the times start at column 7.
    const int colunaGrandezas = lados ? 5 : 2, colunaTempos = colunaGrandezas + int(grandezas.size());
    int i = 0;
    while (leitura.Proxima()) {
        // The check runs before a row beyond MaximoItens is stored, so at most MaximoItens samples
        // are kept; the real count only feeds the message.
        if (i == MaximoItens) {
            Leitura contagem(dados, QStringLiteral("SELECT count(*) FROM \"TBdados\" WHERE \"Avaliacao\" = ?"), avaliacao);
            // If the count query fails, the message reports at least the rows already seen plus
            // this one.
            const qint64 linhas = contagem && contagem.Proxima() ? contagem.Inteiro(0) : i + 1;
            ar.PreparaAmostras(0);
            return falha(erro, QStringLiteral("A avaliação %1 tem %2 amostras gravadas, mais do que uma avaliação pode "
                                              "ter (%3): a tabela de amostras está danificada.")
                                   .arg(avaliacao)
                                   .arg(linhas)
                                   .arg(MaximoItens));
        }
        AmostraResultado &item = ar.Amostras.emplace_back();
        // Sides are read only when asked; a failure from any text column empties the buffer.
        if (!textos.Le(leitura, 0, item.Contracao_Texto)
            || (lados && (!textos.Le(leitura, 2, item.Lateral) || !textos.Le(leitura, 3, item.Pulso)))) {
            ar.PreparaAmostras(0);
            return falha(erro, QStringLiteral("A avaliação %1 tem textos diferentes demais nas amostras: a tabela de "
                                              "amostras está danificada.")
                                   .arg(avaliacao));
        }
        item.Intervalo = inteiro(leitura.Numero(1));
        if (lados)
            item.Contracao_Valida = inteiro(leitura.Numero(4));
        for (size_t k = 0; k < grandezas.size(); ++k)
            item.Valores[size_t(grandezas[k])] = leitura.Numero(colunaGrandezas + int(k));
        if (tempos) {
            item.Ciclo = inteiro(leitura.Numero(colunaTempos));
            item.Contracao_Numero = inteiro(leitura.Numero(colunaTempos + 1));
            item.Tempo_Total = leitura.Numero(colunaTempos + 2);
            item.Tempo_Amostra = leitura.Numero(colunaTempos + 3);
        }
        // Contador always equals the number of samples stored so far.
        ar.Contador = ++i;
        if (progresso && i % 4096 == 0)
            progresso(i, int(std::max<qint64>(total, i)));
    }
    if (leitura.Falhou())
        return falha(erro, QStringLiteral("Erro ao ler as amostras da avaliação %1: %2").arg(avaliacao).arg(leitura.Erro()));
    if (progresso)
        progresso(i, i);
    return true;
}

OrdemContracoes OrdenaPor(Tfdados &dados, int avaliacao, const QString &campo)
{
    OrdemContracoes ordem{campo, false};
    QString erro;
    const QList<Registro> linhas = LeContracoes(dados, avaliacao, ordem, &erro);
    // The rows are first read ascending; if the first one is not contraction 1, the order is
    // reversed. So a field whose best value comes first descending, for example, leads with
    // contraction 1.
    if (!linhas.isEmpty() && inteiro(linhas.first().Valor(QStringLiteral("Contracao")).toDouble()) != 1)
        ordem.Descendente = true;
    return ordem;
}

QList<Registro> LeContracoes(Tfdados &dados, int avaliacao, const OrdemContracoes &ordem, QString *erro)
{
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBrepeticao"));
    QString sql = QStringLiteral("SELECT * FROM \"TBrepeticao\" WHERE \"Avaliacao\" = :avaliacao ORDER BY ");
    // Only a field found in the TBrepeticao schema enters the SQL, quoted by its schema name;
    // otherwise the rows are ordered by rowid alone. Ties break by Contracao, then rowid.
    if (!ordem.Campo.isEmpty() && tabela.Procura(ordem.Campo))
        sql += esquema::Aspas(tabela.Procura(ordem.Campo)->nome) + (ordem.Descendente ? " DESC, " : ", ")
               + "\"Contracao\", ";
    sql += QStringLiteral("rowid");
    QList<Registro> linhas;
    const QList<QSqlRecord> lidas = dados.Consulta(sql, {{QStringLiteral("avaliacao"), avaliacao}});
    if (lidas.isEmpty() && !dados.Erro().isEmpty() && erro)
        *erro = dados.Erro();
    for (const QSqlRecord &r : lidas) {
        QVariantList valores;
        // Values are taken by column position, so SELECT * must return the table's columns in
        // schema order.
        for (int c = 0; c < tabela.campos.size(); ++c)
            valores << Registro::DoBanco(tabela.campos[c], r.value(c));
        linhas << Registro(tabela, std::move(valores));
    }
    return linhas;
}

bool CarregaContracoes(Tfdados &dados, int avaliacao, const OrdemContracoes &ordem, BufferResultados &ar,
                       QString *erro, const Progresso &progresso)
{
    QString falhou;
    const QList<Registro> linhas = LeContracoes(dados, avaliacao, ordem, &falhou);
    // The buffer is sized and reset before the error check, so a failed read still leaves it
    // prepared.
    ar.Prepara(int(linhas.size()));
    if (!falhou.isEmpty())
        return falha(erro, falhou);
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBrepeticao"));
    std::array<int, NumEstatisticas> colunas{};
    // Column indexes of the statistics are found once, not for every row.
    for (int e = 0; e < NumEstatisticas; ++e)
        colunas[size_t(e)] = tabela.Indice(QLatin1String(CampoEstatistica(e)));
    for (const Registro &r : linhas) {
        dd &item = ar.Item(ar.Contador);
        item.Ciclo = inteiro(r.Valor(QStringLiteral("Ciclo")).toDouble());
        item.Contracao = inteiro(r.Valor(QStringLiteral("Contracao")).toDouble());
        item.Contracao_Texto = r.Valor(QStringLiteral("Contracao_Texto")).toString();
        item.Lateral = r.Valor(QStringLiteral("Lateral")).toString();
        for (int e = 0; e < NumEstatisticas; ++e)
            item.Estatisticas[size_t(e)] = r.Valor(colunas[size_t(e)]).toDouble();
        item.TEMPO_FORCA_MAX = inteiro(r.Valor(QStringLiteral("TEMPO_FORCA_MAX")).toDouble());
        item.DURACAO_CONTRACAO = inteiro(r.Valor(QStringLiteral("DURACAO_CONTRACAO")).toDouble());
        item.Esquema = r.Valor(QStringLiteral("Esquema")).toString();
        ++ar.Contador;
        if (progresso)
            progresso(ar.Contador, int(linhas.size()));
    }
    if (ar.Contador > 0) {
        // Slot 0 takes the first contraction's text and side.
        ar.Elementos[0].Contracao_Texto = ar.Item(0).Contracao_Texto;
        ar.Elementos[0].Lateral = ar.Item(0).Lateral;
    }
    return true;
}

} // namespace resultados
