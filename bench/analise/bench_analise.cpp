// The force–time analysis on the largest evaluation (144000 samples at
// 600 Hz, 240 contractions of a 250 ms rise to a 0,5 s hold after 0,5 s of
// noisy rest) and the progress of a person with 50 evaluations of a minute
// at 100 Hz (12 contractions each). Run by hand: build/bin/bench_analise

#include "Medicao.h"
#include "Analise.h"
#include "BufferResultados.h"
#include "EsquemaBanco.h"
#include "Gravacao.h"
#include "Progresso.h"
#include "Tfdados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <random>

namespace {

QTextStream saida(stdout);

// One evaluation of `contracoes` efforts, each `repouso` samples of rest then
// `esforco` samples of effort, alternating directions, the right side first.
bool GravaAvaliacao(Tfdados &dados, int numero, int frequencia, int contracoes, int repouso, int esforco,
                    QDate data)
{
    // The TBdados schema table supplies the column positions that `pos` looks up by name for each
    // field of each sample.
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBdados"));
    GravacaoAvaliacao g(dados);
    Registro c = GravacaoAvaliacao::NovoCabecalho();
    for (const auto &[campo, valor] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"Avaliacao", numero}, {"Tipo_do_Teste", "Teste Contínuo"}, {"Avaliado", "BENCH"}, {"Esquema", "1"},
             {"Articulacao", "JOELHO"}, {"Agonica", "FLEXÃO"}, {"Antagonica", "EXTENSÃO"}, {"L1", "Direita"},
             {"L2", "Esquerda"}, {"Peso", 72.5}, {"Data", data}})
        c.Define(QLatin1String(campo), valor);
    g.Cabecalho(c);
    const auto pos = [&tabela](const char *campo) { return tabela.Indice(QLatin1String(campo)); };
    const QString flexao = QStringLiteral("FLEXÃO"), extensao = QStringLiteral("EXTENSÃO");
    // Seeding with the evaluation number makes each evaluation's rest noise the same on every run.
    std::mt19937 gerador{unsigned(numero)};
    std::normal_distribution<double> ruido(0, 0.05);
    int n = 0, intervalo = 0;
    // The rise takes a third of the effort. With esforco 300, subida is 100, so force climbs over
    // samples 0–99 and holds at the peak for the other 200.
    const int subida = esforco / 3;
    for (int k = 0; k < contracoes; ++k) {
        const bool flex = k % 2 == 0;
        // Peaks cycle through 30 to 36 kgf as k goes, so contractions differ in height.
        const double pico = 30 + k % 7;
        // The first half of the contractions is the right side. For 240 contractions, that is k 0
        // to 119.
        const QString lado = k < contracoes / 2 ? QStringLiteral("Direita") : QStringLiteral("Esquerda");
        for (int i = 0; i < repouso + esforco; ++i) {
            const bool contracao = i >= repouso;
            const int j = i - repouso;
            // The ramp is linear from j+1. With pico 30 and subida 100, j=49 gives 15 kgf and j≥99
            // gives 30. Rest samples are zero-mean noise with a 0.05 deviation.
            const double kgf = contracao ? pico * std::min(1.0, double(j + 1) / subida) : ruido(gerador);
            // Counts the rest samples since the last effort and returns to 0 while contracting.
            intervalo = contracao ? 0 : intervalo + 1;
            Insercao &s = g.Amostras();
            s.Real(pos("Avaliacao"), numero);
            // n runs across all contractions, so Tempo_Total at 600 Hz reaches 1 s at sample 600.
            s.Real(pos("Am_Geral"), ++n);
            s.Real(pos("Ciclo"), k / 2 + 1);
            s.Real(pos("Contracao_Numero"), k + 1);
            s.Texto(pos("Contracao_Texto"), flex ? flexao : extensao);
            s.Texto(pos("Lateral"), lado);
            s.Real(pos("Intervalo"), intervalo);
            s.Real(pos("Contracao_Valida"), k + 1);
            s.Texto(pos("Pulso"), flex ? QStringLiteral("P") : QStringLiteral("N"));
            s.Real(pos("Tempo_Total"), double(n) / frequencia);
            s.Real(pos("Tempo_Amostra"), frequencia);
            // Extension is stored as negative force, and N is the same signed value in newtons.
            s.Real(pos("KGF"), flex ? kgf : -kgf);
            s.Real(pos("N"), (flex ? kgf : -kgf) * 9.81);
            // The first sample that fails ends the evaluation without Confirma.
            if (!g.AmostraLigada())
                return false;
        }
    }
    return g.Confirma();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    QString erro;
    // The result of CreaBanco is not checked; a missing database shows up as a write failure
    // below.
    esquema::CriaBanco(pasta.filePath(Tfdados::NomeArquivo), &erro);
    Tfdados dados(pasta.path());
    // 240 contractions × (300 + 300) samples gives the 144000 samples at 600 Hz.
    if (!GravaAvaliacao(dados, 1, 600, 240, 300, 300, QDate(2024, 1, 1))) {
        saida << "falha ao gravar a avaliação: " << dados.Erro() << '\n';
        return 1;
    }

    resultados::BufferResultados ar;
    const double buffer = Mede([&] { resultados::CarregaAmostras(dados, 1, ar, &erro); });
    saida << "ler o buffer de resultados: " << buffer << " ms\n";
    analise::Entrada entrada;
    const double leitura = Mede([&] { analise::CarregaEntrada(dados, 1, entrada, &erro); });
    analise::Analise a;
    // Analysis runs with default options.
    const double calculo = Mede([&] { a = analise::Analisa(entrada, {}); });
    saida << "avaliação de " << entrada.Amostras.size() << " amostras, " << a.Contracoes.size() << " contrações\n"
          << "ler as amostras: " << leitura << " ms\n"
          << "analisar: " << calculo << " ms (meta < 100)\n";
    // Flushed so these lines are out before Relata reports.
    saida.flush();
    Relata("análise de uma avaliação de 144000 amostras e 240 contrações", calculo, "ms", "< 100", calculo < 100);
    Relata("ler e analisar essa avaliação", leitura + calculo, "ms", "< 300", leitura + calculo < 300);

    // A minute at 100 Hz per evaluation: 12 contractions of 2 s rest and 3 s effort.
    for (int n = 2; n <= 51; ++n)
        if (!GravaAvaliacao(dados, n, 100, 12, 200, 300, QDate(2024, 1, 1).addDays(7 * n))) {
            saida << "falha ao gravar a avaliação " << n << ": " << dados.Erro() << '\n';
            return 1;
        }
    // Evaluation 1 moves to another person, so the progress of BENCH covers only the 50 one-minute
    // evaluations.
    dados.Executa(QStringLiteral("UPDATE TBresultados SET Avaliado = 'OUTRO' WHERE Avaliacao = 1"));
    analise::Progresso p;
    const double progresso = Mede([&] { analise::CalculaProgresso(dados, QStringLiteral("BENCH"), {}, p, &erro); }, 3);
    saida << "progresso de 50 avaliações de 6000 amostras: " << progresso << " ms (meta < 300), "
          << p.Grupos.size() << " grupo(s), " << (p.Grupos.empty() ? 0 : p.Grupos[0].Series.size()) << " séries\n";
    saida.flush();
    Relata("progresso de uma pessoa com 50 avaliações", progresso, "ms", "< 300", progresso < 300);
    return 0;
}
