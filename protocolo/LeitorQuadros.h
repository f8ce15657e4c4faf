#pragma once
// The interface's frames as they come off the line: the reader is fed
// whatever bytes the port had and gives back every whole frame, every device
// error reply, every damaged frame and every run of noise, in order, with
// counters. It keeps the bytes of a frame begun until the rest arrives, so a
// frame split over two reads is one frame, and it finds its way back to a
// frame boundary by itself after noise or damage: nobody needs to purge the
// port to read the stream in step again. It needs no port, no clock and no
// window.

#include "untProtocolo.h"

#include <cstdint>
#include <span>
#include <vector>

struct LeituraQuadro {
    enum class Tipo {
        Quadro,          // well formed, any function but an error reply
        ErroDispositivo, // well formed, function >= 0xF1: Erro holds the device's code
        Danificado,      // a start byte whose frame fails the checksum, the end byte or the length
        Ruido,           // bytes before a start byte
    };
    Tipo Natureza = Tipo::Quadro;
    // The frame (or the first bytes of the noise); unused bytes hold 0xFF.
    TQuadroCurto Bytes{};
    int Tamanho = 0;
    // ErroNenhum for a frame; the device's code; ErroChecksum, ErroFimAusente; ErroInicioAusente for noise.
    int Erro = ErroNenhum;

    std::uint8_t Funcao() const { return Bytes[PosFuncao]; }
    std::span<const std::uint8_t> Conteudo() const { return std::span(Bytes).first(std::size_t(Tamanho)); }
    // The bytes as the log writes them: "0a c0 d0 ... " with a trailing blank.
    QString Hex() const;
};

struct ContagemQuadros {
    long long Quadros = 0;          // well formed, error replies included
    long long ErrosDispositivo = 0; // of those, device error replies
    long long Danificados = 0;
    long long BytesDescartados = 0; // noise and the bytes of damaged frames
};

class LeitorQuadros {
public:
    // The longest frame the tool receives: an 8-byte payload.
    static constexpr int TamanhoMaximo = int(std::tuple_size_v<TQuadroCurto>);

    // Takes the bytes just read and returns what they complete, in order.
    std::vector<LeituraQuadro> Processa(std::span<const std::uint8_t> bytes);
    // Forgets a frame begun (the port was purged, a new exchange starts).
    void Reinicia() { m_pendente.clear(); }
    // The bytes of a frame begun and not yet whole.
    std::span<const std::uint8_t> Pendente() const { return m_pendente; }
    const ContagemQuadros &Contagem() const { return m_contagem; }

private:
    std::vector<std::uint8_t> m_pendente;
    ContagemQuadros m_contagem;
};
