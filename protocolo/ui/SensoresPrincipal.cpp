// The main window's calibration of the load cell and of the potentiometer,
// and its position inputs: the encoder polled on its own port and the
// potentiometer streaming through a second interface.

#include "TfrmPrincipal.h"
#include "ui_TfrmPrincipal.h"

#include "JanelasFerramenta.h"
#include "Mensagens.h"
#include "Numeros.h"
#include "PosicaoProtocolo.h"
#include "RegistroIni.h"
#include "TextosProtocolo.h"
#include "TiposFuncoes.h"

#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

const QString Atencao = QStringLiteral("Atenção");
const QString Calibracao = QStringLiteral("Calibracao");

// How long a calibration waits for its sensor to confirm the stop before it
// gives up (ticks of 100 ms), and how often it asks again.
constexpr int EsperaParadaMaxima = 50;
constexpr int ReenvioParada = 10;
// An encoder poll during a run must not hold the stream up for long.
constexpr std::uint16_t TimeoutEncoderCorrida = 100;
constexpr std::uint16_t TimeoutEncoder = 1000;

QString Decimal3(double valor) { return Formata(QStringLiteral("%10.3f"), valor).trimmed(); }

} // namespace

void TfrmPrincipal::CriaControlesPosicao()
{
    btencConectar = new QPushButton(QStringLiteral("&Conectar"), ui->tsVelmora);
    btencConectar->setObjectName(QStringLiteral("btencConectar"));
    auto *lampadas = new QHBoxLayout;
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
    MostraSensor(imSensorVermelho);

    btpotConectar = new QPushButton(QStringLiteral("&Conectar"), ui->tsPotenciometro);
    btpotConectar->setObjectName(QStringLiteral("btpotConectar"));
    btpotCalibrar = new QPushButton(QStringLiteral("Calibrar"), ui->tsPotenciometro);
    btpotCalibrar->setObjectName(QStringLiteral("btpotCalibrar"));
    btpotCalibrar->setEnabled(false);
    ui->cppotCarga->setEnabled(false);
    ui->layPotenciometro->addWidget(btpotConectar, 2, 0);
    ui->layPotenciometro->addWidget(btpotCalibrar, 2, 1);
    ui->btSalvarCalibracao->setEnabled(false);
}

void TfrmPrincipal::LigaSensores()
{
    connect(ui->btCalibrar, &QPushButton::clicked, this, [this] { btCalibrarClick(0); });
    connect(btpotCalibrar, &QPushButton::clicked, this, [this] { btCalibrarClick(1); });
    connect(ui->btCalIndice, &QPushButton::clicked, this, &TfrmPrincipal::btCalIndiceClick);
    connect(ui->btSalvarCalibracao, &QPushButton::clicked, this, &TfrmPrincipal::btSalvarCalibracaoClick);
    connect(ui->cpCarga, &QLineEdit::editingFinished, this, &TfrmPrincipal::cpCargaExit);
    connect(ui->cpCalSeg, &QSpinBox::valueChanged, this, [this](int segundos) { m_aquisicao->Calibracao.CalSeg = segundos; });
    connect(ui->cppotCarga, &QSpinBox::valueChanged, this, [this](int graus) { m_pot.potCarga = graus; });
    connect(btencConectar, &QPushButton::clicked, this, &TfrmPrincipal::btencConectarClick);
    connect(btpotConectar, &QPushButton::clicked, this, &TfrmPrincipal::btpotConectarClick);

    tmVelmoraStatus->setObjectName(QStringLiteral("tmVelmoraStatus"));
    tmVelmoraStatus->setInterval(2500);
    connect(tmVelmoraStatus, &QTimer::timeout, this, &TfrmPrincipal::LeEncoder);
    tmParadaCalibracao->setObjectName(QStringLiteral("tmParadaCalibracao"));
    tmParadaCalibracao->setInterval(100);
    connect(tmParadaCalibracao, &QTimer::timeout, this, &TfrmPrincipal::EsperaParadaCalibracao);

    m_medicao.Amostra = [this](std::int32_t bruto) {
        if (CalibrandoCarga)
            AmostraCalibracao(bruto);
    };
    m_medicao.Parada = [this] {
        if (CalibrandoCarga)
            FimMedicao();
    };
    // The encoder is the position source of a run unless the potentiometer streams.
    m_posicao.InicioCorrida = [this] {
        m_posicoesMedidas.clear();
        if (StreamPotenciometro || !m_portaEncoder)
            return;
        tmVelmoraStatus->stop();
        EncoderAtivo = true;
        const std::int32_t contagem = m_aquisicao->Tabela.NumAmostras;
        m_aquisicao->Tabela.NumAmostras = 0; // the starting position goes to record 0
        LeEncoder();
        m_aquisicao->Tabela.NumAmostras = contagem;
    };
    m_posicao.Passo = [this] {
        if (EncoderAtivo)
            LeEncoder();
    };
    m_posicao.FimCorrida = [this] {
        if (EncoderAtivo)
            PreenchePosicoes(m_aquisicao->Tabela, m_posicoesMedidas);
    };
}

// ---- calibration ------------------------------------------------------------------

void TfrmPrincipal::cpCargaExit()
{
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
    ui->cpCarga->setText(Decimal3(carga.Valor));
}

void TfrmPrincipal::FalhaCalibracao(const QString &texto)
{
    FaseZero = FasePeso = false;
    LeituraAtiva = false;
    m_esperaParada = -1;
    tmParadaCalibracao->stop();
    ui->pbProgCalibracao->setValue(0);
    m_mensagens.Caixa(this, Atencao, texto, Icone::Erro, Botoes::Ok);
}

bool TfrmPrincipal::ConfiguraSensor(std::uint8_t modo)
{
    if (!CalibrandoPosicao) {
        Loga(CabecalhoBloco(QStringLiteral("Calibração:")));
        const bool ok = EnviaConfiguracao(modo);
        if (!ok)
            MostraErro();
        Loga(Separador());
        return ok;
    }
    TQuadroCurto quadro{};
    MontaConfiguracao(quadro, std::uint16_t(TaxaAmostragem()), modo);
    ferramenta::EnviaQuadro(m_portaPot, quadro, TamanhoConfiguracao);
    return ferramenta::RecebeQuadro(m_portaPot, QuadroPotenciometro, 7, 1000, FuncaoConfigurar);
}

void TfrmPrincipal::btCalibrarClick(int tag)
{
    // A click while the sensor is asked to stop cancels the calibration.
    if (m_esperaParada >= 0) {
        FalhaCalibracao(QStringLiteral("Calibração cancelada."));
        return;
    }
    const bool emMedicao = FaseZero || FasePeso;
    // Only the sensor being calibrated may end its own measurement.
    if (emMedicao && CalibrandoPosicao != (tag == 1))
        return;
    CalibrandoCarga = tag == 0;
    CalibrandoPosicao = tag == 1;
    TPorta &porta = PortaSensor();
    if (!porta)
        return;
    if (CalibrandoCarga)
        StreamInterface = false;
    else
        StreamPotenciometro = false;
    m_aquisicao->CalibracaoValida = false;
    if (emMedicao && LeituraAtiva) {
        // A click in the middle of a measurement ends it with what it got;
        // the sensor is stopped first so its stream does not run into the next step.
        EncerraFluxoSensor();
    }
    LeituraAtiva = false;
    if (!emMedicao)
        return IniciaCalibracao();

    const std::optional<int> media = m_medicaoCal.Media();
    if (!media)
        return FalhaCalibracao(QStringLiteral("Nenhuma amostra foi lida do sensor!"));
    if (FaseZero) {
        FaseZero = false;
        if (CalibrandoCarga) {
            m_aquisicao->Calibracao.CalZero = *media;
            ui->cpAmsPeso->setText(QString::number(*media));
            m_mensagens.Caixa(this, QStringLiteral("Calibração sem peso"), QStringLiteral("Calibração sem peso foi realizada com sucesso !"),
                              Icone::Informacao, Botoes::Ok);
            m_mensagens.Caixa(this, QStringLiteral("Calibração com peso"),
                              QStringLiteral("Coloque a carga de ") + Decimal3(m_aquisicao->Calibracao.Carga)
                                  + QStringLiteral(" (kg) e clique em OK para efetuar a calibração!"),
                              Icone::Informacao, Botoes::Ok);
        } else {
            m_pot.potCalZero = *media;
            m_mensagens.Caixa(this, QStringLiteral("Calibração posição 0"), QStringLiteral("Calibração Posição 0 foi realizada com sucesso !"),
                              Icone::Informacao, Botoes::Ok);
            m_mensagens.Caixa(this, QStringLiteral("Calibração Posição"),
                              QStringLiteral("Coloque na Posição %1 e clique em OK para efetuar a calibração!").arg(m_pot.potCarga),
                              Icone::Informacao, Botoes::Ok);
        }
        if (!IniciaMedicao())
            return;
        FasePeso = true;
        LeituraAtiva = true;
        return;
    }

    FasePeso = false;
    ui->pbProgCalibracao->setValue(0);
    if (CalibrandoCarga) {
        CalibracaoCarga &cal = m_aquisicao->Calibracao;
        const std::optional<double> indice = IndiceDe(*media, cal.CalZero, cal.Carga);
        if (!indice)
            return FalhaCalibracao(QStringLiteral("Carga deve ser maior que 0 (zero)!"));
        cal.CalPeso = *media;
        cal.IndiceCorrecao = *indice;
        cal.TaxaCalibracao = TaxaAmostragem();
        ui->cpAmcPeso->setText(QString::number(*media));
        ui->cpIndiceCorrecao->setText(Decimal3(*indice));
        m_aquisicao->CalibracaoValida = true;
        m_mensagens.Caixa(this, QStringLiteral("Calibração com peso"), QStringLiteral("Calibração com peso foi realizada com sucesso !"),
                          Icone::Informacao, Botoes::Ok);
        SalvaCalibracaoAuto();
        return;
    }
    const std::optional<double> indice = IndiceDe(*media, m_pot.potCalZero, m_pot.potCarga);
    if (!indice)
        return FalhaCalibracao(QStringLiteral("Posição deve ser maior que 0 (zero)!"));
    m_pot.potCalPeso = *media;
    m_pot.potIndiceCorrecao = *indice;
    m_aquisicao->CalibracaoValida = m_aquisicao->Calibracao.Completa();
    m_mensagens.Caixa(this, QStringLiteral("Calibração com peso"),
                      QStringLiteral("Calibração Posição %1 foi realizada com sucesso !").arg(m_pot.potCarga), Icone::Informacao, Botoes::Ok);
    RegistroIni registro(Chave);
    registro.WriteString(Calibracao, QStringLiteral("potCarga"), numeros::Curto(ui->cppotCarga->value()));
    registro.WriteInteger(Calibracao, QStringLiteral("potCalZero"), m_pot.potCalZero);
    registro.WriteInteger(Calibracao, QStringLiteral("potCalPeso"), m_pot.potCalPeso);
    registro.WriteString(Calibracao, QStringLiteral("potIndiceCorrecao"), numeros::Curto(m_pot.potIndiceCorrecao));
    // From now on the potentiometer streams positions.
    ConfiguraSensor(ModoAutomatico | ModoSemZerar);
    Posicao = ui->cpPosInicial->value();
    MostraPosicao();
    m_portaPot->SetDTR(true);
    ferramenta::EnviaComando(m_portaPot, ComandoIniciar);
    if (!ferramenta::RecebeQuadro(m_portaPot, QuadroPotenciometro, 7, 1000, FuncaoIniciar))
        return FalhaCalibracao(QStringLiteral("Erro ao Iniciar Leitura"));
    StreamPotenciometro = true;
    ModoPosicao = true;
}

void TfrmPrincipal::IniciaCalibracao()
{
    if (CalibrandoCarga) {
        CalibracaoCarga &cal = m_aquisicao->Calibracao;
        cal.CalZero = cal.CalPeso = 0;
        cal.IndiceCorrecao = 0;
        ui->cpAmsPeso->clear();
        ui->cpAmcPeso->clear();
        ui->cpIndiceCorrecao->clear();
    } else {
        m_pot.potCalZero = m_pot.potCalPeso = 0;
        m_pot.potIndiceCorrecao = 0;
        ModoPosicao = false;
    }
    ui->pbProgCalibracao->setValue(0);
    // The sensor may still be streaming: it is asked to stop, and asked again
    // every second, for five seconds at most; a click on "Calibrar" meanwhile
    // cancels. The window stays usable while it waits.
    TPorta &porta = PortaSensor();
    porta->SetDTR(false);
    ferramenta::EnviaComando(porta, ComandoParar);
    m_esperaParada = 0;
    tmParadaCalibracao->start();
}

void TfrmPrincipal::EsperaParadaCalibracao()
{
    TPorta &porta = PortaSensor();
    if (!porta)
        return FalhaCalibracao(QStringLiteral("O sensor foi desconectado."));
    TQuadroCurto resposta{};
    while (porta->WaitingData() >= 7) {
        if (ferramenta::RecebeQuadro(porta, resposta, 7, 50, FuncaoParar))
            return ContinuaInicioCalibracao();
    }
    if (++m_esperaParada >= EsperaParadaMaxima)
        return FalhaCalibracao(QStringLiteral("O sensor não confirmou a parada. Verifique a conexão e tente de novo."));
    if (m_esperaParada % ReenvioParada == 0) {
        porta->Purge();
        ferramenta::EnviaComando(porta, ComandoParar);
    }
}

void TfrmPrincipal::ContinuaInicioCalibracao()
{
    m_esperaParada = -1;
    tmParadaCalibracao->stop();
    TPorta &porta = PortaSensor();
    porta->Purge();
    porta->SetDTR(true);
    if (CalibrandoCarga && m_aquisicao->Calibracao.Carga <= 0)
        return FalhaCalibracao(QStringLiteral("Carga deve ser maior que 0 (zero)!"));
    if (CalibrandoPosicao && m_pot.potCarga <= 0)
        return FalhaCalibracao(QStringLiteral("Posição deve ser maior que 0 (zero)!"));
    if (!ConfiguraSensor(ModoAutomatico))
        return FalhaCalibracao(QStringLiteral("Erro na Configuração!"));
    if (CalibrandoCarga)
        m_mensagens.Caixa(this, QStringLiteral("Calibração sem peso"),
                          QStringLiteral("Deixe o transdutor sem peso e clique em OK para efetuar a calibração."), Icone::Informacao,
                          Botoes::Ok);
    else
        m_mensagens.Caixa(this, QStringLiteral("Calibração posição 0"),
                          QStringLiteral("Deixe o Potenciômetro na posição 0 e clique em OK para efetuar a calibração."),
                          Icone::Informacao, Botoes::Ok);
    if (!IniciaMedicao())
        return;
    FaseZero = true;
    LeituraAtiva = true;
}

bool TfrmPrincipal::IniciaMedicao()
{
    m_medicaoCal.Reinicia(AmostrasCalibracao(ui->cpCalSeg->value(), TaxaAmostragem()));
    ui->pbProgCalibracao->setRange(0, std::max(1, m_medicaoCal.Amostras()));
    ui->pbProgCalibracao->setValue(0);
    TPorta &porta = PortaSensor();
    TQuadroCurto &quadro = CalibrandoCarga ? QuadroInterface : QuadroPotenciometro;
    porta->SetDTR(true);
    ferramenta::EnviaComando(porta, ComandoIniciar);
    if (!ferramenta::RecebeQuadro(porta, quadro, 7, 1000, FuncaoIniciar, &ErroProtocolo)) {
        FalhaCalibracao(QStringLiteral("Erro ao Iniciar Leitura"));
        return false;
    }
    m_paradaPedida = false;
    if (CalibrandoCarga)
        StreamInterface = true;
    else
        StreamPotenciometro = true;
    return true;
}

void TfrmPrincipal::AmostraCalibracao(std::int32_t bruto)
{
    if (!(FaseZero || FasePeso))
        return;
    if (m_medicaoCal.Adiciona(bruto)) {
        ui->pbProgCalibracao->setValue(m_medicaoCal.Contadas());
        return;
    }
    // Enough samples: the falling DTR makes the sensor stop and confirm.
    PortaSensor()->SetDTR(false);
    if (CalibrandoCarga && !m_paradaPedida) {
        m_paradaPedida = true;
        m_semQuadro.start();
    }
}

void TfrmPrincipal::FimMedicao()
{
    if (!(FaseZero || FasePeso))
        return;
    m_paradaPedida = false;
    LeituraAtiva = false;
    PortaSensor()->SetDTR(true);
    btCalibrarClick(CalibrandoPosicao ? 1 : 0);
}

void TfrmPrincipal::EncerraFluxoSensor()
{
    TPorta &porta = PortaSensor();
    porta->SetDTR(false);
    // Frames already on their way are read until the stop confirms (a second at most).
    TQuadroCurto quadro{};
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 1000) {
        if (ferramenta::RecebeQuadro(porta, quadro, 10, 20, 0) && quadro[PosFuncao] == FuncaoParar)
            break;
    }
    porta->Purge();
    porta->SetDTR(true);
    m_paradaPedida = false;
}

void TfrmPrincipal::SalvaCalibracaoAuto()
{
    if (ui->cbSalvarCalibracaoAuto->isChecked())
        btSalvarCalibracaoClick();
    else
        ui->btSalvarCalibracao->setEnabled(true);
    if (!ui->cbAutoConfigZero->isChecked())
        return;
    Loga(CabecalhoBloco(QStringLiteral("Configuração:")));
    if (EnviaConfiguracao(0)) {
        ui->btConfiguracao->setEnabled(true);
        ui->btIniciar->setEnabled(true);
        ui->btIniciar2->setEnabled(true);
    } else {
        MostraErro();
    }
    Loga(Separador());
}

void TfrmPrincipal::btSalvarCalibracaoClick()
{
    const CalibracaoCarga &cal = m_aquisicao->Calibracao;
    RegistroIni registro(Chave);
    registro.WriteString(Calibracao, QStringLiteral("Carga"), numeros::Curto(cal.Carga));
    registro.WriteInteger(Calibracao, QStringLiteral("CalSeg"), ui->cpCalSeg->value());
    registro.WriteInteger(Calibracao, QStringLiteral("CalZero"), cal.CalZero);
    registro.WriteInteger(Calibracao, QStringLiteral("CalPeso"), cal.CalPeso);
    registro.WriteInteger(Calibracao, QStringLiteral("CalibracaoTx"), cal.TaxaCalibracao);
    registro.WriteString(Calibracao, QStringLiteral("IndiceCorrecao"), ui->cpIndiceCorrecao->text());
    ui->btSalvarCalibracao->setEnabled(false);
}

void TfrmPrincipal::btCalIndiceClick()
{
    CalibracaoCarga &cal = m_aquisicao->Calibracao;
    const int zero = int(numeros::LeInteiro(ui->cpAmsPeso->text().trimmed()).value_or(0));
    const int peso = int(numeros::LeInteiro(ui->cpAmcPeso->text().trimmed()).value_or(0));
    const std::optional<double> indice = IndiceDe(peso, zero, cal.Carga);
    if (!indice) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Carga deve ser maior que 0 (zero)!"), Icone::Erro, Botoes::Ok);
        return;
    }
    cal.CalZero = zero;
    cal.CalPeso = peso;
    cal.IndiceCorrecao = *indice;
    cal.TaxaCalibracao = TaxaAmostragem();
    ui->cpIndiceCorrecao->setText(Decimal3(*indice));
    m_aquisicao->CalibracaoValida = true;
    SalvaCalibracaoAuto();
}

// ---- position inputs ------------------------------------------------------------------

void TfrmPrincipal::MostraPosicao() { ui->cpPosicao->setText(QString::number(std::lround(Posicao))); }

void TfrmPrincipal::MostraSensor(QLabel *aceso)
{
    for (QLabel *imagem : {imSensorVermelho, imSensorLaranja, imSensorVerde})
        imagem->setVisible(imagem == aceso);
}

void TfrmPrincipal::GuardaPosicao(int registro)
{
    if (TabelaAmostras::Existe(registro) && registro >= 0)
        m_aquisicao->Tabela[registro].Posicao = Posicao;
}

bool TfrmPrincipal::AbrePortaSensor(TPorta &porta, const QString &nome, int bitsParada)
{
    int erro = 0;
    if (ferramenta::AbrePorta(porta, nome, 115200, 8, 'N', bitsParada, false, false, 40960, &erro))
        return true;
    MostraFalhaAbertura(nome, erro);
    return false;
}

void TfrmPrincipal::btencConectarClick()
{
    const bool conectar = !m_portaEncoder;
    if (conectar) {
        if (!AbrePortaSensor(m_portaEncoder, ui->cpencCOM->currentText(), 0))
            return;
        m_portaEncoder->SetDTR(false);
        ferramenta::EnviaComando(m_portaEncoder, PosicaoAbrir);
        m_portaEncoder->Purge();
    } else {
        ferramenta::EnviaComando(m_portaEncoder, PosicaoFechar);
        EncoderAtivo = false;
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
    Posicao = ui->cpPosInicial->value();
    MostraPosicao();
    tmVelmoraStatus->start();
    LeEncoder();
}

void TfrmPrincipal::LeEncoder()
{
    if (!m_portaEncoder)
        return;
    m_portaEncoder->Purge();
    ferramenta::EnviaComando(m_portaEncoder, PosicaoStatus);
    int erro = ErroNenhum;
    if (!ferramenta::RecebeQuadroEncoder(m_portaEncoder, QuadroEncoder, EncoderAtivo ? TimeoutEncoderCorrida : TimeoutEncoder, &erro))
        return MostraSensor(imSensorVermelho);
    MostraSensor(EncoderAtivo ? imSensorVerde : imSensorLaranja);
    const ContadoresEncoder contadores = LeContadores(QuadroEncoder);
    const int registro = m_aquisicao->Tabela.NumAmostras;
    if (contadores.A != 0 || contadores.B != 0) {
        const SentidoEncoder sentido = ui->cpSentido->currentIndex() == 0 ? SentidoEncoder::Horario : SentidoEncoder::AntiHorario;
        Posicao = PosicaoAposPulsos(Posicao, contadores, sentido);
        MostraPosicao();
    } else if (!EncoderAtivo) {
        return;
    }
    GuardaPosicao(registro);
    if (EncoderAtivo && registro >= 0 && (m_posicoesMedidas.empty() || m_posicoesMedidas.back() < registro))
        m_posicoesMedidas.push_back(registro);
}

void TfrmPrincipal::btpotConectarClick()
{
    const bool conectar = !m_portaPot;
    if (conectar) {
        if (!AbrePortaSensor(m_portaPot, ui->cppotCOM->currentText(), 2))
            return;
        while (m_portaPot->WaitingData() > 0)
            m_portaPot->Purge();
    } else {
        if (CalibrandoPosicao && Calibrando())
            FalhaCalibracao(QStringLiteral("O potenciômetro foi desconectado durante a calibração."));
        ferramenta::FechaPorta(m_portaPot);
        StreamPotenciometro = false;
        ModoPosicao = false;
        tmVelmoraStatus->stop();
    }
    for (QWidget *controle : {static_cast<QWidget *>(ui->cpencCOM), static_cast<QWidget *>(btencConectar),
                              static_cast<QWidget *>(ui->cppotCOM), static_cast<QWidget *>(ui->cpPosInicial),
                              static_cast<QWidget *>(ui->cpSentido)})
        controle->setEnabled(!conectar);
    btpotCalibrar->setEnabled(conectar);
    ui->cppotCarga->setEnabled(conectar);
    btpotConectar->setText(conectar ? QStringLiteral("&Desconectar") : QStringLiteral("&Conectar"));
    if (!conectar)
        return ui->cpPosicao->clear();
    Posicao = ui->cpPosInicial->value();
    MostraPosicao();
}

bool TfrmPrincipal::LePotenciometro()
{
    if (!StreamPotenciometro || !m_portaPot)
        return false;
    const int esperando = m_portaPot->WaitingData();
    if (esperando <= 0)
        return false;
    int erro = ErroNenhum;
    if (!ferramenta::RecebeQuadro(m_portaPot, QuadroPotenciometro, 10, esperando >= 10 ? 50 : 20, 0, &erro)) {
        const int fim = PosDados + QuadroPotenciometro[PosTamanho] + 1;
        if (QuadroPotenciometro[0] != InicioQuadro || fim >= int(QuadroPotenciometro.size()) || QuadroPotenciometro[fim] != FimQuadro)
            m_portaPot->Purge();
        return true;
    }
    QuadroPotenciometroRecebido();
    return true;
}

void TfrmPrincipal::QuadroPotenciometroRecebido()
{
    const bool calibrando = CalibrandoPosicao && (FaseZero || FasePeso);
    if (QuadroPotenciometro[PosFuncao] == FuncaoLer) {
        const auto bruto = std::int32_t(ValorAmostra(QuadroPotenciometro.data()));
        if (calibrando)
            return AmostraCalibracao(bruto);
        if (!ModoPosicao)
            return;
        Posicao = PosicaoPotenciometro(bruto, m_pot);
        const int k = m_aquisicao->Tabela.NumAmostras;
        const bool corrida = LeituraAtiva && StreamInterface && m_aquisicao->CalibracaoValida;
        if (corrida && k >= 1)
            GuardaPosicao(k);
        if (!corrida || m_aquisicao->ContaGrafico == 0)
            MostraPosicao();
        return;
    }
    if (QuadroPotenciometro[PosFuncao] != FuncaoParar)
        return;
    if (calibrando)
        return FimMedicao();
    // The potentiometer stopped on its own: it no longer supplies positions.
    StreamPotenciometro = false;
    ModoPosicao = false;
    Loga(CabecalhoBloco(QStringLiteral("Parar:")) + LinhasEnvio(HexComando(ComandoParar)) + QStringList{Separador()});
    m_portaPot->Purge();
    m_portaPot->Purge();
    m_portaPot->SetDTR(true);
}
