// vyrax-cli report: writes the printed report of a stored evaluation as a
// PDF file, the same pages the browser's preview shows, for batch work.

#include "EnderecoBanco.h"
#include "Comandos.h"

#include "PaginasRelatorio.h"
#include "AjustesVyrax.h"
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
    if (!LeOpcoes(argumentos, {"--banco", "--avaliacao", "--saida"}, opcoes))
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
    QString erro;
    if (!resultados::GravaRelatorioPdf(dados, avaliacao, resultados::ConfiguracaoDoRelatorio(ajustes, avaliacao),
                                       opcoes["--saida"], &erro)) {
        erros << "vyrax-cli report: " << erro << '\n';
        return 1;
    }
    return 0;
}
