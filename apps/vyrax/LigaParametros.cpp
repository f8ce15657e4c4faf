/*
 * Opens the parameters window from two places and shows it again while the window's
 * ReaberturaPedida asks for it. From the main window it opens through DefineJanela, and the repeat
 * is a queued trigger of the action. From the evaluation window, Abre runs it modally in a loop.
 * Every opening shares the one transducer search state.
 */
#include "LigaParametros.h"

#include "AvaliacaoPrincipal.h"
#include "TfParametros.h"
#include "TfPrincipal.h"

#include <QAction>

ParametrosPrincipal::ParametrosPrincipal(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens, TPorta &porta,
                                         AvaliacaoPrincipal &avaliacao)
    : QObject(&principal), m_dados(dados), m_mensagens(mensagens), m_porta(porta)
{
    QAction *acao = principal.findChild<QAction *>(QStringLiteral("Parametros"));
    // Capturing acao lets the finished handler hang the repeat on the action itself.
    principal.DefineJanela(acao, [this, acao](QWidget *pai) {
        auto janela = std::make_unique<TfParametros>(m_dados, m_mensagens, m_porta, m_localizarTransdutor, pai);
        // Asked to fix the parameters: the action runs again once the main
        // window has its commands back, after this window is gone.
        connect(janela.get(), &QDialog::finished, acao, [acao, janela = janela.get()] {
            if (janela->ReaberturaPedida())
                connect(janela, &QObject::destroyed, acao, &QAction::trigger, Qt::QueuedConnection);
        });
        return janela;
    });
    avaliacao.DefineAbreParametros([this](QWidget *pai) { Abre(pai); });
}

void ParametrosPrincipal::Abre(QWidget *pai)
{
    // The flag starts true so the window shows at least once; each pass builds a fresh window.
    for (bool outraVez = true; outraVez;) {
        TfParametros janela(m_dados, m_mensagens, m_porta, m_localizarTransdutor, pai);
        janela.exec();
        outraVez = janela.ReaberturaPedida();
    }
}
