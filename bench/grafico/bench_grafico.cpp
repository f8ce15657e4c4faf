// Chart cost: one repaint of a whole evaluation (144000 points, a colour per
// point) into a picture, and the processor time of a live chart window fed
// 600 points a second, with the sliding two-second curve and with a curve
// that keeps every point. Usage: bench_grafico [seconds of live feed, 10].

#include "Medicao.h"
#include "WidgetGrafico.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace grafico;

namespace {

double CpuDaLinha()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

QColor CorDaAmostra(double f)
{
    if (std::fabs(f) < 1)
        return Qt::blue;
    return f > 0 ? QColor(0, 155, 39) : QColor(Qt::red);
}

double Forca(long i)
{
    return 45 * std::sin(i * 0.004) + 0.5 * std::sin(i * 0.9);
}

// CPU time of one repaint of the chart into a picture of the given size.
void Repintura(const char *nome, int pontos, QSize tamanho)
{
    Grafico g;
    g.DefineTitulo(QStringLiteral("Gráfico Geral\n Força (kgf)"));
    Serie &s = g.NovaSerie(TipoSerie::Linha);
    for (long i = 0; i < pontos; ++i)
        s.Adiciona(double(i), Forca(i), CorDaAmostra(Forca(i)));
    QImage imagem(tamanho, QImage::Format_RGB32);
    const QRectF area(imagem.rect());
    const int vezes = 200;
    std::vector<double> tempos;
    const double inicio = CpuDaLinha();
    for (int n = 0; n < vezes; ++n) {
        const double antes = CpuDaLinha();
        QPainter p(&imagem);
        Desenha(g, p, area);
        p.end();
        tempos.push_back(CpuDaLinha() - antes);
    }
    const double media = (CpuDaLinha() - inicio) / vezes;
    std::sort(tempos.begin(), tempos.end());
    // Every repaint does the same work: a longest far above the median is
    // the machine's doing, not the chart's.
    std::printf("repaint of %s, %d coloured points, plot %.0f px wide: %.3f ms mean, %.3f ms best, %.3f ms median, "
                "%.1f ms longest\n",
                nome, pontos, AreaPlotagem(g, area).width(), media * 1e3, tempos.front() * 1e3,
                tempos[tempos.size() / 2] * 1e3, tempos.back() * 1e3);
    if (pontos >= 144000)
        Relata("repintura de 144000 pontos coloridos (média)", media * 1e3, "ms", "< 5", media * 1e3 < 5);
}

void AoVivo(double segundos, bool deslizante, int pontosPorVez)
{
    WidgetGrafico w;
    w.resize(1000, 300);
    Grafico &g = w.Modelo();
    g.DefineTitulo(QStringLiteral("Gráfico de F (kgf) Geral"));
    g.DefineEixoY(-80, 80);
    Serie &curva = g.NovaSerie(TipoSerie::Linha);
    Serie &picos = g.NovaSerie(TipoSerie::Pontos);
    picos.DefineCor(Qt::black);
    w.show();

    struct ContaPinturas : QObject {
        int Pinturas = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            Pinturas += e->type() == QEvent::Paint;
            return false;
        }
    } contador;
    w.installEventFilter(&contador);

    // The engine hands the display a batch of a tenth of a second at a time
    // (60 samples every 100 ms); 6 samples every 10 ms is the harder case of
    // a change on every tick of the widget's clock.
    long amostra = 0;
    double maior = 0;
    double menor = 0;
    QTimer alimentador;
    alimentador.setTimerType(Qt::PreciseTimer);
    QObject::connect(&alimentador, &QTimer::timeout, [&] {
        for (int k = 0; k < pontosPorVez; ++k, ++amostra) {
            const double f = Forca(amostra);
            curva.AdicionaY(f, CorDaAmostra(f));
            maior = std::max(maior, f);
            menor = std::min(menor, f);
            if (deslizante && curva.Contagem() > 1200)
                curva.RemovePrimeiro();
            if ((amostra + 1) % 60 == 0) {
                picos.Adiciona(curva.X(curva.Contagem() - 1), maior);
                picos.Adiciona(curva.X(curva.Contagem() - 1), menor);
                if (picos.Contagem() > 1200 / 30) {
                    picos.RemovePrimeiro();
                    picos.RemovePrimeiro();
                }
            }
        }
    });
    QCoreApplication::processEvents();
    QElapsedTimer relogio;
    relogio.start();
    const double cpuAntes = TempoCpuProcesso();
    alimentador.start(pontosPorVez * 1000 / 600);
    QTimer::singleShot(int(segundos * 1000), qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double cpu = TempoCpuProcesso() - cpuAntes;
    const double parede = relogio.elapsed() / 1e3;
    std::printf("live window, %s, %d points every %d ms, %ld points in %.1f s: %d repaints, %.2f %% of one core "
                "(target < 5 %%)\n",
                deslizante ? "sliding two seconds (1200 points)" : "every point kept", pontosPorVez,
                pontosPorVez * 1000 / 600, amostra, parede, contador.Pinturas, 100 * cpu / parede);
    if (deslizante && pontosPorVez == 60)
        Relata("curva ao vivo, 600 pontos/s em lotes (CPU)", 100 * cpu / parede, "%", "< 5", 100 * cpu / parede < 5);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double segundos = argc > 1 ? std::atof(argv[1]) : 10;
    // Wide enough that the plot itself is at least 1000 pixels (target < 5 ms).
    Repintura("a whole evaluation", 144000, QSize(1100, 500));
    Repintura("the live curve", 1200, QSize(1000, 300));
    for (const int pontosPorVez : {60, 6}) {
        AoVivo(segundos, true, pontosPorVez);
        AoVivo(segundos, false, pontosPorVez);
    }
    return 0;
}
