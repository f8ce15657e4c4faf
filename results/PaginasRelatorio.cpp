/*
 * Builds the evaluation report as a band document and saves it as PDF. DocumentoRelatorio puts the
 * page header band on every page and adds one bandas::Relatorio per name in c.Relatorios:
 * contraction tables "R1", "R11" and the like, deficit rows "R5", side ratios "R6", sample charts
 * "GL", overlays "RS" and bar charts "RG". Each band is a height plus a painting lambda that
 * captures the report content by reference, so the ConteudoRelatorio must outlive the document
 * until it is painted. GravaRelatorioPdf keeps it local for exactly that span.
 */
#include "PaginasRelatorio.h"

#include "CamposRepeticao.h"
#include "Numeros.h"

#include <QFontMetricsF>
#include <QPainter>

namespace resultados {

namespace {

using bandas::Banda;
using bandas::LarguraBanda;
using bandas::Sistema;

// Three decimals for every number cell, in the report's own number format.
const QString FormatoValor = QStringLiteral("####0.000");

QFont fonte(int pixels = 11, bool negrito = false)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(negrito);
    // No ligatures: "fi" stays two letters, so the PDF's text reads and
    // searches as written.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Texts at their top-left corner, right edge or centre, cut with an ellipsis
// where they would run into the next column.
void texto(QPainter &p, double x, double y, const QString &s, double largura = LarguraBanda,
           Qt::Alignment alinhamento = Qt::AlignLeft)
{
    // The box is one line tall plus 2 units; text wider than `largura` is cut with an ellipsis.
    const QFontMetricsF medidas(p.font());
    const double altura = medidas.height() + 2;
    const QString cabe = medidas.elidedText(s, Qt::ElideRight, largura);
    p.drawText(QRectF(x, y, largura, altura), int(alinhamento | Qt::AlignTop) | Qt::TextSingleLine, cabe);
}
void aDireita(QPainter &p, double xFim, double y, const QString &s, double largura = 200)
{
    // The 200-unit default box ends at `xFim`, so the text's right edge lands there.
    texto(p, xFim - largura, y, s, largura, Qt::AlignRight);
}
void centrado(QPainter &p, double x, double largura, double y, const QString &s)
{
    texto(p, x, y, s, largura, Qt::AlignHCenter);
}
void regua(QPainter &p, double y)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(0, y), QPointF(LarguraBanda, y));
}

// Null fields print empty, dates as dd/MM/yyyy, doubles in the short number form and anything else
// as its own text.
QString valor(const Registro &r, const char *campo)
{
    const QVariant v = r.Valor(QLatin1String(campo));
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
        return numeros::Curto(v.toDouble());
    default:
        return v.toString();
    }
}
QString numero(const Registro &r, const char *campo)
{
    const QVariant v = r.Valor(QLatin1String(campo));
    // Unlike `valor`, always three decimals, for the table and deficit cells.
    return v.isNull() ? QString() : numeros::ComPadrao(v.toDouble(), FormatoValor);
}

// ---- Page header --------------------------------------------------------------

void logotipo(QPainter &p)
{
    // A 38 × 25 navy rounded box with white letters in bold 13 px.
    const QRectF caixa(0, 5, 38, 25);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(caixa, 4, 4);
    p.setPen(Qt::white);
    p.setFont(fonte(13, true));
    p.drawText(caixa, Qt::AlignCenter, QStringLiteral("MV"));
    p.setBrush(Qt::NoBrush);
}

void pintaCabecalhoPagina(QPainter &p, const Sistema &s, const ConteudoRelatorio &c)
{
    const Registro &a = c.Avaliacao;
    logotipo(p);
    p.setPen(Qt::black);
    p.setFont(fonte());
    texto(p, 48, 10, QStringLiteral("MORVEK - Vyrax - PRO"), 160);
    aDireita(p, LarguraBanda, 10, s.Agora.toString(QStringLiteral("dd/MM/yyyy")));
    aDireita(p, LarguraBanda, 22, s.Agora.toString(QStringLiteral("HH:mm:ss")));
    const auto linha = [&p](double x, double xDoisPontos, double xValor, double y, const QString &rotulo,
                            const QString &v, double largura) {
        texto(p, x, y, rotulo, xDoisPontos - x);
        texto(p, xDoisPontos, y, QStringLiteral(":"), 8);
        texto(p, xValor, y, v, largura);
    };
    // Labels end at x 72 where the colon stands; values start at 88.
    linha(0, 72, 88, 36, QStringLiteral("Laboratório"), c.Laboratorio, 520);
    linha(0, 72, 88, 51, QStringLiteral("Avaliador"), valor(a, "Avaliador"), 450);
    // "Pág.: N de M" ends at the band's right edge.
    aDireita(p, LarguraBanda, 51,
             QStringLiteral("Pág.: %1 de %2").arg(s.Pagina).arg(s.TotalPaginas), 160);
    p.setFont(fonte(16, true));
    centrado(p, 0, LarguraBanda, 8, QStringLiteral("Relatório de Avaliação"));
    p.setFont(fonte());
    regua(p, 70);

    const QString laterais = valor(a, "L1") + QStringLiteral(" / ") + valor(a, "L2");
    // Seven rows of three label and value pairs, painted in columns starting at 0, 240 and 544.
    const QString linhas[][6] = {
        {"Avaliação", valor(a, "Avaliacao"), "Realizada em", valor(a, "Data"), "Ângulo Art.", valor(a, "Angulo")},
        {"Avaliado", c.AvaliadoNum, "Nome", valor(a, "Avaliado"), "Apelido", valor(a, "Apelido")},
        {"Idade", valor(a, "Idade"), "Sexo", valor(a, "Sexo"), "Peso", valor(a, "Peso")},
        {"Modalidade", c.Modalidade, "Posição", valor(a, "Posicao"), "Alavanca", valor(a, "Alavanca")},
        {"Grupo", valor(a, "Grupo"), "Agônica", valor(a, "Agonica"), "Antagônica", valor(a, "Antagonica")},
        {"Temporada", valor(a, "Temporada"), "Laterais", laterais, "Lateral", valor(a, "Lateral")},
        {"Exercício", valor(a, "Tipo_do_Teste"), "Transdutor", valor(a, "Equipamento"), "Acessório",
         valor(a, "Transdutor")},
    };
    double y = 80;
    for (const auto &l : linhas) {
        linha(0, 72, 88, y, l[0], l[1], 148);
        // The colons stand a little right of their design places, so "Realizada em" and
        // "Ângulo Art." fit before them.
        linha(240, 318, 326, y, l[2], l[3], 214);
        linha(544, 612, 620, y, l[4], l[5], LarguraBanda - 620);
        // Rows sit 16 units apart from 80, so the seventh lands at 176 and the observation at 192
        // stays below them.
        y += 16;
    }
    texto(p, 0, 192, QStringLiteral("Observação"), 72);
    texto(p, 72, 192, QStringLiteral(":"), 8);
    // A long observation wraps inside its box and is cut at its foot.
    const QRectF obs(88, 192, LarguraBanda - 88, 33);
    // Save and restore keep the clip from cutting everything painted afterwards.
    p.save();
    p.setClipRect(obs);
    p.drawText(obs, int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, valor(a, "Obs"));
    p.restore();
    regua(p, 230);
}

// ---- Section heading and tables ----------------------------------------------

// The heading of a table or chart: the articulation, and the direction and
// side of the table's first row (empty when it has none).
void pintaTitulo(QPainter &p, const ConteudoRelatorio &c, const QList<Registro> &tabela)
{
    // A default record when the table is empty; its cells are not read then, since both uses check
    // isEmpty.
    const Registro primeira = tabela.isEmpty() ? Registro() : tabela.first();
    regua(p, 2);
    p.setPen(Qt::black);
    p.setFont(fonte());
    aDireita(p, 66, 13, QStringLiteral("Articulação:"), 67);
    texto(p, 72, 13, valor(c.Avaliacao, "Articulacao"), 200);
    aDireita(p, 354, 13, QStringLiteral("Contração:"), 80);
    texto(p, 360, 13, tabela.isEmpty() ? QString() : valor(primeira, "Contracao_Texto"), 170);
    aDireita(p, 609, 13, QStringLiteral("Lateral:"), 70);
    texto(p, 616, 13, tabela.isEmpty() ? QString() : valor(primeira, "Lateral"), LarguraBanda - 616);
    regua(p, 36);
}

struct ColunaTabela {
    const char *Titulo;
    const char *Unidade;
    const char *Campo;
};
// The columns of a contraction table page: the cycle, then the figures of
// that work table in their listed order.
using Colunas = std::array<ColunaTabela, 10>;
// Runs at compile time: more than ten listed fields make `at` throw, which stops the constant, and
// the static_assert below rejects fewer than ten.
constexpr Colunas colunasRelatorio(TabelaRelatorio tabela)
{
    Colunas colunas{};
    std::size_t i = 0;
    for (const CampoRepeticao *c : CamposRepeticaoListados)
        if (c->TituloRelatorio && (c->Relatorio == TabelaRelatorio::Ambas || c->Relatorio == tabela))
            colunas.at(i++) = {c->TituloRelatorio, c->UnidadeRelatorio, c->NoRelatorio};
    return colunas;
}
constexpr Colunas ColunasAbsolutas = colunasRelatorio(TabelaRelatorio::Absoluta);
constexpr Colunas ColunasPorPeso = colunasRelatorio(TabelaRelatorio::PorPeso);
static_assert(ColunasAbsolutas.back().Campo && ColunasPorPeso.back().Campo, "ten columns on each page");
// Boxes of the ten columns: the cycle, eight of 67 units, the last up to the band's edge.
constexpr double XColunas[] = {0, 55, 128, 201, 274, 347, 420, 493, 566, 631, LarguraBanda};

// Column 0 is 55 wide, column 9 runs from 631 to the band's edge, every other is 67.
double larguraColuna(int i) { return i == 0 ? XColunas[1] : i == 9 ? LarguraBanda - XColunas[9] : 67; }

Banda cabecalhoTabela(const ConteudoRelatorio &c, const QList<Registro> &tabela, const Colunas &colunas)
{
    // Titles in bold at 42 between the rules at 41 and 55, units at 58, in a band 74 high.
    return {74, [&c, &tabela, &colunas](QPainter &p, const Sistema &) {
                pintaTitulo(p, c, tabela);
                regua(p, 41);
                regua(p, 55);
                for (int i = 0; i < 10; ++i) {
                    p.setFont(fonte(11, true));
                    centrado(p, XColunas[i], larguraColuna(i), 42, QString::fromUtf8(colunas[i].Titulo));
                    p.setFont(fonte());
                    centrado(p, XColunas[i], larguraColuna(i), 58, QString::fromUtf8(colunas[i].Unidade));
                }
            }};
}

Banda linhaTabela(const Registro &r, const Colunas &colunas)
{
    // Column 0 always prints the cycle field; the others print their listed field with three
    // decimals.
    return {22, [&r, &colunas](QPainter &p, const Sistema &) {
                p.setPen(Qt::black);
                p.setFont(fonte());
                centrado(p, XColunas[0], larguraColuna(0), 4, valor(r, "Ciclo"));
                for (int i = 1; i < 10; ++i)
                    centrado(p, XColunas[i], larguraColuna(i), 4, numero(r, colunas[i].Campo));
            }};
}

Banda reguaFinal()
{
    return {19, [](QPainter &p, const Sistema &) { regua(p, 18); }};
}

bandas::Relatorio tabela(const ConteudoRelatorio &c, const QString &nome, const QList<Registro> &linhas,
                         const Colunas &colunas, bool fecha)
{
    bandas::Relatorio r;
    r.Nome = nome;
    // Only "R1" starts a new page; later tables follow it on the same page when there is room.
    r.NovaPagina = nome == QLatin1String("R1");
    r.CabecalhoColunas = cabecalhoTabela(c, linhas, colunas);
    for (const Registro &l : linhas)
        r.Detalhes.push_back(linhaTabela(l, colunas));
    // Adds a 19-unit band whose rule closes the run of tables.
    if (fecha)
        r.Resumo = reguaFinal();
    return r;
}

// ---- Deficit pages --------------------------------------------------------------

constexpr ColunaTabela ColunasDeficit[] = {
    {"Lateral", "", "Lateral"},           {"Contração", "", "Contracao"},      {"F max", "(kgf)", "FMaxKgf"},
    {"F max", "(Nm)", "FMaxNm"},          {"F Inicial", "(kgf)", "FInicialKgf"}, {"F Inicial", "(Nm)", "FInicialNm"},
    {"F Final", "(kgf)", "FFinalKgf"},    {"F Final", "(Nm)", "FFinalNm"},      {"I Fadiga", "(%)", "IndiceFadiga"},
    {"Rel Ag An", "(%)", "RelAgAn"},      {"Rel An Ag", "(%)", "RelAnAg"}};
// Two text columns, then nine numbers of 64 units.
double xDeficit(int i) { return i == 0 ? 0 : i == 1 ? 64 : 142 + 64.0 * (i - 2); }
// Column i from 2 starts at 142 + 64 × (i - 2), so the eleventh, i = 10, spans 654 to 718.
double larguraDeficit(int i) { return i == 0 ? 64 : i == 1 ? 78 : 64; }

bandas::Relatorio deficit(const ConteudoRelatorio &c)
{
    bandas::Relatorio r;
    r.Nome = QStringLiteral("R5");
    r.NovaPagina = true;
    r.CabecalhoColunas = Banda{43, [](QPainter &p, const Sistema &) {
                                   regua(p, 4);
                                   regua(p, 9);
                                   regua(p, 23);
                                   for (int i = 0; i < 11; ++i) {
                                       p.setFont(fonte(10, true));
                                       centrado(p, xDeficit(i), larguraDeficit(i), 10,
                                                QString::fromUtf8(ColunasDeficit[i].Titulo));
                                       p.setFont(fonte());
                                       centrado(p, xDeficit(i), larguraDeficit(i), 26,
                                                QString::fromUtf8(ColunasDeficit[i].Unidade));
                                   }
                               }};
    // Each band captures its record by reference into c.Deficit.
    for (const Registro &l : c.Deficit)
        r.Detalhes.push_back({22, [&l](QPainter &p, const Sistema &) {
                                  p.setPen(Qt::black);
                                  p.setFont(fonte());
                                  for (int i = 0; i < 11; ++i)
                                      centrado(p, xDeficit(i), larguraDeficit(i), 4,
                                               i < 2 ? valor(l, ColunasDeficit[i].Campo)
                                                     : numero(l, ColunasDeficit[i].Campo));
                              }});
    return r;
}

// The side-to-side ratios, once: the evaluation's first deficit row carries them.
bandas::Relatorio razoes(const ConteudoRelatorio &c)
{
    bandas::Relatorio r;
    r.Nome = QStringLiteral("R6");
    r.Titulos.push_back({147, [&c](QPainter &p, const Sistema &) {
                             regua(p, 4);
                             regua(p, 9);
                             regua(p, 25);
                             p.setFont(fonte(11, true));
                             centrado(p, 0, LarguraBanda, 11,
                                      QStringLiteral("Deficit de Força Máxima entre Laterais (%)"));
                             p.setFont(fonte());
                             const char *campos[] = {"RelMaxAgDirMaxAgEsq", "RelMaxAgEsqMaxAgDir",
                                                     "RelMaxAnDirMaxAnEsq", "RelMaxAnEsqMaxAnDir"};
                             for (int i = 0; i < 4; ++i) {
                                 const double y = 40 + 24 * i;
                                 texto(p, 8, y, c.Razoes[size_t(i)], 378);
                                 texto(p, 388, y, QStringLiteral(":"), 8);
                                 // Empty values when the evaluation has no deficit rows.
                                 texto(p, 408, y, c.Deficit.isEmpty() ? QString() : numero(c.Deficit.first(), campos[i]),
                                       200);
                             }
                             regua(p, 137);
                         }});
    return r;
}

// ---- Chart pages ----------------------------------------------------------------

bandas::Relatorio paginaGrafica(const QString &nome, std::function<void(QPainter &)> pinta)
{
    bandas::Relatorio r;
    r.Nome = nome;
    r.NovaPagina = true;
    // One 690-unit title band on a page of its own; the painting function is moved into the
    // lambda.
    r.Titulos.push_back({690, [pinta = std::move(pinta)](QPainter &p, const Sistema &) { pinta(p); }});
    return r;
}

bandas::Relatorio gerais(const ConteudoRelatorio &c, const QString &nome, int primeiro, double x)
{
    return paginaGrafica(nome, [&c, primeiro, x](QPainter &p) {
        // Two charts 320 high, the first at 16 and the second at 369.
        grafico::Desenha(*c.Gerais[size_t(primeiro)], p, QRectF(x, 16, LarguraBanda - x, 320));
        grafico::Desenha(*c.Gerais[size_t(primeiro + 1)], p, QRectF(x, 369, LarguraBanda - x, 320));
    });
}

bandas::Relatorio sobreposicao(const ConteudoRelatorio &c, const QString &nome,
                               const QList<FiguraSobreposicao> &figuras)
{
    return paginaGrafica(nome, [&c, &figuras](QPainter &p) {
        double y = 0;
        for (const FiguraSobreposicao &f : figuras) {
            p.save();
            // Each figure's heading is painted in its own translated frame, then its chart 40
            // units lower and 305 high; the first figure is at the top, the next at 357.
            p.translate(0, y);
            pintaTitulo(p, c, c.Grupos[size_t(f.GrupoCabecalho)].Absolutos);
            p.restore();
            grafico::Desenha(c.Sobreposicoes.Grafico(f.Quadro), p, QRectF(0, y + 40, LarguraBanda, 305));
            y = 357;
        }
    });
}

bandas::Relatorio barras(const ConteudoRelatorio &c, int grupo)
{
    return paginaGrafica(QStringLiteral("RG%1").arg(grupo + 1), [&c, grupo](QPainter &p) {
        const GrupoRelatorio &g = c.Grupos[size_t(grupo)];
        // Group A heads its page with the absolute table, every other group with the by-weight
        // table.
        pintaTitulo(p, c, grupo == GrupoA ? g.Absolutos : g.PorPeso);
        for (int b = 0; b < BarrasPorGrupo; ++b)
            grafico::Desenha(*g.Barras[size_t(b)], p, QRectF(b % 2 * 359.0, 48 + 160.0 * (b / 2), 359, 160));
    });
}

} // namespace

bandas::Documento DocumentoRelatorio(const ConteudoRelatorio &c, const QDateTime &agora)
{
    bandas::Documento d;
    d.Titulo = QStringLiteral("Relatório Vyrax - PRO");
    d.Agora = agora;
    // The header band is 235 high, ending below the rule painted at 230.
    d.CabecalhoPagina = {235, [&c](QPainter &p, const Sistema &s) { pintaCabecalhoPagina(p, s, c); }};
    // Only the last table of the run closes with its rule.
    QString ultimaTabela;
    // Names like "R22" are the three-character table names whose digit repeats; with "R1, R11, R2,
    // R22" the last one, "R22", gets the closing rule.
    for (const QString &nome : c.Relatorios)
        if (nome.size() == 3 && nome.startsWith(u'R') && nome[1] == nome[2])
            ultimaTabela = nome;
    for (const QString &nome : c.Relatorios) {
        if (nome == QLatin1String("GL1") || nome == QLatin1String("GL2")) {
            // "GL1" draws charts 0 and 1 from x 0, "GL2" charts 2 and 3 from x 1.
            d.Relatorios.push_back(gerais(c, nome, nome == QLatin1String("GL1") ? 0 : 2, nome == QLatin1String("GL1") ? 0 : 1));
        } else if (nome == QLatin1String("RS1") || nome == QLatin1String("RS2")) {
            d.Relatorios.push_back(sobreposicao(c, nome, nome == QLatin1String("RS1") ? c.RS1 : c.RS2));
        } else if (nome.startsWith(QLatin1String("RG"))) {
            // "RG1" is group index 0.
            d.Relatorios.push_back(barras(c, nome.mid(2).toInt() - 1));
        } else if (nome == QLatin1String("R5")) {
            d.Relatorios.push_back(deficit(c));
        } else if (nome == QLatin1String("R6")) {
            d.Relatorios.push_back(razoes(c));
        } else {
            // Any other name is a table: the second character picks the group, so "R2" is index 1;
            // a three-character name picks that group's by-weight rows.
            const GrupoRelatorio &g = c.Grupos[size_t(nome[1].digitValue() - 1)];
            const bool porPeso = nome.size() == 3;
            d.Relatorios.push_back(tabela(c, nome, porPeso ? g.PorPeso : g.Absolutos,
                                          porPeso ? ColunasPorPeso : ColunasAbsolutas, nome == ultimaTabela));
        }
    }
    return d;
}

bool GravaRelatorioPdf(Tfdados &dados, int avaliacao, const ConfiguracaoRelatorio &configuracao,
                       const QString &arquivo, QString *erro)
{
    ConteudoRelatorio conteudo;
    // The content stays alive until GravaPdf returns, which the bands capturing it by reference
    // need.
    if (!MontaRelatorio(dados, avaliacao, configuracao, conteudo, erro))
        return false;
    return bandas::GravaPdf(DocumentoRelatorio(conteudo), arquivo, erro);
}

} // namespace resultados
