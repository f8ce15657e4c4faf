#pragma once
// A pseudo-terminal that hands the fuzzer's bytes to a port of the program:
// what the master side writes is what the port under test reads.

#include "untProtocolo.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

class PtyFuzz {
public:
    PtyFuzz()
    {
        m_mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(m_mestre);
        ::unlockpt(m_mestre);
        ::fcntl(m_mestre, F_SETFL, ::fcntl(m_mestre, F_GETFL) | O_NONBLOCK);
    }
    QString Escravo() const { return QString::fromLocal8Bit(::ptsname(m_mestre)); }

    // Writes the bytes and waits until the port holds them all, so a run
    // does not depend on when the kernel passes them on.
    void Entrega(TBlockSerial &porta, const std::uint8_t *dados, std::size_t tamanho)
    {
        porta.Purge();
        std::size_t escritos = 0;
        while (escritos < tamanho) {
            const ssize_t n = ::write(m_mestre, dados + escritos, tamanho - escritos);
            if (n <= 0)
                break;
            escritos += std::size_t(n);
        }
        for (int i = 0; i < 200 && porta.WaitingData() < int(escritos); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    // Drops what the port sent back (repeat requests), so the line never fills up.
    void Drena()
    {
        char bloco[4096];
        while (::read(m_mestre, bloco, sizeof bloco) > 0) {
        }
    }

private:
    int m_mestre = -1;
};
