#include "ProgramaVyrax.h"

#include "AvaliacaoPrincipal.h"
#include "CopiaSeguranca.h"
#include "LigaCadastros.h"
#include "LigaParametros.h"
#include "LigaResultados.h"
#include "Pastas.h"
#include "Tfbackup.h"
#include "Tfdados.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>

namespace {

// A later start asked for this copy: show it, restored and in front.
void TrazParaFrente(QWidget &janela)
{
    janela.setWindowState((janela.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    janela.show();
    janela.raise();
    janela.activateWindow();
}

} // namespace

ProgramaVyrax::ProgramaVyrax(Mensagens &mensagens)
    : m_mensagens(mensagens), m_instancia(InstanciaUnica::NomePadrao())
{
}

ProgramaVyrax::~ProgramaVyrax() = default;

bool ProgramaVyrax::Inicia()
{
    m_splash.show();
    m_splash.repaint();

    // The title the desktop shows for the program. (The display name is left
    // alone: the desktop would append it to every window caption.)
    QApplication::setApplicationName(QStringLiteral("Vyrax-PRO"));

    if (m_instancia.OutraEmExecucao()) {
        m_codigoSaida = 0;
        return false;
    }

    m_principal = std::make_unique<TfPrincipal>(m_mensagens);
    TfPrincipal &principal = *m_principal;
    QObject::connect(&m_instancia, &InstanciaUnica::AtivacaoPedida, &principal,
                     [&principal] { TrazParaFrente(principal); });
    m_supervisao = std::make_unique<SupervisaoPrincipal>(principal, m_mensagens);

    const bool aberto = principal.FormCreate([&principal] {
        principal.DefineModuloDados(std::make_unique<Tfdados>());
        return principal.ModuloDados()->BancoOK();
    });
    m_splash.close();
    if (!aberto) {
        m_codigoSaida = 1;
        return false;
    }
    LigaCadastros(principal, *principal.ModuloDados(), m_mensagens);
    principal.DefineJanela(principal.findChild<QAction *>(QStringLiteral("Backup")), [this, &principal](QWidget *pai) {
        return std::make_unique<Tfbackup>(*principal.ModuloDados(), m_mensagens,
                                          [&principal] { principal.Contadores().BackupFeito(); }, pai);
    });
    // Owned by the window: it lives as long as the panels it draws on.
    LigaResultados(principal, *principal.ModuloDados(), m_mensagens);
    auto *avaliacao = new AvaliacaoPrincipal(principal, *principal.ModuloDados(), m_mensagens,
                                             m_supervisao->Supervisao(),
                                             pastas::Recursos(QCoreApplication::applicationDirPath()));
    avaliacao->DefineJanelaGraficos([this](QWidget *pai) { AbreConfGrafico(m_mensagens, pai); });
    new ParametrosPrincipal(principal, *principal.ModuloDados(), m_mensagens, m_supervisao->Supervisao().PortaInterface(),
                            *avaliacao);
    principal.showMaximized();
    // What a program that stopped before saving left behind.
    copia::RemovePastasAbandonadas(principal.ModuloDados()->Pasta());
    avaliacao->OfereceRecuperacao();
    return true;
}
