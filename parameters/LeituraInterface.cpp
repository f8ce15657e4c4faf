#include "LeituraInterface.h"

#include "Aquisicao.h"
#include "Calibracao.h"
#include "TiposFuncoes.h"

#include <algorithm>
#include <thread>

std::optional<std::uint32_t> LeituraBruta(const TPorta &porta, TQuadro &quadro)
{
    LimpaBuffers(porta);
    if (!EnviaComando(porta, ComandoLer) || !RecebeQuadro(porta, quadro, 0, 1000))
        return std::nullopt;
    return ValorAmostra(quadro.data());
}

ResultadoSerie MediaBruta(const TPorta &porta, TQuadro &quadro, int frequenciaHz, const Progresso &progresso,
                          bool semConfigurar)
{
    const auto dtr = [&porta](bool alto) {
        if (porta && porta->InstanceActive())
            porta->SetDTR(alto);
    };
    dtr(true);
    if (!semConfigurar && !ConfiguraInterface(porta, quadro, frequenciaHz, true))
        return {FalhaSerie::Configuracao};
    SerieLeituras serie;
    const int leituras = LeiturasPorSerie(frequenciaHz);
    // Reading i is asked for no sooner than i − 1 sampling periods after the
    // first, each against its own deadline from the start, so the series
    // covers five seconds of signal even from a device that answers at once;
    // one that answers at its conversion rate is never made to wait longer.
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 1; i <= leituras; ++i) {
        std::this_thread::sleep_until(inicio + std::chrono::nanoseconds(std::int64_t(i - 1) * 1'000'000'000 / frequenciaHz));
        const std::optional<std::uint32_t> bruto = LeituraBruta(porta, quadro);
        if (!bruto)
            return {FalhaSerie::SemResposta};
        if (!serie.Adiciona(*bruto))
            return {FalhaSerie::SemTransdutor};
        if (progresso)
            progresso(i);
    }
    dtr(false);
    return {FalhaSerie::Nenhuma, serie.Media()};
}

LeituraAoVivo::LeituraAoVivo(TPorta &porta, QString nomePorta) : m_porta(porta), m_nomePorta(std::move(nomePorta)) {}

void LeituraAoVivo::Reinicia()
{
    // A request in flight is answered at the box's next conversion, a few
    // milliseconds away: that reply is let in and dropped here, or it would
    // be taken for the reply to whatever the port is asked next.
    if (m_espera != Espera::Nada && m_porta && m_porta->InstanceActive()) {
        const auto prazo = m_espera == Espera::Configuracao ? PrazoConfiguracao : PrazoLeitura;
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(m_enviado + prazo - Relogio::now());
        if (falta.count() > 0)
            RecebeQuadro(m_porta, m_quadro, 0, std::uint16_t(std::min(falta, prazo).count()));
    }
    m_espera = Espera::Nada;
    m_configuradaHz = 0;
    LimpaBuffers(m_porta);
}

std::optional<std::uint32_t> LeituraAoVivo::Passo(int frequenciaHz, Relogio::time_point agora)
{
    if (!m_porta || !m_porta->InstanceActive()) {
        // A lost port is opened again, at most once a second.
        if (m_ultimaAbertura && agora - *m_ultimaAbertura < EsperaReabrir)
            return std::nullopt;
        m_ultimaAbertura = agora;
        m_espera = Espera::Nada;
        m_configuradaHz = 0;
        if (!AbrePortaInterface(m_porta, m_nomePorta))
            return std::nullopt;
    }

    if (m_espera != Espera::Nada) {
        const auto prazo = m_espera == Espera::Configuracao ? PrazoConfiguracao : PrazoLeitura;
        if (m_porta->WaitingData() <= 0) {
            if (agora - m_enviado < prazo)
                return std::nullopt;
            // No reply: the interface may have been restarted; configure it again.
            m_espera = Espera::Nada;
            m_configuradaHz = 0;
            return std::nullopt;
        }
        const Espera esperada = std::exchange(m_espera, Espera::Nada);
        const std::uint8_t funcao = esperada == Espera::Configuracao ? FuncaoConfigurar : FuncaoLer;
        if (!RecebeQuadro(m_porta, m_quadro, funcao, 50)) {
            m_configuradaHz = 0;
            return std::nullopt;
        }
        if (esperada == Espera::Configuracao) {
            m_configuradaHz = m_pedidaHz;
            return std::nullopt;
        }
        return ValorAmostra(m_quadro.data());
    }

    LimpaBuffers(m_porta);
    m_enviado = agora;
    if (m_configuradaHz != frequenciaHz) {
        // The configure request of an evaluation start: automatic reading
        // without zeroing, at the selected frequency.
        m_porta->SetDTR(true);
        m_pedidaHz = frequenciaHz;
        MontaConfiguracao(m_quadro, std::uint16_t(frequenciaHz), std::uint8_t(ModoAutomatico | ModoSemZerar));
        if (EnviaQuadro(m_porta, m_quadro, TamanhoConfiguracao))
            m_espera = Espera::Configuracao;
        return std::nullopt;
    }
    if (EnviaComando(m_porta, ComandoLer))
        m_espera = Espera::Leitura;
    return std::nullopt;
}
