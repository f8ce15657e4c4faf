/*
 * Checks the chart library through its public calls. Grafico holds the axes, title, legend and
 * series. Mapeia turns a chart and a rectangle into the plot area, axis ranges, tick marks and
 * value-to-pixel mapping, Desenha paints it, and Marcas lists the value labels of bars. Most tests
 * build a chart, map it and paint it into a black-filled image, so any white there came from the
 * chart, then read pixels where Mapeamento says a value lands. The series tests compare the block
 * extremes with a plain pass, follow points through deletions, and check colours, memory and the
 * version counter.
 */
#include "Grafico.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace grafico;

namespace {

// 1000 by 400 pixels, the default for mapping and painting.
const QRectF Area(0, 0, 1000, 400);

QImage Pinta(const Grafico &g, const QRectF &area = Area)
{
    QImage imagem(area.size().toSize(), QImage::Format_RGB32);
    // Filled black first, so any white in the result is the chart's own background.
    imagem.fill(Qt::black);
    QPainter p(&imagem);
    Desenha(g, p, area);
    return imagem;
}

// Colours found in one pixel column between two rows (inclusive).
QSet<QRgb> CoresNaColuna(const QImage &imagem, int x, int de, int ate)
{
    QSet<QRgb> cores;
    // Clamps the rows to the image, so callers may ask past its edges.
    for (int y = std::max(0, de); y <= std::min(imagem.height() - 1, ate); ++y)
        cores.insert(imagem.pixel(x, y) & 0xFFFFFF);
    return cores;
}

QRgb Rgb(const QColor &cor)
{
    // Drops the alpha byte so colours compare as plain RGB.
    return cor.rgb() & 0xFFFFFF;
}

void SemGrade(Grafico &g)
{
    // Grid lines would add colours to the pixel columns and cells that the tests read.
    g.EixoX.Grade = false;
    g.EixoY.Grade = false;
}

// A long curve of small waves, as a force recording looks between efforts.
void Ondas(Serie &s, int pontos, const std::function<QColor(int)> &cor)
{
    for (int i = 0; i < pontos; ++i)
        s.Adiciona(i, std::sin(i * 0.01) + 0.3 * std::sin(i * 0.37), cor(i));
}

} // namespace

class TesteGrafico : public QObject {
    Q_OBJECT
private slots:
    void aSinglePointLandsOnTheRowOfItsValue_data()
    {
        QTest::addColumn<TipoSerie>("tipo");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<double>("valor");
        QTest::newRow("point, fixed axis") << TipoSerie::Pontos << false << 30.0;
        QTest::newRow("point, fixed axis, negative") << TipoSerie::Pontos << false << -55.5;
        QTest::newRow("line of one point, fixed axis") << TipoSerie::Linha << false << 72.0;
        QTest::newRow("point, automatic axis") << TipoSerie::Pontos << true << 12.25;
    }
    void aSinglePointLandsOnTheRowOfItsValue()
    {
        QFETCH(TipoSerie, tipo);
        QFETCH(bool, automatico);
        QFETCH(double, valor);
        Grafico g;
        SemGrade(g);
        g.DefineTitulo(QStringLiteral("Gráfico de F (kgf) Geral"));
        g.EixoX.Automatico = false;
        g.EixoX.Minimo = 0;
        g.EixoX.Maximo = 10;
        // A fixed -80..80 axis makes the row predictable. The automatic case only checks that the
        // point lands where Mapeia says.
        if (!automatico)
            g.DefineEixoY(-80, 80);
        Serie &s = g.NovaSerie(tipo);
        s.DefineCor(Qt::blue);
        s.DefineEspessura(2);
        s.Adiciona(4, valor);

        const Mapeamento m = Mapeia(g, Area);
        // Mapeia and AreaPlotagem must agree on the plot rectangle.
        QCOMPARE(m.Plotagem, AreaPlotagem(g, Area));
        QVERIFY(m.Plotagem.height() > 300);
        // For 30, (30 + 80) / 160 = 0.6875 of the height up from the bottom.
        if (!automatico)
            QCOMPARE(m.PixelY(valor), m.Plotagem.bottom() - (valor + 80) / 160 * m.Plotagem.height());
        const QImage imagem = Pinta(g);
        const int x = int(m.PixelX(4));
        const int y = int(m.PixelY(valor));
        QCOMPARE(imagem.pixel(x, y) & 0xFFFFFF, Rgb(Qt::blue));
        // The pixels eight above and eight below are white, so the point's mark is smaller than
        // that and nothing else is drawn in its column.
        QCOMPARE(imagem.pixel(x, y - 8) & 0xFFFFFF, Rgb(Qt::white));
        QCOMPARE(imagem.pixel(x, y + 8) & 0xFFFFFF, Rgb(Qt::white));
    }

    // A short live chart still reads with a scale, and an axis that writes
    // whole numbers never repeats a label.
    void axisMarksAreRoundStepsTheFormatCanTellApart_data()
    {
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<int>("altura");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QList<double>>("marcas");
        // -18.7..18.7 in 150 pixels leaves room for only three round marks, ten apart.
        QTest::newRow("short symmetric live range") << -18.7 << 18.7 << 150 << "#,##0.000"
                                                    << QList<double>{-10, 0, 10};
        // Over 520 pixels the same kind of range gets a mark every 20.
        QTest::newRow("tall symmetric range") << -80.0 << 80.0 << 520 << "#,##0.000"
                                              << QList<double>{-80, -60, -40, -20, 0, 20, 40, 60, 80};
        // With a whole-number format, 0..1 gets only 0 and 1, not fractions that would print as
        // repeated labels.
        QTest::newRow("empty axis of whole numbers") << 0.0 << 1.0 << 520 << "0" << QList<double>{0, 1};
    }
    void axisMarksAreRoundStepsTheFormatCanTellApart()
    {
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        QFETCH(int, altura);
        QFETCH(QString, formato);
        QFETCH(QList<double>, marcas);
        Grafico g;
        g.DefineTitulo(QStringLiteral("Gráfico de F (kgf) Geral"));
        g.DefineEixoY(minimo, maximo);
        g.EixoY.Formato = formato;
        g.EixoX.Automatico = false;
        g.EixoX.Minimo = minimo;
        g.EixoX.Maximo = maximo;
        g.EixoX.Formato = formato;
        const Mapeamento m = Mapeia(g, QRectF(0, 0, 1000, altura));
        QCOMPARE(m.MarcasY, marcas);
        QStringList rotulos;
        for (double v : m.MarcasX)
            rotulos << FormataNumero(v, formato);
        // removeDuplicates returns how many labels it took out, so zero means every X label is
        // distinct.
        QCOMPARE(rotulos.removeDuplicates(), 0);
    }

    void automaticRangesFollowTheDataAndFixedOnesDoNot()
    {
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        // AdicionaY gives each point the next X, 0 to 499.
        for (int i = 0; i < 500; ++i)
            s.AdicionaY(20 * std::sin(i * 0.05) + 3);
        Mapeamento m = Mapeia(g, Area);
        QCOMPARE(m.XMinimo, 0.0);
        QCOMPARE(m.XMaximo, 499.0);
        const Extremos e = s.ExtremosY(0, s.Contagem() - 1);
        QCOMPARE(m.YMinimo, e.Minimo);
        QCOMPARE(m.YMaximo, e.Maximo);
        // The data maximum maps to the top edge, with no padding above it.
        QCOMPARE(m.PixelY(e.Maximo), m.Plotagem.top());

        g.DefineEixoY(-80, 80);
        g.EixoX.Automatico = false;
        g.EixoX.Minimo = 100;
        g.EixoX.Maximo = 200;
        m = Mapeia(g, Area);
        QCOMPARE(m.YMinimo, -80.0);
        QCOMPARE(m.YMaximo, 80.0);
        QCOMPARE(m.XMinimo, 100.0);
        // 150 is halfway through 100..200, so it maps to the centre.
        QCOMPARE(m.PixelX(150), m.Plotagem.center().x());

        // A reversed or empty fixed range is still drawable.
        g.DefineEixoY(5, 5);
        m = Mapeia(g, Area);
        // An empty fixed range is opened up around its value.
        QVERIFY(m.YMinimo < 5 && m.YMaximo > 5);
        g.EixoYAutomatico();
        // Switching back to automatic returns to the data range.
        QCOMPARE(Mapeia(g, Area).YMaximo, e.Maximo);
    }

    void barsStartFromZeroAndLeaveRoomForTheirMarks()
    {
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Barras);
        s.Adiciona(1, 40);
        s.Adiciona(2, 60);
        const Mapeamento m = Mapeia(g, Area);
        // Bars start at zero even though the lowest bar is 40.
        QCOMPARE(m.YMinimo, 0.0);
        QVERIFY(m.YMaximo > 60);
        // Half a unit of room on each side of X 1 and X 2.
        QCOMPARE(m.XMinimo, 0.5);
        QCOMPARE(m.XMaximo, 2.5);
        // Every bar's value label must fit inside the plot area.
        for (const Marca &marca : Marcas(g, Area))
            QVERIFY(m.Plotagem.contains(marca.Caixa));
    }

    void theIsolatedExtremeOfALongSeriesIsOnScreen_data()
    {
        QTest::addColumn<int>("ponto");
        QTest::addColumn<double>("valor");
        QTest::newRow("peak in the middle") << 77777 << 50.0;
        QTest::newRow("dip in the middle") << 90001 << -40.0;
        QTest::newRow("peak on the first point") << 0 << 50.0;
        QTest::newRow("peak on the last point") << 143999 << 50.0;
    }
    void theIsolatedExtremeOfALongSeriesIsOnScreen()
    {
        QFETCH(int, ponto);
        QFETCH(double, valor);
        Grafico g;
        SemGrade(g);
        g.DefineEixoY(-60, 60);
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        s.DefineCor(Qt::darkGreen);
        // 144000 points across fewer than 1000 columns: the single spike has to survive being
        // reduced into a column.
        for (int i = 0; i < 144000; ++i)
            s.Adiciona(i, i == ponto ? valor : std::sin(i * 0.01));
        const Mapeamento m = Mapeia(g, Area);
        const QImage imagem = Pinta(g);
        const int y = int(std::round(m.PixelY(valor)));
        // Clamped one pixel inside the plot, so the first and last points are looked for beside
        // the border rather than on it.
        const int x = std::clamp(int(m.PixelX(ponto)), int(m.Plotagem.left()) + 1, int(m.Plotagem.right()) - 1);
        bool visto = false;
        // A three-by-three neighbourhood allows for rounding of the pixel position.
        for (int dx = -1; dx <= 1; ++dx)
            visto = visto || CoresNaColuna(imagem, x + dx, y - 1, y + 1).contains(Rgb(Qt::darkGreen));
        QVERIFY2(visto, "the lone sample vanished");
    }

    void colourRunsKeepTheirColours_data()
    {
        QTest::addColumn<int>("pontos");
        QTest::newRow("fewer points than pixels") << 600;
        QTest::newRow("many points per pixel column") << 144000;
    }
    void colourRunsKeepTheirColours()
    {
        QFETCH(int, pontos);
        const QColor cores[] = {Qt::green, Qt::red, Qt::blue};
        Grafico g;
        SemGrade(g);
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        // i * 3 / pontos gives 0, 1 or 2 for each third of the points.
        Ondas(s, pontos, [&](int i) { return cores[i * 3 / pontos]; });
        const Mapeamento m = Mapeia(g, Area);
        const QImage imagem = Pinta(g);
        for (int terco = 0; terco < 3; ++terco) {
            // Three pixels in from each end of a third, so the column where the colour changes is
            // not sampled.
            const int de = int(m.PixelX(pontos * terco / 3.0)) + 3;
            const int ate = int(m.PixelX(pontos * (terco + 1) / 3.0)) - 3;
            for (int x = de; x <= ate; x += 7) {
                QSet<QRgb> vistas = CoresNaColuna(imagem, x, int(m.Plotagem.top()) + 1, int(m.Plotagem.bottom()) - 1);
                vistas.remove(Rgb(Qt::white));
                // Once white is removed, each sampled column holds only its own third's colour,
                // with no blend and no neighbouring colour.
                QCOMPARE(vistas, QSet<QRgb>{Rgb(cores[terco])});
            }
        }
    }

    void theOldestPointIsGoneAfterADelete()
    {
        Grafico g;
        SemGrade(g);
        g.EixoX.Automatico = false;
        g.EixoX.Maximo = 10;
        g.DefineEixoY(0, 100);
        Serie &s = g.NovaSerie(TipoSerie::Pontos);
        s.Adiciona(1, 90, Qt::red);
        s.Adiciona(6, 50, Qt::blue);
        // Labels point 1 before the deletion. Afterwards that point is point 0 and keeps its
        // label.
        s.DefineRotulo(1, QStringLiteral("02"));
        s.RemovePrimeiro();
        QCOMPARE(s.Contagem(), 1);
        QCOMPARE(s.X(0), 6.0);
        QCOMPARE(s.CorPonto(0), QColor(Qt::blue));
        QCOMPARE(s.Rotulo(0), QStringLiteral("02"));
        const Mapeamento m = Mapeia(g, Area);
        const QImage imagem = Pinta(g);
        // The deleted point's place is background again.
        QCOMPARE(imagem.pixel(int(m.PixelX(1)), int(m.PixelY(90))) & 0xFFFFFF, Rgb(Qt::white));
        QCOMPARE(imagem.pixel(int(m.PixelX(6)), int(m.PixelY(50))) & 0xFFFFFF, Rgb(Qt::blue));
        s.RemovePrimeiro();
        // A deletion on the now empty series leaves it empty.
        s.RemovePrimeiro();
        QCOMPARE(s.Contagem(), 0);
        s.AdicionaY(7);
        // On a series emptied this way, AdicionaY starts X at 0 again.
        QCOMPARE(s.X(0), 0.0);
    }

    // The live curve appends at the sampling rate and drops the oldest point:
    // the block extremes must keep answering like a plain pass over the points.
    void extremesStayRightWhileTheCurveSlides()
    {
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        QRandomGenerator aleatorio(1234);
        for (int passo = 0; passo < 20000; ++passo) {
            // About 60% of steps append, and always when the series is empty. 30% delete the
            // oldest point, and the remaining 10% clear the series with a one-in-50 chance.
            const int acao = aleatorio.bounded(10);
            if (acao < 6 || s.Contagem() == 0)
                s.AdicionaY(aleatorio.bounded(2000) - 1000);
            else if (acao < 9)
                s.RemovePrimeiro();
            else if (aleatorio.bounded(50) == 0)
                s.Limpa();
            // Checks only on every seventh step and never on an empty series.
            if (s.Contagem() == 0 || passo % 7)
                continue;
            const int a = aleatorio.bounded(s.Contagem());
            // b is drawn between a and the last point, so the run is never empty.
            const int b = a + aleatorio.bounded(s.Contagem() - a);
            const Extremos e = s.ExtremosY(a, b);
            double minimo = s.Y(a);
            double maximo = s.Y(a);
            for (int i = a; i <= b; ++i) {
                minimo = std::min(minimo, s.Y(i));
                maximo = std::max(maximo, s.Y(i));
            }
            QCOMPARE(e.Minimo, minimo);
            QCOMPARE(e.Maximo, maximo);
            // The reported indices must point at values equal to the extremes.
            QCOMPARE(s.Y(int(e.PontoMinimo)), minimo);
            QCOMPARE(s.Y(int(e.PontoMaximo)), maximo);
        }
    }

    // The envelope of blocks against a plain pass over the points: every
    // block, runs across block edges, the first and last points, ties (the
    // first of equal extremes counts) and NaN (never an extreme).
    void extremesMatchAPlainPass_data()
    {
        QTest::addColumn<int>("pontos");
        QTest::addColumn<int>("removidos");
        QTest::addColumn<int>("valores"); // how many distinct values: few make ties
        QTest::addColumn<int>("nanACada"); // every n-th point is NaN (0: none, 1: all)
        QTest::newRow("one point") << 1 << 0 << 1000 << 0;
        QTest::newRow("shorter than a block") << Serie::Bloco - 1 << 0 << 1000 << 0;
        QTest::newRow("exactly one block") << Serie::Bloco << 0 << 1000 << 0;
        QTest::newRow("many blocks and a partial one") << 50 * Serie::Bloco + 17 << 0 << 100000 << 0;
        QTest::newRow("ties everywhere") << 20 * Serie::Bloco + 5 << 0 << 3 << 0;
        // Deleting 2·Bloco + 9 points leaves the first remaining point 9 places into a block.
        QTest::newRow("oldest points deleted inside a block") << 30 * Serie::Bloco << 2 * Serie::Bloco + 9 << 1000 << 0;
        QTest::newRow("NaN among the values") << 20 * Serie::Bloco + 3 << 5 << 1000 << 7;
        // When every point is NaN there is no extreme, and both indices must be -1.
        QTest::newRow("only NaN") << 3 * Serie::Bloco << 0 << 1000 << 1;
    }
    void extremesMatchAPlainPass()
    {
        QFETCH(int, pontos);
        QFETCH(int, removidos);
        QFETCH(int, valores);
        QFETCH(int, nanACada);
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        QRandomGenerator aleatorio(77);
        for (int i = 0; i < pontos; ++i) {
            const bool nan = nanACada > 0 && i % nanACada == 0;
            // Values are whole multiples of 0.25 centred on zero; with 3 distinct values they are
            // only -0.25, 0 and 0.25.
            s.AdicionaY(nan ? std::nan("") : (aleatorio.bounded(valores) - valores / 2) * 0.25);
        }
        for (int i = 0; i < removidos; ++i)
            s.RemovePrimeiro();
        const auto confere = [&s](int a, int b) {
            // Each index stays -1 until a non-NaN value turns up. The strict < and > keep the
            // first of equal extremes.
            qint64 pontoMinimo = -1, pontoMaximo = -1;
            for (int i = a; i <= b; ++i) {
                if (std::isnan(s.Y(i)))
                    continue;
                if (pontoMinimo < 0 || s.Y(i) < s.Y(int(pontoMinimo)))
                    pontoMinimo = i;
                if (pontoMaximo < 0 || s.Y(i) > s.Y(int(pontoMaximo)))
                    pontoMaximo = i;
            }
            const Extremos e = s.ExtremosY(a, b);
            // Prints the failing run and both answers so a mismatch can be traced.
            if (e.PontoMinimo != pontoMinimo || e.PontoMaximo != pontoMaximo)
                qWarning("run %d..%d: found %lld/%lld, plain pass %lld/%lld", a, b, e.PontoMinimo, e.PontoMaximo,
                         pontoMinimo, pontoMaximo);
            // The values are compared only when some point in the run is not NaN.
            return e.PontoMinimo == pontoMinimo && e.PontoMaximo == pontoMaximo
                   && (pontoMinimo < 0 || (e.Minimo == s.Y(int(pontoMinimo)) && e.Maximo == s.Y(int(pontoMaximo))));
        };
        const int n = s.Contagem();
        // n counts what is left after the deletions. The block loop below starts at the first
        // index that began a block in the original numbering: with Bloco B and 2B + 9 deleted, (B
        // - 9) % B = B - 9, which was point 3B when first added.
        QCOMPARE(n, pontos - removidos);
        // Every block as the points are numbered from the first ever added.
        for (int a = (Serie::Bloco - removidos % Serie::Bloco) % Serie::Bloco; a < n; a += Serie::Bloco)
            QVERIFY(confere(a, std::min(n - 1, a + Serie::Bloco - 1)));
        // The whole series, then single points at both ends.
        QVERIFY(confere(0, n - 1));
        QVERIFY(confere(0, 0));
        QVERIFY(confere(n - 1, n - 1));
        for (int k = 0; k < 300; ++k) {
            const int a = aleatorio.bounded(n);
            // 300 random runs, each from a to a point at or after it.
            QVERIFY(confere(a, a + aleatorio.bounded(n - a)));
        }
    }

    // X values come back exactly as given, whether the points are evenly
    // spaced (and their X computed) or not.
    void xValuesComeBackAsGiven_data()
    {
        QTest::addColumn<QList<double>>("xs");
        QTest::newRow("sample numbers") << QList<double>{0, 1, 2, 3, 4, 5};
        QTest::newRow("even from a fraction") << QList<double>{0.5, 1.5, 2.5, 3.5};
        // In binary, 0.1 steps do not add up exactly, since 3 × 0.1 ≠ 0.3, so the stored X must
        // not be rebuilt from a start and a step.
        QTest::newRow("a step that does not add up exactly") << QList<double>{0, 0.1, 0.2, 0.3, 0.4};
        QTest::newRow("a gap") << QList<double>{1, 2, 3, 7, 8};
        QTest::newRow("the same x twice") << QList<double>{4, 4, 5};
        QTest::newRow("going back") << QList<double>{3, 2, 1};
    }
    void xValuesComeBackAsGiven()
    {
        QFETCH(QList<double>, xs);
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        for (const double x : xs)
            s.Adiciona(x, x * 2);
        bool crescente = true;
        for (qsizetype i = 0; i < xs.size(); ++i) {
            QCOMPARE(s.X(int(i)), xs[i]);
            // Non-decreasing counts as ascending, so a repeated X (4, 4, 5) still does.
            crescente = crescente && (i == 0 || xs[i] >= xs[i - 1]);
        }
        QCOMPARE(s.XCrescente(), crescente);
        // The search below needs ascending X.
        if (!crescente)
            return;
        // Probes before the first X, on it, just before the second, on the last and past it. Past
        // the last X the answer is the count.
        for (const double x : {xs.first() - 1, xs.first(), xs[1] - 0.01, xs.last(), xs.last() + 0.5}) {
            // The expected answer is the index of the first X not below the probe.
            const int esperado = int(std::find_if(xs.begin(), xs.end(), [x](double v) { return v >= x; }) - xs.begin());
            QCOMPARE(s.PrimeiroComXMaiorOuIgual(x), esperado);
        }
        s.RemovePrimeiro();
        // After a deletion the remaining X values are unchanged, not renumbered.
        QCOMPARE(s.X(0), xs[1]);
    }

    // Colours of points are kept as indices of a small palette; a series fed
    // more colours than a byte holds keeps every point's own colour, and a
    // point given no colour takes the series colour.
    void everyPointKeepsItsColour()
    {
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        s.DefineCor(Qt::blue);
        // Every third point has no colour. The others take red from i % 256 and green 100 per 256
        // points, giving 400 distinct colours, more than a byte index holds.
        const auto cor = [](int i) { return i % 3 == 0 ? QColor() : QColor::fromRgb(i % 256, i / 256 * 100, 7); };
        for (int i = 0; i < 600; ++i)
            s.AdicionaY(i, cor(i));
        // Recolours only the last point.
        s.ColoreUltimo(Qt::green);
        for (int i = 0; i < 599; ++i)
            QCOMPARE(s.CorPonto(i), cor(i).isValid() ? cor(i) : QColor(Qt::blue));
        QCOMPARE(s.CorPonto(599), QColor(Qt::green));
        s.RemovePrimeiro();
        // After a deletion the colours shift together with their points.
        QCOMPARE(s.CorPonto(0), cor(1));
    }

    // A sample chart keeps its points once, as numbers: about nine bytes a
    // point, not a copy per level of extremes or a buffer rounded up to a power of two.
    void aLongSeriesHoldsAboutNineBytesAPoint()
    {
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        const int n = 144001;
        // Reserves room for exactly n points before they are added.
        s.Reserva(n);
        for (int i = 0; i < n; ++i)
            s.Adiciona(i, std::sin(i * 0.01), i % 600 < 300 ? Qt::green : Qt::red);
        // Under 10 bytes a point, colours included: less than 1,440,010 bytes for 144001 points.
        QVERIFY2(s.Memoria() < size_t(n) * 10, qPrintable(QString::number(s.Memoria())));
    }

    void aBarMarkShowsItsFormattedValueAboveTheBar()
    {
        Grafico g;
        Serie &s = g.NovaSerie(TipoSerie::Barras);
        // The expected texts show a comma as the decimal separator.
        s.DefineFormatoMarcas(QStringLiteral("0.0"));
        s.Adiciona(1, 98.14, Qt::red);
        s.Adiciona(2, 1234.5, Qt::yellow);
        s.Adiciona(3, -12.25, Qt::red);
        const Mapeamento m = Mapeia(g, Area);
        const QList<Marca> marcas = Marcas(g, Area);
        QCOMPARE(marcas.size(), 3);
        QCOMPARE(marcas[0].Texto, QStringLiteral("98,1"));
        QCOMPARE(marcas[1].Texto, QStringLiteral("1234,5"));
        // -12.25 at one decimal prints as -12,3, rounded away from zero.
        QCOMPARE(marcas[2].Texto, QStringLiteral("-12,3"));
        // A positive bar's mark sits above its top and is centred on its X; a negative bar's mark
        // sits below its end.
        QVERIFY(marcas[0].Caixa.bottom() <= m.PixelY(98.14));
        QVERIFY(std::abs(marcas[0].Caixa.center().x() - m.PixelX(1)) < 1);
        QVERIFY(marcas[2].Caixa.top() >= m.PixelY(-12.25));

        s.DefineFormatoMarcas(QStringLiteral("#,##0.000"));
        // The grouping format writes a dot between thousands and a comma before the decimals.
        QCOMPARE(Marcas(g, Area)[1].Texto, QStringLiteral("1.234,500"));

        // The mark is painted: its box shows the text's ink where it stands.
        const QImage imagem = Pinta(g);
        // Inset by two pixels, so the box's edge pixels are left out.
        const QRect caixa = marcas[1].Caixa.toAlignedRect().adjusted(2, 2, -2, -2);
        int tinta = 0;
        for (int y = caixa.top(); y <= caixa.bottom(); ++y)
            for (int x = caixa.left(); x <= caixa.right(); ++x)
                tinta += qGray(imagem.pixel(x, y)) < 128;
        QVERIFY(tinta > 10);

        s.DefineMarcas(false);
        // With marks turned off there is none to draw.
        QVERIFY(Marcas(g, Area).isEmpty());
    }

    void emptyChartsPaint_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<bool>("legenda");
        QTest::newRow("no series") << 0 << false;
        QTest::newRow("empty series with legend") << 3 << true;
    }
    void emptyChartsPaint()
    {
        QFETCH(int, series);
        QFETCH(bool, legenda);
        Grafico g;
        SemGrade(g);
        g.DefineTitulo(QStringLiteral("Força Max (kgf)\nOrdenado por realização"));
        g.DefineLegenda(legenda);
        for (int n = 0; n < series; ++n)
            g.NovaSerie(TipoSerie::Barras).DefineTitulo(QStringLiteral("Flexão Direita"));
        const Mapeamento m = Mapeia(g, Area);
        QVERIFY(m.Plotagem.width() > 0 && m.Plotagem.height() > 0);
        // With no points at all the Y axis defaults to 0..1.
        QCOMPARE(m.YMinimo, 0.0);
        QCOMPARE(m.YMaximo, 1.0);
        const QImage imagem = Pinta(g);
        // Nothing is drawn in the middle, so the background shows there.
        QCOMPARE(imagem.pixel(m.Plotagem.center().toPoint()) & 0xFFFFFF, Rgb(Qt::white));
        // Even a rectangle too small for its texts paints without harm.
        Pinta(g, QRectF(0, 0, 20, 10));
    }

    // A report page gets the chart as lines and text, and a whole evaluation
    // stays a few vertices per column there too.
    void aLongChartGoesIntoAPdfPageAsVectors()
    {
        Grafico g;
        g.DefineTitulo(QStringLiteral("Força (kgf)"));
        // 144000 points in alternating green and red runs of 3000.
        Ondas(g.NovaSerie(TipoSerie::Linha), 144000, [](int i) { return i % 6000 < 3000 ? QColor(Qt::green) : QColor(Qt::red); });
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("pagina.pdf"));
        {
            // The writer and the painter live inside this block, so the PDF is finished and closed
            // before it is read back.
            QPdfWriter pdf(arquivo);
            pdf.setResolution(300);
            QPainter p(&pdf);
            // Scales the drawing so 718 units fill the page width at 300 dpi.
            const double escala = pdf.width() / 718.0;
            p.scale(escala, escala);
            Desenha(g, p, QRectF(0, 16, 718, 320));
        }
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // Under 200000 bytes, so the curve is not one vertex per point; over 2000, so something
        // was drawn.
        QVERIFY2(f.size() < 200000, qPrintable(QString::number(f.size())));
        QVERIFY(f.size() > 2000);
    }

    void theVersionMovesWithEveryChange()
    {
        Grafico g;
        quint64 versao = g.Versao();
        // True when the version has moved since the last call; either way it remembers the current
        // value.
        const auto mudou = [&] {
            const quint64 agora = g.Versao();
            const bool houve = agora != versao;
            versao = agora;
            return houve;
        };
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        QVERIFY(mudou());
        // Reading the version alone does not move it.
        QVERIFY(!mudou());
        s.AdicionaY(1);
        QVERIFY(mudou());
        s.ColoreUltimo(Qt::blue);
        QVERIFY(mudou());
        // Assigning an axis field directly also counts as a change.
        g.EixoY.Maximo = 80;
        QVERIFY(mudou());
        g.EixoX.Titulo = QStringLiteral("Amostra");
        QVERIFY(mudou());
        g.DefineTitulo(QStringLiteral("Força"));
        QVERIFY(mudou());
        QVERIFY(!mudou());
        s.RemovePrimeiro();
        QVERIFY(mudou());
        // Clearing the points and removing the series each count as a change, and after
        // RemoveSeries no series is left.
        g.LimpaPontos();
        QVERIFY(mudou());
        g.RemoveSeries();
        QVERIFY(mudou());
        QCOMPARE(g.NumSeries(), 0);
    }
};

QTEST_MAIN(TesteGrafico)
#include "test_grafico.moc"
