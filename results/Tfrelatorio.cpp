#include "Tfrelatorio.h"

#include "ConteudoRelatorio.h"
#include "Mensagens.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QToolBar>

Tfrelatorio::Tfrelatorio(const bandas::Documento &documento, Mensagens &mensagens, const QString &pasta,
                         int avaliacao, QWidget *pai)
    : QPrintPreviewDialog(pai), m_documento(documento), m_mensagens(mensagens),
      m_sugerido(QDir(pasta).filePath(resultados::NomeArquivoRelatorio(avaliacao)))
{
    setWindowTitle(documento.Titulo);
    printer()->setPageLayout(bandas::LayoutA4());
    printer()->setDocName(documento.Titulo);
    printer()->setCopyCount(1);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *impressora) { bandas::Imprime(m_documento, *impressora); });
    if (auto *barra = findChild<QToolBar *>()) {
        barra->addSeparator();
        barra->addAction(QStringLiteral("Salvar PDF..."), this, &Tfrelatorio::SalvaPdf);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tfrelatorio::SalvaPdf()
{
    QString arquivo =
        m_mensagens.SalvarArquivo(this, QStringLiteral("Salvar PDF"), QStringLiteral("Arquivos PDF (*.pdf)"), m_sugerido);
    if (arquivo.isEmpty())
        return;
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".pdf");
    QString erro;
    if (!bandas::GravaPdf(m_documento, arquivo, &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"), QStringLiteral("O relatório foi salvo em %1").arg(arquivo),
                      Icone::Informacao, Botoes::Ok);
}
