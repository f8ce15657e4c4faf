// vyrax-cli export: writes a stored evaluation as the browser's export
// buttons do, byte for byte, for batch work. --pseudonimizar writes the
// person's code instead of their name, as the browser's "Pseudonimizar" does.

#include "EnderecoBanco.h"
#include "Comandos.h"

#include "Exportacao.h"
#include "Tfdados.h"

#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace {

int Uso()
{
    QTextStream(stderr) << "uso: " << UsoExport << '\n';
    return 2;
}

} // namespace

int ComandoExport(const QStringList &argumentos)
{
    QMap<QString, QString> opcoes;
    // The fourth argument allows no optional options with values; --pseudonimizar is a flag that
    // takes no value.
    if (!LeOpcoes(argumentos, {"--banco", "--avaliacao", "--formato", "--saida"}, opcoes, {}, {"--pseudonimizar"}))
        return Uso();
    bool numero = false;
    const int avaliacao = opcoes["--avaliacao"].toInt(&numero);
    const QString formato = opcoes["--formato"];
    // The format must be exactly "csv" or "txt", so "CSV" prints the usage and returns 2, as a
    // non-numeric evaluation does.
    if (!numero || (formato != QLatin1String("csv") && formato != QLatin1String("txt")) || opcoes["--saida"].isEmpty())
        return Uso();

    QTextStream erros(stderr);
    // A server address skips the existence check; a local file must be there before it is opened.
    if (!banco::EhServidor(opcoes["--banco"]) && !QFileInfo::exists(opcoes["--banco"])) {
        erros << "vyrax-cli export: o banco " << opcoes["--banco"] << " não existe\n";
        return 2;
    }
    Tfdados dados(Tfdados::Arquivo{opcoes["--banco"]});
    if (!dados.BancoOK()) {
        erros << "vyrax-cli export: " << dados.Erro() << '\n';
        return 2;
    }
    QString erro;
    const auto tipo = formato == QLatin1String("csv") ? resultados::FormatoExportacao::Csv
                                                       : resultados::FormatoExportacao::Txt;
    const auto identificacao = opcoes.contains(QStringLiteral("--pseudonimizar"))
                                   ? resultados::Identificacao::Pseudonimizada
                                   : resultados::Identificacao::Nominal;
    // The export is stamped with the current time; any failure to export or write returns 1, after
    // the 2 of bad input.
    if (!resultados::ExportaArquivo(dados, avaliacao, tipo, opcoes["--saida"], &erro, {},
                                    QDateTime::currentDateTime(), {}, identificacao)) {
        erros << "vyrax-cli export: " << erro << '\n';
        return 1;
    }
    return 0;
}
