#pragma once
// What the benchmark programs share: the processor time of the process, and
// one machine-readable line per figure that scripts/bench.sh gathers into its
// table next to the human-readable output.

#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

// User plus system time of the whole process, every thread Qt started included.
inline double TempoCpuProcesso()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// "MEDIDA|what|figure|unit|target|1 when the target holds".
inline void Relata(const char *oque, double valor, const char *unidade, const char *meta, bool cumpre)
{
    std::printf("MEDIDA|%s|%.2f|%s|%s|%d\n", oque, valor, unidade, meta, cumpre ? 1 : 0);
    std::fflush(stdout);
}

// The best of `vezes` runs of f, in milliseconds.
template <typename F>
double Mede(F &&f, int vezes = 5)
{
    double melhor = 1e9;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}
