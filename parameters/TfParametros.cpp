/*
 * A dialog that edits the test parameters, refreshes the live interface reading and starts the
 * calibration flows. The constructor wires the widgets, fills them from the stored settings with
 * LeConfiguracao and builds FluxosCalibracao on the stored port. It then starts tmCalib, whose
 * tick takes a reading through Refresca, shows the corrected load and enforces the side rules.
 * Moving the mouse over Confirmar runs the checks of RegrasParametros; clicking it stops the
 * refresh and writes everything through GravaParametros. Calibration buttons and registry dialogs
 * stop the refresh around their work and start it again afterwards. Fields are corrected on focus
 * loss in eventFilter.
 */
#include "TfParametros.h"

#include "AjustesVyrax.h"
#include "Cadastro.h"
#include "Calibracao.h"
#include "Janelas.h"
#include "Mensagens.h"
#include "Numeros.h"
#include "SlotsCalibracao.h"
#include "TabelaDados.h"
#include "Tfdados.h"
#include "Tfload.h"

#include "ui_TfParametros.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

namespace {

const QString Atencao = QStringLiteral("Atenção");
const QString SemLateralidade = QStringLiteral("Sem Lateralidade");
// Style for the calibrate and tare buttons while their action is a removal.
const QString CorRemover = QStringLiteral("color: red;");

// How often the refresh runs; a reading takes two passes (request, reply).
constexpr int IntervaloCalib = 50;

// The window shows its own defaults for missing settings.
QString Le(const ajuste::Chave &chave, const QString &padrao) { return AjustesVyrax().Texto(chave, padrao); }

// A missing check box setting reads unchecked.
bool LeBool(const AjustesVyrax &a, const ajuste::Chave &chave) { return a.Inteiro(chave, 0) != 0; }

// Each call writes through a fresh settings object right away, without waiting for Confirmar.
void Escreve(const ajuste::Chave &chave, const QString &valor) { AjustesVyrax().Grava(chave, valor); }

// Decimal fields take digits, the comma and backspace; a "." or "-" empties them.
void CampoDecimal(QLineEdit *campo)
{
    // textEdited fires only for typing, not for setText, so stored texts loaded into the field are
    // not filtered, and the cleanup's own setText does not fire again. "1a2" becomes "12", while
    // "1.5" empties the field.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &texto) {
        if (texto.contains(QLatin1Char('.')) || texto.contains(QLatin1Char('-')))
            return campo->clear();
        QString limpo = texto;
        limpo.remove(QRegularExpression(QStringLiteral("[^0-9,]")));
        if (limpo != texto)
            campo->setText(limpo);
    });
}

void Seleciona(QComboBox *lista, const QString &texto)
{
    // findText gives -1 for a missing text, which leaves a non-editable list with no selection; an
    // editable list still shows the text.
    lista->setCurrentIndex(lista->findText(texto));
    if (lista->isEditable())
        lista->setEditText(texto);
}

QStringList Nomes(Tfdados &dados, const char *tabela, const char *campo)
{
    QStringList nomes;
    // Called with the same trailing argument that Linhas gets in PrimeiroPar and atualizalista.
    for (const QVariant &v : dados.Valores(QLatin1String(tabela), QLatin1String(campo), {}, {QStringLiteral("Cod")}))
        nomes << v.toString();
    return nomes;
}

// The first pair whose name in the list clicked equals the row's text.
std::optional<Registro> PrimeiroPar(Tfdados &dados, const char *campo, const QString &nome)
{
    // The first match wins, so with two pairs sharing a name the earlier pair's entries are used
    // whatever row was clicked.
    for (const Registro &par : dados.Linhas(QStringLiteral("TBcontracao"), {}, {QStringLiteral("Cod")}))
        if (par.Valor(QLatin1String(campo)).toString() == nome)
            return par;
    return std::nullopt;
}

} // namespace

// The window flags give a tool window with only a title bar, without the usual system buttons.
TfParametros::TfParametros(Tfdados &dados, Mensagens &mensagens, TPorta &portaInterface,
                           EstadoLocalizar &localizarTransdutor, QWidget *pai)
    : QDialog(pai, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(std::make_unique<Ui::TfParametros>()),
      m_dados(dados), m_tbeqp(dados.TBeqp()), m_mensagens(mensagens),
      m_localizarTransdutor(localizarTransdutor), tmCalib(new QTimer(this))
{
    ui->setupUi(this);
    tmCalib->setObjectName(QStringLiteral("tmCalib"));
    tmCalib->setInterval(IntervaloCalib);
    // The frequency texts must be in the list before LeConfiguracao selects the stored one.
    ui->cpFrequencia->addItems(TextosFrequencia);
    // F10 toggles two of these labels; "LValorZero" stays hidden.
    ui->LValorZero->hide();
    ui->LValorDeZero2->hide();
    ui->LValoCarga->hide();
    for (QLineEdit *campo : {ui->VAlavanca, ui->VAnguloForca, ui->Vcarga, ui->EInicio, ui->cpMCiclo,
                             ui->VSinalizador, ui->VMaxSinaliza, ui->VMinSinaliza})
        CampoDecimal(campo);
    // These widgets get their focus-loss handling in eventFilter; the list also lets eventFilter
    // drop key presses on the frequency list and catch clicks on the index field.
    for (QWidget *campo : {static_cast<QWidget *>(ui->VAlavanca), static_cast<QWidget *>(ui->VAnguloForca),
                           static_cast<QWidget *>(ui->Vcarga), static_cast<QWidget *>(ui->EInicio),
                           static_cast<QWidget *>(ui->cpMCiclo), static_cast<QWidget *>(ui->VTempoTrocaDirEsq),
                           static_cast<QWidget *>(ui->CIniciaLateral), static_cast<QWidget *>(ui->cpFrequencia),
                           static_cast<QWidget *>(ui->CIniciaFlexExt), static_cast<QWidget *>(ui->cpIndiceCorrecao),
                           static_cast<QWidget *>(ui->VSinalizador), static_cast<QWidget *>(ui->VMaxSinaliza),
                           static_cast<QWidget *>(ui->VMinSinaliza)})
        campo->installEventFilter(this);
    // Without mouse tracking the button would get MouseMove events only while a mouse button is
    // held, and the hover checks would not run.
    ui->btConfirmar->setMouseTracking(true);
    ui->btConfirmar->installEventFilter(this);
    // Not auto-default, so Enter in a field does not press Confirmar or Cancelar.
    ui->btConfirmar->setAutoDefault(false);
    ui->btCancelar->setAutoDefault(false);

    connect(tmCalib, &QTimer::timeout, this, &TfParametros::tmCalibTimer);
    connect(ui->btConfirmar, &QPushButton::clicked, this, &TfParametros::btConfirmarClick);
    connect(ui->btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btCalibrar, &QPushButton::clicked, this, &TfParametros::btCalibrarClick);
    connect(ui->btEditarCalibracao, &QPushButton::clicked, this, &TfParametros::btEditarCalibracaoClick);
    connect(ui->btTara, &QPushButton::clicked, this, &TfParametros::btTaraClick);
    connect(ui->btZerar, &QPushButton::clicked, this, &TfParametros::btZerarClick);
    connect(ui->STesteC, &QRadioButton::clicked, this, &TfParametros::STesteCClick);
    connect(ui->STesteI, &QRadioButton::clicked, this, &TfParametros::STesteIClick);
    connect(ui->CDireita, &QCheckBox::clicked, this, &TfParametros::CDireitaClick);
    connect(ui->CEsquerda, &QCheckBox::clicked, this, &TfParametros::CEsquerdaClick);
    connect(ui->CSemLateralidade, &QCheckBox::clicked, this, &TfParametros::CSemLateralidadeClick);
    connect(ui->CLateralSequencial, &QRadioButton::clicked, this, &TfParametros::AtualizaCores);
    connect(ui->CLateralIntercalada, &QRadioButton::clicked, this, &TfParametros::AtualizaCores);
    connect(ui->VTempoTrocaDirEsq, &QLineEdit::textChanged, this, &TfParametros::VTempoTrocaDirEsqChange);
    connect(ui->ListBox1, &QListWidget::itemClicked, this, &TfParametros::ListBox1Click);
    connect(ui->ListBox2, &QListWidget::itemClicked, this, &TfParametros::ListBox2Click);
    connect(ui->Slista1, &QCheckBox::clicked, this, &TfParametros::Slista1Click);
    connect(ui->Slista2, &QCheckBox::clicked, this, &TfParametros::Slista2Click);
    connect(ui->SpeedButton4, &QPushButton::clicked, this, &TfParametros::SpeedButton4Click);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TfParametros::SpeedButton1Click);
    connect(ui->SpeedButton3, &QPushButton::clicked, this, &TfParametros::SpeedButton3Click);
    connect(ui->btCadTransdutor, &QPushButton::clicked, this, &TfParametros::btCadTransdutorClick);
    // Moving the focus away from the index field triggers its focus-loss handling, which stores
    // the index and restarts the refresh.
    connect(ui->cpIndiceCorrecao, &QLineEdit::returnPressed, this, [this] { ui->VLeituraSerial->setFocus(); });
    // Ticking a signal switches its value field on.
    for (auto [caixa, campo] : {std::pair{ui->SSinalizacao, ui->VSinalizador}, std::pair{ui->cpSMax, ui->VMaxSinaliza},
                                std::pair{ui->cpSMin, ui->VMinSinaliza}})
        connect(caixa, &QCheckBox::toggled, campo, &QWidget::setEnabled);
    // The other force unit converts both thresholds, once, and is kept at once.
    const auto unidade = [this](bool emN) {
        // Clicking the unit already selected does nothing; otherwise 2 kgf would be multiplied
        // again at each click.
        if (emN == m_forcaEmN)
            return;
        m_forcaEmN = emN;
        ui->VMaxSinaliza->setText(ConverteLimiar(ui->VMaxSinaliza->text(), emN));
        ui->VMinSinaliza->setText(ConverteLimiar(ui->VMinSinaliza->text(), emN));
        // The unit is stored at once, so thresholds already converted and a unit saved later
        // cannot disagree.
        Escreve(ajuste::ForcaSinaliza, emN ? QStringLiteral("2") : QStringLiteral("1"));
    };
    connect(ui->RForcaKGF, &QRadioButton::clicked, this, [unidade] { unidade(false); });
    connect(ui->RForcaN, &QRadioButton::clicked, this, [unidade] { unidade(true); });

    // FormCreate
    // No position of our own: on show the dialog is centred over the window
    // that opened it with the size its layout reached, inside the screen.
    PintaCorJanela(this);
    LeConfiguracao();
    const QString nomePorta = AjustesVyrax().Texto(ajuste::Porta, QStringLiteral("COM1"));
    // The port name defaults to "COM1" when none is stored.
    m_fluxos = std::make_unique<FluxosCalibracao>(m_tbeqp, m_mensagens, portaInterface, nomePorta, this);
    m_fluxos->AoMudar = [this](const FluxosCalibracao::Estado &estado) { MostraEstado(estado); };
    // The registry restarts the refresh when it closes, and the stop here leaves it stopped
    // afterwards.
    m_fluxos->AbreCadastro = [this] {
        btCadTransdutorClick();
        tmCalib->stop();
    };
    m_fluxos->progresso.inicio = [this](int leituras) {
        // A new progress window for each series, with its bar ranging over that series' reading
        // count.
        m_progresso = std::make_unique<Tfload>(this);
        m_progresso->BarraLoad()->setRange(0, leituras);
        m_progresso->BarraLoad()->setValue(0);
        m_progresso->show();
    };
    // Five seconds in the window thread: the window system must still see
    // the bar move (no clicks get through).
    m_fluxos->progresso.leitura = [this](int feitas) {
        m_progresso->BarraLoad()->setValue(feitas);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_fluxos->progresso.fim = [this] {
        m_progresso->close();
        // Destroys the window closed just above.
        m_progresso.reset();
    };
    // The first tick comes after IntervaloCalib milliseconds.
    tmCalib->start();
}

TfParametros::~TfParametros() = default;

// The order matters: the pair lists are filled first, the side handlers rebuild the start-side
// list before the stored start side is selected, and AplicaPar replaces the pair entries near the
// end.
void TfParametros::LeConfiguracao()
{
    const AjustesVyrax r;
    const auto texto = [&r](const ajuste::Chave &chave, const char *padrao) {
        return r.Texto(chave, QString::fromUtf8(padrao));
    };
    const auto inteiro = [&r](const ajuste::Chave &chave, int padrao) { return int(r.Inteiro(chave, padrao)); };
    atualizalista();
    Seleciona(ui->cpFrequencia, texto(ajuste::Frequencia, "050"));
    // A stored frequency missing from the list selects the first entry.
    if (ui->cpFrequencia->currentIndex() < 0)
        ui->cpFrequencia->setCurrentIndex(0);
    // This value is shown only until the first tick, because MostraLeitura rewrites it from the
    // store.
    ui->ValorDeZero->setText(TresDecimais(texto(ajuste::ValorZerado, "0,000")));
    ui->Casas->setValue(inteiro(ajuste::Casas, 1));
    ui->VTempoRegressivo->setValue(inteiro(ajuste::TempoRegressivo, 5));
    const bool intermitente = texto(ajuste::STeste, "TC") == QLatin1String("TI");
    (intermitente ? ui->STesteI : ui->STesteC)->setChecked(true);
    ui->VTempoIntervalo->setEnabled(intermitente);
    ui->calctorque->setChecked(LeBool(r, ajuste::CalcTorque));

    ui->cpSMax->setChecked(LeBool(r, ajuste::SMax));
    ui->cpSMin->setChecked(LeBool(r, ajuste::SMin));
    ui->VTempoIntervalo->setValue(inteiro(ajuste::TempoIntervalo, 10));
    ui->VNumeroRepeticao->setValue(inteiro(ajuste::NumeroRepeticao, 5));
    ui->VDuracaoTeste->setValue(inteiro(ajuste::DuracaoTeste, 100000));
    ui->VDuracaoContracao->setText(QString::number(inteiro(ajuste::DuracaoContracao, 100000)));
    ui->VInterrompeContracao->setText(texto(ajuste::InterrompeContracao, "100000"));
    ui->VTempoAmostragem->setText(QString::number(inteiro(ajuste::TempoAmostragem, 20)));
    ui->SSinalizacao->setChecked(LeBool(r, ajuste::Sinalizacao));
    ui->VSinalizador->setText(texto(ajuste::Sinalizador, "0,000"));
    ui->VMaxSinaliza->setText(texto(ajuste::MaxSinaliza, "0,000"));
    ui->VMinSinaliza->setText(texto(ajuste::MinSinaliza, "0,000"));
    ui->VSinalizador->setEnabled(ui->SSinalizacao->isChecked());
    ui->VMaxSinaliza->setEnabled(ui->cpSMax->isChecked());
    ui->VMinSinaliza->setEnabled(ui->cpSMin->isChecked());
    ui->VAnguloForca->setText(texto(ajuste::AnguloForca, "0,000"));
    ui->VAlavanca->setText(texto(ajuste::Alavanca, "0,000"));
    ui->DuracaoDaContracao->setText(texto(ajuste::DuracaoDaContracao, "10000"));
    ui->CDireita->setChecked(LeBool(r, ajuste::LDireita));
    ui->CEsquerda->setChecked(LeBool(r, ajuste::LEsquerda));
    ui->cpMCiclo->setText(texto(ajuste::MCiclo, "0,500"));
    ui->CLateralIntercalada->setChecked(LeBool(r, ajuste::LIntercalada));
    ui->CLateralSequencial->setChecked(LeBool(r, ajuste::LSequencial));
    // setChecked does not emit clicked, so selecting the stored unit runs no conversion.
    m_forcaEmN = inteiro(ajuste::ForcaSinaliza, 1) == 2;
    (m_forcaEmN ? ui->RForcaN : ui->RForcaKGF)->setChecked(true);
    ui->VTempoTrocaDirEsq->setText(texto(ajuste::TempoTrocaDirEsq, "10"));
    ui->Vcarga->setText(texto(ajuste::Carga, "0,000"));
    ui->VLeituraSerial->setText(texto(ajuste::LeituraSerial, "000000000"));
    ui->cpIndiceCorrecao->setText(texto(ajuste::IndiceCorrecao, "1,0"));

    PreencheArticulacoes();
    PreencheTransdutores();
    PreencheAcessorios();

    // Each handler rebuilds the start-side list; with both sides ticked, the list ends up as
    // [Direita, Esquerda] with Esquerda current.
    if (ui->CDireita->isChecked())
        CDireitaClick();
    if (ui->CEsquerda->isChecked())
        CEsquerdaClick();
    // Restored after the side handlers, because each of them unticks "Sem Lateralidade".
    ui->CSemLateralidade->setChecked(LeBool(r, ajuste::LSemLateralidade));
    if (ui->CSemLateralidade->isChecked() && !ui->CDireita->isChecked() && !ui->CEsquerda->isChecked())
        CSemLateralidadeClick();
    Seleciona(ui->CIniciaLateral, texto(ajuste::IniciaLateral, ""));
    ui->EInicio->setText(texto(ajuste::Inicia, "1,000"));

    if (!ui->CLateralIntercalada->isChecked() && !ui->CLateralSequencial->isChecked())
        ui->CLateralSequencial->setChecked(true);
    // With no side stored, both sides are ticked, and CEsquerdaClick builds the list with Esquerda
    // shown.
    if (!ui->CDireita->isChecked() && !ui->CEsquerda->isChecked() && !ui->CSemLateralidade->isChecked()) {
        ui->CDireita->setChecked(true);
        ui->CEsquerda->setChecked(true);
        CEsquerdaClick();
    }
    AplicaPar();
    AtualizaCores();
}

// The pair part of the opening: the start contraction as stored, the boxes,
// the selected row, and the defaults when nothing or no pair is stored.
void TfParametros::AplicaPar()
{
    // Replaces the start entries that atualizalista set from the first pair.
    const AjustesVyrax r;
    const QString inicia = r.Texto(ajuste::IniciaContracao);
    const QString contraria = r.Texto(ajuste::ContracaoContraria);
    ui->CIniciaFlexExt->clear();
    // Both entries are listed only when an opposite is stored; otherwise only the text is shown.
    if (!contraria.isEmpty())
        ui->CIniciaFlexExt->addItems({inicia, contraria});
    ui->CIniciaFlexExt->setEditText(inicia);
    ui->Slista1->setChecked(LeBool(r, ajuste::Lista1));
    ui->Slista2->setChecked(LeBool(r, ajuste::Lista2));
    // Without a stored pair the boxes stay unticked, whatever list flags are stored.
    if (inicia.isEmpty() && contraria.isEmpty()) {
        ui->Slista1->setChecked(false);
        ui->Slista2->setChecked(false);
    }
    const int linha = int(r.Inteiro(ajuste::ListaIndex));
    ui->ListBox1->setCurrentRow(linha);
    ui->ListBox2->setCurrentRow(linha);
    // Neither flag stored: both boxes are ticked and the row's entries built, then atualizalista
    // clears and refills the lists and entries from the first pair.
    if (!LeBool(r, ajuste::Lista1) && !LeBool(r, ajuste::Lista2)) {
        ui->Slista1->setChecked(true);
        ui->Slista2->setChecked(true);
        ListBox1Click();
        atualizalista();
    }
    // With no pair registered, the stored pair is cleared in the settings at once, not at
    // Confirmar.
    if (ui->ListBox1->count() == 0) {
        Escreve(ajuste::IniciaContracao, QString());
        Escreve(ajuste::ContracaoContraria, QString());
        ui->Slista1->setChecked(false);
        ui->Slista2->setChecked(false);
    }
}

// Called again by the registry dialog when its lists change, and the stored name is selected again
// each time.
void TfParametros::PreencheArticulacoes()
{
    ui->CArticulacao->clear();
    ui->CArticulacao->addItems(Nomes(m_dados, "TBartc", "Articulacao"));
    Seleciona(ui->CArticulacao, Le(ajuste::Articulacao, {}));
}

void TfParametros::PreencheAcessorios()
{
    ui->CTransdutor->clear();
    ui->CTransdutor->addItems(Nomes(m_dados, "TBtrans", "Transdutor"));
    Seleciona(ui->CTransdutor, Le(ajuste::Transdutor, {}));
}

void TfParametros::PreencheTransdutores()
{
    ui->CEquipamento->clear();
    ui->CEquipamento->addItems(Nomes(m_dados, "TBeqp", "Equipamento"));
    Seleciona(ui->CEquipamento, Le(ajuste::Equipamento, {}));
}

// A snapshot of the widgets as text. Spin boxes give their cleanText, without prefix or suffix.
ValoresParametros TfParametros::Valores() const
{
    ValoresParametros v;
    v.TempoRegressivo = ui->VTempoRegressivo->cleanText();
    v.TempoIntervalo = ui->VTempoIntervalo->cleanText();
    v.NumeroRepeticao = ui->VNumeroRepeticao->cleanText();
    v.DuracaoTeste = ui->VDuracaoTeste->cleanText();
    v.DuracaoContracao = ui->VDuracaoContracao->text();
    v.InterrompeContracao = ui->VInterrompeContracao->text();
    v.TempoAmostragem = ui->VTempoAmostragem->text();
    v.DuracaoDaContracao = ui->DuracaoDaContracao->text();
    v.Casas = ui->Casas->value();
    v.Intermitente = ui->STesteI->isChecked();
    v.CalcTorque = ui->calctorque->isChecked();
    v.Frequencia = ui->cpFrequencia->currentText();
    v.Sinalizacao = ui->SSinalizacao->isChecked();
    v.SMin = ui->cpSMin->isChecked();
    v.SMax = ui->cpSMax->isChecked();
    v.ForcaN = ui->RForcaN->isChecked();
    v.Sinalizador = ui->VSinalizador->text();
    v.MaxSinaliza = ui->VMaxSinaliza->text();
    v.MinSinaliza = ui->VMinSinaliza->text();
    v.Alavanca = ui->VAlavanca->text();
    v.AnguloForca = ui->VAnguloForca->text();
    v.InicioContracao = ui->CIniciaFlexExt->currentText();
    for (int i = 0; i < ui->CIniciaFlexExt->count(); ++i)
        v.ItensContracao << ui->CIniciaFlexExt->itemText(i);
    v.Lista1 = ui->Slista1->isChecked();
    v.Lista2 = ui->Slista2->isChecked();
    // Only the first list's row is read; EscolhePar keeps both lists on the same row.
    v.ListaIndex = ui->ListBox1->currentRow();
    v.Direita = ui->CDireita->isChecked();
    v.Esquerda = ui->CEsquerda->isChecked();
    v.SemLateralidade = ui->CSemLateralidade->isChecked();
    v.IniciaLateral = ui->CIniciaLateral->currentText();
    v.Intercalada = ui->CLateralIntercalada->isChecked();
    v.Sequencial = ui->CLateralSequencial->isChecked();
    v.TempoTrocaDirEsq = ui->VTempoTrocaDirEsq->text();
    v.Carga = ui->Vcarga->text();
    v.LeituraSerial = ui->VLeituraSerial->text();
    v.IndiceCorrecao = ui->cpIndiceCorrecao->text();
    v.Articulacao = ui->CArticulacao->currentText();
    v.Equipamento = ui->CEquipamento->currentText();
    v.Transdutor = ui->CTransdutor->currentText();
    v.Inicia = ui->EInicio->text();
    v.MCiclo = ui->cpMCiclo->text();
    v.CargaCorrigida = ui->CargaCorrigida->text();
    v.ValorDeZero = ui->ValorDeZero->text();
    return v;
}

// ---- confirm -------------------------------------------------------------

QWidget *TfParametros::CampoDe(CampoParametro campo) const
{
    switch (campo) {
    case CampoParametro::TempoRegressivo: return ui->VTempoRegressivo;
    case CampoParametro::TempoIntervalo: return ui->VTempoIntervalo;
    case CampoParametro::NumeroRepeticao: return ui->VNumeroRepeticao;
    case CampoParametro::DuracaoTeste: return ui->VDuracaoTeste;
    case CampoParametro::DuracaoContracao: return ui->VDuracaoContracao;
    case CampoParametro::TempoAmostragem: return ui->VTempoAmostragem;
    case CampoParametro::InterrompeContracao: return ui->VInterrompeContracao;
    case CampoParametro::Sinalizador: return ui->VSinalizador;
    case CampoParametro::MinSinaliza: return ui->VMinSinaliza;
    case CampoParametro::MaxSinaliza: return ui->VMaxSinaliza;
    case CampoParametro::Selecionada: return ui->Slista1;
    case CampoParametro::Lateralidade: return ui->CDireita;
    case CampoParametro::IniciaLateral: return ui->CIniciaLateral;
    case CampoParametro::Casas: return ui->Casas;
    case CampoParametro::Carga: return ui->Vcarga;
    case CampoParametro::Frequencia: return ui->cpFrequencia;
    }
    return nullptr;
}

// The message comes first; then an empty field gets the failure's text (a spin box takes its
// integer value) and the focus. Ticking the signalling box also enables its value field, through
// the toggled connection.
void TfParametros::AvisaFalha(const FalhaParametro &falha)
{
    m_mensagens.Caixa(this, falha.titulo, falha.mensagem, Icone::Erro, Botoes::Ok);
    QWidget *campo = CampoDe(falha.campo);
    if (!falha.seVazio.isEmpty()) {
        if (auto *linha = qobject_cast<QLineEdit *>(campo); linha && linha->text().trimmed().isEmpty())
            linha->setText(falha.seVazio);
        if (auto *spin = qobject_cast<QSpinBox *>(campo); spin && spin->cleanText().isEmpty())
            spin->setValue(falha.seVazio.toInt());
    }
    if (falha.ligaSinalizacao)
        ui->SSinalizacao->setChecked(true);
    campo->setFocus();
}

// Runs on every mouse move over the button, so the messages come back on each move while a failure
// remains. Afterwards the frequency list is set back to the stored frequency, so an unsaved
// frequency choice does not survive hovering.
void TfParametros::btConfirmarMouseMove()
{
    const QString frequencia = Le(ajuste::Frequencia, QStringLiteral("050"));
    const ValoresParametros v = Valores();
    if (const std::optional<FalhaParametro> falha = PrimeiraFalha(v))
        AvisaFalha(*falha);
    // At most one failure from the chain, followed by every final one.
    for (const FalhaParametro &falha : FalhasFinais(v))
        AvisaFalha(falha);
    Seleciona(ui->cpFrequencia, frequencia);
}

// The zero replacements change only the copy, not the fields shown. The settings are written and
// the dialog accepted even when the parameters fail; m_reabrir records whether the user agreed to
// fix them.
void TfParametros::btConfirmarClick()
{
    tmCalib->stop();
    ValoresParametros v = Valores();
    SubstituiZeros(v);
    AjustesVyrax ajustes;
    const Confirmacao confirmacao = GravaParametros(ajustes, v);
    if (confirmacao.falhaParametros) {
        const Botao resposta = m_mensagens.Caixa(
            this, QStringLiteral("Falha nos Parametros"),
            QStringLiteral("Falha nas definições dos Parametros.\rFavor verificar corretamente as definições dos "
                           "parametros.\rDeseja fazer isto agora ?"),
            Icone::Erro, Botoes::YesNo);
        m_reabrir = resposta == Botao::Yes;
        if (!m_reabrir)
            m_mensagens.Caixa(this, QStringLiteral("Aviso"),
                              QStringLiteral("Sem a definição correta dos parâmetros, \r não será possivel realizar "
                                             "avaliações."),
                              Icone::Exclamacao, Botoes::Ok);
    }
    m_tbeqp.Atualiza();
    accept();
}

// Both accept and reject pass through done, so the refresh stops however the window closes.
void TfParametros::done(int resultado)
{
    // FormClose: the refresh ends with the window.
    tmCalib->stop();
    QDialog::done(resultado);
}

// ---- refresh cycle -------------------------------------------------------

int TfParametros::Slot() const
{
    // cpIndiceCorrecaoExit stores the index only when this slot is 1 or more.
    return SlotDaFrequencia(ui->cpFrequencia->currentText());
}

// Refresca gives a value only on the tick a reply arrives; m_bruto keeps the last reading so the
// display does not go blank between replies.
void TfParametros::tmCalibTimer()
{
    if (const std::optional<std::uint32_t> bruto = m_fluxos->Refresca(CamposFluxo()))
        m_bruto = bruto;
    // The warning is shown only once per window; the timer is stopped around the modal box so
    // ticks do not run under it, then started again.
    if (m_bruto && SemTransdutor(*m_bruto) && !m_avisouSemTransdutor) {
        tmCalib->stop();
        m_avisouSemTransdutor = true;
        m_mensagens.Caixa(
            this, QStringLiteral("Transdutor não identificado"),
            QStringLiteral("Transdutor não identificado\nFeche o formulário de Parâmetros.\nDesligue o hardware e "
                           "aguarde alguns segundos.\nVerifique a conexão com o transdutor.\nLigue-o novamente, teste "
                           "a Comunicação e depois retorne ao formulário de Parâemtros.Teste novamente o formulário "
                           "de Parâmetros."),
            Icone::Informacao, Botoes::Ok);
        tmCalib->start();
    }
    // Both run on every tick, with or without a new reading.
    MostraLeitura();
    ConfereLaterais();
}

// Steps 9 to 13 of the refresh: the reading, the corrected load and tare,
// the hidden labels.
void TfParametros::MostraLeitura()
{
    // A failed read of a stored value writes "0" and shows its error; the next tick then reads 0,
    // so each bad value is reported once.
    if (m_bruto)
        ui->VLeituraSerial->setText(QString::number(*m_bruto));
    AjustesVyrax ajustes;
    struct Lido {
        const ajuste::Chave &chave;
        const char *erro;
        const char *titulo;
        double valor = 0;
    };
    Lido lidos[] = {{ajuste::ValorZerado, "Erro 0.0.0.1", "Atenção"},
                    {ajuste::SemPeso, "Erro 0.0.0.2", "Anteção"},
                    {ajuste::ComPeso, "Erro 0.0.0.3", "Anteção"}};
    for (Lido &lido : lidos) {
        // An empty stored text reads as "0".
        QString texto = ajustes.Texto(lido.chave, QStringLiteral("0,0000"));
        if (texto.isEmpty())
            texto = QStringLiteral("0");
        if (const std::optional<double> valor = numeros::LeDecimal(texto)) {
            lido.valor = *valor;
            continue;
        }
        ajustes.Grava(lido.chave, QStringLiteral("0"));
        m_mensagens.Caixa(this, QString::fromUtf8(lido.titulo), QLatin1String(lido.erro), Icone::Exclamacao,
                          Botoes::Ok);
    }
    const double valorZerado = lidos[0].valor;
    // The corrected load needs a reading; it uses the no-weight value, the index text and the zero
    // value read above.
    if (m_bruto)
        ui->CargaCorrigida->setText(
            numeros::Fixo(CargaCorrigida(*m_bruto, lidos[1].valor, ui->cpIndiceCorrecao->text(), valorZerado), 3));
    // Every tick shows the stored zero value, so a typed value is replaced by the store's.
    ui->ValorDeZero->setText(numeros::Fixo(valorZerado, 3));
    ui->LValorZero->setText(QStringLiteral("Valor sem peso calibração: ") +
                            ajustes.Texto(ajuste::SemPesoCalib));
    ui->LValorDeZero2->setText(QStringLiteral("Valor sem peso zerando: ") + numeros::Curto(lidos[1].valor));
    ui->LValoCarga->setText(QStringLiteral("Valor com peso calibração: ") + numeros::Curto(lidos[2].valor));
}

void TfParametros::ConfereLaterais()
{
    // An intermittent test with alternating sides is switched to continuous and stored as "TC" at
    // once. The timer is restarted only if it was running, because STesteIClick may call this
    // while the refresh is stopped.
    if (ui->STesteI->isChecked() && ui->CLateralIntercalada->isChecked()) {
        const bool ativo = tmCalib->isActive();
        tmCalib->stop();
        m_mensagens.Caixa(this, Atencao,
                          QStringLiteral("Para esta configuração, utilize o \rTeste Contínuo com laterais intercaladas"),
                          Icone::Exclamacao, Botoes::Ok);
        ui->STesteC->setChecked(true);
        STesteCClick();
        Escreve(ajuste::STeste, QStringLiteral("TC"));
        if (ativo)
            tmCalib->start();
    }
    const int lados = int(ui->CDireita->isChecked()) + int(ui->CEsquerda->isChecked());
    // Alternating sides need both sides: one side alone, or "Sem Lateralidade", forces both sides
    // on and rebuilds the list with Direita shown.
    if (ui->CLateralIntercalada->isChecked() && (lados == 1 || ui->CSemLateralidade->isChecked())) {
        ui->CDireita->setChecked(true);
        ui->CEsquerda->setChecked(true);
        ui->CSemLateralidade->setChecked(false);
        PreencheLateral(true);
        AtualizaCores();
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Lateral Intercalada\rAs duas laterais devem ser selecionadas"),
                          Icone::Exclamacao, Botoes::Ok);
    }
}

// ---- sides ---------------------------------------------------------------

void TfParametros::STesteCClick()
{
    ui->VTempoIntervalo->setEnabled(false);
}

void TfParametros::STesteIClick()
{
    ui->VTempoIntervalo->setEnabled(true);
    ConfereLaterais();
}

// Each ticked side is appended and made current, so the side added last is shown; with both ticked
// and direitaPorUltimo, the list is [Esquerda, Direita] with Direita shown.
void TfParametros::PreencheLateral(bool direitaPorUltimo)
{
    ui->CIniciaLateral->clear();
    const auto adiciona = [this](QCheckBox *caixa, const QString &nome) {
        if (!caixa->isChecked())
            return;
        ui->CIniciaLateral->addItem(nome);
        ui->CIniciaLateral->setCurrentIndex(ui->CIniciaLateral->count() - 1);
    };
    if (direitaPorUltimo) {
        adiciona(ui->CEsquerda, QStringLiteral("Esquerda"));
        adiciona(ui->CDireita, QStringLiteral("Direita"));
    } else {
        adiciona(ui->CDireita, QStringLiteral("Direita"));
        adiciona(ui->CEsquerda, QStringLiteral("Esquerda"));
    }
}

void TfParametros::CDireitaClick()
{
    // Rebuilds whether the box was just ticked or unticked.
    PreencheLateral(true);
    ui->CSemLateralidade->setChecked(false);
    AtualizaCores();
}

void TfParametros::CEsquerdaClick()
{
    PreencheLateral(false);
    ui->CSemLateralidade->setChecked(false);
    AtualizaCores();
}

void TfParametros::CSemLateralidadeClick()
{
    ui->CDireita->setChecked(false);
    ui->CEsquerda->setChecked(false);
    ui->CIniciaLateral->clear();
    // Unticked, the list is left empty.
    if (ui->CSemLateralidade->isChecked())
        ui->CIniciaLateral->addItem(SemLateralidade);
    AtualizaCores();
}

void TfParametros::AtualizaCores()
{
    // "Sem Lateralidade" takes precedence (blue), then alternating sides (red), otherwise green;
    // unticked side boxes are grey.
    const QString cor = ui->CSemLateralidade->isChecked()      ? QStringLiteral("color: blue;")
                        : ui->CLateralIntercalada->isChecked() ? QStringLiteral("color: red;")
                                                               : QStringLiteral("color: green;");
    ui->lbIniciaContracao->setStyleSheet(cor);
    ui->lbIniciaLateral->setStyleSheet(cor);
    for (QCheckBox *lado : {ui->CDireita, ui->CEsquerda, ui->CSemLateralidade})
        lado->setStyleSheet(lado->isChecked() ? QString() : QStringLiteral("color: grey;"));
}

// Also runs when the frequency list loses focus. An empty start side is reported; unless "Sem
// Lateralidade" is the only side, Direita is ticked, the list is rebuilt and the focus goes back.
void TfParametros::CIniciaLateralExit()
{
    if (!ui->CIniciaLateral->currentText().isEmpty())
        return;
    m_mensagens.Caixa(this, QStringLiteral("Falha no Parâmetro Inicar Contração"),
                      QStringLiteral("O campo Iniciar Contração não pode estar vazio"), Icone::Erro, Botoes::Ok);
    if (ui->CSemLateralidade->isChecked() && !ui->CDireita->isChecked() && !ui->CEsquerda->isChecked())
        return;
    ui->CDireita->setChecked(true);
    CDireitaClick();
    ui->CIniciaLateral->setFocus();
}

// ---- fields --------------------------------------------------------------

void TfParametros::CIniciaFlexExtExit()
{
    if (!ui->CIniciaFlexExt->currentText().isEmpty())
        return;
    m_mensagens.Caixa(this, QStringLiteral("Falha no Parâmetro Inicar Contração"),
                      QStringLiteral("O campo Iniciar Contração não pode estar vazio"), Icone::Erro, Botoes::Ok);
    // With no list box ticked, the first one is ticked and the focus is not sent back; setChecked
    // emits no clicked, so the entries are not rebuilt.
    if (!ui->Slista1->isChecked() && !ui->Slista2->isChecked())
        return ui->Slista1->setChecked(true);
    ui->CIniciaFlexExt->setFocus();
}

void TfParametros::EInicioExit()
{
    // Formatted first, so the comparison uses the three-decimal value.
    ui->EInicio->setText(TresDecimais(ui->EInicio->text()));
    const std::optional<QString> corrigido = CorrigeInicia(ui->EInicio->text(), ui->cpMCiclo->text());
    if (!corrigido)
        return;
    m_mensagens.Caixa(this, QStringLiteral("Falha no Parâmetro Tempo de Troca"),
                      QStringLiteral("O Filtro deve ser maior que a Mudança de Ciclo"), Icone::Erro, Botoes::Ok);
    ui->EInicio->setText(*corrigido);
    ui->EInicio->setFocus();
}

void TfParametros::cpMCicloExit()
{
    ui->cpMCiclo->setText(TresDecimais(ui->cpMCiclo->text()));
    const std::optional<QString> corrigido = CorrigeMCiclo(ui->EInicio->text(), ui->cpMCiclo->text());
    if (!corrigido)
        return;
    m_mensagens.Caixa(this, Atencao, QStringLiteral("A Mudança de Ciclo deve ser menor que o Filtro"),
                      Icone::Exclamacao, Botoes::Ok);
    ui->cpMCiclo->setText(*corrigido);
    ui->cpMCiclo->setFocus();
}

// textChanged also fires for setText, so texts set by the program are checked too; the clear fires
// again with an empty text, which passes.
void TfParametros::VTempoTrocaDirEsqChange()
{
    if (TempoTrocaSujo(ui->VTempoTrocaDirEsq->text()))
        ui->VTempoTrocaDirEsq->clear();
}

void TfParametros::VTempoTrocaDirEsqExit()
{
    // A zero, negative or unreadable time is reported, an empty field gets "0", and the focus goes
    // back to it.
    if (numeros::LeDecimal(ui->VTempoTrocaDirEsq->text()).value_or(0) > 0)
        return;
    m_mensagens.Caixa(this, QStringLiteral("Falha no Parâmetro Tempo de Troca"),
                      QStringLiteral("O campo Tempo de Troca deve ser maior que zero"), Icone::Erro, Botoes::Ok);
    if (ui->VTempoTrocaDirEsq->text().isEmpty())
        ui->VTempoTrocaDirEsq->setText(QStringLiteral("0"));
    ui->VTempoTrocaDirEsq->setFocus();
}

void TfParametros::cpIndiceCorrecaoClick()
{
    // The refresh stays stopped while the index is edited, marked by the yellow background;
    // cpIndiceCorrecaoExit starts it again.
    tmCalib->stop();
    ui->cpIndiceCorrecao->setStyleSheet(QStringLiteral("background: #FFFFC0;"));
}

void TfParametros::cpIndiceCorrecaoExit()
{
    // A zero or unreadable index becomes "1,0", which FalhasFinais then reports against the
    // frequency.
    if (numeros::LeDecimal(ui->cpIndiceCorrecao->text()).value_or(0) == 0)
        ui->cpIndiceCorrecao->setText(QStringLiteral("1,0"));
    ui->cpIndiceCorrecao->setStyleSheet(QString());
    if (Slot() >= 1)
        AjustesVyrax().Grava(ajuste::Cal(Slot()), ui->cpIndiceCorrecao->text());
    // The refresh restarts even when nothing was stored.
    InicioTimer();
}

bool TfParametros::eventFilter(QObject *objeto, QEvent *evento)
{
    // Key presses on the frequency list are consumed; every other event goes on to
    // QDialog::eventFilter.
    if (objeto == ui->btConfirmar && evento->type() == QEvent::MouseMove)
        btConfirmarMouseMove();
    else if (objeto == ui->cpFrequencia && evento->type() == QEvent::KeyPress)
        return true; // only the list selects
    else if (objeto == ui->cpIndiceCorrecao && evento->type() == QEvent::MouseButtonPress)
        cpIndiceCorrecaoClick();
    else if (evento->type() == QEvent::FocusOut) {
        // Leaving a field by the user's hand; a box opening over the window is not leaving it.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        // The exit handlers open message boxes; without this skip, the focus loss those boxes
        // cause would run the same handler again.
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            return QDialog::eventFilter(objeto, evento);
        if (objeto == ui->EInicio)
            EInicioExit();
        else if (objeto == ui->cpMCiclo)
            cpMCicloExit();
        else if (objeto == ui->VTempoTrocaDirEsq)
            VTempoTrocaDirEsqExit();
        else if (objeto == ui->CIniciaLateral || objeto == ui->cpFrequencia)
            CIniciaLateralExit();
        else if (objeto == ui->CIniciaFlexExt)
            CIniciaFlexExtExit();
        else if (objeto == ui->cpIndiceCorrecao)
            cpIndiceCorrecaoExit();
        else if (auto *campo = qobject_cast<QLineEdit *>(objeto))
            campo->setText(TresDecimais(campo->text()));
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfParametros::keyPressEvent(QKeyEvent *evento)
{
    // F10 shows or hides the two calibration labels together.
    if (evento->key() == Qt::Key_F10) {
        const bool mostra = !ui->LValorDeZero2->isVisible();
        ui->LValorDeZero2->setVisible(mostra);
        ui->LValoCarga->setVisible(mostra);
        return;
    }
    QDialog::keyPressEvent(evento);
}

// ---- contraction pairs ---------------------------------------------------

void TfParametros::atualizalista()
{
    ui->CIniciaFlexExt->clear();
    ui->ListBox1->clear();
    ui->ListBox2->clear();
    // Both lists get the rows in the same order, so row i of each list belongs to pair i, and the
    // start entries come from the first pair.
    const QList<Registro> pares = m_dados.Linhas(QStringLiteral("TBcontracao"), {}, {QStringLiteral("Cod")});
    if (!pares.isEmpty()) {
        const QString agonica = pares.first().Valor(QStringLiteral("PrimeiraAgo")).toString();
        ui->CIniciaFlexExt->addItems({agonica, pares.first().Valor(QStringLiteral("SegundaAnt")).toString()});
        ui->CIniciaFlexExt->setEditText(agonica);
    }
    for (const Registro &par : pares) {
        ui->ListBox1->addItem(par.Valor(QStringLiteral("PrimeiraAgo")).toString());
        ui->ListBox2->addItem(par.Valor(QStringLiteral("SegundaAnt")).toString());
    }
}

void TfParametros::ListBox1Click()
{
    EscolhePar(true);
}

void TfParametros::ListBox2Click()
{
    EscolhePar(false);
}

// A row chosen in one list: the same row in the other, and the start
// entries of the first pair with that name.
void TfParametros::EscolhePar(bool primeiraLista)
{
    QListWidget *lista = primeiraLista ? ui->ListBox1 : ui->ListBox2;
    const int linha = lista->currentRow();
    (primeiraLista ? ui->ListBox2 : ui->ListBox1)->setCurrentRow(linha);
    if (linha < 0)
        return;
    const std::optional<Registro> par =
        PrimeiroPar(m_dados, primeiraLista ? "PrimeiraAgo" : "SegundaAnt", lista->item(linha)->text());
    ui->CIniciaFlexExt->clear();
    if (!par)
        return;
    const InicioContracao inicio = InicioDoPar(primeiraLista, par->Valor(QStringLiteral("PrimeiraAgo")).toString(),
                                               par->Valor(QStringLiteral("SegundaAnt")).toString(),
                                               ui->Slista1->isChecked(), ui->Slista2->isChecked());
    ui->CIniciaFlexExt->addItems(inicio.itens);
    ui->CIniciaFlexExt->setEditText(inicio.texto);
}

void TfParametros::Slista1Click()
{
    // The entries are rebuilt from the current row with the box's new state, so an unticked list's
    // name leaves them.
    ui->CIniciaFlexExt->clear();
    ListBox1Click();
}

void TfParametros::Slista2Click()
{
    ui->CIniciaFlexExt->clear();
    ListBox2Click();
}

// ---- registries ----------------------------------------------------------

void TfParametros::InicioTimer()
{
    tmCalib->start();
}

// The refresh stops while the registry is open modally; ListasAlteradas refills this window's
// list, and the connection ends when the registry dialog is destroyed.
void TfParametros::AbreCadastro(TfCadastro &cadastro, void (TfParametros::*refaz)())
{
    tmCalib->stop();
    connect(&cadastro, &TfCadastro::ListasAlteradas, this, refaz);
    cadastro.exec();
    InicioTimer();
}

void TfParametros::SpeedButton4Click()
{
    Tfcadartic cadastro(m_dados, m_mensagens, this);
    AbreCadastro(cadastro, &TfParametros::PreencheArticulacoes);
}

void TfParametros::SpeedButton1Click()
{
    Tfcadtransdutor cadastro(m_dados, m_mensagens, this);
    AbreCadastro(cadastro, &TfParametros::PreencheAcessorios);
}

void TfParametros::SpeedButton3Click()
{
    Tfcadcontracao cadastro(m_dados, m_mensagens, this);
    AbreCadastro(cadastro, &TfParametros::atualizalista);
}

void TfParametros::btCadTransdutorClick()
{
    Tfcadeqp cadastro(m_dados, m_mensagens, m_localizarTransdutor, this);
    AbreCadastro(cadastro, &TfParametros::PreencheTransdutores);
    ui->CEquipamento->setFocus();
}

// ---- calibration ---------------------------------------------------------

FluxosCalibracao::Campos TfParametros::CamposFluxo() const
{
    // The fields the calibration flows and the refresh read, taken fresh at each call.
    return {ui->CEquipamento->currentText(), ui->cpFrequencia->currentText(), ui->Vcarga->text(),
            ui->cpIndiceCorrecao->text(), ui->CargaCorrigida->text()};
}

// Rewrites the index and zero-value fields with the flow's values, replacing what the user typed
// there.
void TfParametros::MostraEstado(const FluxosCalibracao::Estado &estado)
{
    ui->btCalibrar->setText(estado.calibrado ? QStringLiteral("Remover Calibração") : QStringLiteral("Calibrar"));
    ui->btCalibrar->setStyleSheet(estado.calibrado ? CorRemover : QString());
    ui->btTara->setText(estado.tara ? QStringLiteral("Remover Tara") : QStringLiteral("Tara"));
    ui->btTara->setStyleSheet(estado.tara ? CorRemover : QString());
    ui->cpIndiceCorrecao->setText(estado.indice);
    ui->ValorDeZero->setText(estado.valorZero);
}

// The refresh stops while a flow runs and starts again unless the flow
// reported a failure.
void TfParametros::Executa(FluxosCalibracao::Desfecho (FluxosCalibracao::*fluxo)(const FluxosCalibracao::Campos &))
{
    tmCalib->stop();
    // The flow runs synchronously; its outcome decides the focus and whether the refresh resumes.
    const FluxosCalibracao::Desfecho desfecho = (m_fluxos.get()->*fluxo)(CamposFluxo());
    if (desfecho.focaTransdutor)
        ui->CEquipamento->setFocus();
    if (desfecho.retomaLeitura)
        InicioTimer();
}

void TfParametros::btCalibrarClick()
{
    Executa(&FluxosCalibracao::Calibra);
}

void TfParametros::btEditarCalibracaoClick()
{
    Executa(&FluxosCalibracao::Edita);
}

void TfParametros::btTaraClick()
{
    Executa(&FluxosCalibracao::Tara);
}

void TfParametros::btZerarClick()
{
    Executa(&FluxosCalibracao::Zera);
}
