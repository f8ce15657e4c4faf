#pragma once
// The two small windows that pace an evaluation: the countdown before
// acquisition starts ("Tempo Regressivo") and the rest or change-of-side
// window between cycles ("Intervalo"). Both count whole seconds with a window
// timer and close themselves with OK when the time is up.

#include "PainelAvaliacao.h"

#include <QDialog>

#include <memory>

class Mensagens;
class QTimer;
class Som;

namespace Ui {
class Tftemporegressivo;
class Tftempointervalo;
} // namespace Ui

class Tftemporegressivo : public QDialog {
    Q_OBJECT
public:
    Tftemporegressivo(Mensagens &mensagens, Som &som, QWidget *pai = nullptr);
    ~Tftemporegressivo() override;

    int SegundosRestantes = 0;
    QTimer *tmTempo;
    QString TextoTempoStatus() const;

    void tmTempoTimer();
    void btCancelarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    // Escape and the close button ask as "C&ancelar" does.
    void reject() override;

private:
    std::unique_ptr<Ui::Tftemporegressivo> ui;
    Mensagens &m_mensagens;
    Som &m_som;
    bool m_cancelada = false;
};

class Tftempointervalo : public QDialog {
    Q_OBJECT
public:
    Tftempointervalo(Mensagens &mensagens, Som &som, QWidget *pai = nullptr);
    ~Tftempointervalo() override;

    // What the engine says of the window: seconds, which clock, what comes next.
    void Configura(const DadosJanela &dados);

    int SegundosRestantes = 0;
    QTimer *tmInterseg;
    bool Cancelada() const { return m_cancelada; }
    QString TextoIntervalo() const;
    QString TextoTroca() const;

    void tmIntersegTimer();
    void btOKClick();
    void btCancelarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void reject() override;
    void done(int resultado) override;

private:
    void MostraTempo();

    std::unique_ptr<Ui::Tftempointervalo> ui;
    Mensagens &m_mensagens;
    Som &m_som;
    bool m_cancelada = false;
};
