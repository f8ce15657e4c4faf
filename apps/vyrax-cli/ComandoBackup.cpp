// vyrax-cli backup --banco ARQ --saida ARQ.zip
// vyrax-cli restore --banco ARQ --entrada ARQ.zip
// The same archives and the same checks as the program's "Backup" window,
// for scheduled backups.

#include "Comandos.h"

#include "CopiaSeguranca.h"
#include "Tfdados.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

int Executa(const QStringList &argumentos, bool restaura)
{
    QTextStream erros(stderr);
    const QString comando = restaura ? QStringLiteral("restore") : QStringLiteral("backup");
    const QString opcao = restaura ? QStringLiteral("--entrada") : QStringLiteral("--saida");
    QMap<QString, QString> opcoes;
    const bool lidas = LeOpcoes(argumentos, {QStringLiteral("--banco"), opcao}, opcoes);
    const QString banco = opcoes.value(QStringLiteral("--banco"));
    const QString arquivo = opcoes.value(opcao);
    if (!lidas || banco.isEmpty() || arquivo.isEmpty()) {
        erros << "uso: " << (restaura ? UsoRestore : UsoBackup) << '\n';
        return 2;
    }
    if (restaura && !QFileInfo(arquivo).isFile()) {
        erros << "vyrax-cli restore: arquivo de backup não encontrado: " << arquivo << '\n';
        return 2;
    }
    if (const QString erro = restaura ? QString() : copia::ConfereDestino(arquivo); !erro.isEmpty()) {
        erros << "vyrax-cli " << comando << ": " << QString(erro).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        return 2;
    }
    if (!QFileInfo(banco).isFile()) {
        erros << "vyrax-cli " << comando << ": banco de dados não encontrado: " << banco << '\n';
        return 2;
    }
    Tfdados dados(Tfdados::Arquivo{banco});
    if (!dados.BancoOK()) {
        erros << "vyrax-cli " << comando << ": " << dados.Erro() << '\n';
        return 2;
    }
    const copia::Resultado r = restaura ? copia::RestauraBackup(dados, arquivo) : copia::FazBackup(dados, arquivo);
    if (!r.Ok) {
        erros << "vyrax-cli " << comando << ": " << QString(r.Erro).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        return 1;
    }
    QTextStream saida(stdout);
    saida << (restaura ? "Backup restaurado com sucesso: " : "Backup efetuado com sucesso: ") << arquivo << '\n';
    if (!r.ArquivoAnterior.isEmpty())
        saida << "O banco de dados substituído foi guardado em: " << r.ArquivoAnterior << '\n';
    return 0;
}

} // namespace

int ComandoBackup(const QStringList &argumentos) { return Executa(argumentos, false); }
int ComandoRestore(const QStringList &argumentos) { return Executa(argumentos, true); }
