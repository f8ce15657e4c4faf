#pragma once
// "Parâmetros": how evaluations are run (test type, times, repetitions,
// sampling frequency, articulation, lever arm, accessory, sides, contraction
// pair, filters) and the calibration of the selected transducer at the
// selected frequency, with tare and zero.
//
// A refresh timer (tmCalib) keeps the live raw reading and the corrected load
// on screen; the calibration flows (FluxosCalibracao) mirror the selected
// transducer's slot into the settings and keep whether it is calibrated and
// tared, which the window shows on its buttons. The calibration buttons stop
// the refresh, run their flow with a progress window, and start it again.
// "&Confirmar" writes every setting (GravaParametros) and closes; "C&ancelar"
// closes without writing.

#include "FluxosCalibracao.h"
#include "Mensagens.h"
#include "RegrasParametros.h"

#include <QDialog>

#include <memory>
#include <optional>

class EstadoLocalizar;
class QComboBox;
class QLineEdit;
class QTimer;
class TabelaDados;
class TfCadastro;
class Tfdados;
class Tfload;

namespace Ui {
class TfParametros;
}

class TfParametros : public QDialog {
    Q_OBJECT
public:
    // `portaInterface`: the main window's interface port (opened here when
    // it is closed). `localizarTransdutor`: the transducer registry's locate
    // state, which lasts the whole run.
    TfParametros(Tfdados &dados, Mensagens &mensagens, TPorta &portaInterface,
                 EstadoLocalizar &localizarTransdutor, QWidget *pai = nullptr);
    ~TfParametros() override;

    // "&Confirmar" found the parameters inconsistent and the user asked to
    // fix them now: the opener shows the window again.
    bool ReaberturaPedida() const { return m_reabrir; }
    QTimer *TimerCalib() const { return tmCalib; }
    // The values of the fields as "&Confirmar" reads them.
    ValoresParametros Valores() const;

public slots:
    void tmCalibTimer();
    void btConfirmarClick();
    void btConfirmarMouseMove();
    void btCalibrarClick();
    void btEditarCalibracaoClick();
    void btTaraClick();
    void btZerarClick();
    void STesteCClick();
    void STesteIClick();
    void CDireitaClick();
    void CEsquerdaClick();
    void CSemLateralidadeClick();
    void CIniciaLateralExit();
    void CIniciaFlexExtExit();
    void EInicioExit();
    void cpMCicloExit();
    void VTempoTrocaDirEsqChange();
    void VTempoTrocaDirEsqExit();
    void cpIndiceCorrecaoClick();
    void cpIndiceCorrecaoExit();
    void atualizalista();
    void ListBox1Click();
    void ListBox2Click();
    void Slista1Click();
    void Slista2Click();
    void SpeedButton4Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void btCadTransdutorClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void done(int resultado) override;

private:
    void LeConfiguracao();
    void PreencheListas();
    void AplicaPar();
    void EscolhePar(bool primeiraLista);
    void AtualizaCores();
    void ConfereLaterais();
    void PreencheLateral(bool direitaPorUltimo);
    void MostraLeitura();
    // What the calibration flows read from the form, and their state shown on it.
    FluxosCalibracao::Campos CamposFluxo() const;
    void MostraEstado(const FluxosCalibracao::Estado &estado);
    void Executa(FluxosCalibracao::Desfecho (FluxosCalibracao::*fluxo)(const FluxosCalibracao::Campos &));
    int Slot() const;
    void AvisaFalha(const FalhaParametro &falha);
    QWidget *CampoDe(CampoParametro campo) const;
    void AbreCadastro(TfCadastro &cadastro, void (TfParametros::*refaz)());
    void PreencheArticulacoes();
    void PreencheAcessorios();
    void PreencheTransdutores();
    void InicioTimer();

    std::unique_ptr<Ui::TfParametros> ui;
    Tfdados &m_dados;
    TabelaDados &m_tbeqp;
    Mensagens &m_mensagens;
    EstadoLocalizar &m_localizarTransdutor;
    QTimer *tmCalib;
    std::unique_ptr<FluxosCalibracao> m_fluxos;
    std::unique_ptr<Tfload> m_progresso;
    std::optional<std::uint32_t> m_bruto;
    bool m_avisouSemTransdutor = false;
    bool m_reabrir = false;
    bool m_forcaEmN = false;
};
