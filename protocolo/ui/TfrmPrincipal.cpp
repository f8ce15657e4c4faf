#include "TfrmPrincipal.h"
#include "ui_TfrmPrincipal.h"

#include "GraficoProtocolo.h"
#include "JanelasFerramenta.h"
#include "LogCsv.h"
#include "Mensagens.h"
#include "Numeros.h"
#include "Pastas.h"
#include "RegistroIni.h"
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

const QString Parametros = QStringLiteral("Parametros");
const QString Paremetros = QStringLiteral("Paremetros"); // spelled so in the stored settings
const QString Calibracao = QStringLiteral("Calibracao");
const QString Atencao = QStringLiteral("Atenção");

// Configure MODE byte of the reading choices.
std::uint8_t ModoDe(bool automatica, bool zerar)
{
    return std::uint8_t((automatica ? ModoAutomatico : 0) | (zerar ? 0 : ModoSemZerar));
}

void Colore(QWidget *painel, QColor cor)
{
    painel->setAutoFillBackground(true);
    QPalette cores = painel->palette();
    cores.setColor(QPalette::Window, cor);
    painel->setPalette(cores);
}

QString Decimal3(double valor) { return Formata(QStringLiteral("%10.3f"), valor).trimmed(); }

} // namespace

TfrmPrincipal::TfrmPrincipal(Mensagens &mensagens, const QString &pastaPrograma, QWidget *pai)
    : QWidget(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmPrincipal>()), m_mensagens(mensagens), m_pastaPrograma(pastaPrograma),
      m_aquisicao(std::make_unique<AquisicaoProtocolo>()), m_tabelaTmp(new TabelaTmp(this)),
      m_aplicativo(std::make_unique<TfrmAplicativo>()), m_ocioso(new QTimer(this)), tmLerManual(new QTimer(this)),
      tmIniciar(new QTimer(this)), m_descarga(new QTimer(this)), tmParadaCalibracao(new QTimer(this)),
      tmVelmoraStatus(new QTimer(this))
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
    ui->memo->setMaximumBlockCount(200000);
    ui->memo->setMinimumWidth(300);
    ui->layColunas->setStretch(1, 3);
    ui->layColunas->setStretch(2, 2);
    for (QLineEdit *caixa : {ui->cpForcaAtual, ui->cpForcaMax, ui->cpForcaMin, ui->cpForcaMedia, ui->cpAmostra,
                             ui->cpAmostraMedia, ui->cpAmostraNum, ui->cpTempo})
        caixa->setMinimumWidth(80);
    ui->dbTabela->horizontalHeader()->setDefaultSectionSize(72);
    ui->dbTabela->setModel(m_tabelaTmp);
    ui->dbTabela->verticalHeader()->hide();
    ui->dbTabela->verticalHeader()->setDefaultSectionSize(18);
    Colore(ui->pnReacao, Qt::yellow);
    ui->imGrafico->Modelo().DefineLegenda(false);

    tmLerManual->setObjectName(QStringLiteral("tmLerManual"));
    tmIniciar->setObjectName(QStringLiteral("tmIniciar"));
    tmIniciar->setSingleShot(true);
    tmIniciar->setTimerType(Qt::PreciseTimer);
    tmIniciar->setInterval(3000);
    m_descarga->setSingleShot(true);
    m_descarga->setInterval(100);
    // The idle handler: a timer that runs at once while frames wait and
    // looks less often otherwise, so an idle tool does not keep a core busy.
    m_ocioso->setObjectName(QStringLiteral("tmOcioso"));
    m_ocioso->setTimerType(Qt::PreciseTimer);
    m_ocioso->setInterval(20);

    CriaControlesPosicao();
    LigaControles();
    LigaSensores();
    FormCreate();
    m_ocioso->start();
}

TfrmPrincipal::~TfrmPrincipal() = default;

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
        m_logPendente.clear();
        ui->memo->clear();
    });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { m_aplicativo->showMaximized(); });

    connect(ui->cpAmostras, &QComboBox::currentIndexChanged, this, &TfrmPrincipal::cpAmostrasChange);
    connect(ui->rbManual, &QRadioButton::clicked, this, &TfrmPrincipal::MudaLeituraManual);
    connect(ui->rbAutomatica, &QRadioButton::clicked, this, &TfrmPrincipal::MudaLeituraManual);
    connect(ui->cpLerManualTimer, &QSpinBox::valueChanged, this, &TfrmPrincipal::MudaLeituraManual);
    connect(tmLerManual, &QTimer::timeout, this, [this] {
        if (!ui->cpLerManual->isChecked() || !ui->btParar->isEnabled())
            return tmLerManual->stop();
        btLerClick();
    });
    connect(ui->cbSinalizar, &QCheckBox::toggled, this, [this](bool atraso) {
        ui->btIniciar2->setVisible(atraso);
        ui->btIniciar->setVisible(!atraso);
    });
    connect(tmIniciar, &QTimer::timeout, this, &TfrmPrincipal::btIniciarClick);

    for (QAbstractButton *botao : {static_cast<QAbstractButton *>(ui->cbAutoParar), static_cast<QAbstractButton *>(ui->rbPararAm),
                                   static_cast<QAbstractButton *>(ui->rbPararSec)})
        connect(botao, &QAbstractButton::toggled, this, &TfrmPrincipal::AtualizaParada);
    AtualizaParada();

    connect(ui->rbDecimais, &QRadioButton::toggled, this, &TfrmPrincipal::AtualizaFormato);
    connect(ui->cpDecimais, &QComboBox::currentIndexChanged, this,
            [this] { m_formatoForca = QStringLiteral("%10.") + ui->cpDecimais->currentText() + QLatin1Char('f'); });
    connect(ui->cpArredondamento, &QComboBox::currentIndexChanged, this, [this](int indice) {
        m_formatoForca = indice == 0 ? QStringLiteral("%10.1f") : QStringLiteral("%10.0f");
    });

    connect(ui->cbEixoY, &QCheckBox::toggled, this, [this](bool fixo) {
        for (QWidget *controle : {static_cast<QWidget *>(ui->lbEixoYMax), static_cast<QWidget *>(ui->cpEixoYMax),
                                  static_cast<QWidget *>(ui->lbEixoYMin), static_cast<QWidget *>(ui->cpEixoYMin)})
            controle->setEnabled(fixo);
    });
    connect(ui->cpEixoYMax, &QLineEdit::editingFinished, this, [this] {
        if (ui->cbEixoY->isChecked())
            ValidaLimiteEixoY(true);
    });
    connect(ui->cpEixoYMin, &QLineEdit::editingFinished, this, [this] {
        if (ui->cbEixoY->isChecked())
            ValidaLimiteEixoY(false);
    });

    connect(m_ocioso, &QTimer::timeout, this, &TfrmPrincipal::ProcessaOcioso);
    connect(m_descarga, &QTimer::timeout, this, &TfrmPrincipal::DescarregaLog);
}

// ---- settings -------------------------------------------------------------------

void TfrmPrincipal::FormCreate()
{
    const RegistroIni registro(Chave);
    const auto indice = [&registro](const QString &secao, const QString &nome, long long padrao, QComboBox *lista) {
        const long long i = registro.ReadInteger(secao, nome, padrao);
        lista->setCurrentIndex(i >= 0 && i < lista->count() ? int(i) : int(padrao));
    };
    indice(Parametros, QStringLiteral("COM"), 0, ui->cpCOM);
    indice(Paremetros, QStringLiteral("Amostras"), 2, ui->cpAmostras);
    ui->rbManual->setChecked(registro.ReadBool(Parametros, QStringLiteral("LeituraManual"), true));
    ui->rbAutomatica->setChecked(registro.ReadBool(Parametros, QStringLiteral("LeituraAuto"), false));

    CalibracaoCarga &cal = m_aquisicao->Calibracao;
    cal.Carga = numeros::LeDecimal(registro.ReadString(Calibracao, QStringLiteral("Carga"), QStringLiteral("0"))).value_or(0);
    cal.CalSeg = int(registro.ReadInteger(Calibracao, QStringLiteral("CalSeg"), 4));
    cal.CalZero = int(registro.ReadInteger(Calibracao, QStringLiteral("CalZero"), 0));
    cal.CalPeso = int(registro.ReadInteger(Calibracao, QStringLiteral("CalPeso"), 0));
    cal.TaxaCalibracao = int(registro.ReadInteger(Calibracao, QStringLiteral("CalibracaoTx"), 150));
    cal.IndiceCorrecao =
        numeros::LeDecimal(registro.ReadString(Calibracao, QStringLiteral("IndiceCorrecao"), QStringLiteral("0"))).value_or(0);
    m_pot.potCarga = int(registro.ReadInteger(Calibracao, QStringLiteral("potCarga"), 90));
    m_pot.potCalZero = int(registro.ReadInteger(Calibracao, QStringLiteral("potCalZero"), 0));
    m_pot.potCalPeso = int(registro.ReadInteger(Calibracao, QStringLiteral("potCalPeso"), 0));
    m_pot.potIndiceCorrecao =
        numeros::LeDecimal(registro.ReadString(Calibracao, QStringLiteral("potIndiceCorrecao"), QStringLiteral("0"))).value_or(0);
    ui->cppotCarga->setValue(m_pot.potCarga);
    ui->cpCarga->setText(Decimal3(cal.Carga));
    ui->cpCalSeg->setValue(cal.CalSeg);
    ui->cpAmsPeso->setText(QString::number(cal.CalZero));
    ui->cpAmcPeso->setText(QString::number(cal.CalPeso));
    ui->cpIndiceCorrecao->setText(Decimal3(cal.IndiceCorrecao));

    ui->cbEixoY->setChecked(registro.ReadBool(Parametros, QStringLiteral("EixoY"), false));
    emit ui->cbEixoY->toggled(ui->cbEixoY->isChecked());
    ui->cpEixoYMax->setText(registro.ReadString(Parametros, QStringLiteral("EixoYMax"), {}));
    ui->cpEixoYMin->setText(registro.ReadString(Parametros, QStringLiteral("EixoYMin"), {}));
    indice(Parametros, QStringLiteral("encCOM"), 1, ui->cpencCOM);
    indice(Parametros, QStringLiteral("potCOM"), 2, ui->cppotCOM);
    ui->cpPosInicial->setValue(int(registro.ReadInteger(Parametros, QStringLiteral("PosInicial"), 90)));
    indice(Parametros, QStringLiteral("Sentido"), 0, ui->cpSentido);
    const bool decimais = registro.ReadBool(Parametros, QStringLiteral("rbDecimais"), true);
    ui->rbDecimais->setChecked(decimais);
    ui->rbArredondamento->setChecked(!decimais);
    AtualizaFormato();
    indice(Parametros, QStringLiteral("Decimais"), 1, ui->cpDecimais);
    indice(Parametros, QStringLiteral("Arredondamento"), 1, ui->cpArredondamento);
    // The stored format is text anyone can edit: only a number format is taken.
    const QString formato = registro.ReadString(Parametros, QStringLiteral("StrFmt"), FormatoForcaPadrao);
    m_formatoForca = FormatoNumerico::Le(formato) ? formato : FormatoForcaPadrao;

    m_aquisicao->CalibracaoValida = cal.Completa();
    cpAmostrasChange();
    MudaLeituraManual();
}

void TfrmPrincipal::FormClose()
{
    RegistroIni registro(Chave);
    registro.WriteInteger(Parametros, QStringLiteral("COM"), ui->cpCOM->currentIndex());
    registro.WriteInteger(Paremetros, QStringLiteral("Amostras"), ui->cpAmostras->currentIndex());
    registro.WriteBool(Parametros, QStringLiteral("LeituraManual"), ui->rbManual->isChecked());
    registro.WriteBool(Parametros, QStringLiteral("LeituraAuto"), ui->rbAutomatica->isChecked());
    registro.WriteBool(Parametros, QStringLiteral("EixoY"), ui->cbEixoY->isChecked());
    registro.WriteString(Parametros, QStringLiteral("EixoYMax"), ui->cpEixoYMax->text());
    registro.WriteString(Parametros, QStringLiteral("EixoYMin"), ui->cpEixoYMin->text());
    registro.WriteInteger(Parametros, QStringLiteral("encCOM"), ui->cpencCOM->currentIndex());
    registro.WriteInteger(Parametros, QStringLiteral("potCOM"), ui->cppotCOM->currentIndex());
    registro.WriteInteger(Parametros, QStringLiteral("PosInicial"), ui->cpPosInicial->value());
    registro.WriteInteger(Parametros, QStringLiteral("Sentido"), ui->cpSentido->currentIndex());
    registro.WriteBool(Parametros, QStringLiteral("rbDecimais"), ui->rbDecimais->isChecked());
    registro.WriteInteger(Parametros, QStringLiteral("Decimais"), ui->cpDecimais->currentIndex());
    registro.WriteInteger(Parametros, QStringLiteral("Arredondamento"), ui->cpArredondamento->currentIndex());
    registro.WriteString(Parametros, QStringLiteral("StrFmt"), m_formatoForca);
}

void TfrmPrincipal::closeEvent(QCloseEvent *evento)
{
    FormClose();
    m_aplicativo->close();
    QWidget::closeEvent(evento);
}

// ---- controls ---------------------------------------------------------------------

void TfrmPrincipal::cpAmostrasChange()
{
    m_aquisicao->TaxaAmostragem = ui->cpAmostras->currentText().toInt();
    ui->cpPararSec->setMaximum(TabelaAmostras::Ultimo / m_aquisicao->TaxaAmostragem);
}

void TfrmPrincipal::MudaLeituraManual() { tmLerManual->setInterval(ui->cpLerManualTimer->value()); }

void TfrmPrincipal::AtualizaParada()
{
    const bool ativa = ui->cbAutoParar->isChecked();
    ui->rbPararAm->setEnabled(ativa);
    ui->rbPararSec->setEnabled(ativa);
    ui->cpPararAm->setEnabled(ativa && ui->rbPararAm->isChecked());
    ui->cpPararSec->setEnabled(ativa && ui->rbPararSec->isChecked());
}

void TfrmPrincipal::AtualizaFormato()
{
    ui->cpDecimais->setEnabled(ui->rbDecimais->isChecked());
    ui->cpArredondamento->setEnabled(!ui->rbDecimais->isChecked());
}

std::optional<double> TfrmPrincipal::PassoArredondamento() const
{
    if (!ui->rbArredondamento->isChecked())
        return std::nullopt;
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
        campo->setFocus();
        return false;
    }
    campo->setText(Formata(QStringLiteral("%8.3f"), *valor).trimmed());
    return true;
}

bool TfrmPrincipal::ValidaEixoY() { return ValidaLimiteEixoY(true) && ValidaLimiteEixoY(false); }

void TfrmPrincipal::HabilitaComandos(bool conectado)
{
    ui->cpCOM->setEnabled(!conectado);
    ui->cpVelocidade->setEnabled(!conectado);
    ui->btConectar->setText(conectado ? QStringLiteral("&Desconectar") : QStringLiteral("&Conectar"));
    for (QPushButton *botao : {ui->btConfiguracao, ui->btIniciar, ui->btIniciar2, ui->btLer, ui->btReler, ui->btParar})
        botao->setEnabled(false);
    for (QPushButton *botao : {ui->btIdentificacao, ui->btCalibrar, ui->btCalIndice})
        botao->setEnabled(conectado);
}

// ---- log ----------------------------------------------------------------------------

void TfrmPrincipal::Loga(const QStringList &linhas)
{
    m_logPendente += linhas;
    if (!m_descarga->isActive())
        m_descarga->start();
}

void TfrmPrincipal::DescarregaLog()
{
    if (m_logPendente.isEmpty())
        return;
    ui->memo->appendPlainText(m_logPendente.join(QLatin1Char('\n')));
    m_logPendente.clear();
    ui->memo->verticalScrollBar()->setValue(ui->memo->verticalScrollBar()->maximum());
}

QString TfrmPrincipal::TextoLog()
{
    DescarregaLog();
    return ui->memo->toPlainText();
}

void TfrmPrincipal::MostraErro() { Loga(LinhasErro(ErroProtocolo, QuadroInterface)); }

// ---- commands -------------------------------------------------------------------------

void TfrmPrincipal::btConectarClick()
{
    if (m_porta) {
        ferramenta::FechaPorta(m_porta);
        LeituraAtiva = false;
        StreamInterface = false;
        m_paradaPedida = false;
        m_tentativasInicio = 0;
        tmLerManual->stop();
        tmIniciar->stop();
        if (!CalibrandoPosicao) {
            FaseZero = FasePeso = false;
            m_esperaParada = -1;
            tmParadaCalibracao->stop();
        }
        HabilitaComandos(false);
        Loga(CabecalhoBloco(QStringLiteral("Desconectado"), SeparadorConexao));
        return;
    }
    const std::optional<long long> baud = numeros::LeInteiro(ui->cpVelocidade->currentText());
    if (!baud || *baud <= 0 || *baud > 4000000) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("A velocidade \"%1\" não é válida!").arg(ui->cpVelocidade->currentText()),
                          Icone::Erro, Botoes::Ok);
        return;
    }
    const int buffer = int(std::clamp<long long>(numeros::LeInteiro(ui->cpBuffer->text()).value_or(4096), 4096, 1 << 24));
    int erro = 0;
    if (!ferramenta::AbrePorta(m_porta, ui->cpCOM->currentText(), int(*baud), 8, 'N', 2, false, false, buffer, &erro)) {
        MostraFalhaAbertura(ui->cpCOM->currentText(), erro);
        return;
    }
    while (m_porta->WaitingData() > 0)
        m_porta->Purge();
    HabilitaComandos(true);
    m_logPendente.clear();
    ui->memo->clear();
    Loga(CabecalhoBloco(QStringLiteral("Conectado"), SeparadorConexao));
}

void TfrmPrincipal::MostraFalhaAbertura(const QString &nome, int erro)
{
    const QString recusada = TextoPortaRecusada(nome, erro);
    if (!recusada.isEmpty())
        Loga(recusada);
    m_mensagens.Caixa(this, Atencao,
                      recusada.isEmpty() ? QStringLiteral("Não foi possível abrir a porta %1!").arg(nome) : recusada,
                      Icone::Erro, Botoes::Ok);
}

void TfrmPrincipal::Envia(const QString &titulo, std::string_view comando)
{
    Loga(CabecalhoBloco(titulo) + LinhasEnvio(HexComando(comando)));
    ferramenta::EnviaComando(m_porta, comando);
}

bool TfrmPrincipal::Recebe(int tamanho, std::uint16_t timeoutMs, std::uint8_t funcao)
{
    if (ferramenta::RecebeQuadro(m_porta, QuadroInterface, tamanho, timeoutMs, funcao, &ErroProtocolo))
        return true;
    // A device error reply is longer than most replies asked for: take the
    // rest of it, so its code and parameter show and nothing of it is left
    // to spoil the next reply.
    const int inteiro = TamanhoMoldura + QuadroInterface[PosTamanho];
    if (!m_porta || QuadroInterface[0] != InicioQuadro || QuadroInterface[PosFuncao] < PrimeiraFuncaoErro
        || inteiro <= tamanho || inteiro > int(QuadroInterface.size()))
        return false;
    m_porta->RecvBufferEx(QuadroInterface.data() + tamanho, inteiro - tamanho, timeoutMs);
    if (m_porta->LastError() == 0 && QuadroInterface[inteiro - 2] == ChecksumDe(QuadroInterface)
        && QuadroInterface[inteiro - 1] == FimQuadro)
        ErroProtocolo = QuadroInterface[PosDados];
    return false;
}

void TfrmPrincipal::btIdentificacaoClick()
{
    Envia(QStringLiteral("Identificação:"), ComandoIdentificar);
    const bool ok = Recebe(8, 1000, FuncaoIdentificar);
    Loga(LinhasRetorno(QuadroHex(QuadroInterface)));
    if (ok) {
        Loga(LinhasIdentificacao(QuadroInterface));
        ui->btConfiguracao->setEnabled(true);
    } else {
        MostraErro();
    }
    Loga(Separador());
}

bool TfrmPrincipal::EnviaConfiguracao(std::uint8_t modo)
{
    TQuadroCurto quadro{};
    MontaConfiguracao(quadro, std::uint16_t(TaxaAmostragem()), modo);
    Loga(LinhasEnvio(QuadroHex(quadro)));
    ferramenta::EnviaQuadro(m_porta, quadro, TamanhoConfiguracao);
    const bool ok = Recebe(7, 1000, FuncaoConfigurar);
    Loga(LinhasRetorno(QuadroHex(QuadroInterface)));
    return ok;
}

void TfrmPrincipal::btConfiguracaoClick()
{
    if (ui->cpBloquearCalibracao->isChecked() && TaxaAmostragem() != m_aquisicao->Calibracao.TaxaCalibracao) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Para usar essa Frequência é preciso fazer nova Calibração!"),
                          Icone::Erro, Botoes::Ok);
        return;
    }
    const bool automatica = ui->rbAutomatica->isChecked();
    m_passoAtualizacao = PassoAtualizacaoDe(TaxaAmostragem());
    Loga(CabecalhoBloco(QStringLiteral("Configuração:"))
         + QStringList{QStringLiteral("Amostras:") + ui->cpAmostras->currentText(), Separador(),
                       automatica ? QStringLiteral("Leitura Automatica") : QStringLiteral("Leitura Manual"), Separador()});
    if (EnviaConfiguracao(ModoDe(automatica, ui->cpZerar->isChecked()))) {
        ui->btIniciar->setEnabled(true);
        ui->btIniciar2->setEnabled(true);
    } else {
        MostraErro();
    }
    Loga(Separador());
}

void TfrmPrincipal::btIniciar2Click()
{
    if (ui->cbSinalizar->isChecked())
        return tmIniciar->start();
    btIniciarClick();
}

void TfrmPrincipal::btIniciarClick()
{
    if (!m_porta || m_tentativasInicio > 0 || LeituraAtiva)
        return;
    if (ui->cbEixoY->isChecked() && !ValidaEixoY())
        return;
    m_porta->Purge();
    m_porta->SetDTR(true);
    if (ui->cpTpoRegressivo->value() > 0) {
        TfrmTpoRegressivo contagem(std::uint8_t(ui->cpTpoRegressivo->value()), this);
        contagem.setObjectName(QStringLiteral("TfrmTpoRegressivo"));
        contagem.exec();
    }
    Envia(QStringLiteral("Iniciar:"), ComandoIniciar);
    if (Recebe(7, 1000, FuncaoIniciar))
        return ConcluiInicio(0);
    // The reply is listened for again from the idle handler, so the window
    // stays usable and "Parar" can give up.
    m_tentativasInicio = 1;
    Loga(QStringList{QString::number(m_tentativasInicio), QuadroHex(QuadroInterface)} + LinhasErro(ErroProtocolo, QuadroInterface));
    ui->btIniciar->setEnabled(false);
    ui->btIniciar2->setEnabled(false);
    ui->btParar->setEnabled(true);
}

void TfrmPrincipal::EsperaInicio()
{
    if (Recebe(7, 100, FuncaoIniciar))
        return ConcluiInicio(m_tentativasInicio);
    ++m_tentativasInicio;
    Loga(QStringList{QString::number(m_tentativasInicio), QuadroHex(QuadroInterface)} + LinhasErro(ErroProtocolo, QuadroInterface));
    if (m_tentativasInicio > 9999)
        btPararClick();
}

void TfrmPrincipal::ConcluiInicio(int tentativas)
{
    m_tentativasInicio = 0;
    if (tentativas > 0)
        Loga(QStringList{QString(), Separador()});
    Loga(LinhasRetorno(QuadroHex(QuadroInterface)) + QStringList{Separador()});
    const bool automatica = ui->rbAutomatica->isChecked();
    PreparaCorrida();
    ui->btIniciar->setEnabled(false);
    ui->btIniciar2->setEnabled(false);
    ui->btCalibrar->setEnabled(false);
    if (automatica) {
        StreamInterface = true;
        LeituraAtiva = true;
    } else {
        ui->btLer->setEnabled(!ui->cpLerManual->isChecked());
        ui->btReler->setEnabled(ui->btLer->isEnabled());
        if (ui->cpLerManual->isChecked())
            tmLerManual->start();
    }
    ui->btParar->setEnabled(true);
}

void TfrmPrincipal::btPararClick()
{
    if (LeituraAtiva) {
        // The interface answers the falling DTR with its stop frame, which the idle handler takes.
        m_porta->SetDTR(false);
        if (!m_paradaPedida) {
            m_paradaPedida = true;
            m_semQuadro.start();
        }
        return;
    }
    m_tentativasInicio = 0;
    Envia(QStringLiteral("Parar:"), ComandoParar);
    const bool ok = Recebe(7, 1000, FuncaoParar);
    Loga(LinhasRetorno(QuadroHex(QuadroInterface)));
    if (!ok) {
        MostraErro();
        return Loga(Separador());
    }
    ui->btConfiguracao->setEnabled(true);
    ui->btIniciar->setEnabled(true);
    ui->btIniciar2->setEnabled(true);
    ui->btCalibrar->setEnabled(true);
    ui->btLer->setEnabled(false);
    ui->btReler->setEnabled(false);
    ui->btParar->setEnabled(false);
    tmLerManual->stop();
    Loga(Separador());
    FinalizaLeitura();
    EncoderAtivo = false;
    if (m_portaEncoder)
        tmVelmoraStatus->start();
}

void TfrmPrincipal::btLerClick()
{
    // The reply of a read is not written out: its sample lines follow.
    Envia(QStringLiteral("Ler \"Manual\":"), ComandoLer);
    Loga(QStringList{QStringLiteral("Mensagem de retorno:"), QString()});
    if (Recebe(10, 50, FuncaoLer))
        AmostrasManuais(false);
    else
        MostraErro();
    Loga(Separador());
}

void TfrmPrincipal::btRelerClick()
{
    Envia(QStringLiteral("Reler:"), ComandoReler);
    const bool ok = Recebe(10, 50, FuncaoReler);
    Loga(LinhasRetorno(QuadroHex(QuadroInterface)));
    if (ok)
        AmostrasManuais(true);
    else
        MostraErro();
    Loga(Separador());
}

// ---- the run ---------------------------------------------------------------------------

void TfrmPrincipal::PreparaCorrida()
{
    const ParadaAutomatica parada{ui->cbAutoParar->isChecked(), ui->rbPararAm->isChecked(), ui->cpPararAm->value(),
                                  ui->cpPararSec->value()};
    // Only a stream starts with samples to drop; manual reads are all kept.
    m_aquisicao->PreparaCorrida(LimiteDe(parada, TaxaAmostragem()), ui->rbAutomatica->isChecked());
    if (m_aquisicao->CalibracaoValida) {
        ui->rbAjustavel->setEnabled(false);
        ui->rbRotativo->setEnabled(false);
        ReiniciaGrafico();
        ui->pbProgresso->setRange(0, 1);
        ui->pbProgresso->setValue(1);
        ui->cpRegAtual->setText(QStringLiteral("0"));
        ui->cpRegTotal->setText(QStringLiteral("/0"));
        for (QLineEdit *caixa : {ui->cpForcaAtual, ui->cpForcaMax, ui->cpForcaMin, ui->cpForcaMedia, ui->cpAmostra,
                                 ui->cpAmostraMedia, ui->cpAmostraNum})
            caixa->clear();
        ui->cpTempo->setText(QStringLiteral("00:00"));
    }
    if (m_posicao.InicioCorrida)
        m_posicao.InicioCorrida();
}

void TfrmPrincipal::ProcessaOcioso()
{
    if (m_tentativasInicio > 0) {
        m_ocioso->setInterval(0);
        return EsperaInicio();
    }
    const bool potenciometro = LePotenciometro();
    const bool transmitindo = LeituraAtiva && StreamInterface && m_porta;
    const int esperando = transmitindo ? m_porta->WaitingData() : 0;
    const bool chegou = esperando > 0;
    // Frames waiting are read one per call with nothing in between but the
    // window's own events; between frames the handler looks again after a
    // millisecond instead of spinning.
    m_ocioso->setInterval(chegou || potenciometro ? 0 : transmitindo || StreamPotenciometro ? 1 : 20);
    // A stop frame lost on the line would leave the run (or the calibration
    // measurement) waiting for ever: a second of silence after the DTR drop
    // ends it as the frame would.
    if (transmitindo && m_paradaPedida && !chegou && m_semQuadro.elapsed() > 1000) {
        m_paradaPedida = false;
        if (!m_aquisicao->CalibracaoValida && m_medicao.Parada)
            return m_medicao.Parada();
        return QuadroParada();
    }
    if (!chegou)
        return;
    m_semQuadro.restart();
    // Fewer bytes than a sample frame are either a frame still arriving
    // (the rest follows within a few milliseconds, even through a USB
    // adapter) or the shorter stop frame, which need not be waited on for long.
    if (!Recebe(10, esperando >= 10 ? 50 : 20, 0)) {
        Loga(QStringList{QString(), QuadroHex(QuadroInterface)} + LinhasErro(ErroProtocolo, QuadroInterface));
        // A frame that does not start and end where it should means the
        // stream slipped (noise on the line): start again at a frame boundary
        // instead of misreading every frame that follows.
        const int fim = PosDados + QuadroInterface[PosTamanho] + 1;
        if (QuadroInterface[0] != InicioQuadro || fim >= int(QuadroInterface.size()) || QuadroInterface[fim] != FimQuadro)
            m_porta->Purge();
        return;
    }
    switch (QuadroInterface[PosFuncao]) {
    case FuncaoLer:
        if (!m_aquisicao->CalibracaoValida) {
            if (m_medicao.Amostra)
                m_medicao.Amostra(std::int32_t(ValorAmostra(QuadroInterface.data())));
            return;
        }
        return AmostraTransmitida();
    case FuncaoParar:
        if (!m_aquisicao->CalibracaoValida && m_medicao.Parada)
            return m_medicao.Parada();
        return QuadroParada();
    }
}

void TfrmPrincipal::MostraForcaAtual(const QString &texto, double forca)
{
    ui->cpForcaAtual->setText(texto);
    if (m_aquisicao->NovoMaximo(forca))
        ui->cpForcaMax->setText(texto);
    if (m_aquisicao->NovoMinimo(forca))
        ui->cpForcaMin->setText(texto);
}

void TfrmPrincipal::AmostraTransmitida()
{
    AquisicaoProtocolo &aq = *m_aquisicao;
    const auto bruto = std::int32_t(ValorAmostra(QuadroInterface.data()));
    const AquisicaoProtocolo::Destino destino = aq.AmostraTransmitida(bruto);
    const int k = aq.Tabela.NumAmostras;
    if (destino == AquisicaoProtocolo::Destino::AlemDoLimite) {
        btPararClick();
    } else if (destino == AquisicaoProtocolo::Destino::Descartada && k == 0) {
        // The starting position is taken again as the first kept sample is
        // due, not a few dozen samples earlier, so the first positions of the
        // run do not spread that movement over the first poll's samples.
        if (m_posicao.Passo)
            m_posicao.Passo();
    } else if (destino == AquisicaoProtocolo::Destino::Guardada) {
        if (k == 1)
            Colore(ui->pnReacao, Qt::green);
        const double forca = aq.Tabela[k].Forca;
        ui->cpAmostra->setText(QString::number(bruto));
        ui->cpAmostraNum->setText(QString::number(k));
        ui->cpTempo->setText(FormataTempo(k, TaxaAmostragem()));
        MostraForcaAtual(TextoForca(forca, m_formatoForca, PassoArredondamento()), forca);
        if (++aq.ContaEncoder >= m_passoAtualizacao) {
            aq.ContaEncoder = 0;
            if (m_posicao.Passo)
                m_posicao.Passo();
        }
        if (ModoPosicao)
            GuardaPosicao(k);
        if (++aq.ContaGrafico >= m_passoAtualizacao && ui->cbExibirGrafico->isChecked()) {
            AtualizaGrafico();
            aq.ContaGrafico = 0;
        }
    }
    if (ui->cbExibirAmostras->isChecked()) {
        QStringList linhas{QString::number(k), QuadroHex(QuadroInterface)};
        if (TabelaAmostras::Existe(k))
            linhas << QStringLiteral("Amostra: ") + QString::number(aq.Tabela[k].Amostra);
        Loga(linhas << QString());
    }
}

void TfrmPrincipal::QuadroParada()
{
    Colore(ui->pnReacao, Qt::yellow);
    LeituraAtiva = false;
    m_paradaPedida = false;
    // The stop went out as the DTR drop; the log shows it as the stop request.
    Loga(CabecalhoBloco(QStringLiteral("Parar:")) + LinhasEnvio(HexComando(ComandoParar)));
    for (QPushButton *botao : {ui->btConfiguracao, ui->btIniciar, ui->btIniciar2, ui->btCalibrar})
        botao->setEnabled(true);
    for (QPushButton *botao : {ui->btLer, ui->btReler, ui->btParar})
        botao->setEnabled(false);
    tmLerManual->stop();
    Loga(Separador());
    m_porta->Purge();
    m_porta->Purge();
    m_porta->SetDTR(true);
    FinalizaLeitura();
    EncoderAtivo = false;
    if (m_portaEncoder)
        tmVelmoraStatus->start();
}

void TfrmPrincipal::AmostrasManuais(bool releitura)
{
    AquisicaoProtocolo &aq = *m_aquisicao;
    const int dados = QuadroInterface[PosTamanho];
    Loga(QStringLiteral("Amostras no Pacote: ") + QString::number(dados / 3));
    for (int i = 0; i < dados / 3 && PosDados + 3 * i + 2 < int(QuadroInterface.size()); ++i) {
        const auto bruto = std::int32_t(ValorAmostra(QuadroInterface.data() + 3 * i));
        if (aq.CalibracaoValida) {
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
    if (aq.Tabela.NumAmostras > 0 && m_posicao.FimCorrida)
        m_posicao.FimCorrida();
    if (const std::optional<AquisicaoProtocolo::Medias> medias = aq.Finaliza()) {
        const int n = aq.Tabela.NumAmostras;
        m_tabelaTmp->Preenche(aq.Tabela, n);
        ui->pbProgresso->setRange(0, n);
        ui->pbProgresso->setValue(n);
        ui->cpRegAtual->setText(QString::number(n));
        ui->cpRegTotal->setText(QStringLiteral("/") + QString::number(n));
        ui->cpAmostraMedia->setText(Formata(QStringLiteral("%10.0f"), medias->Amostra).trimmed());
        ui->cpForcaMedia->setText(Formata(m_formatoForca, medias->Forca).trimmed());
        if (ui->cbExibirGrafico->isChecked())
            AtualizaGrafico();
    }
    ui->rbAjustavel->setEnabled(true);
    ui->rbRotativo->setEnabled(true);
}

void TfrmPrincipal::btLimparTabelaClick()
{
    m_tabelaTmp->Esvazia();
    ui->pbProgresso->setRange(0, 1);
    ui->pbProgresso->setValue(1);
    ui->cpRegAtual->setText(QStringLiteral("0"));
    ui->cpRegTotal->setText(QStringLiteral("/0"));
}

void TfrmPrincipal::btSalvarClick()
{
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
    if (ui->cbEixoY->isChecked() && maximo && minimo && *maximo > *minimo)
        m_limitesY = Faixa{*minimo, *maximo};
    m_pontosGrafico = 0;
    AjustaEixosGrafico();
}

void TfrmPrincipal::AjustaEixosGrafico()
{
    grafico::Grafico &g = ui->imGrafico->Modelo();
    const bool rotativo = ui->rbRotativo->isChecked();
    const grafico::Serie *forca = g.NumSeries() > 0 ? &g.SerieN(0) : nullptr;
    const int n = forca ? forca->Contagem() : 0;
    const Faixa x = FaixaX(rotativo, n > 0 ? int(forca->X(n - 1)) : 0, TaxaAmostragem());
    const std::optional<Faixa> &y = m_limitesY;
    const Faixa yArredondada = y ? FaixaY(y->Minimo, y->Maximo) : Faixa{0, 1};
    g.EixoX.Automatico = false;
    g.EixoX.Minimo = x.Minimo;
    g.EixoX.Maximo = x.Maximo;
    g.DefineEixoY(yArredondada.Minimo, yArredondada.Maximo);
}

void TfrmPrincipal::AtualizaGrafico()
{
    grafico::Grafico &g = ui->imGrafico->Modelo();
    if (g.NumSeries() == 0)
        return;
    grafico::Serie &forca = g.SerieN(0);
    const TabelaAmostras &tabela = m_aquisicao->Tabela;
    const int ultimo = std::min(tabela.NumAmostras, std::int32_t(TabelaAmostras::Ultimo));
    // The force axis only widens during a run, "Rotativo" too: every force
    // taken counts, also once its point has left the window.
    for (; m_pontosGrafico < ultimo; ++m_pontosGrafico) {
        const TAmostra &r = tabela[m_pontosGrafico + 1];
        forca.Adiciona(r.Indice, r.Forca);
        m_limitesY = m_limitesY ? Faixa{std::min(m_limitesY->Minimo, r.Forca), std::max(m_limitesY->Maximo, r.Forca)}
                                : Faixa{r.Forca, r.Forca};
    }
    // "Rotativo" shows the last second of samples.
    if (ui->rbRotativo->isChecked())
        while (forca.Contagem() > TaxaAmostragem() + 1)
            forca.RemovePrimeiro();
    AjustaEixosGrafico();
}
