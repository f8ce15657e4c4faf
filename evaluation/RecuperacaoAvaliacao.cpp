/*
 * Recovers evaluations whose journals were left behind when the program stopped. DiariosPendentes
 * lists journals that no running program holds, oldest first, and drops orphaned confirmation
 * marks. RecuperaDiario reads a journal and rebuilds the evaluation by feeding its values and
 * recorded window answers through a fresh engine. It then checks the confirmation mark and the
 * database to see whether the evaluation is already stored; if not, it saves it and writes the
 * mark. The journal is removed only when it was empty, already stored or newly saved.
 */
#include "RecuperacaoAvaliacao.h"

#include "Tfdados.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <deque>

namespace {

// True when a running program holds the journal open for writing.
bool EmUso(const QString &arquivo)
{
    // A file that cannot be opened counts as free. The exclusive lock is given back when the
    // descriptor closes, so testing does not keep the journal.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !livre;
}

} // namespace

// Evaluation `numero` is this journal's when it has the same person, day and
// every sample row of the rebuilt evaluation. A commit that did not go
// through leaves the number free or to another station's evaluation.
int AvaliacaoJaGuardada(Tfdados &dados, const QString &arquivo, const Reconstrucao &reconstrucao)
{
    // Without a positive mark number, nothing is counted as stored.
    const int numero = LeMarcaConfirmacao(arquivo);
    if (numero <= 0)
        return 0;
    const QVariantMap iguais{{QStringLiteral("avaliacao"), numero}};
    const QList<QSqlRecord> cabecalho = dados.Consulta(
        QStringLiteral("SELECT \"Avaliado\", \"Data\" FROM \"TBresultados\" WHERE \"Avaliacao\" = :avaliacao"), iguais);
    // Exactly one header row must match the name and the calendar day; the time of day is not
    // compared.
    if (cabecalho.size() != 1 || cabecalho.front().value(0).toString() != reconstrucao.Cabecalho().Pessoa.nome
        || cabecalho.front().value(1).toDate() != reconstrucao.Cabecalho().Data.date())
        return 0;
    const QList<QSqlRecord> linhas = dados.Consulta(
        QStringLiteral("SELECT count(*) FROM \"TBdados\" WHERE \"Avaliacao\" = :avaliacao"), iguais);
    // The row count must be NumAmostras() + 1, the kept samples plus the closing row. For example,
    // 500 samples need 501 rows.
    return linhas.size() == 1 && linhas.front().value(0).toLongLong() == reconstrucao.NumAmostras() + 1 ? numero : 0;
}

void RemoveDiario(const QString &arquivo)
{
    QFile::remove(arquivo);
    QFile::remove(ArquivoConfirmacao(arquivo));
}

QStringList DiariosPendentes(const QString &pasta)
{
    QStringList arquivos;
    const QDir dir(pasta);
    // This is the suffix that every mark file shares, so a mark is recognised by its name ending
    // and its journal's name is found by chopping the suffix off.
    const QString marca = ArquivoConfirmacao(QString());
    // Hidden files are included, and the reversed time order lists the oldest journals first.
    for (const QString &nome : dir.entryList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed)) {
        const QString arquivo = dir.filePath(nome);
        if (nome.endsWith(marca)) {
            // The save that wrote it finished and removed its journal, but
            // stopped before the mark went.
            if (!QFile::exists(arquivo.chopped(marca.size())))
                QFile::remove(arquivo);
            continue;
        }
        if (!EmUso(arquivo))
            arquivos << arquivo;
    }
    return arquivos;
}

QString DescreveDiario(const LeituraDiario &diario)
{
    const CabecalhoAvaliacao &c = diario.Inicio.Cabecalho;
    return QStringLiteral("%1, %2, %3 amostras")
        .arg(c.Pessoa.nome.isEmpty() ? QStringLiteral("(sem nome)") : c.Pessoa.nome,
             c.Data.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
        .arg(diario.Valores.size());
}

// The engine with a host that answers every window as the journal says and
// restarts acquisition as it did.
struct Reconstrucao::Motor final : PainelAvaliacao, ControleLeitura {
    // The answers are queued in the order the windows were closed, and each window the replay
    // opens takes the next one.
    explicit Motor(const LeituraDiario &diario) : motor(*this, *this)
    {
        for (const EventoDiario &e : diario.Eventos)
            if (e.tipo == EventoDiario::Tipo::JanelaFechada)
                respostas.push_back(e);
    }

    // A window the journal never saw closed was open when the program
    // stopped: the evaluation ends there.
    RespostaJanela AbreJanela(const DadosJanela &) override
    {
        // With no answer left, the window is cancelled and no restart is allowed, so the
        // evaluation ends inside this window.
        if (respostas.empty()) {
            reinicia = false;
            return RespostaJanela::Cancelar;
        }
        const EventoDiario e = respostas.front();
        respostas.pop_front();
        reinicia = e.Reiniciou;
        return e.Resposta;
    }
    void SalvaAvaliacao(const FimAvaliacao &f) override { fim = f; }
    void ParaLeitura() override {}
    // Gives the Reiniciou of the last answered window (true before any), so a failed restart ends
    // the replay where it ended the test.
    bool IniciaLeitura() override { return reinicia; }
    void ZeraEntradaLote() override {}

    MotorAvaliacao motor;
    std::deque<EventoDiario> respostas;
    bool reinicia = true;
    FimAvaliacao fim;
};

Reconstrucao::Reconstrucao(const LeituraDiario &diario)
    : m_motor(std::make_unique<Motor>(diario)),
      m_ajustes(RegistroIni::NaMemoria({{SecaoDados, diario.Inicio.Ajustes}})),
      m_cabecalho(diario.Inicio.Cabecalho)
{
    MotorAvaliacao &motor = m_motor->motor;
    motor.Inicia(CarregaConfiguracao(m_ajustes, diario.Inicio.Nomes), diario.Inicio.Peso);

    // Each value as it was handed over; an end that came from outside the
    // engine step (duration, keys, a silent interface) where it came.
    const std::vector<double> &valores = diario.Valores;
    std::size_t evento = 0;
    // The loop runs one step past the last value, so an end recorded after the final value still
    // applies. An event at Posicao p acts before value p is processed; for example, an end at 3
    // comes after values 0..2.
    for (std::size_t i = 0; i <= valores.size() && !motor.Encerrada(); ++i) {
        for (; evento < diario.Eventos.size() && diario.Eventos[evento].Posicao <= i; ++evento)
            if (diario.Eventos[evento].tipo == EventoDiario::Tipo::Fim)
                motor.Encerra(diario.Eventos[evento].fim);
        // The guard keeps to ProcessaAmostra's precondition that the table is not full.
        if (i < valores.size() && !motor.Encerrada() && motor.NumAmostras() < LimiteAmostras)
            motor.ProcessaAmostra(valores[i]);
    }
    // This call gives Interrompida only when nothing ended the replay; otherwise Encerra does
    // nothing and the earlier reason stays.
    motor.Encerra({MotivoFim::Interrompida, {}});
    m_fim = m_motor->fim;
}

Reconstrucao::~Reconstrucao() = default;

const ConfiguracaoTeste &Reconstrucao::Configuracao() const { return m_motor->motor.Configuracao(); }
int Reconstrucao::NumAmostras() const { return m_motor->motor.NumAmostras(); }
const TabelaRegistros &Reconstrucao::Amostras() const { return m_motor->motor.Amostras(); }

ResultadoSalvamento Reconstrucao::Salva(Tfdados &dados, const std::function<void(int, int)> &progresso,
                                        const std::function<void(int)> &confirmando)
{
    MotorAvaliacao &motor = m_motor->motor;
    return SalvaAvaliacaoBanco(dados, m_ajustes, motor.Configuracao(), m_cabecalho, motor.Amostras(),
                               motor.NumAmostras(), progresso, confirmando);
}

Recuperada RecuperaDiario(Tfdados &dados, const QString &arquivo, const std::function<void(int, int)> &progresso)
{
    Recuperada r;
    r.Arquivo = arquivo;
    const LeituraDiario diario = LeDiario(arquivo);
    // Strange or unreadable journals are refused and left in place; empty ones are removed.
    switch (diario.estado) {
    case LeituraDiario::Estado::Estranho:
    case LeituraDiario::Estado::Ilegivel:
        r.estado = Recuperada::Estado::Recusado;
        r.Mensagem = diario.Erro + QStringLiteral("; o arquivo foi deixado onde está.");
        return r;
    case LeituraDiario::Estado::Vazio:
        r.estado = Recuperada::Estado::Vazio;
        RemoveDiario(arquivo);
        r.Mensagem = diario.Erro + QStringLiteral("; o diário foi removido.");
        return r;
    case LeituraDiario::Estado::Completo:
    case LeituraDiario::Estado::Danificado: break;
    }
    Reconstrucao reconstrucao(diario);
    r.Amostras = reconstrucao.NumAmostras();
    // The check comes before saving, so a save that committed but was stopped before it removed
    // its journal is not stored a second time.
    if (const int marcada = AvaliacaoJaGuardada(dados, arquivo, reconstrucao)) {
        r.estado = Recuperada::Estado::JaSalva;
        r.Avaliacao = marcada;
        RemoveDiario(arquivo);
        r.Mensagem = QStringLiteral("A avaliação %1 já estava salva (%2); o diário foi removido.")
                         .arg(marcada)
                         .arg(DescreveDiario(diario));
        return r;
    }
    const ResultadoSalvamento salvo =
        reconstrucao.Salva(dados, progresso, [&arquivo](int numero) { MarcaConfirmacao(arquivo, numero); });
    if (!salvo.Salva) {
        r.estado = Recuperada::Estado::FalhaSalvar;
        r.Mensagem = salvo.Erro + QStringLiteral(" O diário foi mantido para uma nova tentativa.");
        return r;
    }
    r.estado = Recuperada::Estado::Salva;
    r.Avaliacao = salvo.Avaliacao;
    RemoveDiario(arquivo);
    r.Mensagem = QStringLiteral("Avaliação %1 recuperada (%2)").arg(salvo.Avaliacao).arg(DescreveDiario(diario));
    // A damaged journal is still saved, with its read error appended to the message.
    if (diario.estado == LeituraDiario::Estado::Danificado)
        r.Mensagem += QStringLiteral("; ") + diario.Erro;
    return r;
}
