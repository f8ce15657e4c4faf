#pragma once
// Scripted message boxes that can also act when a box with a given beginning
// shows: a test puts the load on the transducer when a calibration asks for it.

#include "MensagensRoteiro.h"

#include <QList>
#include <QPair>

#include <functional>

class MensagensComAcoes : public MensagensRoteiro {
public:
    QList<QPair<QString, std::function<void()>>> AoMostrar;

    Botao Caixa(QWidget *pai, const QString &titulo, const QString &texto, Icone icone, Botoes botoes) override
    {
        for (const auto &[inicio, acao] : AoMostrar)
            if (texto.startsWith(inicio))
                acao();
        return MensagensRoteiro::Caixa(pai, titulo, texto, icone, botoes);
    }
};
