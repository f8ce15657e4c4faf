// The main window's calibration of the load cell and of the potentiometer
// (run by their sessions), and its position inputs: the encoder polled on
// its own port and the potentiometer streaming through a second interface.

#include "TfrmPrincipal.h"
#include "ui_TfrmPrincipal.h"

#include "AjustesProtocolo.h"
#include "JanelasFerramenta.h"
#include "Mensagens.h"
#include "Numeros.h"
#include "PosicaoProtocolo.h"
#include "TextosProtocolo.h"

#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

// Dialog title shared by this file's warnings.
const QString Atencao = QStringLiteral("Atenção");

// An encoder poll during a run must not hold the stream up for long.
constexpr std::uint16_t TimeoutEncoderCorrida = 100;
// Outside a run, a poll may wait ten times as long.
constexpr std::uint16_t TimeoutEncoder = 1000;

// Three decimals with a decimal comma: 2.5 becomes "2,500".
QString Decimal3(double valor) { return Formata(QStringLiteral("%10.3f"), valor).trimmed(); }

} // namespace

// Builds in code the encoder lamp row and the potentiometer buttons. The constructor calls it
// before LigaSensores, which connects these widgets.
void TfrmPrincipal::CriaControlesPosicao()
{
    btencConectar = new QPushButton(QStringLiteral("&Conectar"), ui->tsVelmora);
    btencConectar->setObjectName(QStringLiteral("btencConectar"));
    auto *lampadas = new QHBoxLayout;
    // Each lamp is a Led pixmap added to the shared row, and it is returned so the caller keeps
    // its pointer.
    const auto lampada = [this, lampadas](const char *nome, QColor cor, const QString &dica) {
        auto *imagem = new QLabel(ui->tsVelmora);
        imagem->setObjectName(QLatin1String(nome));
        imagem->setPixmap(Led(cor));
        imagem->setToolTip(dica);
        lampadas->addWidget(imagem);
        return imagem;
    };
    imSensorVermelho = lampada("imSensorVermelho", QColor(210, 30, 30), QStringLiteral("Encoder sem resposta"));
    imSensorLaranja = lampada("imSensorLaranja", QColor(240, 140, 20), QStringLiteral("Encoder respondendo"));
    imSensorVerde = lampada("imSensorVerde", QColor(40, 180, 60), QStringLiteral("Encoder respondendo durante a leitura"));
    lampadas->addStretch();
    ui->layVelmora->addWidget(btencConectar, 3, 0);
    ui->layVelmora->addLayout(lampadas, 3, 1);
    // The encoder starts out shown as not answering.
    MostraSensor(imSensorVermelho);

    btpotConectar = new QPushButton(QStringLiteral("&Conectar"), ui->tsPotenciometro);
    btpotConectar->setObjectName(QStringLiteral("btpotConectar"));
    btpotCalibrar = new QPushButton(QStringLiteral("Calibrar"), ui->tsPotenciometro);
    btpotCalibrar->setObjectName(QStringLiteral("btpotCalibrar"));
    // Potentiometer calibration stays off until btpotConectarClick connects it.
    btpotCalibrar->setEnabled(false);
    ui->cppotCarga->setEnabled(false);
    ui->layPotenciometro->addWidget(btpotConectar, 2, 0);
    ui->layPotenciometro->addWidget(btpotCalibrar, 2, 1);
    ui->btSalvarCalibracao->setEnabled(false);
}

void TfrmPrincipal::LigaSensores()
{
    // Both calibrate buttons reach the same handler, told apart by SensorCalibrado.
    connect(ui->btCalibrar, &QPushButton::clicked, this, [this] { btCalibrarClick(SensorCalibrado::Carga); });
    connect(btpotCalibrar, &QPushButton::clicked, this, [this] { btCalibrarClick(SensorCalibrado::Potenciometro); });
    connect(ui->btCalIndice, &QPushButton::clicked, this, &TfrmPrincipal::btCalIndiceClick);
    connect(ui->btSalvarCalibracao, &QPushButton::clicked, this, &TfrmPrincipal::btSalvarCalibracaoClick);
    connect(ui->cpCarga, &QLineEdit::editingFinished, this, &TfrmPrincipal::cpCargaExit);
    // The seconds and the potentiometer's degrees are stored as they change, not when calibration
    // starts.
    connect(ui->cpCalSeg, &QSpinBox::valueChanged, this, [this](int segundos) { m_aquisicao->Calibracao.CalSeg = segundos; });
    connect(ui->cppotCarga, &QSpinBox::valueChanged, this, [this](int graus) { m_pot.potCarga = graus; });
    connect(btencConectar, &QPushButton::clicked, this, &TfrmPrincipal::btencConectarClick);
    connect(btpotConectar, &QPushButton::clicked, this, &TfrmPrincipal::btpotConectarClick);

    tmVelmoraStatus->setObjectName(QStringLiteral("tmVelmoraStatus"));
    // Encoder polling runs every 2500 ms while connected and outside a run; InicioCorridaPosicao
    // and FimCorridaPosicao stop and restart it.
    tmVelmoraStatus->setInterval(2500);
    connect(tmVelmoraStatus, &QTimer::timeout, this, &TfrmPrincipal::LeEncoder);
}

// ---- calibration ------------------------------------------------------------------

void TfrmPrincipal::cpCargaExit()
{
    // A blank box counts as zero load and is written back as "0,000".
    if (ui->cpCarga->text().trimmed().isEmpty()) {
        ui->cpCarga->setText(QStringLiteral("0,000"));
        m_aquisicao->Calibracao.Carga = 0;
        return;
    }
    const CargaDigitada carga = LeCarga(ui->cpCarga->text());
    if (!carga.Valida) {
        // The refused load is not kept: a calibration must not divide by it.
        m_mensagens.Caixa(this, Atencao, QStringLiteral("A Carga informada não é válida!"), Icone::Erro, Botoes::Ok);
        ui->cpCarga->setFocus();
        return;
    }
    m_aquisicao->Calibracao.Carga = carga.Valor;
    // The accepted load is shown back in the three-decimal form, for example a value of 12.5 as
    // "12,500".
    ui->cpCarga->setText(Decimal3(carga.Valor));
}

SessaoInterface::ParametrosCalibracao TfrmPrincipal::ParametrosCalibracao(SensorCalibrado sensor) const
{
    // For the potentiometer, the reference is its potCarga setting in degrees, used in place of a
    // weight.
    const double carga = sensor == SensorCalibrado::Carga ? m_aquisicao->Calibracao.Carga : double(m_pot.potCarga);
    // The sample count comes from the seconds box and the current rate, through
    // AmostrasCalibracao.
    return {carga, AmostrasCalibracao(ui->cpCalSeg->value(), TaxaAmostragem()), TaxaAmostragem()};
}

void TfrmPrincipal::btCalibrarClick(SensorCalibrado sensor)
{
    const bool carga = sensor == SensorCalibrado::Carga;
    SessaoInterface &sessao = carga ? m_sessao : m_sessaoPot;
    // One calibration at a time: they share the seconds, the progress and the boxes.
    if ((carga ? m_sessaoPot : m_sessao).Calibrando() || !sessao.Conectada())
        return;
    // Clearing happens only on a click that starts a calibration; a click during one goes straight
    // to Calibra.
    if (!sessao.Calibrando()) {
        // A calibration changes nothing until its index is computed, but the
        // old one is no longer shown or used meanwhile.
        if (carga) {
            CalibracaoCarga &cal = m_aquisicao->Calibracao;
            cal.CalZero = cal.CalPeso = 0;
            cal.IndiceCorrecao = 0;
            // While this is false, no sample is stored: AmostraTransmitida returns at once and
            // AmostrasManuais skips storing.
            m_aquisicao->CalibracaoValida = false;
            ui->cpAmsPeso->clear();
            ui->cpAmcPeso->clear();
            ui->cpIndiceCorrecao->clear();
        } else {
            m_pot.potCalZero = m_pot.potCalPeso = 0;
            m_pot.potIndiceCorrecao = 0;
        }
    }
    // The parameters are passed as a function, so they are read when the session calls it rather
    // than at this click.
    sessao.Calibra(sensor, [this, sensor] { return ParametrosCalibracao(sensor); });
}

void TfrmPrincipal::CalibracaoCargaConcluida()
{
    // Either saves at once or leaves saving to the button.
    if (ui->cbSalvarCalibracaoAuto->isChecked())
        btSalvarCalibracaoClick();
    else
        ui->btSalvarCalibracao->setEnabled(true);
    if (!ui->cbAutoConfigZero->isChecked())
        return;
    // Mode 0 is what ModoDe gives for manual reading with zeroing, so this automatic configuration
    // asks for exactly that at the current rate.
    if (m_sessao.Configura(CabecalhoBloco(QStringLiteral("Configuração:")), TaxaAmostragem(), 0)) {
        ui->btConfiguracao->setEnabled(true);
        ui->btIniciar->setEnabled(true);
        ui->btIniciar2->setEnabled(true);
    }
}

void TfrmPrincipal::btSalvarCalibracaoClick()
{
    // The index is saved as the text shown, in its three-decimal form.
    ajustes_protocolo::GravaCalibracaoCarga(m_aquisicao->Calibracao, ui->cpIndiceCorrecao->text());
    ui->btSalvarCalibracao->setEnabled(false);
}

void TfrmPrincipal::btCalIndiceClick()
{
    CalibracaoCarga &cal = m_aquisicao->Calibracao;
    // An unreadable box counts as 0.
    const int zero = int(numeros::LeInteiro(ui->cpAmsPeso->text().trimmed()).value_or(0));
    const int peso = int(numeros::LeInteiro(ui->cpAmcPeso->text().trimmed()).value_or(0));
    const std::optional<double> indice = IndiceDe(peso, zero, cal.Carga);
    // When IndiceDe gives nothing, the stored calibration is left as it was.
    if (!indice) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Carga deve ser maior que 0 (zero)!"), Icone::Erro, Botoes::Ok);
        return;
    }
    cal.CalZero = zero;
    cal.CalPeso = peso;
    cal.IndiceCorrecao = *indice;
    // Recording the rate lets btConfiguracaoClick refuse other rates when cpBloquearCalibracao is
    // ticked.
    cal.TaxaCalibracao = TaxaAmostragem();
    ui->cpIndiceCorrecao->setText(Decimal3(*indice));
    m_aquisicao->CalibracaoValida = true;
    // Same completion as a session calibration: save or enable Salvar, then the optional
    // configuration.
    CalibracaoCargaConcluida();
}

// The potentiometer is calibrated: from now on it streams positions.
void TfrmPrincipal::PosicoesPotenciometro()
{
    // Saves first, then restarts the position from the initial box before the stream begins to
    // overwrite it.
    ajustes_protocolo::GravaCalibracaoPotenciometro(m_pot);
    m_posicao = ui->cpPosInicial->value();
    MostraPosicao();
    // Stream mode: ModoAutomatico with ModoSemZerar.
    m_sessaoPot.IniciaTransmissao(TaxaAmostragem(), ModoAutomatico | ModoSemZerar);
}

// ---- position inputs ------------------------------------------------------------------

void TfrmPrincipal::MostraPosicao() { ui->cpPosicao->setText(QString::number(std::lround(m_posicao))); }

void TfrmPrincipal::MostraSensor(QLabel *aceso)
{
    // Exactly one lamp of the three is visible: the one passed in.
    for (QLabel *imagem : {imSensorVermelho, imSensorLaranja, imSensorVerde})
        imagem->setVisible(imagem == aceso);
}

void TfrmPrincipal::GuardaPosicao(int registro)
{
    // Negative records, the dropped samples, never receive a position here; record 0 holds the
    // start.
    if (TabelaAmostras::Existe(registro) && registro >= 0)
        m_aquisicao->Tabela[registro].Posicao = m_posicao;
}

// The encoder is the position source of a run unless the potentiometer streams.
void TfrmPrincipal::InicioCorridaPosicao()
{
    // Positions measured in an earlier run are forgotten first.
    m_posicoesMedidas.clear();
    if (m_sessaoPot.Estado() == EstadoSessao::Transmitindo || !m_portaEncoder)
        return;
    // During a run the encoder is read from the sample stream through PassoPosicao, so the
    // periodic poll stops.
    tmVelmoraStatus->stop();
    // Set before the poll below, so that poll uses the short timeout and records the starting
    // position in m_posicoesMedidas.
    m_encoderNaCorrida = true;
    const std::int32_t contagem = m_aquisicao->Tabela.NumAmostras;
    m_aquisicao->Tabela.NumAmostras = 0; // the starting position goes to record 0
    LeEncoder();
    // Restored because LeEncoder takes NumAmostras as the record to write.
    m_aquisicao->Tabela.NumAmostras = contagem;
}

void TfrmPrincipal::PassoPosicao()
{
    if (m_encoderNaCorrida)
        LeEncoder();
}

void TfrmPrincipal::PreenchePosicoesCorrida()
{
    // Hands the table and the records that received a measured position to PreenchePosicoes.
    if (m_encoderNaCorrida)
        PreenchePosicoes(m_aquisicao->Tabela, m_posicoesMedidas);
}

void TfrmPrincipal::FimCorridaPosicao()
{
    m_encoderNaCorrida = false;
    // Polling resumes only while the encoder port is open.
    if (m_portaEncoder)
        tmVelmoraStatus->start();
}

void TfrmPrincipal::btencConectarClick()
{
    // The button toggles: an open encoder port means this click disconnects.
    const bool conectar = !m_portaEncoder;
    if (conectar) {
        const QString nome = ui->cpencCOM->currentText();
        int erro = 0;
        if (!ferramenta::AbrePorta(m_portaEncoder, nome, 115200, 8, 'N', 0, false, false, 40960, &erro))
            return MostraFalhaAbertura(nome, erro);
        m_portaEncoder->SetDTR(false);
        ferramenta::EnviaComando(m_portaEncoder, PosicaoAbrir);
        // The purge after the open command discards whatever the port holds before the first
        // status request.
        m_portaEncoder->Purge();
    } else {
        ferramenta::EnviaComando(m_portaEncoder, PosicaoFechar);
        // Cleared before closing, so a later PassoPosicao no longer polls.
        m_encoderNaCorrida = false;
        ferramenta::FechaPorta(m_portaEncoder);
    }
    for (QWidget *controle : {static_cast<QWidget *>(ui->cpencCOM), static_cast<QWidget *>(ui->cppotCOM),
                              static_cast<QWidget *>(btpotConectar), static_cast<QWidget *>(ui->cpPosInicial),
                              static_cast<QWidget *>(ui->cpSentido)})
        controle->setEnabled(!conectar);
    ui->cppotCarga->setEnabled(false);
    btpotCalibrar->setEnabled(false);
    btencConectar->setText(conectar ? QStringLiteral("&Desconectar") : QStringLiteral("&Conectar"));
    if (!conectar) {
        tmVelmoraStatus->stop();
        ui->cpPosicao->clear();
        MostraSensor(imSensorVermelho);
        return;
    }
    // The position restarts from the initial box, and the first poll runs now instead of after
    // 2500 ms.
    m_posicao = ui->cpPosInicial->value();
    MostraPosicao();
    tmVelmoraStatus->start();
    LeEncoder();
}

void TfrmPrincipal::LeEncoder()
{
    if (!m_portaEncoder)
        return;
    // Discarding pending input makes the frame read below the reply to this status request.
    m_portaEncoder->Purge();
    ferramenta::EnviaComando(m_portaEncoder, PosicaoStatus);
    TQuadroEncoder quadro{};
    int erro = ErroNenhum;
    if (!ferramenta::RecebeQuadroEncoder(m_portaEncoder, quadro, m_encoderNaCorrida ? TimeoutEncoderCorrida : TimeoutEncoder, &erro))
        return MostraSensor(imSensorVermelho);
    MostraSensor(m_encoderNaCorrida ? imSensorVerde : imSensorLaranja);
    const ContadoresEncoder contadores = LeContadores(quadro);
    // The record is the sample count at the time of the poll; during InicioCorridaPosicao that
    // count is 0.
    const int registro = m_aquisicao->Tabela.NumAmostras;
    // Outside a run, zero counts change nothing. During a run, the unchanged position is still
    // stored, so the record counts as measured.
    if (contadores.A != 0 || contadores.B != 0) {
        const SentidoEncoder sentido = ui->cpSentido->currentIndex() == 0 ? SentidoEncoder::Horario : SentidoEncoder::AntiHorario;
        m_posicao = PosicaoAposPulsos(m_posicao, contadores, sentido);
        MostraPosicao();
    } else if (!m_encoderNaCorrida) {
        return;
    }
    GuardaPosicao(registro);
    // Records enter in rising order without duplicates: two polls at record 40 add 40 once.
    if (m_encoderNaCorrida && registro >= 0 && (m_posicoesMedidas.empty() || m_posicoesMedidas.back() < registro))
        m_posicoesMedidas.push_back(registro);
}

void TfrmPrincipal::btpotConectarClick()
{
    // Toggles on whether the potentiometer session is connected.
    const bool conectar = !m_sessaoPot.Conectada();
    if (conectar) {
        const QString nome = ui->cppotCOM->currentText();
        int erro = 0;
        std::unique_ptr<LinhaPorta> linha = LinhaPorta::Abre(nome, 115200, 2, 40960, &erro);
        if (!linha)
            return MostraFalhaAbertura(nome, erro);
        m_sessaoPot.Conecta(std::move(linha));
    } else {
        // A calibration in progress is failed first, with its reason, before the link goes.
        if (m_sessaoPot.Calibrando())
            m_sessaoPot.FalhaCalibracao(QStringLiteral("O potenciômetro foi desconectado durante a calibração."));
        m_sessaoPot.Desconecta();
        tmVelmoraStatus->stop();
    }
    for (QWidget *controle : {static_cast<QWidget *>(ui->cpencCOM), static_cast<QWidget *>(btencConectar),
                              static_cast<QWidget *>(ui->cppotCOM), static_cast<QWidget *>(ui->cpPosInicial),
                              static_cast<QWidget *>(ui->cpSentido)})
        controle->setEnabled(!conectar);
    // The calibration controls follow the connection.
    btpotCalibrar->setEnabled(conectar);
    ui->cppotCarga->setEnabled(conectar);
    btpotConectar->setText(conectar ? QStringLiteral("&Desconectar") : QStringLiteral("&Conectar"));
    if (!conectar)
        return ui->cpPosicao->clear();
    m_posicao = ui->cpPosInicial->value();
    MostraPosicao();
}

// A frame of the potentiometer's stream: the position of the current record.
void TfrmPrincipal::PosicaoRecebida(std::int32_t bruto)
{
    // PosicaoPotenciometro converts the raw value with the saved calibration.
    m_posicao = PosicaoPotenciometro(bruto, m_pot);
    const int k = m_aquisicao->Tabela.NumAmostras;
    // Positions go into the table only during a main-session run with a valid calibration, and
    // only for kept records (k >= 1).
    const bool corrida = m_sessao.EmCorrida() && m_aquisicao->CalibracaoValida;
    if (corrida && k >= 1)
        GuardaPosicao(k);
    // During such a run the box is refreshed only when ContaGrafico is 0, which AmostraTransmitida
    // sets just after redrawing the plot.
    if (!corrida || m_aquisicao->ContaGrafico == 0)
        MostraPosicao();
}
