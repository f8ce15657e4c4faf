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
// machine the host may also take a core away while the thread seems to run:
// the cores' stolen time over the gap (/proc/stat, in 10 ms ticks) says so.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

class RastroParadas : public QObject {
public:
    struct Parada {
        double InicioS = 0;   // since Inicia
        double DuracaoMs = 0;
        double CpuMs = 0;     // of the window thread over the gap
        double FilaMs = 0;    // runnable but waiting for a core
        double RoubadoMs = 0; // taken from the machine's cores by its host
        long long Amostra = -1;
        QString OQue;         // the longest event in the gap: "Timer em AvaliacaoPrincipal"
        double OQueMs = 0;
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
        for (int fd : {m_schedstat, m_stat})
            if (fd >= 0)
                ::close(fd);
    }

    void Inicia()
    {
        m_relogio.start();
        m_ultimo = 0;
        m_cpuUltimo = cpuDaLinha();
        if (m_schedstat < 0)
            m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (m_stat < 0)
            m_stat = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
        m_filaUltima = fila();
        m_roubadoUltimo = roubado();
        m_inicioEvento = -1;
        QCoreApplication::instance()->installEventFilter(this);
        m_coracao.start(1);
    }
    void Para()
    {
        m_coracao.stop();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    // Every stall over 10 ms, in the order they happened.
    const std::vector<Parada> &Paradas() const { return m_paradas; }
    // The longest gap between two heartbeats (also one under 10 ms).
    const Parada &Maior() const { return m_maior; }

    static QString Descreve(const Parada &p)
    {
        return QStringLiteral("%1 ms aos %2 s (amostra %3): a linha da janela %4 ms em execução, %5 ms à espera de "
                              "um núcleo, %6 ms bloqueada; o hospedeiro tomou %7 ms dos núcleos; mais longo: %8 (%9 ms)")
            .arg(p.DuracaoMs, 0, 'f', 1)
            .arg(p.InicioS, 0, 'f', 2)
            .arg(p.Amostra)
            .arg(p.CpuMs, 0, 'f', 1)
            .arg(p.FilaMs, 0, 'f', 1)
            .arg(std::max(0.0, p.DuracaoMs - p.CpuMs - p.FilaMs), 0, 'f', 1)
            .arg(p.RoubadoMs, 0, 'f', 0)
            .arg(p.OQue.isEmpty() ? QStringLiteral("espera fora de eventos") : p.OQue)
            .arg(p.OQueMs, 0, 'f', 1);
    }
    // The `quantas` longest, longest first, one a line.
    void ImprimePiores(int quantas, FILE *saida = stdout) const
    {
        std::vector<Parada> ordem = m_paradas;
        std::sort(ordem.begin(), ordem.end(), [](const Parada &a, const Parada &b) { return a.DuracaoMs > b.DuracaoMs; });
        std::fprintf(saida, "  paradas da janela acima de 10 ms: %zu\n", ordem.size());
        for (int i = 0; i < quantas && i < int(ordem.size()); ++i)
            std::fprintf(saida, "    %s\n", qPrintable(Descreve(ordem[size_t(i)])));
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // An event handled inside another (a nested loop) starts a new one:
        // the times are those between event starts, which is what a stall
        // needs to be pinned on.
        if (m_profundidade == 0 && QThread::currentThread() == thread()) {
            encerraEvento();
            m_inicioEvento = m_relogio.nsecsElapsed();
            m_evento = {objeto->metaObject()->className(), evento->type(), objeto->objectName()};
        }
        return false;
    }

private:
    static qint64 cpuDaLinha()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    // The start of a /proc file kept open, as a terminated text.
    template <size_t N> static bool LeDoInicio(int fd, char (&linha)[N])
    {
        const ssize_t n = fd < 0 ? -1 : ::pread(fd, linha, N - 1, 0);
        if (n <= 0)
            return false;
        linha[n] = 0;
        return true;
    }
    // Nanoseconds the window thread has spent runnable on a run queue; the
    // second figure of its schedstat line. 0 where the kernel does not say.
    qint64 fila() const
    {
        char linha[96];
        unsigned long long emExecucao = 0, naFila = 0;
        return LeDoInicio(m_schedstat, linha) && std::sscanf(linha, "%llu %llu", &emExecucao, &naFila) == 2
                   ? qint64(naFila)
                   : 0;
    }
    // Milliseconds stolen from all the cores so far: the eighth figure of
    // the first line of /proc/stat, in ticks of 10 ms.
    qint64 roubado() const
    {
        char linha[256];
        unsigned long long ticks = 0;
        return LeDoInicio(m_stat, linha)
                       && std::sscanf(linha, "cpu %*u %*u %*u %*u %*u %*u %*u %llu", &ticks) == 1
                   ? qint64(ticks) * 10
                   : 0;
    }
    // What an event was, kept cheaply per event and named only for a stall.
    struct Evento {
        const char *Classe = nullptr;
        QEvent::Type Tipo = QEvent::None;
        QString Objeto;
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
    void encerraEvento()
    {
        if (m_inicioEvento < 0)
            return;
        const qint64 duracao = m_relogio.nsecsElapsed() - m_inicioEvento;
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
        const qint64 agora = m_relogio.nsecsElapsed();
        const qint64 cpu = cpuDaLinha();
        const qint64 naFila = fila();
        const qint64 roubadoAgora = roubado();
        const qint64 lacuna = agora - m_ultimo;
        if (m_ultimo > 0 && (lacuna > 10000000 || lacuna / 1e6 > m_maior.DuracaoMs)) {
            const Parada p{m_ultimo / 1e9, lacuna / 1e6, (cpu - m_cpuUltimo) / 1e6,
                           (naFila - m_filaUltima) / 1e6, double(roubadoAgora - m_roubadoUltimo),
                           m_amostra ? m_amostra() : -1, m_eventoMaior.Nome(), m_maiorEvento / 1e6};
            if (p.DuracaoMs > m_maior.DuracaoMs)
                m_maior = p;
            if (lacuna > 10000000)
                m_paradas.push_back(p);
        }
        m_ultimo = agora;
        m_cpuUltimo = cpu;
        m_filaUltima = naFila;
        m_roubadoUltimo = roubadoAgora;
        m_maiorEvento = 0;
        m_eventoMaior = {};
        --m_profundidade;
    }

    std::function<long long()> m_amostra;
    QTimer m_coracao;
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
    qint64 m_cpuUltimo = 0;
    int m_schedstat = -1;
    qint64 m_filaUltima = 0;
    int m_stat = -1;
    qint64 m_roubadoUltimo = 0;
    Parada m_maior;
    qint64 m_inicioEvento = -1;
    Evento m_evento;
    qint64 m_maiorEvento = 0;
    Evento m_eventoMaior;
    int m_profundidade = 0;
    std::vector<Parada> m_paradas;
};
