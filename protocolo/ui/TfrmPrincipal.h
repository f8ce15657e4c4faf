#pragma once
// The tool's main window: the connection to the interface, the numbered
// command buttons, the message log with every frame sent and received,
// streamed and manual reading into the sample table, the live values, the
// results grid and the CSV log.
//
// Where the later parts of the tool plug in:
//  - calibration: Aquisicao().Calibracao and CalibracaoValida; while the
//    flag is clear the streamed samples and the stop frame go to the
//    MedicaoCalibracao given with DefineMedicaoCalibracao. EnviaConfiguracao
//    builds and sends the configure frame with any mode byte.
//  - position inputs: the FontePosicao given with DefineFontePosicao is told
//    when a run starts (record 0 holds the starting position), every
//    PassoAtualizacao kept samples, and before the end of a run computes the
//    angular velocity (to fill the positions between polls).
//  - plot: ReiniciaGrafico at each start, AtualizaGrafico every
//    PassoAtualizacao kept samples while "Exibir Gráfico" is checked.

#include "AquisicaoProtocolo.h"
#include "CalibracaoProtocolo.h"
#include "GraficoProtocolo.h"
#include "untProtocolo.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <functional>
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
    static inline const QString Chave = QStringLiteral("Morvek.Protocolo");

    // `pastaPrograma`: where "Salvar" writes the log first (the person's data
    // folder is the fallback).
    TfrmPrincipal(Mensagens &mensagens, const QString &pastaPrograma, QWidget *pai = nullptr);
    ~TfrmPrincipal() override;

    struct MedicaoCalibracao {
        std::function<void(std::int32_t bruto)> Amostra;
        std::function<void()> Parada; // the interface confirmed the stop
    };
    void DefineMedicaoCalibracao(MedicaoCalibracao medicao) { m_medicao = std::move(medicao); }
    struct FontePosicao {
        std::function<void()> InicioCorrida;
        std::function<void()> Passo;
        std::function<void()> FimCorrida;
    };
    void DefineFontePosicao(FontePosicao fonte) { m_posicao = std::move(fonte); }

    AquisicaoProtocolo &Aquisicao() { return *m_aquisicao; }
    const TPorta &PortaInterface() const { return m_porta; }
    TabelaTmp &Resultados() { return *m_tabelaTmp; }
    int TaxaAmostragem() const { return m_aquisicao->TaxaAmostragem; }
    int PassoAtualizacao() const { return m_passoAtualizacao; }
    QString FormatoForca() const { return m_formatoForca; }
    bool LeituraAtiva = false;
    bool StreamInterface = false;
    // The potentiometer streams (calibration or positions); it supplies the
    // positions of a run; the encoder is polled during the run.
    bool StreamPotenciometro = false;
    bool ModoPosicao = false;
    bool EncoderAtivo = false;
    double Posicao = 0; // degrees
    const CalibracaoPotenciometro &Potenciometro() const { return m_pot; }
    const TPorta &PortaEncoder() const { return m_portaEncoder; }
    const TPorta &PortaPotenciometro() const { return m_portaPot; }
    // A calibration measurement is under way (or waits for its sensor to stop).
    bool Calibrando() const { return FaseZero || FasePeso || m_esperaParada >= 0; }
    TQuadroCurto QuadroInterface{};
    int ErroProtocolo = ErroNenhum;

    // The message log; lines reach the memo in batches, TextoLog() is the whole of it.
    void Loga(const QStringList &linhas);
    void Loga(const QString &linha) { Loga(QStringList{linha}); }
    QString TextoLog();
    void MostraErro();
    // Sends the configure frame for the current rate with `modo` and waits for its reply.
    bool EnviaConfiguracao(std::uint8_t modo);
    // Where the last "Salvar" wrote.
    QString UltimoLog() const { return m_ultimoLog; }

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
    void ProcessaOcioso();
    void FinalizaLeitura();

    // Calibration: `tag` 0 the load cell, 1 the potentiometer; one step per click.
    void btCalibrarClick(int tag);
    void btCalIndiceClick();
    void btSalvarCalibracaoClick();
    void cpCargaExit();
    // Position inputs.
    void btencConectarClick();
    void btpotConectarClick();
    void LeEncoder();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void LigaControles();
    // Logs the command's title and the request, and sends it.
    void Envia(const QString &titulo, std::string_view comando);
    // Receives a reply of `tamanho` bytes into QuadroInterface (a longer
    // device error reply whole), setting ErroProtocolo.
    bool Recebe(int tamanho, std::uint16_t timeoutMs, std::uint8_t funcao);
    void FormCreate();
    void FormClose();
    void cpAmostrasChange();
    void MudaLeituraManual();
    void AtualizaParada();
    void AtualizaFormato();
    bool ValidaEixoY();
    bool ValidaLimiteEixoY(bool maximo);
    void HabilitaComandos(bool conectado);
    void PreparaCorrida();
    void ConcluiInicio(int tentativas);
    void EsperaInicio();
    void AmostraTransmitida();
    void QuadroParada();
    void AmostrasManuais(bool releitura);
    void MostraForcaAtual(const QString &texto, double forca);
    void ReiniciaGrafico();
    void AtualizaGrafico();
    void AjustaEixosGrafico();
    void DescarregaLog();
    std::optional<double> PassoArredondamento() const;

    // Calibration and position inputs (SensoresPrincipal.cpp).
    void CriaControlesPosicao();
    void LigaSensores();
    void IniciaCalibracao();
    void ContinuaInicioCalibracao();
    void EsperaParadaCalibracao();
    void FimMedicao();
    void AmostraCalibracao(std::int32_t bruto);
    bool IniciaMedicao();
    bool ConfiguraSensor(std::uint8_t modo);
    void EncerraFluxoSensor();
    void FalhaCalibracao(const QString &texto);
    void SalvaCalibracaoAuto();
    bool LePotenciometro();
    void QuadroPotenciometroRecebido();
    void MostraPosicao();
    // The encoder's and the potentiometer's line: 115200 baud, 8 bits, no parity.
    bool AbrePortaSensor(TPorta &porta, const QString &nome, int bitsParada);
    // A port that would not open: why, with the remedy when it refused this user.
    void MostraFalhaAbertura(const QString &nome, int erro);
    void MostraSensor(QLabel *aceso);
    void GuardaPosicao(int registro);
    TPorta &PortaSensor() { return CalibrandoPosicao ? m_portaPot : m_porta; }

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    Mensagens &m_mensagens;
    QString m_pastaPrograma;
    std::unique_ptr<AquisicaoProtocolo> m_aquisicao;
    TabelaTmp *m_tabelaTmp;
    std::unique_ptr<TfrmAplicativo> m_aplicativo;
    TPorta m_porta;
    QString m_formatoForca;
    int m_passoAtualizacao = 7;
    int m_tentativasInicio = 0; // > 0 while a start waits for its reply
    int m_pontosGrafico = 0;
    std::optional<Faixa> m_limitesY; // the fixed force limits of this run, widened by every force plotted
    bool m_paradaPedida = false; // DTR lowered, the stop frame not yet in
    QElapsedTimer m_semQuadro;    // since the last frame of a stopping run
    QTimer *m_ocioso;
    QTimer *tmLerManual;
    QTimer *tmIniciar;
    QTimer *m_descarga;
    QStringList m_logPendente;
    QString m_ultimoLog;
    MedicaoCalibracao m_medicao;
    FontePosicao m_posicao;

    CalibracaoPotenciometro m_pot;
    bool CalibrandoCarga = false;
    bool CalibrandoPosicao = false;
    bool FaseZero = false;
    bool FasePeso = false;
    MedicaoMedia m_medicaoCal;
    int m_esperaParada = -1; // ticks the calibration's stop request has waited; -1: not waiting
    QTimer *tmParadaCalibracao;
    TPorta m_portaEncoder;
    TPorta m_portaPot;
    TQuadroEncoder QuadroEncoder{};
    TQuadroCurto QuadroPotenciometro{};
    std::vector<int> m_posicoesMedidas; // records of a run holding a polled encoder position
    QTimer *tmVelmoraStatus;
    QPushButton *btencConectar;
    QPushButton *btpotConectar;
    QPushButton *btpotCalibrar;
    QLabel *imSensorVermelho;
    QLabel *imSensorLaranja;
    QLabel *imSensorVerde;
};
