#include "BufferResultados.h"

#include "CamposRepeticao.h"
#include "Leitura.h"
#include "Tfdados.h"

#include <QSqlRecord>

#include <cmath>

namespace resultados {

namespace {

// The statistics of the contraction fields, in the grid's order.
constexpr auto CamposEstatisticas = [] {
    std::array<const char *, NumEstatisticas> campos{};
    std::size_t i = 0;
    for (const CampoRepeticao *c : CamposRepeticaoListados)
        if (c->Estatistica)
            campos.at(i++) = c->Nome;
    return campos;
}();
constexpr bool Igual(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}
static_assert(Igual(CamposEstatisticas[KGF_MAX], "KGF_MAX") && Igual(CamposEstatisticas[N_MED], "N_MED")
                  && Igual(CamposEstatisticas[NMKG_MED], "NMKG_MED"),
              "the statistics of the field table in the order of Estatistica");

constexpr std::array<const char *, NumGrandezas> CamposGrandezas{"KGF", "N",  "KGF/KG",  "N/KG",
                                                                 "KGFM", "NM", "KGFM/KG", "NM/KG"};

int inteiro(double valor) { return int(std::nearbyint(valor)); }

// The few texts of an evaluation (sides, directions, pulse marks) repeat on
// every sample: one QString each, shared by all the items.
class Textos {
public:
    const QString &Le(const Leitura &leitura, int coluna)
    {
        const QStringView lido = leitura.Texto(coluna);
        for (const QString &conhecido : m_conhecidos)
            if (conhecido == lido)
                return conhecido;
        m_conhecidos.push_back(lido.toString());
        return m_conhecidos.back();
    }

private:
    std::vector<QString> m_conhecidos;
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

void BufferResultados::Prepara(int n)
{
    Contador = 0;
    Elementos.assign(size_t(n) + 1, dd{});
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
    c.Valido = true;
    return c;
}

bool CarregaAmostras(Tfdados &dados, int avaliacao, BufferResultados &ar, QString *erro, const Progresso &progresso)
{
    ar.Prepara(0);
    Leitura contagem(dados, QStringLiteral("SELECT count(*) FROM \"TBdados\" WHERE \"Avaliacao\" = ?"), avaliacao);
    if (!contagem || !contagem.Proxima())
        return falha(erro, QStringLiteral("Não foi possível ler as amostras da avaliação %1.").arg(avaliacao));
    const qint64 linhas = contagem.Inteiro(0);
    Leitura leitura(dados, QStringLiteral("SELECT \"Lateral\", \"Ciclo\", \"Contracao_Texto\", \"Intervalo\", \"Contracao_Valida\", "
                           "\"Pulso\", \"KGF\", \"N\", \"KGF/KG\", \"N/KG\", \"KGFM\", \"NM\", \"KGFM/KG\", \"NM/KG\", "
                           "\"Contracao_Numero\", \"Tempo_Total\", \"Tempo_Amostra\" "
                           "FROM \"TBdados\" WHERE \"Avaliacao\" = ? ORDER BY rowid"), avaliacao);
    if (!leitura)
        return falha(erro, QStringLiteral("Não foi possível ler as amostras da avaliação %1.").arg(avaliacao));
    if (linhas > MaximoItens)
        return falha(erro, QStringLiteral("A avaliação %1 tem %2 amostras gravadas, mais do que uma avaliação pode "
                                          "ter (%3): a tabela de amostras está danificada.")
                               .arg(avaliacao)
                               .arg(linhas)
                               .arg(MaximoItens));
    ar.Prepara(int(linhas));

    Textos textos;
    int i = 0;
    while (i < linhas && leitura.Proxima()) {
        dd &item = ar.Item(i);
        item.Lateral = textos.Le(leitura, 0);
        item.CicloAmostra = inteiro(leitura.Numero(1));
        item.Contracao_TextoAmostra = textos.Le(leitura, 2);
        item.Intervalo = inteiro(leitura.Numero(3));
        item.Contracao_Valida = inteiro(leitura.Numero(4));
        item.Pulso = textos.Le(leitura, 5);
        for (int g = 0; g < NumGrandezas; ++g)
            item.Valores[size_t(g)] = leitura.Numero(6 + g);
        item.Contracao_Numero = inteiro(leitura.Numero(6 + NumGrandezas));
        item.Tempo_Total = leitura.Numero(7 + NumGrandezas);
        item.Tempo_Amostra = leitura.Numero(8 + NumGrandezas);
        ar.Contador = ++i;
        if (progresso && (i % 4096 == 0 || i == linhas))
            progresso(i, int(linhas));
    }
    if (leitura.Falhou())
        return falha(erro, QStringLiteral("Erro ao ler as amostras da avaliação %1: %2").arg(avaliacao).arg(leitura.Erro()));
    return true;
}

OrdemContracoes OrdenaPor(Tfdados &dados, int avaliacao, const QString &campo)
{
    OrdemContracoes ordem{campo, false};
    QString erro;
    const QList<Registro> linhas = LeContracoes(dados, avaliacao, ordem, &erro);
    if (!linhas.isEmpty() && inteiro(linhas.first().Valor(QStringLiteral("Contracao")).toDouble()) != 1)
        ordem.Descendente = true;
    return ordem;
}

QList<Registro> LeContracoes(Tfdados &dados, int avaliacao, const OrdemContracoes &ordem, QString *erro)
{
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBrepeticao"));
    QString sql = QStringLiteral("SELECT * FROM \"TBrepeticao\" WHERE \"Avaliacao\" = :avaliacao ORDER BY ");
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
    ar.Prepara(int(linhas.size()));
    if (!falhou.isEmpty())
        return falha(erro, falhou);
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBrepeticao"));
    std::array<int, NumEstatisticas> colunas{};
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
        ar.Elementos[0].Contracao_Texto = ar.Item(0).Contracao_Texto;
        ar.Elementos[0].Lateral = ar.Item(0).Lateral;
    }
    return true;
}

} // namespace resultados
