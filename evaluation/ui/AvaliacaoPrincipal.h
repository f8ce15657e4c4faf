#pragma once
// The evaluation as the main window runs it: "&Nova" and the two
// demonstration commands start it (IniciaAvaliacao), the idle handler feeds
// the engine, the engine's windows and display hooks land here, and the end
// of the test is saved once the engine step that ended it has returned.

#include "Aquisicao.h"
#include "DiarioAvaliacao.h"
#include "PainelAvaliacao.h"
#include "SalvamentoAvaliacao.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DisplayAvaliacao;
class Mensagens;
class QTimer;
class AjustesVyrax;
class Som;
class SupervisaoInterface;
class Tfdados;
class TfPrincipal;

class AvaliacaoPrincipal : public QObject, public PainelAvaliacao {
    Q_OBJECT
public:
    // `pastaPrograma`: where the sound files are.
    AvaliacaoPrincipal(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens,
                       SupervisaoInterface &supervisao, const QString &pastaPrograma);
    ~AvaliacaoPrincipal() override;

    // The start of an evaluation, from the new-evaluation window to the
    // running acquisition. Every exit leaves the main window usable.
    void IniciaAvaliacao();
    void MenuContinuoClick();
    // What the new-evaluation window's "&Gráfico" opens (the chart settings), over that window.
    void DefineJanelaGraficos(std::function<void(QWidget *)> abre) { m_abreGraficos = std::move(abre); }
    void MenuIntermitenteClick();

    // What the new-evaluation window's "&Parâmetros" opens, over that window.
    void DefineAbreParametros(std::function<void(QWidget *pai)> abre) { m_abreParametros = std::move(abre); }

    bool EmAndamento() const { return m_emAndamento; }
    // The demonstration replays at the recording's sampling rate (true, the
    // default) or as fast as the idle loop runs (tests).
    void DefineDemonstracaoTempoReal(bool tempoReal) { m_demoTempoReal = tempoReal; }
    Avaliacao &Motor() { return *m_avaliacao; }
    DisplayAvaliacao &Display() { return *m_display; }
    // The number the last saved evaluation got; 0 when none was saved.
    int UltimaSalva() const { return m_ultimaSalva; }

    // At start: every evaluation whose journal was left by a program that
    // stopped before saving it is offered for recovery, one at a time.
    void OfereceRecuperacao();

    // ---- PainelAvaliacao ----
    void AjustaLedSensor(CorLed) override {}
    void MostraForca(double kgf, double maximoExibido) override;
    void MostraRamo(const QString &esq) override;
    void MostraContracao(const QString &l133) override;
    void MostraCiclos(int ContadorCiclos) override;
    void MostraNumeroContracao(int numero) override;
    void AtualizaRelogio(int minutos, int segundos) override;
    void PontoGrafico(double kgf, Cor cor) override;
    void PontoContracao(double kgf, bool contraria, const QString &lateral) override;
    void ContracaoCompleta(const ResumoContracao &resumo) override;
    void MostraPico(double pico, double tempoPico, bool negativo, bool valorAtualizado) override;
    void ColoreUltimoPonto(Cor cor) override;
    void ColoreSerie(Cor cor) override;
    void AtivaColeta(bool ativa) override;
    bool TeclasEncerramento() override;
    void FalhaIniciarLeitura() override;
    void QualidadeLigacao(int quadrosDanificados, int errosDispositivo) override;
    RespostaJanela AbreJanela(const DadosJanela &dados) override;
    void SalvaAvaliacao(const FimAvaliacao &fim) override;

signals:
    // The test has ended and acquisition stopped; the save comes next.
    void AquisicaoEncerrada();
    // The evaluation is stored as `numero`; the engine's records are still
    // there during this signal and released right after it.
    void AvaliacaoSalva(int numero);
    // The evaluation is over and the main window is idle again (saved or not).
    void AvaliacaoTerminada();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Demonstracao(bool intermitente);
    // Gives the commands and the supervision back.
    void Libera();
    void Salva();
    void Coleta();
    void MostraStatus(const QString &texto);
    // The journal of the evaluation that starts; without one the status bar says so.
    void AbreDiario(const AjustesVyrax &ajustes, const NomesContracao &nomes, double peso);
    // The journal goes (saved, or the user's explicit No) or stays for later.
    void FechaDiario(bool remove);
    // Saves with the progress window; the outcome as the save gives it.
    ResultadoSalvamento SalvaComProgresso(const std::function<ResultadoSalvamento(const std::function<void(int, int)> &)> &salva,
                                          int total);
    bool RecuperaDiario(const QString &arquivo);

    TfPrincipal &m_principal;
    Tfdados &m_dados;
    Mensagens &m_mensagens;
    SupervisaoInterface &m_supervisao;
    std::unique_ptr<Som> m_som;
    std::unique_ptr<DisplayAvaliacao> m_display;
    std::unique_ptr<Avaliacao> m_avaliacao;
    QTimer *m_coleta;

    CabecalhoAvaliacao m_cabecalho;
    std::unique_ptr<DiarioAvaliacao> m_diario;
    QString m_avisoDiario; // why this evaluation is not protected, for the status bar
    std::optional<FimAvaliacao> m_fim;
    bool m_emAndamento = false;
    bool m_nomesDemonstracao = false;
    int m_janelaDemonstracao = 0;
    std::vector<double> m_gravacao;
    bool m_teclasFim = false;
    bool m_iniciando = false;
    bool m_demoTempoReal = true;
    QElapsedTimer m_ritmo;
    qint64 m_demoEntregues = 0;
    int m_ultimaSalva = 0;
    std::function<void(QWidget *)> m_abreGraficos;
    std::function<void(QWidget *)> m_abreParametros;
};
