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

// "--banco ARQ --<outra> ARQ" in either order; empty texts when the words are off.
bool LeOpcoes(const QStringList &argumentos, const QString &outra, QString &banco, QString &arquivo)
{
    if (argumentos.size() != 4)
        return false;
    for (int i = 0; i < 4; i += 2) {
        if (argumentos[i] == QLatin1String("--banco"))
            banco = argumentos[i + 1];
        else if (argumentos[i] == outra)
            arquivo = argumentos[i + 1];
    }
    return !banco.isEmpty() && !arquivo.isEmpty();
}

int Executa(const QStringList &argumentos, bool restaura)
{
    QTextStream erros(stderr);
    const QString comando = restaura ? QStringLiteral("restore") : QStringLiteral("backup");
    const QString opcao = restaura ? QStringLiteral("--entrada") : QStringLiteral("--saida");
    QString banco, arquivo;
    if (!LeOpcoes(argumentos, opcao, banco, arquivo)) {
        erros << "uso: vyrax-cli " << comando << " --banco ARQ " << opcao << " ARQ.zip\n";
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
    QTextStream(stdout) << (restaura ? "Backup restaurado com sucesso: " : "Backup efetuado com sucesso: ") << arquivo
                        << '\n';
    return 0;
}

} // namespace

int ComandoBackup(const QStringList &argumentos) { return Executa(argumentos, false); }
int ComandoRestore(const QStringList &argumentos) { return Executa(argumentos, true); }
