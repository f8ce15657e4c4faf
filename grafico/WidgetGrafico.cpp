/*
 * Repaints the chart only when its model's version differs from the one last painted, checked by a
 * 16 ms timer that runs only while the widget is shown.
 */
#include "WidgetGrafico.h"

#include <QPainter>

namespace grafico {

WidgetGrafico::WidgetGrafico(QWidget *pai) : QWidget(pai)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt does not erase the background before painting, so each paint must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_relogio.setInterval(16);
    m_relogio.setTimerType(Qt::CoarseTimer);
    connect(&m_relogio, &QTimer::timeout, this, &WidgetGrafico::confere);
}

void WidgetGrafico::confere()
{
    if (m_modelo.Versao() != m_versaoDesenhada)
        update();
}

void WidgetGrafico::paintEvent(QPaintEvent *)
{
    m_versaoDesenhada = m_modelo.Versao();
    QPainter p(this);
    Desenha(m_modelo, p, QRectF(rect()), m_textos);
}

// A hidden chart needs no clock: it is painted afresh when shown.
void WidgetGrafico::showEvent(QShowEvent *)
{
    m_relogio.start();
}

void WidgetGrafico::hideEvent(QHideEvent *)
{
    m_relogio.stop();
}

} // namespace grafico
