#pragma once
// The print preview of an evaluation's report: the pages as they print, the
// printer's own dialog, and "Salvar PDF..." under the name the report offers.

#include "Bandas.h"

#include <QPrintPreviewDialog>

#include <optional>

class Mensagens;
class QCheckBox;

class Tfrelatorio : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // With `paginaAnalise` the tool bar has the check box "Incluir análise
    // força–tempo", which adds that page after the others; unchecked (as it
    // opens) the report is the document as given.
    Tfrelatorio(const bandas::Documento &documento, Mensagens &mensagens, const QString &pasta, int avaliacao,
                QWidget *pai = nullptr, std::optional<bandas::Relatorio> paginaAnalise = std::nullopt);

    // Asks for the file (offering "Relatório N Vyrax - PRO.pdf" in the folder) and writes it.
    void SalvaPdf();
    // The document as it prints now.
    const bandas::Documento &Documento() const { return m_incluiAnalise ? m_comAnalise : m_documento; }
    void IncluiAnalise(bool inclui);

private:
    const bandas::Documento &m_documento;
    Mensagens &m_mensagens;
    QString m_sugerido;
    bandas::Documento m_comAnalise;
    bool m_incluiAnalise = false;
    QCheckBox *m_caixaAnalise = nullptr;
};
