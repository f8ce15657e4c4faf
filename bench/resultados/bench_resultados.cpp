// The result functions on the largest evaluation (144000 samples and the
// closing row, a contraction every 600 samples): opening the browser on it,
// drawing its sample chart, exporting it as CSV and as text. Run by hand:
// build/bin/bench_resultados [samples]

#include "GraficoAmostras.h"
#include "Medicao.h"
#include "EsquemaBanco.h"
#include "Exportacao.h"
#include "GraficosResultado.h"
#include "MensagensRoteiro.h"
#include "Tfconsulta.h"
#include "Tfdados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream saida(stdout);

// Writes a header, amostras + 1 sample rows (the extra one is the closing row) and a repetition
// row after each 600 samples, then commits; it stops with false at the first sample row that
// fails.
bool GravaAvaliacao(Tfdados &dados, int amostras)
{
    // The result of Procura is dereferenced, so TBdados must exist in the schema.
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBdados"));
    GravacaoAvaliacao g(dados);
    Registro c = GravacaoAvaliacao::NovoCabecalho();
    for (const auto &[campo, valor] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"Avaliacao", 1}, {"Tipo_do_Teste", "Teste Contínuo"}, {"Avaliado", "BENCH"}, {"Esquema", "1"},
             {"Agonica", "FLEXÃO"}, {"Antagonica", "EXTENSÃO"}, {"L1", "Direita"}, {"L2", "Esquerda"},
             {"Peso", 72.5}, {"Data", QDate(2024, 3, 5)}})
        c.Define(QLatin1String(campo), valor);
    g.Cabecalho(c);
    // Turns a column name into its position in TBdados.
    const auto pos = [&tabela](const char *campo) { return tabela.Indice(QLatin1String(campo)); };
    const QString flexao = QStringLiteral("FLEXÃO"), extensao = QStringLiteral("EXTENSÃO");
    for (int i = 0; i <= amostras; ++i) {
        Insercao &s = g.Amostras();
        // Even-numbered contractions are flexions with positive force and odd-numbered ones
        // extensions with negative force; the size is 20·|sin(iπ/600)|, so i = 300 gives 20 and i
        // = 900 gives -20.
        const int contracao = i / 600;
        const bool flex = contracao % 2 == 0;
        const double kgf = (flex ? 1 : -1) * 20 * std::abs(std::sin(i * M_PI / 600));
        s.Real(pos("Avaliacao"), 1);
        s.Real(pos("Am_Geral"), i + 1);
        s.Real(pos("Am_Ciclo"), i % 1200 + 1);
        s.Real(pos("Am_Contracao"), i % 600 + 1);
        s.Real(pos("Ciclo"), i / 1200 + 1);
        s.Real(pos("Contracao_Numero"), contracao + 1);
        s.Texto(pos("Contracao_Texto"), flex ? flexao : extensao);
        // The first half of the samples is Direita and the rest Esquerda: with 144000 samples, i <
        // 72000.
        s.Texto(pos("Lateral"), i < amostras / 2 ? QStringLiteral("Direita") : QStringLiteral("Esquerda"));
        s.Real(pos("Intervalo"), 0);
        s.Real(pos("Contracao_Valida"), contracao + 1);
        s.Real(pos("Angulo"), 60);
        s.Texto(pos("Articulacao"), QStringLiteral("JOELHO"));
        s.Texto(pos("Pulso"), flex ? QStringLiteral("P") : QStringLiteral("N"));
        s.Real(pos("Tempo_Total"), i / 600.0);
        s.Real(pos("Tempo_Amostra"), 600);
        // All eight force columns get the same value.
        for (const char *g8 : {"KGF", "N", "KGF/KG", "N/KG", "KGFM", "NM", "KGFM/KG", "NM/KG"})
            s.Real(pos(g8), kgf);
        if (!g.AmostraLigada())
            return false;
        // Contracao is 1 for flexion and 2 for extension: i = 599 gives cycle 1, contraction 1,
        // and i = 1199 gives cycle 1, contraction 2.
        if (i % 600 == 599) {
            Registro r = GravacaoAvaliacao::NovaRepeticao();
            r.Define("Avaliacao", 1);
            r.Define("Ciclo", i / 1200 + 1);
            r.Define("Contracao", flex ? 1 : 2);
            r.Define("Contracao_Texto", flex ? flexao : extensao);
            r.Define("Lateral", QStringLiteral("Direita"));
            r.Define("KGF_MAX", 20.0);
            g.Repeticao(r);
        }
    }
    return g.Confirma();
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is chosen only when neither a display nor a platform is set.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int amostras = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 144000;
    QTemporaryDir pasta;
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toLocal8Bit());
    QString erro;
    esquema::CriaBanco(pasta.filePath(Tfdados::NomeArquivo), &erro);
    Tfdados dados(pasta.path());
    if (!GravaAvaliacao(dados, amostras)) {
        saida << "falha ao gravar a avaliação: " << dados.Erro() << '\n';
        return 1;
    }
    saida << "avaliação de " << amostras << " amostras (+ a linha de fechamento)\n";
    MensagensRoteiro mensagens;

    // Events are processed after showing the browser and again after scrolling, so the figure
    // covers the first display and reaching the last row; the window is also destroyed inside the
    // timed lambda.
    const double abertura = Mede([&] {
        Tfconsulta consulta(dados, mensagens, Tfconsulta::Visao::Avaliacoes);
        consulta.show();
        QApplication::processEvents();
        // There is no null check, so the view named GridDados must exist.
        auto *grade = consulta.findChild<QTableView *>(QStringLiteral("GridDados"));
        grade->scrollToBottom();
        QApplication::processEvents();
    });
    saida << "abrir o navegador nela (e rolar a grade até a última amostra): " << abertura << " ms (meta < 300)\n";
    saida.flush();
    Relata("abrir o navegador numa avaliação de 144000 amostras", abertura, "ms", "< 300", abertura < 300);

    resultados::BufferResultados ar;
    // The result is dereferenced, so column 1 must have a description.
    const resultados::ColunaAmostra coluna = *resultados::DescreveColunaAmostra(1);
    // The whole chart path is timed first; the three timings below split it into its steps.
    const double grafico = Mede([&] { DesenhaGraficoAmostras(dados, 1, coluna); });
    // Its three steps on their own, to tell which one a change moved.
    QString e;
    // This fills ar, which monta then reads; the chart that desenha draws is the one built by the
    // last monta, so these three steps must run in this order.
    const double le = Mede([&] { resultados::CarregaAmostras(dados, 1, ar, &e, {}, resultados::CamposGraficoAmostras(coluna)); });
    const resultados::CabecalhoResultado cab = resultados::LeCabecalho(dados, 1);
    grafico::Grafico g;
    const double monta = Mede([&] { resultados::MontaGraficoAmostras(g, ar, cab, coluna); });
    const double desenha = Mede([&] {
        QImage imagem(resultados::TamanhoImagem, QImage::Format_RGB32);
        QPainter p(&imagem);
        grafico::Desenha(g, p, QRectF(QPointF(0, 0), QSizeF(resultados::TamanhoImagem)));
    });
    saida << "gráfico das amostras (ler, montar, desenhar 995 × 512): " << grafico << " ms (meta < 60): ler " << le
          << " ms, montar " << monta << " ms, desenhar " << desenha << " ms\n";
    saida.flush();
    Relata("gráfico das amostras dessa avaliação", grafico, "ms", "< 60", grafico < 60);

    for (const auto formato : {resultados::FormatoExportacao::Csv, resultados::FormatoExportacao::Txt}) {
        const bool csv = formato == resultados::FormatoExportacao::Csv;
        const QString arquivo = pasta.filePath(csv ? QStringLiteral("a.csv") : QStringLiteral("a.txt"));
        // The export's result is not checked here; the size of the file it leaves is printed.
        const double ms = Mede([&] { resultados::ExportaArquivo(dados, 1, formato, arquivo, &erro); }, 3);
        saida << (csv ? "exportação CSV: " : "exportação TXT: ") << ms << " ms" << (csv ? " (meta < 400)" : " (meta < 1000)")
              << " — " << QFileInfo(arquivo).size() / 1e6 << " MB\n";
        saida.flush();
        // The CSV target of 400 ms is reported in seconds as 0.4; the TXT target is 1000 ms.
        if (csv)
            Relata("exportação CSV dessa avaliação", ms / 1000, "s", "< 0,4", ms < 400);
        else
            Relata("exportação TXT dessa avaliação", ms / 1000, "s", "< 1", ms < 1000);
    }
    return 0;
}
