/*
 * Runs the tool's main window: it opens the interface port through SessaoInterface, identifies and
 * configures the device, starts streamed or manual runs, and turns samples into table records,
 * live boxes, plot points and log lines. Session events return through the Observador callbacks
 * set in LigaSessao. Sample storage and statistics live in AquisicaoProtocolo, whose table
 * FinalizaLeitura copies into the TabelaTmp grid when a run ends. Log lines collect in
 * m_logPendente and are appended in batches by a 100 ms single-shot timer. Settings are loaded in
 * FormCreate and written by FormClose.
 */
#include "TfrmPrincipal.h"
#include "ui_TfrmPrincipal.h"

#include "AjustesProtocolo.h"
#include "GraficoProtocolo.h"
#include "JanelasFerramenta.h"
#include "LogCsv.h"
#include "Mensagens.h"
#include "Numeros.h"
#include "Pastas.h"
#include "TabelaTmp.h"
#include "TextosProtocolo.h"
#include "TiposFuncoes.h"
#include "Versao.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

namespace {

const QString Atencao = QStringLiteral("Atenção");

// Configure MODE byte of the reading choices.
std::uint8_t ModoDe(bool automatica, bool zerar)
{
    // Turning zeroing off adds ModoSemZerar. Automatic without zeroing gives ModoAutomatico |
    // ModoSemZerar; manual with zeroing gives 0.
    return std::uint8_t((automatica ? ModoAutomatico : 0) | (zerar ? 0 : ModoSemZerar));
}

void Colore(QWidget *painel, QColor cor)
{
    // Without auto-fill, the palette's Window colour is not painted behind the widget.
    painel->setAutoFillBackground(true);
    QPalette cores = painel->palette();
    cores.setColor(QPalette::Window, cor);
    painel->setPalette(cores);
}

// The same three-decimal form the calibration boxes use.
QString Decimal3(double valor) { return Formata(QStringLiteral("%10.3f"), valor).trimmed(); }

} // namespace

// The timers are children of the window. The mock-up is a separate top-level window held by
// m_aplicativo and closed in closeEvent.
TfrmPrincipal::TfrmPrincipal(Mensagens &mensagens, const QString &pastaPrograma, QWidget *pai)
    : QWidget(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmPrincipal>()), m_mensagens(mensagens), m_pastaPrograma(pastaPrograma),
      m_aquisicao(std::make_unique<AquisicaoProtocolo>()), m_tabelaTmp(new TabelaTmp(this)),
      m_aplicativo(std::make_unique<TfrmAplicativo>()), tmLerManual(new QTimer(this)), tmIniciar(new QTimer(this)),
      m_descarga(new QTimer(this)), tmVelmoraStatus(new QTimer(this))
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Protocolo MORVEK - %1").arg(TextoVersao()));
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPointSize(8);
    setFont(fonte);
    QFont grande = ui->cpPosicao->font();
    grande.setPixelSize(22);
    grande.setBold(true);
    ui->cpPosicao->setFont(grande);
    // Past 200000 lines, the oldest ones are dropped from the top of the memo.
    ui->memo->setMaximumBlockCount(200000);
    ui->memo->setMinimumWidth(300);
    ui->layColunas->setStretch(1, 3);
    ui->layColunas->setStretch(2, 2);
    for (QLineEdit *caixa : {ui->cpForcaAtual, ui->cpForcaMax, ui->cpForcaMin, ui->cpForcaMedia, ui->cpAmostra,
                             ui->cpAmostraMedia, ui->cpAmostraNum, ui->cpTempo})
        caixa->setMinimumWidth(80);
    ui->dbTabela->horizontalHeader()->setDefaultSectionSize(82); // room for "Grau/Tempo"
    // The grid shows m_tabelaTmp, which changes only at the end of a run or through
    // btLimparTabelaClick.
    ui->dbTabela->setModel(m_tabelaTmp);
    ui->dbTabela->verticalHeader()->hide();
    ui->dbTabela->verticalHeader()->setDefaultSectionSize(18);
    // Yellow marks that no run is in progress; AmostraTransmitida turns it green.
    Colore(ui->pnReacao, Qt::yellow);
    ui->imGrafico->Modelo().DefineLegenda(false);

    tmLerManual->setObjectName(QStringLiteral("tmLerManual"));
    tmIniciar->setObjectName(QStringLiteral("tmIniciar"));
    // tmIniciar fires once, 3 s after btIniciar2Click when cbSinalizar is ticked, and then starts
    // the run.
    tmIniciar->setSingleShot(true);
    tmIniciar->setTimerType(Qt::PreciseTimer);
    tmIniciar->setInterval(3000);
    // m_descarga batches log lines: the first line queued is written at most 100 ms later.
    m_descarga->setSingleShot(true);
    m_descarga->setInterval(100);

    // Order matters. The position controls must exist before the Liga functions connect them, and
    // FormCreate comes last so that loaded settings pass through the connected handlers.
    CriaControlesPosicao();
    LigaControles();
    LigaSessao();
    LigaSensores();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() = default;

// Connects the commands, the option boxes and the timers; FormCreate runs after it.
void TfrmPrincipal::LigaControles()
{
    connect(ui->btConectar, &QPushButton::clicked, this, &TfrmPrincipal::btConectarClick);
    connect(ui->btIdentificacao, &QPushButton::clicked, this, &TfrmPrincipal::btIdentificacaoClick);
    connect(ui->btConfiguracao, &QPushButton::clicked, this, &TfrmPrincipal::btConfiguracaoClick);
    connect(ui->btIniciar, &QPushButton::clicked, this, &TfrmPrincipal::btIniciarClick);
    connect(ui->btIniciar2, &QPushButton::clicked, this, &TfrmPrincipal::btIniciar2Click);
    connect(ui->btLer, &QPushButton::clicked, this, &TfrmPrincipal::btLerClick);
    connect(ui->btReler, &QPushButton::clicked, this, &TfrmPrincipal::btRelerClick);
    connect(ui->btParar, &QPushButton::clicked, this, &TfrmPrincipal::btPararClick);
    connect(ui->btLimparTabela, &QPushButton::clicked, this, &TfrmPrincipal::btLimparTabelaClick);
    connect(ui->btSalvar, &QPushButton::clicked, this, &TfrmPrincipal::btSalvarClick);
    connect(ui->btLimparMemo, &QPushButton::clicked, this, [this] {
        // Pending lines are dropped too, or the next flush would bring them back.
        m_logPendente.clear();
        ui->memo->clear();
    });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { m_aplicativo->showMaximized(); });

    connect(ui->cpAmostras, &QComboBox::currentIndexChanged, this, &TfrmPrincipal::cpAmostrasChange);
    connect(ui->rbManual, &QRadioButton::clicked, this, &TfrmPrincipal::MudaLeituraManual);
    connect(ui->rbAutomatica, &QRadioButton::clicked, this, &TfrmPrincipal::MudaLeituraManual);
    connect(ui->cpLerManualTimer, &QSpinBox::valueChanged, this, &TfrmPrincipal::MudaLeituraManual);
    connect(tmLerManual, &QTimer::timeout, this, [this] {
        // The timer that drives manual reads stops itself once its box is unticked or Parar is
        // disabled, as it is outside a run.
        if (!ui->cpLerManual->isChecked() || !ui->btParar->isEnabled())
            return tmLerManual->stop();
        btLerClick();
    });
    connect(ui->cbSinalizar, &QCheckBox::toggled, this, [this](bool atraso) {
        // cbSinalizar decides which start button is visible: btIniciar2 goes through the delay,
        // while btIniciar starts at once.
        ui->btIniciar2->setVisible(atraso);
        ui->btIniciar->setVisible(!atraso);
    });
    // A timeout goes straight to btIniciarClick, which repeats every start check.
    connect(tmIniciar, &QTimer::timeout, this, &TfrmPrincipal::btIniciarClick);

    for (QAbstractButton *botao : {static_cast<QAbstractButton *>(ui->cbAutoParar), static_cast<QAbstractButton *>(ui->rbPararAm),
                                   static_cast<QAbstractButton *>(ui->rbPararSec)})
        connect(botao, &QAbstractButton::toggled, this, &TfrmPrincipal::AtualizaParada);
    // Called once so the stop controls match the boxes before any toggle happens.
    AtualizaParada();

    connect(ui->rbDecimais, &QRadioButton::toggled, this, &TfrmPrincipal::AtualizaFormato);
    connect(ui->cpDecimais, &QComboBox::currentIndexChanged, this,
            [this] { m_formatoForca = QStringLiteral("%10.") + ui->cpDecimais->currentText() + QLatin1Char('f'); });
    connect(ui->cpArredondamento, &QComboBox::currentIndexChanged, this, [this](int indice) {
        // Rounding gives one decimal for the first entry and none for the others; the step itself
        // comes from PassoArredondamento.
        m_formatoForca = indice == 0 ? QStringLiteral("%10.1f") : QStringLiteral("%10.0f");
    });

    connect(ui->cbEixoY, &QCheckBox::toggled, this, [this](bool fixo) {
        for (QWidget *controle : {static_cast<QWidget *>(ui->lbEixoYMax), static_cast<QWidget *>(ui->cpEixoYMax),
                                  static_cast<QWidget *>(ui->lbEixoYMin), static_cast<QWidget *>(ui->cpEixoYMin)})
            controle->setEnabled(fixo);
    });
    connect(ui->cpEixoYMax, &QLineEdit::editingFinished, this, [this] {
        // Limits are checked on leaving a box only while the axis is fixed.
        if (ui->cbEixoY->isChecked())
            ValidaLimiteEixoY(true);
    });
    connect(ui->cpEixoYMin, &QLineEdit::editingFinished, this, [this] {
        if (ui->cbEixoY->isChecked())
            ValidaLimiteEixoY(false);
    });

    connect(m_descarga, &QTimer::timeout, this, &TfrmPrincipal::DescarregaLog);
}

// ---- settings -------------------------------------------------------------------

void TfrmPrincipal::FormCreate()
{
    const AjustesJanelaProtocolo a = ajustes_protocolo::LeJanela();
    // A stored index outside the list falls back to the default, for example 7 in a five-item
    // list.
    const auto indice = [](int i, int padrao, QComboBox *lista) {
        lista->setCurrentIndex(i >= 0 && i < lista->count() ? i : padrao);
    };
    const AjustesJanelaProtocolo padrao;
    indice(a.Com, padrao.Com, ui->cpCOM);
    // Changing this index already calls cpAmostrasChange; the call at the end covers an index that
    // did not change.
    indice(a.Amostras, padrao.Amostras, ui->cpAmostras);
    ui->rbManual->setChecked(a.LeituraManual);
    ui->rbAutomatica->setChecked(a.LeituraAuto);

    CalibracaoCarga &cal = m_aquisicao->Calibracao;
    cal = ajustes_protocolo::LeCalibracaoCarga();
    m_pot = ajustes_protocolo::LeCalibracaoPotenciometro();
    // This setValue, and the one for CalSeg, fire the spin box handlers, which store the same
    // values back.
    ui->cppotCarga->setValue(m_pot.potCarga);
    ui->cpCarga->setText(Decimal3(cal.Carga));
    ui->cpCalSeg->setValue(cal.CalSeg);
    ui->cpAmsPeso->setText(QString::number(cal.CalZero));
    ui->cpAmcPeso->setText(QString::number(cal.CalPeso));
    ui->cpIndiceCorrecao->setText(Decimal3(cal.IndiceCorrecao));

    ui->cbEixoY->setChecked(a.EixoY);
    // Emitted by hand so the limit boxes' enabled state follows even when setChecked changed
    // nothing.
    emit ui->cbEixoY->toggled(ui->cbEixoY->isChecked());
    ui->cpEixoYMax->setText(a.EixoYMax);
    ui->cpEixoYMin->setText(a.EixoYMin);
    indice(a.EncCom, padrao.EncCom, ui->cpencCOM);
    indice(a.PotCom, padrao.PotCom, ui->cppotCOM);
    ui->cpPosInicial->setValue(a.PosInicial);
    indice(a.Sentido, padrao.Sentido, ui->cpSentido);
    ui->rbDecimais->setChecked(a.ComDecimais);
    ui->rbArredondamento->setChecked(!a.ComDecimais);
    // Called directly for the same reason: toggled fires only on a change.
    AtualizaFormato();
    indice(a.Decimais, padrao.Decimais, ui->cpDecimais);
    indice(a.Arredondamento, padrao.Arredondamento, ui->cpArredondamento);
    // Set after the two lists, because their change handlers overwrite m_formatoForca with formats
    // of their own.
    m_formatoForca = a.FormatoForca;

    // The loaded calibration counts only if Completa says so; otherwise samples are not stored
    // until a calibration is done.
    m_aquisicao->CalibracaoValida = cal.Completa();
    cpAmostrasChange();
    // Applies the spin box's interval to the timer.
    MudaLeituraManual();
}

void TfrmPrincipal::FormClose()
{
    // Every saved value is read from the controls except the force format, which lives only in
    // m_formatoForca.
    AjustesJanelaProtocolo a;
    a.Com = ui->cpCOM->currentIndex();
    a.Amostras = ui->cpAmostras->currentIndex();
    a.LeituraManual = ui->rbManual->isChecked();
    a.LeituraAuto = ui->rbAutomatica->isChecked();
    a.EixoY = ui->cbEixoY->isChecked();
    a.EixoYMax = ui->cpEixoYMax->text();
    a.EixoYMin = ui->cpEixoYMin->text();
    a.EncCom = ui->cpencCOM->currentIndex();
    a.PotCom = ui->cppotCOM->currentIndex();
    a.PosInicial = ui->cpPosInicial->value();
    a.Sentido = ui->cpSentido->currentIndex();
    a.ComDecimais = ui->rbDecimais->isChecked();
    a.Decimais = ui->cpDecimais->currentIndex();
    a.Arredondamento = ui->cpArredondamento->currentIndex();
    a.FormatoForca = m_formatoForca;
    ajustes_protocolo::GravaJanela(a);
}

void TfrmPrincipal::closeEvent(QCloseEvent *evento)
{
    // Settings are saved before the window and the mock-up close.
    FormClose();
    m_aplicativo->close();
    QWidget::closeEvent(evento);
}

// ---- controls ---------------------------------------------------------------------

void TfrmPrincipal::cpAmostrasChange()
{
    // The rate is the list's text read as a number. The stop-after-seconds box is capped so a run
    // fits the table: at 600 per second, that allows 240 s.
    m_aquisicao->TaxaAmostragem = ui->cpAmostras->currentText().toInt();
    ui->cpPararSec->setMaximum(TabelaAmostras::Ultimo / m_aquisicao->TaxaAmostragem);
}

// The spin box value is taken as milliseconds, QTimer's unit.
void TfrmPrincipal::MudaLeituraManual() { tmLerManual->setInterval(ui->cpLerManualTimer->value()); }

void TfrmPrincipal::AtualizaParada()
{
    const bool ativa = ui->cbAutoParar->isChecked();
    ui->rbPararAm->setEnabled(ativa);
    ui->rbPararSec->setEnabled(ativa);
    // Each limit box is enabled only when automatic stop is on and its own radio button is
    // selected.
    ui->cpPararAm->setEnabled(ativa && ui->rbPararAm->isChecked());
    ui->cpPararSec->setEnabled(ativa && ui->rbPararSec->isChecked());
}

void TfrmPrincipal::AtualizaFormato()
{
    // Only the list for the chosen format mode is editable.
    ui->cpDecimais->setEnabled(ui->rbDecimais->isChecked());
    ui->cpArredondamento->setEnabled(!ui->rbDecimais->isChecked());
}

std::optional<double> TfrmPrincipal::PassoArredondamento() const
{
    if (!ui->rbArredondamento->isChecked())
        return std::nullopt;
    // Only the rounding mode has a step, read from the list's text; an unreadable entry gives
    // none.
    return numeros::LeDecimal(ui->cpArredondamento->currentText());
}

bool TfrmPrincipal::ValidaLimiteEixoY(bool maximo)
{
    QLineEdit *campo = maximo ? ui->cpEixoYMax : ui->cpEixoYMin;
    // -1 marks an invalid limit, so it is refused with the same message.
    const std::optional<double> valor = LeLimiteEixoY(campo->text());
    if (!valor) {
        m_mensagens.Caixa(this, QStringLiteral("Eixo Y"),
                          maximo ? QStringLiteral("O valor definido para o Eixo Y Máx. não é válido!")
                                 : QStringLiteral("O valor definido para o Eixo Y Mín. não é válido!"),
                          Icone::Erro, Botoes::Ok);
        // Focus returns to the refused box, and the caller's check fails.
        campo->setFocus();
        return false;
    }
    // An accepted limit is rewritten with three decimals, for example 12.5 as "12,500".
    campo->setText(Formata(QStringLiteral("%8.3f"), *valor).trimmed());
    return true;
}

// The minimum is checked only when the maximum passes, so at most one message appears.
bool TfrmPrincipal::ValidaEixoY() { return ValidaLimiteEixoY(true) && ValidaLimiteEixoY(false); }

void TfrmPrincipal::HabilitaComandos(bool conectado)
{
    // The port and speed cannot change while connected.
    ui->cpCOM->setEnabled(!conectado);
    ui->cpVelocidade->setEnabled(!conectado);
    ui->btConectar->setText(conectado ? QStringLiteral("&Desconectar") : QStringLiteral("&Conectar"));
    // Run commands start disabled both ways; Configuração is enabled later by a successful
    // identification.
    for (QPushButton *botao : {ui->btConfiguracao, ui->btIniciar, ui->btIniciar2, ui->btLer, ui->btReler, ui->btParar})
        botao->setEnabled(false);
    for (QPushButton *botao : {ui->btIdentificacao, ui->btCalibrar, ui->btCalIndice})
        botao->setEnabled(conectado);
}

// ---- log ----------------------------------------------------------------------------

void TfrmPrincipal::Loga(const QStringList &linhas)
{
    m_logPendente += linhas;
    // Starting the timer only when it is idle keeps later lines from pushing back the first line's
    // write.
    if (!m_descarga->isActive())
        m_descarga->start();
}

void TfrmPrincipal::DescarregaLog()
{
    if (m_logPendente.isEmpty())
        return;
    // One append per batch, then the view follows to the last line.
    ui->memo->appendPlainText(m_logPendente.join(QLatin1Char('\n')));
    m_logPendente.clear();
    ui->memo->verticalScrollBar()->setValue(ui->memo->verticalScrollBar()->maximum());
}

QString TfrmPrincipal::TextoLog()
{
    // Flushing first makes the text include the lines still waiting.
    DescarregaLog();
    return ui->memo->toPlainText();
}

void TfrmPrincipal::Aviso(const QString &titulo, const QString &texto, bool erro)
{
    // The session's warnings use the same message boxes, with an error or information icon.
    m_mensagens.Caixa(this, titulo, texto, erro ? Icone::Erro : Icone::Informacao, Botoes::Ok);
}

// ---- the session --------------------------------------------------------------------------

const TBlockSerial *TfrmPrincipal::PortaInterface() const
{
    // Null when the session has no line or its line is not a LinhaPorta.
    const auto *linha = dynamic_cast<const LinhaPorta *>(m_sessao.Linha());
    return linha ? &linha->Porta() : nullptr;
}

void TfrmPrincipal::LigaSessao()
{
    SessaoInterface::Observador interface;
    // The main session's samples become forces, and its calibration fills the load-cell fields.
    interface.Registro = [this](const QStringList &linhas) { Loga(linhas); };
    interface.Aviso = [this](const QString &titulo, const QString &texto, bool erro) { Aviso(titulo, texto, erro); };
    interface.Iniciada = [this](bool automatica) { InicioConfirmado(automatica); };
    interface.Amostra = [this](std::int32_t bruto, const LeituraQuadro &quadro) { AmostraTransmitida(bruto, quadro); };
    interface.FimTransmissao = [this] { FimCorrida(); };
    interface.InicioMedicao = [this](int total) {
        ui->pbProgCalibracao->setRange(0, total);
        ui->pbProgCalibracao->setValue(0);
    };
    interface.ProgressoCalibracao = [this](int contadas) { ui->pbProgCalibracao->setValue(contadas); };
    interface.ZeroMedido = [this](int media) {
        m_aquisicao->Calibracao.CalZero = media;
        ui->cpAmsPeso->setText(QString::number(media));
    };
    interface.Calibrado = [this](int media, double indice) {
        CalibracaoCarga &cal = m_aquisicao->Calibracao;
        cal.CalPeso = media;
        cal.IndiceCorrecao = indice;
        cal.TaxaCalibracao = TaxaAmostragem();
        ui->cpAmcPeso->setText(QString::number(media));
        ui->cpIndiceCorrecao->setText(Decimal3(indice));
        m_aquisicao->CalibracaoValida = true;
    };
    interface.Concluida = [this] { CalibracaoCargaConcluida(); };

    SessaoInterface::Observador pot;
    // The potentiometer session shares the log, the warnings and the progress bar, but its samples
    // become positions and its calibration fills m_pot.
    pot.Registro = interface.Registro;
    pot.Aviso = interface.Aviso;
    pot.InicioMedicao = interface.InicioMedicao;
    pot.ProgressoCalibracao = interface.ProgressoCalibracao;
    pot.Amostra = [this](std::int32_t bruto, const LeituraQuadro &) { PosicaoRecebida(bruto); };
    pot.ZeroMedido = [this](int media) { m_pot.potCalZero = media; };
    pot.Calibrado = [this](int media, double indice) {
        m_pot.potCalPeso = media;
        m_pot.potIndiceCorrecao = indice;
    };
    pot.Concluida = [this] { PosicoesPotenciometro(); };
    m_sessao.DefineObservador(std::move(interface));
    m_sessaoPot.DefineObservador(std::move(pot));
}

// ---- commands -------------------------------------------------------------------------

void TfrmPrincipal::btConectarClick()
{
    if (m_sessao.Conectada()) {
        // Disconnecting also stops the manual-read and delayed-start timers, so neither fires
        // after disconnection.
        m_sessao.Desconecta();
        tmLerManual->stop();
        tmIniciar->stop();
        HabilitaComandos(false);
        Loga(CabecalhoBloco(QStringLiteral("Desconectado"), SeparadorConexao));
        return;
    }
    const std::optional<long long> baud = numeros::LeInteiro(ui->cpVelocidade->currentText());
    // Unreadable text, or a speed outside 1 .. 4000000, is refused before any port is opened.
    if (!baud || *baud <= 0 || *baud > 4000000) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("A velocidade \"%1\" não é válida!").arg(ui->cpVelocidade->currentText()),
                          Icone::Erro, Botoes::Ok);
        return;
    }
    // Buffer size: unreadable or blank text gives 4096, 100 becomes 4096, and 33554432 becomes
    // 16777216.
    const int buffer = int(std::clamp<long long>(numeros::LeInteiro(ui->cpBuffer->text()).value_or(4096), 4096, 1 << 24));
    int erro = 0;
    std::unique_ptr<LinhaPorta> linha = LinhaPorta::Abre(ui->cpCOM->currentText(), int(*baud), 2, buffer, &erro);
    if (!linha) {
        MostraFalhaAbertura(ui->cpCOM->currentText(), erro);
        return;
    }
    // From here on, the session owns the line.
    m_sessao.Conecta(std::move(linha));
    HabilitaComandos(true);
    // A new connection starts a fresh log, pending lines included.
    m_logPendente.clear();
    ui->memo->clear();
    Loga(CabecalhoBloco(QStringLiteral("Conectado"), SeparadorConexao));
}

void TfrmPrincipal::MostraFalhaAbertura(const QString &nome, int erro)
{
    const QString recusada = TextoPortaRecusada(nome, erro);
    // A known refusal text is logged and shown; otherwise only the generic message is shown.
    if (!recusada.isEmpty())
        Loga(recusada);
    m_mensagens.Caixa(this, Atencao,
                      recusada.isEmpty() ? QStringLiteral("Não foi possível abrir a porta %1!").arg(nome) : recusada,
                      Icone::Erro, Botoes::Ok);
}

void TfrmPrincipal::btIdentificacaoClick()
{
    TQuadroCurto resposta{};
    if (m_sessao.Identifica(resposta))
        ui->btConfiguracao->setEnabled(true);
}

void TfrmPrincipal::btConfiguracaoClick()
{
    // With calibration locked, configuring at a rate other than the calibration's rate is refused.
    if (ui->cpBloquearCalibracao->isChecked() && TaxaAmostragem() != m_aquisicao->Calibracao.TaxaCalibracao) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Para usar essa Frequência é preciso fazer nova Calibração!"),
                          Icone::Erro, Botoes::Ok);
        return;
    }
    const bool automatica = ui->rbAutomatica->isChecked();
    // Both steps come from the rate at configuration time. The max with 1 keeps k %
    // m_passoMostradores from dividing by zero at low rates.
    m_passoAtualizacao = PassoAtualizacaoDe(TaxaAmostragem());
    m_passoMostradores = std::max(1, TaxaAmostragem() / MostradoresPorSegundo);
    const QStringList cabecalho = CabecalhoBloco(QStringLiteral("Configuração:"))
        + QStringList{QStringLiteral("Amostras:") + ui->cpAmostras->currentText(), Separador(),
                      automatica ? QStringLiteral("Leitura Automatica") : QStringLiteral("Leitura Manual"), Separador()};
    // The start buttons are enabled only when the device accepts the configuration.
    if (m_sessao.Configura(cabecalho, TaxaAmostragem(), ModoDe(automatica, ui->cpZerar->isChecked()))) {
        ui->btIniciar->setEnabled(true);
        ui->btIniciar2->setEnabled(true);
    }
}

void TfrmPrincipal::btIniciar2Click()
{
    if (ui->cbSinalizar->isChecked())
        return tmIniciar->start();
    btIniciarClick();
}

void TfrmPrincipal::btIniciarClick()
{
    const EstadoSessao estado = m_sessao.Estado();
    // These guards also catch the delayed timer firing after a run or a calibration has already
    // started.
    if (!m_sessao.Conectada() || estado == EstadoSessao::Iniciando || m_sessao.EmCorrida() || m_sessao.Calibrando())
        return;
    // With fixed limits, an invalid limit blocks the start.
    if (ui->cbEixoY->isChecked() && !ValidaEixoY())
        return;
    m_sessao.PreparaInicio();
    if (ui->cpTpoRegressivo->value() > 0) {
        // exec() blocks here until the countdown dialog closes; then the run starts.
        TfrmTpoRegressivo contagem(std::uint8_t(ui->cpTpoRegressivo->value()), this);
        contagem.setObjectName(QStringLiteral("TfrmTpoRegressivo"));
        contagem.exec();
    }
    m_sessao.Inicia(ui->rbAutomatica->isChecked());
    // The buttons are switched only when the session is waiting for the device's confirmation; the
    // run itself is prepared in InicioConfirmado.
    if (m_sessao.Estado() != EstadoSessao::Iniciando)
        return;
    ui->btIniciar->setEnabled(false);
    ui->btIniciar2->setEnabled(false);
    ui->btParar->setEnabled(true);
}

void TfrmPrincipal::InicioConfirmado(bool automatica)
{
    // The table and the displays are reset only now, when the session reports the start.
    PreparaCorrida();
    ui->btIniciar->setEnabled(false);
    ui->btIniciar2->setEnabled(false);
    ui->btCalibrar->setEnabled(false);
    if (!automatica) {
        // In manual mode with the auto-read box ticked, reading is timer-driven, and the Ler and
        // Reler buttons stay off.
        ui->btLer->setEnabled(!ui->cpLerManual->isChecked());
        ui->btReler->setEnabled(ui->btLer->isEnabled());
        if (ui->cpLerManual->isChecked())
            tmLerManual->start();
    }
    // Parar is enabled in both modes.
    ui->btParar->setEnabled(true);
}

void TfrmPrincipal::btPararClick() { m_sessao.Para(); }

void TfrmPrincipal::btLerClick()
{
    // Le(false) asks for new samples and Le(true) for a reread; both reply through
    // AmostrasManuais.
    m_sessao.Le(false, [this](const TQuadroCurto &quadro) { AmostrasManuais(quadro, false); });
}

void TfrmPrincipal::btRelerClick()
{
    m_sessao.Le(true, [this](const TQuadroCurto &quadro) { AmostrasManuais(quadro, true); });
}

// ---- the run ---------------------------------------------------------------------------

void TfrmPrincipal::PreparaCorrida()
{
    // Stop settings: on or off, by samples or by seconds, and both limits. LimiteDe turns them
    // into a sample limit at the current rate.
    const ParadaAutomatica parada{ui->cbAutoParar->isChecked(), ui->rbPararAm->isChecked(), ui->cpPararAm->value(),
                                  ui->cpPararSec->value()};
    // Only a stream starts with samples to drop; manual reads are all kept.
    m_aquisicao->PreparaCorrida(LimiteDe(parada, TaxaAmostragem()), ui->rbAutomatica->isChecked());
    // Without a calibration nothing is recorded, so the displays keep the previous run's values.
    if (m_aquisicao->CalibracaoValida) {
        ui->rbAjustavel->setEnabled(false);
        ui->rbRotativo->setEnabled(false);
        ReiniciaGrafico();
        // A 0 .. 1 range at value 1 shows the bar full until the run ends.
        ui->pbProgresso->setRange(0, 1);
        ui->pbProgresso->setValue(1);
        ui->cpRegAtual->setText(QStringLiteral("0"));
        ui->cpRegTotal->setText(QStringLiteral("/0"));
        for (QLineEdit *caixa : {ui->cpForcaAtual, ui->cpForcaMax, ui->cpForcaMin, ui->cpForcaMedia, ui->cpAmostra,
                                 ui->cpAmostraMedia, ui->cpAmostraNum})
            caixa->clear();
        ui->cpTempo->setText(QStringLiteral("00:00"));
    }
    // Position input comes last, once the table has been prepared.
    InicioCorridaPosicao();
}

void TfrmPrincipal::MostraForcaAtual(const QString &texto, double forca)
{
    ui->cpForcaAtual->setText(texto);
    MostraExtremos(texto, forca);
}

// The run's highest and lowest force, as soon as either moves.
void TfrmPrincipal::MostraExtremos(const QString &texto, double forca)
{
    // Each box changes only when the force sets a new extreme for the run.
    if (m_aquisicao->NovoMaximo(forca))
        ui->cpForcaMax->setText(texto);
    if (m_aquisicao->NovoMinimo(forca))
        ui->cpForcaMin->setText(texto);
}

void TfrmPrincipal::AmostraTransmitida(std::int32_t bruto, const LeituraQuadro &quadro)
{
    // Without a calibration nothing of the stream is kept.
    if (!m_aquisicao->CalibracaoValida)
        return;
    AquisicaoProtocolo &aq = *m_aquisicao;
    // AquisicaoProtocolo stores, drops or refuses the sample; k is the count after that.
    const AquisicaoProtocolo::Destino destino = aq.AmostraTransmitida(bruto);
    const int k = aq.Tabela.NumAmostras;
    if (destino == AquisicaoProtocolo::Destino::AlemDoLimite) {
        // A sample beyond the stop limit ends the run through the session.
        m_sessao.Para();
    } else if (destino == AquisicaoProtocolo::Destino::Descartada && k == 0) {
        // The starting position is taken again as the first kept sample is
        // due, not a few dozen samples earlier, so the first positions of the
        // run do not spread that movement over the first poll's samples.
        PassoPosicao();
    } else if (destino == AquisicaoProtocolo::Destino::Guardada) {
        if (k == 1)
            Colore(ui->pnReacao, Qt::green);
        const double forca = aq.Tabela[k].Forca;
        // Extremes are checked for every sample; the other boxes change only every
        // m_passoMostradores samples.
        MostraExtremos(TextoForca(forca, m_formatoForca, PassoArredondamento()), forca);
        if (k % m_passoMostradores == 0)
            MostraAmostraTransmitida(k);
        // The encoder is polled every m_passoAtualizacao kept samples, for example every 30th when
        // the step is 30.
        if (++aq.ContaEncoder >= m_passoAtualizacao) {
            aq.ContaEncoder = 0;
            PassoPosicao();
        }
        if (m_sessaoPot.Estado() == EstadoSessao::Transmitindo)
            GuardaPosicao(k);
        // The plot counter resets only after a redraw.
        if (++aq.ContaGrafico >= m_passoAtualizacao && ui->cbExibirGrafico->isChecked()) {
            AtualizaGrafico();
            aq.ContaGrafico = 0;
        }
    }
    if (ui->cbExibirAmostras->isChecked()) {
        // Logged per frame: the count, the frame in hexadecimal, and the raw reading when k is a
        // table record.
        QStringList linhas{QString::number(k), quadro.Hex()};
        if (TabelaAmostras::Existe(k))
            linhas << QStringLiteral("Amostra: ") + QString::number(aq.Tabela[k].Amostra);
        Loga(linhas << QString());
    }
}

// The boxes of the sample in hand. A box set for every sample of a 600 Hz
// run, with the group box beneath it redrawn each time, cost the window most
// of its time for figures nobody can read at that pace: during a run they
// change about 20 times a second, and the run's last sample is shown as it
// ends.
void TfrmPrincipal::MostraAmostraTransmitida(int k)
{
    const TAmostra &r = m_aquisicao->Tabela[k];
    ui->cpAmostra->setText(QString::number(r.Amostra));
    ui->cpAmostraNum->setText(QString::number(k));
    ui->cpTempo->setText(FormataTempo(k, TaxaAmostragem()));
    ui->cpForcaAtual->setText(TextoForca(r.Forca, m_formatoForca, PassoArredondamento()));
}

void TfrmPrincipal::FimCorrida()
{
    // The last kept sample is shown, capped at the limit: a count of 1201 with a limit of 1200
    // shows record 1200.
    if (const int k = std::min(int(m_aquisicao->Tabela.NumAmostras), m_aquisicao->LimiteAmostras); k >= 1)
        MostraAmostraTransmitida(k);
    Colore(ui->pnReacao, Qt::yellow);
    // Configuration, start and calibration come back; reading and stopping go off.
    for (QPushButton *botao : {ui->btConfiguracao, ui->btIniciar, ui->btIniciar2, ui->btCalibrar})
        botao->setEnabled(true);
    for (QPushButton *botao : {ui->btLer, ui->btReler, ui->btParar})
        botao->setEnabled(false);
    tmLerManual->stop();
    // FinalizaLeitura runs while m_encoderNaCorrida is still set, so encoder positions are filled
    // in before FimCorridaPosicao clears it.
    FinalizaLeitura();
    FimCorridaPosicao();
}

void TfrmPrincipal::AmostrasManuais(const TQuadroCurto &quadro, bool releitura)
{
    AquisicaoProtocolo &aq = *m_aquisicao;
    // Three bytes per sample: a length byte of 9 gives three samples. Leftover bytes, and samples
    // past the frame's end, are skipped.
    const int dados = quadro[PosTamanho];
    Loga(QStringLiteral("Amostras no Pacote: ") + QString::number(dados / 3));
    for (int i = 0; i < dados / 3 && PosDados + 3 * i + 2 < int(quadro.size()); ++i) {
        const auto bruto = std::int32_t(ValorAmostra(quadro.data() + 3 * i));
        if (aq.CalibracaoValida) {
            // Rereads go through AmostraRelida and never update the live boxes.
            const bool gravada = releitura ? aq.AmostraRelida(bruto) : aq.AmostraLida(bruto);
            if (gravada && !releitura) {
                const int k = aq.Tabela.NumAmostras;
                ui->cpAmostra->setText(QString::number(bruto));
                ui->cpAmostraNum->setText(QString::number(k));
                const double forca = aq.Tabela[k].Forca;
                MostraForcaAtual(Formata(m_formatoForca, forca).trimmed(), forca);
            }
            if (gravada && ui->cbExibirGrafico->isChecked())
                AtualizaGrafico();
        }
        // The log line shows the current record's raw value, even when this sample was not stored.
        const int k = aq.Tabela.NumAmostras;
        QString linha = QStringLiteral("Amostra %1: ").arg(i + 1);
        if (TabelaAmostras::Existe(k))
            linha += QString::number(aq.Tabela[k].Amostra);
        Loga(linha);
    }
}

void TfrmPrincipal::FinalizaLeitura()
{
    AquisicaoProtocolo &aq = *m_aquisicao;
    // Positions are filled only when the run kept samples.
    if (aq.Tabela.NumAmostras > 0)
        PreenchePosicoesCorrida();
    // When Finaliza returns no averages, the grid and the totals keep their previous content.
    if (const std::optional<AquisicaoProtocolo::Medias> medias = aq.Finaliza()) {
        const int n = aq.Tabela.NumAmostras;
        m_tabelaTmp->Preenche(aq.Tabela, n);
        // Progress shows the final count as complete, for example 1200 of 1200.
        ui->pbProgresso->setRange(0, n);
        ui->pbProgresso->setValue(n);
        ui->cpRegAtual->setText(QString::number(n));
        ui->cpRegTotal->setText(QStringLiteral("/") + QString::number(n));
        // The average raw reading is shown without decimals, and the average force in the user's
        // format.
        ui->cpAmostraMedia->setText(Formata(QStringLiteral("%10.0f"), medias->Amostra).trimmed());
        ui->cpForcaMedia->setText(Formata(m_formatoForca, medias->Forca).trimmed());
        if (ui->cbExibirGrafico->isChecked())
            AtualizaGrafico();
    }
    // The plot mode can change again once the run is over.
    ui->rbAjustavel->setEnabled(true);
    ui->rbRotativo->setEnabled(true);
}

void TfrmPrincipal::btLimparTabelaClick()
{
    // Only the grid is emptied; the sample table and its count stay for btSalvarClick.
    m_tabelaTmp->Esvazia();
    ui->pbProgresso->setRange(0, 1);
    ui->pbProgresso->setValue(1);
    ui->cpRegAtual->setText(QStringLiteral("0"));
    ui->cpRegTotal->setText(QStringLiteral("/0"));
}

void TfrmPrincipal::btSalvarClick()
{
    // The CSV is built from the whole acquisition and from the load as typed in its box.
    const QByteArray conteudo = ConteudoLogCsv(*m_aquisicao, ui->cpCarga->text());
    const GravacaoLog gravacao =
        GravaLogCsv(conteudo, NomeArquivoLog(QDateTime::currentDateTime()), m_pastaPrograma, pastas::DadosDoUsuario());
    if (!gravacao.Ok) {
        m_mensagens.Caixa(this, Atencao,
                          QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(gravacao.Caminho, gravacao.Erro),
                          Icone::Erro, Botoes::Ok);
        return;
    }
    m_ultimoLog = gravacao.Caminho;
    // A file saved in the program folder needs no notice; only the fallback path is logged and
    // shown.
    if (!gravacao.NaReserva)
        return;
    Loga(QStringLiteral("Log salvo em: ") + gravacao.Caminho);
    m_mensagens.Caixa(this, QStringLiteral("Salvar"),
                      QStringLiteral("A pasta do programa não aceita gravação. O log foi salvo em:\n%1").arg(gravacao.Caminho),
                      Icone::Informacao, Botoes::Ok);
}

// ---- plot ------------------------------------------------------------------------------------

void TfrmPrincipal::ReiniciaGrafico()
{
    grafico::Grafico &g = ui->imGrafico->Modelo();
    // Each run starts with a single force series, so series 0 is the one AtualizaGrafico fills.
    g.RemoveSeries();
    grafico::Serie &forca = g.NovaSerie(grafico::TipoSerie::Linha);
    forca.DefineCor(QColor(255, 128, 0));
    forca.DefineTitulo(QStringLiteral("Força"));
    g.EixoX = grafico::Eixo{};
    g.EixoX.Titulo = QStringLiteral("Amostra");
    g.EixoX.Formato = QStringLiteral("0.0");
    g.EixoY = grafico::Eixo{};
    g.EixoY.Titulo = QStringLiteral("Força");
    g.EixoY.Formato = QStringLiteral("0.000");
    // Fixed limits are where the force axis starts; forces beyond them widen it.
    const std::optional<double> maximo = LeLimiteEixoY(ui->cpEixoYMax->text());
    const std::optional<double> minimo = LeLimiteEixoY(ui->cpEixoYMin->text());
    m_limitesY.reset();
    // Fixed limits are used only when ticked, both readable, and with the maximum above the
    // minimum: a maximum of 5 with a minimum of 10 leaves the axis to the data.
    if (ui->cbEixoY->isChecked() && maximo && minimo && *maximo > *minimo)
        m_limitesY = Faixa{*minimo, *maximo};
    // Restarting the point counter makes the next update begin at record 1.
    m_pontosGrafico = 0;
    AjustaEixosGrafico();
}

void TfrmPrincipal::AjustaEixosGrafico()
{
    grafico::Grafico &g = ui->imGrafico->Modelo();
    const bool rotativo = ui->rbRotativo->isChecked();
    // Copes with a model that has no series, for example before the first calibrated run.
    const grafico::Serie *forca = g.NumSeries() > 0 ? &g.SerieN(0) : nullptr;
    const int n = forca ? forca->Contagem() : 0;
    // The X window depends on the mode and on the last plotted X, read back from the series.
    const Faixa x = FaixaX(rotativo, n > 0 ? int(forca->X(n - 1)) : 0, TaxaAmostragem());
    const std::optional<Faixa> &y = m_limitesY;
    // Before any limit or force is known, the Y axis spans 0 .. 1.
    const Faixa yArredondada = y ? FaixaY(y->Minimo, y->Maximo) : Faixa{0, 1};
    // The X limits are set by hand; Y goes through DefineEixoY.
    g.EixoX.Automatico = false;
    g.EixoX.Minimo = x.Minimo;
    g.EixoX.Maximo = x.Maximo;
    g.DefineEixoY(yArredondada.Minimo, yArredondada.Maximo);
}

void TfrmPrincipal::AtualizaGrafico()
{
    grafico::Grafico &g = ui->imGrafico->Modelo();
    // Nothing is plotted before ReiniciaGrafico has created the series.
    if (g.NumSeries() == 0)
        return;
    grafico::Serie &forca = g.SerieN(0);
    const TabelaAmostras &tabela = m_aquisicao->Tabela;
    // Points are added only up to the last table record.
    const int ultimo = std::min(tabela.NumAmostras, std::int32_t(TabelaAmostras::Ultimo));
    // The force axis only widens during a run, "Rotativo" too: every force
    // taken counts, also once its point has left the window.
    for (; m_pontosGrafico < ultimo; ++m_pontosGrafico) {
        // Point m_pontosGrafico + 1 is the next unplotted record; its X is the Indice stored with
        // it.
        const TAmostra &r = tabela[m_pontosGrafico + 1];
        forca.Adiciona(r.Indice, r.Forca);
        m_limitesY = m_limitesY ? Faixa{std::min(m_limitesY->Minimo, r.Forca), std::max(m_limitesY->Maximo, r.Forca)}
                                : Faixa{r.Forca, r.Forca};
    }
    // "Rotativo" shows the last second of samples.
    if (ui->rbRotativo->isChecked())
        while (forca.Contagem() > TaxaAmostragem() + 1)
            forca.RemovePrimeiro();
    // Trimming for Rotativo keeps rate + 1 points (601 at 600 per second) before the axes are
    // fitted.
    AjustaEixosGrafico();
}
