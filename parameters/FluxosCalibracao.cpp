/*
 * Runs each calibration flow as a sequence of prompts, series and writes to the transducer's slot,
 * and returns a Desfecho that tells the window whether to resume its live reading and whether to
 * focus the transducer selector. The calibrated and tared flags and the index and tare texts are
 * held in m_estado, and every change goes through Muda, which notifies AoMudar. Series share the
 * port and m_quadro with the live reading, so each series ends with m_leitura.Reinicia. The next
 * refresh then configures the interface again for automatic reading. Failures of a series or of a
 * write end in Interrompe after their message.
 */
#include "FluxosCalibracao.h"

#include "AjustesVyrax.h"
#include "Aquisicao.h"
#include "Calibracao.h"
#include "Numeros.h"
#include "SlotsCalibracao.h"
#include "SupervisaoInterface.h"
#include "TabelaDados.h"

namespace {

const QString Atencao = QStringLiteral("Atenção");
const QString ErroCalibracao = QStringLiteral("Erro de calibração");
const QString CalibracaoSemPeso = QStringLiteral("Calibração sem peso");
const QString DeixeSemPeso =
    QStringLiteral("Deixe o transdutor sem peso e clique em SIM para efetuar a calibração.");
const QString FalhaPlaca = QStringLiteral("Não foi possível configurar a placa, aguarde e tente novamente.");
const QString TituloEditar = QStringLiteral("Vyrax-PRO - Editar");

// Retoma lets the refresh go on reading; Interrompe makes it wait for the next action. Neither
// moves the focus.
constexpr FluxosCalibracao::Desfecho Retoma{true, false};
constexpr FluxosCalibracao::Desfecho Interrompe{false, false};

// The slot follows from the frequency selector's text, and FrequenciaDoSlot gives the rate the
// flows run at.
int Slot(const FluxosCalibracao::Campos &campos) { return SlotDaFrequencia(campos.frequencia); }

// Edit and zero configure the interface at the stored frequency; their
// series, like every other, runs at the selected one.
int FrequenciaGravada() { return int(AjustesVyrax().Inteiro(ajuste::Frequencia)); }

} // namespace

// Keeps references to the table, the message service and the port, which must outlive this object;
// the live reading works on the same port.
FluxosCalibracao::FluxosCalibracao(TabelaDados &tbeqp, Mensagens &mensagens, TPorta &portaInterface,
                                   QString nomePorta, QWidget *pai)
    : m_tbeqp(tbeqp), m_mensagens(mensagens), m_porta(portaInterface), m_pai(pai),
      m_leitura(portaInterface, std::move(nomePorta))
{
}

// The state is stored before the callback runs, so Atual already returns it inside AoMudar.
void FluxosCalibracao::Muda(const Estado &estado)
{
    m_estado = estado;
    if (AoMudar)
        AoMudar(m_estado);
}

// Every notice has only an OK button and belongs to m_pai.
void FluxosCalibracao::Aviso(const QString &titulo, const QString &texto, Icone icone)
{
    m_mensagens.Caixa(m_pai, titulo, texto, icone, Botoes::Ok);
}

// An empty name falls back to the equipment stored in the settings; the result is false when that
// is empty too or the table has no row with that name.
bool FluxosCalibracao::Localiza(const QString &transdutor)
{
    QString nome = transdutor;
    if (nome.isEmpty())
        nome = AjustesVyrax().Texto(ajuste::Equipamento, {});
    return !nome.isEmpty() && m_tbeqp.Locate(QStringLiteral("Equipamento"), nome);
}

std::optional<std::uint32_t> FluxosCalibracao::Refresca(const Campos &campos)
{
    const int slot = Slot(campos);
    AjustesVyrax ajustes;
    if (Localiza(campos.transdutor))
        EspelhaSlot(m_tbeqp, ajustes, slot);
    else
        EspelhaSemTransdutor(ajustes);

    Estado estado = m_estado;
    estado.calibrado = ajustes.Inteiro(ajuste::Calibrado) == 1;
    estado.tara = ajustes.Texto(ajuste::Tara) == QLatin1String("1");
    // A slot below 1 reads no Cal setting and uses index 1.
    const QString cal = slot >= 1 ? ajustes.Texto(ajuste::Cal(slot)) : QStringLiteral("1");
    // An index that is not a number shows as 0 with one decimal; the zero value keeps three
    // decimals.
    estado.indice = numeros::Fixo(numeros::LeDecimal(cal).value_or(0), 1);
    estado.valorZero =
        numeros::Fixo(numeros::LeDecimal(ajustes.Texto(ajuste::ValorZerado, QStringLiteral("0"))).value_or(0), 3);
    // Written only when the text differs, so a pass that changes nothing does not rewrite the
    // settings.
    if (ajustes.Texto(ajuste::IndiceCorrecao, {}) != estado.indice)
        ajustes.Grava(ajuste::IndiceCorrecao, estado.indice);
    // Notified on every pass, whether anything changed or not.
    Muda(estado);
    // Passo does not wait for the interface: it sends a request or collects a reply, so most
    // passes return nothing and the pass that collects a reading returns it.
    return m_leitura.Passo(FrequenciaDoSlot(slot));
}

std::optional<FluxosCalibracao::Desfecho> FluxosCalibracao::ConfereTransdutor(const Campos &campos)
{
    // nullopt means the transducer was found and made current, and the flow goes on.
    if (!campos.transdutor.isEmpty() && Localiza(campos.transdutor))
        return std::nullopt;
    // Transducers exist but none is selected, so the selector takes the focus.
    if (!m_tbeqp.IsEmpty()) {
        Aviso(Atencao, QStringLiteral("Selecione um Equipamento."), Icone::Exclamacao);
        return Desfecho{true, true};
    }
    // With none registered the registry opens, and the flow ends with the reading resumed.
    Aviso(Atencao, QStringLiteral("É necessário o cadastro de pelo menos um Equipamento."), Icone::Exclamacao);
    if (AbreCadastro)
        AbreCadastro();
    return Retoma;
}

bool FluxosCalibracao::PreparaPorta(int frequenciaHz, bool zerando)
{
    // Drops a live request still in flight, so its late reply is not read as the reply to the
    // configure request below.
    m_leitura.Reinicia();
    if (!m_porta || !m_porta->InstanceActive())
        AbrePortaInterface(m_porta, m_leitura.NomePorta());
    // Purged on both sides of the configuration, so stale bytes before it and any left after it do
    // not reach the next frame read.
    LimpaBuffers(m_porta);
    const bool configurada = ConfiguraInterface(m_porta, m_quadro, frequenciaHz, zerando);
    LimpaBuffers(m_porta);
    return configurada;
}

ResultadoSerie FluxosCalibracao::Serie(int frequenciaHz, bool semConfigurar)
{
    // The bar gets LeiturasPorSerie steps, 250 at 50 Hz.
    if (progresso.inicio)
        progresso.inicio(LeiturasPorSerie(frequenciaHz));
    const ResultadoSerie serie = MediaBruta(
        m_porta, m_quadro, frequenciaHz,
        [this](int feitas) {
            if (progresso.leitura)
                progresso.leitura(feitas);
        },
        semConfigurar);
    // Called whether the series succeeded or failed.
    if (progresso.fim)
        progresso.fim();
    // The series left the interface configured with zeroing; the reset makes the next refresh send
    // a new configure request for the live reading.
    m_leitura.Reinicia();
    return serie;
}

FluxosCalibracao::Desfecho FluxosCalibracao::AvisaSerie(FalhaSerie falha, bool comPonto)
{
    // A configuration failure has its own text; a missing reply or a lost transducer asks to try
    // again, with a final full stop only when comPonto.
    const QString texto = falha == FalhaSerie::Configuracao
                              ? QStringLiteral("Processo de calibração não foi efetuado corretamente!")
                              : QStringLiteral("Processo de calibração não foi efetuado corretamente, tentar novamente") +
                                    (comPonto ? QStringLiteral(".") : QString());
    Aviso(ErroCalibracao, texto, Icone::Exclamacao);
    return Interrompe;
}

FluxosCalibracao::Desfecho FluxosCalibracao::FalhaGravacao()
{
    // The table's own error text is shown.
    Aviso(Atencao, m_tbeqp.Erro(), Icone::Erro);
    return Interrompe;
}

FluxosCalibracao::Desfecho FluxosCalibracao::Calibra(const Campos &campos)
{
    if (const std::optional<Desfecho> falta = ConfereTransdutor(campos))
        return *falta;
    Estado estado = m_estado;
    const int slot = Slot(campos);
    const int frequencia = FrequenciaDoSlot(slot);
    // A configuration failure here is caught by the no-load series, which configures the interface
    // again and reports FalhaSerie::Configuracao.
    PreparaPorta(frequencia, false);
    AjustesVyrax ajustes;

    // A calibrated slot makes this Remover Calibração: the calibration is removed and the index
    // shown goes back to 1,0, with no series.
    if (m_estado.calibrado) {
        if (!RemoveCalibracao(m_tbeqp, ajustes, slot))
            return FalhaGravacao();
        estado.calibrado = false;
        estado.indice = QStringLiteral("1,0");
        Muda(estado);
        Aviso(Atencao, QStringLiteral("Indice de Correção restaurado com sucesso"), Icone::Informacao);
        return Retoma;
    }

    // Declining shows the failure text without the full stop but keeps the reading resumed.
    if (m_mensagens.Caixa(m_pai, CalibracaoSemPeso, DeixeSemPeso, Icone::Pergunta, Botoes::YesNo) != Botao::Yes) {
        AvisaSerie(FalhaSerie::SemResposta, false);
        return Retoma;
    }
    // Nothing is written until both series went through: a transducer that
    // stops answering in between leaves the slot and the active calibration
    // as they were.
    const ResultadoSerie semPeso = Serie(frequencia, false);
    if (!semPeso.Ok())
        return AvisaSerie(semPeso.falha, true);
    // A load field that is empty or 0 divides by 1.
    const double carga = UmQuandoZero(campos.carga);
    Aviso(CalibracaoSemPeso, QStringLiteral("Calibração sem peso foi realizada com sucesso !"), Icone::Informacao);

    if (m_mensagens.Caixa(m_pai, QStringLiteral("Calibração com peso"),
                          QStringLiteral("Coloque a carga de = ") + campos.carga +
                              QStringLiteral(" (kgf) e clique em SIM para efetuar a calibração!"),
                          Icone::Pergunta, Botoes::YesNo) != Botao::Yes) {
        Aviso(ErroCalibracao, QStringLiteral("Processo de calibração não foi efetuado corretamente!"),
              Icone::Exclamacao);
        return Retoma;
    }
    // The loaded series skips configuring, since the interface is still set up from the no-load
    // one.
    const ResultadoSerie comPeso = Serie(frequencia, true);
    if (!comPeso.Ok())
        return AvisaSerie(comPeso.falha, false);

    // Identical readings give no index: the calibration is refused and the
    // index in use goes back to 1, with the slot as it was.
    const Indice indice = CalculaIndice(semPeso.media, comPeso.media, carga);
    // The settings get the index 1,0, so conversions that read it from there use 1 until a new
    // calibration.
    if (!indice.ok) {
        estado.calibrado = false;
        estado.indice = QStringLiteral("1,0");
        Muda(estado);
        ajustes.Grava(ajuste::IndiceCorrecao, estado.indice);
        Aviso(Atencao,
              QStringLiteral("Atenção\rO procedimento de calibração não foi efetuado corretamente\rFavor repetir o "
                             "processo de calibração"),
              Icone::Exclamacao);
        return Retoma;
    }
    // Both means are written with the index: for example, 1000 without load and 3000 with a load
    // of 10 give 200.
    if (!GravaCalibracao(m_tbeqp, ajustes, slot, {semPeso.media, comPeso.media, indice.valor}))
        return FalhaGravacao();
    estado.calibrado = true;
    // Shown with one decimal, in the form of 1,0.
    estado.indice = numeros::Fixo(indice.valor, 1);
    Muda(estado);
    Aviso(Atencao, QStringLiteral("Calibração efetuada com sucesso\rIndice de correção: ") + estado.indice,
          Icone::Informacao);
    Aviso(QStringLiteral("Vyrax - PRO"), QStringLiteral("Processo de calibração foi efetuado com sucesso !"),
          Icone::Informacao);
    return Retoma;
}

FluxosCalibracao::Desfecho FluxosCalibracao::Edita(const Campos &campos)
{
    // The flow does not stop after opening the registry; the check below decides whether it goes
    // on.
    if (m_tbeqp.IsEmpty()) {
        Aviso(Atencao, QStringLiteral("É necessário o cadastro de pelo menos um Equipamento."), Icone::Exclamacao);
        if (AbreCadastro)
            AbreCadastro();
    }
    if (campos.transdutor.isEmpty() || !Localiza(campos.transdutor)) {
        Aviso(Atencao, QStringLiteral("Selecione um Equipamento."), Icone::Exclamacao);
        // Unlike the other flows, the reading waits and the selector takes the focus.
        return Desfecho{false, true};
    }
    // Configured at the stored frequency, not the selected one; a failure is only reported and the
    // flow goes on.
    if (!PreparaPorta(FrequenciaGravada(), false))
        Aviso(QStringLiteral("Anteção"), FalhaPlaca, Icone::Informacao);
    if (m_mensagens.Caixa(m_pai, CalibracaoSemPeso, DeixeSemPeso, Icone::Informacao, Botoes::OkCancel) != Botao::Ok) {
        Aviso(TituloEditar, QStringLiteral("Calibração cancelada!"), Icone::Exclamacao);
        return Interrompe;
    }
    // The no-load mean is written at once with the index the field shows; the typed index follows
    // below.
    const std::optional<double> semPeso = NovoZero(campos);
    if (!semPeso)
        return Interrompe;

    // The prompt starts at the field's index with three decimals, or 1 when the field is empty or
    // 0.
    const QString atual = numeros::Fixo(UmQuandoZero(campos.indice), 3);
    const QString resposta =
        m_mensagens.Entrada(m_pai, TituloEditar, QStringLiteral("Informe o Índice de Correção:"), atual);
    Estado estado = m_estado;
    // An answer that is empty, 0 or not a number becomes 1.
    estado.indice = numeros::Fixo(UmQuandoZero(resposta), 3);
    // The state shows the new index before the write; a failed write is reported afterwards.
    Muda(estado);
    AjustesVyrax ajustes;
    // The slot is written again with the same no-load mean and the typed index.
    if (!GravaZero(m_tbeqp, ajustes, Slot(campos), *semPeso, estado.indice))
        return FalhaGravacao();
    return Retoma;
}

FluxosCalibracao::Desfecho FluxosCalibracao::Tara(const Campos &campos)
{
    if (const std::optional<Desfecho> falta = ConfereTransdutor(campos))
        return *falta;
    AjustesVyrax ajustes;
    const int slot = Slot(campos);
    Estado estado = m_estado;
    // The index field is kept as it stands, whatever the settings hold.
    estado.indice = campos.indice;
    if (!m_estado.tara) {
        // The corrected load is taken from the state without tare.
        if (!GravaTara(m_tbeqp, ajustes, slot, campos.cargaCorrigida))
            return FalhaGravacao();
        estado.tara = true;
        // The tare field takes the corrected load's text unchanged.
        estado.valorZero = campos.cargaCorrigida;
        Muda(estado);
        Aviso(Atencao, QStringLiteral("Valor de Tara efetuado com sucesso\r Valor: ") + campos.cargaCorrigida,
              Icone::Informacao);
        return Retoma;
    }
    if (!RemoveTara(m_tbeqp, ajustes, slot))
        return FalhaGravacao();
    estado.tara = false;
    // Removing the tare shows the zero value 0,000.
    estado.valorZero = QStringLiteral("0,000");
    Muda(estado);
    Aviso(Atencao, QStringLiteral("Tara removida"), Icone::Informacao);
    return Retoma;
}

FluxosCalibracao::Desfecho FluxosCalibracao::Zera(const Campos &campos)
{
    if (const std::optional<Desfecho> falta = ConfereTransdutor(campos))
        return *falta;
    Pausa(300);
    // Configured with zeroing at the stored frequency; a failure is only reported.
    if (!PreparaPorta(FrequenciaGravada(), true))
        Aviso(QStringLiteral("Anteção"), FalhaPlaca, Icone::Informacao);
    // Declining ends quietly, with the reading resumed.
    if (m_mensagens.Caixa(m_pai, CalibracaoSemPeso, DeixeSemPeso, Icone::Pergunta, Botoes::YesNo) != Botao::Yes)
        return Retoma;
    return NovoZero(campos) ? Retoma : Interrompe;
}

std::optional<double> FluxosCalibracao::NovoZero(const Campos &campos)
{
    const int slot = Slot(campos);
    // With semConfigurar false the series configures the interface itself, with zeroing, at the
    // slot's frequency.
    const ResultadoSerie semPeso = Serie(FrequenciaDoSlot(slot), false);
    if (!semPeso.Ok()) {
        // The message is shown here, so callers only turn the empty result into Interrompe.
        AvisaSerie(semPeso.falha, true);
        return std::nullopt;
    }
    AjustesVyrax ajustes;
    // The zero is the no-load mean in raw counts, written with the index as the field shows it.
    if (!GravaZero(m_tbeqp, ajustes, slot, semPeso.media, campos.indice)) {
        FalhaGravacao();
        return std::nullopt;
    }
    // Edita shows this too, before asking for the index.
    Aviso(QStringLiteral("Zerar"), QStringLiteral("Processo de Zerar realizado com sucesso !"), Icone::Informacao);
    return semPeso.media;
}
