/*
 * Watches the serial link to the Vyrax-PRO interface on a timer tick. Each tick lists the serial
 * ports, searches them when no interface is identified and pings one that is. It reports through
 * the panel: LEDs, port text, log lines and the next tick interval. Across ticks it keeps
 * m_interfaceIdentificada (0 or 1), the capped failure count m_falhas, the open port m_porta and
 * the last port the user was refused. AutoIdentifica probes ports with a temporary handle, reopens
 * the answering one as m_porta and saves its name in the settings.
 */
#include "SupervisaoInterface.h"

#include "AjustesVyrax.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString TextoNaoIdentificada = QStringLiteral("Interface do Vyrax-PRO não identificada! Verifique a Comunicação...");
// Widths handed to MostraPorta, without and with a port name shown.
constexpr int LarguraLedSemPorta = 22;
constexpr int LarguraLedComPorta = 24;
// Data byte an identify reply must carry for RecebeIdentificacao to accept it.
constexpr std::uint8_t RespostaInterface = 100;

// Logs a request's bytes in hex by viewing the characters of the string_view as unsigned bytes.
QString HexPedido(std::string_view pedido)
{
    return HexDe(std::span(reinterpret_cast<const std::uint8_t *>(pedido.data()), pedido.size()));
}

// The failure count stops at its top instead of wrapping round to "no failure".
void Soma(std::uint8_t &contador)
{
    if (contador < 0xFF)
        ++contador;
}

} // namespace

// Without an application object it just sleeps the thread. Otherwise it runs a local event loop
// that skips user input, so timers still fire during the wait, and tmSensorTimer can be entered
// again.
void Pausa(int ms)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop espera;
    QTimer::singleShot(ms, Qt::PreciseTimer, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

// A well-formed identify frame whose data byte is not 100 counts as a failure here, just like a
// timeout.
bool RecebeIdentificacao(const TPorta &porta, TQuadro &quadro, std::uint16_t timeoutMs)
{
    return RecebeQuadro(porta, quadro, FuncaoIdentificar, timeoutMs) && quadro[PosDados] == RespostaInterface;
}

SupervisaoInterface::SupervisaoInterface(PainelSupervisao &painel, ListaPortasFn listaPortas)
    : m_painel(painel), m_listaPortasFn(std::move(listaPortas))
{
}

SupervisaoInterface::~SupervisaoInterface()
{
    ::FechaPorta(m_porta);
}

void SupervisaoInterface::tmSensorTimer()
{
    // Guards against re-entry: a pause inside a search or a ping runs the event loop, which may
    // deliver the timer again.
    if (m_autoIdentificacaoAtiva || m_tickAtivo)
        return;
    m_tickAtivo = true;

    const QString lista = m_listaPortasFn();
    // Splitting an empty string would give one empty name, so an empty list yields no ports
    // instead.
    m_listaPortas = lista.isEmpty() ? QStringList() : lista.split(QLatin1Char(','));
    // The count is capped at 255 so it fits the byte-sized field.
    m_numeroPortas = std::uint8_t(std::min<qsizetype>(m_listaPortas.size(), 0xFF));
    m_painel.Loga(QStringLiteral("----> Portas Seriais Encontradas: (%1) %2").arg(m_numeroPortas).arg(lista));

    bool resultado = false;
    if (m_numeroPortas == 0) {
        m_interfaceIdentificada = 0;
        Soma(m_falhas);
        m_painel.AjustaLedSensor(led::Vermelho);
        m_painel.MostraPorta(QStringLiteral(" Sem COM"), QStringLiteral("Portas Seriais não encontradas!"),
                             LarguraLedSemPorta);
        m_painel.DefineIntervaloSupervisao(IntervaloSemPortas);
    } else {
        // Only a search or a ping changes the interval. An identified interface keeps the normal
        // interval, and otherwise the port is closed before searching.
        if (m_interfaceIdentificada == 1) {
            m_painel.DefineIntervaloSupervisao(IntervaloIdentificada);
        } else {
            ::FechaPorta(m_porta);
            m_painel.Loga(QStringLiteral("HardVyraxOK = 0"));
            AutoIdentifica();
            // An unsuccessful search slows down, but never beyond its longest tick.
            if (m_interfaceIdentificada == 0 && m_painel.IntervaloSupervisao() < IntervaloMaximoBusca)
                m_painel.DefineIntervaloSupervisao(
                    std::min(m_painel.IntervaloSupervisao() + PassoBusca, IntervaloMaximoBusca));
        }

        // Identification alone is not enough: the port object must exist and still be active.
        const bool ok = m_interfaceIdentificada != 0 && m_porta && m_porta->InstanceActive();
        if (ok) {
            m_falhas = 0;
        } else {
            m_interfaceIdentificada = 0;
            Soma(m_falhas);
        }
        m_painel.Loga(QStringLiteral("----> Conexão - SrVyraxOK = %1 - HardVyraxOKSts = %2")
                          .arg(ok ? QStringLiteral("True") : QStringLiteral("False"))
                          .arg(m_falhas));

        // Ping may raise m_falhas. The check below then drops the identification and the port
        // name, so the next tick searches again.
        if (m_interfaceIdentificada == 1)
            Ping(resultado);
        if (m_falhas > 0) {
            m_interfaceIdentificada = 0;
            m_painel.DefinePortaCOM(QString());
        }
        MostraEstadoPorta();
    }

    m_painel.Loga(QStringLiteral("<----"));
    m_painel.AjustaBarraEspaco();
    // Any failure this tick closes the port, whatever path led here.
    if (m_falhas > 0) {
        ::FechaPorta(m_porta);
        m_interfaceIdentificada = 0;
    }
    // Yellow only after a successful ping this tick. With no ports, or no ping, resultado stays
    // false and the LED stays red.
    m_painel.AjustaLedSensor(resultado ? led::Amarelo : led::Vermelho);
    m_tickAtivo = false;
}

void SupervisaoInterface::Ping(bool &resultado)
{
    m_painel.Loga(QStringLiteral("----> Identificação"));
    LimpaBuffers(m_porta);
    Pausa(PausaPedidos);
    if (!EnviaComando(m_porta, ComandoIdentificar)) {
        Soma(m_falhas);
        m_painel.Loga(QStringLiteral("Identificação: 0 - ERRO"));
        m_painel.Loga(HexPedido(ComandoIdentificar));
        m_painel.Loga(QStringLiteral("HardVyraxOKSts: %1").arg(m_falhas));
        m_painel.Loga(QStringLiteral("<---- Identificação"));
        return;
    }
    LimpaQuadro(m_quadro);
    m_painel.Loga(QStringLiteral("Identificação: 0 - OK"));
    m_painel.Loga(HexPedido(ComandoIdentificar));
    // A reply that does not count is read once more, without a new request.
    for (const QString &passo : {QStringLiteral("1"), QStringLiteral("1.1")}) {
        if (RecebeIdentificacao(m_porta, m_quadro, TimeoutIdentificacao)) {
            m_interfaceIdentificada = 1;
            m_falhas = 0;
            resultado = true;
            m_painel.Loga(QStringLiteral("Identificação: %1 - OK").arg(passo));
            m_painel.Loga(QuadroHex(m_quadro));
            m_painel.Loga(QStringLiteral("<---- Identificação"));
            return;
        }
    }
    // Both reads failed, whether by timeout or by a reply without the expected byte.
    Soma(m_falhas);
    m_painel.Loga(QStringLiteral("Identificação: 1 - ERRO"));
    m_painel.Loga(QuadroHex(m_quadro));
    m_painel.Loga(QStringLiteral("<---- Identificação"));
}

void SupervisaoInterface::MostraEstadoPorta()
{
    const QString porta = m_painel.PortaCOM();
    // With no port in use, a port the user was refused is shown before the plain "not identified"
    // text.
    if (porta.isEmpty() && !m_portaRecusada.isEmpty()) {
        m_painel.MostraPorta(QStringLiteral(" Sem Acesso"), TextoPortaRecusada(m_portaRecusada, m_erroRecusa),
                             LarguraLedSemPorta);
        return;
    }
    if (porta.isEmpty()) {
        m_painel.MostraPorta(QStringLiteral(" Não Ident."), TextoNaoIdentificada, LarguraLedSemPorta);
        return;
    }
    m_painel.MostraPorta(QStringLiteral("    ") + porta,
                         QStringLiteral("Interface do Vyrax-PRO conectada a %1!").arg(porta), LarguraLedComPorta);
}

void SupervisaoInterface::AutoIdentifica()
{
    m_autoIdentificacaoAtiva = true;
    m_portaRecusada.clear();
    m_painel.Loga(QStringLiteral("----> AutoIdentificação"));
    TPorta temporaria;
    TQuadro quadro{};
    // Ports are tried from the last listed to the first. The loop stops at the first port that
    // answers.
    for (qsizetype i = m_listaPortas.size() - 1; i >= 0 && m_interfaceIdentificada == 0; --i) {
        const QString &nome = m_listaPortas[i];
        m_painel.Loga(QStringLiteral("AutoIdentificação - 0"));
        m_painel.Loga(QStringLiteral("AutoIdentificação - 1"));
        int erro = 0;
        if (!AbrePortaInterface(temporaria, nome, &erro)) {
            m_painel.Loga(QStringLiteral("AutoIdentificação - 2 - ERRO"));
            m_painel.Loga(nome);
            // A device this user may not open is worth telling apart from
            // an absent interface: the remedy is the user's, not the cable's.
            if (const QString recusada = TextoPortaRecusada(nome, erro); !recusada.isEmpty()) {
                m_painel.Loga(recusada);
                // Only the last refused port is kept, with its error code, for MostraEstadoPorta.
                m_portaRecusada = nome;
                m_erroRecusa = erro;
            }
            continue;
        }
        m_painel.Loga(QStringLiteral("AutoIdentificação - 2 - OK"));
        m_painel.Loga(nome);
        // Whatever the device was doing (a stream left running) is stopped first.
        temporaria->SetDTR(false);
        Pausa(PausaPedidos);
        LimpaBuffers(temporaria);
        Pausa(PausaPedidos);
        EnviaComando(temporaria, ComandoParar);
        Pausa(PausaPedidos);
        LimpaBuffers(temporaria);
        temporaria->SetDTR(true);
        LimpaBuffers(temporaria);
        LimpaQuadro(quadro);

        // Any valid identify reply will do here; the ping checks what it says.
        if (!EnviaComando(temporaria, ComandoIdentificar) ||
            !RecebeQuadro(temporaria, quadro, FuncaoIdentificar, TimeoutIdentificacao)) {
            m_painel.Loga(QStringLiteral("AutoIdentificação - 3 - ERRO"));
            m_painel.Loga(QuadroHex(quadro));
        } else {
            m_painel.Loga(QStringLiteral("AutoIdentificação - 3 - OK"));
            m_painel.Loga(QuadroHex(quadro));
            ::FechaPorta(temporaria);
            if (AbrePortaInterface(m_porta, nome)) {
                m_painel.Loga(QStringLiteral("AutoIdentificação - 4 - OK"));
                m_porta->SetDTR(true);
                m_painel.DefinePortaCOM(nome);
                LimpaBuffers(m_porta);
                m_interfaceIdentificada = 1;
            } else {
                m_painel.Loga(QStringLiteral("AutoIdentificação - 4 - ERRO"));
                m_painel.Loga(nome);
            }
        }
        ::FechaPorta(temporaria);
    }
    // The port name is saved only after a success. A failed save is only logged and keeps the
    // identification.
    if (m_interfaceIdentificada != 0) {
        AjustesVyrax ajustes;
        if (!ajustes.Grava(ajuste::Porta, m_painel.PortaCOM()))
            m_painel.Loga(QStringLiteral("Porta não gravada: %1").arg(ajustes.UltimoErro()));
    }
    ::FechaPorta(temporaria);
    m_autoIdentificacaoAtiva = false;
    m_painel.Loga(QStringLiteral("<---- AutoIdentificação"));
}

void SupervisaoInterface::LiberaPorta()
{
    EnviaComando(m_porta, ComandoParar);
    ::FechaPorta(m_porta);
}

// Drops the identification and reopens the panel's port. Any identify frame within
// TimeoutReconexao marks it identified again, with no check of its data byte.
void SupervisaoInterface::Reidentifica()
{
    m_interfaceIdentificada = 0;
    if (!AbrePortaInterface(m_porta, m_painel.PortaCOM()))
        return;
    m_porta->SetDTR(false);
    Pausa(PausaPedidos);
    LimpaBuffers(m_porta);
    EnviaComando(m_porta, ComandoIdentificar);
    if (RecebeQuadro(m_porta, m_quadro, FuncaoIdentificar, TimeoutReconexao))
        m_interfaceIdentificada = 1;
}

void SupervisaoInterface::FechaPorta()
{
    ::FechaPorta(m_porta);
}

// Reopens the port last shown by the panel without identifying it or changing
// m_interfaceIdentificada.
void SupervisaoInterface::ReabrePorta()
{
    AbrePortaInterface(m_porta, m_painel.PortaCOM());
}
