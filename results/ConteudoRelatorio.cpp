/*
 * Builds the content of an evaluation's printed report. It reads the evaluation's TBresultados row
 * and its subject, copies the contraction rows into the per-group work tables rep1 to rep4 and
 * rep11 to rep44 and reads them back, then makes the bar charts from those rows, the four
 * whole-test line charts and the force overlays from a sample load, and the list of report
 * sections. MontaRelatorio runs the steps in that order: the bar charts need the groups' rows read
 * back, and the overlays need the filled buffer. Groups A to D pair the agonist or antagonist
 * direction with side L1 or L2.
 */
#include "ConteudoRelatorio.h"

#include "CamposRepeticao.h"
#include "Numeros.h"
#include "AjustesVyrax.h"
#include "Tfdados.h"

#include <cmath>

namespace resultados {

namespace {

// The contraction figures with a bar chart, in their listed order.
constexpr auto Barras = [] {
    // Evaluated at compile time: more titled fields than BarrasPorGrupo makes at() throw, which
    // fails the build; fewer leaves the trailing entries value-initialized.
    std::array<DescricaoBarra, BarrasPorGrupo> barras{};
    std::size_t i = 0;
    for (const CampoRepeticao *c : CamposRepeticaoListados)
        if (c->TituloBarra)
            barras.at(i++) = {c->Nome, c->TituloBarra, c->FormatoBarra, c->Media};
    return barras;
}();

// Whether a contraction field is copied into the work tables of that kind.
bool naTabela(const CampoRepeticao &c, TabelaRelatorio tabela)
{
    return c.Relatorio == TabelaRelatorio::Ambas || c.Relatorio == tabela;
}

// Always false, so a caller can return it directly; erro may be null.
bool falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
    return false;
}

int grupoDe(const QString &direcao, const QString &lado, const CabecalhoResultado &c)
{
    // Matching is by exact text, and the agonist and L1 tests come first, so equal directions or
    // equal sides resolve to the earlier group; a row that matches no pairing gets -1 and is left
    // out of tables and charts.
    const bool agonica = direcao == c.Agonica, antagonica = direcao == c.Antagonica;
    if (agonica && lado == c.L1)
        return GrupoA;
    if (agonica && lado == c.L2)
        return GrupoB;
    if (antagonica && lado == c.L1)
        return GrupoC;
    if (antagonica && lado == c.L2)
        return GrupoD;
    return -1;
}

// The overlay chart that holds a group's curves: the agonist's are routed to
// the flexion charts, the antagonist's to the extension charts, each to the
// chart of its side ("Sem Lateralidade" counts as right).
FiguraSobreposicao figura(int grupo, const CabecalhoResultado &c)
{
    const bool agonista = grupo == GrupoA || grupo == GrupoB;
    const QString &lado = grupo == GrupoA || grupo == GrupoC ? c.L1 : c.L2;
    const bool esquerdo = lado == QLatin1String("Esquerda");
    const int quadro = agonista ? (esquerdo ? Sobreposicao::FlexaoEsquerda : Sobreposicao::FlexaoDireita)
                                : (esquerdo ? Sobreposicao::ExtensaoEsquerda : Sobreposicao::ExtensaoDireita);
    return {quadro, grupo};
}

std::unique_ptr<grafico::Grafico> graficoBarras(int grupo, int barra)
{
    // The caller adds the points; colour comes from CorBarra for this group and bar.
    auto g = std::make_unique<grafico::Grafico>();
    const DescricaoBarra &d = Barras[barra];
    g->DefineTitulo(QString::fromUtf8(d.Titulo));
    g->DefineLegenda(false);
    g->EixoX.Formato = QStringLiteral("#,##0"); // cycle numbers
    grafico::Serie &s = g->NovaSerie(grafico::TipoSerie::Barras);
    s.DefineCor(CorBarra(grupo, barra));
    s.DefineFormatoMarcas(QLatin1String(d.Formato));
    s.DefineTitulo(QStringLiteral(" "));
    return g;
}

// Fills rep1 … rep44 from the contraction rows and gives each group its rows
// read back from them.
bool preencheTabelas(Tfdados &dados, const QList<Registro> &contracoes, ConteudoRelatorio &c, QString *erro)
{
    {
        // Confirma is reached only when every table was emptied and every row inserted; each
        // failure returns before it.
        Transacao transacao(dados);
        // Kept in group order, so absolutas[g] and porPeso[g] write TabelaAbsoluta(g) and
        // TabelaPorPeso(g).
        std::vector<std::unique_ptr<Insercao>> absolutas, porPeso;
        for (int g = 0; g < NumGrupos; ++g) {
            if (!dados.EsvaziaTabela(TabelaAbsoluta(g)) || !dados.EsvaziaTabela(TabelaPorPeso(g)))
                return falha(erro, dados.Erro());
            absolutas.push_back(std::make_unique<Insercao>(dados, TabelaAbsoluta(g)));
            porPeso.push_back(std::make_unique<Insercao>(dados, TabelaPorPeso(g)));
        }
        // Copies each listed field meant for this kind of table from its TBrepeticao column Nome
        // into the work column NoRelatorio; a negative insert result records the inserter's error
        // and gives false.
        const auto insere = [erro](Insercao &insercao, const Registro &origem, TabelaRelatorio tabela) {
            Registro linha = insercao.NovaLinha();
            for (const CampoRepeticao *c : CamposRepeticaoListados)
                if (naTabela(*c, tabela))
                    linha.Define(QLatin1String(c->NoRelatorio), origem.Valor(QLatin1String(c->Nome)));
            return insercao.Insere(linha) >= 0 || falha(erro, insercao.Erro());
        };
        // Rows are inserted in the order LeContracoes returned them.
        for (const Registro &r : contracoes) {
            const int g = grupoDe(r.Valor(QStringLiteral("Contracao_Texto")).toString(),
                                  r.Valor(QStringLiteral("Lateral")).toString(), c.Cabecalho);
            if (g < 0)
                continue;
            if (!insere(*absolutas[size_t(g)], r, TabelaRelatorio::Absoluta)
                || !insere(*porPeso[size_t(g)], r, TabelaRelatorio::PorPeso))
                return false;
        }
        if (!transacao.Confirma())
            return falha(erro, dados.Erro());
    }
    // Read back only after the transaction's block has closed, so each group holds what its tables
    // now contain.
    for (int g = 0; g < NumGrupos; ++g) {
        c.Grupos[size_t(g)].Absolutos = dados.Linhas(TabelaAbsoluta(g));
        c.Grupos[size_t(g)].PorPeso = dados.Linhas(TabelaPorPeso(g));
    }
    return true;
}

void montaBarras(ConteudoRelatorio &c)
{
    for (int g = 0; g < NumGrupos; ++g) {
        GrupoRelatorio &grupo = c.Grupos[size_t(g)];
        for (int b = 0; b < BarrasPorGrupo; ++b) {
            grupo.Barras[size_t(b)] = graficoBarras(g, b);
            grafico::Serie &s = grupo.Barras[size_t(b)]->SerieN(0);
            // c.Marcas must already be set, which MontaRelatorio does just before calling this.
            s.DefineMarcas(c.Marcas);
            // The bars stand at their cycle numbers: a missing cycle leaves a gap.
            for (const Registro &r : grupo.Absolutos)
                s.Adiciona(r.Valor(QStringLiteral("Ciclo")).toDouble(),
                           r.Valor(QLatin1String(Barras[b].Campo)).toDouble());
        }
    }
}

// The whole test in four quantities: every sample of a group in green
// (agonist) or red (antagonist), every rest sample in blue, each at its
// position in the evaluation. The closing row is left out.
void montaGerais(ConteudoRelatorio &c, const BufferResultados &ar)
{
    // Pairs each chart of c.Gerais, by position, with its title and the Grandeza it plots.
    const std::pair<const char *, int> gerais[] = {
        {"Força (kgf)", KGF}, {"Força (N)", N}, {"Torque (kgfm)", KGFM}, {"Torque (Nm)", NM}};
    for (size_t k = 0; k < c.Gerais.size(); ++k) {
        auto g = std::make_unique<grafico::Grafico>();
        g->DefineTitulo(QString::fromUtf8(gerais[k].first));
        g->DefineLegenda(false);
        g->EixoX.Formato = QStringLiteral("#,##0");
        g->EixoY.Formato = QStringLiteral("#,##0.000");
        grafico::Serie &s = g->NovaSerie(grafico::TipoSerie::Linha);
        s.Reserva(ar.Contador);
        // Each curve starts with a green point at the origin, before the first sample.
        s.Adiciona(0, 0, cores::Verde);
        c.Gerais[k] = std::move(g);
    }
    // Stopping at i + 1 < Contador leaves out the last item, the closing row; sample i is drawn at
    // x = i + 1, so with Contador 5 samples 0 to 3 land at x 1 to 4.
    for (int i = 0; i + 1 < ar.Contador; ++i) {
        const AmostraResultado &item = ar.Amostra(i);
        QColor cor = cores::Azul;
        // A rest sample stays blue whatever its side; a contraction sample outside every group is
        // skipped, leaving no point at its x in any of the charts.
        if (!item.Descanso()) {
            const int grupo = grupoDe(ar.Texto(item.Contracao_Texto), ar.Texto(item.Lateral), c.Cabecalho);
            if (grupo < 0)
                continue;
            cor = grupo == GrupoA || grupo == GrupoB ? cores::Verde : cores::Vermelho;
        }
        for (size_t k = 0; k < c.Gerais.size(); ++k)
            c.Gerais[k]->SerieN(0).Adiciona(i + 1, item.Valores[size_t(gerais[k].second)], cor);
    }
}

void montaSobreposicoes(ConteudoRelatorio &c, const BufferResultados &ar, double escala)
{
    // The count of contractions is the largest Contracao_Valida over all Contador items, the
    // closing row included.
    int contracoes = 0;
    for (int i = 0; i < ar.Contador; ++i)
        contracoes = std::max(contracoes, ar.Amostra(i).Contracao_Valida);
    Sobreposicao &s = c.Sobreposicoes;
    s.Reinicia(EscalaMax(ar, escala));
    // The legend never holds more than 25 entries.
    s.DefineLegenda(std::min(EntradasLegenda(contracoes, c.Cabecalho.Esquema), 25));
    // Only the kgf force is fed, which the titles set just below describe.
    s.Alimenta(ar, c.Cabecalho, KGF);
    for (int q = 0; q < Sobreposicao::NumQuadros; ++q)
        s.Grafico(q).DefineTitulo(QStringLiteral("Força (kgf)"));

    const Esquema e = c.Cabecalho.Esquema;
    // RS1 and RS2 list the figures of the overlay sections: with two directions and both sides
    // they split by side (A with C, B with D); otherwise RS1 takes every group the scheme has.
    if (e.DuasDirecoes() && e.Bilateral()) {
        c.RS1 = {figura(GrupoA, c.Cabecalho), figura(GrupoC, c.Cabecalho)};
        c.RS2 = {figura(GrupoB, c.Cabecalho), figura(GrupoD, c.Cabecalho)};
    } else if (e.DuasDirecoes()) {
        c.RS1 = {figura(GrupoA, c.Cabecalho), figura(GrupoC, c.Cabecalho)};
    } else if (e.Bilateral()) {
        c.RS1 = {figura(GrupoA, c.Cabecalho), figura(GrupoB, c.Cabecalho)};
    } else {
        c.RS1 = {figura(GrupoA, c.Cabecalho)};
    }
}

} // namespace

const DescricaoBarra &DescreveBarra(int barra) { return Barras[barra]; }

QString NomeBarra(int grupo, int barra)
{
    // Bars pair up as maximum then mean: for group 0, bars 0 to 3 are "A1", "A11", "A2", "A22";
    // group 1 starts with "B".
    const QString digito = QString::number(barra / 2 + 1);
    return QChar(u'A' + grupo) + (barra % 2 ? digito + digito : digito);
}

QColor CorBarra(int grupo, int barra)
{
    static const QColor maximos[NumGrupos] = {QColor(0, 155, 39), QColor(255, 0, 0), QColor(0, 0, 255),
                                              QColor(255, 255, 0)};
    static const QColor medias[NumGrupos] = {QColor(0, 128, 128), QColor(128, 0, 0), QColor(0, 0, 128),
                                             QColor(128, 128, 0)};
    // A mean bar takes its group's colour from the second table, a maximum bar from the first.
    return Barras[barra].Media ? medias[grupo] : maximos[grupo];
}

// QString::arg fills every %1, so group 0 gives rep1 and rep11, group 3 rep4 and rep44.
QString TabelaAbsoluta(int grupo) { return QStringLiteral("rep%1").arg(grupo + 1); }
QString TabelaPorPeso(int grupo) { return QStringLiteral("rep%1%1").arg(grupo + 1); }

QStringList Composicao(Esquema esquema, bool comDeficit)
{
    if (esquema.DuasDirecoes() && esquema.Bilateral()) {
        QStringList r{"R1", "R11", "R3", "R33", "R2", "R22", "R4", "R44", "GL1", "GL2", "RS1", "RS2",
                      "RG1", "RG3", "RG2", "RG4"};
        // The deficit sections R5 and R6 appear only with two directions, both sides and deficit
        // rows present.
        if (comDeficit)
            r << "R5" << "R6";
        return r;
    }
    // One side: groups A and C; one direction: groups A and B.
    if (esquema.DuasDirecoes())
        return {"R1", "R11", "R3", "R33", "GL1", "GL2", "RS1", "RG1", "RG3"};
    if (esquema.Bilateral())
        return {"R1", "R11", "R2", "R22", "GL1", "GL2", "RS1", "RG1", "RG2"};
    return {"R1", "R11", "GL1", "GL2", "RS1", "RG1"};
}

bool MarcasPorCiclo(const QList<int> &ciclos)
{
    // The last 1 or 6 in the list decides: 6 turns marks off, 1 turns them back on, other cycles
    // change nothing, and an empty list gives true; cycles 1, 6, 2 give false, 1, 6, 1 give true.
    bool marcas = true;
    for (int ciclo : ciclos) {
        if (ciclo == 6)
            marcas = false;
        else if (ciclo == 1)
            marcas = true;
    }
    return marcas;
}

std::array<QString, 4> LegendasRazao(const QString &agonica, const QString &antagonica)
{
    const auto legenda = [](const QString &direcao, const char *primeiro, const char *segundo) {
        return QStringLiteral("Relação Máx. ") + direcao + ' ' + QLatin1String(primeiro) + ' '
               + QStringLiteral(" / Máx. ") + direcao + ' ' + QLatin1String(segundo);
    };
    // Order: agonist right over left, agonist left over right, then the same two for the
    // antagonist.
    return {legenda(agonica, "Direita", "Esquerda"), legenda(agonica, "Esquerda", "Direita"),
            legenda(antagonica, "Direita", "Esquerda"), legenda(antagonica, "Esquerda", "Direita")};
}

QString NomeArquivoRelatorio(int avaliacao)
{
    return QStringLiteral("Relatório ") + QString::number(avaliacao) + QStringLiteral(" Vyrax - PRO.pdf");
}

ConfiguracaoRelatorio ConfiguracaoDoRelatorio(AjustesVyrax &ajustes, int avaliacao)
{
    // These two settings are written on every call, before the laboratory and scale are read.
    ajustes.Grava(ajuste::TituloRelatorio, NomeArquivoRelatorio(avaliacao));
    ajustes.Grava(ajuste::RelatorioAtivo, 1);
    ConfiguracaoRelatorio c;
    c.Laboratorio = ajustes.Texto(ajuste::Laboratorio);
    // A stored scale that is not a number falls back to 15.
    c.Escala = numeros::LeDecimal(ajustes.Texto(ajuste::Escala)).value_or(15);
    return c;
}

bool MontaRelatorio(Tfdados &dados, int avaliacao, const ConfiguracaoRelatorio &configuracao,
                    ConteudoRelatorio &c, QString *erro, const Progresso &progresso)
{
    // Only the first TBresultados row is used; none means the evaluation does not exist.
    const QList<Registro> linhas =
        dados.Linhas(QStringLiteral("TBresultados"), {{QStringLiteral("Avaliacao"), avaliacao}});
    if (linhas.isEmpty())
        return falha(erro, QStringLiteral("A avaliação %1 não existe.").arg(avaliacao));
    c.Avaliacao = linhas.first();
    c.Cabecalho = LeCabecalho(dados, avaliacao);
    c.Laboratorio = configuracao.Laboratorio;
    const QString nome = c.Avaliacao.Valor(QStringLiteral("Avaliado")).toString();
    // The subject is looked up by name; when absent, AvaliadoNum stays empty.
    const QList<Registro> avaliados =
        dados.Linhas(QStringLiteral("TBavaliados"), {{QStringLiteral("NomeAval"), nome}});
    // A subject deleted from the registry still has the sport stored with the evaluation.
    c.AvaliadoNum = avaliados.isEmpty() ? QString() : avaliados.first().Valor(QStringLiteral("Avaliado")).toString();
    c.Modalidade = avaliados.isEmpty() ? c.Avaliacao.Valor(QStringLiteral("Modalidade")).toString()
                                       : avaliados.first().Valor(QStringLiteral("Modalidade")).toString();
    const auto &grupos = c.Cabecalho;
    // Directions and sides are set to match the pairings grupoDe tests, so group indices agree
    // across tables and charts.
    c.Grupos[GrupoA].Direcao = c.Grupos[GrupoB].Direcao = grupos.Agonica;
    c.Grupos[GrupoC].Direcao = c.Grupos[GrupoD].Direcao = grupos.Antagonica;
    c.Grupos[GrupoA].Lado = c.Grupos[GrupoC].Lado = grupos.L1;
    c.Grupos[GrupoB].Lado = c.Grupos[GrupoD].Lado = grupos.L2;

    QString falhou;
    // Failure shows only in the text, so a non-empty falhou stops the build, while an evaluation
    // with no contractions goes on.
    const QList<Registro> contracoes = LeContracoes(dados, avaliacao, {QStringLiteral("Contracao")}, &falhou);
    if (!falhou.isEmpty())
        return falha(erro, falhou);
    if (!preencheTabelas(dados, contracoes, c, erro))
        return false;
    QList<int> ciclos;
    for (const Registro &r : contracoes)
        ciclos << int(std::lround(r.Valor(QStringLiteral("Ciclo")).toDouble()));
    c.Marcas = MarcasPorCiclo(ciclos);
    montaBarras(c);

    BufferResultados ar;
    // Only the four charted quantities and the sides, pulse marks and Contracao_Valida are read;
    // cycle, contraction number and times stay 0.
    if (!CarregaAmostras(dados, avaliacao, ar, erro, progresso, Grandezas({KGF, N, KGFM, NM}) | LeLados))
        return false;
    montaGerais(c, ar);
    montaSobreposicoes(c, ar, configuracao.Escala);

    // Whether any deficit rows exist decides whether Composicao adds R5 and R6.
    c.Deficit = dados.Linhas(QStringLiteral("TBdeficit"), {{QStringLiteral("Avaliacao"), avaliacao}});
    c.Razoes = LegendasRazao(grupos.Agonica, grupos.Antagonica);
    c.Relatorios = Composicao(grupos.Esquema, !c.Deficit.isEmpty());
    return true;
}

} // namespace resultados
