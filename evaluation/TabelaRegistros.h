#pragma once
// The engine's sample table: records 0 .. LimiteAmostras by index, kept in
// fixed blocks allocated when the evaluation first writes into them. The
// table grows with the test without ever moving what it holds (no copying
// stall in the window thread), and a short evaluation holds a few blocks
// instead of the whole table. A record never written reads as an empty one.

#include "RegistroAmostra.h"

#include <array>
#include <cstddef>
#include <memory>

class TabelaRegistros {
public:
    // About seven seconds at 600 Hz, a little over 1 MB per block.
    static constexpr std::size_t PorBloco = 4096;

    // The table's fixed size: every sample and the record after the last.
    static constexpr std::size_t Registros = std::size_t(LimiteAmostras) + 1;
    static constexpr std::size_t size() { return Registros; }

    const RegistroAmostra &operator[](std::size_t i) const
    {
        const Bloco *b = m_blocos[i / PorBloco].get();
        return b ? (*b)[i % PorBloco] : m_vazio;
    }
    // Writing access: the block of the record is allocated when missing.
    RegistroAmostra &operator[](std::size_t i)
    {
        std::unique_ptr<Bloco> &b = m_blocos[i / PorBloco];
        if (!b)
            b = std::make_unique<Bloco>();
        return (*b)[i % PorBloco];
    }

    // Every record back to empty, its memory returned.
    void Libera()
    {
        for (std::unique_ptr<Bloco> &b : m_blocos)
            b.reset();
    }
    // Bytes held by the allocated blocks.
    std::size_t BytesOcupados() const
    {
        std::size_t n = 0;
        for (const std::unique_ptr<Bloco> &b : m_blocos)
            n += b ? sizeof(Bloco) : 0;
        return n;
    }

private:
    using Bloco = std::array<RegistroAmostra, PorBloco>;
    std::array<std::unique_ptr<Bloco>, (Registros + PorBloco - 1) / PorBloco> m_blocos;
    RegistroAmostra m_vazio;
};
