/*
 * Builds and stores the run log. ConteudoLogCsv renders the header and the rows into bytes,
 * NomeArquivoLog names the file after the minute, and GravaLogCsv writes it through QSaveFile.
 * When the main folder fails, it tries a reserve folder and reports where the file went, or both
 * errors.
 */
#include "LogCsv.h"

#include "ArquivosPrivados.h"
#include "ErrosSistema.h"
#include "Numeros.h"
#include "Windows1252.h"

#include <QDir>
#include <QSaveFile>

QString NomeArquivoLog(const QDateTime &momento)
{
    // Two digits each for day, month, year, hour and minute, so two saves in the same minute share
    // a name.
    return QStringLiteral("Log-") + momento.toString(QStringLiteral("ddMMyy-HHmm")) + QStringLiteral(".csv");
}

namespace {

QString Fixo(int largura, int casas, double valor)
{
    // E.g. Fixo(8, 3, 1.5) gives "   1,500".
    return QString::asprintf("%*.*f", largura, casas, valor).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QByteArray ConteudoLogCsv(const AquisicaoProtocolo &aquisicao, const QString &textoCarga)
{
    const CalibracaoCarga &cal = aquisicao.Calibracao;
    const QString cabecalho = QStringLiteral("Frequência:;%1;\r\n;;\r\nCalibração;;\r\nCarga:;%2;\r\nCal Zero:;%3;\r\n"
                                             "Cal Peso:;%4;\r\nInd. Correção:;%5;\r\n;;\r\n"
                                             "Sequência;Tempo;Amostra;Força;Posição;Grau/Seg;\r\n")
                                  .arg(aquisicao.TaxaAmostragem)
                                  .arg(textoCarga)
                                  .arg(cal.CalZero)
                                  .arg(cal.CalPeso)
                                  .arg(numeros::Curto(cal.IndiceCorrecao));
    // The header holds accented text, so it goes through Windows-1252; the rows are ASCII.
    QByteArray bytes = ParaWindows1252(cabecalho);
    const TabelaAmostras &tabela = aquisicao.Tabela;
    // A negative count (a streamed run still dropping its first samples) writes no rows.
    const int n = std::min(tabela.NumAmostras, std::int32_t(TabelaAmostras::Ultimo));
    // Each row is roughly 60 bytes wide.
    bytes.reserve(bytes.size() + qsizetype(std::max(n, 0)) * 64);
    for (int k = 1; k <= n; ++k) {
        const TAmostra &r = tabela[k];
        const QString linha = QString::asprintf("%8d;", r.Seq) + Fixo(8, 3, r.Tempo) + QLatin1Char(';')
            + QString::asprintf("%12d;", r.Amostra) + Fixo(8, 4, r.Forca) + QLatin1Char(';') + Fixo(8, 2, r.Posicao)
            + QLatin1Char(';') + Fixo(8, 2, r.GrauTempo) + QStringLiteral(";\r\n");
        bytes += linha.toLatin1(); // digits, blanks, comma, minus: ASCII
    }
    return bytes;
}

namespace {

bool Grava(const QByteArray &conteudo, const QString &caminho, QString *erro)
{
    if (!privado::CriaPasta(QFileInfo(caminho).absolutePath())) {
        *erro = QStringLiteral("Não foi possível criar a pasta.");
        return false;
    }
    QSaveFile arquivo(caminho);
    // A QSaveFile that is not committed is discarded, so a failed step does not leave a partial
    // log over an existing file.
    if (!arquivo.open(QIODevice::WriteOnly) || !privado::Restringe(arquivo) || arquivo.write(conteudo) != conteudo.size()
        || !arquivo.commit()) {
        *erro = ExplicaTextoErroSistema(arquivo.errorString());
        return false;
    }
    return true;
}

} // namespace

GravacaoLog GravaLogCsv(const QByteArray &conteudo, const QString &nome, const QString &pasta,
                        const QString &pastaReserva)
{
    GravacaoLog gravacao;
    gravacao.Caminho = QDir(pasta).filePath(nome);
    if (Grava(conteudo, gravacao.Caminho, &gravacao.Erro)) {
        gravacao.Ok = true;
        return gravacao;
    }
    // With no distinct reserve folder, the first error and path are returned as they are.
    if (pastaReserva.isEmpty() || QDir(pastaReserva) == QDir(pasta))
        return gravacao;
    const QString reserva = QDir(pastaReserva).filePath(nome);
    QString erroReserva;
    if (!Grava(conteudo, reserva, &erroReserva)) {
        // Both reasons are reported, joined by a slash.
        gravacao.Erro += QStringLiteral(" / ") + erroReserva;
        return gravacao;
    }
    // On success the path is the reserve file and the earlier error is cleared.
    gravacao = {true, reserva, true, QString()};
    return gravacao;
}
