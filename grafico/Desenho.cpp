// Painting of a chart: layout of title, legend and axes, the series, the
// value marks. Long line series are drawn per pixel column from the extremes
// pyramid of the series, so a repaint costs the width, not the point count.

#include "Grafico.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace grafico {

namespace {

// Gap in pixels kept between the area edges and the title, legend and axis texts.
constexpr qreal Margem = 6;
const QColor CorGrade(225, 225, 225);
const QColor CorMoldura(150, 150, 150);
const QColor CorTexto(40, 40, 40);

QFont Fonte(int pixels, bool negrito = false)
{
    QFont fonte;
    fonte.setPixelSize(pixels);
    fonte.setBold(negrito);
    return fonte;
}

using F = CacheTextos::Fonte;

// Indexed by the value of CacheTextos::Fonte, so the order of that enum must match these three
// entries: 14 px bold, 11 px and 10 px.
const QFont &FonteDe(F fonte)
{
    static const QFont fontes[] = {Fonte(14, true), Fonte(11), Fonte(10)};
    return fontes[fonte];
}

// A text inside a box: left, centred or right, and centred in height.
void Escreve(QPainter &p, CacheTextos &textos, F fonte, const QRectF &caixa, Qt::Alignment alinhamento,
             const QString &texto)
{
    // The cached static text supplies its own size, which is used to align it.
    const QStaticText &estatico = textos.Texto(fonte, texto);
    const QSizeF tamanho = estatico.size();
    qreal x = caixa.left();
    // Right alignment is tested before centring; any other alignment leaves the text at the left
    // edge of the box.
    if (alinhamento & Qt::AlignRight)
        x = caixa.right() - tamanho.width();
    else if (alinhamento & Qt::AlignHCenter)
        x = caixa.center().x() - tamanho.width() / 2;
    p.setFont(FonteDe(fonte));
    p.drawStaticText(QPointF(x, caixa.center().y() - tamanho.height() / 2), estatico);
}

QStringList LinhasTitulo(const Grafico &g)
{
    // Trailing blank lines are dropped so that a title ending in a newline does not reserve an
    // empty row; blank lines in the middle stay.
    QStringList linhas = g.Titulo().split(u'\n');
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    return linhas;
}

// The smallest step a number format can tell apart: 1 for "0", 0,01 for "0.00".
double PassoDoFormato(const QString &formato)
{
    // Counts every character after the first '.', so "0.00" gives 2 places and a step of 0.01,
    // while "0" gives a step of 1.
    const qsizetype ponto = formato.indexOf(u'.');
    const qsizetype casas = ponto < 0 ? 0 : formato.size() - ponto - 1;
    return std::pow(10.0, -double(casas));
}

// Round steps (1, 2 or 5 times a power of ten) of at most `divisoes` parts,
// never finer than the axis format can write. A short axis whose first step
// would leave a single mark inside the range takes the next finer step, so
// that it still reads with a scale.
QList<double> Marcacoes(double minimo, double maximo, int divisoes, double passoMinimo)
{
    QList<double> valores;
    const double faixa = maximo - minimo;
    if (!(faixa > 0) || divisoes < 1)
        return valores;
    // Example: range 1.1 to 1.9 with 2 divisions and a minimum step of 0.1 gives bruto 0.4 and
    // potencia 0.1. The candidates are 1, 0.5, 0.2 and 0.1; 0.05 and 0.02 fall below the minimum.
    const double bruto = std::max(faixa / divisoes, passoMinimo);
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    std::vector<double> passos;
    for (const double fator : {10.0, 5.0, 2.0, 1.0, 0.5, 0.2})
        if (potencia * fator >= passoMinimo * (1 - 1e-9))
            passos.push_back(potencia * fator);
    std::size_t escolhido = 0;
    // Picks the finest candidate that is still at least bruto; in the example that is 0.5.
    while (escolhido + 1 < passos.size() && passos[escolhido + 1] >= bruto)
        ++escolhido;
    for (std::size_t k = escolhido; k < passos.size(); ++k) {
        const double passo = passos[k];
        const double tolerancia = passo * 1e-9;
        valores.clear();
        // Marks start at the first multiple of passo at or above minimo; the tolerance keeps ends
        // that rounding error pushes just outside the range.
        for (double v = std::ceil((minimo - tolerancia) / passo) * passo; v <= maximo + tolerancia; v += passo)
            valores.append(std::fabs(v) < tolerancia ? 0.0 : v);
        // In the example, step 0.5 yields only 1.5. The next step, 0.2, is not below 0.4 / 2.5, so
        // it is tried and yields 1.2, 1.4, 1.6 and 1.8.
        const bool proximoDenso = k + 1 == passos.size() || passos[k + 1] < bruto / 2.5;
        if (valores.size() >= 2 || divisoes < 2 || proximoDenso)
            break;
    }
    return valores;
}

bool SerieComPontos(const Serie &s)
{
    return s.Visivel() && s.Contagem() > 0;
}

// Space between neighbouring bars in X units (1 when there is only one bar).
double PassoBarras(const Serie &s)
{
    // Smallest nonzero gap between neighbouring X values; repeated X values are ignored. Example:
    // X values 0, 2, 3 give 1.
    double passo = 0;
    for (int i = 1; i < s.Contagem(); ++i) {
        const double d = std::fabs(s.X(i) - s.X(i - 1));
        if (d > 0 && (passo == 0 || d < passo))
            passo = d;
    }
    return passo > 0 ? passo : 1;
}

void Amplia(double &minimo, double &maximo, double a, double b, bool &vazio)
{
    // The first range seeds the result; later ranges only widen it.
    if (vazio) {
        minimo = a;
        maximo = b;
        vazio = false;
        return;
    }
    minimo = std::min(minimo, a);
    maximo = std::max(maximo, b);
}

// Fixed ranges as given; reversed or empty ones are made usable.
void FaixaUtil(double &minimo, double &maximo)
{
    // Example: 5..5 becomes 4..6, and 200..200 becomes 180..220, because the widening is the
    // larger of 1 and 10% of |minimo|.
    if (minimo > maximo)
        std::swap(minimo, maximo);
    if (maximo - minimo < 1e-12) {
        const double folga = std::max(1.0, std::fabs(minimo) * 0.1);
        minimo -= folga;
        maximo += folga;
    }
}

// The axis's own limits: when fixed, or when no series has points.
void FaixaDoEixo(const Eixo &eixo, double &minimo, double &maximo)
{
    minimo = eixo.Minimo;
    maximo = eixo.Maximo;
    FaixaUtil(minimo, maximo);
}

void FaixaX(const Grafico &g, double &minimo, double &maximo)
{
    if (!g.EixoX.Automatico) {
        FaixaDoEixo(g.EixoX, minimo, maximo);
        return;
    }
    bool vazio = true;
    for (int n = 0; n < g.NumSeries(); ++n) {
        const Serie &s = g.SerieN(n);
        if (!SerieComPontos(s))
            continue;
        // For a series with increasing X, the first and last points are the extremes; any other
        // series is scanned in full.
        double a = s.X(0);
        double b = s.X(s.Contagem() - 1);
        if (!s.XCrescente()) {
            for (int i = 0; i < s.Contagem(); ++i) {
                a = std::min(a, s.X(i));
                b = std::max(b, s.X(i));
            }
        }
        // Bars are widened by half a bar step on each side so that the outermost bars fit whole.
        if (s.Tipo() == TipoSerie::Barras) {
            const double meio = PassoBarras(s) / 2;
            a -= meio;
            b += meio;
        }
        Amplia(minimo, maximo, a, b, vazio);
    }
    if (vazio) {
        FaixaDoEixo(g.EixoX, minimo, maximo);
        return;
    }
    FaixaUtil(minimo, maximo);
}

void FaixaY(const Grafico &g, double &minimo, double &maximo)
{
    if (!g.EixoY.Automatico) {
        FaixaDoEixo(g.EixoY, minimo, maximo);
        return;
    }
    bool vazio = true;
    bool barras = false;
    bool marcasBarras = false;
    for (int n = 0; n < g.NumSeries(); ++n) {
        const Serie &s = g.SerieN(n);
        if (!SerieComPontos(s))
            continue;
        const Extremos e = s.ExtremosY(0, s.Contagem() - 1);
        // A negative PontoMinimo is taken to mean the series has no extremes, and the series is
        // skipped.
        if (e.PontoMinimo < 0)
            continue;
        Amplia(minimo, maximo, e.Minimo, e.Maximo, vazio);
        if (s.Tipo() == TipoSerie::Barras) {
            barras = true;
            marcasBarras = marcasBarras || s.Marcas();
        }
    }
    if (vazio) {
        FaixaDoEixo(g.EixoY, minimo, maximo);
        return;
    }
    // Example: bars from 3 to 10 with marks become 0 to 10, and then 0 to 11.2 after the 12% room.
    if (barras) {
        // Bars grow from zero, and their marks need room beyond the longest one.
        minimo = std::min(minimo, 0.0);
        maximo = std::max(maximo, 0.0);
        if (marcasBarras) {
            const double folga = (maximo - minimo) * 0.12;
            if (maximo > 0)
                maximo += folga;
            if (minimo < 0)
                minimo -= folga;
        }
    }
    FaixaUtil(minimo, maximo);
}

struct ItemLegenda {
    const Serie *S;
    QRectF Amostra;
    QRectF Texto;
};

// Legend entries flow left to right in centred rows under the plot.
QList<ItemLegenda> Legenda(const Grafico &g, const QRectF &area, CacheTextos &textos, qreal &altura)
{
    QList<ItemLegenda> itens;
    altura = 0;
    if (!g.Legenda())
        return itens;
    const qreal alturaLinha = textos.Altura(F::Rotulo) + 2;
    const qreal largura = area.width() - 2 * Margem;
    QList<QList<ItemLegenda>> linhas(1);
    QList<qreal> larguras(1, 0);
    for (int n = 0; n < g.NumSeries(); ++n) {
        const Serie &s = g.SerieN(n);
        if (!s.Visivel() || s.Titulo().trimmed().isEmpty())
            continue;
        // Width of one entry: 16 px for the sample and its gap, the text width, and 14 px of
        // spacing after it.
        const qreal item = 16 + textos.Largura(F::Rotulo, s.Titulo()) + 14;
        // A new row starts only after a non-empty row, so an entry wider than the area sits alone
        // on its own row.
        if (larguras.last() > 0 && larguras.last() + item > largura) {
            linhas.append(QList<ItemLegenda>());
            larguras.append(0);
        }
        linhas.last().append(ItemLegenda{&s, QRectF(larguras.last(), 0, 12, 8), QRectF(larguras.last() + 16, 0, item - 16, alturaLinha)});
        larguras.last() += item;
    }
    // When no series qualified, altura stays 0 and no space is reserved for the legend.
    if (linhas.first().isEmpty())
        return itens;
    altura = linhas.size() * alturaLinha + 4;
    const qreal topo = area.bottom() - Margem - linhas.size() * alturaLinha;
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        // Adding 14 discounts the spacing after the last entry, so the row is centred on its
        // visible content.
        const qreal x0 = area.left() + Margem + std::max<qreal>(0, (largura - larguras[l] + 14) / 2);
        const qreal y = topo + l * alturaLinha;
        for (ItemLegenda item : linhas[l]) {
            item.Amostra.translate(x0, y + (alturaLinha - 8) / 2);
            item.Texto.translate(x0, y);
            itens.append(item);
        }
    }
    return itens;
}

// Category texts under the X axis: the labels of the first bar series that has any.
const Serie *SerieRotulada(const Grafico &g)
{
    for (int n = 0; n < g.NumSeries(); ++n) {
        const Serie &s = g.SerieN(n);
        if (SerieComPontos(s) && s.TemRotulos())
            return &s;
    }
    return nullptr;
}

struct Disposicao {
    Mapeamento M;
    QList<double> MarcasX, MarcasY;
    QList<ItemLegenda> Legenda;
    QStringList Titulo;
};

Disposicao Dispoe(const Grafico &g, const QRectF &area, CacheTextos &textos)
{
    Disposicao d;
    Mapeamento &m = d.M;
    // The ranges come first because the Y marks, and the width of their labels, decide the left
    // edge of the plot.
    FaixaX(g, m.XMinimo, m.XMaximo);
    FaixaY(g, m.YMinimo, m.YMaximo);

    const qreal alturaTexto = textos.Altura(F::Rotulo);
    d.Titulo = LinhasTitulo(g);
    qreal topo = area.top() + Margem + d.Titulo.size() * textos.Altura(F::Titulo);
    if (!d.Titulo.isEmpty())
        topo += 4;
    qreal alturaLegenda = 0;
    d.Legenda = Legenda(g, area, textos, alturaLegenda);
    // The legend, the X labels and the X title each take a band from the bottom.
    qreal base = area.bottom() - Margem - alturaLegenda;
    if (g.EixoX.Visivel) {
        base -= alturaTexto + 4;
        if (!g.EixoX.Titulo.isEmpty())
            base -= alturaTexto + 2;
    }
    topo = std::round(topo);
    // Rounded to whole pixels; the base is kept at least one pixel below the top so the plot
    // height is positive.
    base = std::max(std::round(base), topo + 1);
    // About one Y division per 30 px, so a plot 300 px tall is given 10 divisions.
    d.MarcasY = Marcacoes(m.YMinimo, m.YMaximo, std::max(1, int((base - topo) / 30)), PassoDoFormato(g.EixoY.Formato));

    qreal esquerda = area.left() + Margem;
    if (g.EixoY.Visivel) {
        qreal maior = 0;
        for (const double v : std::as_const(d.MarcasY))
            maior = std::max(maior, textos.Largura(F::Rotulo, FormataNumero(v, g.EixoY.Formato)));
        // The left gutter fits the widest Y label plus 6 px, and also the rotated title when there
        // is one.
        esquerda += maior + 6;
        if (!g.EixoY.Titulo.isEmpty())
            esquerda += alturaTexto + 4;
    }
    qreal direita = area.right() - Margem;
    // Measured with zeros in place of the digits: while the axis slides the
    // text keeps changing but its shape, and so its cached layout, does not.
    QString maiorRotuloX = FormataNumero(m.XMaximo, g.EixoX.Formato);
    for (QChar &c : maiorRotuloX)
        if (c.isDigit())
            c = u'0';
    const qreal larguraRotulo = textos.Largura(F::Rotulo, maiorRotuloX);
    if (g.EixoX.Visivel)
        direita -= larguraRotulo / 2;
    esquerda = std::round(esquerda);
    direita = std::max(std::round(direita), esquerda + 1);
    m.Plotagem = QRectF(esquerda, topo, direita - esquerda, base - topo);
    // One X division per max(60, label width + 20) px; for example, 600 px with 50 px labels gives
    // 8 divisions.
    d.MarcasX = Marcacoes(m.XMinimo, m.XMaximo, std::max(1, int(m.Plotagem.width() / std::max<qreal>(60, larguraRotulo + 20))),
                           PassoDoFormato(g.EixoX.Formato));
    return d;
}

QPen Caneta(const QColor &cor, qreal largura)
{
    QPen caneta(cor, largura);
    caneta.setCapStyle(Qt::FlatCap);
    caneta.setJoinStyle(Qt::MiterJoin);
    return caneta;
}

// Points first..last that can reach the visible X range (one beyond each end
// so the curve runs to the border).
void FaixaVisivel(const Serie &s, const Mapeamento &m, int &primeiro, int &ultimo)
{
    primeiro = 0;
    ultimo = s.Contagem() - 1;
    if (!s.XCrescente())
        return;
    // Steps back one point before the left edge and takes the first point at or past the right
    // edge, so the line is clipped rather than stopping short.
    primeiro = std::max(0, s.PrimeiroComXMaiorOuIgual(m.XMinimo) - 1);
    ultimo = std::min(s.Contagem() - 1, s.PrimeiroComXMaiorOuIgual(m.XMaximo));
}

struct Vertice {
    QPointF P;
    QRgb Cor;
};

void AdicionaVertice(std::vector<Vertice> &vertices, const Serie &s, const Mapeamento &m, int i)
{
    vertices.push_back(Vertice{QPointF(m.PixelX(s.X(i)), m.PixelY(s.Y(i))), s.CorPonto(i).rgb()});
}

// Vertices of a line series. When there are many more points than pixel
// columns, each column contributes its first point, its lowest and highest
// point in the order they came, and its last point: every extreme is drawn,
// the curve stays joined and each vertex keeps its own sample's colour.
std::vector<Vertice> VerticesLinha(const Serie &s, const Mapeamento &m)
{
    std::vector<Vertice> vertices;
    int primeiro = 0;
    int ultimo = 0;
    FaixaVisivel(s, m, primeiro, ultimo);
    const double colunas = m.Plotagem.width();
    // Points are used as they are when X is not increasing or when there are at most 4 per column;
    // a 600 px plot draws up to 2400 points directly.
    if (!s.XCrescente() || ultimo - primeiro + 1 <= 4 * colunas) {
        vertices.reserve(size_t(ultimo - primeiro + 1));
        for (int i = primeiro; i <= ultimo; ++i)
            AdicionaVertice(vertices, s, m, i);
        return vertices;
    }
    vertices.reserve(size_t(4 * colunas + 8));
    const double xPorPixel = (m.XMaximo - m.XMinimo) / colunas;
    for (int i = primeiro; i <= ultimo;) {
        const double coluna = std::floor((s.X(i) - m.XMinimo) / xPorPixel);
        // fim is the last point before the next column boundary, clamped to [i, ultimo] so that
        // each pass consumes at least one point.
        const int fim = std::clamp(s.PrimeiroComXMaiorOuIgual(m.XMinimo + (coluna + 1) * xPorPixel) - 1, i, ultimo);
        AdicionaVertice(vertices, s, m, i);
        if (fim > i) {
            const Extremos e = s.ExtremosY(i, fim);
            // The extremes are added in index order so the polyline visits them in sample order;
            // indices equal to the first or last point are not added twice.
            const int a = int(std::min(e.PontoMinimo, e.PontoMaximo));
            const int b = int(std::max(e.PontoMinimo, e.PontoMaximo));
            if (a != i && a != fim)
                AdicionaVertice(vertices, s, m, a);
            if (b != i && b != fim && b != a)
                AdicionaVertice(vertices, s, m, b);
            AdicionaVertice(vertices, s, m, fim);
        }
        i = fim + 1;
    }
    return vertices;
}

// The segment that ends at a point takes that point's colour; consecutive
// segments of one colour go out as one polyline.
void DesenhaLinha(const Serie &s, const Mapeamento &m, QPainter &p)
{
    const std::vector<Vertice> vertices = VerticesLinha(s, m);
    // A single vertex has no segment to draw, so it becomes a square of side twice the thickness,
    // at least 2 px.
    if (vertices.size() == 1) {
        const qreal lado = std::max<qreal>(2, s.Espessura() * 2);
        p.fillRect(QRectF(vertices[0].P - QPointF(lado / 2, lado / 2), QSizeF(lado, lado)), QColor(vertices[0].Cor));
        return;
    }
    std::vector<QPointF> pontos;
    pontos.reserve(vertices.size());
    for (const Vertice &v : vertices)
        pontos.push_back(v.P);
    // Each run shares its start vertex with the end of the previous run. Example: colours A, B, B,
    // C are drawn as vertices 0–2 in B, then 2–3 in C.
    size_t inicio = 0;
    while (inicio + 1 < vertices.size()) {
        const QRgb cor = vertices[inicio + 1].Cor;
        size_t fim = inicio + 1;
        while (fim + 1 < vertices.size() && vertices[fim + 1].Cor == cor)
            ++fim;
        p.setPen(Caneta(QColor(cor), s.Espessura()));
        p.drawPolyline(pontos.data() + inicio, int(fim - inicio + 1));
        inicio = fim;
    }
}

void DesenhaPontos(const Serie &s, const Mapeamento &m, QPainter &p)
{
    int primeiro = 0;
    int ultimo = 0;
    FaixaVisivel(s, m, primeiro, ultimo);
    const qreal raio = s.Espessura();
    p.setPen(Qt::NoPen);
    // Starts at INT_MIN so that the first point never matches the previous one.
    QPoint anterior(INT_MIN, INT_MIN);
    QRgb corAnterior = 0;
    for (int i = primeiro; i <= ultimo; ++i) {
        const QPointF centro(m.PixelX(s.X(i)), m.PixelY(s.Y(i)));
        const QRgb cor = s.CorPonto(i).rgb();
        // A point over the same pixel in the same colour adds nothing.
        if (centro.toPoint() == anterior && cor == corAnterior)
            continue;
        anterior = centro.toPoint();
        corAnterior = cor;
        p.setBrush(QColor(cor));
        p.drawEllipse(centro, raio, raio);
    }
}

void DesenhaBarras(const Serie &s, const Mapeamento &m, QPainter &p)
{
    const double meio = PassoBarras(s) * s.LarguraBarra() / 2;
    // The bar base is Y = 0 clamped into the visible range, so on an axis without zero the bars
    // grow from the nearest edge.
    const double baseY = m.PixelY(std::clamp(0.0, m.YMinimo, m.YMaximo));
    for (int i = 0; i < s.Contagem(); ++i) {
        const QColor cor = s.CorPonto(i);
        const QRectF barra = QRectF(QPointF(m.PixelX(s.X(i) - meio), m.PixelY(s.Y(i))),
                                    QPointF(m.PixelX(s.X(i) + meio), baseY)).normalized();
        p.setPen(Caneta(cor.darker(140), 1));
        p.setBrush(cor);
        p.drawRect(barra);
    }
}

void DesenhaEixos(const Grafico &g, const Disposicao &d, const QRectF &area, CacheTextos &textos, QPainter &p)
{
    const Mapeamento &m = d.M;
    const QRectF &r = m.Plotagem;
    const qreal altura = textos.Altura(F::Rotulo);
    p.setPen(CorTexto);
    if (g.EixoY.Visivel) {
        for (const double v : d.MarcasY)
            Escreve(p, textos, F::Rotulo, QRectF(area.left(), m.PixelY(v) - altura / 2, r.left() - area.left() - 5, altura),
                    Qt::AlignRight, FormataNumero(v, g.EixoY.Formato));
        if (!g.EixoY.Titulo.isEmpty()) {
            p.save();
            // The Y title is rotated −90° about a point at the left margin, level with the centre
            // of the plot.
            p.translate(area.left() + Margem, r.center().y());
            p.rotate(-90);
            Escreve(p, textos, F::Rotulo, QRectF(-r.height() / 2, 0, r.height(), altura), Qt::AlignHCenter, g.EixoY.Titulo);
            p.restore();
        }
    }
    if (g.EixoX.Visivel) {
        const qreal y = r.bottom() + 3;
        if (const Serie *rotulada = SerieRotulada(g)) {
            qreal fimAnterior = -1e9;
            for (int i = 0; i < rotulada->Contagem(); ++i) {
                const QString texto = rotulada->Rotulo(i);
                const qreal x = m.PixelX(rotulada->X(i));
                const qreal largura = textos.Largura(F::Rotulo, texto);
                // A label is skipped when it is empty, lies outside the plot by more than 1 px, or
                // would start within 4 px of the last label drawn, so crowded labels thin out from
                // left to right.
                if (texto.isEmpty() || x < r.left() - 1 || x > r.right() + 1 || x - largura / 2 < fimAnterior + 4)
                    continue;
                Escreve(p, textos, F::Rotulo, QRectF(x - largura / 2, y, largura, altura), Qt::AlignHCenter, texto);
                fimAnterior = x + largura / 2;
            }
        } else {
            for (const double v : d.MarcasX) {
                const qreal x = m.PixelX(v);
                // Each numeric label is centred in a 200 px box on its mark.
                Escreve(p, textos, F::Rotulo, QRectF(x - 100, y, 200, altura), Qt::AlignHCenter,
                        FormataNumero(v, g.EixoX.Formato));
            }
        }
        if (!g.EixoX.Titulo.isEmpty())
            Escreve(p, textos, F::Rotulo, QRectF(r.left(), y + altura + 2, r.width(), altura), Qt::AlignHCenter,
                    g.EixoX.Titulo);
    }
}

} // namespace

double Mapeamento::PixelX(double x) const
{
    // Linear in X. Example: range 0–10 with a plot at left 50 and width 500 maps x = 4 to 250.
    // Ranges from Dispoe always have XMaximo > XMinimo.
    return Plotagem.left() + (x - XMinimo) / (XMaximo - XMinimo) * Plotagem.width();
}

double Mapeamento::PixelY(double y) const
{
    // Measured upwards from the bottom of the plot, so larger values appear higher.
    return Plotagem.bottom() - (y - YMinimo) / (YMaximo - YMinimo) * Plotagem.height();
}

Mapeamento Mapeia(const Grafico &g, const QRectF &area)
{
    CacheTextos textos;
    Disposicao d = Dispoe(g, area, textos);
    // Copies the marks into the mapping returned to callers.
    d.M.MarcasX = d.MarcasX;
    d.M.MarcasY = d.MarcasY;
    return d.M;
}

const QStaticText &CacheTextos::Texto(Fonte fonte, const QString &texto)
{
    QHash<QString, QStaticText> &textos = m_textos[fonte];
    const auto achado = textos.constFind(texto);
    if (achado != textos.constEnd())
        return *achado;
    // Labels of a sliding axis keep changing: old ones are dropped now and then.
    if (textos.size() > 500)
        textos.clear();
    QStaticText novo(texto);
    novo.setTextFormat(Qt::PlainText);
    novo.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared with the matching font so that size() is valid straight away.
    novo.prepare(QTransform(), FonteDe(fonte));
    return *textos.insert(texto, novo);
}

qreal CacheTextos::Altura(Fonte fonte)
{
    // A negative entry marks a height that has not been measured yet.
    if (m_alturas[fonte] < 0)
        m_alturas[fonte] = QFontMetricsF(FonteDe(fonte)).height();
    return m_alturas[fonte];
}

QRectF AreaPlotagem(const Grafico &g, const QRectF &area)
{
    return Mapeia(g, area).Plotagem;
}

namespace {

QList<Marca> MarcasDispostas(const Grafico &g, const Mapeamento &m, CacheTextos &textos)
{
    QList<Marca> marcas;
    const qreal altura = textos.Altura(F::Marca);
    for (int n = 0; n < g.NumSeries(); ++n) {
        const Serie &s = g.SerieN(n);
        if (!SerieComPontos(s) || !s.Marcas() || s.Tipo() == TipoSerie::Linha)
            continue;
        // Above a bar or point, or below a bar that goes down.
        const qreal afastamento = s.Tipo() == TipoSerie::Pontos ? s.Espessura() + 2 : 2;
        int primeiro = 0;
        int ultimo = 0;
        FaixaVisivel(s, m, primeiro, ultimo);
        for (int i = primeiro; i <= ultimo; ++i) {
            const double x = m.PixelX(s.X(i));
            // Marks whose X lies more than 1 px outside the plot are skipped.
            if (x < m.Plotagem.left() - 1 || x > m.Plotagem.right() + 1)
                continue;
            const QString texto = FormataNumero(s.Y(i), s.FormatoMarcas());
            const QSizeF tamanho(textos.Largura(F::Marca, texto) + 6, altura + 2);
            const qreal y = m.PixelY(s.Y(i));
            const bool abaixo = s.Tipo() == TipoSerie::Barras && s.Y(i) < 0;
            const qreal topo = abaixo ? y + afastamento : y - afastamento - tamanho.height();
            marcas.append(Marca{texto, QRectF(QPointF(x - tamanho.width() / 2, topo), tamanho)});
        }
    }
    return marcas;
}

} // namespace

QList<Marca> Marcas(const Grafico &g, const QRectF &area)
{
    CacheTextos textos;
    // Builds its own layout from the same area, so the boxes match what Desenha paints there.
    return MarcasDispostas(g, Dispoe(g, area, textos).M, textos);
}

void Desenha(const Grafico &g, QPainter &p, const QRectF &area)
{
    CacheTextos textos;
    Desenha(g, p, area, textos);
}

void Desenha(const Grafico &g, QPainter &p, const QRectF &area, CacheTextos &textos)
{
    const Disposicao d = Dispoe(g, area, textos);
    const Mapeamento &m = d.M;
    const QRectF &r = m.Plotagem;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each pixel is filled once: the live chart repaints many times a second.
    const QRegion fora = QRegion(area.toAlignedRect()).subtracted(QRegion(r.toAlignedRect()));
    for (const QRect &parte : fora)
        p.fillRect(parte, g.Fundo());
    p.fillRect(r, Qt::white);
    if (g.EixoY.Grade || g.EixoX.Grade) {
        QList<QLineF> linhas;
        if (g.EixoY.Grade)
            for (const double v : d.MarcasY)
                linhas.append(QLineF(r.left(), m.PixelY(v), r.right(), m.PixelY(v)));
        if (g.EixoX.Grade)
            for (const double v : d.MarcasX)
                linhas.append(QLineF(m.PixelX(v), r.top(), m.PixelX(v), r.bottom()));
        p.setPen(Caneta(CorGrade, 1));
        p.drawLines(linhas);
    }

    // The frame goes under the series, so a curve that runs along the border stays visible.
    p.setPen(Caneta(CorMoldura, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);

    p.save();
    // The clip is one pixel larger on the right and bottom so that strokes along those frame edges
    // are not cut off.
    p.setClipRect(r.adjusted(0, 0, 1, 1));
    // Series are drawn in order, so later series cover earlier ones.
    for (int n = 0; n < g.NumSeries(); ++n) {
        const Serie &s = g.SerieN(n);
        if (!SerieComPontos(s))
            continue;
        switch (s.Tipo()) {
        case TipoSerie::Linha:
            DesenhaLinha(s, m, p);
            break;
        case TipoSerie::Pontos:
            DesenhaPontos(s, m, p);
            break;
        case TipoSerie::Barras:
            DesenhaBarras(s, m, p);
            break;
        }
    }
    p.restore();

    // Text is antialiased while the shapes above were drawn without antialiasing.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DesenhaEixos(g, d, area, textos, p);

    // Marks are painted after the series and axes so that they sit on top.
    for (const Marca &marca : MarcasDispostas(g, m, textos)) {
        p.setPen(Caneta(QColor(170, 170, 170), 1));
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(marca.Caixa);
        p.setPen(CorTexto);
        Escreve(p, textos, F::Marca, marca.Caixa, Qt::AlignHCenter, marca.Texto);
    }

    if (!d.Titulo.isEmpty()) {
        const qreal altura = textos.Altura(F::Titulo);
        p.setPen(CorTexto);
        for (qsizetype l = 0; l < d.Titulo.size(); ++l)
            Escreve(p, textos, F::Titulo, QRectF(area.left(), area.top() + Margem + l * altura, area.width(), altura),
                    Qt::AlignHCenter, d.Titulo[l]);
    }

    for (const ItemLegenda &item : d.Legenda) {
        p.setPen(Caneta(item.S->Cor().darker(140), 1));
        p.setBrush(item.S->Cor());
        p.drawRect(item.Amostra);
        p.setPen(CorTexto);
        Escreve(p, textos, F::Rotulo, item.Texto, Qt::AlignLeft, item.S->Titulo());
    }
    // Restores the state saved at the start, returning the painter to the caller as it was.
    p.restore();
}

} // namespace grafico
