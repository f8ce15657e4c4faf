#pragma once
// The sample table of one run of the tool: records -30 .. 144000, allocated
// once. Records -30 .. -1 stand for the samples dropped at the start of a
// streamed run, record 0 holds the starting position, records 1 .. 144000
// the kept samples.

#include <cstdint>
#include <vector>

struct TAmostra {
    std::int32_t Seq = 0;
    double Tempo = 0;     // seconds since the first kept sample
    std::int32_t Amostra = 0; // raw 24-bit reading
    double Forca = 0;     // kg
    double Posicao = 0;   // degrees
    double GrauTempo = 0; // degrees per second, computed at the end of a run
    std::int32_t Indice = 0;  // NumAmostras when the record was written
};

class TabelaAmostras {
public:
    static constexpr int Primeiro = -30;
    static constexpr int Ultimo = 144000;

    TabelaAmostras() : m_registros(Ultimo - Primeiro + 1) {}

    // Signed: negative while the first samples of a streamed run are dropped.
    std::int32_t NumAmostras = 0;

    static bool Existe(int k) { return k >= Primeiro && k <= Ultimo; }
    TAmostra &operator[](int k) { return m_registros[std::size_t(k - Primeiro)]; }
    const TAmostra &operator[](int k) const { return m_registros[std::size_t(k - Primeiro)]; }

private:
    std::vector<TAmostra> m_registros;
};

// Mode 1: the count goes to 0. Mode 2: Seq, Amostra, Forca, Posicao and
// Indice of records primeiro .. ultimo go to 0 (Tempo and GrauTempo stay).
// Mode 3: both. Other modes do nothing; indices outside the table are ignored.
void LimpaAmostras(TabelaAmostras &tabela, int modo, int primeiro, int ultimo);
