// The printed report of the largest evaluation (AvaliacaoReplay.h).
// Measures building the report (work tables, charts) and writing its PDF.
// Run by hand: build/bin/bench_relatorio

#include "AvaliacaoReplay.h"
#include "Medicao.h"
#include "PaginasRelatorio.h"
#include "Tfdados.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

QTextStream saida(stdout);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toLocal8Bit());
    const QString banco = pasta.filePath("vyrax.db");
    // Grava writes the evaluation into this database file; if it fails, the program exits before
    // anything is measured.
    if (!avaliacao_replay::Grava(pasta.path(), banco))
        return 1;

    Tfdados dados(Tfdados::Arquivo{banco});
    // The row counts of the three tables confirm what the report will be built from.
    saida << "evaluation: " << dados.NumeroRegistros("TBdados") << " samples, "
          << dados.NumeroRegistros("TBrepeticao") << " contractions, " << dados.NumeroRegistros("TBdeficit")
          << " deficit rows" << Qt::endl;
    const QString pdf = pasta.filePath("relatorio.pdf");
    double melhor = 1e9, melhorMontagem = 1e9;
    // Both figures are taken from the same start: melhorMontagem stops after the content is built,
    // and melhor also includes writing the PDF. Each keeps its own best of three.
    for (int vez = 0; vez < 3; ++vez) {
        QElapsedTimer t;
        t.start();
        resultados::ConteudoRelatorio conteudo;
        QString erro;
        if (!resultados::MontaRelatorio(dados, 1, {}, conteudo, &erro)) {
            saida << erro << Qt::endl;
            return 1;
        }
        melhorMontagem = std::min(melhorMontagem, t.nsecsElapsed() / 1e9);
        // Every round overwrites the same PDF, and its size is printed once at the end.
        if (!bandas::GravaPdf(resultados::DocumentoRelatorio(conteudo), pdf, &erro)) {
            saida << erro << Qt::endl;
            return 1;
        }
        melhor = std::min(melhor, t.nsecsElapsed() / 1e9);
    }
    saida << "report content: " << melhorMontagem << " s; content and PDF (" << QFile(pdf).size() / 1024
          << " KB): " << melhor << " s (target < 3 s)" << Qt::endl;
    Relata("relatório em PDF de uma avaliação de 144000 amostras com déficit", melhor, "s", "< 3", melhor < 3);
    // Unlike the printed figures, the exit status follows the 3 s target.
    return melhor < 3 ? 0 : 1;
}
