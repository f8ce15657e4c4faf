#pragma once
// "Progresso": a person's progress across evaluations. One joint, pair of
// contractions and test at a time: the table of every evaluation per
// direction and side (mean, SD, change, MDC95 and whether the change is
// larger) and the chart of one value by evaluation date; "Exportar" writes
// the CSV file vyrax-cli progresso writes.

#include "Progresso.h"

#include <QDialog>

#include <memory>

class Mensagens;

namespace Ui {
class TfProgresso;
}

class TfProgresso : public QDialog {
    Q_OBJECT
public:
    TfProgresso(analise::Progresso progresso, Mensagens &mensagens, const QString &pastaExportados,
                QWidget *pai = nullptr);
    ~TfProgresso() override;

    const analise::Progresso &Resultado() const { return m_progresso; }
    void SelecionaCondicao(int indice);
    void SelecionaValor(int valor);
    void btExportarClick();

private:
    void mostra();

    std::unique_ptr<Ui::TfProgresso> ui;
    analise::Progresso m_progresso;
    Mensagens &m_mensagens;
    QString m_pasta;
};
