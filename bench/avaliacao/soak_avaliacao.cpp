// Soak: one evaluation at 600 Hz from the main window until the sample table
// is full (144000 samples, four minutes), saved, then opened in the browser
// and charted as a user would, and its report printed; the peak resident
// memory of each of these steps, and so of the whole, is reported (the
// bench's own checks keep no copy of the rows). The simulator's readings
// count its frames, so the stored forces tell whether every frame reached
// the table once and in order. Checks, and exits 1 when one fails:
//  - every sample follows the one before by exactly one frame;
//  - the longest stall of the window thread stayed under 50 ms;
//  - the saved rows are the engine's records.
//
//   soak_avaliacao [seconds [stall-ms]]     default: until the table is full, 50 ms
//
// Every stall over 10 ms is traced (RastroParadas.h); the worst are printed.
//
// With a number of seconds the test ends by its duration instead (the
// shortened soak, run with the tests with a wider stall bound: the test
// machine may be running other work at the same time).

#include "GraficoAmostras.h"
#include "Bancada.h"
#include "GraficosResultado.h"
#include "Medicao.h"
#include "PaginasRelatorio.h"
#include "AjustesVyrax.h"
#include "Leitura.h"
#include "Tfconsulta.h"

#include <QFile>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

// A line of the kernel's account of this process, in MB.
double MemoriaMb(const char *campo)
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : estado.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(qsizetype(std::strlen(campo))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The peaks of resident memory, one per step: the kernel's high-water mark
// is read at the end of a step and set back to the resident size for the
// next one (where the kernel refuses, the later steps carry the earlier peak).
class PicosMemoria {
public:
    void Fim(const char *passo)
    {
        const double pico = MemoriaMb("VmHWM:");
        m_maior = std::max(m_maior, pico);
        std::printf("  pico de memória em %s: %.0f MB (ao fim: %.0f MB)\n", passo, pico, MemoriaMb("VmRSS:"));
        QFile limpa(QStringLiteral("/proc/self/clear_refs"));
        if (!limpa.open(QIODevice::WriteOnly) || limpa.write("5") != 1)
            std::printf("    (o pico não pôde ser zerado: os passos seguintes o incluem)\n");
    }
    double Maior() const { return m_maior; }

private:
    double m_maior = 0;
};

// What a user does next with the saved evaluation: the browser on it, scrolled
// to its last sample, the force chart of its samples, and its printed report.
void Consulta(Bancada &bancada, PicosMemoria &picos)
{
    {
        Tfconsulta consulta(*bancada.dados, bancada.mensagens, Tfconsulta::Visao::Avaliacoes);
        consulta.show();
        QApplication::processEvents();
        consulta.findChild<QTableView *>(QStringLiteral("GridDados"))->scrollToBottom();
        QApplication::processEvents();
        picos.Fim("navegar");
    }
    QString erro;
    DesenhaGraficoAmostras(*bancada.dados, 1, *resultados::DescreveColunaAmostra(1));
    picos.Fim("gráfico");
    AjustesVyrax ajustes;
    QTemporaryDir pasta;
    if (!resultados::GravaRelatorioPdf(*bancada.dados, 1, resultados::ConfiguracaoDoRelatorio(ajustes, 1),
                                       pasta.filePath(QStringLiteral("relatorio.pdf")), &erro))
        std::fprintf(stderr, "relatório: %s\n", qPrintable(erro));
    picos.Fim("relatório");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::atoi(argv[1]) : 0;
    const bool cheia = segundos <= 0;
    const double paradaMaxima = argc > 2 ? std::atof(argv[2]) : 50;

    Bancada bancada({{"Frequencia", "600"}, {"DuracaoTeste", cheia ? QStringLiteral("600") : QString::number(segundos)},
                     {"SemPeso", "0"}, {"IndiceCorrecao", "1"}, {"IniciaLateral", "Direita"}, {"LateralContraria", ""},
                     {"IniciaContracao", "FLEXAO"}, {"ContracaoContraria", ""}, {"LSequencial", "1"},
                     {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}, {"STeste", "TC"}, {"Grafico", "1"},
                     {"GraficoEstatico", "0"}},
                    {QStringLiteral("--perfil"), QStringLiteral("sequencia")});
    bancada.mensagens.Responde(Botao::Ok);  // the limit or duration notice
    bancada.mensagens.Responde(Botao::Yes); // "Salvar esta Avaliação?"
    bancada.mensagens.Responde(Botao::Ok);  // saved
    // The saved rows against the engine's records, read while the window
    // still holds them (it releases them right after the save), one row at a
    // time: the check keeps no copy, so the peaks below are the program's.
    const MotorAvaliacao &motor = bancada.avaliacao->Motor().motor;
    int foraDeOrdem = 0;
    int diferentes = 0;
    qsizetype linhas = 0;
    QObject::connect(bancada.avaliacao, &AvaliacaoPrincipal::AvaliacaoSalva, [&](int numero) {
        Leitura kgf(*bancada.dados,
                    QStringLiteral("SELECT \"KGF\" FROM \"TBdados\" WHERE \"Avaliacao\" = ? ORDER BY rowid"),
                    numero);
        double anterior = 0;
        for (; kgf.Proxima(); ++linhas) {
            const double valor = kgf.Numero(0);
            if (linhas >= motor.NumAmostras())
                continue;
            if (linhas > 0 && valor != anterior + 1)
                ++foraDeOrdem;
            if (valor != motor.Amostras()[std::size_t(linhas)].KGF)
                ++diferentes;
            anterior = valor;
        }
        if (kgf.Falhou())
            std::fprintf(stderr, "leitura das linhas salvas: %s\n", qPrintable(kgf.Erro()));
    });
    PicosMemoria picos;
    if (!bancada.Inicia())
        return 1;
    if (!bancada.Espera((cheia ? 300 : segundos + 60) * 1000)) {
        std::fprintf(stderr, "a avaliação não terminou\n");
        return 1;
    }

    const int amostras = motor.NumAmostras();
    const bool linhasCertas = linhas == amostras + 1;
    const bool paradaCerta = bancada.MaiorParadaMs() < paradaMaxima;
    std::printf("soak: %d amostras em %.1f s (%s)\n", amostras, bancada.SegundosAquisicao,
                cheia ? "até a tabela encher" : "pela duração");
    std::printf("  quadros fora de ordem, perdidos ou repetidos: %d\n", foraDeOrdem);
    std::printf("  linhas salvas: %lld de %d, diferentes dos registros: %d\n", static_cast<long long>(linhas),
                amostras + 1, diferentes);
    std::printf("  maior parada da janela: %.1f ms (meta < %.0f ms), a %.2f s do início, %.1f ms dela com a linha da janela em execução\n", bancada.MaiorParadaMs(),
                paradaMaxima, bancada.MaiorParadaEm(), bancada.CpuNaMaiorParadaMs());
    bancada.rastro.ImprimePiores(5);
    const bool ok = foraDeOrdem == 0 && diferentes == 0 && linhasCertas && paradaCerta
                    && (!cheia || amostras == LimiteAmostras);
    picos.Fim("adquirir e salvar");
    Consulta(bancada, picos);
    const double memoria = picos.Maior();
    std::printf("  pico de memória (adquirir, salvar, navegar, gráfico, relatório): %.0f MB\n", memoria);
    if (cheia) {
        Relata("soak 144000 amostras: quadros fora de ordem ou perdidos", foraDeOrdem, "", "0", foraDeOrdem == 0);
        Relata("soak 144000 amostras: maior parada da janela", bancada.MaiorParadaMs(), "ms", "< 50", paradaCerta);
        Relata("soak 144000 amostras: a mesma, sem a parte da máquina", bancada.MaiorParadaPropriaMs(), "ms", "< 50",
               bancada.MaiorParadaPropriaMs() < 50);
        Relata("soak 144000 amostras: linhas salvas diferentes dos registros", diferentes, "", "0",
               diferentes == 0 && linhasCertas);
        Relata("pico de memória do vyrax numa avaliação de 144000 amostras", memoria, "MB", "< 150", memoria < 150);
    }
    std::printf("%s\n", ok ? "soak: OK" : "soak: FALHOU");
    return ok ? 0 : 1;
}
