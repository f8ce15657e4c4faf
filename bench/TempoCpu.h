#pragma once
// Processor time for the benchmark programs.

#include <sys/resource.h>

// User plus system time of the whole process, every thread Qt started included.
inline double TempoCpuProcesso()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}
