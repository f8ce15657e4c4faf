// vyrax-cli analise and progresso: the force–time analysis of a stored
// evaluation and a person's progress across evaluations, as the windows'
// "Exportar" writes them, for R, Python or a spreadsheet.

#include "EnderecoBanco.h"
#include "Comandos.h"

#include "ArquivosAnalise.h"
#include "Tfdados.h"

#include <QFileInfo>
#include <QMap>
#include <QTextStream>

#include <memory>

namespace {

// Options that both commands accept with a value but do not require; they go to LeOpcoes beside
// the required ones and are read only by Prepara.
const QStringList Opcionais{QStringLiteral("--metodo"), QStringLiteral("--decimal")};

// Settings shared by analise and progresso: Metodo stays default-constructed and Decimal stays a
// comma unless the options name others, and Dados is owned here and set only by Prepara.
struct Comum {
    analise::MetodoInicio Metodo;
    analise::Decimal Decimal = analise::Decimal::Virgula;
    std::unique_ptr<Tfdados> Dados;
};

// The method, the decimal and the database, or the exit status (2) after the message.
int Prepara(const char *comando, const QMap<QString, QString> &opcoes, Comum &c)
{
    // The checks run in order (method, decimal, database) and the first failure returns 2, so
    // later fields of c are left as they were.
    QTextStream erros(stderr);
    if (opcoes.contains(QStringLiteral("--metodo"))) {
        const auto metodo = analise::MetodoInicio::Le(opcoes[QStringLiteral("--metodo")]);
        if (!metodo) {
            erros << "vyrax-cli " << comando << ": método desconhecido: " << opcoes[QStringLiteral("--metodo")]
                  << " (use 3dp, 5dp ou fixo:NEWTONS, com NEWTONS maior que 0)\n";
            return 2;
        }
        c.Metodo = *metodo;
    }
    if (opcoes.contains(QStringLiteral("--decimal"))) {
        const auto decimal = analise::LeDecimal(opcoes[QStringLiteral("--decimal")]);
        if (!decimal) {
            erros << "vyrax-cli " << comando << ": separador decimal desconhecido: "
                  << opcoes[QStringLiteral("--decimal")] << " (use virgula ou ponto)\n";
            return 2;
        }
        c.Decimal = *decimal;
    }
    const QString banco = opcoes[QStringLiteral("--banco")];
    // A server address skips the file check; only a local path must already exist before the
    // database is opened.
    if (!banco::EhServidor(banco) && !QFileInfo::exists(banco)) {
        erros << "vyrax-cli " << comando << ": o banco " << banco << " não existe\n";
        return 2;
    }
    c.Dados = std::make_unique<Tfdados>(Tfdados::Arquivo{banco});
    // The database object is kept in c even when it fails to open, but the caller stops on the
    // returned 2.
    if (!c.Dados->BancoOK()) {
        erros << "vyrax-cli " << comando << ": " << c.Dados->Erro() << '\n';
        return 2;
    }
    return 0;
}

// A failed write returns 1, apart from the 2 of bad options or input.
int Grava(const char *comando, const QString &arquivo, const QByteArray &conteudo)
{
    QString erro;
    if (!analise::GravaArquivo(arquivo, conteudo, &erro)) {
        QTextStream(stderr) << "vyrax-cli " << comando << ": " << erro << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int ComandoAnalise(const QStringList &argumentos)
{
    QMap<QString, QString> opcoes;
    // numero stays false when LeOpcoes fails, so the one test below covers both bad options and a
    // non-numeric evaluation, e.g. "--avaliacao abc" prints the usage and returns 2.
    bool numero = false;
    if (LeOpcoes(argumentos, {"--banco", "--avaliacao", "--saida"}, opcoes, Opcionais))
        opcoes["--avaliacao"].toInt(&numero);
    if (!numero || opcoes["--saida"].isEmpty()) {
        QTextStream(stderr) << "uso: " << UsoAnalise << '\n';
        return 2;
    }
    Comum c;
    if (const int status = Prepara("analise", opcoes, c))
        return status;
    const int avaliacao = opcoes["--avaliacao"].toInt();
    analise::Entrada entrada;
    QString erro;
    if (!analise::CarregaEntrada(*c.Dados, avaliacao, entrada, &erro)) {
        QTextStream(stderr) << "vyrax-cli analise: " << erro << '\n';
        // An empty database error puts the failure on the request (status 2); an error reported by
        // the database gives 1.
        return c.Dados->Erro().isEmpty() ? 2 : 1;
    }
    const analise::Analise resultado = analise::Analisa(entrada, c.Metodo);
    // An evaluation that cannot be analysed still gives its (empty) table.
    if (!resultado.Mensagem.isEmpty())
        QTextStream(stderr) << "vyrax-cli analise: " << resultado.Mensagem << '\n';
    // The CSV uses the decimal chosen in Prepara and is written even when Mensagem was printed.
    return Grava("analise", opcoes["--saida"], analise::CsvAnalise(resultado, c.Decimal));
}

int ComandoProgresso(const QStringList &argumentos)
{
    QMap<QString, QString> opcoes;
    // Here the person only has to be non-blank; a missing --banco still reaches Prepara as an
    // empty path.
    if (!LeOpcoes(argumentos, {"--banco", "--avaliado", "--saida"}, opcoes, Opcionais) || opcoes["--saida"].isEmpty()
        || opcoes["--avaliado"].trimmed().isEmpty()) {
        QTextStream(stderr) << "uso: " << UsoProgresso << '\n';
        return 2;
    }
    Comum c;
    if (const int status = Prepara("progresso", opcoes, c))
        return status;
    // Names are stored in upper case, as the windows enter them.
    const QString avaliado = opcoes["--avaliado"].trimmed().toUpper();
    analise::Progresso progresso;
    QString erro;
    if (!analise::CalculaProgresso(*c.Dados, avaliado, c.Metodo, progresso, &erro)) {
        QTextStream(stderr) << "vyrax-cli progresso: " << erro << '\n';
        // Same split as in analise: 2 when the database reports no error, 1 when it does.
        return c.Dados->Erro().isEmpty() ? 2 : 1;
    }
    // Warnings go to stderr and never change the exit status.
    for (const QString &aviso : progresso.Avisos)
        QTextStream(stderr) << "vyrax-cli progresso: " << aviso << '\n';
    return Grava("progresso", opcoes["--saida"], analise::CsvProgresso(progresso, c.Decimal));
}
