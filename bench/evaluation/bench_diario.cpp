// The journal's cost at 600 Hz: batches of 60 values every 100 ms for ten
// seconds, written and synced as a live test writes them; the processor
// time of the process over the wall time.

#include "DiarioAvaliacao.h"
#include "Medicao.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <thread>

int main()
{
    QTemporaryDir pasta;
    QString erro;
    auto diario = DiarioAvaliacao::Cria(pasta.filePath(QStringLiteral("Recuperacao")),
                                        {QStringLiteral("bench"), {}, {{QStringLiteral("Frequencia"), QStringLiteral("600")}}, {}, 70},
                                        &erro);
    if (!diario) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    constexpr int Segundos = 10;
    const double cpuAntes = TempoCpuProcesso();
    QElapsedTimer relogio;
    relogio.start();
    for (int lote = 0; lote < Segundos * 10; ++lote) {
        for (int i = 0; i < 60; ++i)
            diario->Amostra(12 * std::sin((lote * 60 + i) / 40.0));
        diario->FimLote();
        diario->Pulso();
        const qint64 devido = (lote + 1) * 100;
        if (relogio.elapsed() < devido)
            std::this_thread::sleep_for(std::chrono::milliseconds(devido - relogio.elapsed()));
    }
    diario->Fim({MotivoFim::Teclas, {}});
    const double cpu = TempoCpuProcesso() - cpuAntes;
    const double parede = relogio.nsecsElapsed() / 1e9;
    const double porcento = 100 * cpu / parede;
    std::printf("diário a 600 Hz: %.3f s de CPU em %.1f s (%.3f %% de um núcleo)\n", cpu, parede, porcento);
    Relata("diário da avaliação a 600 Hz (% de um núcleo)", porcento, "%", "< 0,5", porcento < 0.5);
    return 0;
}
