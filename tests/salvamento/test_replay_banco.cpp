// vyrax-cli replay --banco: the replayed evaluation saved as the user's "Yes" saves it.

#include "EsquemaBanco.h"
#include "Tfdados.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

struct Saida {
    int status = -1;
    QString saida;
    QString erro;
};

// Scheme "1" with six repetitions per side and contraction.
QByteArray Valores()
{
    QByteArray v = "0,05\n0,05\n0,05\n";
    for (int lado = 0; lado < 2; ++lado)
        for (int r = 0; r < 6; ++r)
            for (int sinal : {1, -1}) {
                for (int i = 1; i < 40; ++i)
                    v += QByteArray::number(sinal * (10 + r) * std::sin(M_PI * i / 40), 'f', 3) + '\n';
                for (int i = 0; i < 15; ++i)
                    v += "0,2\n";
            }
    return v;
}

} // namespace

class TesteReplayBanco : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    QString banco, config, valores;
    QByteArray textoConfig = "[Dados]\nIniciaLateral=Direita\nLateralContraria=Esquerda\nIniciaContracao=Flexão\n"
                             "ContracaoContraria=Extensão\nLSequencial=1\nLIntercalada=0\nNumeroRepeticao=6\n"
                             "Frequencia=50\nEsquema=4s\n";

    Saida executa(const QStringList &argumentos)
    {
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), QStringList{QStringLiteral("replay")} + argumentos);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QString escreve(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(pasta.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return f.fileName();
    }
    QStringList base() const { return {"--config", config, "--valores", valores, "--banco", banco}; }

private slots:
    void init()
    {
        banco = pasta.filePath(QStringLiteral("avaliacoes.db"));
        QFile::remove(banco);
        QString erro;
        QVERIFY2(esquema::CriaBanco(banco, &erro), qPrintable(erro));
        config = escreve(QStringLiteral("config.ini"), textoConfig);
        valores = escreve(QStringLiteral("valores.txt"), Valores());
    }

    void eachReplaySavesTheNextEvaluationAndPrintsItsNumber()
    {
        const QString tabela = pasta.filePath(QStringLiteral("tabela.csv"));
        const Saida primeira = executa(base() + QStringList{"--saida", tabela, "--avaliado", "joão lima", "--idade",
                                                            "29", "--sexo", "m", "--peso", "80,5"});
        QVERIFY2(primeira.status == 0, qPrintable(primeira.erro));
        QCOMPARE(primeira.saida, QStringLiteral("1\n"));
        QVERIFY(primeira.erro.endsWith(QStringLiteral("FIM: FIM 1.s\n")));
        const Saida segunda = executa(base());
        QVERIFY2(segunda.status == 0, qPrintable(segunda.erro));
        QCOMPARE(segunda.saida, QStringLiteral("2\n"));

        QFile f(tabela);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const int amostras = int(f.readAll().count('\n')) - 1;

        Tfdados dados(Tfdados::Arquivo{banco});
        QVERIFY2(dados.BancoOK(), qPrintable(dados.Erro()));
        const QList<Registro> avaliacoes = dados.Linhas(QStringLiteral("TBresultados"));
        QCOMPARE(avaliacoes.size(), 2);
        const Registro &a = avaliacoes[0];
        QCOMPARE(a.Valor("Avaliado").toString(), QStringLiteral("JOÃO LIMA"));
        QCOMPARE(a.Valor("Idade").toLongLong(), 29);
        QCOMPARE(a.Valor("Sexo").toString(), QStringLiteral("M"));
        QCOMPARE(a.Valor("Peso").toDouble(), 80.5);
        QCOMPARE(a.Valor("Grupo").toString(), QStringLiteral("INDIVIDUAL"));
        QCOMPARE(a.Valor("Data").toDate(), QDate::currentDate());
        // The scheme decided from the sides and contractions, not the stale setting.
        QCOMPARE(a.Valor("Esquema").toString(), QStringLiteral("1"));
        QCOMPARE(avaliacoes[1].Valor("Avaliado").toString(), QStringLiteral("REPLAY"));
        QCOMPARE(avaliacoes[1].Valor("Peso").toDouble(), 70.0);

        const QVariantMap primeiraAvaliacao{{"Avaliacao", 1}};
        QCOMPARE(dados.Linhas(QStringLiteral("TBdados"), primeiraAvaliacao).size(), amostras + 1);
        QCOMPARE(dados.Valores(QStringLiteral("TBdados"), QStringLiteral("Esquema"), primeiraAvaliacao).first(),
                 QVariant(QStringLiteral("1")));
        QCOMPARE(dados.Linhas(QStringLiteral("TBrepeticao"), primeiraAvaliacao).size(), 24);
        QCOMPARE(dados.Linhas(QStringLiteral("TBdeficit"), primeiraAvaliacao).size(), 4);
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBdeficit")), 8);

        // The user's settings file is left as it was.
        QFile arquivo(config);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), textoConfig);
    }

    void badOptionsStopBeforeAnythingIsStored_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("comBanco");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sex") << QStringList{"--sexo", "X"} << true << "sexo inválido";
        QTest::newRow("age") << QStringList{"--idade", "-3"} << true << "idade inválida";
        QTest::newRow("person without a database") << QStringList{"--avaliado", "ANA"} << false << "--banco";
        QTest::newRow("missing database") << QStringList{"--banco", "/nao/existe.db"} << false << "não foi encontrado";
    }
    void badOptionsStopBeforeAnythingIsStored()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, comBanco);
        QFETCH(QString, mensagem);
        QStringList argumentos{"--config", config, "--valores", valores};
        if (comBanco)
            argumentos << "--banco" << banco;
        const Saida r = executa(argumentos + extra);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.erro.contains(mensagem), qPrintable(r.erro));
        QVERIFY(r.saida.isEmpty());
        Tfdados dados(Tfdados::Arquivo{banco});
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBresultados")), 0);
    }

    void aFailedSaveExitsWith1AndStoresNothing()
    {
        {
            Tfdados dados(Tfdados::Arquivo{banco});
            QVERIFY(dados.Executa(QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON TBrepeticao "
                                                 "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")));
        }
        const Saida r = executa(base());
        QCOMPARE(r.status, 1);
        QVERIFY2(r.erro.contains(QStringLiteral("A avaliação não foi salva: ")) && r.erro.contains("disco cheio"),
                 qPrintable(r.erro));
        QVERIFY(r.saida.isEmpty());
        Tfdados dados(Tfdados::Arquivo{banco});
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBresultados")), 0);
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBdados")), 0);
    }
};

QTEST_GUILESS_MAIN(TesteReplayBanco)
#include "test_replay_banco.moc"
