// The largest evaluation (AvaliacaoReplay.h) read from a PostgreSQL server on
// this machine (started by the program, as the tests start theirs) against
// the same evaluation in a SQLite file: the samples' read, the sample grid
// and the browser opening on it, the sample chart, both exports and the
// printed report. Each figure is the best of several runs of each engine,
// taken in turn so that a busy moment of the machine falls on both.
// Run by hand: build/bin/bench_servidor [runs]

#include "GraficoAmostras.h"
#include "AvaliacaoReplay.h"
#include "Medicao.h"
#include "Exportacao.h"
#include "GraficosResultado.h"
#include "MensagensRoteiro.h"
#include "ModeloTabela.h"
#include "PaginasRelatorio.h"
#include "ServidorPostgres.h"
#include "Tfconsulta.h"
#include "Tfdados.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

QTextStream saida(stdout);

int rodadas = 5;

// The best time of f on the file and on the server, and their ratio as a figure of the table.
void Compara(const char *oque, const char *relato, Tfdados &arquivo, Tfdados &servidor,
             const std::function<void(Tfdados &)> &f)
{
    double melhorArquivo = 1e9, melhorServidor = 1e9;
    for (int vez = 0; vez < rodadas; ++vez) {
        melhorArquivo = std::min(melhorArquivo, Mede([&] { f(arquivo); }, 1));
        melhorServidor = std::min(melhorServidor, Mede([&] { f(servidor); }, 1));
    }
    const double razao = melhorServidor / melhorArquivo;
    saida << QString::asprintf("%-52s SQLite %8.1f ms  PostgreSQL %8.1f ms  %5.2f×\n", oque, melhorArquivo,
                               melhorServidor, razao);
    saida.flush();
    Relata(relato, razao, "x", "< 2", razao < 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        rodadas = QString::fromLocal8Bit(argv[1]).toInt();
    QTemporaryDir pasta;
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toLocal8Bit());
    QString erro;
    ServidorPostgres postgres;
    QString endereco;
    if (!postgres.Inicia(&erro) || (endereco = postgres.NovoBanco(&erro)).isEmpty()) {
        saida << "PostgreSQL: " << erro << '\n';
        return 1;
    }
    const QString banco = pasta.filePath(Tfdados::NomeArquivo);
    if (!avaliacao_replay::Grava(pasta.path(), banco) || !avaliacao_replay::Grava(pasta.path(), endereco))
        return 1;
    Tfdados arquivo(Tfdados::Arquivo{banco});
    Tfdados servidor(Tfdados::Arquivo{endereco});
    if (!servidor.BancoOK()) {
        saida << servidor.Erro() << '\n';
        return 1;
    }
    saida << "evaluation: " << arquivo.NumeroRegistros("TBdados") << " samples in the file, "
          << servidor.NumeroRegistros("TBdados") << " on the server; best of " << rodadas << " runs each\n";
    MensagensRoteiro mensagens;

    Compara("read the samples (every field)", "ler as amostras do PostgreSQL / do SQLite", arquivo, servidor,
            [](Tfdados &dados) {
                resultados::BufferResultados ar;
                QString e;
                resultados::CarregaAmostras(dados, 1, ar, &e, {});
            });
    Compara("open the sample grid (ids, first page)", "abrir a grade de amostras do PostgreSQL / do SQLite", arquivo,
            servidor, [](Tfdados &dados) {
                ModeloTabela grade(dados, QStringLiteral("TBdados"));
                grade.DefineFiltro(QStringLiteral("Avaliacao"), 1);
                grade.data(grade.index(0, 0));
            });
    Compara("open the browser and scroll to the last sample", "abrir o navegador do PostgreSQL / do SQLite", arquivo,
            servidor, [&mensagens](Tfdados &dados) {
                Tfconsulta consulta(dados, mensagens, Tfconsulta::Visao::Avaliacoes);
                consulta.show();
                QApplication::processEvents();
                consulta.findChild<QTableView *>(QStringLiteral("GridDados"))->scrollToBottom();
                QApplication::processEvents();
            });
    const resultados::ColunaAmostra coluna = *resultados::DescreveColunaAmostra(1);
    Compara("sample chart (read, build, draw)", "gráfico das amostras do PostgreSQL / do SQLite", arquivo, servidor,
            [&coluna](Tfdados &dados) { DesenhaGraficoAmostras(dados, 1, coluna); });
    const QString csv = pasta.filePath(QStringLiteral("a.csv")), txt = pasta.filePath(QStringLiteral("a.txt"));
    Compara("CSV export", "exportar CSV do PostgreSQL / do SQLite", arquivo, servidor, [&csv](Tfdados &dados) {
        QString e;
        resultados::ExportaArquivo(dados, 1, resultados::FormatoExportacao::Csv, csv, &e);
    });
    Compara("text export", "exportar TXT do PostgreSQL / do SQLite", arquivo, servidor, [&txt](Tfdados &dados) {
        QString e;
        resultados::ExportaArquivo(dados, 1, resultados::FormatoExportacao::Txt, txt, &e);
    });
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    Compara("report: content and PDF", "relatório em PDF do PostgreSQL / do SQLite", arquivo, servidor,
            [&pdf](Tfdados &dados) {
                resultados::ConteudoRelatorio conteudo;
                QString e;
                if (resultados::MontaRelatorio(dados, 1, {}, conteudo, &e))
                    bandas::GravaPdf(resultados::DocumentoRelatorio(conteudo), pdf, &e);
            });
    return 0;
}
