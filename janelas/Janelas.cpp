#include "Janelas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void PintaCorJanela(QWidget *janela)
{
    QPalette paleta = janela->palette();
    paleta.setColor(QPalette::Window, CorJanela);
    janela->setPalette(paleta);
    janela->setAutoFillBackground(true);
}

void CentraNaTela(QWidget *janela)
{
    const QScreen *tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // The size the layout gives the window, which the system's fonts may
    // make larger than designed, centred in what the desktop leaves free.
    janela->resize(janela->size().expandedTo(janela->minimumSizeHint()));
    const QRect area = tela->availableGeometry();
    const QSize tamanho = janela->frameSize().isEmpty() ? janela->size() : janela->frameSize();
    janela->move(area.x() + std::max(0, (area.width() - tamanho.width()) / 2),
                 area.y() + std::max(0, (area.height() - tamanho.height()) / 2));
}

void FixaTamanho(QWidget *janela)
{
    janela->setFixedSize(janela->size().expandedTo(janela->minimumSizeHint()));
}
