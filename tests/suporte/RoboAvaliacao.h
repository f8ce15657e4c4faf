#pragma once
// What a user does with the windows of an evaluation, for the window-level
// tests and the scripted program: the new-evaluation window gets a person
// and a weight, "Início..." gets "&Iniciar", and a rest or change-of-side
// window gets "C&ontinuar" (or is left to close itself when its time is up).
// Every window seen is reported once per appearance.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

class RoboAvaliacao : public QObject {
public:
    explicit RoboAvaliacao(QString pessoa = QStringLiteral("ANA")) : m_pessoa(std::move(pessoa))
    {
        connect(&m_relogio, &QTimer::timeout, this, &RoboAvaliacao::Olha);
        m_relogio.start(10);
    }
    int Intervalos = 0;
    int Trocas = 0;
    bool CancelaNovaAvaliacao = false;
    // False: rest windows are left to run out their seconds.
    bool ContinuaIntervalos = true;
    // Called with the object name of each modal window when it first shows.
    std::function<void(const QString &)> AoVer;

private:
    void Olha()
    {
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela || !janela->isVisible())
            return;
        const QString nome = janela->objectName();
        if (janela != m_vista) {
            m_vista = janela;
            if (AoVer)
                AoVer(nome);
        }
        if (nome == QLatin1String("Tfnovaavaliacao")) {
            if (CancelaNovaAvaliacao)
                return static_cast<QDialog *>(janela)->reject();
            auto *nomes = janela->findChild<QComboBox *>(QStringLiteral("cpNome"));
            const int indice = nomes->findText(m_pessoa);
            nomes->setCurrentIndex(indice);
            emit nomes->activated(indice);
            janela->findChild<QLineEdit *>(QStringLiteral("cpPeso"))->setText(QStringLiteral("70"));
            janela->findChild<QLineEdit *>(QStringLiteral("cpAvaliador"))->setText(QStringLiteral("JOSE"));
            janela->findChild<QPushButton *>(QStringLiteral("b1"))->click();
        } else if (nome == QLatin1String("Tfinicio")) {
            janela->findChild<QPushButton *>(QStringLiteral("btIniciar"))->click();
        } else if (nome == QLatin1String("Tftempointervalo")) {
            if (m_contado != janela) {
                m_contado = janela;
                const bool troca = janela->findChild<QWidget *>(QStringLiteral("TempoDeTroca"))->isVisible();
                ++(troca ? Trocas : Intervalos);
            }
            if (ContinuaIntervalos)
                janela->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
        }
    }
    QString m_pessoa;
    QTimer m_relogio;
    QPointer<QWidget> m_vista;
    QPointer<QWidget> m_contado;
};
