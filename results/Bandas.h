#pragma once
// A small report layer on QPainter, with no widgets: reports made of bands
// (title, column header, detail, group header, summary) composed one after
// the other into pages of one size, each page opened by the page header with
// the system data (date, time, page N of M). Bands are drawn in design units
// of a 718-pixel band width; the painter is scaled from those to the page,
// so the same document goes to a preview, a printer or a PDF file.

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace bandas {

// The printable width of a band, in design units.
inline constexpr double LarguraBanda = 718;

// What a band knows of the page it is printed on.
struct Sistema {
    int Pagina = 0;       // from 1
    int TotalPaginas = 0;
    QDateTime Agora;      // the moment the document was prepared
};

// A band: its height in design units and how it draws itself with its top
// left corner at (0, 0).
struct Banda {
    double Altura = 0;
    std::function<void(QPainter &, const Sistema &)> Pinta;
};

// One report of a composition. Its bands run: the title bands (title and
// group headers, printed once), the column header, the details, the
// summary. A page that breaks inside the details opens again with the
// column header, so every page of a table says what its columns are.
struct Relatorio {
    QString Nome;            // "R1", "GL1", ...
    bool NovaPagina = false; // starts on a page of its own
    std::vector<Banda> Titulos;
    std::optional<Banda> CabecalhoColunas;
    std::vector<Banda> Detalhes;
    std::optional<Banda> Resumo;
};

struct Documento {
    QString Titulo;          // of the printed job and the PDF
    Banda CabecalhoPagina;   // at the top of every page
    std::vector<Relatorio> Relatorios;
    QDateTime Agora = QDateTime::currentDateTime();
};

// A band placed on a page, at Y design units from the page's top.
struct Colocada {
    const Banda *Conteudo;
    double Y;
};
struct Pagina {
    std::vector<Colocada> Bandas;
    QStringList Relatorios; // names of the reports with a band on this page, in order
};

// A4 portrait with 10 mm margins: 190 mm of printable width for the 718
// units of a band, so 1 unit is about 0,26 mm.
QPageLayout LayoutA4();
// The printable height of a page of that layout, in design units.
double AlturaUtil(const QPageLayout &layout);

// Lays the document out on pages of that printable height.
std::vector<Pagina> Paginas(const Documento &documento, double alturaUtil);

// Prints the laid-out pages onto a device already set to the layout (the
// painter is opened and closed here). False when the device cannot be painted.
bool Imprime(const Documento &documento, QPagedPaintDevice &dispositivo);

// Writes the document as a PDF file of A4 pages; false with a message in
// *erro when the file cannot be written.
bool GravaPdf(const Documento &documento, const QString &arquivo, QString *erro);

} // namespace bandas
