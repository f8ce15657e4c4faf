// A live evaluation at 600 Hz as the main window runs it, with the live
// curve and the bar charts on screen: the longest stall of the window
// thread (a 1 ms heartbeat timer records the longest gap between firings)
// and the CPU the program uses while it acquires. The simulator program is
// the interface; its own CPU is not counted.
//
//   bench_avaliacao_vivo [seconds] [grafico]     default 20 s, chart mode 1
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "TempoCpu.h"
#include "AvaliacaoPrincipal.h"
#include "EnlaceSimulado.h"
#include "EsquemaBanco.h"
#include "MensagensRoteiro.h"
#include "RegistroIni.h"
#include "SupervisaoPrincipal.h"
#include "TfPrincipal.h"
#include "Tfdados.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Answers the start windows as a user would.
void Responde()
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

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::atoi(argv[1]) : 20;
    const int modoGrafico = argc > 2 ? std::atoi(argv[2]) : 1;

    QTemporaryDir pasta;
    QDir(pasta.path()).mkpath(QStringLiteral("portas"));
    const QString portas = pasta.filePath(QStringLiteral("portas"));
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toUtf8());
    qputenv("VYRAX_PORTAS_DIR", portas.toUtf8());
    QString erro;
    if (!esquema::CriaBanco(pasta.filePath(Tfdados::NomeArquivo), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    RegistroIni registro(ChaveVyrax);
    const QList<QPair<QString, QString>> ajustes{
        {"Porta", "SIM1"},         {"Frequencia", "600"},       {"TempoRegressivo", "0"},
        {"TempoIntervalo", "1"},   {"TempoTrocaDirEsq", "1"},   {"DuracaoTeste", QString::number(segundos)},
        {"SemPeso", "500000"},     {"IndiceCorrecao", "5000"},  {"IniciaLateral", "Direita"},
        {"LateralContraria", "Esquerda"}, {"IniciaContracao", "FLEXAO"}, {"ContracaoContraria", "EXTENSAO"},
        {"LSequencial", "1"},      {"LIntercalada", "0"},       {"NumeroRepeticao", "100"},
        {"STeste", "TC"},          {"Grafico", QString::number(modoGrafico)}, {"GraficoEstatico", "0"},
        {"MarcaPico", "1"},        {"UltimaConfig", "0"}};
    for (const auto &[nome, valor] : ajustes)
        registro.WriteString(SecaoDados, nome, valor);

    QProcess simulador;
    simulador.start(QStringLiteral(SIMULADOR), {QStringLiteral("--porta"), QStringLiteral("SIM1"), QStringLiteral("--duracao"),
                                                QStringLiteral("0.8"), QStringLiteral("--descanso"), QStringLiteral("0.4"),
                                                QStringLiteral("--log"), pasta.filePath(QStringLiteral("fio.log"))});
    simulador.waitForStarted();
    simulador.waitForReadyRead(5000);

    MensagensRoteiro mensagens;
    TfPrincipal principal(mensagens);
    SupervisaoPrincipal supervisao(principal, mensagens,
                                   [portas] { return enlace::PortasRegistradas(portas).join(QLatin1Char(',')); });
    principal.FormCreate([&] {
        principal.DefineModuloDados(std::make_unique<Tfdados>(pasta.path()));
        return principal.ModuloDados()->BancoOK();
    });
    Tfdados &dados = *principal.ModuloDados();
    TabelaDados &avaliados = dados.TBavaliados();
    avaliados.Append();
    avaliados.SetCampo(QStringLiteral("Avaliado"), 1);
    avaliados.SetCampo(QStringLiteral("NomeAval"), QStringLiteral("ANA"));
    avaliados.SetCampo(QStringLiteral("Sexo"), QStringLiteral("F"));
    avaliados.Post();
    auto *avaliacao = new AvaliacaoPrincipal(principal, dados, mensagens, supervisao.Supervisao(),
                                             QCoreApplication::applicationDirPath());
    principal.resize(1366, 768);
    principal.show();

    QTimer robo;
    QObject::connect(&robo, &QTimer::timeout, &Responde);
    robo.start(10);

    QElapsedTimer espera;
    espera.start();
    while (principal.EstadoLedSensor(1) != 2 && espera.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    if (principal.EstadoLedSensor(1) != 2) {
        std::fprintf(stderr, "a interface simulada não foi identificada\n");
        return 1;
    }

    mensagens.Responde(Botao::Ok); // the duration notice
    mensagens.Responde(Botao::No); // not saved: the save is measured elsewhere
    principal.findChild<QAction *>(QStringLiteral("NovaAvaliacao"))->trigger();
    if (!avaliacao->EmAndamento()) {
        std::fprintf(stderr, "a avaliação não começou: %s\n", qPrintable(mensagens.TextosDasCaixas().join(" | ")));
        return 1;
    }

    // The heartbeat: the longest gap between two firings of a 1 ms timer.
    QElapsedTimer pulso;
    pulso.start();
    qint64 ultimo = 0;
    qint64 maiorParada = 0;
    qint64 quandoParada = 0;
    QTimer coracao;
    coracao.setTimerType(Qt::PreciseTimer);
    QObject::connect(&coracao, &QTimer::timeout, [&] {
        const qint64 agora = pulso.nsecsElapsed();
        if (ultimo > 0 && agora - ultimo > maiorParada) {
            maiorParada = agora - ultimo;
            quandoParada = ultimo;
        }
        ultimo = agora;
    });
    coracao.start(1);

    const double cpuInicio = TempoCpuProcesso();
    QElapsedTimer relogio;
    relogio.start();
    QEventLoop laco;
    QObject::connect(avaliacao, &AvaliacaoPrincipal::AvaliacaoTerminada, &laco, &QEventLoop::quit);
    QTimer::singleShot((segundos + 15) * 1000, &laco, &QEventLoop::quit);
    // The acquisition ends at the test duration; measured up to there.
    double cpu = 0;
    double parede = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (avaliacao->EmAndamento() || parede > 0)
            return;
        parede = relogio.elapsed() / 1000.0;
        cpu = TempoCpuProcesso() - cpuInicio;
        coracao.stop();
    });
    vigia.start(5);
    laco.exec();

    const int amostras = avaliacao->Motor().motor.NumAmostras();
    std::printf("avaliação ao vivo a 600 Hz, gráfico %d, %d amostras em %.1f s\n", modoGrafico, amostras, parede);
    std::printf("  maior parada da janela: %.1f ms (meta < 50 ms), a %.2f s do início\n", maiorParada / 1e6,
                quandoParada / 1e9);
    std::printf("  CPU do programa: %.1f %% de um núcleo (meta < 15 %%)\n", parede > 0 ? 100.0 * cpu / parede : 0.0);
    simulador.write("sair\n");
    simulador.waitForFinished(3000);
    return 0;
}
