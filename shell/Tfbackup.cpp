/*
 * Runs the backup dialog: the user picks save or restore, chooses a zip path, and starts the work,
 * which the copia storage routines do synchronously on the GUI thread. Each radio click resets the
 * path and disables "&Iniciar". btAbrirClick fills and checks the path and enables the button.
 * btIniciarClick then dispatches to Salva or Restaura, which gather any password, hand a progress
 * callback from Progresso to the storage call and pass its Resultado to Conclui. The enabled state
 * of the two buttons carries the flow between these steps.
 */
#include "Tfbackup.h"
#include "ui_Tfbackup.h"

#include "ArquivosPrivados.h"
#include "CopiaSeguranca.h"
#include "Janelas.h"
#include "Mensagens.h"
#include "Tfdados.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace {

const QString Atencao = QStringLiteral("Atenção");
const QString Filtro = QStringLiteral("Arquivos de Backup (*.zip);;Todos os arquivos (*.*)");

} // namespace

Tfbackup::Tfbackup(Tfdados &dados, Mensagens &mensagens, std::function<void()> backupFeito, QWidget *pai)
    : QDialog(pai, Qt::Tool), ui(std::make_unique<Ui::Tfbackup>()), m_dados(dados), m_mensagens(mensagens),
      m_backupFeito(std::move(backupFeito)), m_pastaBackups(QDir(dados.Pasta()).filePath(QStringLiteral("Backups")))
{
    ui->setupUi(this);
    setFixedSize(382, 140);
    PintaCorJanela(this);
    ui->cpCaminho->setStyleSheet(QStringLiteral("background: #FFFBF0;"));
    ui->btAbrir->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->AbMeter1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: navy; }"));
    // Made before the first file dialog, so the default paths offered by btAbrirClick lie in a
    // folder that exists.
    privado::CriaPasta(m_pastaBackups);

    connect(ui->rbSalvar, &QRadioButton::clicked, this, &Tfbackup::rbSalvarClick);
    connect(ui->rbRestaurar, &QRadioButton::clicked, this, &Tfbackup::rbRestaurarClick);
    connect(ui->btAbrir, &QToolButton::clicked, this, &Tfbackup::btAbrirClick);
    connect(ui->btIniciar, &QPushButton::clicked, this, &Tfbackup::btIniciarClick);
    // Cancel closes with reject, so nothing reports back through the dialog's result code; a
    // successful backup is reported only through m_backupFeito.
    connect(ui->btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    CentraNaTela(this);
}

Tfbackup::~Tfbackup() = default;

void Tfbackup::rbSalvarClick()
{
    // Both radio buttons share this reset: a path chosen for the other mode is dropped, so a
    // restore never starts with a save target or the reverse.
    ui->cpCaminho->clear();
    ui->btIniciar->setEnabled(false);
    // A restore asks for the password only when the archive has one.
    ui->cbSenha->setVisible(ui->rbSalvar->isChecked());
}

// The reset is the same for both modes; the password box follows whichever button ends up checked.
void Tfbackup::rbRestaurarClick() { rbSalvarClick(); }

void Tfbackup::btAbrirClick()
{
    const bool restaura = ui->rbRestaurar->isChecked();
    // Cancelling either dialog yields an empty string. The save default carries the current date
    // as ddMMyy, six digits with the day first.
    const QString escolhido =
        restaura ? m_mensagens.AbrirArquivo(this, QStringLiteral("Restaurar"), Filtro,
                                            QDir(m_pastaBackups).filePath(QStringLiteral("Vyrax.zip")))
                 : m_mensagens.SalvarArquivo(this, QStringLiteral("Salvar"), Filtro,
                                             QDir(m_pastaBackups).filePath(
                                                 QStringLiteral("Vyrax-") + QDate::currentDate().toString(QStringLiteral("ddMMyy"))
                                                 + QStringLiteral(".zip")));
    // An empty choice keeps whatever path was already in the field, so cancelling the dialog does
    // not discard an earlier choice.
    if (!escolhido.isEmpty())
        ui->cpCaminho->setText(escolhido);
    const QString caminho = ui->cpCaminho->text();
    if (caminho.isEmpty())
        return ui->btIniciar->setEnabled(false);
    // Restores the label that Conclui turned into "&Fechar" after a success, since a new path
    // means new work is pending.
    ui->btCancelar->setText(QStringLiteral("C&ancelar"));
    // A restore needs the file itself; a save needs only the folder that will hold it, since the
    // file is created there.
    const bool existe = restaura ? QFileInfo(caminho).isFile() : QFileInfo(caminho).absoluteDir().exists();
    ui->btIniciar->setEnabled(existe);
    if (!existe)
        m_mensagens.Caixa(this, Atencao,
                          restaura ? QStringLiteral("Arquivo não encontrado!")
                                   : QStringLiteral("Caminho não encontrado ou inválido!"),
                          Icone::Erro, Botoes::Ok);
}

void Tfbackup::btIniciarClick()
{
    // Both buttons stay disabled during the synchronous work, so the dialog can be neither started
    // twice nor closed midway; Salva, Restaura and Conclui decide whether "&Iniciar" comes back.
    ui->btIniciar->setEnabled(false);
    ui->btCancelar->setEnabled(false);
    if (ui->rbRestaurar->isChecked())
        Restaura();
    else
        Salva();
    // Resets the title even on paths that returned before Trabalhando(true) ran.
    setWindowTitle(QStringLiteral("Backup"));
    ui->btCancelar->setEnabled(true);
}

void Tfbackup::Trabalhando(bool sim)
{
    setWindowTitle(sim ? QStringLiteral("Aguarde ...") : QStringLiteral("Backup"));
    ui->AbMeter1->setValue(0);
    // The storage call blocks the event loop, so the title and the emptied meter are painted now
    // rather than after the work.
    repaint();
}

void Tfbackup::Salva()
{
    // The name is checked before anything is touched.
    const QString caminho = ui->cpCaminho->text();
    // An empty string from ConfereDestino means the destination passed.
    if (const QString erro = copia::ConfereDestino(caminho); !erro.isEmpty()) {
        m_mensagens.Caixa(this, Atencao, erro, Icone::Erro, Botoes::Ok);
        return;
    }
    QString senha;
    // With the box unchecked the password stays empty, and that empty string is what the storage
    // receives.
    if (ui->cbSenha->isChecked() && !PedeSenhaNova(senha))
        return ui->btIniciar->setEnabled(true);
    // Progresso() is evaluated as an argument before FazBackup starts, so the window shows its
    // working state first.
    Conclui(copia::FazBackup(m_dados, caminho, senha, Progresso()),
            QStringLiteral("Erro ao efetuar o Backup. Tente novamente!!"), QStringLiteral("Backup efetuado com sucesso!"));
}

// The password of a new archive, typed twice. False when the user gave up or
// the two differ or it is empty (then told so).
bool Tfbackup::PedeSenhaNova(QString &senha)
{
    // An empty optional means the user cancelled the prompt, which is distinct from an empty
    // string typed and confirmed.
    const std::optional<QString> primeira =
        m_mensagens.Senha(this, QStringLiteral("Proteger com senha"), QStringLiteral("Senha do backup:"));
    if (!primeira)
        return false;
    if (primeira->isEmpty()) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Informe uma senha para proteger o backup."), Icone::Erro,
                          Botoes::Ok);
        return false;
    }
    const std::optional<QString> segunda =
        m_mensagens.Senha(this, QStringLiteral("Proteger com senha"), QStringLiteral("Repita a senha:"));
    if (!segunda)
        return false;
    // Compared only after both entries are typed, so a mismatch ends the whole backup rather than
    // asking again.
    if (*segunda != *primeira) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("As senhas digitadas não são iguais. O backup não foi feito."),
                          Icone::Erro, Botoes::Ok);
        return false;
    }
    senha = *primeira;
    return true;
}

void Tfbackup::Restaura()
{
    // Any answer other than Yes, including closing the box, cancels before the file is even looked
    // at.
    if (m_mensagens.Caixa(this, Atencao,
                          QStringLiteral("Os dados acrescentados após o último Backup serão perdidos. Deseja realmente "
                                         "continuar?"),
                          Icone::Exclamacao, Botoes::YesNo)
        != Botao::Yes) {
        ui->btIniciar->setEnabled(true);
        return;
    }
    const QString caminho = ui->cpCaminho->text();
    // Checked again because the file can vanish between the choice in btAbrirClick and the start.
    if (!QFileInfo(caminho).isFile()) {
        m_mensagens.Caixa(this, Atencao, QStringLiteral("Arquivo não encontrado!"), Icone::Erro, Botoes::Ok);
        return;
    }
    QString senha;
    // The archive itself says whether a password is needed; an unprotected archive goes on with an
    // empty one.
    if (copia::ProtegidoComSenha(caminho)) {
        const std::optional<QString> digitada = m_mensagens.Senha(
            this, QStringLiteral("Backup protegido com senha"), QStringLiteral("Senha do backup:"));
        if (!digitada)
            return ui->btIniciar->setEnabled(true);
        // An empty typed password is passed on as is; the storage's result tells whether it
        // worked.
        senha = *digitada;
    }
    Conclui(copia::RestauraBackup(m_dados, caminho, senha, Progresso()),
            QStringLiteral("Erro ao restaurar backup. Tente novamente!!"), QStringLiteral("Backup restaurado com sucesso!"));
}

std::function<void(int)> Tfbackup::Progresso()
{
    Trabalhando(true);
    // The callback captures this, so it is valid only while the dialog lives; the storage calls it
    // with the meter's value.
    return [this](int p) {
        ui->AbMeter1->setValue(p);
        // Repaints just the bar, for the same reason as in Trabalhando: no event loop runs during
        // the work.
        ui->AbMeter1->repaint();
    };
}

// Tells the outcome: a failure leaves "&Iniciar" to try again, a success
// turns "C&ancelar" into "&Fechar".
void Tfbackup::Conclui(const copia::Resultado &r, const QString &falha, const QString &sucesso)
{
    Trabalhando(false);
    if (!r.Ok) {
        // The fixed failure text and the storage's own error are joined by a carriage return.
        m_mensagens.Caixa(this, Atencao, falha + QLatin1Char('\r') + r.Erro, Icone::Erro, Botoes::Ok);
        ui->btIniciar->setEnabled(true);
        return;
    }
    ui->AbMeter1->setValue(100);
    // Only a result with ArquivoAnterior set gets the note naming where the replaced database was
    // kept.
    const QString desfazer = r.ArquivoAnterior.isEmpty()
                                 ? QString()
                                 : QStringLiteral("\rO Banco de Dados substituído foi guardado em %1; restaure-o para "
                                                  "desfazer esta restauração.")
                                       .arg(r.ArquivoAnterior);
    m_mensagens.Caixa(this, Atencao, sucesso + desfazer, Icone::Informacao, Botoes::Ok);
    // Fires only for a save and only if a callback was given, since calling an empty std::function
    // throws.
    if (ui->rbSalvar->isChecked() && m_backupFeito)
        m_backupFeito();
    ui->btCancelar->setText(QStringLiteral("&Fechar"));
}
