/*
 * Implements PainelSupervisao by passing each call on to the main window, and owns the
 * SupervisaoInterface that draws on it. The constructor gives the window a set of callbacks, so
 * the window's timer tick, port close and reopen, re-identify and communication command all reach
 * the supervision. The destructor clears those callbacks. The communication command frees the
 * port, runs TfConfCOM modally and stores the chosen port only when the dialog is accepted.
 */
#include "SupervisaoPrincipal.h"

#include "TfConfCOM.h"
#include "TfPrincipal.h"

#include <QTimer>

// listaPortas is copied into m_listaPortas and then moved into m_supervisao. This works because
// members initialize in declaration order, and m_listaPortas comes before m_supervisao, so the
// copy is taken before the move.
SupervisaoPrincipal::SupervisaoPrincipal(TfPrincipal &principal, Mensagens &mensagens,
                                         SupervisaoInterface::ListaPortasFn listaPortas)
    : m_principal(principal),
      m_mensagens(mensagens),
      m_listaPortas(listaPortas),
      m_supervisao(*this, std::move(listaPortas))
{
    m_principal.DefineLigacao({
        .Supervisiona = [this] { m_supervisao.tmSensorTimer(); },
        .FechaPorta = [this] { m_supervisao.FechaPorta(); },
        .ReabrePorta = [this] { m_supervisao.ReabrePorta(); },
        .ConfiguraComunicacao = [this] { ConfiguraComunicacao(); },
        .Reidentifica = [this] { m_supervisao.Reidentifica(); },
    });
}

SupervisaoPrincipal::~SupervisaoPrincipal()
{
    // Empty callbacks mean the window no longer calls into this object once it is destroyed.
    m_principal.DefineLigacao({});
}

void SupervisaoPrincipal::ConfiguraComunicacao()
{
    // The supervision's port is released first, so the dialog's availability checks and test can
    // open the same port themselves.
    m_supervisao.LiberaPorta();
    TfConfCOM janela(m_mensagens, &m_principal, m_listaPortas);
    if (janela.exec() == QDialog::Accepted)
        m_principal.DefinePortaCOM(janela.PortaEscolhida());
}

void SupervisaoPrincipal::AjustaLedSensor(int estado)
{
    // The supervision always drives LED 1 of the window.
    m_principal.AjustaLedSensor(1, estado);
}

void SupervisaoPrincipal::MostraPorta(const QString &texto, const QString &dica, int larguraLed)
{
    m_principal.MostraPorta(texto, dica, larguraLed);
}

void SupervisaoPrincipal::Loga(const QString &linha)
{
    m_principal.Loga(linha);
}

void SupervisaoPrincipal::AjustaBarraEspaco()
{
    m_principal.AjustaBarraEspaco();
}

int SupervisaoPrincipal::IntervaloSupervisao() const
{
    return m_principal.TimerSensor()->interval();
}

void SupervisaoPrincipal::DefineIntervaloSupervisao(int ms)
{
    m_principal.TimerSensor()->setInterval(ms);
}

QString SupervisaoPrincipal::PortaCOM() const
{
    return m_principal.PortaCOM();
}

void SupervisaoPrincipal::DefinePortaCOM(const QString &porta)
{
    m_principal.DefinePortaCOM(porta);
}
