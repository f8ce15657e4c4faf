#pragma once
// The tool's two small windows: the countdown before a delayed start and the
// operator-screen mock-up "IHM".

#include <QDialog>
#include <QMainWindow>
#include <QPixmap>

#include <cstdint>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class TfrmTpoRegressivo;
class TfrmAplicativo;
} // namespace Ui

// "Iniciar...": counts whole seconds down and closes itself at 0.
// A round sensor lamp with a highlight, 22 pixels across.
QPixmap Led(QColor cor);

class TfrmTpoRegressivo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTpoRegressivo(std::uint8_t segundos, QWidget *pai = nullptr);
    ~TfrmTpoRegressivo() override;

    std::uint8_t Restante() const { return m_restante; }
    QTimer *Tempo;
    void TempoTimer();

private:
    std::unique_ptr<Ui::TfrmTpoRegressivo> ui;
    std::uint8_t m_restante;
};

// The operator's screen as it is meant to look: only "&Fim" does something.
class TfrmAplicativo : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmAplicativo(QWidget *pai = nullptr);
    ~TfrmAplicativo() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::unique_ptr<Ui::TfrmAplicativo> ui;
    QLabel *Label1;
};
