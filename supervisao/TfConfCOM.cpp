/*
 * Runs the communication settings dialog. On each programmatic show it rebuilds the port list: it
 * opens each port once to label it available, refused for permission or not available, and selects
 * the saved port. Choosing a different line disables OK until btTesteClick proves the interface
 * answers on that port through a temporary TPorta, which is closed after the test. The caller
 * reads the result through PortaEscolhida after exec returns Accepted.
 */
#include "TfConfCOM.h"
#include "ui_TfConfCOM.h"

#include "Janelas.h"
#include "Mensagens.h"
#include "AjustesVyrax.h"

#include <QHeaderView>
#include <QShowEvent>

namespace {

const QString Titulo = QStringLiteral("Comunicação");
const QString Disponivel = QStringLiteral("Disponível");
const QString NaoDisponivel = QStringLiteral("Não disponível");
const QString SemPermissao = QStringLiteral("Sem permissão");
const QString TextoTeste = QStringLiteral("&Teste de Comunicação");
// The first try and the two that follow a stop request.
constexpr int TentativasTeste = 3;

// Returns an empty text when no port was ever saved.
QString LePortaSalva()
{
    return AjustesVyrax().Texto(ajuste::Porta, QString());
}

} // namespace

TfConfCOM::TfConfCOM(Mensagens &mensagens, QWidget *pai, SupervisaoInterface::ListaPortasFn listaPortas)
    : QDialog(pai, Qt::Tool),
      ui(std::make_unique<Ui::TfConfCOM>()),
      m_mensagens(mensagens),
      m_listaPortas(std::move(listaPortas)),
      m_portaSalva(LePortaSalva())
{
    ui->setupUi(this);
    PintaCorJanela(this);
    ui->lbPortas->header()->setSectionResizeMode(QHeaderView::Stretch);
    ui->lbPortas->header()->setSectionsMovable(false);
    connect(ui->lbPortas, &QTreeWidget::itemClicked, this, &TfConfCOM::lbPortasClick);
    connect(ui->btTeste, &QPushButton::clicked, this, &TfConfCOM::btTesteClick);
    connect(ui->btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    CentraNaTela(this);
}

TfConfCOM::~TfConfCOM() = default;

void TfConfCOM::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only non-spontaneous shows, such as the one exec makes, rebuild the list. A show coming from
    // the window system, for example after a restore, keeps the current list and choice.
    if (!evento->spontaneous())
        FormShow();
}

QString TfConfCOM::PortaDaLinha(const QString &linha)
{
    // For example, "COM3*;Disponível" gives "COM3". The line is cut at ";" first, so the
    // availability text never reaches the result.
    return linha.section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('*')).trimmed();
}

QStringList TfConfCOM::Linhas() const
{
    QStringList linhas;
    for (int i = 0; i < ui->lbPortas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ui->lbPortas->topLevelItem(i);
        linhas << item->text(0) + QLatin1Char(';') + item->text(1);
    }
    return linhas;
}

QString TfConfCOM::LinhaSelecionada() const
{
    const QTreeWidgetItem *item = ui->lbPortas->currentItem();
    return item ? item->text(0) + QLatin1Char(';') + item->text(1) : QString();
}

void TfConfCOM::FormShow()
{
    // The saved port is read again at each show, so a port saved after construction is still
    // marked.
    m_portaSalva = LePortaSalva();
    ui->lbPortas->clear();
    m_portaEscolhida.clear();

    const QString lista = m_listaPortas();
    // An empty list gives no ports at all; splitting an empty text would give one line with an
    // empty name.
    const QStringList portas = lista.isEmpty() ? QStringList() : lista.split(QLatin1Char(','));
    // This stays 0 when the saved port is not in the list, so the first line is selected instead.
    int linhaSalva = 0;
    for (const QString &porta : portas) {
        // The comparison ignores case, so "com3" matches a saved "COM3".
        const bool salva = porta.toUpper() == m_portaSalva.toUpper();
        if (salva)
            linhaSalva = ui->lbPortas->topLevelItemCount();
        // Every port is opened and closed once to tell whether it is free.
        int erro = 0;
        // A non-empty refusal text for the error code means a permission refusal. Any other
        // failure to open shows as not available.
        const QString disponibilidade = TestaPorta(porta, &erro)                     ? Disponivel
                                        : TextoPortaRecusada(porta, erro).isEmpty() ? NaoDisponivel
                                                                                     : SemPermissao;
        // The saved port carries a "*" mark, which PortaDaLinha strips again.
        new QTreeWidgetItem(ui->lbPortas, {salva ? porta + QLatin1Char('*') : porta, disponibilidade});
    }
    if (ui->lbPortas->topLevelItemCount() > 0) {
        ui->lbPortas->setCurrentItem(ui->lbPortas->topLevelItem(linhaSalva));
        // The preselected line becomes the choice without any click.
        m_portaEscolhida = PortaDaLinha(LinhaSelecionada());
    }
    ui->btTeste->setEnabled(!m_portaEscolhida.isEmpty());
    ui->stLocalizando->setText(QStringLiteral("Portas Seriais localizadas no sistema:"));
}

void TfConfCOM::lbPortasClick()
{
    const QString anterior = m_portaEscolhida;
    m_portaEscolhida = PortaDaLinha(LinhaSelecionada());
    ui->btTeste->setEnabled(!m_portaEscolhida.isEmpty());
    // Another port has to pass a test before it can be confirmed.
    ui->btConfirmar->setEnabled(m_portaEscolhida == anterior);
}

// Sends up to TentativasTeste identify requests. The first goes out right after purging the
// buffers. Each retry sends a stop request, waits, purges what the stop stirred up, waits again
// and asks once more. A port that never answers costs about 1000 + 2 × (200 + 200 + 1000) = 3800
// ms.
bool TfConfCOM::ProcuraInterface(const TPorta &porta)
{
    TQuadro quadro{};
    LimpaBuffers(porta);
    EnviaComando(porta, ComandoIdentificar);
    if (RecebeIdentificacao(porta, quadro, SupervisaoInterface::TimeoutIdentificacao))
        return true;
    for (int tentativa = 1; tentativa < TentativasTeste; ++tentativa) {
        EnviaComando(porta, ComandoParar);
        Pausa(SupervisaoInterface::PausaPedidos);
        LimpaBuffers(porta);
        Pausa(SupervisaoInterface::PausaPedidos);
        EnviaComando(porta, ComandoIdentificar);
        if (RecebeIdentificacao(porta, quadro, SupervisaoInterface::TimeoutIdentificacao))
            return true;
    }
    return false;
}

void TfConfCOM::btTesteClick()
{
    const QString porta = m_portaEscolhida;
    ui->btTeste->setText(QStringLiteral("Testando... aguarde"));
    // The caption is repainted at once, because the test then keeps this handler busy for seconds.
    ui->btTeste->repaint();

    TPorta temporaria;
    int erro = 0;
    // The test uses its own TPorta, so the supervision's port is not touched.
    if (!AbrePortaInterface(temporaria, porta, &erro)) {
        const QString recusada = TextoPortaRecusada(porta, erro);
        m_mensagens.Caixa(this, Titulo,
                          recusada.isEmpty() ? QStringLiteral("Impossível estabelecer Comunicação na porta %1.").arg(porta)
                                             : recusada,
                          Icone::Erro, Botoes::Ok);
    } else if (ProcuraInterface(temporaria)) {
        m_mensagens.Caixa(this, Titulo,
                          QStringLiteral("Comunicação com Interface estabelecida com sucesso na porta %1!").arg(porta),
                          Icone::Informacao, Botoes::Ok);
        // OK is enabled here only after a successful test.
        ui->btConfirmar->setEnabled(true);
    } else {
        m_mensagens.Caixa(this, Titulo,
                          QStringLiteral("Porta Serial encontrada, mas Comunicação com Interface não pôde ser "
                                         "estabelecida!\rVerifique se a Interface está ligada e os cabos "
                                         "conectados corretamente."),
                          Icone::Erro, Botoes::Ok);
    }
    // This is reached on all three outcomes.
    FechaPorta(temporaria);
    ui->btTeste->setText(TextoTeste);
    // Test stays disabled until a line is clicked again.
    ui->btTeste->setEnabled(false);
}
