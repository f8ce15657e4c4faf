// vyrax-cli replay --banco: the replayed evaluation saved as the user's "Yes" saves it.

#include "EsquemaBanco.h"
#include "Tfdados.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Outcome of one run of the command-line tool: exit code (-1 until set), standard output and
// standard error, both decoded as UTF-8.
struct Saida {
    int status = -1;
    QString saida;
    QString erro;
};

// Scheme "1" with six repetitions per side and contraction.
QByteArray Valores()
{
    // Three low baseline values, then for each of two sides, six repetitions and both signs, 39
    // half-sine samples peaking at 10 + r (10 for the first repetition, 15 for the sixth) and 15
    // rest values: 2 × 6 × 2 = 24 contractions in 3 + 24 × 54 = 1299 lines.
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
    // Two sides, two contractions, sequential order, six repetitions; the Esquema line says 4s
    // although these settings make scheme 1, which the first test expects stored.
    QByteArray textoConfig = "[Dados]\nIniciaLateral=Direita\nLateralContraria=Esquerda\nIniciaContracao=Flexão\n"
                             "ContracaoContraria=Extensão\nLSequencial=1\nLIntercalada=0\nNumeroRepeticao=6\n"
                             "Frequencia=50\nEsquema=4s\n";

    // Starts the tool with replay and the given options, waits up to 60 seconds and returns what
    // it printed.
    Saida executa(const QStringList &argumentos)
    {
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), QStringList{QStringLiteral("replay")} + argumentos);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Writes content into the temporary folder and returns the path that the options then point
    // at.
    QString escreve(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(pasta.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return f.fileName();
    }
    // Settings, recording and database for a replay that saves; tests append their own options.
    QStringList base() const { return {"--config", config, "--valores", valores, "--banco", banco}; }
    // Runs recupera against the same database; it prints one number per evaluation it stores.
    Saida recupera()
    {
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), {QStringLiteral("recupera"), QStringLiteral("--banco"), banco});
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // The journal folder beside the database holds no files, so no run left an evaluation to
    // recover.
    bool DiariosPendentesVazio() const
    {
        return QDir(pasta.filePath(QStringLiteral("Recuperacao"))).entryList(QDir::Files).isEmpty();
    }

private slots:
    // Qt Test calls this before each test function: a fresh database from the schema, no journals,
    // and config rewritten, which also undoes the faster settings file chosen by the killed-replay
    // test.
    void init()
    {
        banco = pasta.filePath(QStringLiteral("avaliacoes.db"));
        QFile::remove(banco);
        QDir(pasta.filePath(QStringLiteral("Recuperacao"))).removeRecursively();
        QString erro;
        QVERIFY2(esquema::CriaBanco(banco, &erro), qPrintable(erro));
        config = escreve(QStringLiteral("config.ini"), textoConfig);
        valores = escreve(QStringLiteral("valores.txt"), Valores());
    }

    // Two replays in a row take numbers 1 and 2; the first, given person options, must store those
    // fields normalised and every row of its evaluation.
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
        // The table has a header line and one line per sample, so the sample count is its line
        // count minus one.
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
        // Without person options the replay stores the defaults REPLAY and weight 70.
        QCOMPARE(avaliacoes[1].Valor("Avaliado").toString(), QStringLiteral("REPLAY"));
        QCOMPARE(avaliacoes[1].Valor("Peso").toDouble(), 70.0);

        const QVariantMap primeiraAvaliacao{{"Avaliacao", 1}};
        // One data row per sample plus the closing row.
        QCOMPARE(dados.Linhas(QStringLiteral("TBdados"), primeiraAvaliacao).size(), amostras + 1);
        QCOMPARE(dados.Valores(QStringLiteral("TBdados"), QStringLiteral("Esquema"), primeiraAvaliacao).first(),
                 QVariant(QStringLiteral("1")));
        // 24 repetition rows, one per contraction of the recording; four deficit rows per
        // evaluation, eight for the two.
        QCOMPARE(dados.Linhas(QStringLiteral("TBrepeticao"), primeiraAvaliacao).size(), 24);
        QCOMPARE(dados.Linhas(QStringLiteral("TBdeficit"), primeiraAvaliacao).size(), 4);
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBdeficit")), 8);

        // The user's settings file is left as it was.
        QFile arquivo(config);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), textoConfig);
    }

    // Each row must stop the replay with exit code 2, its message on stderr and nothing on stdout.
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
        // init created the database, so it opens here even when the replay was not given it; it
        // must hold no evaluation.
        Tfdados dados(Tfdados::Arquivo{banco});
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBresultados")), 0);
    }

    void aFailedSaveExitsWith1AndStoresNothing()
    {
        {
            Tfdados dados(Tfdados::Arquivo{banco});
            // The trigger makes every insert into TBrepeticao abort with the given message; the
            // block closes this connection before the tool runs.
            QVERIFY(dados.Executa(QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON TBrepeticao "
                                                 "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")));
        }
        const Saida r = executa(base());
        // Exit code 1 marks a failed save, apart from the 2 of bad options.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.erro.contains(QStringLiteral("A avaliação não foi salva: ")) && r.erro.contains("disco cheio"),
                 qPrintable(r.erro));
        QVERIFY(r.saida.isEmpty());
        Tfdados dados(Tfdados::Arquivo{banco});
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBresultados")), 0);
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBdados")), 0);

        // The evaluation was kept: once the cause is gone, recupera stores it whole.
        QVERIFY2(r.erro.contains(QStringLiteral("vyrax-cli recupera")), qPrintable(r.erro));
        QVERIFY(dados.Executa(QStringLiteral("DROP TRIGGER falha")));
        const Saida recuperada = recupera();
        QVERIFY2(recuperada.status == 0, qPrintable(recuperada.erro));
        // With the trigger gone, recupera stores the kept evaluation as number 1 with all its
        // repetition rows; a second recupera finds nothing left and prints nothing.
        QCOMPARE(recuperada.saida, QStringLiteral("1\n"));
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBrepeticao")), 24);
        QCOMPARE(recupera().saida, QString());
    }

    void fourProgramsSavingAtOnceAllSucceed()
    {
        // Each program saves five evaluations, one after the other.
        std::vector<std::unique_ptr<QProcess>> programas;
        // sh -c receives the tool's path as $0 and base() as the remaining arguments; the loop
        // runs replay five times and exits 1 on the first failure.
        const QString comando = QStringLiteral("for i in 1 2 3 4 5; do \"$0\" replay \"$@\" || exit 1; done");
        for (int p = 0; p < 4; ++p) {
            auto programa = std::make_unique<QProcess>();
            programa->start(QStringLiteral("sh"), QStringList{"-c", comando, QStringLiteral(VYRAX_CLI)} + base());
            programas.push_back(std::move(programa));
        }
        QStringList numeros;
        for (auto &programa : programas) {
            QVERIFY(programa->waitForFinished(120000));
            QVERIFY2(programa->exitCode() == 0, programa->readAllStandardError().constData());
            numeros += QString::fromUtf8(programa->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        }
        // Sorted as integers, since text order would put 10 before 2.
        std::sort(numeros.begin(), numeros.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QStringList esperados;
        for (int i = 1; i <= 20; ++i)
            esperados << QString::number(i);
        // Twenty saves must give exactly 1 .. 20: no number twice and none skipped.
        QCOMPARE(numeros, esperados);

        Tfdados dados(Tfdados::Arquivo{banco});
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBresultados")), 20);
        const qint64 linhas = dados.Linhas(QStringLiteral("TBdados"), {{"Avaliacao", 1}}).size();
        // The first evaluation's row count, checked above 1000, is what each of the other nineteen
        // must match.
        QVERIFY(linhas > 1000);
        for (int i = 2; i <= 20; ++i) {
            QCOMPARE(dados.Linhas(QStringLiteral("TBdados"), {{"Avaliacao", i}}).size(), linhas);
            QCOMPARE(dados.Linhas(QStringLiteral("TBrepeticao"), {{"Avaliacao", i}}).size(), 24);
        }
        QCOMPARE(dados.NumeroRegistros(QStringLiteral("TBdados")), 20 * linhas);
        QVERIFY(QDir(pasta.filePath(QStringLiteral("Recuperacao"))).entryList(QDir::Files).isEmpty());
    }

    void aDatabaseLockedByAnotherProgramIsReportedAsALock()
    {
        {
            // A second connection under its own name opens an exclusive transaction, holding the
            // database while the replay runs.
            QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
            outro.setDatabaseName(banco);
            QVERIFY(outro.open());
            QSqlQuery trava(outro);
            QVERIFY(trava.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            const Saida r = executa(base());
            QVERIFY(r.status != 0);
            QVERIFY2(r.erro.contains(QStringLiteral("em uso por outro programa")), qPrintable(r.erro));
            // The lock must not be reported as a file that is not the program's database.
            QVERIFY2(!r.erro.contains(QStringLiteral("não é um banco de dados do Vyrax")), qPrintable(r.erro));
            QVERIFY(trava.exec(QStringLiteral("ROLLBACK")));
            outro.close();
        }
        // Removed only after the block, once the QSqlDatabase and QSqlQuery using the connection
        // are destroyed, as QSqlDatabase::removeDatabase expects.
        QSqlDatabase::removeDatabase(QStringLiteral("outro"));
        // The locked attempt stored nothing, so the next replay still gets number 1.
        QCOMPARE(executa(base()).saida, QStringLiteral("1\n"));
    }

    // Replays at the recording's pace killed at random moments (before the
    // journal, during the test, during the save); recupera then stores what
    // was journaled: at most one evaluation per replay, never a part of one.
    void killedReplaysAreRecoveredUpToTheirLastFlush()
    {
        // A copy of the settings with Frequencia 600 instead of 50, under another file name; init
        // restores config for the next test.
        config = escreve(QStringLiteral("rapido.ini"), QByteArray(textoConfig).replace("Frequencia=50", "Frequencia=600"));
        const QString tabela = pasta.filePath(QStringLiteral("referencia.csv"));
        // A reference replay without a database writes its samples to a table; the table's header
        // gives the KGF column.
        QCOMPARE(executa({"--config", config, "--valores", valores, "--saida", tabela}).status, 0);
        QFile f(tabela);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> referencia = f.readAll().split('\n');
        const int kgf = int(referencia.takeFirst().split(';').indexOf("KGF"));
        QVERIFY(kgf > 0);

        // A fixed seed, printed, so the same kill moments can be run again.
        const quint32 semente = 7;
        qInfo("semente dos momentos: %u", semente);
        QRandomGenerator acaso(semente);
        int recuperadas = 0;
        qint64 avaliacoes = 0;
        for (int vez = 0; vez < 50; ++vez) {
            QProcess replay;
            replay.start(QStringLiteral(VYRAX_CLI), QStringList{"replay", "--tempo-real"} + base());
            QVERIFY(replay.waitForStarted());
            // Waits 50 to 2599 ms before the kill, so each round is killed at a different moment.
            QThread::msleep(acaso.bounded(50, 2600));
            replay.kill();
            replay.waitForFinished();
            const Saida r = recupera();
            QVERIFY2(r.status == 0, qPrintable(r.erro));
            recuperadas += int(r.saida.split(u'\n', Qt::SkipEmptyParts).size());
            Tfdados dados(Tfdados::Arquivo{banco});
            const qint64 agora = dados.NumeroRegistros(QStringLiteral("TBresultados"));
            // Each killed replay may add at most one evaluation, whether it saved before the kill
            // or recupera stored it now.
            QVERIFY2(agora - avaliacoes <= 1, qPrintable(QStringLiteral("replay %1: %2 avaliações novas").arg(vez).arg(agora - avaliacoes)));
            avaliacoes = agora;
        }
        Tfdados dados(Tfdados::Arquivo{banco});
        QCOMPARE(dados.Consulta(QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString(),
                 QStringLiteral("ok"));
        QVERIFY(recuperadas > 0);
        // No data, repetition or deficit row belongs to an evaluation absent from TBresultados, so
        // no part of an evaluation was left behind.
        for (const char *tabela : {"TBdados", "TBrepeticao", "TBdeficit"})
            QCOMPARE(dados.Consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Avaliacao NOT IN "
                                                   "(SELECT Avaliacao FROM TBresultados)")
                                        .arg(QLatin1String(tabela)))
                         .value(0).value(0).toLongLong(),
                     0);
        // Every evaluation stored is the replay's own, sample for sample, up to where it stopped.
        for (const QVariant &numero : dados.Valores(QStringLiteral("TBresultados"), QStringLiteral("Avaliacao"))) {
            const QVariantList forcas = dados.Valores(QStringLiteral("TBdados"), QStringLiteral("KGF"),
                                                      {{"Avaliacao", numero}});
            QVERIFY(!forcas.isEmpty());
            // The last stored row is the closing row, so the samples are one fewer than the rows.
            QVERIFY(forcas.size() - 1 <= referencia.size());
            // Sample i of each stored evaluation must have the same force as line i of the
            // reference, the closing row excluded.
            for (qsizetype i = 0; i + 1 < forcas.size(); ++i)
                QVERIFY2(forcas[i].toDouble() == referencia[i].split(';').at(kgf).toDouble(),
                         qPrintable(QStringLiteral("avaliação %1, amostra %2").arg(numero.toInt()).arg(i)));
        }
        // Every journal was consumed by the recoveries.
        QVERIFY(DiariosPendentesVazio());
    }
};


// Qt Test main without a GUI application; the .moc include supplies the meta-object code for this
// Q_OBJECT class.
QTEST_GUILESS_MAIN(TesteReplayBanco)
#include "test_replay_banco.moc"
