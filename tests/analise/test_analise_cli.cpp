// vyrax-cli analise and progresso end to end: the simulator's efforts go
// through the evaluation engine and the save (vyrax-cli replay --banco) into
// a real database, and the analysis is read back from the written files.

#include "EsquemaBanco.h"
#include "PerfilForca.h"
#include "Tfdados.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Saida {
    int status = -1;
    QString erro;
};

// Runs the tool at the path VYRAX_CLI with the given arguments and waits for it to finish.
// Standard output is never read, so the tests see only the exit code and the text written to
// standard error.
Saida Executa(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(VYRAX_CLI), argumentos);
    // The wait is bounded at 120000 ms, that is two minutes, for each run of the tool.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Splits a file written with ';' as separator into rows of fields. A file that cannot be opened
// gives an empty list, so size checks fail instead of indexing into nothing.
QList<QList<QByteArray>> LeCsv(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QList<QByteArray>> linhas;
    // Each line is trimmed before it is split, so a trailing '\r' or the empty text after the last
    // '\n' never becomes a row.
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (!linha.trimmed().isEmpty())
            linhas << linha.trimmed().split(';');
    return linhas;
}

} // namespace

class TesteAnaliseCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    // The database shared by every slot. QtTest runs the slots in declaration order, and the last
    // slot sets the weight of evaluation 2 to zero, so slots that read that weight must come
    // before it.
    QString m_banco;

    QString Arquivo(const QString &nome) const { return m_pasta.filePath(nome); }

private slots:
    void initTestCase()
    {
        // An empty database with the schema; the replay runs below fill it.
        m_banco = Arquivo(QStringLiteral("avaliacoes.db"));
        QString erro;
        QVERIFY2(esquema::CriaBanco(m_banco, &erro), qPrintable(erro));
        // The simulator's efforts: alternating pulls of 20 kgf for 3 s with 2 s of rest, at 100 Hz.
        PerfilForca perfil;
        perfil.tipo = PerfilForca::Tipo::Esforcos;
        QByteArray valores;
        // 100 samples per second × 5 s per cycle (3 s of pull and 2 s of rest) × 14 cycles gives
        // 7000 samples.
        for (int n = 0; n < 100 * 5 * 14; ++n)
            valores += QByteArray::number(perfil.Kgf(std::uint64_t(n), 100), 'f', 4) + '\n';
        QFile f(Arquivo(QStringLiteral("valores.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(valores);
        f.close();
        QFile c(Arquivo(QStringLiteral("config.ini")));
        QVERIFY(c.open(QIODevice::WriteOnly));
        // The evaluation starts on the right side with flexion, with three repetitions per
        // direction and side. Frequencia=100 must match the 100 Hz used to build the values.
        c.write("[Dados]\nIniciaLateral=Direita\nLateralContraria=Esquerda\nIniciaContracao=Flexão\n"
                "ContracaoContraria=Extensão\nLSequencial=1\nLIntercalada=0\nNumeroRepeticao=3\nFrequencia=100\n");
        c.close();
        // The same recording is saved twice for the same person, as evaluations 1 and 2, so the
        // progress test has two equal evaluations to compare. The weight "61,5" is written with a
        // decimal comma.
        for (int i = 0; i < 2; ++i) {
            const Saida s = Executa({"replay", "--config", c.fileName(), "--valores", f.fileName(), "--banco", m_banco,
                                     "--avaliado", "maria souza", "--peso", "61,5"});
            QVERIFY2(s.status == 0, qPrintable(s.erro));
        }
    }

    void aSavedEvaluationIsAnalysedContractionByContraction()
    {
        const QString csv = Arquivo(QStringLiteral("analise.csv"));
        // With "--decimal ponto" the output uses a dot, which is why the peak is compared below as
        // "196.200".
        const Saida s = Executa({"analise", "--banco", m_banco, "--avaliacao", "1", "--decimal", "ponto", "--saida", csv});
        QVERIFY2(s.status == 0, qPrintable(s.erro));
        // A clean analysis writes nothing to standard error.
        QVERIFY2(s.erro.isEmpty(), qPrintable(s.erro));
        const QList<QList<QByteArray>> linhas = LeCsv(csv);
        QVERIFY(linhas.size() > 1);
        // The heading has 19 columns, and column 5 holds the peak force in newtons.
        QCOMPARE(linhas[0].size(), 19);
        QCOMPARE(linhas[0][5], QByteArray("Forca_Pico_N"));

        // Every completed contraction the engine stored is in the analysis
        // with the engine's own peak.
        Tfdados dados(Tfdados::Arquivo{m_banco});
        QVERIFY(dados.BancoOK());
        // The contractions the engine stored during the replay, each with its maximum in N_MAX.
        const QList<Registro> repeticoes = dados.Linhas(QStringLiteral("TBrepeticao"), {{"Avaliacao", 1}});
        QVERIFY(repeticoes.size() >= 12);
        QList<double> picos;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            QCOMPARE(linhas[i][0], QByteArray("1"));
            // No --metodo is given, so every row must name the "3 DP" onset method in column 17.
            QCOMPARE(linhas[i][17], QByteArray("3 DP"));
            picos << linhas[i][5].toDouble();
        }
        for (const Registro &r : repeticoes) {
            const double nMax = r.Valor(QStringLiteral("N_MAX")).toDouble();
            // Each stored peak must equal some analysed peak to within 0,001 N. The match is by
            // value and not by row, so the order of the rows does not matter.
            QVERIFY2(std::any_of(picos.begin(), picos.end(), [&](double p) { return std::abs(p - nMax) < 0.001; }),
                     qPrintable(QString::number(nMax)));
        }
        // A half sine of 20 kgf over 3 s rises at about π × 196,2 / 3 N/s at its start.
        // Only the first contraction and the first after the change of side
        // have no rest recorded before them.
        int confiaveis = 0;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            // 20 kgf × 9,81 = 196,2 N, so each analysed contraction reaches the full pull.
            QCOMPARE(linhas[i][5], QByteArray("196.200"));
            QVERIFY(QList<QByteArray>({"Flexão", "Extensão"}).contains(linhas[i][2]));
            // At 100 Hz the 20 ms window of the peak RFD spans two periods only.
            QVERIFY(linhas[i][18].startsWith("não confiável: "));
            // Rows whose 0–100 ms RFD is marked unreliable are skipped, because they have no rest
            // before them to take a baseline from.
            if (linhas[i][18].contains("RFD_0_100"))
                continue;
            ++confiaveis;
            const double rfd = linhas[i][11].toDouble();
            // The initial slope, π × 196,2 / 3 ≈ 205,5 N/s, sits just under the upper bound. The
            // average over the first 100 ms comes out slightly lower because the sine flattens.
            QVERIFY2(rfd > 190 && rfd < 206, linhas[i].join(';').constData());
        }
        // Exactly two rows are skipped. With 12 contractions and a heading this is 13 − 3 = 10
        // reliable rows.
        QCOMPARE(confiaveis, int(linhas.size()) - 3);
    }

    void theProgressComparesTheTwoEvaluations()
    {
        const QString csv = Arquivo(QStringLiteral("progresso.csv"));
        // The name is passed in mixed case, yet every row carries "MARIA SOUZA".
        const Saida s = Executa({"progresso", "--banco", m_banco, "--avaliado", "Maria Souza", "--saida", csv});
        QVERIFY2(s.status == 0, qPrintable(s.erro));
        const QList<QList<QByteArray>> linhas = LeCsv(csv);
        QVERIFY(linhas.size() >= 5);
        for (qsizetype i = 1; i < linhas.size(); ++i)
            QCOMPARE(linhas[i][0], QByteArray("MARIA SOUZA"));
        // The same recording twice: no change, and none beyond MDC95.
        const qsizetype variacao = linhas[0].indexOf("Forca_Pico_N_Variacao");
        const qsizetype alem = linhas[0].indexOf("Forca_Pico_N_Alem_MDC95");
        bool comparou = false;
        for (qsizetype i = 1; i < linhas.size(); ++i)
            if (linhas[i][7] == "2" && !linhas[i][alem].isEmpty()) {
                // No --decimal is given here, so the value is written with a comma.
                QCOMPARE(linhas[i][variacao], QByteArray("0,000"));
                QCOMPARE(linhas[i][alem], QByteArray("não"));
                comparou = true;
            }
        // Makes the test fail if no row held a comparison, so the loop cannot pass by checking
        // nothing.
        QVERIFY(comparou);
    }

    // Each case gives the arguments, the expected exit code and a piece of text that must appear
    // on standard error.
    void badInputExitsWithAMessage_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        const QString saida = Arquivo(QStringLiteral("ruim.csv"));
        QTest::addRow("unknown method") << QStringList{"analise", "--banco", m_banco, "--avaliacao", "1", "--metodo",
                                                       "7dp", "--saida", saida}
                                        << 2 << "método desconhecido: 7dp";
        // A fixed threshold of zero is rejected with the same message as an unknown method.
        QTest::addRow("fixed threshold of zero") << QStringList{"analise", "--banco", m_banco, "--avaliacao", "1",
                                                                "--metodo", "fixo:0", "--saida", saida}
                                                 << 2 << "método desconhecido";
        QTest::addRow("no such evaluation") << QStringList{"analise", "--banco", m_banco, "--avaliacao", "9", "--saida",
                                                           saida}
                                            << 2 << "A avaliação 9 não existe.";
        QTest::addRow("unknown decimal") << QStringList{"analise", "--banco", m_banco, "--avaliacao", "1", "--decimal",
                                                        "virgulas", "--saida", saida}
                                         << 2 << "separador decimal desconhecido";
        QTest::addRow("no database") << QStringList{"analise", "--banco", Arquivo("nada.db"), "--avaliacao", "1",
                                                    "--saida", saida}
                                     << 2 << "não existe";
        // When --saida is missing, the tool answers with its usage line.
        QTest::addRow("missing output") << QStringList{"analise", "--banco", m_banco, "--avaliacao", "1"} << 2
                                        << "uso: vyrax-cli analise";
        // The message shows the name in upper case.
        QTest::addRow("nobody") << QStringList{"progresso", "--banco", m_banco, "--avaliado", "joão", "--saida", saida}
                                << 2 << "Não há avaliações de JOÃO.";
    }

    void badInputExitsWithAMessage()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        const Saida s = Executa(argumentos);
        QCOMPARE(s.status, status);
        QVERIFY2(s.erro.contains(mensagem), qPrintable(s.erro));
        // No failing case may create an output file. Because every case points at ruim.csv, this
        // one check covers all of them.
        QVERIFY(!QFile::exists(Arquivo(QStringLiteral("ruim.csv"))));
    }

    void anEvaluationWithoutBodyWeightGivesAnEmptyTable()
    {
        {
            // The connection lives in its own block, so it is gone before the tool opens the same
            // file.
            Tfdados dados(Tfdados::Arquivo{m_banco});
            QVERIFY(dados.Executa(QStringLiteral("UPDATE TBresultados SET Peso = 0 WHERE Avaliacao = 2")));
        }
        const QString csv = Arquivo(QStringLiteral("vazia.csv"));
        const Saida s = Executa({"analise", "--banco", m_banco, "--avaliacao", "2", "--saida", csv});
        QCOMPARE(s.status, 0);
        QVERIFY2(s.erro.contains(QStringLiteral("peso corporal zero ou negativo")), qPrintable(s.erro));
        // The only row left is the heading.
        QCOMPARE(LeCsv(csv).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TesteAnaliseCli)
#include "test_analise_cli.moc"
