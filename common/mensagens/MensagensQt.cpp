/*
 * Shows the message service with Qt's modal boxes. Caixa translates the Icone and Botoes enums
 * into Qt standard buttons and gives them Portuguese captions. It sets the default and escape
 * buttons, runs the box, and maps the Qt button that was clicked back to a Botao. The input,
 * password and file methods configure a QInputDialog or call QFileDialog's static functions.
 */
#include "MensagensQt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// Nenhum, and any value not listed, gives NoIcon.
QMessageBox::Icon IconeQt(Icone icone)
{
    switch (icone) {
    case Icone::Informacao:
        return QMessageBox::Information;
    case Icone::Exclamacao:
        return QMessageBox::Warning;
    case Icone::Erro:
        return QMessageBox::Critical;
    case Icone::Pergunta:
        return QMessageBox::Question;
    case Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

// Buttons in the order the user reads them, with Portuguese captions.
std::vector<std::pair<Botao, QMessageBox::StandardButton>> BotoesQt(Botoes botoes)
{
    switch (botoes) {
    case Botoes::Ok:
        return {{Botao::Ok, QMessageBox::Ok}};
    case Botoes::OkCancel:
        return {{Botao::Ok, QMessageBox::Ok}, {Botao::Cancel, QMessageBox::Cancel}};
    case Botoes::YesNo:
        return {{Botao::Yes, QMessageBox::Yes}, {Botao::No, QMessageBox::No}};
    case Botoes::YesNoCancel:
        return {{Botao::Yes, QMessageBox::Yes}, {Botao::No, QMessageBox::No},
                {Botao::Cancel, QMessageBox::Cancel}};
    case Botoes::RetryCancel:
        return {{Botao::Retry, QMessageBox::Retry}, {Botao::Cancel, QMessageBox::Cancel}};
    case Botoes::AbortRetryIgnore:
        return {{Botao::Abort, QMessageBox::Abort}, {Botao::Retry, QMessageBox::Retry},
                {Botao::Ignore, QMessageBox::Ignore}};
    }
    return {};
}

// The '&' marks the letter that works as a keyboard shortcut; OK and Cancelar have none.
QString Rotulo(Botao botao)
{
    switch (botao) {
    case Botao::Ok:
        return QStringLiteral("OK");
    case Botao::Cancel:
        return QStringLiteral("Cancelar");
    case Botao::Yes:
        return QStringLiteral("&Sim");
    case Botao::No:
        return QStringLiteral("&Não");
    case Botao::Retry:
        return QStringLiteral("&Repetir");
    case Botao::Abort:
        return QStringLiteral("&Anular");
    case Botao::Ignore:
        return QStringLiteral("&Ignorar");
    }
    return {};
}

} // namespace

Botao MensagensQt::Caixa(QWidget *pai, const QString &titulo, const QString &texto, Icone icone,
                         Botoes botoes)
{
    // NoButton here, so only the buttons set below appear.
    QMessageBox caixa(IconeQt(icone), titulo, QuebrasDeLinha(texto), QMessageBox::NoButton, pai);
    const auto botoesQt = BotoesQt(botoes);
    QMessageBox::StandardButtons todos;
    for (const auto &[botao, padrao] : botoesQt)
        todos |= padrao;
    caixa.setStandardButtons(todos);
    for (const auto &[botao, padrao] : botoesQt)
        caixa.button(padrao)->setText(Rotulo(botao));
    // The first button in reading order is the default, so Enter answers Ok, Yes, Retry or Abort.
    caixa.setDefaultButton(botoesQt.front().second);
    const auto escape = BotaoDeEscape(botoes);
    for (const auto &[botao, padrao] : botoesQt)
        if (botao == escape)
            caixa.setEscapeButton(padrao);

    caixa.exec();
    // A box closed without clicking a listed button matches none of them and answers the escape
    // button.
    const auto clicado = caixa.standardButton(caixa.clickedButton());
    for (const auto &[botao, padrao] : botoesQt)
        if (padrao == clicado)
            return botao;
    return escape;
}

QString MensagensQt::Entrada(QWidget *pai, const QString &titulo, const QString &rotulo,
                             const QString &padrao)
{
    QInputDialog caixa(pai);
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setTextValue(padrao);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancel returns padrao, so the caller cannot tell it from accepting the text unchanged.
    return caixa.exec() == QDialog::Accepted ? caixa.textValue() : padrao;
}

std::optional<QString> MensagensQt::Senha(QWidget *pai, const QString &titulo, const QString &rotulo)
{
    QInputDialog caixa(pai);
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setTextEchoMode(QLineEdit::Password);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty line returns an empty text, which is not the same as nullopt.
    return caixa.textValue();
}

QString MensagensQt::AbrirArquivo(QWidget *pai, const QString &titulo, const QString &filtro,
                                  const QString &sugerido)
{
    // Qt takes the starting folder before the filter, so the arguments are swapped here. A
    // cancelled dialog returns an empty string.
    return QFileDialog::getOpenFileName(pai, titulo, sugerido, filtro);
}

QString MensagensQt::SalvarArquivo(QWidget *pai, const QString &titulo, const QString &filtro,
                                   const QString &sugerido)
{
    return QFileDialog::getSaveFileName(pai, titulo, sugerido, filtro);
}
