// vyrax-cli recupera --banco ARQ [--pasta DIR]: stores the evaluations whose
// journals were left in the folder "Recuperacao" beside the database (or in
// DIR) by a program that stopped before saving them, as the program's own
// recovery at start does, and prints the number each one got.

#include "EnderecoBanco.h"
#include "Comandos.h"

#include "RecuperacaoAvaliacao.h"
#include "Tfdados.h"

#include <QFileInfo>
#include <QTextStream>

int ComandoRecupera(const QStringList &argumentos)
{
    QTextStream erros(stderr);
    QMap<QString, QString> opcoes;
    const bool lidas = LeOpcoes(argumentos, {QStringLiteral("--banco"), QStringLiteral("--pasta")}, opcoes)
                       || (opcoes.clear(), LeOpcoes(argumentos, {QStringLiteral("--banco")}, opcoes));
    const QString banco = opcoes.value(QStringLiteral("--banco"));
    if (!lidas || banco.isEmpty()) {
        erros << "uso: " << UsoRecupera << '\n';
        return 2;
    }
    if (!banco::EhServidor(banco) && !QFileInfo(banco).isFile()) {
        erros << "vyrax-cli recupera: banco de dados não encontrado: " << banco << '\n';
        return 2;
    }
    Tfdados dados(Tfdados::Arquivo{banco});
    if (!dados.BancoOK()) {
        erros << "vyrax-cli recupera: " << dados.Erro() << '\n';
        return 2;
    }
    const QString pasta = opcoes.value(QStringLiteral("--pasta"), DiarioAvaliacao::Pasta(dados.Pasta()));
    int status = 0;
    QTextStream saida(stdout);
    for (const QString &arquivo : DiariosPendentes(pasta)) {
        const Recuperada r = RecuperaDiario(dados, arquivo);
        erros << "vyrax-cli recupera: " << r.Mensagem << '\n';
        erros.flush();
        if (r.estado == Recuperada::Estado::Salva)
            saida << r.Avaliacao << '\n';
        else if (r.estado != Recuperada::Estado::Vazio && r.estado != Recuperada::Estado::JaSalva)
            status = 1;
        saida.flush();
    }
    return status;
}
