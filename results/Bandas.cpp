/*
 * Lays a band document out on pages and draws it. Paginador walks each report's bands in order,
 * tracking the height used on the current page in m_y. When a band does not fit, it opens a new
 * page headed by the page header. Imprime scales design units to the device, lays out pages for
 * the device height and paints each placed band at its Y, with the page number and total. GravaPdf
 * sends that painting to an A4 PDF through a QSaveFile, which is committed only after drawing
 * succeeds.
 */
#include "Bandas.h"

#include "ArquivosPrivados.h"
#include "ErrosSistema.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace bandas {

QPageLayout LayoutA4()
{
    // A4 is 210 × 297 mm, so 10 mm margins leave a printable area of 190 × 277 mm.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

double AlturaUtil(const QPageLayout &layout)
{
    const QRectF util = layout.paintRect(QPageLayout::Millimeter);
    // The height is converted to design units by the width ratio: 277 × 718 / 190 ≈ 1046.8 units
    // per page.
    return util.height() * LarguraBanda / util.width();
}

namespace {

class Paginador {
public:
    Paginador(const Documento &d, double alturaUtil) : m_documento(d), m_altura(alturaUtil) {}

    std::vector<Pagina> Monta()
    {
        for (const Relatorio &r : m_documento.Relatorios) {
            m_relatorio = &r;
            // The first report, and any report with NovaPagina, opens a page; the others continue
            // below the previous report.
            if (r.NovaPagina || m_paginas.empty())
                novaPagina(false);
            for (const Banda &b : r.Titulos)
                coloca(b, false);
            if (r.CabecalhoColunas) {
                // The column titles never stand alone at the foot of a page.
                const Banda *seguinte = !r.Detalhes.empty() ? &r.Detalhes.front() : r.Resumo ? &*r.Resumo : nullptr;
                // For example, a 20-unit header before a 15-unit first detail needs 35 units left
                // on the page, or both move to a new page.
                if (!cabe(r.CabecalhoColunas->Altura + (seguinte ? seguinte->Altura : 0)))
                    novaPagina(false);
                coloca(*r.CabecalhoColunas, false);
            }
            for (const Banda &b : r.Detalhes)
                coloca(b, true);
            if (r.Resumo)
                coloca(*r.Resumo, false);
        }
        return std::move(m_paginas);
    }

private:
    // The small tolerance lets a band that ends exactly at the foot still fit despite rounding in
    // the sums of heights.
    bool cabe(double altura) const { return m_y + altura <= m_altura + 1e-6; }

    void novaPagina(bool repeteColunas)
    {
        m_paginas.emplace_back();
        m_y = 0;
        poe(m_documento.CabecalhoPagina);
        // The column header is repeated only on breaks inside the details; the flag comes from
        // coloca.
        if (repeteColunas && m_relatorio->CabecalhoColunas)
            poe(*m_relatorio->CabecalhoColunas);
    }

    // A band that does not fit goes to the next page; one taller than a
    // whole page is printed anyway, cut at the foot, rather than lost.
    void coloca(const Banda &b, bool detalhe)
    {
        // On a fresh page m_y equals the page header's height, so a band that is too tall is
        // placed there and not pushed on to endless new pages.
        if (!cabe(b.Altura) && m_y > m_documento.CabecalhoPagina.Altura)
            novaPagina(detalhe);
        poe(b);
    }

    void poe(const Banda &b)
    {
        Pagina &p = m_paginas.back();
        p.Bandas.push_back({&b, m_y});
        // The page header belongs to no report. Each report name is listed once per page, in order
        // of first appearance.
        if (&b != &m_documento.CabecalhoPagina && !p.Relatorios.contains(m_relatorio->Nome))
            p.Relatorios << m_relatorio->Nome;
        m_y += b.Altura;
    }

    const Documento &m_documento;
    double m_altura;
    const Relatorio *m_relatorio = nullptr;
    std::vector<Pagina> m_paginas;
    double m_y = 0;
};

} // namespace

std::vector<Pagina> Paginas(const Documento &documento, double alturaUtil)
{
    return Paginador(documento, alturaUtil).Monta();
}

bool Imprime(const Documento &documento, QPagedPaintDevice &dispositivo)
{
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;
    // The device's paint area is the printable part of the page.
    const double escala = dispositivo.width() / LarguraBanda;
    const std::vector<Pagina> paginas = Paginas(documento, dispositivo.height() / escala);
    Sistema sistema{0, int(paginas.size()), documento.Agora};
    for (const Pagina &pagina : paginas) {
        // The post-increment numbers pages from 1 for the bands, and a device page is added only
        // before the second and later pages.
        if (sistema.Pagina++ > 0 && !dispositivo.newPage())
            return false;
        for (const Colocada &c : pagina.Bandas) {
            // Saving and restoring the painter lets each band start from the untransformed painter
            // and draw from its own (0, 0).
            p.save();
            p.scale(escala, escala);
            p.translate(0, c.Y);
            c.Conteudo->Pinta(p, sistema);
            p.restore();
        }
    }
    return p.end();
}

bool GravaPdf(const Documento &documento, const QString &arquivo, QString *erro)
{
    // Written under a temporary name: a failed report leaves no half file.
    QSaveFile arquivoPdf(arquivo);
    if (!arquivoPdf.open(QIODevice::WriteOnly) || !privado::Restringe(arquivoPdf)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, ExplicaTextoErroSistema(arquivoPdf.errorString()));
        return false;
    }
    {
        // The writer is scoped so that it finishes the PDF before the file is committed.
        QPdfWriter pdf(&arquivoPdf);
        pdf.setTitle(documento.Titulo);
        pdf.setCreator(QStringLiteral("Vyrax - PRO"));
        pdf.setResolution(600);
        pdf.setPageLayout(LayoutA4());
        if (!Imprime(documento, pdf)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível desenhar o relatório em %1.").arg(arquivo);
            return false;
        }
    }
    // commit() puts the finished file in place of the target; until then the target is untouched.
    if (!arquivoPdf.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, ExplicaTextoErroSistema(arquivoPdf.errorString()));
        return false;
    }
    return true;
}

} // namespace bandas
