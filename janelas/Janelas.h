#pragma once
// Looks shared by the program's own windows.

#include <QColor>

class QWidget;

// The light blue background of the program's windows (RGB 122, 197, 228).
inline const QColor CorJanela{122, 197, 228};

// Fills the window's background with CorJanela.
void PintaCorJanela(QWidget *janela);

// Puts a window, at the size its layout needs, in the middle of the part of
// its screen the desktop leaves free.
void CentraNaTela(QWidget *janela);

// A form keeps the size its layout gives it: the window manager offers no
// resizing and draws no resize handle along its bottom edge.
void FixaTamanho(QWidget *janela);
