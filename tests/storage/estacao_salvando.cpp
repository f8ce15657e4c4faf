// A station saving evaluations one after another into the database named on
// its command line, as a clinic's stations do at the same moment: prints the
// number each evaluation got, one a line. Exit 1 at the first failed save.

#include "Tfdados.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    if (argumentos.size() != 4)
        return 2;
    const QString estacao = argumentos[2];
    const int quantas = argumentos[3].toInt();
    Tfdados dados(Tfdados::Arquivo{argumentos[1]});
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    if (!dados.BancoOK()) {
        erros << dados.Erro() << '\n';
        return 1;
    }
    for (int i = 0; i < quantas; ++i) {
        // As the save does: the number is read inside the write transaction.
        GravacaoAvaliacao gravacao(dados);
        const qint64 numero = dados.ProximaChave(QStringLiteral("TBresultados"));
        Registro cabecalho = GravacaoAvaliacao::NovoCabecalho();
        cabecalho.Define(QStringLiteral("Avaliacao"), numero);
        cabecalho.Define(QStringLiteral("Avaliado"), estacao);
        gravacao.Cabecalho(cabecalho);
        Insercao &amostras = gravacao.Amostras();
        const int avaliacao = 0, geral = 1, lateral = 7;
        for (int a = 1; a <= 200; ++a) {
            amostras.Real(avaliacao, double(numero));
            amostras.Real(geral, a);
            amostras.Texto(lateral, estacao);
            gravacao.AmostraLigada();
        }
        if (numero < 0 || !gravacao.Confirma()) {
            erros << gravacao.Erro() << dados.Erro() << '\n';
            return 1;
        }
        saida << numero << '\n';
        saida.flush();
    }
    return 0;
}
