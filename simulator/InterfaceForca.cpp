/*
 * Simulates the force acquisition box on the serial line. Recebe splits bytes into frames, and
 * TrataQuadro answers each request through Responde. Avanca, driven by the caller's clock up to
 * ProximoPrazo, delivers pending manual reads and streamed samples. Conversion time runs from
 * m_inicio: Vencimento gives each sample's deadline, Leitura gives its raw value from the force
 * profile, and Amostra packs it. Outgoing frames pass through EmiteQuadro, where the fault
 * counters drop, replace, damage or pad them; Silenciosa gates every reply. Comando sets the
 * profile, calibration and faults.
 */
#include "InterfaceForca.h"

#include "Numeros.h"
#include "untProtocolo.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Raw readings are clamped to this value, and the "sequencia" profile counts from 0 up to it and
// wraps.
constexpr std::uint32_t MaiorLeituraValida = 15999999;

std::uint8_t FuncaoDeErro(std::uint8_t funcaoPedida)
{
    // Keeps the low nibble of the request: function 0x03 gives 0xF3, raised to PrimeiraFuncaoErro
    // if that is larger.
    return std::max<std::uint8_t>(PrimeiraFuncaoErro, std::uint8_t(0xF0 | (funcaoPedida & 0x0F)));
}

bool QuadroIntegro(std::span<const std::uint8_t> quadro)
{
    std::uint8_t soma = 0;
    // Skips the start byte and the end marker but includes the checksum byte, so a good frame sums
    // to zero modulo 256: bytes summing to 0x37 need a checksum of 0xC9.
    for (std::size_t i = 1; i + 1 < quadro.size(); ++i)
        soma = std::uint8_t(soma + quadro[i]);
    return soma == 0 && quadro.back() == FimQuadro;
}

} // namespace

InterfaceForca::InterfaceForca() = default;

void InterfaceForca::Recebe(std::span<const std::uint8_t> bytes, Instante agora)
{
    m_separador.Alimenta(bytes, agora, [&](SeparadorQuadros::Tipo tipo, std::span<const std::uint8_t> parte) {
        // Computed per frame, so a silence that ends midway through a buffer lets the later frames
        // through.
        const QString silencio = Silenciosa(agora) ? QStringLiteral(" (sem resposta)") : QString();
        switch (tipo) {
        case SeparadorQuadros::Tipo::Quadro:
            Registra(QStringLiteral("RX %1%2").arg(HexBytes(parte), silencio));
            if (silencio.isEmpty())
                TrataQuadro(parte, agora);
            break;
        case SeparadorQuadros::Tipo::Posicao:
            // The position encoder's requests share the line; this box ignores them.
            Registra(QStringLiteral("RX TP %1").arg(HexBytes(parte)));
            break;
        case SeparadorQuadros::Tipo::Lixo:
            Registra(QStringLiteral("RX lixo %1").arg(HexBytes(parte)));
            break;
        case SeparadorQuadros::Tipo::Incompleto:
            Registra(QStringLiteral("RX incompleto %1").arg(HexBytes(parte)));
            break;
        }
    });
}

void InterfaceForca::MudaDTR(bool alto, Instante agora)
{
    Registra(QStringLiteral("RX DTR %1").arg(alto ? 1 : 0));
    // Only a high-to-low edge counts; a repeated low or a rise does nothing beyond the log.
    const bool caiu = m_dtr && !alto;
    m_dtr = alto;
    if (!caiu || !m_transmitindo)
        return;
    // The stream stops even while silent; only the stop frame is withheld.
    ParaFluxo();
    if (!Silenciosa(agora))
        Responde(FuncaoParar, {});
}

void InterfaceForca::Avanca(Instante agora)
{
    m_separador.Expira(agora, [this](SeparadorQuadros::Tipo, std::span<const std::uint8_t> parte) {
        Registra(QStringLiteral("RX incompleto %1").arg(HexBytes(parte)));
    });
    // Clearing the deadline once it has passed keeps ProximoPrazo from returning a time already
    // gone.
    if (m_falhas.silencioAte && agora >= *m_falhas.silencioAte)
        m_falhas.silencioAte.reset();
    ResponderLeituras(agora);
    if (!m_transmitindo)
        return;
    const bool silenciosa = Silenciosa(agora);
    // Catches up on every sample due: at 300 Hz, a caller 10 ms late past a deadline gets three or
    // four frames in one call.
    while (Vencimento(m_proxima) <= agora) {
        // Amostra still runs while silent, so the sample index and m_ultimaAmostra advance as if
        // the frames were sent.
        const auto amostra = Amostra(m_proxima++);
        if (silenciosa)
            continue; // the clock runs on while the cable is out
        std::array<std::uint8_t, 10> quadro{};
        MontaQuadroEm(quadro, FuncaoLer, amostra);
        EmiteQuadro(quadro);
    }
}

std::optional<Dispositivo::Instante> InterfaceForca::ProximoPrazo() const
{
    // The earliest of four deadlines: a partial frame, the next streamed sample, the first pending
    // read and the end of a silence; empty when none is pending.
    std::optional<Instante> prazo = m_separador.Prazo();
    const auto menor = [&prazo](Instante outro) {
        if (!prazo || outro < *prazo)
            prazo = outro;
    };
    if (m_transmitindo)
        menor(Vencimento(m_proxima));
    if (!m_leituras.empty())
        menor(m_leituras.front().prazo);
    if (m_falhas.silencioAte)
        menor(*m_falhas.silencioAte);
    return prazo;
}

Dispositivo::Instante InterfaceForca::Vencimento(std::uint64_t n) const
{
    // Sample n is due (n + 1) periods after the start, computed from the
    // start each time so rounding never accumulates.
    const auto ns = std::chrono::nanoseconds((n + 1) * 1'000'000'000ULL / std::uint64_t(m_frequencia));
    return m_inicio + ns;
}

void InterfaceForca::ResponderLeituras(Instante agora)
{
    while (!m_leituras.empty() && m_leituras.front().prazo <= agora) {
        const std::uint64_t n = m_leituras.front().n;
        m_leituras.pop_front();
        // A read that comes due during a silence is dropped, not delayed.
        if (!Silenciosa(agora))
            Responde(FuncaoLer, Amostra(n));
    }
}

bool InterfaceForca::Silenciosa(Instante agora) const
{
    // "desliga" lasts until "liga"; "silencio" lasts until its deadline.
    return m_falhas.desligada || (m_falhas.silencioAte && agora < *m_falhas.silencioAte);
}

void InterfaceForca::ParaFluxo()
{
    m_transmitindo = false;
    // m_inicio and m_convertendo are left as they are, so the conversion clock keeps running for
    // manual reads.
    m_iniciada = false;
}

std::uint32_t InterfaceForca::Leitura(std::uint64_t n) const
{
    if (m_semTransdutor)
        return LeituraSemTransdutor;
    if (m_perfil.tipo == PerfilForca::Tipo::Sequencia)
        return std::uint32_t(n % (MaiorLeituraValida + 1));
    const double bruto =
        std::round(m_semPeso + m_perfil.Kgf(n, m_frequencia) * m_indice + m_perfil.DesvioContagens(n, m_frequencia));
    return std::uint32_t(std::clamp(bruto, 0.0, double(MaiorLeituraValida)));
}

std::array<std::uint8_t, 3> InterfaceForca::Amostra(std::uint64_t n)
{
    const std::uint32_t bruto = Leitura(n);
    // Big-endian in three bytes: 510000 = 0x07C830 goes out as 07 C8 30; it is also kept for the
    // re-read function.
    m_ultimaAmostra = {std::uint8_t(bruto >> 16), std::uint8_t(bruto >> 8), std::uint8_t(bruto)};
    return m_ultimaAmostra;
}

void InterfaceForca::TrataQuadro(std::span<const std::uint8_t> quadro, Instante agora)
{
    const std::uint8_t funcao = quadro[PosFuncao];
    // Checks run in a fixed order before the function is looked at: integrity, then the fixed
    // address, then an injected error code, each answered as an error of the requested function.
    const auto dados = quadro.subspan(PosDados, quadro[PosTamanho]);
    if (!QuadroIntegro(quadro)) {
        RespondeErro(funcao, ErroDadosInvalidos);
        return;
    }
    // Requests must carry Endereco1 and Endereco2; replies carry m_endereco instead, which
    // "endereco" sets independently.
    if (quadro[1] != Endereco1 || quadro[2] != Endereco2) {
        RespondeErro(funcao, ErroEnderecoInvalido);
        return;
    }
    if (m_falhas.erro != 0) {
        RespondeErro(funcao, m_falhas.erro);
        return;
    }
    switch (funcao) {
    case FuncaoIdentificar:
        Responde(FuncaoIdentificar, std::array<std::uint8_t, 1>{RespostaIdentificacao});
        return;
    case FuncaoConfigurar: {
        // Parameter 0 points at the first payload byte, which must be 0x01 in a payload of exactly
        // six bytes.
        if (dados.size() != 6 || dados[0] != 0x01) {
            RespondeErro(funcao, ErroConfiguracao, 0);
            return;
        }
        // Big-endian: bytes 0x01 0x2C give 300.
        const int frequencia = (dados[3] << 8) | dados[4];
        if (std::find(FrequenciasAmostragem.begin(), FrequenciasAmostragem.end(), frequencia) == FrequenciasAmostragem.end()) {
            RespondeErro(funcao, ErroConfiguracao, 3); // parameter: payload offset of the bad value
            return;
        }
        // Reconfiguring ends any stream and restarts the conversion clock from this request.
        ParaFluxo();
        m_frequencia = frequencia;
        m_modo = dados[5];
        m_inicio = agora;
        m_convertendo = true;
        // Zeroing is done in the analogue stage of the box; the reading of
        // an unloaded transducer keeps its offset, which the calibration needs.
        Responde(FuncaoConfigurar, {});
        return;
    }
    case FuncaoIniciar:
        // The acknowledgement goes out before the state changes, so it precedes the first streamed
        // sample; the stream starts only when the mode has the ModoAutomatico bit.
        Responde(FuncaoIniciar, {});
        m_iniciada = true;
        m_inicio = agora;
        m_convertendo = true;
        m_proxima = 0;
        m_transmitindo = (m_modo & ModoAutomatico) != 0;
        return;
    case FuncaoLer: {
        // Manual reading follows the conversion clock: sample n is the
        // conversion in progress, complete at Vencimento(n).
        if (!m_convertendo) {
            m_inicio = agora;
            m_convertendo = true;
        }
        const auto decorrido = std::chrono::duration<double>(agora - m_inicio).count();
        // At 300 Hz, 25 ms after the start gives 7.5, so n = 7, the conversion that completes at
        // 8/300 s, about 26.7 ms.
        const auto n = std::uint64_t(std::max(decorrido, 0.0) * m_frequencia);
        if (m_leituraImediata)
            Responde(FuncaoLer, Amostra(n));
        else
            m_leituras.push_back({Vencimento(n), n});
        return;
    }
    case FuncaoReler:
        // Before any sample has been taken, this sends three zero bytes.
        Responde(FuncaoReler, m_ultimaAmostra);
        return;
    case FuncaoParar:
        ParaFluxo();
        Responde(FuncaoParar, {});
        return;
    default:
        RespondeErro(funcao, ErroFuncaoInvalida);
    }
}

void InterfaceForca::Responde(std::uint8_t funcao, std::span<const std::uint8_t> dados)
{
    std::array<std::uint8_t, 64> quadro{};
    const int tamanho = MontaQuadroEm(quadro, funcao, dados);
    // Overwrites the address that MontaQuadroEm wrote, which is why the checksum is computed again
    // afterwards.
    quadro[1] = m_endereco;
    quadro[PosDados + dados.size()] = ChecksumDe(quadro);
    Registra(QStringLiteral("TX %1").arg(HexBytes(std::span(quadro).first(std::size_t(tamanho)))));
    EmiteQuadro(std::span(quadro).first(std::size_t(tamanho)));
}

void InterfaceForca::RespondeErro(std::uint8_t funcaoPedida, std::uint8_t codigo, std::optional<std::uint8_t> parametro)
{
    // The payload is the error code, followed by the parameter when one is given.
    std::vector<std::uint8_t> dados{codigo};
    if (parametro)
        dados.push_back(*parametro);
    Responde(FuncaoDeErro(funcaoPedida), dados);
}

void InterfaceForca::EmiteQuadro(std::span<std::uint8_t> quadro)
{
    // Counts every frame offered, dropped ones included, so each fault counter works on the same
    // numbering: with "perda 4", frames 4, 8, 12 and so on are lost.
    const std::uint64_t numero = ++m_quadrosEnviados;
    const auto cabe = [numero](unsigned cada) { return cada != 0 && numero % cada == 0; };
    if (cabe(m_falhas.perdaCada))
        return;
    // Applies to any frame with the read function, so manual read replies can be replaced as well.
    if (quadro[PosFuncao] == FuncaoLer && cabe(m_falhas.erroFluxoCada)) {
        // The frame's place in the stream taken by a device failure reply.
        std::array<std::uint8_t, 16> erro{};
        const std::uint8_t codigo = ErroFalhaDispositivo;
        const int tamanho = MontaQuadroEm(erro, FuncaoDeErro(FuncaoLer), std::span(&codigo, 1));
        erro[1] = m_endereco;
        erro[PosDados + 1] = ChecksumDe(erro);
        Envia(std::span(erro).first(std::size_t(tamanho)));
        return;
    }
    if (cabe(m_falhas.checksumCada))
        quadro[quadro.size() - 2] ^= 0x5A;
    if (cabe(m_falhas.lixoCada)) {
        // Garbage never holds a start byte: it stands for line noise the
        // receiver can skip, not for a fake frame.
        std::vector<std::uint8_t> lixo(3 + m_sorteio() % 6);
        for (auto &byte : lixo) {
            byte = std::uint8_t(m_sorteio());
            if (byte == InicioQuadro)
                byte = 0xFF;
        }
        Envia(lixo);
    }
    Envia(quadro);
}

QString InterfaceForca::Comando(const QString &linha, Instante agora)
{
    // simplified collapses repeated spaces; the name is lowercased, but values such as "celula"
    // are compared exactly as typed.
    const QStringList partes = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return {};
    const QString nome = partes[0].toLower();
    const QString valor = partes.mid(1).join(QLatin1Char(' '));
    bool ok = true;
    // numero rejects negatives by clearing ok; inteiro relies on toUInt, which fails on signs and
    // fractions.
    const auto numero = [&valor, &ok]() {
        const std::optional<double> lido = numeros::LeDecimalOuPonto(valor);
        ok = lido && *lido >= 0;
        return lido.value_or(0);
    };
    const auto inteiro = [&valor, &ok]() { return valor.toUInt(&ok); };
    const QString invalido = QStringLiteral("Valor inválido para \"%1\": \"%2\".").arg(nome, valor);

    if (nome == QLatin1String("perfil")) {
        if (valor == QLatin1String("celula"))
            m_perfil.tipo = PerfilForca::Tipo::Celula;
        else if (valor == QLatin1String("esforcos"))
            m_perfil.tipo = PerfilForca::Tipo::Esforcos;
        else if (valor == QLatin1String("sequencia"))
            m_perfil.tipo = PerfilForca::Tipo::Sequencia;
        else
            return invalido;
        return {};
    }
    if (nome == QLatin1String("arquivo"))
        return m_perfil.CarregaArquivo(valor);
    if (nome == QLatin1String("constante")) {
        // Negative values too: a potentiometer may stand below its zero.
        const std::optional<double> lido = numeros::LeDecimalOuPonto(valor);
        if (!lido)
            return invalido;
        // A profile of one value, returned for every sample.
        m_perfil.valoresKgf = {*lido};
        m_perfil.tipo = PerfilForca::Tipo::Arquivo;
        return {};
    }
    if (nome == QLatin1String("sentido")) {
        if (valor == QLatin1String("alternado"))
            m_perfil.sentido = PerfilForca::Sentido::Alternado;
        else if (valor == QLatin1String("agonista"))
            m_perfil.sentido = PerfilForca::Sentido::Agonista;
        else if (valor == QLatin1String("antagonista"))
            m_perfil.sentido = PerfilForca::Sentido::Antagonista;
        else
            return invalido;
        return {};
    }
    if (nome == QLatin1String("endereco")) {
        // Parsed as hex: "C1" gives 0xC1.
        const unsigned endereco = valor.toUInt(&ok, 16);
        if (!ok || endereco > 0xFF)
            return invalido;
        m_endereco = std::uint8_t(endereco);
        return {};
    }
    if (nome == QLatin1String("erro")) {
        const unsigned codigo = inteiro();
        // Accepts 0 to turn the fault off, or a code from 2 to 7.
        if (!ok || (codigo != 0 && (codigo < 2 || codigo > 7)))
            return invalido;
        m_falhas.erro = std::uint8_t(codigo);
        return {};
    }
    if (nome == QLatin1String("desliga") || nome == QLatin1String("liga")) {
        m_falhas.desligada = nome == QLatin1String("desliga");
        return {};
    }
    if (nome == QLatin1String("silencio")) {
        const double segundos = numero();
        if (!ok)
            return invalido;
        m_falhas.silencioAte.reset();
        // Zero clears any silence; 1.5 mutes the box for one and a half seconds from now.
        if (segundos > 0)
            m_falhas.silencioAte = agora + std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(segundos));
        return {};
    }
    if (nome == QLatin1String("sem-transdutor") || nome == QLatin1String("leitura-imediata")) {
        const unsigned ligado = inteiro();
        if (!ok || ligado > 1)
            return invalido;
        (nome == QLatin1String("sem-transdutor") ? m_semTransdutor : m_leituraImediata) = ligado == 1;
        return {};
    }
    if (nome == QLatin1String("semente")) {
        const qulonglong semente = valor.toULongLong(&ok);
        if (!ok)
            return invalido;
        m_perfil.semente = semente;
        return {};
    }
    struct Contador { const char *nome; unsigned *alvo; };
    const Contador contadores[] = {
        {"lixo", &m_falhas.lixoCada}, {"checksum", &m_falhas.checksumCada}, {"perda", &m_falhas.perdaCada},
        {"erro-fluxo", &m_falhas.erroFluxoCada}};
    // Each fault counter takes a whole number, and 0 turns it off.
    for (const Contador &contador : contadores) {
        if (nome != QLatin1String(contador.nome))
            continue;
        const unsigned cada = inteiro();
        if (!ok)
            return invalido;
        *contador.alvo = cada;
        return {};
    }
    struct Grandeza { const char *nome; double *alvo; };
    const Grandeza grandezas[] = {{"pico", &m_perfil.picoKgf}, {"duracao", &m_perfil.duracaoS},
                                  {"descanso", &m_perfil.descansoS}, {"sem-peso", &m_semPeso},
                                  {"ruido", &m_perfil.ruidoContagens}, {"deriva", &m_perfil.derivaContagens},
                                  {"indice", &m_indice}};
    // Each quantity takes a non-negative decimal.
    for (const Grandeza &grandeza : grandezas) {
        if (nome != QLatin1String(grandeza.nome))
            continue;
        const double lido = numero();
        if (!ok)
            return invalido;
        *grandeza.alvo = lido;
        return {};
    }
    return QStringLiteral("Comando desconhecido: \"%1\".").arg(nome);
}
