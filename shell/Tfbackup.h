#pragma once
// "Backup": saves the evaluation database into a zip archive or restores
// one over it. The archives go by default to the "Backups" folder beside the
// database. "Proteger com senha" (checked when the window opens) encrypts the
// archive with a password typed twice and kept nowhere; restoring an
// encrypted archive asks for it. The work is the storage's (CopiaSeguranca.h); this window asks,
// shows progress and tells the outcome.

#include <QDialog>

#include <functional>
#include <memory>

class Mensagens;
class Tfdados;

namespace copia {
struct Resultado;
}

namespace Ui {
class Tfbackup;
}

class Tfbackup : public QDialog {
    Q_OBJECT
public:
    // `backupFeito` runs after a successful backup (the reminder counter starts over).
    Tfbackup(Tfdados &dados, Mensagens &mensagens, std::function<void()> backupFeito, QWidget *pai = nullptr);
    ~Tfbackup() override;

    // The "Backups" folder beside the database; made when the window is.
    QString PastaBackups() const { return m_pastaBackups; }

    void rbSalvarClick();
    void rbRestaurarClick();
    void btAbrirClick();
    void btIniciarClick();

private:
    void Salva();
    void Restaura();
    bool PedeSenhaNova(QString &senha);
    void Trabalhando(bool sim);
    // Shows the window at work and gives the progress routine for the storage.
    std::function<void(int)> Progresso();
    void Conclui(const copia::Resultado &r, const QString &falha, const QString &sucesso);

    std::unique_ptr<Ui::Tfbackup> ui;
    Tfdados &m_dados;
    Mensagens &m_mensagens;
    std::function<void()> m_backupFeito;
    QString m_pastaBackups;
};
