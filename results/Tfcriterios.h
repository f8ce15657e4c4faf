#pragma once
// The one-line search bar over the evaluation list: typing moves the list to
// the first evaluation whose column starts with the text, "&Confirma" to an
// exact match. It moves the current row; it filters nothing.

#include <QDialog>

#include <memory>

class Mensagens;
class TabelaDados;

namespace Ui {
class Tfcriterios;
}

class Tfcriterios : public QDialog {
    Q_OBJECT
public:
    // campo: the field searched; titulo: the column's title, which chooses the key rules.
    Tfcriterios(TabelaDados &tabela, Mensagens &mensagens, const QString &campo, const QString &titulo,
                QWidget *pai = nullptr);
    ~Tfcriterios() override;

    void valorChange();
    void SpeedButton3Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override; // valorKeyPress

private:
    QVariant valorProcurado() const;

    std::unique_ptr<Ui::Tfcriterios> ui;
    TabelaDados &m_tabela;
    Mensagens &m_mensagens;
};
