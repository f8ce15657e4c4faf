/*
 * A frameless search bar that finds a value in one field of a TabelaDados. Typed text is forced to
 * upper case, and for fields other than "Data" each change moves the table to the first partial,
 * case-insensitive match. SpeedButton3 does a plain Locate and accepts the dialog. Every key goes
 * through resultados::AvaliaTecla, and for "Data" Enter completes the date before the search is
 * allowed.
 */
#include "Tfcriterios.h"
#include "ui_Tfcriterios.h"

#include "Criterios.h"
#include "Janelas.h"
#include "Mensagens.h"
#include "TabelaDados.h"

#include <QDate>
#include <QKeyEvent>

Tfcriterios::Tfcriterios(TabelaDados &tabela, Mensagens &mensagens, const QString &campo, const QString &titulo,
                         QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::Tfcriterios>()), m_tabela(tabela),
      m_mensagens(mensagens)
{
    ui->setupUi(this);
    setFixedSize(996, 60);
    PintaCorJanela(this);
    ui->campo->setText(campo);
    ui->Label1->setText(titulo);
    ui->Label3->setText(QStringLiteral("Pesquisa por: ") + titulo);
    // A date entry starts limited to 8 characters with search disabled; Enter widens it to 10
    // after CompletaData and enables the button.
    if (titulo == QLatin1String("Data")) {
        ui->valor->setMaxLength(8);
        ui->SpeedButton3->setEnabled(false);
    }
    ui->valor->installEventFilter(this);
    connect(ui->valor, &QLineEdit::textChanged, this, &Tfcriterios::valorChange);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->SpeedButton2, &QPushButton::clicked, ui->valor, &QLineEdit::clear);
    connect(ui->SpeedButton3, &QPushButton::clicked, this, &Tfcriterios::SpeedButton3Click);
    CentraNaTela(this);
    move(x() + 2, y() - 54);
}

Tfcriterios::~Tfcriterios() = default;

QVariant Tfcriterios::valorProcurado() const
{
    // An unparsable date gives an invalid QDate, which is then passed to Locate.
    if (ui->Label1->text() == QLatin1String("Data"))
        return QDate::fromString(ui->valor->text(), QStringLiteral("dd/MM/yyyy"));
    return ui->valor->text();
}

void Tfcriterios::valorChange()
{
    // Upper case as typed, as the names are stored.
    const QString maiusculas = ui->valor->text().toUpper();
    // setText emits textChanged again, so the search runs in that nested call; returning here
    // avoids a second Locate.
    if (maiusculas != ui->valor->text())
        return ui->valor->setText(maiusculas);
    // Dates are never searched incrementally, only through SpeedButton3 once completed.
    if (maiusculas.isEmpty() || ui->Label1->text() == QLatin1String("Data"))
        return;
    m_tabela.Locate(ui->campo->text(), valorProcurado(), OpcaoLocate::ChaveParcial | OpcaoLocate::SemCaixa);
}

void Tfcriterios::SpeedButton3Click()
{
    // Empty text accepts without moving the table.
    if (!ui->valor->text().isEmpty())
        m_tabela.Locate(ui->campo->text(), valorProcurado());
    accept();
}

bool Tfcriterios::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != ui->valor || evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tecla->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    const bool data = ui->Label1->text() == QLatin1String("Data");
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (data && enter) {
        ui->valor->setMaxLength(10);
        ui->valor->setText(resultados::CompletaData(ui->valor->text()));
        ui->SpeedButton3->setEnabled(true);
        return true;
    }
    // Any other key on a date edits it, so the search stays off until Enter completes it again.
    if (data)
        ui->SpeedButton3->setEnabled(false);
    QChar c;
    // Backspace becomes '\b' so AvaliaTecla can judge deletions too.
    if (tecla->key() == Qt::Key_Backspace)
        c = u'\b';
    else if (!tecla->text().isEmpty())
        c = tecla->text().front();
    else
        return false; // arrows, Home, End
    const resultados::TeclaCriterio regra = resultados::AvaliaTecla(ui->Label1->text(), c);
    // Returning false lets the line edit handle the key; true swallows it, with a warning when the
    // rule gives one.
    if (regra.Aceita)
        return false;
    if (!regra.Mensagem.isEmpty())
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), regra.Mensagem, Icone::Exclamacao, Botoes::Ok);
    return true;
}
