#include "LogCsv.h"

#include "Numeros.h"

#include <QDir>
#include <QSaveFile>

QString NomeArquivoLog(const QDateTime &momento)
{
    return QStringLiteral("Log-") + momento.toString(QStringLiteral("ddMMyy-HHmm")) + QStringLiteral(".csv");
}

namespace {

QString Fixo(int largura, int casas, double valor)
{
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
    QByteArray bytes = ParaWindows1252(cabecalho);
    const TabelaAmostras &tabela = aquisicao.Tabela;
    const int n = std::min(tabela.NumAmostras, std::int32_t(TabelaAmostras::Ultimo));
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

QByteArray ParaWindows1252(const QString &texto)
{
    // 0x80 .. 0x9F of Windows-1252; the rest of 0xA0 .. 0xFF is Latin-1.
    static const char16_t especiais[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        const auto achado = std::find(std::begin(especiais), std::end(especiais), u);
        bytes += (u != 0 && achado != std::end(especiais)) ? char(0x80 + (achado - std::begin(especiais))) : '?';
    }
    return bytes;
}

namespace {

bool Grava(const QByteArray &conteudo, const QString &caminho, QString *erro)
{
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) {
        *erro = QStringLiteral("Não foi possível criar a pasta.");
        return false;
    }
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        *erro = arquivo.errorString();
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
    if (pastaReserva.isEmpty() || QDir(pastaReserva) == QDir(pasta))
        return gravacao;
    const QString reserva = QDir(pastaReserva).filePath(nome);
    QString erroReserva;
    if (!Grava(conteudo, reserva, &erroReserva)) {
        gravacao.Erro += QStringLiteral(" / ") + erroReserva;
        return gravacao;
    }
    gravacao = {true, reserva, true, QString()};
    return gravacao;
}
