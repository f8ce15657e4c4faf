// The printed report of the largest evaluation: scheme "1", six repetitions
// per side and contraction (so it has deficit rows), about 144000 samples at
// 600 Hz, saved by "vyrax-cli replay --banco" from a synthetic recording.
// Measures building the report (work tables, charts) and writing its PDF.
// Run by hand: build/bin/bench_relatorio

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

// Efforts of 4200 samples, each followed by a rest, that end the scheme
// just under the sample limit.
QByteArray Gravacao()
{
    QByteArray v = "0,05\n0,05\n0,05\n";
    for (int lado = 0; lado < 2; ++lado)
        for (int r = 0; r < 6; ++r)
            for (int sinal : {1, -1}) {
                for (int i = 1; i < 4200; ++i)
                    v += QByteArray::number(sinal * (30 + r) * std::sin(M_PI * i / 4200), 'f', 3).replace('.', ',')
                         + '\n';
                for (int i = 0; i < 1967; ++i)
                    v += "0,2\n";
            }
    return v;
}

bool Executa(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(VYRAX_CLI), argumentos);
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        saida << "vyrax-cli " << argumentos.join(' ') << ": " << p.readAllStandardError() << Qt::endl;
        return false;
    }
    return true;
}

bool Escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toLocal8Bit());
    const QString banco = pasta.filePath("vyrax.db"), config = pasta.filePath("config.ini"),
                  valores = pasta.filePath("valores.txt");
    if (!Escreve(config, "[Dados]\nIniciaLateral=Direita\nLateralContraria=Esquerda\nIniciaContracao=Flexão\n"
                         "ContracaoContraria=Extensão\nLSequencial=1\nLIntercalada=0\nNumeroRepeticao=6\n"
                         "Frequencia=600\nEsquema=1\nDuracaoTeste=600\nAlavanca=0,35\n")
        || !Escreve(valores, Gravacao()) || !Executa({"init", "--banco", banco})
        || !Executa({"replay", "--config", config, "--valores", valores, "--banco", banco, "--peso", "80"}))
        return 1;

    Tfdados dados(Tfdados::Arquivo{banco});
    saida << "evaluation: " << dados.NumeroRegistros("TBdados") << " samples, "
          << dados.NumeroRegistros("TBrepeticao") << " contractions, " << dados.NumeroRegistros("TBdeficit")
          << " deficit rows" << Qt::endl;
    const QString pdf = pasta.filePath("relatorio.pdf");
    double melhor = 1e9, melhorMontagem = 1e9;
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
        if (!bandas::GravaPdf(resultados::DocumentoRelatorio(conteudo), pdf, &erro)) {
            saida << erro << Qt::endl;
            return 1;
        }
        melhor = std::min(melhor, t.nsecsElapsed() / 1e9);
    }
    saida << "report content: " << melhorMontagem << " s; content and PDF (" << QFile(pdf).size() / 1024
          << " KB): " << melhor << " s (target < 3 s)" << Qt::endl;
    Relata("relatório em PDF de uma avaliação de 144000 amostras com déficit", melhor, "s", "< 3", melhor < 3);
    return melhor < 3 ? 0 : 1;
}
