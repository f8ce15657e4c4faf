#pragma once
// "Selecionar Gráficos...": how the live charts of an evaluation are drawn
// and the scale of the browser's overlays. Only a confirmed window ("Confirma"
// or Escape) writes the settings.

#include "ConfiguracaoGrafico.h"

#include <QDialog>

#include <memory>

class Mensagens;
class QTimer;

namespace Ui {
class TfConfGrafico;
}

class TfConfGrafico : public QDialog {
    Q_OBJECT
public:
    explicit TfConfGrafico(Mensagens &mensagens, QWidget *pai = nullptr);
    ~TfConfGrafico() override;

    // The unit follow-up of the 250 ms timer.
    void Timer1Timer();
    void EscalaExit();
    void LMDButton1Click();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void done(int resultado) override; // FormClose

private:
    void mostraUnidade(bool kgf);

    std::unique_ptr<Ui::TfConfGrafico> ui;
    Mensagens &m_mensagens;
    QTimer *Timer1;
    resultados::ConfiguracaoGrafico m_config;
    QString m_escalaValida;
    bool m_confirmado = false;
};
