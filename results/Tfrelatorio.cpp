/*
 * Shows a report in print preview and saves it as a PDF. The preview and the PDF both come from
 * Documento(). Documento() returns the document as given, or a copy with one extra page when the
 * tool-bar check box is on. Toggling the box rebuilds the preview from that choice. Saving asks
 * for a path, starting from a name built from the folder and the evaluation number. It then
 * reports success or the writer's error.
 */
#include "Tfrelatorio.h"

#include "ConteudoRelatorio.h"
#include "Mensagens.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

Tfrelatorio::Tfrelatorio(const bandas::Documento &documento, Mensagens &mensagens, const QString &pasta,
                         int avaliacao, QWidget *pai, std::optional<bandas::Relatorio> paginaAnalise)
    : QPrintPreviewDialog(pai), m_documento(documento), m_mensagens(mensagens),
      m_sugerido(QDir(pasta).filePath(resultados::NomeArquivoRelatorio(avaliacao)))
{
    setWindowTitle(documento.Titulo);
    printer()->setPageLayout(bandas::LayoutA4());
    printer()->setDocName(documento.Titulo);
    printer()->setCopyCount(1);
    // Painting goes through Documento() each time the preview asks, so a later updatePreview picks
    // up whichever document is current.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *impressora) { bandas::Imprime(Documento(), *impressora); });
    // Everything added to the bar depends on finding the dialog's own tool bar; without one there
    // is no save button and no check box.
    if (auto *barra = findChild<QToolBar *>()) {
        barra->addSeparator();
        barra->addAction(QStringLiteral("Salvar PDF..."), this, &Tfrelatorio::SalvaPdf);
        if (paginaAnalise) {
            // A full copy of the document with the extra page appended after its pages, kept
            // alongside the original so toggling needs no rebuild.
            m_comAnalise = documento;
            m_comAnalise.Relatorios.push_back(std::move(*paginaAnalise));
            m_caixaAnalise = new QCheckBox(QStringLiteral("Incluir análise força–tempo"), barra);
            m_caixaAnalise->setObjectName(QStringLiteral("CheckAnalise"));
            barra->addSeparator();
            barra->addWidget(m_caixaAnalise);
            connect(m_caixaAnalise, &QCheckBox::toggled, this, &Tfrelatorio::IncluiAnalise);
        }
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tfrelatorio::IncluiAnalise(bool inclui)
{
    // Returns when no check box was made or the state is unchanged. Because of that, setChecked
    // below cannot re-enter through toggled.
    if (!m_caixaAnalise || inclui == m_incluiAnalise)
        return;
    m_incluiAnalise = inclui;
    m_caixaAnalise->setChecked(inclui);
    // Makes the preview request its pages again, which repaints through Documento() with the new
    // choice.
    if (auto *previa = findChild<QPrintPreviewWidget *>())
        previa->updatePreview();
}

void Tfrelatorio::SalvaPdf()
{
    QString arquivo =
        m_mensagens.SalvarArquivo(this, QStringLiteral("Salvar PDF"), QStringLiteral("Arquivos PDF (*.pdf)"), m_sugerido);
    if (arquivo.isEmpty())
        return;
    // A name typed without an extension gets ".pdf"; one with any other extension is kept as
    // typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".pdf");
    QString erro;
    if (!bandas::GravaPdf(Documento(), arquivo, &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"), QStringLiteral("O relatório foi salvo em %1").arg(arquivo),
                      Icone::Informacao, Botoes::Ok);
}
