#include "ProgramaVyrax.h"

#include "ArquivosPrivados.h"
#include "AvaliacaoPrincipal.h"
#include "CopiaSeguranca.h"
#include "LigaCadastros.h"
#include "LigaParametros.h"
#include "LigaResultados.h"
#include "Pastas.h"
#include "Mensagens.h"
#include "Tfbackup.h"
#include "Tfdados.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStatusBar>

namespace {

// A later start asked for this copy: show it, restored and in front.
void TrazParaFrente(QWidget &janela)
{
    janela.setWindowState((janela.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    janela.show();
    janela.raise();
    janela.activateWindow();
}

// The database and the side files SQLite may have left beside it, taken
// from the other accounts of the machine before the session opens (SQLite
// gives the side files it makes the database's mode). Tells the first file
// that stays open to others.
struct ApertoBanco {
    privado::ResultadoAperto Resultado;
    QString Arquivo;
};
ApertoBanco ApertaBanco(const QString &banco)
{
    ApertoBanco aperto{{}, banco};
    for (const char *sufixo : {"", "-journal", "-wal", "-shm"}) {
        const QString arquivo = banco + QLatin1String(sufixo);
        const privado::ResultadoAperto r = privado::Aperta(arquivo);
        if (r.Estado == privado::Aperto::Impossivel)
            return {r, arquivo};
        if (r.Estado == privado::Aperto::Apertado)
            aperto.Resultado.Estado = privado::Aperto::Apertado;
    }
    return aperto;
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

    ApertoBanco aperto;
    const bool aberto = principal.FormCreate([&principal, &aperto] {
        const QString banco = Tfdados::BancoPadrao();
        // A server guards its own files.
        if (!banco::EhServidor(banco))
            aperto = ApertaBanco(banco);
        principal.DefineModuloDados(std::make_unique<Tfdados>(Tfdados::Arquivo{banco}));
        return principal.ModuloDados()->BancoOK();
    });
    m_splash.close();
    if (!aberto) {
        m_codigoSaida = 1;
        return false;
    }
    if (aperto.Resultado.Estado == privado::Aperto::Apertado)
        principal.statusBar()->showMessage(
            QStringLiteral("O Banco de Dados podia ser lido por outras contas deste computador; agora só esta conta o lê."));
    else if (aperto.Resultado.Estado == privado::Aperto::Impossivel)
        m_mensagens.Caixa(&principal, QStringLiteral("Atenção"),
                          QStringLiteral("O arquivo %1 pode ser lido por outras contas deste computador e não foi possível "
                                         "restringi-lo (%2).\rEle guarda nomes, datas de nascimento e medidas de saúde "
                                         "dos avaliados: peça ao responsável pelo computador que o deixe legível só pela "
                                         "conta que usa o Vyrax-PRO.")
                              .arg(aperto.Arquivo, aperto.Resultado.Motivo),
                          Icone::Exclamacao, Botoes::Ok);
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
