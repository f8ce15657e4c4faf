/*
 * Runs two timed dialogs. The countdown beeps in its last five seconds and accepts itself at zero.
 * The interval window shows the remaining time on one of two clocks, depending on whether a change
 * of side is due, and also shows the counts of cycles and contractions still to come. In each
 * dialog a one-second QTimer decrements SegundosRestantes, and neither constructor starts that
 * timer. Every cancel path goes through a Yes/No question, and m_cancelada records a confirmed
 * cancel. The interval window saves the page shown in PageC when it closes and reopens on that
 * page next time.
 */
#include "JanelasTempo.h"
#include "ui_Tftempointervalo.h"
#include "ui_Tftemporegressivo.h"

#include "Arte.h"
#include "Janelas.h"
#include "Mensagens.h"
#include "AjustesVyrax.h"
#include "Som.h"
#include "TextoTempo.h"
#include "TiposFuncoes.h"

#include <QTimer>

namespace {

// The same question text is used by both dialogs when asking to cancel.
const QString Interromper = QStringLiteral("Interromper Avaliação?");

// Bold Arial at a given pixel size, used for the clock labels: 44 px on the countdown and 40 px on
// the interval window.
QFont FonteRelogio(int pixels)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(pixels);
    fonte.setBold(true);
    return fonte;
}

QString DoisDigitos(int valor) { return FormataNumero(2, 0, valor); }

} // namespace

// ---- countdown -----------------------------------------------------------

Tftemporegressivo::Tftemporegressivo(Mensagens &mensagens, Som &som, QWidget *pai)
    : QDialog(pai, Qt::Tool), tmTempo(new QTimer(this)), ui(std::make_unique<Ui::Tftemporegressivo>()),
      m_mensagens(mensagens), m_som(som)
{
    ui->setupUi(this);
    setFixedSize(240, 150);
    PintaCorJanela(this);
    ui->cpTempoStatus->setFont(FonteRelogio(44));
    ui->cpTempoStatus->setStyleSheet(QStringLiteral("color: navy;"));
    tmTempo->setObjectName(QStringLiteral("tmTempo"));
    // Each timeout takes one second off SegundosRestantes; the caller sets the starting value
    // before the timer runs.
    tmTempo->setInterval(1000);
    connect(tmTempo, &QTimer::timeout, this, &Tftemporegressivo::tmTempoTimer);
    connect(ui->btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btCancelar, &QPushButton::clicked, this, &Tftemporegressivo::btCancelarClick);
    CentraNaTela(this);
}

Tftemporegressivo::~Tftemporegressivo() = default;

QString Tftemporegressivo::TextoTempoStatus() const { return ui->cpTempoStatus->text(); }

void Tftemporegressivo::showEvent(QShowEvent *evento)
{
    // Shows the starting value at once, because the first timeout only arrives one second after
    // the timer starts.
    ui->cpTempoStatus->setText(TextoTempo(SegundosRestantes));
    QDialog::showEvent(evento);
}

void Tftemporegressivo::tmTempoTimer()
{
    // Decrements before testing. Starting at 10, the ticks show 9 down to 6 silently, then 5 down
    // to 1 each with a short beep, and the tenth tick reaches 0. A start of 0 or less goes
    // straight to the final branch on the first tick.
    --SegundosRestantes;
    if (SegundosRestantes > 0) {
        ui->cpTempoStatus->setText(TextoTempo(SegundosRestantes));
        if (SegundosRestantes < 6)
            m_som.Toca(QStringLiteral("bipp.wav"));
        return;
    }
    ui->cpTempoStatus->setText(TextoTempo(0));
    m_som.Toca(QStringLiteral("bipg.wav"));
    // Stopped before accept() so that no further tick can run once the dialog has finished.
    tmTempo->stop();
    accept();
}

void Tftemporegressivo::btCancelarClick()
{
    // The count is paused while the question is open, so it cannot reach zero and accept behind
    // the box; answering No resumes it from the same value.
    tmTempo->stop();
    if (m_mensagens.Caixa(this, QStringLiteral("Atenção"), Interromper, Icone::Pergunta, Botoes::YesNo)
        != Botao::Yes) {
        tmTempo->start();
        return;
    }
    m_mensagens.Caixa(this, QStringLiteral("Cancelada"), QStringLiteral("A avaliação foi cancelada."),
                      Icone::Informacao, Botoes::Ok);
    // After this flag is set, reject() goes straight to QDialog::reject instead of asking the
    // question again.
    m_cancelada = true;
    QDialog::reject();
}

void Tftemporegressivo::reject()
{
    // Before a confirmed cancel, Escape and the close button lead to the same question as the
    // cancel button.
    if (m_cancelada)
        return QDialog::reject();
    btCancelarClick();
}

// ---- rest and change of side ------------------------------------------------

Tftempointervalo::Tftempointervalo(Mensagens &mensagens, Som &som, QWidget *pai)
    : QDialog(pai, Qt::Tool | Qt::WindowStaysOnTopHint), tmInterseg(new QTimer(this)),
      ui(std::make_unique<Ui::Tftempointervalo>()), m_mensagens(mensagens), m_som(som)
{
    ui->setupUi(this);
    setFixedSize(330, 270);
    PintaCorJanela(this);
    // Both clocks are styled alike; Configura decides which one is visible.
    for (QLabel *relogio : {ui->TempoDeIntervalo, ui->TempoDeTroca}) {
        relogio->setFont(FonteRelogio(40));
        relogio->setStyleSheet(QStringLiteral("color: navy;"));
    }
    QFont negrito = ui->ProximaContracao->font();
    negrito.setBold(true);
    negrito.setPixelSize(15);
    ui->ProximaContracao->setFont(negrito);
    ui->ProximaLateral->setFont(negrito);
    ui->ImTempoDeIntervalo->setPixmap(arte::Figura(QStringLiteral("ampulheta"), QSize(40, 40)));
    ui->ImTempoDeTroca->setPixmap(arte::Figura(QStringLiteral("troca"), QSize(40, 40)));
    ui->pnProxima->setStyleSheet(QStringLiteral("#pnProxima { background: white; }"));

    // done() stores 2 for the second page and 1 otherwise, so any stored value other than 2 opens
    // page 0.
    const long long pagina = AjustesVyrax().Inteiro(ajuste::TabIntervalo);
    ui->PageC->setCurrentIndex(pagina == 2 ? 1 : 0);
    // Starts from a default DadosJanela so that the labels and clock visibility are in a known
    // state before the caller's own Configura.
    Configura({});

    tmInterseg->setObjectName(QStringLiteral("tmInterseg"));
    tmInterseg->setInterval(1000);
    connect(tmInterseg, &QTimer::timeout, this, &Tftempointervalo::tmIntersegTimer);
    connect(ui->btOK, &QPushButton::clicked, this, &Tftempointervalo::btOKClick);
    connect(ui->btCancelar, &QPushButton::clicked, this, &Tftempointervalo::btCancelarClick);
    CentraNaTela(this);
}

Tftempointervalo::~Tftempointervalo() = default;

void Tftempointervalo::Configura(const DadosJanela &dados)
{
    // Only stores the count; the clocks are redrawn on showEvent or on the next tick.
    SegundosRestantes = dados.SegundosRestantes;
    // A change of side shows TempoDeTroca and its icon; every other type shows TempoDeIntervalo.
    const bool troca = dados.tipo == DadosJanela::Tipo::TrocaLado;
    ui->TempoDeTroca->setVisible(troca);
    ui->ImTempoDeTroca->setVisible(troca);
    ui->TempoDeIntervalo->setVisible(!troca);
    ui->ImTempoDeIntervalo->setVisible(!troca);
    setWindowTitle(troca ? QStringLiteral("Intervalo - Troca de Lado") : QStringLiteral("Intervalo"));
    ui->ProximaContracao->setText(dados.ProximaContracao);
    ui->ProximaLateral->setText(dados.ProximaLateral);
    ui->CiclosRestantes->setText(DoisDigitos(dados.CiclosRestantes));
    ui->ContracoesRestante->setText(DoisDigitos(dados.ContracoesRestante));
    ui->CiclosCompletos->setText(DoisDigitos(dados.CiclosCompletos));
    ui->ContracoesCompletas->setText(DoisDigitos(dados.ContracoesCompletas));
    // Replaces the colour that PintaCorJanela gave the window in the constructor with the default
    // palette.
    if (!dados.CorJanela)
        setPalette(QPalette());
}

QString Tftempointervalo::TextoIntervalo() const { return ui->TempoDeIntervalo->text(); }
QString Tftempointervalo::TextoTroca() const { return ui->TempoDeTroca->text(); }

void Tftempointervalo::MostraTempo()
{
    // Both labels get the same text because only one of them is visible.
    const QString texto = TextoTempo(SegundosRestantes);
    ui->TempoDeIntervalo->setText(texto);
    ui->TempoDeTroca->setText(texto);
}

void Tftempointervalo::showEvent(QShowEvent *evento)
{
    MostraTempo();
    QDialog::showEvent(evento);
}

void Tftempointervalo::tmIntersegTimer()
{
    // Beeps on every remaining second from 60 down to 1. On reaching 0 it stops and presses OK, so
    // the finish goes through btOKClick and its long beep.
    --SegundosRestantes;
    if (SegundosRestantes > 0) {
        MostraTempo();
        if (SegundosRestantes <= 60)
            m_som.Toca(QStringLiteral("bipp.wav"));
        return;
    }
    tmInterseg->stop();
    ui->btOK->click();
}

void Tftempointervalo::btOKClick()
{
    m_som.Toca(QStringLiteral("bipg.wav"));
    accept();
}

void Tftempointervalo::btCancelarClick()
{
    // The timer keeps running while this question is open.
    if (m_mensagens.Caixa(this, QStringLiteral("Atenção"), Interromper, Icone::Exclamacao, Botoes::YesNo)
        != Botao::Yes)
        return;
    tmInterseg->stop();
    m_cancelada = true;
    QDialog::reject();
}

void Tftempointervalo::reject()
{
    if (m_cancelada)
        return QDialog::reject();
    btCancelarClick();
}

// Reached through both accept and reject. It stops the count and saves the visible page as 2 for
// index 1 or as 1 otherwise, which the constructor reads back.
void Tftempointervalo::done(int resultado)
{
    tmInterseg->stop();
    AjustesVyrax().Grava(ajuste::TabIntervalo, ui->PageC->currentIndex() == 1 ? 2 : 1);
    QDialog::done(resultado);
}
