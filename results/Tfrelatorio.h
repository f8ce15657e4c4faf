#pragma once
// The print preview of an evaluation's report: the pages as they print, the
// printer's own dialog, and "Salvar PDF..." under the name the report offers.

#include "Bandas.h"

#include <QPrintPreviewDialog>

class Mensagens;

class Tfrelatorio : public QPrintPreviewDialog {
    Q_OBJECT
public:
    Tfrelatorio(const bandas::Documento &documento, Mensagens &mensagens, const QString &pasta, int avaliacao,
                QWidget *pai = nullptr);

    // Asks for the file (offering "Relatório N Vyrax - PRO.pdf" in the folder) and writes it.
    void SalvaPdf();

private:
    const bandas::Documento &m_documento;
    Mensagens &m_mensagens;
    QString m_sugerido;
};
