#pragma once
// Where the parameters window opens: the main window's "&Parâmetros" (with
// the commands and the supervision off while it is open) and the
// new-evaluation window's "&Parâmetros". It opens again as long as
// "&Confirmar" found the parameters inconsistent and the user chose to fix
// them at once.

#include "Localizar.h"
#include "untProtocolo.h"

#include <QObject>

class AvaliacaoPrincipal;
class Mensagens;
class Tfdados;
class TfPrincipal;

class ParametrosPrincipal : public QObject {
    Q_OBJECT
public:
    // Lives as long as the main window, its parent. `porta`: the interface
    // port the main window owns.
    ParametrosPrincipal(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens, TPorta &porta,
                        AvaliacaoPrincipal &avaliacao);

    // The window over `pai`, modal, shown again while the user asks to.
    void Abre(QWidget *pai);

private:
    Tfdados &m_dados;
    Mensagens &m_mensagens;
    TPorta &m_porta;
    // The transducer registry's search lasts the whole run.
    EstadoLocalizar m_localizarTransdutor;
};
