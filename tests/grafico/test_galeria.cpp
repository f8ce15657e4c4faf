// vyrax-cli grafico, run as a user without a display runs it.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the command-line chart tool as a child process with the display variables removed, then
// checks its exit codes and output. One test asks the tool for its list of examples, renders each
// one to a PNG and checks that the middle of the picture holds some non-white pixel. The other
// checks the exit code for bad requests and for an output file that cannot be written.
struct Resultado {
    int Status = -1;
    QString Saida;
};

Resultado Executa(const QStringList &argumentos)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // With these three removed, the child inherits no platform choice and no display to open.
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(VYRAX_CLI), QStringList{QStringLiteral("grafico")} + argumentos);
    p.waitForFinished(60000);
    // A crash or abnormal end gives -1, as does a default Resultado, so neither can match a wanted
    // status.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

} // namespace

class TesteGaleria : public QObject {
    Q_OBJECT
private slots:
    void everyListedExampleBecomesAPictureWithoutADisplay()
    {
        const Resultado lista = Executa({QStringLiteral("--exemplo"), QStringLiteral("ajuda")});
        QCOMPARE(lista.Status, 0);
        QVERIFY(lista.Saida.startsWith(QStringLiteral("exemplos: ")));
        // Skips the 10 characters of "exemplos: " and splits the rest at each comma and space.
        const QStringList nomes = lista.Saida.mid(10).trimmed().split(QStringLiteral(", "));
        QVERIFY(nomes.size() >= 4);
        QTemporaryDir pasta;
        for (const QString &nome : nomes) {
            const QString arquivo = pasta.filePath(nome + QStringLiteral(".png"));
            QCOMPARE(Executa({QStringLiteral("--exemplo"), nome, QStringLiteral("--saida"), arquivo}).Status, 0);
            const QImage imagem(arquivo);
            QVERIFY2(!imagem.isNull(), qPrintable(nome));
            // Something besides the white background was drawn in the middle.
            const QImage meio = imagem.copy(imagem.rect().adjusted(100, 50, -100, -50));
            bool tinta = false;
            // Every second pixel in both directions is enough to find ink.
            for (int y = 0; y < meio.height() && !tinta; y += 2)
                for (int x = 0; x < meio.width() && !tinta; x += 2)
                    tinta = (meio.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            QVERIFY2(tinta, qPrintable(nome));
        }
    }

    // Bad requests exit with 2, a picture that cannot be written with 1.
    void failuresExitWithTheirStatus_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown example") << QStringList{"--exemplo", "pizza", "--saida", "x.png"} << 2;
        QTest::newRow("no output") << QStringList{"--exemplo", "curva"} << 2;
        QTest::newRow("unknown option") << QStringList{"--cor", "azul"} << 2;
        // The request is valid, but writing into a folder that does not exist fails, so the exit
        // code is 1.
        QTest::newRow("unwritable output") << QStringList{"--exemplo", "barras", "--saida", "/nao/existe/x.png"} << 1;
    }
    void failuresExitWithTheirStatus()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        QCOMPARE(Executa(argumentos).Status, status);
    }
};

QTEST_MAIN(TesteGaleria)
#include "test_galeria.moc"
