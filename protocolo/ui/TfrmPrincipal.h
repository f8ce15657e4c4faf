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
#include "untProtocolo.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class Mensagens;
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

    // `pastaPrograma`: where "Salvar" writes the log first.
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
    void DescarregaLog();
    std::optional<double> PassoArredondamento() const;
    QString PastaDados() const;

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
};
