#pragma once
// What the printed report of an evaluation holds, built with no widgets: the
// work tables rep1 … rep44 filled in contraction order, the contraction
// groups A to D with their 32 bar charts, the four whole-test line charts,
// the overlay pictures per scheme, the deficit rows, the ratio captions and
// the list of reports that make the document. The page layouts
// (PaginasRelatorio.h) only draw what is here.

#include "BufferResultados.h"
#include "GraficosResultado.h"
#include "Registro.h"

#include <QStringList>

#include <array>
#include <memory>

class AjustesVyrax;
class Tfdados;

namespace resultados {

// The contraction groups: A agonist on the first side, B agonist on the
// second, C antagonist on the first, D antagonist on the second.
enum GrupoContracao { GrupoA, GrupoB, GrupoC, GrupoD, NumGrupos };

// The eight bar charts of a group, in the order A1, A11, A2, A22, A3, A33, A4, A44.
inline constexpr int BarrasPorGrupo = 8;
struct DescricaoBarra {
    const char *Campo;   // of the absolute work table
    const char *Titulo;  // "Força max (kgf)"
    const char *Formato; // of the value marks
    bool Media;          // a mean (the right column of a bar-chart page)
};
const DescricaoBarra &DescreveBarra(int barra);
// "A1", "A11", ... "D44".
QString NomeBarra(int grupo, int barra);
// The fixed colour of a bar chart: maxima and means of each group.
QColor CorBarra(int grupo, int barra);

// The work tables of a group: "rep1"/"rep11" ... "rep4"/"rep44".
QString TabelaAbsoluta(int grupo);
QString TabelaPorPeso(int grupo);

// The reports of the document in their order, by scheme; "R5" and "R6"
// close schemes "1" and "5i" when the evaluation has deficit rows.
QStringList Composicao(Esquema esquema, bool comDeficit);

// The value marks of the bar charts by the contraction rows' cycles in
// contraction order: a sixth cycle switches them off, a first cycle on again.
bool MarcasPorCiclo(const QList<int> &ciclos);

// The captions of the four side-to-side ratios.
std::array<QString, 4> LegendasRazao(const QString &agonica, const QString &antagonica);

// The name a PDF of the report is offered under.
QString NomeArquivoRelatorio(int avaliacao);

// Settings the report reads: the laboratory of the page headers and the
// scale of the overlay charts' value axis.
struct ConfiguracaoRelatorio {
    QString Laboratorio;
    double Escala = 15;
};
// Reads them and records the report being built (TituloRelatorio, RelatorioAtivo).
ConfiguracaoRelatorio ConfiguracaoDoRelatorio(AjustesVyrax &ajustes, int avaliacao);

struct GrupoRelatorio {
    QString Direcao, Lado;      // the rows of the group have these
    QList<Registro> Absolutos;  // its rows of rep1 … rep4
    QList<Registro> PorPeso;    // its rows of rep11 … rep44
    std::array<std::unique_ptr<grafico::Grafico>, BarrasPorGrupo> Barras;
};

// A chart of an overlay page: which overlay chart and the group whose first
// row names the direction and side in its heading.
struct FiguraSobreposicao {
    int Quadro;
    int GrupoCabecalho;
};

struct ConteudoRelatorio {
    Registro Avaliacao;          // the TBresultados row
    QString AvaliadoNum;         // number of the registered subject ("" when not registered)
    QString Modalidade;
    QString Laboratorio;
    CabecalhoResultado Cabecalho;
    std::array<GrupoRelatorio, NumGrupos> Grupos;
    bool Marcas = true;
    // GGeral1 … Ggeral4: force in kgf and N, torque in kgfm and Nm over the whole test.
    std::array<std::unique_ptr<grafico::Grafico>, 4> Gerais;
    Sobreposicao Sobreposicoes;
    QList<FiguraSobreposicao> RS1, RS2;
    QList<Registro> Deficit;     // TBdeficit rows of the evaluation
    std::array<QString, 4> Razoes;
    QStringList Relatorios;      // the composition
};

// Builds the content of the evaluation's report. The work tables are
// emptied and filled in one transaction. False with a message in *erro when
// the evaluation does not exist or a read or write fails.
bool MontaRelatorio(Tfdados &dados, int avaliacao, const ConfiguracaoRelatorio &configuracao,
                    ConteudoRelatorio &conteudo, QString *erro, const Progresso &progresso = {});

} // namespace resultados
