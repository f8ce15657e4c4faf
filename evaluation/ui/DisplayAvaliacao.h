#pragma once
// The live display of a running evaluation on the main window: value
// panels, status line, clock and the charts of the scheme.
//
// The engine reports every sample; the display keeps what it was told and
// the labels are refreshed a few dozen times a second, and the charts at the
// screen's refresh, so a 600 Hz stream costs little on the window thread.

#include "ConfiguracaoTeste.h"
#include "PainelAvaliacao.h"
#include "PoliticasDisplay.h"

#include <QObject>
#include <QColor>

#include <array>
#include <memory>

class QLabel;
class QMainWindow;
class QTimer;
class QWidget;
class Som;

namespace grafico {
class Grafico;
class WidgetGrafico;
} // namespace grafico

namespace Ui {
class DisplayTopo;
class DisplayBase;
class DisplayBarra;
} // namespace Ui

class DisplayAvaliacao : public QObject {
    Q_OBJECT
public:
    // Fills the main window's display panels (pnDisplayTop, pnDisplayBottom,
    // pnDisplayBarra, pnGrafico) with their labels and charts.
    DisplayAvaliacao(QMainWindow &principal, Som &som);
    ~DisplayAvaliacao() override;

    // The reset of a new evaluation: labels, colours, counters, clock and
    // cleared charts with their starting ranges. `janelaPontos` is how many
    // points the moving live curve keeps (0: two seconds of samples).
    void Zera(const ConfiguracaoTeste &cfg, int tamanhoLote, int janelaPontos = 0);
    // Titles, visibility and places of the charts for the scheme; the logo goes.
    void MontaGraficos();
    // No scheme: the charts are hidden and the logo comes back.
    void OcultaGraficos();
    void MostraLogo(bool visivel);
    // The status line with cycles, contractions and branch.
    void MostraBarra(bool visivel);
    // The end of the test: " FIM" and the contraction counter one back.
    void MostraFim();
    // The "Contração" label as a cancelled countdown leaves it: "*" in black.
    void MostraCancelada();

    // Engine hooks.
    void MostraForca(double kgf);
    void MostraRamo(const QString &esq);
    void MostraContracao(const QString &texto);
    void MostraCiclos(int ciclos);
    void MostraNumeroContracao(int numero);
    void AtualizaRelogio(int minutos, int segundos);
    void PontoGrafico(double kgf, Cor cor);
    void PontoContracao(double kgf, bool contraria, const QString &lateral);
    void ContracaoCompleta(const ResumoContracao &resumo);
    void MostraPico(double pico, double tempoPico, bool negativo, bool valorAtualizado);
    void ColoreUltimoPonto(Cor cor);
    void ColoreSerie(Cor cor);

    // Applies what is pending to the labels now (the refresh timer does it otherwise).
    void Refresca();

    // For tests and screenshots.
    QString Texto(const QString &rotulo) const;
    QColor CorTexto(const QString &rotulo) const;
    grafico::Grafico *Grafico(const QString &nome) const;
    QWidget *WidgetDoGrafico(const QString &nome) const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // A label whose text and colour are kept until the next refresh.
    struct Valor {
        QLabel *rotulo = nullptr;
        QString texto;
        QColor cor;
        bool mudou = false;
    };
    enum Rotulo {
        LForcaKgf, LForcaN, LForcaMaximaN, LTForcaMax, LForcaMaxKGF,
        TorqueNm, TorqueKgfmkg, TorqueKgfm, LForcaKgfKg, LForcaNKg,
        l133, Label4, LNumeroContracao, esq, Relogio, NumRotulos
    };
    enum GraficoId {
        GLinha, GLFlexaoDireita, GLFlexaoEsquerda, GLExtensaoDireita, GLExtensaoEsquerda,
        GBMaxFlexao, GBMedFlexao, GBMaxExtensao, GBMedExtensao, NumGraficos
    };
    void Define(Rotulo r, const QString &texto);
    static void Ajusta(QLabel &rotulo);
    void Colore(Rotulo r, const QColor &cor);
    void PosicionaPaineis();
    void PosicionaGraficos();
    grafico::Grafico &G(GraficoId id) const;
    GraficoId GraficoContracao(bool contraria, const QString &lateral) const;
    void AcrescentaMarcas(const MarcasPico::Lote &lote);
    static QColor CorDe(Cor cor);

    QMainWindow &m_principal;
    Som &m_som;
    std::unique_ptr<Ui::DisplayTopo> m_topo;
    std::unique_ptr<Ui::DisplayBase> m_base;
    std::unique_ptr<Ui::DisplayBarra> m_barra;
    QWidget *m_pnGraficos = nullptr;
    QLabel *m_logo = nullptr;
    std::array<grafico::WidgetGrafico *, NumGraficos> m_graficos{};
    std::array<Valor, NumRotulos> m_valores{};
    std::array<RodizioCurvas, 4> m_curvas{};
    QTimer *m_refresco;

    ConfiguracaoTeste m_cfg;
    double m_fatorUnidade = 1;   // kgf -> display unit
    int m_janelaPontos = 600;
    EscalaAoVivo m_escala;
    MarcasPico m_marcas;
    SinalizacaoForca m_sinalizacao;
    int m_barrasFlexao = 0;
    int m_barrasExtensao = 0;
};
