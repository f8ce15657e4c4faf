// The tool's automatic run at 600 Hz as a technician starts it, until the
// stop limit: every frame must reach the sample table (the simulator counts
// its readings, so a lost frame shows as a gap), the window thread must never
// stall long (a 1 ms heartbeat records the longest gap between firings), and
// the end of the run that fills the grid is timed.
//
//   bench_protocolo [samples]        default 144000 (four minutes)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "AjustesProtocolo.h"
#include "Medicao.h"
#include "RastroParadas.h"
#include "MensagensRoteiro.h"
#include "ProgramaSimulador.h"
#include "RegistroIni.h"
#include "TabelaTmp.h"
#include "TfrmPrincipal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double SegundosCpu()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

template <typename T>
T *Controle(QWidget &janela, const char *nome) { return janela.findChild<T *>(QLatin1String(nome)); }

// Runs the event loop (sleeping when there is nothing to do) until the
// condition holds or the time is up.
bool Espera(const std::function<bool()> &condicao, int ms)
{
    QEventLoop laco;
    QTimer olha;
    QObject::connect(&olha, &QTimer::timeout, &laco, [&] {
        if (condicao())
            laco.quit();
    });
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    olha.start(50);
    laco.exec();
    return condicao();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int amostras = argc > 1 ? std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 1, 144000) : 144000;

    QTemporaryDir pasta;
    QDir(pasta.path()).mkpath(QStringLiteral("portas"));
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toUtf8());
    qputenv("VYRAX_PORTAS_DIR", pasta.filePath(QStringLiteral("portas")).toUtf8());
    RegistroIni registro(ajustes_protocolo::Chave);
    registro.WriteString(QStringLiteral("Calibracao"), QStringLiteral("CalZero"), QStringLiteral("1"));
    registro.WriteString(QStringLiteral("Calibracao"), QStringLiteral("CalPeso"), QStringLiteral("5001"));
    registro.WriteString(QStringLiteral("Calibracao"), QStringLiteral("IndiceCorrecao"), QStringLiteral("5000"));
    registro.WriteString(QStringLiteral("Calibracao"), QStringLiteral("CalibracaoTx"), QStringLiteral("600"));

    ProgramaSimulador simulador(QStringLiteral(SIMULADOR), QStringLiteral("COM1"),
                                {QStringLiteral("--perfil"), QStringLiteral("sequencia"), QStringLiteral("--log"),
                                 pasta.filePath(QStringLiteral("fio.log"))});
    if (!simulador.Pronto()) {
        std::fprintf(stderr, "o simulador não partiu\n");
        return 1;
    }
    MensagensRoteiro mensagens;
    TfrmPrincipal janela(mensagens, pasta.path());
    janela.resize(1280, 900);
    janela.show();
    // A user starts a run on a window already drawn: its first paint is not part of the run.
    QElapsedTimer desenho;
    desenho.start();
    while (desenho.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    Controle<QComboBox>(janela, "cpCOM")->setCurrentIndex(0);
    Controle<QComboBox>(janela, "cpAmostras")->setCurrentIndex(6);
    Controle<QRadioButton>(janela, "rbAutomatica")->setChecked(true);
    Controle<QCheckBox>(janela, "cbAutoParar")->setChecked(true);
    Controle<QRadioButton>(janela, "rbPararAm")->setChecked(true);
    Controle<QSpinBox>(janela, "cpPararAm")->setValue(amostras);
    for (const char *botao : {"btConectar", "btIdentificacao", "btConfiguracao", "btIniciar"})
        Controle<QPushButton>(janela, botao)->click();
    if (!janela.Sessao().EmCorrida()) {
        std::fprintf(stderr, "a leitura não começou:\n%s\n", qPrintable(janela.TextoLog()));
        return 1;
    }

    RastroParadas rastro([&janela] { return (long long)janela.Aquisicao().Tabela.NumAmostras; });
    QElapsedTimer duracao;
    rastro.Inicia();
    const double cpu0 = SegundosCpu();
    duracao.start();
    const bool terminou = Espera([&] { return !janela.Sessao().EmCorrida(); }, amostras * 1000 / 600 + 10000);
    const double segundos = duracao.elapsed() / 1000.0;
    rastro.Para();
    const double cpu = SegundosCpu() - cpu0 - rastro.SegundosCpuSentinelas();
    const double maiorParada = rastro.Maior().DuracaoMs;

    const TabelaAmostras &tabela = janela.Aquisicao().Tabela;
    int perdidos = 0;
    for (int k = 1; k <= tabela.NumAmostras; ++k)
        perdidos += tabela[k].Amostra != 29 + k;
    QElapsedTimer fim;
    fim.start();
    janela.FinalizaLeitura();
    const qint64 msFinaliza = fim.elapsed();

    std::printf("amostras pedidas %d, guardadas %d, linhas na grade %d, fora de sequência %d%s\n", amostras,
                tabela.NumAmostras, janela.Resultados().Linhas(), perdidos, terminou ? "" : " (NÃO TERMINOU)");
    std::printf("corrida %.1f s, maior parada da janela %.1f ms (aos %.1f s, %.1f ms dela com a linha da janela em execução), CPU %.0f %% de um núcleo\n",
                segundos, maiorParada, rastro.Maior().InicioS, rastro.Maior().CpuMs, 100 * cpu / segundos);
    rastro.ImprimePiores(5);
    std::printf("FinalizaLeitura %lld ms\n", static_cast<long long>(msFinaliza));
    Relata("protocolo 600 Hz: quadros perdidos", perdidos, "", "0", perdidos == 0 && terminou);
    Relata("protocolo 600 Hz: maior parada da janela", maiorParada, "ms", "< 50", maiorParada < 50);
    const double propria = rastro.MaiorPropria().PropriaMs();
    Relata("protocolo 600 Hz: a mesma, sem a parte da máquina", propria, "ms", "< 50", propria < 50);
    Relata("protocolo: FinalizaLeitura", double(msFinaliza), "ms", "< 1000", msFinaliza < 1000);
    return terminou && perdidos == 0 && tabela.NumAmostras == amostras ? 0 : 1;
}
