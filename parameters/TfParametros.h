#pragma once
// "Parâmetros": how evaluations are run (test type, times, repetitions,
// sampling frequency, articulation, lever arm, accessory, sides, contraction
// pair, filters) and the calibration of the selected transducer at the
// selected frequency, with tare and zero.
//
// A refresh timer (tmCalib) keeps the live raw reading and the corrected load
// on screen and mirrors the selected transducer's slot into the settings; it
// never waits for the interface (LeituraAoVivo). The calibration buttons stop
// it, run their series with a progress window, and start it again.
// "&Confirmar" writes every setting (GravaParametros) and closes; "C&ancelar"
// closes without writing.

#include "LeituraInterface.h"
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
    // The transducer named in the list (or the stored one) made current in
    // TBeqp; false when there is none.
    bool LocalizaTransdutor();
    // Step 1 of the calibration, tare and zero buttons: a transducer is
    // chosen, else the user is told (and the registry opens when none exists).
    bool ConfereTransdutor();
    int Slot() const;
    int FrequenciaSelecionada() const;
    // The port open and the interface configured as for an evaluation start,
    // purged: how a calibration begins.
    bool PreparaPorta(int frequenciaHz, bool zerando);
    ResultadoSerie Serie(bool semConfigurar);
    void AvisaSerie(FalhaSerie falha, bool comPonto);
    void AvisaFalha(const FalhaParametro &falha);
    QWidget *CampoDe(CampoParametro campo) const;
    void AbreCadastro(TfCadastro &cadastro, void (TfParametros::*refaz)());
    void PreencheArticulacoes();
    void PreencheAcessorios();
    void PreencheTransdutores();
    void Aviso(const QString &titulo, const QString &texto, Icone icone);
    void InicioTimer();

    std::unique_ptr<Ui::TfParametros> ui;
    Tfdados &m_dados;
    TabelaDados &m_tbeqp;
    Mensagens &m_mensagens;
    TPorta &m_porta;
    EstadoLocalizar &m_localizarTransdutor;
    QTimer *tmCalib;
    QString m_nomePorta;
    std::unique_ptr<LeituraAoVivo> m_leitura;
    TQuadro m_quadro{};
    std::optional<std::uint32_t> m_bruto;
    bool m_avisouSemTransdutor = false;
    bool m_reabrir = false;
    bool m_forcaEmN = false;
};
