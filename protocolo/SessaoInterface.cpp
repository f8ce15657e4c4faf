#include "SessaoInterface.h"

#include "TextosProtocolo.h"
#include "TiposFuncoes.h"

#include <algorithm>
#include <array>

namespace {

const QString Atencao = QStringLiteral("Atenção");

// The reply to a start or a stop takes up to a second; a read is answered at once.
constexpr int TimeoutTroca = 1000;
constexpr int TimeoutLeitura = 50;
// While a start waits for its reply, each idle pass listens this long, this many times.
constexpr int TimeoutReinicio = 100;
constexpr int MaximoTentativas = 9999;
// A stream whose stop frame is lost ends after this long without a byte.
constexpr qint64 SilencioParada = 1000;
// How long a calibration waits for its sensor's stop confirmation (ticks of
// 100 ms) and how often it asks again.
constexpr int EsperaParadaMaxima = 50;
constexpr int ReenvioParada = 10;
// Bytes taken from the line in one idle pass: a few frames, so the window's
// own events run between passes even when the stream has fallen behind.
constexpr int BytesPorPasso = 160;

QString Decimal3(double valor) { return Formata(QStringLiteral("%10.3f"), valor).trimmed(); }

// The words of a calibration's boxes, for the load cell and for the potentiometer.
struct TextosCalibracao {
    QString CargaInvalida;
    QString TituloZero;
    QString Deixe;
    QString ZeroFeito;
    QString TituloCarga;
    std::function<QString(double)> Coloque;
    std::function<QString(double)> Feito;
};

const TextosCalibracao &Textos(SensorCalibrado sensor)
{
    static const TextosCalibracao carga{
        QStringLiteral("Carga deve ser maior que 0 (zero)!"),
        QStringLiteral("Calibração sem peso"),
        QStringLiteral("Deixe o transdutor sem peso e clique em OK para efetuar a calibração."),
        QStringLiteral("Calibração sem peso foi realizada com sucesso !"),
        QStringLiteral("Calibração com peso"),
        [](double kg) {
            return QStringLiteral("Coloque a carga de ") + Decimal3(kg) + QStringLiteral(" (kg) e clique em OK para efetuar a calibração!");
        },
        [](double) { return QStringLiteral("Calibração com peso foi realizada com sucesso !"); },
    };
    static const TextosCalibracao potenciometro{
        QStringLiteral("Posição deve ser maior que 0 (zero)!"),
        QStringLiteral("Calibração posição 0"),
        QStringLiteral("Deixe o Potenciômetro na posição 0 e clique em OK para efetuar a calibração."),
        QStringLiteral("Calibração Posição 0 foi realizada com sucesso !"),
        QStringLiteral("Calibração Posição"),
        [](double graus) {
            return QStringLiteral("Coloque na Posição %1 e clique em OK para efetuar a calibração!").arg(int(graus));
        },
        [](double graus) { return QStringLiteral("Calibração Posição %1 foi realizada com sucesso !").arg(int(graus)); },
    };
    return sensor == SensorCalibrado::Carga ? carga : potenciometro;
}

} // namespace

// ---- the serial line ---------------------------------------------------------------

std::unique_ptr<LinhaPorta> LinhaPorta::Abre(const QString &nome, int baud, int bitsParada, int buffer, int *erro)
{
    TPorta porta;
    if (!ferramenta::AbrePorta(porta, nome, baud, 8, 'N', bitsParada, false, false, buffer, erro))
        return nullptr;
    return std::unique_ptr<LinhaPorta>(new LinhaPorta(std::move(porta)));
}

LinhaPorta::~LinhaPorta() { ferramenta::FechaPorta(m_porta); }

void LinhaPorta::Envia(std::span<const std::uint8_t> bytes) { m_porta->SendBuffer(bytes.data(), int(bytes.size())); }

int LinhaPorta::Le(std::span<std::uint8_t> destino)
{
    const int quantos = std::min(m_porta->WaitingData(), int(destino.size()));
    return quantos > 0 ? m_porta->RecvBufferEx(destino.data(), quantos, 0) : 0;
}

bool LinhaPorta::Aguarda(int timeoutMs) { return m_porta->AguardaDados(timeoutMs); }
void LinhaPorta::DefineDTR(bool alto) { m_porta->SetDTR(alto); }
void LinhaPorta::Purga() { m_porta->Purge(); }

QString NomeEstado(EstadoSessao estado)
{
    switch (estado) {
    case EstadoSessao::Desconectada: return QStringLiteral("Desconectada");
    case EstadoSessao::Parada: return QStringLiteral("Parada");
    case EstadoSessao::Iniciando: return QStringLiteral("Iniciando");
    case EstadoSessao::Manual: return QStringLiteral("Manual");
    case EstadoSessao::Transmitindo: return QStringLiteral("Transmitindo");
    case EstadoSessao::Parando: return QStringLiteral("Parando");
    case EstadoSessao::EsperandoParada: return QStringLiteral("EsperandoParada");
    case EstadoSessao::CalibrandoSemCarga: return QStringLiteral("CalibrandoSemCarga");
    case EstadoSessao::CalibrandoComCarga: return QStringLiteral("CalibrandoComCarga");
    }
    return {};
}

// ---- the session -------------------------------------------------------------------

SessaoInterface::SessaoInterface(bool registraTrocas) : m_registraTrocas(registraTrocas)
{
    m_desde.start();
    // A timer that runs at once while bytes wait and looks less often
    // otherwise, so an idle tool does not keep a core busy.
    m_ocioso.setTimerType(Qt::PreciseTimer);
    m_ocioso.setInterval(20);
    QObject::connect(&m_ocioso, &QTimer::timeout, [this] { Ocioso(); });
    m_tickParada.setInterval(100);
    QObject::connect(&m_tickParada, &QTimer::timeout, [this] { EsperaParada(); });
}

SessaoInterface::~SessaoInterface() = default;

bool SessaoInterface::Calibrando() const
{
    return m_estado == EstadoSessao::EsperandoParada || m_estado == EstadoSessao::CalibrandoSemCarga
        || m_estado == EstadoSessao::CalibrandoComCarga;
}

bool SessaoInterface::Transmite() const
{
    return EmCorrida() || m_estado == EstadoSessao::CalibrandoSemCarga || m_estado == EstadoSessao::CalibrandoComCarga;
}

void SessaoInterface::MudaEstado(EstadoSessao estado)
{
    if (estado == m_estado)
        return;
    m_estado = estado;
    if (m_obs.Estado)
        m_obs.Estado(estado);
}

void SessaoInterface::Registra(const QStringList &linhas)
{
    if (m_obs.Registro)
        m_obs.Registro(linhas);
}

void SessaoInterface::Avisa(const QString &titulo, const QString &texto, bool erro)
{
    if (m_obs.Aviso)
        m_obs.Aviso(titulo, texto, erro);
}

void SessaoInterface::Envia(std::span<const std::uint8_t> bytes)
{
    if (m_linha)
        m_linha->Envia(bytes);
}

void SessaoInterface::EnviaBloco(const QString &titulo, std::string_view comando)
{
    Registra(CabecalhoBloco(titulo) + LinhasEnvio(HexComando(comando)));
    Envia(comando);
}

void SessaoInterface::DTR(bool alto)
{
    if (m_linha)
        m_linha->DefineDTR(alto);
}

void SessaoInterface::Purga()
{
    if (m_linha)
        m_linha->Purga();
    m_leitor.Reinicia();
    m_fila.clear();
}

void SessaoInterface::Conecta(std::unique_ptr<LinhaSessao> linha)
{
    Desconecta();
    if (!linha)
        return;
    m_linha = std::move(linha);
    while (m_linha->Aguarda(0))
        m_linha->Purga();
    m_leitor.Reinicia();
    MudaEstado(EstadoSessao::Parada);
    m_ocioso.setInterval(20);
    m_ocioso.start();
}

void SessaoInterface::Desconecta()
{
    m_ocioso.stop();
    m_tickParada.stop();
    m_linha.reset();
    m_leitor.Reinicia();
    m_fila.clear();
    m_tentativas = 0;
    m_paradaDesde.reset();
    MudaEstado(EstadoSessao::Desconectada);
}

// ---- receiving -----------------------------------------------------------------------

bool SessaoInterface::Alimenta(int timeoutMs)
{
    if (!m_linha || !m_linha->Aguarda(timeoutMs))
        return false;
    std::array<std::uint8_t, 256> bytes{};
    const int lidos = m_linha->Le(std::span(bytes).first(BytesPorPasso));
    if (lidos <= 0)
        return false;
    m_ultimaChegada = Agora();
    for (LeituraQuadro &leitura : m_leitor.Processa(std::span(bytes).first(std::size_t(lidos))))
        m_fila.push_back(leitura);
    return true;
}

bool SessaoInterface::Recebe(std::uint8_t funcao, int timeoutMs)
{
    const qint64 prazo = Agora() + timeoutMs;
    m_erro = ErroNenhum;
    for (;;) {
        while (!m_fila.empty()) {
            const LeituraQuadro leitura = m_fila.front();
            m_fila.pop_front();
            // Noise before the reply is skipped; the first frame decides.
            if (leitura.Natureza == LeituraQuadro::Tipo::Ruido)
                continue;
            m_resposta = leitura;
            if (leitura.Natureza != LeituraQuadro::Tipo::Quadro) {
                m_erro = leitura.Erro;
                return false;
            }
            if (funcao == 0 || leitura.Funcao() == funcao)
                return true;
            m_erro = ErroFuncaoInvalida;
            return false;
        }
        const qint64 falta = prazo - Agora();
        if (falta < 0 || !Alimenta(int(falta)))
            break;
    }
    // What came of a frame begun shows in the log.
    m_resposta = LeituraQuadro{};
    m_resposta.Bytes.fill(0xFF);
    const std::span<const std::uint8_t> pendente = m_leitor.Pendente();
    m_resposta.Tamanho = int(std::min(pendente.size(), m_resposta.Bytes.size()));
    std::copy_n(pendente.begin(), m_resposta.Tamanho, m_resposta.Bytes.begin());
    m_erro = ErroTimeout;
    return false;
}

void SessaoInterface::MostraErro()
{
    Registra(LinhasErro(m_erro, m_resposta.Bytes));
}

// ---- exchanges -----------------------------------------------------------------------

bool SessaoInterface::Identifica(TQuadroCurto &resposta)
{
    EnviaBloco(QStringLiteral("Identificação:"), ComandoIdentificar);
    const bool ok = Recebe(FuncaoIdentificar, TimeoutTroca);
    Registra(LinhasRetorno(m_resposta.Hex()));
    if (ok)
        Registra(LinhasIdentificacao(m_resposta.Bytes));
    else
        MostraErro();
    Registra({Separador()});
    resposta = m_resposta.Bytes;
    return ok;
}

bool SessaoInterface::EnviaConfiguracao(int taxa, std::uint8_t modo)
{
    TQuadroCurto quadro{};
    MontaConfiguracao(quadro, std::uint16_t(taxa), modo);
    if (m_registraTrocas)
        Registra(LinhasEnvio(QuadroHex(quadro)));
    Envia(std::span(quadro).first(TamanhoConfiguracao));
    const bool ok = Recebe(FuncaoConfigurar, TimeoutTroca);
    if (m_registraTrocas)
        Registra(LinhasRetorno(m_resposta.Hex()));
    return ok;
}

bool SessaoInterface::Configura(const QStringList &cabecalho, int taxa, std::uint8_t modo)
{
    Registra(cabecalho);
    const bool ok = EnviaConfiguracao(taxa, modo);
    if (!ok)
        MostraErro();
    Registra({Separador()});
    return ok;
}

void SessaoInterface::PreparaInicio()
{
    Purga();
    DTR(true);
}

void SessaoInterface::Inicia(bool automatica)
{
    m_automatica = automatica;
    EnviaBloco(QStringLiteral("Iniciar:"), ComandoIniciar);
    if (Recebe(FuncaoIniciar, TimeoutTroca))
        return ConcluiInicio(0);
    // The reply is listened for again from the idle pass, so the window
    // stays usable and "Parar" can give up.
    m_tentativas = 1;
    Registra(QStringList{QString::number(m_tentativas), m_resposta.Hex()} + LinhasErro(m_erro, m_resposta.Bytes));
    MudaEstado(EstadoSessao::Iniciando);
}

void SessaoInterface::EsperaInicio()
{
    if (Recebe(FuncaoIniciar, TimeoutReinicio))
        return ConcluiInicio(m_tentativas);
    ++m_tentativas;
    Registra(QStringList{QString::number(m_tentativas), m_resposta.Hex()} + LinhasErro(m_erro, m_resposta.Bytes));
    if (m_tentativas > MaximoTentativas)
        Para();
}

void SessaoInterface::ConcluiInicio(int tentativas)
{
    m_tentativas = 0;
    if (tentativas > 0)
        Registra({QString(), Separador()});
    Registra(LinhasRetorno(m_resposta.Hex()) + QStringList{Separador()});
    m_paradaDesde.reset();
    MudaEstado(m_automatica ? EstadoSessao::Transmitindo : EstadoSessao::Manual);
    if (m_obs.Iniciada)
        m_obs.Iniciada(m_automatica);
}

bool SessaoInterface::Le(bool releitura, const std::function<void(const TQuadroCurto &)> &amostras)
{
    bool ok = false;
    if (releitura) {
        EnviaBloco(QStringLiteral("Reler:"), ComandoReler);
        ok = Recebe(FuncaoReler, TimeoutLeitura);
        Registra(LinhasRetorno(m_resposta.Hex()));
    } else {
        // The reply of a read is not written out: its sample lines follow.
        EnviaBloco(QStringLiteral("Ler \"Manual\":"), ComandoLer);
        Registra({QStringLiteral("Mensagem de retorno:"), QString()});
        ok = Recebe(FuncaoLer, TimeoutLeitura);
    }
    if (ok)
        amostras(m_resposta.Bytes);
    else
        MostraErro();
    Registra({Separador()});
    return ok;
}

void SessaoInterface::PedeParadaDTR()
{
    // The interface answers the falling DTR with its stop frame, which the idle pass takes.
    DTR(false);
    if (!m_paradaDesde) {
        m_paradaDesde = Agora();
        m_ultimaChegada = *m_paradaDesde;
    }
}

bool SessaoInterface::Para()
{
    if (EmCorrida()) {
        PedeParadaDTR();
        MudaEstado(EstadoSessao::Parando);
        return false;
    }
    m_tentativas = 0;
    if (m_estado == EstadoSessao::Iniciando)
        MudaEstado(EstadoSessao::Parada);
    EnviaBloco(QStringLiteral("Parar:"), ComandoParar);
    const bool ok = Recebe(FuncaoParar, TimeoutTroca);
    Registra(LinhasRetorno(m_resposta.Hex()));
    if (!ok) {
        MostraErro();
        Registra({Separador()});
        return false;
    }
    Registra({Separador()});
    MudaEstado(EstadoSessao::Parada);
    if (m_obs.FimTransmissao)
        m_obs.FimTransmissao();
    return true;
}

// ---- the stream --------------------------------------------------------------------------

void SessaoInterface::Ocioso()
{
    if (m_estado == EstadoSessao::Iniciando) {
        m_ocioso.setInterval(0);
        return EsperaInicio();
    }
    if (!Transmite()) {
        m_ocioso.setInterval(20);
        return;
    }
    const bool chegou = Alimenta(0);
    // Bytes waiting are read at once with nothing in between but the
    // window's own events; between frames the pass looks again after a
    // millisecond instead of spinning.
    m_ocioso.setInterval(chegou ? 0 : 1);
    // A stop frame lost on the line would leave the stream (or the
    // calibration measurement) waiting for ever: a second of silence after
    // the DTR drop ends it as the frame would.
    const qint64 agora = Agora();
    if (!chegou && m_fila.empty() && m_paradaDesde && agora - m_ultimaChegada > SilencioParada) {
        if (m_estado == EstadoSessao::CalibrandoSemCarga || m_estado == EstadoSessao::CalibrandoComCarga)
            return FimMedicao();
        return FimTransmissao();
    }
    // One at a time: what a frame starts (the end of a run, the next step of
    // a calibration) may take the frames behind it itself.
    while (!m_fila.empty() && Transmite()) {
        const LeituraQuadro leitura = m_fila.front();
        m_fila.pop_front();
        Trata(leitura);
    }
}

void SessaoInterface::Trata(const LeituraQuadro &leitura)
{
    const bool medindo = m_estado == EstadoSessao::CalibrandoSemCarga || m_estado == EstadoSessao::CalibrandoComCarga;
    if (leitura.Natureza != LeituraQuadro::Tipo::Quadro) {
        if (m_registraTrocas)
            Registra(QStringList{QString(), leitura.Hex()} + LinhasErro(leitura.Erro, leitura.Bytes));
        return;
    }
    if (leitura.Funcao() == FuncaoLer) {
        const auto bruto = std::int32_t(ValorAmostra(leitura.Bytes.data()));
        if (medindo)
            return AmostraCalibracao(bruto);
        if (m_obs.Amostra)
            m_obs.Amostra(bruto, leitura);
        return;
    }
    if (leitura.Funcao() != FuncaoParar)
        return;
    if (medindo)
        return FimMedicao();
    FimTransmissao();
}

void SessaoInterface::FimTransmissao()
{
    m_paradaDesde.reset();
    MudaEstado(EstadoSessao::Parada);
    // The stop went out as the DTR drop; the log shows it as the stop request.
    Registra(CabecalhoBloco(QStringLiteral("Parar:")) + LinhasEnvio(HexComando(ComandoParar)) + QStringList{Separador()});
    Purga();
    Purga();
    DTR(true);
    if (m_obs.FimTransmissao)
        m_obs.FimTransmissao();
}

// ---- calibration ----------------------------------------------------------------------------

void SessaoInterface::FalhaCalibracao(const QString &texto)
{
    m_tickParada.stop();
    m_paradaDesde.reset();
    if (m_estado != EstadoSessao::Desconectada)
        MudaEstado(EstadoSessao::Parada);
    if (m_obs.ProgressoCalibracao)
        m_obs.ProgressoCalibracao(0);
    Avisa(Atencao, texto, true);
}

void SessaoInterface::Calibra(SensorCalibrado sensor, std::function<ParametrosCalibracao()> parametros)
{
    // A click while the sensor is asked to stop cancels the calibration.
    if (m_estado == EstadoSessao::EsperandoParada)
        return FalhaCalibracao(QStringLiteral("Calibração cancelada."));
    if (!m_linha)
        return;
    if (m_estado == EstadoSessao::CalibrandoSemCarga || m_estado == EstadoSessao::CalibrandoComCarga) {
        // A click in the middle of a measurement ends it with what it got;
        // the sensor is stopped first so its stream does not run into the next step.
        const bool semCarga = m_estado == EstadoSessao::CalibrandoSemCarga;
        MudaEstado(EstadoSessao::Parada);
        EncerraFluxo();
        return PassoCalibracao(semCarga);
    }
    m_sensor = sensor;
    m_parametros = std::move(parametros);
    if (m_obs.ProgressoCalibracao)
        m_obs.ProgressoCalibracao(0);
    // The sensor may still be streaming: it is asked to stop, and asked again
    // every second, for five seconds at most; a click on "Calibrar" meanwhile
    // cancels. The window stays usable while it waits.
    m_paradaDesde.reset();
    DTR(false);
    Envia(ComandoParar);
    m_esperaParada = 0;
    MudaEstado(EstadoSessao::EsperandoParada);
    m_tickParada.start();
}

void SessaoInterface::EsperaParada()
{
    if (m_estado != EstadoSessao::EsperandoParada)
        return m_tickParada.stop();
    if (!m_linha)
        return FalhaCalibracao(QStringLiteral("O sensor foi desconectado."));
    while (Alimenta(0)) {
    }
    while (!m_fila.empty()) {
        const LeituraQuadro leitura = m_fila.front();
        m_fila.pop_front();
        if (leitura.Natureza == LeituraQuadro::Tipo::Quadro && leitura.Funcao() == FuncaoParar)
            return ContinuaCalibracao();
    }
    if (++m_esperaParada >= EsperaParadaMaxima)
        return FalhaCalibracao(QStringLiteral("O sensor não confirmou a parada. Verifique a conexão e tente de novo."));
    if (m_esperaParada % ReenvioParada == 0) {
        Purga();
        Envia(ComandoParar);
    }
}

bool SessaoInterface::ConfiguraSensor(int taxa, std::uint8_t modo)
{
    if (m_registraTrocas)
        return Configura(CabecalhoBloco(QStringLiteral("Calibração:")), taxa, modo);
    return EnviaConfiguracao(taxa, modo);
}

void SessaoInterface::ContinuaCalibracao()
{
    m_tickParada.stop();
    MudaEstado(EstadoSessao::Parada);
    Purga();
    DTR(true);
    const TextosCalibracao &textos = Textos(m_sensor);
    const ParametrosCalibracao parametros = m_parametros();
    if (parametros.Carga <= 0)
        return FalhaCalibracao(textos.CargaInvalida);
    if (!ConfiguraSensor(parametros.Taxa, ModoAutomatico))
        return FalhaCalibracao(QStringLiteral("Erro na Configuração!"));
    Avisa(textos.TituloZero, textos.Deixe);
    if (!IniciaMedicao())
        return;
    MudaEstado(EstadoSessao::CalibrandoSemCarga);
}

bool SessaoInterface::IniciaMedicao()
{
    m_medicao.Reinicia(m_parametros().Amostras);
    if (m_obs.InicioMedicao)
        m_obs.InicioMedicao(std::max(1, m_medicao.Amostras()));
    return IniciaFluxo();
}

bool SessaoInterface::IniciaFluxo()
{
    DTR(true);
    Envia(ComandoIniciar);
    if (!Recebe(FuncaoIniciar, TimeoutTroca)) {
        FalhaCalibracao(QStringLiteral("Erro ao Iniciar Leitura"));
        return false;
    }
    m_paradaDesde.reset();
    return true;
}

void SessaoInterface::AmostraCalibracao(std::int32_t bruto)
{
    if (m_medicao.Adiciona(bruto)) {
        if (m_obs.ProgressoCalibracao)
            m_obs.ProgressoCalibracao(m_medicao.Contadas());
        return;
    }
    // Enough samples: the falling DTR makes the sensor stop and confirm.
    PedeParadaDTR();
}

void SessaoInterface::FimMedicao()
{
    const bool semCarga = m_estado == EstadoSessao::CalibrandoSemCarga;
    m_paradaDesde.reset();
    MudaEstado(EstadoSessao::Parada);
    DTR(true);
    PassoCalibracao(semCarga);
}

void SessaoInterface::EncerraFluxo()
{
    DTR(false);
    // Frames already on their way are read until the stop confirms (a second at most).
    const qint64 fim = Agora() + 1000;
    for (bool parou = false; !parou;) {
        while (!m_fila.empty() && !parou) {
            const LeituraQuadro leitura = m_fila.front();
            m_fila.pop_front();
            parou = leitura.Natureza == LeituraQuadro::Tipo::Quadro && leitura.Funcao() == FuncaoParar;
        }
        const qint64 falta = fim - Agora();
        if (parou || falta <= 0)
            break;
        Alimenta(int(std::min<qint64>(falta, 20)));
    }
    Purga();
    DTR(true);
    m_paradaDesde.reset();
}

void SessaoInterface::PassoCalibracao(bool semCarga)
{
    const std::optional<int> media = m_medicao.Media();
    if (!media)
        return FalhaCalibracao(QStringLiteral("Nenhuma amostra foi lida do sensor!"));
    const TextosCalibracao &textos = Textos(m_sensor);
    if (semCarga) {
        m_zero = *media;
        if (m_obs.ZeroMedido)
            m_obs.ZeroMedido(*media);
        Avisa(textos.TituloZero, textos.ZeroFeito);
        Avisa(textos.TituloCarga, textos.Coloque(m_parametros().Carga));
        if (!IniciaMedicao())
            return;
        MudaEstado(EstadoSessao::CalibrandoComCarga);
        return;
    }
    if (m_obs.ProgressoCalibracao)
        m_obs.ProgressoCalibracao(0);
    const double carga = m_parametros().Carga;
    const std::optional<double> indice = IndiceDe(*media, m_zero, carga);
    if (!indice)
        return FalhaCalibracao(textos.CargaInvalida);
    if (m_obs.Calibrado)
        m_obs.Calibrado(*media, *indice);
    Avisa(QStringLiteral("Calibração com peso"), textos.Feito(carga));
    if (m_obs.Concluida)
        m_obs.Concluida();
}

bool SessaoInterface::IniciaTransmissao(int taxa, std::uint8_t modo)
{
    ConfiguraSensor(taxa, modo);
    if (!IniciaFluxo())
        return false;
    MudaEstado(EstadoSessao::Transmitindo);
    return true;
}
