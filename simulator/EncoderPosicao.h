#pragma once
// The simulated position encoder: answers the 7-byte "TP" requests. A status
// request (XX = 02) gets the 22-byte reply with the pulses counted since the
// previous reply, counter A one way and counter B the other; a repeat request
// (XX = 04) gets the last reply again. Opening and closing requests are
// logged and not answered. The fixture swings as a sine of the amplitude and
// period given, or stands still.
//
// Control commands (the program's options use the same words):
//   oscila <graus> <s>   amplitude and period of the swing (0: still)
//   pulsos <A> <B>       counters of the next reply, whatever the swing did
//   checksum <n>         every n-th status reply has a bad sum (0: off)
//   desliga / liga       silent until "liga", as if unplugged

#include "Dispositivo.h"
#include "untProtocolo.h"

class EncoderPosicao : public Dispositivo {
public:
    void Recebe(std::span<const std::uint8_t> bytes, Instante agora) override;
    void MudaDTR(bool, Instante) override {}
    void Avanca(Instante agora) override;
    std::optional<Instante> ProximoPrazo() const override { return m_separador.Prazo(); }
    QString Comando(const QString &linha, Instante agora) override;

private:
    void TrataPedido(std::span<const std::uint8_t> pedido, Instante agora);
    long long Pulsos(Instante agora) const;

    double m_amplitude = 45;  // degrees
    double m_periodo = 4;     // seconds
    Instante m_inicio = Relogio::now();
    long long m_pulsosInformados = 0;
    std::optional<ContadoresEncoder> m_proximos;
    unsigned m_checksumCada = 0;
    unsigned m_respostas = 0;
    bool m_desligado = false;
    TQuadroEncoder m_ultima{};
    SeparadorQuadros m_separador;
};
