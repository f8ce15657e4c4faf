// Soak: one evaluation at 600 Hz from the main window until the sample table
// is full (144000 samples, four minutes), saved, then opened in the browser
// and charted as a user would; the peak memory of the whole is reported. The simulator's readings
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

#include "Bancada.h"
#include "BufferResultados.h"
#include "GraficosResultado.h"
#include "Medicao.h"
#include "PaginasRelatorio.h"
#include "AjustesVyrax.h"
#include "Tfconsulta.h"

#include <QFile>
#include <QPainter>
#include <QTableView>
#include <QVariant>

namespace {

// The largest resident size the process reached, from the kernel.
double PicoMemoriaMb()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : estado.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// What a user does next with the saved evaluation: the browser on it, scrolled
// to its last sample, the force chart of its samples, and its printed report.
void Consulta(Bancada &bancada)
{
    Tfconsulta consulta(*bancada.dados, bancada.mensagens, Tfconsulta::Visao::Avaliacoes);
    consulta.show();
    QApplication::processEvents();
    consulta.findChild<QTableView *>(QStringLiteral("GridDados"))->scrollToBottom();
    QApplication::processEvents();
    resultados::BufferResultados ar;
    QString erro;
    const resultados::ColunaAmostra coluna = *resultados::DescreveColunaAmostra(1);
    resultados::CarregaAmostras(*bancada.dados, 1, ar, &erro, {}, resultados::CamposGraficoAmostras(coluna));
    grafico::Grafico g;
    resultados::MontaGraficoAmostras(g, ar, resultados::LeCabecalho(*bancada.dados, 1), coluna);
    QImage imagem(resultados::TamanhoImagem, QImage::Format_RGB32);
    QPainter p(&imagem);
    grafico::Desenha(g, p, QRectF(QPointF(0, 0), QSizeF(resultados::TamanhoImagem)));
    p.end();
    AjustesVyrax ajustes;
    QTemporaryDir pasta;
    if (!resultados::GravaRelatorioPdf(*bancada.dados, 1, resultados::ConfiguracaoDoRelatorio(ajustes, 1),
                                       pasta.filePath(QStringLiteral("relatorio.pdf")), &erro))
        std::fprintf(stderr, "relatório: %s\n", qPrintable(erro));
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
    // still holds them (it releases them right after the save); the rows
    // read here are freed before the browse, so the peak below is the program's.
    const MotorAvaliacao &motor = bancada.avaliacao->Motor().motor;
    int foraDeOrdem = 0;
    int diferentes = 0;
    qsizetype linhas = -1;
    QObject::connect(bancada.avaliacao, &AvaliacaoPrincipal::AvaliacaoSalva, [&] {
        const QVariantList kgf = bancada.dados->Valores(QStringLiteral("TBdados"), QStringLiteral("KGF"), {},
                                                         {QStringLiteral("Am_Geral")});
        linhas = kgf.size();
        for (int i = 0; i < motor.NumAmostras() && i < kgf.size(); ++i) {
            if (i > 0 && kgf.at(i).toDouble() != kgf.at(i - 1).toDouble() + 1)
                ++foraDeOrdem;
            if (kgf.at(i).toDouble() != motor.Amostras()[std::size_t(i)].KGF)
                ++diferentes;
        }
    });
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
    Consulta(bancada);
    const double memoria = PicoMemoriaMb();
    std::printf("  pico de memória (adquirir, salvar, navegar, gráfico, relatório): %.0f MB\n", memoria);
    if (cheia) {
        Relata("soak 144000 amostras: quadros fora de ordem ou perdidos", foraDeOrdem, "", "0", foraDeOrdem == 0);
        Relata("soak 144000 amostras: maior parada da janela", bancada.MaiorParadaMs(), "ms", "< 50", paradaCerta);
        Relata("soak 144000 amostras: linhas salvas diferentes dos registros", diferentes, "", "0",
               diferentes == 0 && linhasCertas);
        Relata("pico de memória do vyrax numa avaliação de 144000 amostras", memoria, "MB", "< 150", memoria < 150);
    }
    std::printf("%s\n", ok ? "soak: OK" : "soak: FALHOU");
    return ok ? 0 : 1;
}
