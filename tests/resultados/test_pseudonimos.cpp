// The pseudonymised export: a stable code instead of the person, the file
// otherwise as the golden one, and a secret that is refused when it is open
// to others or damaged.

#include "AvaliacaoFixa.h"
#include "Exportacao.h"
#include "Pseudonimos.h"
#include "Windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace resultados;

namespace {

// A fixed export time, so the exports can match the golden files byte for byte.
const QDateTime Agora(QDate(2024, 3, 6), QTime(14, 5, 9));

// Reads a golden file from the ESPERADOS folder. The open result is not checked, so a missing file
// only appears as a failed comparison.
QByteArray Esperado(const char *nome)
{
    QFile f(QStringLiteral(ESPERADOS "/") + QLatin1String(nome));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The cell after a CSV line's title ("Avaliado;P0123...;").
QByteArray Celula(const QByteArray &csv, const QByteArray &titulo)
{
    // Returns the second field of the first line that starts with the title and a semicolon. For
    // "Avaliado;P0123;" that is "P0123". When there is no such line, the returned text never
    // equals a real code.
    for (const QByteArray &linha : csv.split('\n'))
        if (linha.startsWith(titulo + ';'))
            return linha.split(';').value(1);
    return "<sem linha>";
}

// The database of the golden export plus the registry: JOÃO (of evaluations
// 12 and 13) and MARIA (evaluation 14).
struct BancoPessoas : BancoTeste {
    // Stores the default evaluation, 12, and evaluations 13 and 14 without deficit. Evaluation 14
    // is renamed to MARIA, and both people are registered. A failed QVERIFY ends the constructor
    // early and marks the test failed.
    BancoPessoas()
    {
        QVERIFY(GravaAvaliacaoFixa(*dados));
        QVERIFY(GravaAvaliacaoFixa(*dados, {.Avaliacao = 13, .ComDeficit = false}));
        QVERIFY(GravaAvaliacaoFixa(*dados, {.Avaliacao = 14, .ComDeficit = false}));
        QVERIFY(dados->Executa(QStringLiteral("UPDATE \"TBresultados\" SET \"Avaliado\" = 'MARIA SOUZA', \"Apelido\" = "
                                              "'MARI' WHERE \"Avaliacao\" = 14")));
        QVERIFY(Pessoa(1, QStringLiteral("JOÃO DA SILVA"), QStringLiteral("JOTA"), QDate(1992, 7, 14)));
        QVERIFY(Pessoa(2, QStringLiteral("MARIA SOUZA"), QStringLiteral("MARI"), QDate(1988, 11, 3)));
    }
    // Adds one person to the registry with named bound values. The sex is always 'M', because only
    // name, nickname and birth date tell people apart here.
    bool Pessoa(int numero, const QString &nome, const QString &apelido, const QDate &nascimento)
    {
        return dados->Executa(QStringLiteral("INSERT INTO \"TBavaliados\" (\"Avaliado\", \"NomeAval\", \"Apelido\", "
                                             "\"Nascimento\", \"Sexo\") VALUES (:n, :nome, :apelido, :nasc, 'M')"),
                              {{QStringLiteral("n"), numero},
                               {QStringLiteral("nome"), nome},
                               {QStringLiteral("apelido"), apelido},
                               {QStringLiteral("nasc"), nascimento}});
    }
    // Exports into a memory buffer with the fixed time. It returns an empty array on failure and
    // passes the message to erro only when a pointer is given. The default is a pseudonymised CSV.
    QByteArray Exportado(int avaliacao, FormatoExportacao formato = FormatoExportacao::Csv,
                         Identificacao identificacao = Identificacao::Pseudonimizada, QString *erro = nullptr)
    {
        QBuffer saida;
        saida.open(QIODevice::WriteOnly);
        QString falhou;
        if (!Exporta(*dados, avaliacao, formato, saida, &falhou, {}, Agora, {}, identificacao)) {
            if (erro)
                *erro = falhou;
            return {};
        }
        return saida.data();
    }
    // The secret lives in the database's own folder, so each BancoPessoas has its own.
    QString Segredo() const { return pasta.filePath(ArquivoSegredoPseudonimos); }
};

} // namespace

class TestePseudonimos : public QObject {
    Q_OBJECT

private slots:
    void aPseudonymisedCsvHoldsNoNameOrBirthDateAndKeepsEveryOtherByte()
    {
        BancoPessoas banco;
        // No secret exists before the first pseudonymised export creates it.
        QVERIFY(!QFile::exists(banco.Segredo()));
        const QByteArray csv = banco.Exportado(12);
        QVERIFY(!csv.isEmpty());
        QVERIFY(QFile::exists(banco.Segredo())); // made on first use

        // Each forbidden text is looked for in both Windows-1252 and UTF-8 bytes, so a match in
        // either encoding is caught.
        for (const QString &proibido : {QStringLiteral("JOÃO"), QStringLiteral("SILVA"), QStringLiteral("JOTA"),
                                        QStringLiteral("14/07/1992"), QStringLiteral("1992-07-14")}) {
            QVERIFY2(!csv.contains(ParaWindows1252(proibido)), qPrintable(proibido));
            QVERIFY2(!csv.contains(proibido.toUtf8()), qPrintable(proibido));
        }
        // The person's cell must be P followed by 16 uppercase hexadecimal digits.
        QVERIFY(QRegularExpression(QStringLiteral("^P[0-9A-F]{16}$")).match(QString::fromLatin1(Celula(csv, "Avaliado"))).hasMatch());
        QCOMPARE(Celula(csv, "Apelido"), QByteArray());
        // The age stays. 31 fits a birth on 14/07/1992 and an export on 06/03/2024, with the
        // birthday not yet reached.
        QCOMPARE(Celula(csv, "Idade"), QByteArray("31"));

        // Line for line the golden file, but for the person's two cells.
        const QList<QByteArray> esperadas = Esperado("avaliacao12.csv").split('\n');
        const QList<QByteArray> escritas = csv.split('\n');
        QCOMPARE(escritas.size(), esperadas.size());
        int diferentes = 0;
        for (qsizetype i = 0; i < esperadas.size(); ++i) {
            if (escritas[i] == esperadas[i])
                continue;
            ++diferentes;
            QVERIFY2(escritas[i].startsWith("Avaliado;") || escritas[i].startsWith("Apelido;"), escritas[i].constData());
        }
        // Only the Avaliado and Apelido lines may differ from the golden file, and both must.
        QCOMPARE(diferentes, 2);

        // Without the option the export is the golden one, byte for byte.
        QCOMPARE(banco.Exportado(12, FormatoExportacao::Csv, Identificacao::Nominal), Esperado("avaliacao12.csv"));
        // The text table names nobody: the same either way.
        QCOMPARE(banco.Exportado(12, FormatoExportacao::Txt), Esperado("avaliacao12.txt"));
    }

    void theSamePersonHasTheSameCodeAndTwoPeopleDifferentCodes()
    {
        BancoPessoas banco;
        const QByteArray joao = Celula(banco.Exportado(12), "Avaliado");
        // Two exports of the same evaluation give the same code, so the code does not change from
        // run to run.
        QCOMPARE(Celula(banco.Exportado(12), "Avaliado"), joao);
        QCOMPARE(Celula(banco.Exportado(13), "Avaliado"), joao); // another evaluation of JOÃO
        const QByteArray maria = Celula(banco.Exportado(14), "Avaliado");
        QVERIFY(maria != joao);

        // Another person of the same name is told apart by the nickname and birth date.
        QVERIFY(banco.Pessoa(3, QStringLiteral("MARIA SOUZA"), QStringLiteral("MAR"), QDate(2001, 1, 9)));
        QVERIFY(banco.dados->Executa(QStringLiteral("UPDATE \"TBresultados\" SET \"Apelido\" = 'MAR' WHERE \"Avaliacao\" = 13")));
        QVERIFY(banco.dados->Executa(QStringLiteral("UPDATE \"TBresultados\" SET \"Avaliado\" = 'MARIA SOUZA' WHERE \"Avaliacao\" = 13")));
        const QByteArray outraMaria = Celula(banco.Exportado(13), "Avaliado");
        QVERIFY(outraMaria != maria && outraMaria != joao);
        // Adding the namesake leaves the first MARIA's code as it was.
        QCOMPARE(Celula(banco.Exportado(14), "Avaliado"), maria);

        // The command line, another process, gives the same codes.
        const QString saida = banco.pasta.filePath(QStringLiteral("pesquisa.csv"));
        QProcess p;
        // The command-line tool reads the same database and secret in its own process. It is given
        // up to 60 seconds.
        p.start(QStringLiteral(VYRAX_CLI), {"export", "--banco", banco.Arquivo(), "--avaliacao", "12", "--formato", "csv",
                                            "--saida", saida, "--pseudonimizar"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(Celula(f.readAll(), "Avaliado"), joao);

        // Another clinic (another secret) gives the same person another code.
        BancoPessoas outraClinica;
        QVERIFY(Celula(outraClinica.Exportado(12), "Avaliado") != joao);
    }

    void aSecretOpenToOthersOrDamagedRefusesTheExportAndIsKept_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("readable by the group") << "grupo" << "pode ser lido por outras contas";
        QTest::newRow("readable by everybody") << "todos" << "pode ser lido por outras contas";
        QTest::newRow("cut short") << "cortado" << "está danificado";
        QTest::newRow("not hexadecimal") << "letras" << "está danificado";
        QTest::newRow("another file's content") << "alheio" << "está danificado";
        QTest::newRow("empty") << "vazio" << "está danificado";
        // A folder in place of the secret file is refused as not a regular file.
        QTest::newRow("a folder") << "pasta" << "não é um arquivo comum";
    }
    void aSecretOpenToOthersOrDamagedRefusesTheExportAndIsKept()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        BancoPessoas banco;
        // Creates a valid secret first, so each case damages or opens up a real one.
        QVERIFY(Pseudonimos(banco.pasta.path()).Ok());
        QFile segredo(banco.Segredo());
        QVERIFY(segredo.open(QIODevice::ReadOnly));
        QByteArray conteudo = segredo.readAll();
        segredo.close();
        if (caso == QLatin1String("grupo") || caso == QLatin1String("todos")) {
            QVERIFY(segredo.setPermissions(segredo.permissions() | QFileDevice::ReadGroup
                                           | (caso == QLatin1String("todos") ? QFileDevice::ReadOther
                                                                             : QFileDevice::Permissions())));
        } else if (caso == QLatin1String("pasta")) {
            // The file is swapped for a folder of the same name. The content is cleared because it
            // is not compared afterwards.
            QVERIFY(segredo.remove());
            QVERIFY(QDir().mkdir(banco.Segredo()));
            conteudo.clear();
        } else {
            // Damages the content: ten bytes cut off, hex digits replaced with letters outside
            // hex, unrelated text, or nothing at all.
            conteudo = caso == QLatin1String("cortado") ? conteudo.left(conteudo.size() - 10)
                       : caso == QLatin1String("letras") ? QByteArray(conteudo).replace('a', 'z').replace('1', 'x')
                       : caso == QLatin1String("alheio") ? QByteArray("senha=123\n")
                                                         : QByteArray();
            QVERIFY(segredo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            segredo.write(conteudo);
            segredo.close();
        }

        const QString saida = banco.pasta.filePath(QStringLiteral("pesquisa.csv"));
        QString erro;
        QVERIFY(!ExportaArquivo(*banco.dados, 12, FormatoExportacao::Csv, saida, &erro, {}, Agora, {},
                                Identificacao::Pseudonimizada));
        // The error must give the reason, the secret's path and the statement that nothing was
        // exported.
        QVERIFY2(erro.contains(mensagem) && erro.contains(banco.Segredo()) && erro.contains(QStringLiteral("Nada foi exportado")),
                 qPrintable(erro));
        QVERIFY(!QFile::exists(saida));
        // No file with pesquisa in its name, hidden ones included, may be left behind by a partly
        // written export.
        QCOMPARE(QDir(banco.pasta.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("pesquisa")),
                 QStringList{});
        // The secret is never replaced: a new one would give everybody new codes.
        if (caso != QLatin1String("pasta")) {
            QFile depois(banco.Segredo());
            QVERIFY(depois.open(QIODevice::ReadOnly));
            QCOMPARE(depois.readAll(), conteudo);
        }

        // The command line says the same and writes nothing.
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), {"export", "--banco", banco.Arquivo(), "--avaliacao", "12", "--formato", "csv",
                                            "--saida", saida, "--pseudonimizar"});
        QVERIFY(p.waitForFinished(60000));
        // The tool ends with code 1 and gives the same reason on standard error.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(mensagem));
        QVERIFY(!QFile::exists(saida));

        // The names are still exported as before when not pseudonymised.
        QCOMPARE(banco.Exportado(12, FormatoExportacao::Csv, Identificacao::Nominal), Esperado("avaliacao12.csv"));
    }
};

// Runs the tests without widgets, since only exports and files are checked.
QTEST_GUILESS_MAIN(TestePseudonimos)
#include "test_pseudonimos.moc"
