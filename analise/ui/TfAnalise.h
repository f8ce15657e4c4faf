#pragma once
// "Análise": the force–time analysis of one stored evaluation. The
// contractions with their figures (values that are "não confiável" in grey,
// the reason in their hint), the curve of the selected contraction, the
// figures per direction and side and the symmetry between the sides; the
// onset method recomputes everything at once; "Exportar" writes the CSV file
// vyrax-cli analise writes.

#include "Analise.h"

#include <QDialog>

#include <memory>

class Mensagens;
class QTableWidget;

namespace Ui {
class TfAnalise;
}

class TfAnalise : public QDialog {
    Q_OBJECT
public:
    // pastaExportados: where the save dialog starts.
    TfAnalise(analise::Entrada entrada, Mensagens &mensagens, const QString &pastaExportados, QWidget *pai = nullptr);
    ~TfAnalise() override;

    const analise::Analise &Resultado() const { return m_analise; }
    // Chooses the onset method as the selector does.
    void DefineMetodo(const analise::MetodoInicio &metodo);
    void SelecionaContracao(int indice);
    void btExportarClick();

private:
    void recalcula();
    void preencheContracoes();
    void preencheResumos();
    void preencheSimetria();
    void mostraCurva();

    std::unique_ptr<Ui::TfAnalise> ui;
    analise::Entrada m_entrada;
    Mensagens &m_mensagens;
    QString m_pasta;
    analise::Analise m_analise;
};
