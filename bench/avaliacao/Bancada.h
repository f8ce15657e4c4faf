#pragma once
// A whole evaluation as the main window runs it, on the offscreen platform,
// against the simulator program: private settings, database and port
// folders, the start windows answered as a user would, and a heartbeat that
// traces every stall of the window thread (RastroParadas.h).

#include "AvaliacaoPrincipal.h"
#include "EnlaceSimulado.h"
#include "EsquemaBanco.h"
#include "MensagensRoteiro.h"
#include "AjustesVyrax.h"
#include "SupervisaoPrincipal.h"
#include "TfPrincipal.h"
#include "Tfdados.h"
#include "Medicao.h"
#include "RastroParadas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

class Bancada {
public:
    using Ajustes = QList<QPair<QString, QString>>;

    // Settings, database and the simulator with its options.
    Bancada(const Ajustes &ajustes, const QStringList &opcoesSimulador)
    {
        QDir(m_pasta.path()).mkpath(QStringLiteral("portas"));
        const QString portas = m_pasta.filePath(QStringLiteral("portas"));
        qputenv("VYRAX_CONFIG_DIR", m_pasta.path().toUtf8());
        qputenv("VYRAX_PORTAS_DIR", portas.toUtf8());
        QString erro;
        if (!esquema::CriaBanco(m_pasta.filePath(Tfdados::NomeArquivo), &erro))
            qFatal("%s", qPrintable(erro));
        RegistroIni registro(ChaveVyrax);
        for (const auto &[nome, valor] : Ajustes{{"Porta", "SIM1"}, {"TempoRegressivo", "0"}, {"UltimaConfig", "0"}} + ajustes)
            registro.WriteString(SecaoDados, nome, valor);

        m_simulador.start(QStringLiteral(SIMULADOR), QStringList{QStringLiteral("--porta"), QStringLiteral("SIM1"),
                                                                 QStringLiteral("--log"), m_pasta.filePath(QStringLiteral("fio.log"))}
                                                         + opcoesSimulador);
        m_simulador.waitForStarted();
        m_simulador.waitForReadyRead(5000);

        principal = std::make_unique<TfPrincipal>(mensagens);
        m_supervisao = std::make_unique<SupervisaoPrincipal>(
            *principal, mensagens, [portas] { return enlace::PortasRegistradas(portas).join(QLatin1Char(',')); });
        principal->FormCreate([this] {
            principal->DefineModuloDados(std::make_unique<Tfdados>(m_pasta.path()));
            return principal->ModuloDados()->BancoOK();
        });
        dados = principal->ModuloDados();
        TabelaDados &avaliados = dados->TBavaliados();
        avaliados.Append();
        avaliados.SetCampo(QStringLiteral("Avaliado"), 1);
        avaliados.SetCampo(QStringLiteral("NomeAval"), QStringLiteral("ANA"));
        avaliados.SetCampo(QStringLiteral("Sexo"), QStringLiteral("F"));
        avaliados.Post();
        avaliacao = new AvaliacaoPrincipal(*principal, *dados, mensagens, m_supervisao->Supervisao(),
                                           QCoreApplication::applicationDirPath());
        principal->resize(1366, 768);
        principal->show();
        QObject::connect(&m_robo, &QTimer::timeout, &Bancada::Responde);
        m_robo.start(10);
    }
    ~Bancada()
    {
        m_simulador.write("sair\n");
        m_simulador.waitForFinished(3000);
    }

    // Waits for the interface and starts an evaluation from "&Nova".
    bool Inicia()
    {
        QElapsedTimer espera;
        espera.start();
        while (principal->EstadoLedSensor(1) != 2 && espera.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (principal->EstadoLedSensor(1) != 2) {
            std::fprintf(stderr, "a interface simulada não foi identificada\n");
            return false;
        }
        principal->findChild<QAction *>(QStringLiteral("NovaAvaliacao"))->trigger();
        if (!avaliacao->EmAndamento()) {
            std::fprintf(stderr, "a avaliação não começou: %s\n", qPrintable(mensagens.TextosDasCaixas().join(" | ")));
            return false;
        }
        m_pulso.start();
        m_cpuInicio = TempoCpuProcesso();
        rastro.Inicia();
        return true;
    }

    // Runs the event loop until acquisition has ended (measured up to there),
    // then until the save is over. False when `limite` ms went by first.
    bool Espera(int limite)
    {
        QEventLoop laco;
        QObject::connect(avaliacao, &AvaliacaoPrincipal::AvaliacaoTerminada, &laco, &QEventLoop::quit);
        QTimer::singleShot(limite, &laco, &QEventLoop::quit);
        const auto conexao = QObject::connect(avaliacao, &AvaliacaoPrincipal::AquisicaoEncerrada, [this] {
            rastro.Para();
            SegundosAquisicao = m_pulso.elapsed() / 1000.0;
            CpuAquisicao = TempoCpuProcesso() - m_cpuInicio - rastro.SegundosCpuSentinelas();
        });
        bool terminou = false;
        QObject::connect(avaliacao, &AvaliacaoPrincipal::AvaliacaoTerminada, [&terminou] { terminou = true; });
        laco.exec();
        QObject::disconnect(conexao);
        return terminou;
    }

    double MaiorParadaMs() const { return rastro.Maior().DuracaoMs; }
    double MaiorParadaEm() const { return rastro.Maior().InicioS; }
    // Of the longest stall, how long the window thread itself was running.
    double CpuNaMaiorParadaMs() const { return rastro.Maior().CpuMs; }
    // The longest stall once the cores' standstill is taken out.
    double MaiorParadaPropriaMs() const { return rastro.MaiorPropria().PropriaMs(); }
    double SegundosAquisicao = 0;
    double CpuAquisicao = 0; // processor seconds of the program while it acquired

    MensagensRoteiro mensagens;
    std::unique_ptr<TfPrincipal> principal;
    Tfdados *dados = nullptr;
    AvaliacaoPrincipal *avaliacao = nullptr;
    // Every stall of the window thread over 10 ms while acquiring.
    RastroParadas rastro{[this] { return (long long)avaliacao->Motor().motor.NumAmostras(); }};

private:
    static void Responde()
    {
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela || !janela->isVisible())
            return;
        if (janela->objectName() == QLatin1String("Tfnovaavaliacao")) {
            auto *nomes = janela->findChild<QComboBox *>(QStringLiteral("cpNome"));
            nomes->setCurrentIndex(nomes->findText(QStringLiteral("ANA")));
            emit nomes->activated(nomes->currentIndex());
            janela->findChild<QLineEdit *>(QStringLiteral("cpPeso"))->setText(QStringLiteral("70"));
            janela->findChild<QPushButton *>(QStringLiteral("b1"))->click();
        } else if (janela->objectName() == QLatin1String("Tfinicio")) {
            janela->findChild<QPushButton *>(QStringLiteral("btIniciar"))->click();
        } else if (janela->objectName() == QLatin1String("Tftempointervalo")) {
            janela->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
        }
    }
    QTemporaryDir m_pasta;
    QProcess m_simulador;
    std::unique_ptr<SupervisaoPrincipal> m_supervisao;
    QTimer m_robo;
    QElapsedTimer m_pulso;
    double m_cpuInicio = 0;
};
