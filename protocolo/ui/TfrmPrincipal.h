#pragma once
// The tool's main window: the connection to the interface, the numbered
// command buttons, the message log with every frame sent and received, the
// live values, the results grid, the CSV log and the plot.
//
// The window holds no protocol state. The interface's session and the
// potentiometer's (SessaoInterface) do the exchanges, read the streams and
// run the calibrations; the window calls them from its buttons, observes
// them and shows what they report. A run's samples go into the
// AquisicaoProtocolo; the encoder is polled from SensoresPrincipal.cpp.

#include "AquisicaoProtocolo.h"
#include "CalibracaoProtocolo.h"
#include "GraficoProtocolo.h"
#include "SessaoInterface.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class Mensagens;
class QLabel;
class QPushButton;
class QTimer;
class TabelaTmp;
class TfrmAplicativo;

namespace Ui {
class TfrmPrincipal;
}

class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    // `pastaPrograma`: where "Salvar" writes the log first (the person's data
    // folder is the fallback).
    TfrmPrincipal(Mensagens &mensagens, const QString &pastaPrograma, QWidget *pai = nullptr);
    ~TfrmPrincipal() override;

    const SessaoInterface &Sessao() const { return m_sessao; }
    const SessaoInterface &SessaoPotenciometro() const { return m_sessaoPot; }
    AquisicaoProtocolo &Aquisicao() { return *m_aquisicao; }
    // The interface's port while connected.
    const TBlockSerial *PortaInterface() const;
    TabelaTmp &Resultados() { return *m_tabelaTmp; }
    int TaxaAmostragem() const { return m_aquisicao->TaxaAmostragem; }
    int PassoAtualizacao() const { return m_passoAtualizacao; }
    QString FormatoForca() const { return m_formatoForca; }
    const CalibracaoPotenciometro &Potenciometro() const { return m_pot; }
    // A calibration of either sensor is under way (or waits for its sensor to stop).
    bool Calibrando() const { return m_sessao.Calibrando() || m_sessaoPot.Calibrando(); }

    // The message log; lines reach the memo in batches, TextoLog() is the whole of it.
    void Loga(const QStringList &linhas);
    void Loga(const QString &linha) { Loga(QStringList{linha}); }
    QString TextoLog();
    // Where the last "Salvar" wrote.
    QString UltimoLog() const { return m_ultimoLog; }
    // The end of a run: the grid, the means and the plot.
    void FinalizaLeitura();
    // Polls the encoder once (every 2,5 s while idle, and during a run).
    void LeEncoder();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void LigaControles();
    void LigaSessao();
    void FormCreate();
    void FormClose();
    void cpAmostrasChange();
    void MudaLeituraManual();
    void AtualizaParada();
    void AtualizaFormato();
    bool ValidaEixoY();
    bool ValidaLimiteEixoY(bool maximo);
    void HabilitaComandos(bool conectado);
    void Aviso(const QString &titulo, const QString &texto, bool erro);

    void btConectarClick();
    void btIdentificacaoClick();
    void btConfiguracaoClick();
    void btIniciarClick();
    void btIniciar2Click();
    void btLerClick();
    void btRelerClick();
    void btPararClick();
    void btLimparTabelaClick();
    void btSalvarClick();

    void PreparaCorrida();
    void InicioConfirmado(bool automatica);
    void AmostraTransmitida(std::int32_t bruto, const LeituraQuadro &quadro);
    void FimCorrida();
    void MostraAmostraTransmitida(int k);
    void AmostrasManuais(const TQuadroCurto &quadro, bool releitura);
    void MostraForcaAtual(const QString &texto, double forca);
    void MostraExtremos(const QString &texto, double forca);
    void ReiniciaGrafico();
    void AtualizaGrafico();
    void AjustaEixosGrafico();
    void DescarregaLog();
    std::optional<double> PassoArredondamento() const;

    // Calibration and position inputs (SensoresPrincipal.cpp).
    void CriaControlesPosicao();
    void LigaSensores();
    void btCalibrarClick(SensorCalibrado sensor);
    void btCalIndiceClick();
    void btSalvarCalibracaoClick();
    void cpCargaExit();
    void btencConectarClick();
    void btpotConectarClick();
    SessaoInterface::ParametrosCalibracao ParametrosCalibracao(SensorCalibrado sensor) const;
    void CalibracaoCargaConcluida();
    void PosicoesPotenciometro();
    void PosicaoRecebida(std::int32_t bruto);
    void InicioCorridaPosicao();
    void PassoPosicao();
    void PreenchePosicoesCorrida();
    void FimCorridaPosicao();
    void MostraPosicao();
    // A port that would not open: why, with the remedy when it refused this user.
    void MostraFalhaAbertura(const QString &nome, int erro);
    void MostraSensor(QLabel *aceso);
    void GuardaPosicao(int registro);

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    Mensagens &m_mensagens;
    QString m_pastaPrograma;
    std::unique_ptr<AquisicaoProtocolo> m_aquisicao;
    TabelaTmp *m_tabelaTmp;
    std::unique_ptr<TfrmAplicativo> m_aplicativo;
    SessaoInterface m_sessao;
    SessaoInterface m_sessaoPot{false};
    QString m_formatoForca;
    int m_passoAtualizacao = 7;
    static constexpr int MostradoresPorSegundo = 20;
    int m_passoMostradores = 1; // kept samples between two showings of the sample in hand
    int m_pontosGrafico = 0;
    std::optional<Faixa> m_limitesY; // the fixed force limits of this run, widened by every force plotted
    QTimer *tmLerManual;
    QTimer *tmIniciar;
    QTimer *m_descarga;
    QStringList m_logPendente;
    QString m_ultimoLog;

    CalibracaoPotenciometro m_pot;
    // Positions: the encoder polled on its own port during a run, or the potentiometer's stream.
    TPorta m_portaEncoder;
    bool m_encoderNaCorrida = false;
    double m_posicao = 0; // degrees
    std::vector<int> m_posicoesMedidas; // records of a run holding a polled encoder position
    QTimer *tmVelmoraStatus;
    QPushButton *btencConectar;
    QPushButton *btpotConectar;
    QPushButton *btpotCalibrar;
    QLabel *imSensorVermelho;
    QLabel *imSensorLaranja;
    QLabel *imSensorVerde;
};
