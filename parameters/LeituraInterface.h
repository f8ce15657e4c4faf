#pragma once
// The calibration's exchanges with the acquisition interface on the main
// window's port.
//
// A calibration series (MediaBruta) blocks its caller, as it must: five
// seconds of request/reply readings at the selected frequency. The live
// reading of the parameters window (LeituraAoVivo) never blocks: it sends a
// request on one step and takes the reply on a later one, and it configures
// the interface only when the frequency changed or someone else used the
// port, instead of closing and reopening the port on every refresh.

#include "untProtocolo.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// Purge, the read request, any frame within 1000 ms: the raw reading in
// payload bytes 0 to 2. Empty when nothing (or a damaged frame) came.
std::optional<std::uint32_t> LeituraBruta(const TPorta &porta, TQuadro &quadro);

enum class FalhaSerie {
    Nenhuma,
    Configuracao,  // the interface did not acknowledge the configure request
    SemTransdutor, // a reading of 16 000 000 or more
    SemResposta,   // a reading that never came: the interface stopped answering
};

struct ResultadoSerie {
    FalhaSerie falha = FalhaSerie::Nenhuma;
    double media = 0;
    bool Ok() const { return falha == FalhaSerie::Nenhuma; }
};

// `progresso` is told the number of readings taken after each one.
using Progresso = std::function<void(int feitas)>;

// MediaBruta: DTR up; unless `semConfigurar`, the configure request with the
// frequency and MODE 1 and its reply; then frequency × 5 readings paced at
// the sampling period, five seconds of signal; DTR down after the last one.
// The first failure ends the series.
ResultadoSerie MediaBruta(const TPorta &porta, TQuadro &quadro, int frequenciaHz, const Progresso &progresso,
                          bool semConfigurar = false);

// The refresh cycle's reading, one step per timer tick.
class LeituraAoVivo {
public:
    using Relogio = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds PrazoConfiguracao{1000};
    static constexpr std::chrono::milliseconds PrazoLeitura{250};
    static constexpr std::chrono::milliseconds EsperaReabrir{1000};

    // `nomePorta`: where to open the port when it is closed or was lost.
    LeituraAoVivo(TPorta &porta, QString nomePorta);

    // Sends what is due or takes a reply that arrived; returns the raw
    // reading once one came. Waits only for bytes already on their way.
    std::optional<std::uint32_t> Passo(int frequenciaHz, Relogio::time_point agora = Relogio::now());

    // Someone else uses the port (a calibration series, "Zerar"): the reply
    // to a request in flight is awaited and dropped, and the interface is
    // configured again on the next step.
    void Reinicia();

    bool Configurada() const { return m_configuradaHz != 0; }
    const QString &NomePorta() const { return m_nomePorta; }

private:
    enum class Espera { Nada, Configuracao, Leitura };

    TPorta &m_porta;
    QString m_nomePorta;
    TQuadro m_quadro{};
    Espera m_espera = Espera::Nada;
    int m_configuradaHz = 0;
    int m_pedidaHz = 0;
    Relogio::time_point m_enviado{};
    std::optional<Relogio::time_point> m_ultimaAbertura;
};
