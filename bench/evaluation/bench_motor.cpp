// Engine throughput without a display: full sample tables of alternating
// efforts through ProcessaAmostra, live path and demonstration path.

#include "Medicao.h"
#include "Aquisicao.h"
#include "AjustesVyrax.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

namespace {

// CPU time of this thread: the figure does not depend on what else the
// machine is running.
double SegundosCpu()
{
    // clock_gettime with CLOCK_THREAD_CPUTIME_ID counts only this thread; seconds and nanoseconds
    // are joined, so 3 s and 250000000 ns give 3.25.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Every window the engine asks to open gets Continuar, and saving does nothing, so no drawing or
// file work enters the figure.
struct SemTela final : PainelAvaliacao {
    RespostaJanela AbreJanela(const DadosJanela &) override { return RespostaJanela::Continuar; }
    void SalvaAvaliacao(const FimAvaliacao &) override {}
};

ConfiguracaoTeste Configuracao(bool demonstracao)
{
    QTemporaryDir pasta;
    RegistroIni r = RegistroIni::DoArquivo(pasta.filePath(QStringLiteral("c.ini")));
    const QString d = QStringLiteral("Dados");
    r.WriteString(d, QStringLiteral("IniciaContracao"), QStringLiteral("Flexão"));
    r.WriteString(d, QStringLiteral("ContracaoContraria"), QStringLiteral("Extensão"));
    r.WriteString(d, QStringLiteral("NumeroRepeticao"), QStringLiteral("100000"));
    // Demo1 or Demo0 chooses the demonstration or live path, which Mede times separately.
    r.WriteString(d, QStringLiteral("Demo"), demonstracao ? QStringLiteral("Demo1") : QStringLiteral("Demo0"));
    return CarregaConfiguracao(r, NomesContracao{});
}

void Mede(const char *nome, bool demonstracao, int rodadas)
{
    // A sine of amplitude 12 with a 240-sample period, shifted by 0.3: i = 60 gives 12.3 and i =
    // 180 gives -11.7, so the effort changes sign every 120 samples.
    std::vector<double> forcas(LimiteAmostras);
    for (int i = 0; i < LimiteAmostras; ++i)
        forcas[std::size_t(i)] = 12 * std::sin(2 * std::numbers::pi * i / 240.0) + 0.3;
    const ConfiguracaoTeste c = Configuracao(demonstracao);
    SemTela tela;
    Avaliacao avaliacao(tela);
    double total = 0;
    long long amostras = 0;
    for (int r = 0; r < rodadas; ++r) {
        // Inicia runs before the clock is read, so restarting the evaluation each round stays out
        // of the time.
        avaliacao.Inicia(c, 70);
        const double inicio = SegundosCpu();
        for (double f : forcas)
            avaliacao.motor.ProcessaAmostra(f);
        total += SegundosCpu() - inicio;
        // The count comes from the engine's NumAmostras, so the rate is based on the samples the
        // engine kept.
        amostras += avaliacao.motor.NumAmostras();
    }
    // In millions per second: 10 million samples in 2 s of CPU gives 5.
    const double taxa = double(amostras) / total / 1e6;
    std::printf("%-24s %lld amostras em %.3f s de CPU: %.2f milhões de amostras/s\n", nome, amostras, total, taxa);
    // Only the live path is reported against the target; the demonstration figure is only printed.
    if (!demonstracao)
        Relata("ProcessaAmostra (milhões de amostras/s)", taxa, "M/s", ">= 5", taxa >= 5);
}

} // namespace

int main()
{
    Mede("ProcessaAmostra", false, 40);
    Mede("ProcessaAmostra (demo)", true, 40);
    return 0;
}
