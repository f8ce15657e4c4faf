// vyrax-cli report: writes the printed report of a stored evaluation as a
// PDF file, the same pages the browser's preview shows, for batch work;
// --analise adds the analysis page as the preview's check box does.

#include "EnderecoBanco.h"
#include "Comandos.h"

#include "AjustesVyrax.h"
#include "PaginasRelatorio.h"
#include "RelatorioAnalise.h"
#include "Tfdados.h"

#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace {

int Uso()
{
    QTextStream(stderr) << "uso: " << UsoReport << '\n';
    return 2;
}

} // namespace

int ComandoReport(const QStringList &argumentos)
{
    QMap<QString, QString> opcoes;
    if (!LeOpcoes(argumentos, {"--banco", "--avaliacao", "--saida"}, opcoes, {}, {"--analise"}))
        return Uso();
    bool numero = false;
    const int avaliacao = opcoes["--avaliacao"].toInt(&numero);
    if (!numero || opcoes["--saida"].isEmpty())
        return Uso();

    QTextStream erros(stderr);
    if (!banco::EhServidor(opcoes["--banco"]) && !QFileInfo::exists(opcoes["--banco"])) {
        erros << "vyrax-cli report: o banco " << opcoes["--banco"] << " não existe\n";
        return 2;
    }
    Tfdados dados(Tfdados::Arquivo{opcoes["--banco"]});
    if (!dados.BancoOK()) {
        erros << "vyrax-cli report: " << dados.Erro() << '\n';
        return 2;
    }
    AjustesVyrax ajustes;
    resultados::ConteudoRelatorio conteudo;
    QString erro;
    if (!resultados::MontaRelatorio(dados, avaliacao, resultados::ConfiguracaoDoRelatorio(ajustes, avaliacao), conteudo,
                                    &erro)) {
        erros << "vyrax-cli report: " << erro << '\n';
        return 1;
    }
    bandas::Documento documento = resultados::DocumentoRelatorio(conteudo);
    if (opcoes.contains("--analise"))
        documento.Relatorios.push_back(analise::RelatorioAnalise(dados, avaliacao));
    if (!bandas::GravaPdf(documento, opcoes["--saida"], &erro)) {
        erros << "vyrax-cli report: " << erro << '\n';
        return 1;
    }
    return 0;
}
