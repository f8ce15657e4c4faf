/*
 * Runs one evaluation from the main window, from asking who is evaluated to saving or keeping the
 * result. IniciaAvaliacao shows the dialogs, checks the interface, hands the port to the
 * acquisition, prepares engine and display, and opens a journal. The zero-interval timer then
 * drives Coleta until the engine calls SalvaAvaliacao, which defers Salva to the next event-loop
 * pass. While the evaluation holds the port, interface supervision and the window's actions are
 * switched off, and Libera switches them back on. The same journal files let OfereceRecuperacao
 * save, at a later start, evaluations that were never confirmed in the database.
 */
#include "AvaliacaoPrincipal.h"

#include "Demonstracao.h"
#include "DisplayAvaliacao.h"
#include "JanelasTempo.h"
#include "Mensagens.h"
#include "Numeros.h"
#include "AjustesVyrax.h"
#include "RecuperacaoAvaliacao.h"
#include "Som.h"
#include "SupervisaoInterface.h"
#include "TfPrincipal.h"
#include "Tfdados.h"
#include "Tfinicio.h"
#include "Tfload.h"
#include "Tfnovaavaliacao.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace {

const QString Atencao = QStringLiteral("Atenção");
// Status-bar prefix during collection; the journal warning and the link-quality counts are
// appended to it, never shown alone.
const QString TextoColetando = QStringLiteral("Coletando... (Pressione SHIFT+ESC para encerrar)");

// The contraction pair of the equipment: the row the parameters window
// left selected, else the first.
NomesContracao ParAtual(Tfdados &dados, const AjustesVyrax &ajustes)
{
    const QList<Registro> pares = dados.Linhas(QStringLiteral("TBcontracao"), {}, {QStringLiteral("Cod")});
    // An empty contraction table gives a default-constructed pair of names.
    if (pares.isEmpty())
        return {};
    const long long indice = ajustes.Inteiro(ajuste::ListaIndex);
    // An index outside the rows falls back to the first one: with three rows, a stored -1 or 5
    // both select row 0.
    const Registro &par = pares.at(indice >= 0 && indice < pares.size() ? qsizetype(indice) : 0);
    // The third member is false for real pairs; only the demonstration names built in
    // IniciaAvaliacao set it true.
    return {par.Valor(QStringLiteral("PrimeiraAgo")).toString(), par.Valor(QStringLiteral("SegundaAnt")).toString(),
            false};
}

} // namespace

// The display is given *m_som, so the sound object must already exist when the display is built;
// the QObject parent ties this object's lifetime to the main window.
AvaliacaoPrincipal::AvaliacaoPrincipal(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens,
                                       SupervisaoInterface &supervisao, const QString &pastaPrograma)
    : QObject(&principal), m_principal(principal), m_dados(dados), m_mensagens(mensagens),
      m_supervisao(supervisao), m_som(std::make_unique<Som>(pastaPrograma)),
      m_display(std::make_unique<DisplayAvaliacao>(principal, *m_som)),
      m_avaliacao(std::make_unique<Avaliacao>(*this)), m_coleta(new QTimer(this))
{
    m_coleta->setObjectName(QStringLiteral("tmColeta"));
    // With a zero interval the timeout fires on every idle pass of the event loop, so Coleta polls
    // as often as the loop allows.
    m_coleta->setInterval(0);
    connect(m_coleta, &QTimer::timeout, this, &AvaliacaoPrincipal::Coleta);

    // A normal start clears the demonstration state that Demonstracao may have left set by an
    // earlier run.
    principal.DefineIniciaAvaliacao([this] {
        m_nomesDemonstracao = false;
        m_janelaDemonstracao = 0;
        IniciaAvaliacao();
    });
    // Menu actions are found by object name; a missing action is simply not connected.
    if (auto *acao = principal.findChild<QAction *>(QStringLiteral("MenuContinuo")))
        connect(acao, &QAction::triggered, this, &AvaliacaoPrincipal::MenuContinuoClick);
    if (auto *acao = principal.findChild<QAction *>(QStringLiteral("MenuIntermitente")))
        connect(acao, &QAction::triggered, this, &AvaliacaoPrincipal::MenuIntermitenteClick);
    // Filtering the whole application catches Shift+Esc whatever widget has focus; the destructor
    // removes the filter again.
    qApp->installEventFilter(this);
}

AvaliacaoPrincipal::~AvaliacaoPrincipal()
{
    qApp->removeEventFilter(this);
    // The timer is stopped so that Coleta cannot run on objects that are being destroyed.
    m_coleta->stop();
}

// ---- start ------------------------------------------------------------------

void AvaliacaoPrincipal::MenuContinuoClick() { Demonstracao(false); }
void AvaliacaoPrincipal::MenuIntermitenteClick() { Demonstracao(true); }

void AvaliacaoPrincipal::Demonstracao(bool intermitente)
{
    // A demonstration is refused while an evaluation runs or while a new evaluation could not be
    // started.
    if (m_emAndamento || !m_principal.findChild<QAction *>(QStringLiteral("NovaAvaliacao"))->isEnabled())
        return;
    m_principal.AtivaSupervisao(false);
    m_principal.HabilitaAcoes(false);
    m_nomesDemonstracao = true;
    AjustesVyrax ajustes;
    QString teste = intermitente ? QStringLiteral("TI") : QStringLiteral("TC");
    // The intercalated one-contraction scheme has no rests between cycles.
    if (intermitente && Esquema::DoTexto(ajustes.Texto(ajuste::Esquema)) == Esquema::E4i)
        teste = QStringLiteral("TC");
    // Both keys are written to the stored settings before IniciaAvaliacao, which reads them back
    // through CarregaConfiguracao.
    ajustes.Grava(ajuste::Demo, QStringLiteral("Demo1"));
    ajustes.Grava(ajuste::STeste, teste);
    // Passed unchanged to the display's Zera; a normal start resets it to 0.
    m_janelaDemonstracao = 1200;
    IniciaAvaliacao();
}

void AvaliacaoPrincipal::Libera()
{
    // Undoes what Demonstracao and the start steps switch off; most early exits of IniciaAvaliacao
    // return through here.
    m_principal.AtivaSupervisao(true);
    m_principal.HabilitaAcoes(true);
}

void AvaliacaoPrincipal::IniciaAvaliacao()
{
    // The last evaluation stays on screen until the next one starts.
    m_display->MostraLogo(true);

    // 1. Who is evaluated.
    const qint64 numero = m_dados.ProximaChave(QStringLiteral("TBresultados"));
    // Taken once, so the dialog and the stored header show the same date and time.
    const QDateTime data = QDateTime::currentDateTime();
    {
        // The dialog lives only inside this block; the lambdas below capture it by reference and
        // are handed only to the dialog itself.
        Tfnovaavaliacao janela(m_dados, m_mensagens, &m_principal);
        janela.DefineAvaliacao(numero, data.date());
        // When no opener is registered the dialog gets an empty function and so no callback.
        janela.DefineJanelas(m_abreParametros ? std::function<void()>([this, &janela] { m_abreParametros(&janela); })
                                              : std::function<void()>(),
                             m_abreGraficos ? std::function<void()>([this, &janela] { m_abreGraficos(&janela); })
                                            : std::function<void()>());
        // Cancelling leaves nothing behind: no header is stored and the port has not yet been
        // touched.
        if (janela.exec() != QDialog::Accepted)
            return Libera();
        // The header exists only once the dialog is accepted; the key is narrowed to int here.
        m_cabecalho = CabecalhoAvaliacao{int(numero), data, janela.Dados()};
    }

    // 2, 3. The last word before the start, with the interface watched.
    m_display->MostraLogo(false);
    // Supervision runs while the start dialog is open so that the sensor LED can change before the
    // check below.
    m_principal.AtivaSupervisao(true);
    {
        Tfinicio inicio(&m_principal);
        if (inicio.exec() != QDialog::Accepted) {
            m_display->MostraLogo(true);
            return Libera();
        }
    }

    // 4. Nothing starts before the interface is known. The LED may still be
    // grey when "Início..." was answered before a supervision tick ran: the
    // supervision's own state decides then.
    if (m_principal.EstadoLedSensor(1) == led::Vermelho || !m_supervisao.InterfaceIdentificada()) {
        m_mensagens.Caixa(&m_principal, QString(), QStringLiteral("Aguarde o Sensor identificar o dispositivo antes de Iniciar!"),
                          Icone::Exclamacao, Botoes::Ok);
        m_display->MostraLogo(true);
        // Supervision was already switched on above, so only the actions need to come back.
        return m_principal.HabilitaAcoes(true);
    }

    // 5. The interface is ours from here to the save.
    m_principal.AtivaSupervisao(false);
    Pausa(250);
    TPorta &porta = m_supervisao.PortaInterface();
    // Buffers are cleared only when the port tests true.
    if (porta)
        LimpaBuffers(porta);
    AjustesVyrax ajustes;
    Aquisicao &aquisicao = m_avaliacao->aquisicao;
    // The acquisition keeps a pointer to the port, which belongs to the supervision object.
    aquisicao.DefinePorta(&porta);
    const int frequencia = int(ajustes.Inteiro(ajuste::Frequencia));
    if (!aquisicao.ConfiguraLeitura(frequencia, false)) {
        m_mensagens.Caixa(&m_principal, QString(), QStringLiteral("Falha na configuração do dispositivo."),
                          Icone::Exclamacao, Botoes::Ok);
        m_display->MostraLogo(true);
        return Libera();
    }

    // 6 - 8. Settings, reset, scheme.
    const NomesContracao nomes = m_nomesDemonstracao ? NomesContracao{{}, {}, true} : ParAtual(m_dados, ajustes);
    const ConfiguracaoTeste cfg = CarregaConfiguracao(ajustes, nomes);
    // The scheme as loaded is written back to the settings, so later reads of the key see the one
    // in use.
    ajustes.Grava(ajuste::Esquema, TextoEsquema(cfg.esquema));
    // A weight that is missing, unparsable, zero or negative is replaced by 70 here and again when
    // the journal is opened.
    const double peso = numeros::LeDecimal(m_cabecalho.Pessoa.peso).value_or(0);
    m_avaliacao->Inicia(cfg, peso > 0 ? peso : 70);
    if (cfg.Demonstracao) {
        // Computed on the first demonstration only: the program starts without it.
        if (m_gravacao.empty())
            m_gravacao = GravacaoDemonstracao();
        aquisicao.DefineGravacao(m_gravacao);
    }
    m_display->Zera(cfg, aquisicao.TamanhoLote(), m_janelaDemonstracao);
    // The end reason of the previous test is dropped, and any Shift+Esc still pending is discarded
    // so that it cannot end the new test at once.
    m_fim.reset();
    m_teclasFim = false;

    // This check comes after the engine and display were reset, so a failed configuration leaves
    // them zeroed, with the charts hidden.
    if (cfg.esquema == Esquema::Nenhum) {
        // 10. The settings do not describe a test.
        for (const ajuste::Chave *chave :
             {&ajuste::IniciaLateral, &ajuste::LateralContraria, &ajuste::IniciaContracao, &ajuste::ContracaoContraria})
            ajustes.Grava(*chave, QString());
        m_display->OcultaGraficos();
        // Actions are freed before the questions, so the Parameters action triggered below can
        // run.
        Libera();
        const Botao resposta = m_mensagens.Caixa(
            &m_principal, QStringLiteral("Falha nos Parametros"),
            QStringLiteral("Falha nas definições dos Parametros.\rFavor verificar corretamente as definições dos "
                           "parametros.\rDeseja fazer isto agora ?"),
            Icone::Erro, Botoes::YesNo);
        if (resposta == Botao::Yes) {
            if (auto *parametros = m_principal.findChild<QAction *>(QStringLiteral("Parametros")))
                parametros->trigger();
            return;
        }
        m_mensagens.Caixa(&m_principal, QStringLiteral("Aviso"),
                          QStringLiteral("Sem a definição correta dos parâmetros, \r não será possivel realizar "
                                         "avaliações."),
                          Icone::Exclamacao, Botoes::Ok);
        return;
    }

    // 9. Charts, countdown, acquisition.
    m_display->MontaGraficos();
    // The countdown runs only for a positive time; cancelling it marks the display as cancelled.
    if (cfg.TempoRegressivo > 0) {
        Tftemporegressivo contagem(m_mensagens, *m_som, &m_principal);
        contagem.SegundosRestantes = cfg.TempoRegressivo;
        contagem.tmTempo->start();
        if (contagem.exec() != QDialog::Accepted) {
            m_display->MostraCancelada();
            m_display->MostraLogo(true);
            return Libera();
        }
    }
    // The journal is opened before reading starts, so the engine can write into it from the very
    // first sample.
    AbreDiario(ajustes, nomes, peso > 0 ? peso : 70);
    // While this is set, FalhaIniciarLeitura stays silent and the failure is reported once, below.
    m_iniciando = true;
    const bool iniciou = aquisicao.IniciaLeitura();
    m_iniciando = false;
    if (!iniciou) {
        // Nothing was recorded yet, so the journal file is deleted rather than kept for recovery.
        FechaDiario(true);
        m_mensagens.Caixa(&m_principal, Atencao, QStringLiteral("Falha ao Iniciar. Favor tenta novamente."),
                          Icone::Exclamacao, Botoes::Ok);
        return Libera();
    }
    // Arms the Shift+Esc capture and blocks a demonstration start until SalvaAvaliacao clears it.
    m_emAndamento = true;
    m_display->MostraBarra(true);
    MostraStatus(TextoColetando + m_avisoDiario);
}

void AvaliacaoPrincipal::AbreDiario(const AjustesVyrax &ajustes, const NomesContracao &nomes, double peso)
{
    // Any earlier journal is closed but left on disk.
    FechaDiario(false);
    QString erro;
    // Cria may return null and fill erro; the engine is then given a null journal and the status
    // bar carries the warning for the whole test.
    m_diario = DiarioAvaliacao::Cria(DiarioAvaliacao::Pasta(m_dados.Pasta()),
                                     {QStringLiteral("vyrax"), m_cabecalho, ajustes.Registro().Secao(SecaoDados), nomes, peso},
                                     &erro);
    m_avaliacao->motor.DefineDiario(m_diario.get());
    m_avisoDiario = m_diario ? QString()
                             : QStringLiteral("    |    Esta avaliação não está protegida contra falhas (%1)").arg(erro);
}

void AvaliacaoPrincipal::FechaDiario(bool remove)
{
    // The engine is detached first so it never writes into a journal that is being removed or
    // destroyed.
    m_avaliacao->motor.DefineDiario(nullptr);
    if (m_diario && remove)
        m_diario->Remove();
    m_diario.reset();
}

// ---- acquisition ------------------------------------------------------------

void AvaliacaoPrincipal::AtivaColeta(bool ativa)
{
    if (!ativa)
        return m_coleta->stop();
    // The pace clock and the delivered count restart with every activation, so replay pace is
    // measured from this start.
    m_ritmo.start();
    m_demoEntregues = 0;
    m_coleta->start();
}

// A demonstration value is replayed per idle pass; at the recording's
// pace when asked to, so that the curve can be watched as it was recorded.
void AvaliacaoPrincipal::Coleta()
{
    Aquisicao &aquisicao = m_avaliacao->aquisicao;
    // Live reading, and a demonstration not replayed at its recorded pace, take one ColetaAmostras
    // call per idle pass.
    if (!aquisicao.DemoAtivo() || !m_demoTempoReal)
        return aquisicao.ColetaAmostras();
    // Samples due equal elapsed milliseconds times the frequency over 1000: after 500 ms at 600
    // Hz, 300 are due.
    const qint64 devidos = m_ritmo.elapsed() * m_avaliacao->motor.Configuracao().Frequencia / 1000;
    // At most 200 per pass keeps the window responsive; a larger lag is caught up over the
    // following passes, and replay stops as soon as reading ends.
    for (int i = 0; m_demoEntregues < devidos && i < 200 && aquisicao.LendoInterface(); ++i, ++m_demoEntregues)
        aquisicao.ColetaAmostras();
}

bool AvaliacaoPrincipal::TeclasEncerramento()
{
    // Reading clears the flag, so each Shift+Esc press is reported only once.
    return std::exchange(m_teclasFim, false);
}

bool AvaliacaoPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    // Keys are only recorded, never consumed, and only while a test runs; Shift held with other
    // modifiers still counts.
    if (m_emAndamento && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Escape && (tecla->modifiers() & Qt::ShiftModifier))
            m_teclasFim = true;
    }
    return QObject::eventFilter(objeto, evento);
}

void AvaliacaoPrincipal::FalhaIniciarLeitura()
{
    // At the start the start routine says it in its own words.
    if (m_iniciando)
        return;
    m_mensagens.Caixa(&m_principal, Atencao, QStringLiteral("Falha ao Iniciar Leitura"), Icone::Exclamacao,
                      Botoes::Ok);
}

void AvaliacaoPrincipal::QualidadeLigacao(int quadrosDanificados, int errosDispositivo)
{
    // Replaces the whole status message, so the journal warning is appended again each time.
    MostraStatus(TextoColetando
                 + QStringLiteral("    |    Ligação com falhas: %1 quadro(s) danificado(s), %2 erro(s) da interface")
                       .arg(quadrosDanificados)
                       .arg(errosDispositivo)
                 + m_avisoDiario);
}

void AvaliacaoPrincipal::MostraStatus(const QString &texto)
{
    // Without a status bar named "sb" nothing is shown; repaint paints the text immediately
    // instead of on a later event-loop pass.
    if (auto *barra = m_principal.findChild<QStatusBar *>(QStringLiteral("sb"))) {
        barra->showMessage(texto);
        barra->repaint();
    }
}

// ---- display ----------------------------------------------------------------

void AvaliacaoPrincipal::MostraForca(double kgf, double) { m_display->MostraForca(kgf); }
// The engine's display calls go straight to the display object; MostraForca drops its second
// value.
void AvaliacaoPrincipal::MostraRamo(const QString &esq) { m_display->MostraRamo(esq); }
void AvaliacaoPrincipal::MostraContracao(const QString &l133) { m_display->MostraContracao(l133); }
void AvaliacaoPrincipal::MostraCiclos(int ciclos) { m_display->MostraCiclos(ciclos); }
void AvaliacaoPrincipal::MostraNumeroContracao(int numero) { m_display->MostraNumeroContracao(numero); }
void AvaliacaoPrincipal::AtualizaRelogio(int minutos, int segundos) { m_display->AtualizaRelogio(minutos, segundos); }
void AvaliacaoPrincipal::PontoGrafico(double kgf, Cor cor) { m_display->PontoGrafico(kgf, cor); }
void AvaliacaoPrincipal::PontoContracao(double kgf, bool contraria, const QString &lateral)
{
    m_display->PontoContracao(kgf, contraria, lateral);
}
void AvaliacaoPrincipal::ContracaoCompleta(const ResumoContracao &resumo) { m_display->ContracaoCompleta(resumo); }
void AvaliacaoPrincipal::MostraPico(double pico, double tempoPico, bool negativo, bool valorAtualizado)
{
    m_display->MostraPico(pico, tempoPico, negativo, valorAtualizado);
}
void AvaliacaoPrincipal::ColoreUltimoPonto(Cor cor) { m_display->ColoreUltimoPonto(cor); }
void AvaliacaoPrincipal::ColoreSerie(Cor cor) { m_display->ColoreSerie(cor); }

// ---- windows and end --------------------------------------------------------

RespostaJanela AvaliacaoPrincipal::AbreJanela(const DadosJanela &dados)
{
    // The display is brought up to date before the modal window blocks it.
    m_display->Refresca();
    Tftempointervalo janela(m_mensagens, *m_som, &m_principal);
    janela.Configura(dados);
    janela.tmInterseg->start();
    janela.exec();
    // Only the window's cancel state matters; the result of exec is ignored.
    return janela.Cancelada() ? RespostaJanela::Cancelar : RespostaJanela::Continuar;
}

// Called inside the engine step that ended the test: the save runs once
// that step has returned, on exactly the records the engine then holds.
void AvaliacaoPrincipal::SalvaAvaliacao(const FimAvaliacao &fim)
{
    m_fim = fim;
    // Clearing the flag stops the Shift+Esc capture before the save questions open.
    m_emAndamento = false;
    emit AquisicaoEncerrada();
    // Salva therefore runs on a later event-loop pass, outside the engine call.
    QTimer::singleShot(0, this, &AvaliacaoPrincipal::Salva);
}

void AvaliacaoPrincipal::Salva()
{
    MotorAvaliacao &motor = m_avaliacao->motor;
    const ConfiguracaoTeste &cfg = motor.Configuracao();
    // Reading stops first, so no sample is added while the records are saved.
    m_avaliacao->aquisicao.ParaLeitura();
    m_principal.AtivaSupervisao(false);
    m_display->Refresca();

    // The three notices are independent; more than one can appear, one after another.
    if (motor.RelogioMinutos() == cfg.DuracaoMinutos && motor.RelogioSegundos() == cfg.DuracaoSegundos)
        m_mensagens.Caixa(&m_principal, Atencao,
                          QStringLiteral("Duração Total do Teste Atingido. A Avaliação foi encerrada!"),
                          Icone::Informacao, Botoes::Ok);
    if (m_fim && m_fim->motivo == MotivoFim::InterfaceMuda)
        m_mensagens.Caixa(&m_principal, Atencao,
                          QStringLiteral("A interface parou de enviar amostras. A Avaliação foi encerrada com as "
                                         "amostras recebidas até aqui.\rVerifique o cabo e a alimentação da interface."),
                          Icone::Exclamacao, Botoes::Ok);
    if (motor.NumAmostras() == LimiteAmostras)
        m_mensagens.Caixa(&m_principal, Atencao,
                          QStringLiteral("Limite Máximo de Amostras Atingido. A Avaliação foi encerrada!"),
                          Icone::Exclamacao, Botoes::Ok);

    m_display->MostraFim();
    MostraStatus(QString());

    // Every return of Salva goes through this, so the window is freed and AvaliacaoTerminada is
    // emitted exactly once per save.
    const auto termina = [this] {
        Libera();
        emit AvaliacaoTerminada();
    };
    // A database that is not usable now (and will not open again) is a
    // failed save: the evaluation is kept and offered again.
    if (!m_dados.BancoOK())
        m_dados.AbreTabelas();
    // With the database still unusable the question is skipped and the loop below reports the
    // failure instead of offering to discard.
    if (m_dados.BancoOK()
        && m_mensagens.Caixa(&m_principal, Atencao, QStringLiteral("Salvar esta Avaliação?"), Icone::Pergunta,
                             Botoes::YesNo)
               != Botao::Yes) {
        // Declining discards the evaluation, journal file included.
        FechaDiario(true);
        return termina();
    }

    const AjustesVyrax ajustes;
    // Left only by a successful save or by the user choosing Cancel; each attempt tries to reopen
    // the database first.
    for (;;) {
        ResultadoSalvamento resultado;
        if (!m_dados.BancoOK() && !m_dados.AbreTabelas())
            resultado.Erro = QStringLiteral("A avaliação não foi salva: o banco de dados não está disponível. %1")
                                 .arg(m_dados.Erro())
                                 .trimmed();
        else
            resultado = SalvaComProgresso(
                [&](const std::function<void(int, int)> &progresso) {
                    return SalvaAvaliacaoBanco(m_dados, ajustes, cfg, m_cabecalho, motor.Amostras(),
                                               motor.NumAmostras(), progresso, [this](int numero) {
                                                   if (m_diario)
                                                       m_diario->Confirmando(numero);
                                               });
                },
                motor.NumAmostras());
        if (resultado.Salva) {
            FechaDiario(true);
            m_ultimaSalva = resultado.Avaliacao;
            emit AvaliacaoSalva(resultado.Avaliacao);
            // Stored, and its journal gone: nothing reads the records again.
            motor.LiberaAmostras();
            m_mensagens.Caixa(&m_principal, QStringLiteral("Vyrax"),
                              QStringLiteral("Avaliação ") + QString::number(resultado.Avaliacao) +
                                  QStringLiteral(" foi salva com sucesso!"),
                              Icone::Informacao, Botoes::Ok);
            m_principal.Contadores().AvaliacaoSalva(resultado.LinhasResultados);
            return termina();
        }
        // The evaluation stays in memory and in its journal: "Repetir" tries
        // again once the cause is removed, "Cancelar" keeps it for the
        // recovery at the next start.
        const QString guardada = m_diario && !m_diario->Falhou()
                                     ? QStringLiteral("Ela continua guardada e será oferecida para recuperação na "
                                                      "próxima vez que o Vyrax iniciar.")
                                     : QStringLiteral("Ela continua na memória até que outra avaliação comece.");
        if (m_mensagens.Caixa(&m_principal, Atencao,
                              resultado.Erro + QStringLiteral("\r\rNada foi gravado no Banco de Dados. ") + guardada +
                                  QStringLiteral("\rDeseja tentar salvar novamente agora?"),
                              Icone::Erro, Botoes::RetryCancel)
            != Botao::Retry) {
            // The journal file is kept on disk, to be offered by OfereceRecuperacao at the next
            // start.
            FechaDiario(false);
            return termina();
        }
    }
}

ResultadoSalvamento AvaliacaoPrincipal::SalvaComProgresso(
    const std::function<ResultadoSalvamento(const std::function<void(int, int)> &)> &salva, int total)
{
    Tfload progresso(&m_principal);
    QProgressBar *barra = progresso.BarraLoad();
    // A zero-sample save still gets a range of 0..1, because a 0..0 range turns a QProgressBar
    // into a busy indicator.
    barra->setRange(0, std::max(1, total));
    barra->setValue(0);
    progresso.show();
    progresso.repaint();
    const QString titulo = progresso.windowTitle();
    // Another program holding the database is waited for a few seconds, and said.
    m_dados.DefineAvisoEspera([&progresso](int ms) {
        progresso.setWindowTitle(QStringLiteral("Aguardando o Banco de Dados, em uso por outro programa... %1 s")
                                     .arg(ms / 1000));
        progresso.repaint();
    });
    const ResultadoSalvamento resultado = salva([barra, &progresso, titulo](int feitas, int) {
        barra->setValue(feitas);
        progresso.setWindowTitle(titulo);
        progresso.repaint();
    });
    // The callback captures the local dialog by reference, so it is cleared before the dialog goes
    // out of scope.
    m_dados.DefineAvisoEspera({});
    progresso.close();
    return resultado;
}

// ---- recovery ---------------------------------------------------------------

void AvaliacaoPrincipal::OfereceRecuperacao()
{
    // The walk stops at the first recovery whose save fails; the remaining journals wait for the
    // next call.
    for (const QString &arquivo : DiariosPendentes(DiarioAvaliacao::Pasta(m_dados.Pasta())))
        if (!RecuperaDiario(arquivo))
            return;
}

// False when the user wants no more questions now.
bool AvaliacaoPrincipal::RecuperaDiario(const QString &arquivo)
{
    const LeituraDiario diario = LeDiario(arquivo);
    switch (diario.estado) {
    case LeituraDiario::Estado::Vazio:
        // An empty journal holds nothing to save and is deleted without a question.
        RemoveDiario(arquivo);
        return true;
    case LeituraDiario::Estado::Estranho:
    case LeituraDiario::Estado::Ilegivel:
        // An unusable file is reported and left in place, and the walk continues.
        m_mensagens.Caixa(&m_principal, Atencao,
                          QStringLiteral("Um arquivo da pasta de recuperação não pôde ser usado:\r%1.\rEle foi "
                                         "deixado onde está.")
                              .arg(diario.Erro),
                          Icone::Exclamacao, Botoes::Ok);
        return true;
    case LeituraDiario::Estado::Completo:
    // A damaged journal is rebuilt like a complete one, from whatever it holds.
    case LeituraDiario::Estado::Danificado: break;
    }
    Reconstrucao reconstrucao(diario);
    const CabecalhoAvaliacao &c = reconstrucao.Cabecalho();
    const QString quem = QStringLiteral("%1, iniciada em %2, com %3 amostras")
                             .arg(c.Pessoa.nome.isEmpty() ? QStringLiteral("(sem nome)") : c.Pessoa.nome,
                                  c.Data.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")))
                             .arg(reconstrucao.NumAmostras());
    // The program stopped after the save's commit, before it could say so.
    if (const int salva = AvaliacaoJaGuardada(m_dados, arquivo, reconstrucao)) {
        RemoveDiario(arquivo);
        m_ultimaSalva = salva;
        m_mensagens.Caixa(&m_principal, QStringLiteral("Vyrax"),
                          QStringLiteral("A avaliação %1 (%2) já estava salva no Banco de Dados.").arg(salva).arg(quem),
                          Icone::Informacao, Botoes::Ok);
        return true;
    }
    const Botao resposta = m_mensagens.Caixa(
        &m_principal, QStringLiteral("Avaliação não salva"),
        QStringLiteral("Foi encontrada uma avaliação que não foi salva no Banco de Dados (o programa foi encerrado "
                       "antes de salvá-la):\r%1.\r\rDeseja recuperá-la e salvá-la agora?\r\rSim: recuperar e salvar."
                       "\rNão: deixar para depois (será perguntado de novo).\rCancelar: descartar esta avaliação.")
            .arg(quem),
        Icone::Pergunta, Botoes::YesNoCancel);
    // No keeps the file, so the same question comes back next time.
    if (resposta == Botao::No)
        return true;
    // Discarding needs a second confirmation; any answer but Yes keeps the file.
    if (resposta == Botao::Cancel) {
        if (m_mensagens.Caixa(&m_principal, Atencao,
                              QStringLiteral("A avaliação de %1 será descartada e não poderá mais ser recuperada. "
                                             "Deseja realmente descartá-la?")
                                  .arg(quem),
                              Icone::Exclamacao, Botoes::YesNo)
            == Botao::Yes)
            RemoveDiario(arquivo);
        return true;
    }
    const ResultadoSalvamento resultado = SalvaComProgresso(
        [&](const std::function<void(int, int)> &progresso) {
            // Each confirmed number is marked in the journal file itself, since no open journal
            // object exists for it.
            return reconstrucao.Salva(m_dados, progresso, [&arquivo](int numero) { MarcaConfirmacao(arquivo, numero); });
        },
        reconstrucao.NumAmostras());
    if (!resultado.Salva) {
        m_mensagens.Caixa(&m_principal, Atencao,
                          resultado.Erro + QStringLiteral("\r\rA avaliação continua guardada e será oferecida de novo."),
                          Icone::Erro, Botoes::Ok);
        // Returning false stops OfereceRecuperacao from asking about the other journals now.
        return false;
    }
    RemoveDiario(arquivo);
    m_ultimaSalva = resultado.Avaliacao;
    m_mensagens.Caixa(&m_principal, QStringLiteral("Vyrax"),
                      QStringLiteral("Avaliação %1 foi recuperada e salva com sucesso!").arg(resultado.Avaliacao),
                      Icone::Informacao, Botoes::Ok);
    m_principal.Contadores().AvaliacaoSalva(resultado.LinhasResultados);
    return true;
}
