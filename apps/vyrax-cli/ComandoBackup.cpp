// vyrax-cli backup --banco ARQ --saida ARQ.zip [--senha-arquivo ARQ]
// vyrax-cli restore --banco ARQ --entrada ARQ.zip [--senha-arquivo ARQ]
// The same archives and the same checks as the program's "Backup" window,
// for scheduled backups. The password comes from a file or from
// $VYRAX_SENHA_BACKUP, never from the command line, which every account of
// the machine can read while the command runs.

#include "EnderecoBanco.h"
#include "Comandos.h"

#include "CopiaSeguranca.h"
#include "Tfdados.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString OpcaoSenha = QStringLiteral("--senha-arquivo");
const char *const VariavelSenha = "VYRAX_SENHA_BACKUP";

// The password of the archive: the first line of the file given, else the
// environment variable, else none. Empty with a message in *erro when the
// file cannot be read or the password is empty.
QString LeSenha(const QMap<QString, QString> &opcoes, bool *informada, QString *erro)
{
    *informada = true;
    if (opcoes.contains(OpcaoSenha)) {
        const QString caminho = opcoes.value(OpcaoSenha);
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            *erro = QStringLiteral("não foi possível ler o arquivo de senha %1: %2").arg(caminho, arquivo.errorString());
            return {};
        }
        const QString senha = QString::fromUtf8(arquivo.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (senha.isEmpty())
            *erro = QStringLiteral("o arquivo de senha %1 está vazio").arg(caminho);
        return senha;
    }
    if (qEnvironmentVariableIsSet(VariavelSenha)) {
        const QString senha = qEnvironmentVariable(VariavelSenha);
        if (senha.isEmpty())
            *erro = QStringLiteral("a variável %1 está vazia").arg(QLatin1String(VariavelSenha));
        return senha;
    }
    *informada = false;
    return {};
}

int Executa(const QStringList &argumentos, bool restaura)
{
    QTextStream erros(stderr);
    const QString comando = restaura ? QStringLiteral("restore") : QStringLiteral("backup");
    const QString opcao = restaura ? QStringLiteral("--entrada") : QStringLiteral("--saida");
    QMap<QString, QString> opcoes;
    const bool lidas = LeOpcoes(argumentos, {QStringLiteral("--banco"), opcao}, opcoes, {OpcaoSenha});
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
    bool senhaInformada = false;
    QString erroSenha;
    const QString senha = LeSenha(opcoes, &senhaInformada, &erroSenha);
    if (!erroSenha.isEmpty()) {
        erros << "vyrax-cli " << comando << ": " << erroSenha << "; nada foi feito\n";
        return 2;
    }
    if (const QString erro = restaura ? QString() : copia::ConfereDestino(arquivo); !erro.isEmpty()) {
        erros << "vyrax-cli " << comando << ": " << QString(erro).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        return 2;
    }
    if (!banco::EhServidor(banco) && !QFileInfo(banco).isFile()) {
        erros << "vyrax-cli " << comando << ": banco de dados não encontrado: " << banco << '\n';
        return 2;
    }
    Tfdados dados(Tfdados::Arquivo{banco});
    if (!dados.BancoOK()) {
        erros << "vyrax-cli " << comando << ": " << dados.Erro() << '\n';
        return 2;
    }
    const copia::Resultado r = restaura ? copia::RestauraBackup(dados, arquivo, senha) : copia::FazBackup(dados, arquivo, senha);
    if (!r.Ok) {
        erros << "vyrax-cli " << comando << ": " << QString(r.Erro).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        return 1;
    }
    QTextStream saida(stdout);
    saida << (restaura ? "Backup restaurado com sucesso: " : "Backup efetuado com sucesso: ") << arquivo << '\n';
    if (!r.ArquivoAnterior.isEmpty())
        saida << "O banco de dados substituído foi guardado em: " << r.ArquivoAnterior << '\n';
    if (!restaura && !senhaInformada)
        erros << "vyrax-cli backup: aviso: o arquivo não está protegido com senha (use " << OpcaoSenha << " ARQ ou "
              << VariavelSenha << ")\n";
    return 0;
}

} // namespace

int ComandoBackup(const QStringList &argumentos) { return Executa(argumentos, false); }
int ComandoRestore(const QStringList &argumentos) { return Executa(argumentos, true); }
