// A live evaluation at 600 Hz as the main window runs it, with the live
// curve and the bar charts on screen: the longest stall of the window
// thread (a 1 ms heartbeat timer records the longest gap between firings)
// and the CPU the program uses while it acquires. The simulator program is
// the interface; its own CPU is not counted.
//
//   bench_avaliacao_vivo [seconds] [grafico]     default 20 s, chart mode 1
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "Bancada.h"

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::atoi(argv[1]) : 20;
    const int modoGrafico = argc > 2 ? std::atoi(argv[2]) : 1;

    Bancada bancada({{"Frequencia", "600"},     {"TempoIntervalo", "1"},      {"TempoTrocaDirEsq", "1"},
                     {"DuracaoTeste", QString::number(segundos)},             {"SemPeso", "500000"},
                     {"IndiceCorrecao", "5000"}, {"IniciaLateral", "Direita"}, {"LateralContraria", "Esquerda"},
                     {"IniciaContracao", "FLEXAO"}, {"ContracaoContraria", "EXTENSAO"}, {"LSequencial", "1"},
                     {"LIntercalada", "0"},     {"NumeroRepeticao", "100"},   {"STeste", "TC"},
                     {"Grafico", QString::number(modoGrafico)}, {"GraficoEstatico", "0"}, {"MarcaPico", "1"}},
                    {QStringLiteral("--duracao"), QStringLiteral("0.8"), QStringLiteral("--descanso"), QStringLiteral("0.4")});
    bancada.mensagens.Responde(Botao::Ok); // the duration notice
    bancada.mensagens.Responde(Botao::No); // not saved: the save is measured elsewhere
    if (!bancada.Inicia())
        return 1;
    bancada.Espera((segundos + 15) * 1000);

    const double parede = bancada.SegundosAquisicao;
    std::printf("avaliação ao vivo a 600 Hz, gráfico %d, %d amostras em %.1f s\n", modoGrafico,
                bancada.avaliacao->Motor().motor.NumAmostras(), parede);
    std::printf("  maior parada da janela: %.1f ms (meta < 50 ms), a %.2f s do início, %.1f ms dela com a linha da janela em execução\n", bancada.MaiorParadaMs(),
                bancada.MaiorParadaEm(), bancada.CpuNaMaiorParadaMs());
    bancada.rastro.ImprimePiores(5);
    const double cpu = parede > 0 ? 100.0 * bancada.CpuAquisicao / parede : 0.0;
    std::printf("  CPU do programa: %.1f %% de um núcleo (meta < 15 %%)\n", cpu);
    Relata("avaliação ao vivo 600 Hz: maior parada da janela", bancada.MaiorParadaMs(), "ms", "< 50",
           bancada.MaiorParadaMs() < 50);
    Relata("avaliação ao vivo 600 Hz: a mesma, sem a parte da máquina", bancada.MaiorParadaPropriaMs(), "ms", "< 50",
           bancada.MaiorParadaPropriaMs() < 50);
    Relata("avaliação ao vivo 600 Hz: CPU do programa", cpu, "%", "< 15", cpu < 15);
    return 0;
}
