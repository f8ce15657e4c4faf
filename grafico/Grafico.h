#pragma once
// The chart model and its painter: line, point and bar series with a colour
// per point, axes, titles, legend and value marks. No widgets: the command
// line draws the same charts into pictures and PDF pages.

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace grafico {

enum class TipoSerie { Linha, Pontos, Barras };

// A run of values held contiguously at their exact count: append at the
// end, drop the oldest in O(1) (their room is given back once the dropped
// part is as large as what is kept), indexed from the oldest kept.
template <typename T>
class Fila {
public:
    void Adiciona(const T &valor) { m_dados.push_back(valor); }
    void RemovePrimeiro()
    {
        ++m_inicio;
        if (m_inicio >= 1024 && m_inicio >= m_dados.size() - m_inicio) {
            m_dados.erase(m_dados.begin(), m_dados.begin() + qsizetype(m_inicio));
            m_inicio = 0;
        }
    }
    void Limpa()
    {
        m_dados.clear();
        m_inicio = 0;
    }
    void Reserva(qsizetype n) { m_dados.reserve(m_inicio + size_t(n)); }
    qsizetype Tamanho() const { return qsizetype(m_dados.size() - m_inicio); }
    size_t Capacidade() const { return m_dados.capacity(); }
    const T &operator[](qsizetype i) const { return m_dados[m_inicio + size_t(i)]; }
    T &operator[](qsizetype i) { return m_dados[m_inicio + size_t(i)]; }

private:
    std::vector<T> m_dados;
    size_t m_inicio = 0;
};

// Smallest and largest value of a run of points, with the absolute numbers of
// the points that hold them (their colours are the colours of the extremes).
struct Extremos {
    double Minimo = 0, Maximo = 0;
    qint64 PontoMinimo = -1, PontoMaximo = -1;
};

class Serie {
public:
    TipoSerie Tipo() const { return m_tipo; }

    // A point with an invalid colour takes the series colour.
    void Adiciona(double x, double y, QColor cor = QColor());
    void AdicionaY(double y, QColor cor = QColor()); // x = last x + 1, 0 when empty
    void RemovePrimeiro();                           // no-op when empty
    void Limpa();
    int Contagem() const { return int(m_y.Tamanho()); }
    double X(int i) const { return m_xExplicito ? m_x[i] : m_x0 + double(m_primeiroAbsoluto + i) * m_passo; }
    double Y(int i) const { return m_y[i]; }
    QColor CorPonto(int i) const;
    void ColoreUltimo(QColor cor);

    void DefineCor(QColor cor);
    QColor Cor() const { return m_cor; }
    // Legend text; a series with a blank title has no legend entry.
    void DefineTitulo(const QString &titulo);
    QString Titulo() const { return m_titulo; }
    void DefineRotulo(int i, const QString &texto); // category text of a point, written under the X axis
    QString Rotulo(int i) const { return m_rotulos.value(m_primeiroAbsoluto + i); }
    bool TemRotulos() const { return !m_rotulos.isEmpty(); }
    // Value marks over bars and points (bars show them unless switched off).
    void DefineMarcas(bool visiveis);
    bool Marcas() const { return m_marcas; }
    void DefineFormatoMarcas(const QString &formato);
    QString FormatoMarcas() const { return m_formatoMarcas; }
    void DefineVisivel(bool visivel);
    bool Visivel() const { return m_visivel; }
    void DefineEspessura(qreal espessura); // line width, or the radius of a point
    qreal Espessura() const { return m_espessura; }
    void DefineLarguraBarra(double fracao); // part of the space between bars a bar fills (0..1]
    double LarguraBarra() const { return m_larguraBarra; }

    // X values never go down: the painter finds a pixel column by bisection.
    bool XCrescente() const { return m_xCrescente; }
    // Absolute number of point i: it does not change when older points go.
    qint64 Absoluto(int i) const { return m_primeiroAbsoluto + i; }
    // Extremes of Y over the points first..last (inclusive, 0 = oldest kept);
    // the first of equal extremes counts, NaN values never do (PontoMinimo
    // -1 when the run has no other value). Whole blocks of the run are read
    // from the envelope, so a run costs its length over Bloco plus its ends.
    Extremos ExtremosY(int primeiro, int ultimo) const;
    // Index of the first point with X >= x (Contagem() when none); needs XCrescente().
    int PrimeiroComXMaiorOuIgual(double x) const;
    // Room for n points in all, so a chart filled at once holds exactly what it draws.
    void Reserva(int n);
    // Bytes the points and their envelope hold now.
    size_t Memoria() const;

    // Points per envelope block.
    static constexpr int Bloco = 64;

private:
    friend class Grafico;
    Serie(TipoSerie tipo, QColor cor, quint64 *versao);
    void muda() { ++*m_versao; }
    void defineCorPonto(int i, QColor cor);
    void tornaXExplicito();

    TipoSerie m_tipo;
    quint64 *m_versao;
    // X of point k (absolute) is m_x0 + k * m_passo while the points come
    // evenly spaced, as a sample series does; only when one does not are the
    // X values kept, in m_x.
    double m_x0 = 0, m_passo = 0;
    bool m_xExplicito = false;
    Fila<double> m_x;
    Fila<double> m_y;
    // A point's own colour as an index into m_paleta (0: the series colour);
    // empty while no point has one. Past 255 colours, m_coresLargas holds
    // the colours themselves (0: the series colour).
    Fila<quint8> m_cores;
    Fila<QRgb> m_coresLargas;
    std::vector<QRgb> m_paleta;
    bool m_coresLargasAtivas = false;
    // Envelope: for every whole block of Bloco points (block b covers the
    // absolute points b*Bloco .. b*Bloco + Bloco - 1) where its lowest and
    // highest point lie in it (SemValor when all are NaN). m_baseBloco is the
    // number of the oldest block kept; the block still filling is m_aberto.
    struct Envelope {
        quint8 Minimo, Maximo;
    };
    static constexpr quint8 SemValor = 0xFF;
    Fila<Envelope> m_blocos;
    qint64 m_baseBloco = 0;
    Envelope m_aberto{SemValor, SemValor};
    double m_abertoMinimo = 0, m_abertoMaximo = 0;
    qint64 m_primeiroAbsoluto = 0;
    bool m_xCrescente = true;
    QHash<qint64, QString> m_rotulos;
    QColor m_cor;
    QString m_titulo;
    bool m_marcas;
    QString m_formatoMarcas = QStringLiteral("#,##0.0");
    bool m_visivel = true;
    qreal m_espessura;
    double m_larguraBarra = 0.8;
};

struct Eixo {
    bool Automatico = true; // range from the data of the visible series
    double Minimo = 0, Maximo = 1;
    QString Titulo;
    QString Formato = QStringLiteral("#,##0.000");
    bool Grade = true;
    bool Visivel = true;
    bool operator==(const Eixo &) const = default;
};

class Grafico {
public:
    Grafico();
    Grafico(const Grafico &) = delete;
    Grafico &operator=(const Grafico &) = delete;

    // Appended after the others; the reference stays valid until RemoveSeries.
    // Each new series takes the next colour of a fixed palette.
    Serie &NovaSerie(TipoSerie tipo);
    int NumSeries() const { return int(m_series.size()); }
    Serie &SerieN(int i) { return *m_series[size_t(i)]; }
    const Serie &SerieN(int i) const { return *m_series[size_t(i)]; }
    void RemoveSeries();
    void LimpaPontos();

    // Public on purpose: Versao() notices any change made to them.
    Eixo EixoX, EixoY;
    void DefineEixoY(double minimo, double maximo); // fixed range
    void EixoYAutomatico();

    void DefineTitulo(const QString &titulo); // lines split by '\n', each centred
    QString Titulo() const { return m_titulo; }
    void DefineLegenda(bool visivel);
    bool Legenda() const { return m_legenda; }
    void DefineFundo(QColor cor); // around the plot; the plot itself is white
    QColor Fundo() const { return m_fundo; }

    // Grows on every change of points, series, axes or titles.
    quint64 Versao() const;

private:
    std::vector<std::unique_ptr<Serie>> m_series;
    QString m_titulo;
    bool m_legenda = false;
    QColor m_fundo = Qt::white;
    mutable quint64 m_versao = 0;
    mutable Eixo m_eixoXVisto, m_eixoYVisto;
};

// Where values land inside the rectangle given to Desenha: the plot area and
// the axis ranges actually used (automatic ranges resolved).
struct Mapeamento {
    QRectF Plotagem;
    double XMinimo = 0, XMaximo = 1, YMinimo = 0, YMaximo = 1;
    // The values that get a grid line and a label on each axis (from Mapeia).
    QList<double> MarcasX, MarcasY;
    double PixelX(double x) const;
    double PixelY(double y) const;
};
Mapeamento Mapeia(const Grafico &g, const QRectF &area);
QRectF AreaPlotagem(const Grafico &g, const QRectF &area);

// A value mark as it is drawn: its text and the box it sits in.
struct Marca {
    QString Texto;
    QRectF Caixa;
};
QList<Marca> Marcas(const Grafico &g, const QRectF &area);

// Texts of a chart laid out once: whoever repaints a chart many times a
// second keeps one, so labels that did not change are not shaped again.
class CacheTextos {
public:
    enum Fonte { Titulo, Rotulo, Marca };
    const QStaticText &Texto(Fonte fonte, const QString &texto);
    qreal Largura(Fonte fonte, const QString &texto) { return Texto(fonte, texto).size().width(); }
    qreal Altura(Fonte fonte);

private:
    QHash<QString, QStaticText> m_textos[3];
    qreal m_alturas[3] = {-1, -1, -1};
};

// Draws the chart into any rectangle of any painter (screen, picture, PDF)
// as vector graphics. Sizes of text and lines are in the painter's logical
// units, taken as screen pixels: scale the painter to print at another size.
void Desenha(const Grafico &g, QPainter &p, const QRectF &area);
void Desenha(const Grafico &g, QPainter &p, const QRectF &area, CacheTextos &textos);

// A number the way the axis labels and marks write it: "#,##0.000" of
// 1234.5 -> "1.234,500", "0.0" of 98.14 -> "98,1".
QString FormataNumero(double valor, const QString &formato);

} // namespace grafico
