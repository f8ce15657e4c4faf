#pragma once
// A chart in a window. The model changes as often as it likes; the widget
// looks at its version at most 60 times a second and repaints only when it
// moved, so a curve fed hundreds of points a second costs a few repaints.

#include "Grafico.h"

#include <QTimer>
#include <QWidget>

namespace grafico {

class WidgetGrafico : public QWidget {
    Q_OBJECT
public:
    explicit WidgetGrafico(QWidget *pai = nullptr);
    Grafico &Modelo() { return m_modelo; }
    const Grafico &Modelo() const { return m_modelo; }
    QSize sizeHint() const override { return QSize(480, 300); }
    QSize minimumSizeHint() const override { return QSize(120, 80); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void confere();

    Grafico m_modelo;
    CacheTextos m_textos;
    QTimer m_relogio;
    quint64 m_versaoDesenhada = 0;
};

} // namespace grafico
