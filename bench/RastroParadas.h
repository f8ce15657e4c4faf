#pragma once
// The trace of the window thread's stalls: a 1 ms heartbeat notes every gap
// between its firings longer than 10 ms, with what ran in it. An event
// filter on the application sees every event handed to an object; each
// event's time runs until the next one starts or the loop goes idle, so a
// gap's longest event (a timer of the acquisition, a paint of a widget, a
// queued call) is what ran long. The thread's own processor time over the
// gap tells a stall the program caused from one where the thread waited; the
// kernel's count of the time it sat runnable on a run queue
// (/proc/thread-self/schedstat) tells waiting for a core another process had
// from waiting on something else (the disk, a device, a lock). On a virtual
// machine the host may also stop a core while the thread seems to run or to
// wait for it, and the guest counts none of that as stolen: a sentinel on
// every core (SentinelasNucleos) sees the core stand still, and each stall
// says how much of it the cores the window thread was on stood still.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

inline qint64 RelogioMonotonicoNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One thread a core, held to it, waking every 2 ms at a real-time priority:
// no thread of the guest keeps it from its core, so a wake-up more than 1 ms
// late means the core itself stood still, the host having taken it.
// Without the right to real-time priority the sentinels still run, and a
// busy core may then also make them late (TempoReal says which).
class SentinelasNucleos {
public:
    ~SentinelasNucleos() { Para(); }
    void Inicia()
    {
        if (!m_linhas.empty())
            return;
        m_parar = false;
        m_tempoReal = true;
        cpu_set_t permitidos;
        if (sched_getaffinity(0, sizeof permitidos, &permitidos) != 0)
            return;
        for (int n = 0; n < 64; ++n)
            if (CPU_ISSET(n, &permitidos))
                m_linhas.emplace_back([this, n] { vigia(n); });
    }
    void Para()
    {
        m_parar = true;
        for (std::thread &t : m_linhas)
            t.join();
        m_linhas.clear();
    }
    bool TempoReal() const { return m_tempoReal; }
    // Processor time the sentinels took, once stopped: not the program's.
    double SegundosCpu() const { return m_cpuNs / 1e9; }
    // Milliseconds of [inicio, fim] (monotonic clock, ns) in which one of the
    // cores in the mask stood still.
    double ParadoMs(qint64 inicio, qint64 fim, quint64 nucleos) const
    {
        std::vector<std::pair<qint64, qint64>> trechos;
        {
            std::lock_guard trava(m_trava);
            // Kept roughly in time order: stop a second before the gap.
            for (auto i = m_paradas.rbegin(); i != m_paradas.rend() && i->Fim > inicio - 1000000000; ++i)
                if ((nucleos >> i->Nucleo & 1) && i->Fim > inicio && i->Inicio < fim)
                    trechos.emplace_back(std::max(i->Inicio, inicio), std::min(i->Fim, fim));
        }
        std::sort(trechos.begin(), trechos.end());
        qint64 total = 0;
        qint64 ate = inicio;
        for (const auto &[de, a] : trechos) {
            total += std::max<qint64>(0, a - std::max(de, ate));
            ate = std::max(ate, a);
        }
        return total / 1e6;
    }

private:
    struct Intervalo {
        qint64 Inicio;
        qint64 Fim;
        int Nucleo;
    };
    void vigia(int nucleo)
    {
        cpu_set_t conjunto;
        CPU_ZERO(&conjunto);
        CPU_SET(nucleo, &conjunto);
        pthread_setaffinity_np(pthread_self(), sizeof conjunto, &conjunto);
        sched_param prioridade{};
        prioridade.sched_priority = 1;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &prioridade) != 0)
            m_tempoReal = false;
        const timespec passo{0, Passo};
        qint64 anterior = RelogioMonotonicoNs();
        while (!m_parar) {
            clock_nanosleep(CLOCK_MONOTONIC, 0, &passo, nullptr);
            const qint64 agora = RelogioMonotonicoNs();
            if (agora - anterior > Passo + 1000000) {
                std::lock_guard trava(m_trava);
                m_paradas.push_back(Intervalo{anterior + Passo, agora, nucleo});
            }
            anterior = agora;
        }
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        m_cpuNs += qint64(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
    }
    // Waking costs a virtual machine dearly (tens of microseconds): every
    // 2 ms keeps the sentinels near 2 % of a core each.
    static constexpr long Passo = 2000000;
    std::vector<std::thread> m_linhas;
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_tempoReal{true};
    std::atomic<qint64> m_cpuNs{0};
    mutable std::mutex m_trava;
    std::vector<Intervalo> m_paradas;
};

class RastroParadas : public QObject {
public:
    // What an event was, kept cheaply per event and named only for a stall.
    struct Evento {
        const char *Classe = nullptr;
        QEvent::Type Tipo = QEvent::None;
        QString Objeto;
        bool operator==(const Evento &) const = default;
        friend size_t qHash(const Evento &e, size_t semente = 0)
        {
            return qHashMulti(semente, quintptr(e.Classe), int(e.Tipo), e.Objeto);
        }
        QString Nome() const
        {
            if (!Classe)
                return {};
            const char *tipo = QMetaEnum::fromType<QEvent::Type>().valueToKey(Tipo);
            QString texto = tipo ? QString::fromLatin1(tipo) : QString::number(int(Tipo));
            texto += QStringLiteral(" em ") + QString::fromLatin1(Classe);
            if (!Objeto.isEmpty())
                texto += QStringLiteral(" \"") + Objeto + QLatin1Char('"');
            return texto;
        }
    };
    struct Parada {
        double InicioS = 0;   // since Inicia
        double DuracaoMs = 0;
        double CpuMs = 0;     // of the window thread over the gap
        double FilaMs = 0;    // runnable but waiting for a core
        double MaquinaMs = 0; // the cores the thread was on stood still
        long long Amostra = -1;
        Evento OQue;          // the longest event in the gap: a timer, a paint of a widget
        double OQueMs = 0;
        long PaginasDoDisco = 0; // major page faults of the window thread
        // What is left once the machine's standstill is taken out.
        double PropriaMs() const { return std::max(0.0, DuracaoMs - MaquinaMs); }
    };

    // `amostra` gives the sample the run is at (for the entries).
    explicit RastroParadas(std::function<long long()> amostra = {}) : m_amostra(std::move(amostra))
    {
        m_coracao.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_coracao, &QTimer::timeout, this, [this] { bate(); });
        if (auto *despachante = QAbstractEventDispatcher::instance(QThread::currentThread()))
            QObject::connect(despachante, &QAbstractEventDispatcher::aboutToBlock, this, [this] { encerraEvento(); });
    }
    ~RastroParadas() override
    {
        Para();
        if (m_schedstat >= 0)
            ::close(m_schedstat);
    }

    void Inicia()
    {
        m_origem = RelogioMonotonicoNs();
        m_ultimo = 0;
        m_cpuUltimo = cpuDaLinha();
        if (m_schedstat < 0)
            m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        m_filaUltima = fila();
        m_faltasUltimas = faltasMaiores();
        m_nucleos = 0;
        m_inicioEvento = -1;
        m_sentinelas.Inicia();
        QCoreApplication::instance()->installEventFilter(this);
        m_coracao.start(1);
    }
    void Para()
    {
        m_coracao.stop();
        m_sentinelas.Para();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    // Every stall over 10 ms, in the order they happened.
    const std::vector<Parada> &Paradas() const { return m_paradas; }
    // The longest gap between two heartbeats (also one under 10 ms).
    const Parada &Maior() const { return m_maior; }
    // The gap longest once the machine's standstill is taken out: the
    // program's own worst.
    const Parada &MaiorPropria() const { return m_maiorPropria; }
    // Processor time of the sentinels, to take out of the program's: read
    // after Para.
    double SegundosCpuSentinelas() const { return m_sentinelas.SegundosCpu(); }

    QString Descreve(const Parada &p) const
    {
        const Histograma h = m_duracoes.value(p.OQue);
        return QStringLiteral("%1 ms aos %2 s (amostra %3): a linha da janela %4 ms em execução, %5 ms à espera de "
                              "um núcleo, %6 ms bloqueada; a máquina parou o seu núcleo %7 ms; %12 páginas lidas do disco; "
                              "mais longo: %8 (%9 ms; costuma levar %10 ms, mediana de %11 vezes)")
            .arg(p.DuracaoMs, 0, 'f', 1)
            .arg(p.InicioS, 0, 'f', 2)
            .arg(p.Amostra)
            .arg(p.CpuMs, 0, 'f', 1)
            .arg(p.FilaMs, 0, 'f', 1)
            .arg(std::max(0.0, p.DuracaoMs - p.CpuMs - p.FilaMs), 0, 'f', 1)
            .arg(p.MaquinaMs, 0, 'f', 1)
            .arg(p.OQue.Classe ? p.OQue.Nome() : QStringLiteral("espera fora de eventos"))
            .arg(p.OQueMs, 0, 'f', 1)
            .arg(h.MedianaMs(), 0, 'f', 2)
            .arg(h.Vezes)
            .arg(p.PaginasDoDisco);
    }
    // The `quantas` longest, longest first, one a line; then the longest the
    // machine does not explain, if it is not among them.
    void ImprimePiores(int quantas, FILE *saida = stdout) const
    {
        std::vector<Parada> ordem = m_paradas;
        std::sort(ordem.begin(), ordem.end(), [](const Parada &a, const Parada &b) { return a.DuracaoMs > b.DuracaoMs; });
        std::fprintf(saida, "  paradas da janela acima de 10 ms: %zu%s\n", ordem.size(),
                     m_sentinelas.TempoReal() ? ""
                                              : " (sentinelas sem tempo real: a parte da máquina pode incluir "
                                                "núcleos ocupados por outros processos)");
        for (int i = 0; i < quantas && i < int(ordem.size()); ++i)
            std::fprintf(saida, "    %s\n", qPrintable(Descreve(ordem[size_t(i)])));
        std::fprintf(saida, "  a maior sem a parte da máquina: %.1f ms, de %s\n", m_maiorPropria.PropriaMs(),
                     qPrintable(Descreve(m_maiorPropria)));
        // The costliest work of the program itself: the kinds of event
        // whose usual pass is longest.
        std::vector<std::pair<Evento, Histograma>> tipos;
        for (auto i = m_duracoes.cbegin(); i != m_duracoes.cend(); ++i)
            tipos.emplace_back(i.key(), i.value());
        std::sort(tipos.begin(), tipos.end(),
                  [](const auto &a, const auto &b) { return a.second.MedianaMs() > b.second.MedianaMs(); });
        std::fprintf(saida, "  eventos que mais costumam levar (mediana; 9 em 10 até; vezes):\n");
        for (int i = 0; i < quantas && i < int(tipos.size()); ++i)
            std::fprintf(saida, "    %s: %.2f ms; %.2f ms; %d\n", qPrintable(tipos[size_t(i)].first.Nome()),
                         tipos[size_t(i)].second.MedianaMs(), tipos[size_t(i)].second.QuantilMs(0.9),
                         tipos[size_t(i)].second.Vezes);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // An event handled inside another (a nested loop) starts a new one:
        // the times are those between event starts, which is what a stall
        // needs to be pinned on.
        if (m_profundidade == 0 && QThread::currentThread() == thread()) {
            encerraEvento();
            m_inicioEvento = agora();
            m_evento = {objeto->metaObject()->className(), evento->type(), objeto->objectName()};
            notaNucleo();
        }
        return false;
    }

private:
    qint64 agora() const { return RelogioMonotonicoNs() - m_origem; }
    static qint64 cpuDaLinha()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    // Pages the window thread had to wait for the disk to bring back: its
    // own code or data that the machine had taken out of memory.
    static long faltasMaiores()
    {
        rusage uso{};
        return getrusage(RUSAGE_THREAD, &uso) == 0 ? uso.ru_majflt : 0;
    }
    void notaNucleo()
    {
        const int nucleo = sched_getcpu();
        if (nucleo >= 0 && nucleo < 64)
            m_nucleos |= quint64(1) << nucleo;
    }
    // Nanoseconds the window thread has spent runnable on a run queue; the
    // second figure of its schedstat line. 0 where the kernel does not say.
    qint64 fila() const
    {
        char linha[96];
        const ssize_t n = m_schedstat < 0 ? -1 : ::pread(m_schedstat, linha, sizeof linha - 1, 0);
        if (n <= 0)
            return 0;
        linha[n] = 0;
        unsigned long long emExecucao = 0, naFila = 0;
        return std::sscanf(linha, "%llu %llu", &emExecucao, &naFila) == 2 ? qint64(naFila) : 0;
    }
    // How long one kind of event takes over the run, on a scale of steps
    // growing by a quarter from 10 µs: what it usually costs tells a slow
    // pass of the usual work from a pass with more work.
    struct Histograma {
        int Vezes = 0;
        std::array<int, 64> Faixas{};
        static int Faixa(qint64 ns) { return std::clamp(int(std::log(std::max(ns, qint64(1)) / 1e4) / std::log(1.25)) + 1, 0, 63); }
        void Adiciona(qint64 ns)
        {
            ++Vezes;
            ++Faixas[size_t(Faixa(ns))];
        }
        // The upper end of the step that holds the pass at fraction q of
        // them, shortest first.
        double QuantilMs(double q) const
        {
            int vistos = 0;
            for (int i = 0; i < 64; ++i)
                if ((vistos += Faixas[size_t(i)]) >= q * Vezes && Vezes > 0)
                    return 1e-2 * std::pow(1.25, i);
            return 0;
        }
        double MedianaMs() const { return QuantilMs(0.5); }
    };
    void encerraEvento()
    {
        if (m_inicioEvento < 0)
            return;
        const qint64 duracao = agora() - m_inicioEvento;
        m_duracoes[m_evento].Adiciona(duracao);
        if (duracao > m_maiorEvento) {
            m_maiorEvento = duracao;
            m_eventoMaior = m_evento;
        }
        m_inicioEvento = -1;
    }
    void bate()
    {
        ++m_profundidade; // the heartbeat's own timer event is not a suspect
        encerraEvento();
        notaNucleo();
        const qint64 instante = agora();
        const qint64 cpu = cpuDaLinha();
        const qint64 naFila = fila();
        const long faltas = faltasMaiores();
        const qint64 lacuna = instante - m_ultimo;
        if (m_ultimo > 0 && (lacuna > 10000000 || lacuna / 1e6 > m_maiorPropria.PropriaMs())) {
            Parada p{m_ultimo / 1e9, lacuna / 1e6, (cpu - m_cpuUltimo) / 1e6, (naFila - m_filaUltima) / 1e6, 0,
                     m_amostra ? m_amostra() : -1, m_eventoMaior, m_maiorEvento / 1e6};
            p.MaquinaMs = m_sentinelas.ParadoMs(m_origem + m_ultimo, m_origem + instante, m_nucleos);
            p.PaginasDoDisco = faltas - m_faltasUltimas;
            if (p.DuracaoMs > m_maior.DuracaoMs)
                m_maior = p;
            if (p.PropriaMs() > m_maiorPropria.PropriaMs())
                m_maiorPropria = p;
            if (lacuna > 10000000)
                m_paradas.push_back(p);
        }
        m_ultimo = instante;
        m_cpuUltimo = cpu;
        m_filaUltima = naFila;
        m_faltasUltimas = faltas;
        m_nucleos = 0;
        notaNucleo();
        m_maiorEvento = 0;
        m_eventoMaior = {};
        --m_profundidade;
    }

    std::function<long long()> m_amostra;
    QTimer m_coracao;
    SentinelasNucleos m_sentinelas;
    qint64 m_origem = 0;
    qint64 m_ultimo = 0;
    qint64 m_cpuUltimo = 0;
    int m_schedstat = -1;
    qint64 m_filaUltima = 0;
    long m_faltasUltimas = 0;
    quint64 m_nucleos = 0; // the cores the window thread was seen on in this gap
    Parada m_maior;
    Parada m_maiorPropria;
    qint64 m_inicioEvento = -1;
    Evento m_evento;
    qint64 m_maiorEvento = 0;
    Evento m_eventoMaior;
    QHash<Evento, Histograma> m_duracoes;
    int m_profundidade = 0;
    std::vector<Parada> m_paradas;
};
