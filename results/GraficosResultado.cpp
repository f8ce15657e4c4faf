/*
 * Fills chart models from the result buffer `ar` and lays them out: a line chart of one sample
 * quantity with a colour per point, four overlay charts in which each contraction becomes its own
 * curve from the origin, and a bar chart of one statistic per contraction with legend-only series.
 * Colours come from comparing a sample's direction text index with the agonist direction, its rest
 * flag and the scheme. Sobreposicao keeps a current series index per chart in m_atual: Reinicia
 * sets every chart back to series 0, Alimenta appends to the current series and moves on at each
 * contraction boundary, and DefineLegenda titles the first series. Dispoe picks which charts a
 * scheme shows and where; Pinta draws them with temporary titles.
 */
#include "GraficosResultado.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace resultados {

namespace {

const QString Direita = QStringLiteral("Direita");
const QString Esquerda = QStringLiteral("Esquerda");
const QString SemLateralidade = QStringLiteral("Sem Lateralidade");

// First character of a side text, so "Direita" gives "D" and an empty text gives an empty letter.
QString letra(const QString &lado) { return lado.left(1); }

} // namespace

// ---- Sample chart -----------------------------------------------------------

std::optional<ColunaAmostra> DescreveColunaAmostra(int coluna)
{
    // Indexed by column - 1. MontaGraficoAmostras joins Titulo1 and Titulo2 with a line break, so
    // row 7 puts "Torque" on the first line instead of the second.
    static const ColunaAmostra colunas[NumGrandezas] = {
        {KGF, "Força(kgf)", "Gráfico Geral", " Força (kgf)", "Força (kgf)"},
        {N, "Força(N)", "Gráfico Geral", " Força (N)", "Força (N)"},
        {KGF_KG, "Força(kgf-kg)", "Gráfico Geral", " Força (kgf / kg)", "Força (kgf / kg)"},
        {N_KG, "Força(N-kg)", "Gráfico Geral", " Força (N / kg)", "Força (N / kg)"},
        {KGFM, "Torque(kgfm)", "Gráfico Geral", " Torque (kgfm)", "Torque (kgfm)"},
        {NM, "Torque(Nm)", "Gráfico Geral", " Torque (NM)", "Torque (Nm)"},
        {KGFM_KG, "Torque(kgfm-kg)", "Gráfico Geral Torque", " (KGFM / KG)", "Torque (kgfm / kg)"},
        {NM_KG, "Torque(Nm-kg)", "Gráfico Geral", " Torque (NM /KG)", "Torque (Nm / kg)"},
    };
    // Column 0 or 9 gives nothing; column 8 gives colunas[7], the Nm / kg torque.
    if (coluna < 1 || coluna > NumGrandezas)
        return std::nullopt;
    return colunas[coluna - 1];
}

unsigned CamposGraficoAmostras(const ColunaAmostra &coluna, bool sobreposicao)
{
    // Force is always read alongside the chosen quantity because the E5i colour rule and EscalaMax
    // look at KGF; the overlay also needs the sides and pulse marks, which LeLados adds.
    return Grandezas({KGF, coluna.Grandeza}) | (sobreposicao ? LeLados : 0);
}

namespace {

// Which of the buffer's distinct texts is the agonist direction, so a sample's
// colour compares an index instead of a text.
std::vector<bool> TextosAgonica(const BufferResultados &ar, const CabecalhoResultado &cab)
{
    // One flag per distinct text of the buffer, so a sample's Contracao_Texto index looks up its
    // direction directly.
    std::vector<bool> agonica(size_t(ar.Textos.size()));
    for (qsizetype k = 0; k < ar.Textos.size(); ++k)
        agonica[size_t(k)] = ar.Textos[k] == cab.Agonica;
    return agonica;
}

QColor CorAmostra(const BufferResultados &ar, int i, const CabecalhoResultado &cab, const std::vector<bool> &agonica)
{
    // Later rules override earlier ones, so the order of the checks matters.
    const AmostraResultado &item = ar.Amostra(i);
    QColor cor; // the series colour when no rule applies
    if (!item.Descanso())
        cor = agonica[item.Contracao_Texto] ? cores::Verde : cores::Vermelho;
    const Esquema e = cab.Esquema;
    if (item.Descanso() && !e.Intercalado())
        cor = cores::Azul;
    // In "5i" a rest whose force is exactly 0 and which follows a non-agonist sample is drawn red.
    if (item.Descanso() && e == Esquema::E5i && !agonica[ar.Amostra(i - 1).Contracao_Texto] && item.Valores[KGF] == 0)
        cor = cores::Vermelho;
    // One-direction schemes: all green when intercalated or intermittent.
    if (e.UmaDirecao() && (e.Intercalado() || cab.Intermitente()))
        cor = cores::Verde;
    return cor;
}

} // namespace

// Builds the agonist table on every call; MontaGraficoAmostras builds it once for its whole loop.
QColor CorAmostra(const BufferResultados &ar, int i, const CabecalhoResultado &cab)
{
    return CorAmostra(ar, i, cab, TextosAgonica(ar, cab));
}

void PreparaGraficoAmostras(grafico::Grafico &g)
{
    // Any previous series is dropped, so series 0 is always the one created next.
    g.RemoveSeries();
    grafico::Serie &s = g.NovaSerie(grafico::TipoSerie::Linha);
    // Rest samples of the interleaved schemes that no rule colours.
    s.DefineCor(cores::Azul);
    s.DefineEspessura(2);
    s.DefineTitulo(QStringLiteral(" "));
    g.DefineLegenda(false);
    g.EixoX.Formato = QStringLiteral("#,##0"); // sample numbers
    g.EixoY.Formato = QStringLiteral("#,##0.000");
    // The value axis follows the data; the overlay charts set theirs from EscalaMax instead.
    g.EixoYAutomatico();
    g.DefineFundo(Qt::white);
}

void MontaGraficoAmostras(grafico::Grafico &g, const BufferResultados &ar, const CabecalhoResultado &cab,
                          const ColunaAmostra &coluna)
{
    PreparaGraficoAmostras(g);
    g.DefineTitulo(coluna.Titulo1 + '\n' + coluna.Titulo2);
    grafico::Serie &s = g.SerieN(0);
    // One point for the origin plus one per sample.
    s.Reserva(ar.Contador + 1);
    s.Adiciona(0, 0, cores::Verde);
    const std::vector<bool> agonica = TextosAgonica(ar, cab);
    QColor anterior = cores::Verde;
    for (int i = 0; i < ar.Contador; ++i) {
        // With three samples, x = 3 takes the colour used at x = 2; a buffer of one sample keeps
        // that sample's own colour.
        const QColor cor = i == ar.Contador - 1 && i > 0 ? anterior : CorAmostra(ar, i, cab, agonica);
        // x starts at 1 so the green origin point keeps x = 0.
        s.Adiciona(i + 1, ar.Amostra(i).Valores[size_t(coluna.Grandeza)], cor);
        anterior = cor;
    }
}

std::optional<QColor> CorFinalReplay(const BufferResultados &ar, int ultimo, const CabecalhoResultado &cab)
{
    // Intercalated schemes keep the point's own colour; a negative `ultimo` means nothing was
    // drawn yet.
    if (cab.Esquema.Intercalado() || ultimo < 0)
        return std::nullopt;
    // The bounds check keeps the look-ahead inside the buffer; when `ultimo` is the last sample
    // the result is blue.
    if (cab.Esquema == Esquema::E5s && ultimo + 1 < ar.Contador && ar.Amostra(ultimo + 1).Valores[KGF] == 0)
        return cores::Verde;
    return cores::Azul;
}

double EscalaMax(const BufferResultados &ar, double escala)
{
    // With a scale of 15 and a largest force of 12.3 the top is 20; with a force of 30 it is 35.
    // An empty buffer gives the scale plus 5.
    double maior = escala;
    for (int i = 0; i < ar.Contador; ++i)
        maior = std::max(maior, ar.Amostra(i).Valores[KGF]);
    return maior + 5;
}

// ---- Overlay charts -----------------------------------------------------------

int EntradasLegenda(int contracaoValida, Esquema esquema)
{
    // Ten contractions in a two-group scheme give 5 entries; negative counts clamp to 0 and
    // anything above 25 to 25.
    const int n = esquema.Grupos() > 1 ? contracaoValida / esquema.Grupos() : contracaoValida;
    return std::clamp(n, 0, 25);
}

const char *Sobreposicao::Nome(int quadro)
{
    static const char *nomes[NumQuadros] = {"GLFlexaoDireita", "GLFlexaoEsquerda", "GLExtensaoDireita",
                                            "GLExtensaoEsquerda"};
    // No range check: quadro must be 0 to 3.
    return nomes[quadro];
}

Sobreposicao::Sobreposicao()
{
    for (auto &g : m_graficos) {
        g = std::make_unique<grafico::Grafico>();
        for (int s = 0; s < NumSeries; ++s) {
            grafico::Serie &serie = g->NovaSerie(grafico::TipoSerie::Linha);
            // Neighbouring contractions far apart on the colour wheel.
            serie.DefineCor(QColor::fromHsv((s * 67) % 360, 230, s % 2 ? 170 : 220));
            serie.DefineEspessura(2);
        }
        g->DefineLegenda(true);
        g->EixoX.Formato = QStringLiteral("#,##0");
        g->EixoY.Formato = QStringLiteral("#,##0.000");
    }
    // Without this every series would start empty instead of at the origin.
    Reinicia(15);
}

void Sobreposicao::Reinicia(double escalaMax)
{
    for (auto &g : m_graficos) {
        for (int s = 0; s < NumSeries; ++s) {
            // Each series keeps only the origin point and a blank title, so the legend shows no
            // entry until DefineLegenda.
            grafico::Serie &serie = g->SerieN(s);
            serie.Limpa();
            serie.Adiciona(0, 0);
            serie.DefineTitulo(QStringLiteral(" "));
        }
        g->DefineEixoY(0, escalaMax);
        g->DefineTitulo(QString());
    }
    // Alimenta then starts writing each chart at series 0.
    m_atual.fill(0);
}

void Sobreposicao::DefineLegenda(int entradas)
{
    // Titles are at least two digits wide: 7 becomes "07", 100 stays "100"; more than 102 entries
    // are capped. Series beyond `entradas` keep their current title.
    for (auto &g : m_graficos)
        for (int n = 1; n <= std::min(entradas, NumSeries); ++n)
            g->SerieN(n - 1).DefineTitulo(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
}

// Closes the chart's current curve by returning it to 0, then moves to the next series and resets
// it to the origin. Once m_atual reaches 102 later calls do nothing.
void Sobreposicao::encerra(int quadro)
{
    int &atual = m_atual[size_t(quadro)];
    if (atual >= NumSeries)
        return;
    grafico::Grafico &g = *m_graficos[size_t(quadro)];
    g.SerieN(atual).AdicionaY(0);
    ++atual;
    if (atual >= NumSeries)
        return;
    g.SerieN(atual).Limpa();
    g.SerieN(atual).Adiciona(0, 0);
}

void Sobreposicao::Alimenta(const BufferResultados &ar, const CabecalhoResultado &cab, int grandeza)
{
    // An empty buffer leaves the charts exactly as Reinicia set them.
    if (ar.Contador == 0)
        return;
    quint16 polaridade = 0;
    // Starting with index 0, takes the pulse of samples 0, 1 and 2 in turn while the current pulse
    // index has an empty text; the result is the pulse that counts as flexion.
    for (int i = 0; i < std::min(3, ar.Contador) && ar.Texto(polaridade).isEmpty(); ++i)
        polaridade = ar.Amostra(i).Pulso;
    // -1 when no sample text is "Esquerda", so then every sample routes to a right-side chart.
    const qsizetype esquerda = ar.Textos.indexOf(Esquerda);

    const Esquema e = cab.Esquema;
    // Two-direction schemes close the chart of the previous sample; the others close a flexion
    // chart of that sample's side.
    const bool porLembrado = e.DuasDirecoes();
    const bool fimNoDescanso = e.UmaDirecao() || e.Intercalado();
    const bool fimNaTroca = e == Esquema::E2 || e == Esquema::E5i;
    const bool intermitente = cab.Intermitente();
    int lembrado = -1;
    for (int i = 0; i < ar.Contador; ++i) {
        const AmostraResultado &s = ar.Amostra(i);
        if (i > 0 && lembrado >= 0) {
            const AmostraResultado &antes = ar.Amostra(i - 1);
            const bool trocou = s.Pulso != antes.Pulso;
            // A boundary is a pulse change after a non-rest sample, entering rest in one-direction
            // or intercalated schemes, a pulse change onto a working sample in "2" and "5i", a
            // zero force after work when intermittent, or the buffer's last sample.
            const bool fim = (trocou && !antes.Descanso()) || (fimNoDescanso && !antes.Descanso() && s.Descanso())
                             || (fimNaTroca && trocou && !s.Descanso())
                             || (intermitente && s.Valores[KGF] == 0 && !antes.Descanso()) || i == ar.Contador - 1;
            if (fim) {
                const bool esquerdo = lembrado == FlexaoEsquerda || lembrado == ExtensaoEsquerda;
                // `lembrado` still holds the previous sample's chart here, because it is updated
                // only after this check; the closing 0 belongs to the finished contraction.
                encerra(porLembrado ? lembrado : (esquerdo ? FlexaoEsquerda : FlexaoDireita));
            }
        }
        const bool esquerdo = s.Lateral == esquerda;
        const bool flexao = s.Pulso == polaridade;
        lembrado = flexao ? (esquerdo ? FlexaoEsquerda : FlexaoDireita) : (esquerdo ? ExtensaoEsquerda : ExtensaoDireita);
        // Rest samples still set `lembrado`, so a boundary after them closes the chart their pulse
        // and side point to, but they add no point.
        if (s.Descanso() || m_atual[size_t(lembrado)] >= NumSeries)
            continue;
        const double valor = s.Valores[size_t(grandeza)];
        // Samples of the other pulse are drawn negative, below the axis.
        m_graficos[size_t(lembrado)]->SerieN(m_atual[size_t(lembrado)]).AdicionaY(flexao ? valor : -valor);
    }
}

QList<Sobreposicao::Disposicao> Sobreposicao::Dispoe(const CabecalhoResultado &cab, const QString &tituloColuna)
{
    // A side-less header gives "S", which suppresses the side letter in the titles below.
    const QString s1 = letra(cab.L1), s2 = letra(cab.L2);
    const auto titulo = [&](const QString &direcao, const QString &lado) {
        // With an empty side letter the title keeps both spaces around it.
        return direcao + ' ' + lado + ' ' + tituloColuna;
    };
    const Esquema e = cab.Esquema;
    // Four-group schemes fill the picture with a 2 × 2 grid of 497 × 256 quadrants.
    if (e.Grupos() == 4)
        return {{FlexaoDireita, QRect(1, 0, 497, 256), titulo(cab.Agonica, s1)},
                {FlexaoEsquerda, QRect(497, 0, 497, 256), titulo(cab.Agonica, s2)},
                {ExtensaoDireita, QRect(1, 256, 497, 256), titulo(cab.Antagonica, s1)},
                {ExtensaoEsquerda, QRect(497, 256, 497, 256), titulo(cab.Antagonica, s2)}};
    const bool semLetra = s1 == QLatin1String("S");
    if (e == Esquema::E5s) {
        // "5s" draws on a single full-size chart, the left flexion one when the first side starts
        // with "E".
        const int quadro = s1 == QLatin1String("E") ? FlexaoEsquerda : FlexaoDireita;
        return {{quadro, QRect(1, 0, 995, 512), titulo(cab.Agonica, semLetra ? QString() : s1)}};
    }
    if (e.UmaDirecao() && e.Bilateral()) {
        // "4i" keeps the side letters even when the header is side-less.
        const bool letras = e == Esquema::E4i || !semLetra;
        return {{FlexaoDireita, QRect(1, 0, 497, 512), titulo(cab.Agonica, letras ? s1 : QString())},
                {FlexaoEsquerda, QRect(497, 0, 497, 512), titulo(cab.Agonica, letras ? s2 : QString())}};
    }
    if (e == Esquema::E2) {
        const bool esquerdo = s1 == QLatin1String("E");
        const QString lado = semLetra ? QString() : s1;
        return {{esquerdo ? FlexaoEsquerda : FlexaoDireita, QRect(1, 0, 497, 512), titulo(cab.Agonica, lado)},
                {esquerdo ? ExtensaoEsquerda : ExtensaoDireita, QRect(497, 0, 497, 512),
                 titulo(cab.Antagonica, lado)}};
    }
    // Any other scheme shows no overlay charts.
    return {};
}

void Sobreposicao::Pinta(QPainter &p, const CabecalhoResultado &cab, const QString &tituloColuna)
{
    for (const Disposicao &d : Dispoe(cab, tituloColuna)) {
        grafico::Grafico &g = Grafico(d.Quadro);
        g.DefineTitulo(d.Titulo);
        grafico::Desenha(g, p, d.Area);
        // Clearing the title afterwards keeps the browser's charts untitled.
        g.DefineTitulo(QString());
    }
}

// ---- Bar chart ---------------------------------------------------------------

std::optional<ColunaBarra> DescreveColunaBarra(int coluna)
{
    static const char *const grandezas[] = {"Força", "Força", "Torque", "Torque", "Força", "Força", "Torque", "Torque"};
    static const char *const unidades[] = {"kgf", "N", "kgfm", "Nm", "kgf / kg", "N / kg", "kgfm / kg", "Nm / kg"};
    // Columns 4 to 19 map to statistics 0 to 15; column 7 gives e = 3, "Med" and "Força Med (N)",
    // column 12 gives e = 8 and "Força Max (kgf / kg)" with suffix "kgf-kg".
    if (coluna < 4 || coluna > 19)
        return std::nullopt;
    const int e = coluna - 4;
    const QString estatistica = e % 2 ? QStringLiteral("Med") : QStringLiteral("Max");
    const QString unidade = QString::fromUtf8(unidades[e / 2]);
    QString sufixo = unidade;
    sufixo.replace(QStringLiteral(" / "), QStringLiteral("-"));
    return ColunaBarra{e, QString::fromUtf8(grandezas[e / 2]) + ' ' + estatistica + " (" + unidade + ')',
                       QStringLiteral("Força_") + estatistica + '(' + sufixo + ')'};
}

QColor PrintaGrafico(const BufferResultados &ar, int i)
{
    const dd &barra = ar.Item(i);
    // A bar counts as agonist when its direction text index equals that of the sentinel entry.
    const bool agonista = barra.Contracao_Texto == ar.Sentinela().Contracao_Texto;
    if (barra.Lateral == Direita)
        return agonista ? cores::Verde : cores::Vermelho;
    if (barra.Lateral == Esquerda)
        return agonista ? cores::Marinho : cores::Amarelo;
    if (barra.Lateral == SemLateralidade)
        return agonista ? cores::AzulPalido : cores::Marinho;
    // A side text other than the three known ones gives an invalid QColor.
    return {};
}

void PreparaGraficoBarras(grafico::Grafico &g)
{
    g.RemoveSeries();
    grafico::Serie &barras = g.NovaSerie(grafico::TipoSerie::Barras);
    barras.DefineLarguraBarra(1.0);
    barras.DefineFormatoMarcas(QStringLiteral("#,##0.0"));
    barras.DefineMarcas(true);
    barras.DefineTitulo(QStringLiteral(" "));
    // Four more bar series that hold no data, only legend titles and colours set by LegendaBarras.
    for (int s = 1; s <= 4; ++s)
        g.NovaSerie(grafico::TipoSerie::Barras).DefineTitulo(QStringLiteral(" "));
    g.DefineLegenda(true);
    g.EixoX.Formato = QStringLiteral("#,##0"); // bar numbers
    g.EixoYAutomatico();
    g.DefineFundo(Qt::white);
}

void LegendaBarras(grafico::Grafico &g, const CabecalhoResultado &cab)
{
    const QString &a = cab.Agonica, &b = cab.Antagonica, &l1 = cab.L1, &l2 = cab.L2;
    const auto entrada = [&g](int serie, const QString &titulo, QColor cor) {
        g.SerieN(serie).DefineTitulo(titulo);
        g.SerieN(serie).DefineCor(cor);
    };
    // Clears the titles a previous scheme left, so only the entries set below show.
    for (int s = 1; s <= 4; ++s)
        g.SerieN(s).DefineTitulo(QStringLiteral(" "));
    // The legend colours follow PrintaGrafico's palette: right green/red, left navy/yellow.
    const QColor verdeOuMarinho1 = l1 == Direita ? cores::Verde : cores::Marinho;
    const QColor verdeOuMarinho2 = l2 == Direita ? cores::Verde : cores::Marinho;
    const QColor vermelhoOuAmarelo1 = l1 == Direita ? cores::Vermelho : cores::Amarelo;
    const Esquema e = cab.Esquema;
    if (e == Esquema::E5s) {
        entrada(1, a + ' ' + l1 + "  ", l1 == Esquerda ? cores::Marinho : cores::Verde);
    } else if (e.UmaDirecao() && e.Bilateral()) {
        entrada(1, a + ' ' + l1 + "  ", verdeOuMarinho1);
        entrada(2, a + ' ' + l2, verdeOuMarinho2);
    } else if (e == Esquema::E2) {
        entrada(1, a + ' ' + l1 + "  ", verdeOuMarinho1);
        entrada(2, b + ' ' + l1 + "  ", vermelhoOuAmarelo1);
    } else if (e.Grupos() == 4) {
        entrada(1, a + ' ' + l1 + "  ", verdeOuMarinho1);
        entrada(2, a + ' ' + l2 + "  ", verdeOuMarinho2);
        entrada(3, b + ' ' + l1 + "  ", vermelhoOuAmarelo1);
        // The second side's antagonist: red when the first side is left, so the second is right;
        // yellow otherwise.
        entrada(4, b + ' ' + l2 + "  ", l1 == Esquerda ? cores::Vermelho : cores::Amarelo);
    }
    // For side-less headers the entries set above are overwritten with titles without a side and
    // the side-less colours.
    if (l1 != SemLateralidade)
        return;
    entrada(1, a, cores::AzulPalido);
    if (e.UmaDirecao() && e.Bilateral()) {
        g.SerieN(2).DefineTitulo(a);
    } else if (e == Esquema::E2) {
        entrada(2, b, cores::Marinho);
    } else if (e.Grupos() == 4) {
        g.SerieN(2).DefineTitulo(a);
        g.SerieN(3).DefineTitulo(QStringLiteral(" "));
        g.SerieN(4).DefineTitulo(QStringLiteral(" "));
    }
}

void MontaGraficoBarras(grafico::Grafico &g, const BufferResultados &ar, const CabecalhoResultado &cab,
                        const ColunaBarra &coluna, const QString &titulo, bool &marcas)
{
    PreparaGraficoBarras(g);
    LegendaBarras(g, cab);
    g.DefineTitulo(coluna.Titulo1 + '\n' + titulo);
    grafico::Serie &barras = g.SerieN(0);
    for (int i = 0; i < ar.Contador; ++i) {
        barras.Adiciona(i + 1, ar.Item(i).Estatisticas[size_t(coluna.Estatistica)], PrintaGrafico(ar, i));
        // `marcas` is only ever turned off here, so once a buffer passes 30 bars every later chart
        // of the same opening stays without marks.
        if (i + 1 > BarrasComMarcas)
            marcas = false;
    }
    barras.DefineMarcas(marcas);
}

QString NomeArquivoGrafico(int avaliacao, const QString &sufixo)
{
    // Evaluation 12 with suffix "Força(kgf)" gives "Gráfico_12_Força(kgf).jpg".
    return QStringLiteral("Gráfico_%1_%2.jpg").arg(avaliacao).arg(sufixo);
}

} // namespace resultados
