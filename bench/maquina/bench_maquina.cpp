// The machine's own stalls, for reading the window-stall figures beside it:
// a fixed piece of arithmetic (about half a millisecond) run again and again,
// with a 2 ms sleep between runs, and nothing else of ours running. Its
// longest run is what the machine alone can add to any event of the window
// thread. On a virtual machine the host may stop a core and the guest still
// counts that time as the thread's own processor time, so the stall trace
// cannot tell it from work of the program; this figure can.
//
//   bench_maquina [seconds]     default 60

#include "Medicao.h"

#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

double CpuDaLinhaMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const int segundos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    volatile double soma = 0;
    double maiorParede = 0;
    double maiorCpu = 0;
    double tipica = 1e9;
    long acimaDe10 = 0;
    long vezes = 0;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < segundos * 1000LL) {
        const double cpu = CpuDaLinhaMs();
        QElapsedTimer parede;
        parede.start();
        for (int i = 0; i < 200000; ++i)
            soma = soma + i * 0.5;
        const double ms = parede.nsecsElapsed() / 1e6;
        maiorParede = std::max(maiorParede, ms);
        maiorCpu = std::max(maiorCpu, CpuDaLinhaMs() - cpu);
        tipica = std::min(tipica, ms);
        acimaDe10 += ms > 10;
        ++vezes;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("laço fixo, %ld vezes em %d s: o mais curto %.2f ms, o mais longo %.1f ms (%.1f ms contados como "
                "processador da linha), %ld acima de 10 ms\n",
                vezes, segundos, tipica, maiorParede, maiorCpu, acimaDe10);
    Relata("a máquina: mais longa execução de um laço fixo de ~0,5 ms (referência das paradas)", maiorParede, "ms",
           "—", true);
    return 0;
}
