#pragma once
// The result charts of a stored evaluation, as chart models filled from the
// result buffer `ar`: the sample chart of one quantity with its colours, the
// overlay charts (every contraction as its own curve from the origin) and
// the bar chart of one statistic per contraction with its side legend. The
// browser shows them, the printed report paints them, both from here.

#include "BufferResultados.h"
#include "Grafico.h"

#include <QColor>
#include <QRect>

#include <array>
#include <memory>
#include <optional>

namespace resultados {

// The colours the charts are known by.
namespace cores {
inline const QColor Verde{0, 128, 0};
inline const QColor Marinho{0, 0, 128};
inline const QColor Vermelho{255, 0, 0};
inline const QColor Amarelo{255, 255, 0};
inline const QColor Azul{0, 0, 255};
// The pale blue of an inactive title bar: a side-less agonist bar.
inline const QColor AzulPalido{215, 228, 242};
} // namespace cores

// ---- Sample chart -----------------------------------------------------------

// A value column of the sample grid (1 to 8).
struct ColunaAmostra {
    int Grandeza = KGF;
    QString TGeral;       // file-name suffix of a saved picture ("Força(kgf)")
    QString Titulo1, Titulo2;
    QString TituloColuna; // the grid's column title ("Força (kgf)"), for the overlay titles
};
std::optional<ColunaAmostra> DescreveColunaAmostra(int coluna);

// The sample fields the chart of that column draws from (its quantity and
// the force the colours and the overlay scale look at; the overlay charts
// the sides and pulse marks too), for CarregaAmostras.
unsigned CamposGraficoAmostras(const ColunaAmostra &coluna, bool sobreposicao = false);

// Colour of sample i by direction, rest and scheme.
QColor CorAmostra(const BufferResultados &ar, int i, const CabecalhoResultado &cab);

// The sample chart's look: one line series, colour per point, no legend.
void PreparaGraficoAmostras(grafico::Grafico &g);
// The whole chart at once: the origin in green, then point (i, value) for
// every sample i from 1, coloured; the last sample takes the colour of the
// one before it.
void MontaGraficoAmostras(grafico::Grafico &g, const BufferResultados &ar, const CabecalhoResultado &cab,
                          const ColunaAmostra &coluna);

// After a replay whose last drawn sample is `ultimo` (from 0): the colour
// that point takes, or nothing when it keeps its own (schemes "4i", "5i").
// In "5s" it is green when the next sample's force is 0; when no sample
// follows it, it is blue as in the other schemes.
std::optional<QColor> CorFinalReplay(const BufferResultados &ar, int ultimo, const CabecalhoResultado &cab);

// Top of the overlay charts' value axis: the greater of the scale setting and
// the largest force, plus 5.
double EscalaMax(const BufferResultados &ar, double escala);

// ---- Overlay charts -----------------------------------------------------------

// Legend entries of the overlay charts: the running contraction count over
// 2 (schemes "4i", "4s", "2") or 4 ("1", "5i"), at most 25.
int EntradasLegenda(int contracaoValida, Esquema esquema);

class Sobreposicao {
public:
    enum Quadro { FlexaoDireita, FlexaoEsquerda, ExtensaoDireita, ExtensaoEsquerda, NumQuadros };
    static constexpr int NumSeries = 102;
    static const char *Nome(int quadro); // "GLFlexaoDireita", ...

    Sobreposicao();
    // Every series back to a single point at the origin, no legend entry;
    // value axes from 0 to escalaMax.
    void Reinicia(double escalaMax);
    // Series 0 .. entradas - 1 of every chart get the legend titles "01", "02", ...
    void DefineLegenda(int entradas);
    // Routes every sample's value of that quantity to its chart by pulse and
    // side and starts a new series at every contraction boundary. A chart
    // whose 102 series are used up takes no further contraction: the curves
    // already drawn stay as they are.
    void Alimenta(const BufferResultados &ar, const CabecalhoResultado &cab, int grandeza);

    grafico::Grafico &Grafico(int quadro) { return *m_graficos[size_t(quadro)]; }
    const grafico::Grafico &Grafico(int quadro) const { return *m_graficos[size_t(quadro)]; }
    int SerieAtual(int quadro) const { return m_atual[size_t(quadro)]; }

    // Where each chart goes in the chart picture (995 × 512) and its title,
    // by scheme and first side.
    struct Disposicao {
        int Quadro;
        QRect Area;
        QString Titulo;
    };
    static QList<Disposicao> Dispoe(const CabecalhoResultado &cab, const QString &tituloColuna);
    // Paints the charts of Dispoe into the picture (titles set for the painting).
    void Pinta(QPainter &p, const CabecalhoResultado &cab, const QString &tituloColuna);

private:
    void encerra(int quadro);

    std::array<std::unique_ptr<grafico::Grafico>, NumQuadros> m_graficos;
    std::array<int, NumQuadros> m_atual{};
};

// ---- Bar chart ---------------------------------------------------------------

// A statistic column of the contraction grid (4 to 19).
struct ColunaBarra {
    int Estatistica = KGF_MAX;
    QString Titulo1;  // "Força Max (kgf)"
    QString TGrafico; // file-name suffix of a saved picture ("Força_Max(kgf)")
};
std::optional<ColunaBarra> DescreveColunaBarra(int coluna);

// Bars beyond this many carry no value marks.
inline constexpr int BarrasComMarcas = 30;

// Colour of bar i (from 0) by its direction against the first bar's and its side.
QColor PrintaGrafico(const BufferResultados &ar, int i);

// The bar chart's look: series 0 the bars (colour per bar, full width, marks
// "#,##0.0", no legend entry), series 1 to 4 legend entries only.
void PreparaGraficoBarras(grafico::Grafico &g);
// The legend series by scheme and sides.
void LegendaBarras(grafico::Grafico &g, const CabecalhoResultado &cab);
// One bar per loaded contraction, (x from 1, statistic), coloured; titles
// `coluna.Titulo1` and `titulo` (the sort order). `marcas` is the browser's
// state for the whole opening: it goes off for good after the 31st bar.
void MontaGraficoBarras(grafico::Grafico &g, const BufferResultados &ar, const CabecalhoResultado &cab,
                        const ColunaBarra &coluna, const QString &titulo, bool &marcas);

// The chart picture's size and the file name offered when it is saved.
inline constexpr QSize TamanhoImagem{995, 512};
QString NomeArquivoGrafico(int avaliacao, const QString &sufixo);

} // namespace resultados
