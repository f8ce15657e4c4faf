/*
 * Simulates the fixture's position encoder on the serial line. Recebe splits incoming bytes into
 * frames with SeparadorQuadros and passes position requests to TrataPedido, which answers with the
 * pulses counted since the last reply. Pulsos turns elapsed time into a pulse position on the sine
 * swing, and m_pulsosInformados keeps the last position reported, so each reply carries a
 * difference. Comando changes the swing, forces the next counters, injects bad sums or mutes the
 * device.
 */
#include "EncoderPosicao.h"

#include "Numeros.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

void EncoderPosicao::Recebe(std::span<const std::uint8_t> bytes, Instante agora)
{
    m_separador.Alimenta(bytes, agora, [&](SeparadorQuadros::Tipo tipo, std::span<const std::uint8_t> parte) {
        // While muted, each request is still logged, with a tag, but never answered.
        const QString mudo = m_desligado ? QStringLiteral(" (sem resposta)") : QString();
        if (tipo != SeparadorQuadros::Tipo::Posicao) {
            Registra(QStringLiteral("RX ignorado %1").arg(HexBytes(parte)));
            return;
        }
        Registra(QStringLiteral("RX TP %1%2").arg(HexBytes(parte), mudo));
        if (mudo.isEmpty())
            TrataPedido(parte, agora);
    });
}

void EncoderPosicao::Avanca(Instante agora)
{
    // Avanca must be called as the clock moves, so a partial request whose deadline has passed is
    // dropped and logged instead of blocking the next one.
    m_separador.Expira(agora, [this](SeparadorQuadros::Tipo, std::span<const std::uint8_t> parte) {
        Registra(QStringLiteral("RX incompleto %1").arg(HexBytes(parte)));
    });
}

long long EncoderPosicao::Pulsos(Instante agora) const
{
    // A still fixture reports its last position, so the next difference is zero.
    if (m_amplitude == 0 || m_periodo <= 0)
        return m_pulsosInformados;
    const double t = std::chrono::duration<double>(agora - m_inicio).count();
    // With 45 degrees over 4 s, at t = 1 s the sine is 1 and the position is 45 × PulsosPorGrau;
    // at t = 2 s it is back to 0.
    return std::llround(PulsosPorGrau * m_amplitude * std::sin(2 * std::numbers::pi * t / m_periodo));
}

void EncoderPosicao::TrataPedido(std::span<const std::uint8_t> pedido, Instante agora)
{
    // The sum sits in the last byte; a request with a bad sum is logged and left unanswered.
    if (pedido.back() != SomaPosicao(pedido))
        return Registra(QStringLiteral("pedido com soma errada"));
    const std::uint8_t tipo = pedido[5];
    if (tipo == 0x04) {
        // Resends the stored good reply, not the damaged one, so a host that asks again after a
        // bad sum recovers.
        Envia(m_ultima);
        return Registra(QStringLiteral("TX %1 (repetida)").arg(HexBytes(m_ultima)));
    }
    if (tipo != 0x02)
        return;
    ContadoresEncoder contadores;
    // Counters forced by "pulsos" are used once and do not move m_pulsosInformados.
    if (m_proximos) {
        contadores = *m_proximos;
        m_proximos.reset();
    } else {
        const long long agoraPulsos = Pulsos(agora);
        const long long delta = agoraPulsos - m_pulsosInformados;
        m_pulsosInformados = agoraPulsos;
        // A rise of 250 pulses gives A = 250, B = 0; a fall of 60 gives A = 0, B = 60; more than
        // 65535 either way is clamped.
        contadores.A = std::uint16_t(std::clamp<long long>(delta, 0, 0xFFFF));
        contadores.B = std::uint16_t(std::clamp<long long>(-delta, 0, 0xFFFF));
    }
    MontaRespostaEncoder(m_ultima, contadores);
    TQuadroEncoder enviada = m_ultima;
    // m_respostas counts only while the fault is on; with n = 3, the third, sixth and later status
    // replies have their last byte raised by one, while m_ultima keeps the correct sum.
    if (m_checksumCada > 0 && ++m_respostas % m_checksumCada == 0)
        enviada.back() = std::uint8_t(enviada.back() + 1);
    Envia(enviada);
    Registra(QStringLiteral("TX %1").arg(HexBytes(enviada)));
}

QString EncoderPosicao::Comando(const QString &linha, Instante agora)
{
    const QStringList partes = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return QStringLiteral("comando vazio");
    const QString nome = partes.first();
    const auto numero = [&partes](int i) -> std::optional<double> {
        // A missing argument gives nullopt, so it fails the checks below just like a bad number.
        return i < partes.size() ? numeros::LeDecimalOuPonto(partes[i]) : std::nullopt;
    };
    if (nome == QLatin1String("desliga") || nome == QLatin1String("liga")) {
        m_desligado = nome == QLatin1String("desliga");
        return {};
    }
    if (nome == QLatin1String("oscila")) {
        const auto amplitude = numero(1);
        const auto periodo = numero(2);
        if (!amplitude || !periodo || *amplitude < 0 || *periodo <= 0)
            return QStringLiteral("oscila <graus> <segundos>: valores inválidos");
        // Pulses already reported stay reported: a still fixture keeps them,
        // a new swing starts from where the counters stand.
        m_amplitude = *amplitude;
        m_periodo = *periodo;
        m_inicio = agora;
        m_pulsosInformados = Pulsos(agora);
        return {};
    }
    if (nome == QLatin1String("pulsos")) {
        const auto a = numero(1);
        const auto b = numero(2);
        if (!a || !b || *a < 0 || *b < 0 || *a > 0xFFFF || *b > 0xFFFF)
            return QStringLiteral("pulsos <A> <B>: contadores de 0 a 65535");
        // The conversion drops fractions, so 12.7 becomes 12.
        m_proximos = ContadoresEncoder{std::uint16_t(*a), std::uint16_t(*b)};
        return {};
    }
    if (nome == QLatin1String("checksum")) {
        const auto n = numero(1);
        if (!n || *n < 0)
            return QStringLiteral("checksum <n>: n inválido");
        m_checksumCada = unsigned(*n);
        // Restarts the count, so the n-th bad reply is counted from this command.
        m_respostas = 0;
        return {};
    }
    return QStringLiteral("comando desconhecido do encoder: %1").arg(nome);
}
