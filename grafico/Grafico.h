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

// Ring buffer: append and drop the oldest in O(1), indexed from the oldest.
template <typename T>
class Anel {
public:
    void Adiciona(const T &valor)
    {
        if (m_quantos == m_dados.size())
            cresce();
        m_dados[(m_inicio + m_quantos) & (m_dados.size() - 1)] = valor;
        ++m_quantos;
    }
    void RemovePrimeiro()
    {
        m_inicio = (m_inicio + 1) & (m_dados.size() - 1);
        --m_quantos;
    }
    void Limpa() { m_inicio = m_quantos = 0; }
    qsizetype Tamanho() const { return qsizetype(m_quantos); }
    const T &operator[](qsizetype i) const { return m_dados[(m_inicio + size_t(i)) & (m_dados.size() - 1)]; }
    T &operator[](qsizetype i) { return m_dados[(m_inicio + size_t(i)) & (m_dados.size() - 1)]; }

private:
    void cresce()
    {
        std::vector<T> novos(m_dados.empty() ? 16 : m_dados.size() * 2);
        for (size_t i = 0; i < m_quantos; ++i)
            novos[i] = m_dados[(m_inicio + i) & (m_dados.size() - 1)];
        m_dados.swap(novos);
        m_inicio = 0;
    }
    std::vector<T> m_dados; // size is a power of two
    size_t m_inicio = 0;
    size_t m_quantos = 0;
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
    int Contagem() const { return int(m_pontos.Tamanho()); }
    double X(int i) const { return m_pontos[i].X; }
    double Y(int i) const { return m_pontos[i].Y; }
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
    // Extremes of Y over the points first..last (inclusive, 0 = oldest kept):
    // O(log n) through the pyramid of power-of-two blocks.
    Extremos ExtremosY(int primeiro, int ultimo) const;
    // Index of the first point with X >= x (Contagem() when none); needs XCrescente().
    int PrimeiroComXMaiorOuIgual(double x) const;

private:
    friend class Grafico;
    Serie(TipoSerie tipo, QColor cor, quint64 *versao);
    void muda() { ++*m_versao; }

    struct Ponto {
        double X = 0, Y = 0;
        QRgb Cor = 0;
        bool CorPropria = false;
    };
    TipoSerie m_tipo;
    quint64 *m_versao;
    Anel<Ponto> m_pontos;
    // Level k (k >= 1) holds the extremes of blocks of 2^k points, block b
    // covering absolute points b*2^k .. b*2^k + 2^k - 1; a block is written
    // when its last point arrives. m_baseNivel[k] is the block number of
    // level k's oldest entry.
    std::vector<Anel<Extremos>> m_niveis;
    std::vector<qint64> m_baseNivel;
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
