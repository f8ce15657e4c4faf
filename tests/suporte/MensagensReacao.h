#pragma once
// The scripted message service with a hand on each box: before a message box
// is answered the test acts (puts the load on the transducer, releases a
// lock, lifts a file-size limit, notes the moment) and may script the answer
// then with Responde(). Links vyrax_mensagens_teste.

#include "MensagensRoteiro.h"

#include <QList>
#include <QPair>

#include <functional>

class MensagensReacao : public MensagensRoteiro {
public:
    // Called with each message box's text and buttons before it is answered.
    std::function<void(const QString &texto, Botoes botoes)> AntesDeResponder;
    // Actions for the boxes whose text begins as given, in order.
    QList<QPair<QString, std::function<void()>>> AoMostrar;

    Botao Caixa(QWidget *pai, const QString &titulo, const QString &texto, Icone icone, Botoes botoes) override
    {
        for (const auto &[inicio, acao] : AoMostrar)
            if (texto.startsWith(inicio))
                acao();
        if (AntesDeResponder)
            AntesDeResponder(texto, botoes);
        return MensagensRoteiro::Caixa(pai, titulo, texto, icone, botoes);
    }
};
