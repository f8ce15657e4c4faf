// The export files of a stored evaluation, byte for byte.

#include "Windows1252.h"
#include "AvaliacaoFixa.h"
#include "Exportacao.h"
#include "Numeros.h"
#include "Motores.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <limits>

using namespace resultados;

namespace {

// A fixed export time is passed to every export, so parts of the output that depend on the time
// stay the same on every run and can match the golden files byte for byte.
const QDateTime Agora(QDate(2024, 3, 6), QTime(14, 5, 9));

// Exportado writes into an in-memory buffer. On failure it only logs the error and returns
// whatever bytes were written, so a failed export shows up as a mismatch with the expected bytes.
QByteArray Exportado(Tfdados &dados, int avaliacao, FormatoExportacao formato, const OrdemContracoes &ordem = {})
{
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    if (!Exporta(dados, avaliacao, formato, saida, &erro, ordem, Agora))
        qWarning() << erro;
    return saida.data();
}

// Esperado reads a golden file from the ESPERADOS folder. The open result is ignored, so a missing
// file gives an empty array and the comparison fails.
QByteArray Esperado(const char *nome)
{
    QFile f(QStringLiteral(ESPERADOS "/") + QLatin1String(nome));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Splitting only on '\n' leaves the '\r' of each CRLF at the end of every line, which is why the
// expected lines below end in "\r". The empty piece after the final line break is dropped.
QList<QByteArray> Linhas(const QByteArray &arquivo)
{
    QList<QByteArray> linhas = arquivo.split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

} // namespace

class TesteExportacao : public QObject {
    Q_OBJECT

    ServidorPostgres servidor;

    // The same golden bytes from a file and from a server's database.
    static void motores() { ColunaMotor(); }
    // Maps an engine name from the data column to a database for BancoTeste; the server it may use
    // is started once in initTestCase.
    QString banco(const QString &motor) { return BancoDoMotor(servidor, motor); }

private slots:
    // The PostgreSQL server is started once for the whole class, and if it fails to start the
    // remaining tests don't run.
    void initTestCase()
    {
        QString erro;
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
    }

    void the_csv_of_the_fixed_evaluation_matches_its_golden_file_data() { motores(); }
    void the_csv_of_the_fixed_evaluation_matches_its_golden_file()
    {
        QFETCH(QString, motor);
        BancoTeste banco(this->banco(motor));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        QCOMPARE(Exportado(*banco.dados, 12, FormatoExportacao::Csv), Esperado("avaliacao12.csv"));
    }

    void the_text_table_of_the_fixed_evaluation_matches_its_golden_file_data() { motores(); }
    void the_text_table_of_the_fixed_evaluation_matches_its_golden_file()
    {
        QFETCH(QString, motor);
        BancoTeste banco(this->banco(motor));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        QCOMPARE(Exportado(*banco.dados, 12, FormatoExportacao::Txt), Esperado("avaliacao12.txt"));
    }

    void every_line_ends_with_crlf_and_texts_are_windows_1252()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        for (FormatoExportacao f : {FormatoExportacao::Csv, FormatoExportacao::Txt}) {
            const QByteArray arquivo = Exportado(*banco.dados, 12, f);
            QVERIFY(arquivo.endsWith("\r\n"));
            // Counting '\n' and "\r\n" equally shows there is no bare LF anywhere in the output.
            QCOMPARE(arquivo.count('\n'), arquivo.count("\r\n"));
            // In Windows-1252, Ã is the single byte 0xC3; UTF-8 would write it as C3 83, so the
            // absence of that pair shows the text wasn't encoded as UTF-8.
            QVERIFY(arquivo.contains("FLEX\xC3" "O"));            // Ã as one byte
            QVERIFY(!arquivo.contains("\xC3\x83"));               // never UTF-8
        }
    }

    void a_csv_without_deficit_rows_goes_from_the_contractions_to_the_samples()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 3, .ComDeficit = false}));
        const QList<QByteArray> linhas = Linhas(Exportado(*banco.dados, 3, FormatoExportacao::Csv));
        // 15 identification lines, 2 blank, header, blank, 4 contractions, 2 blank, the sample header.
        QVERIFY(linhas[22].startsWith("1;EXTENS\xC3O;Esquerda;"));
        // A blank separator line is a lone ";" plus the CR left by Linhas. Here two of them come
        // straight after the contractions, with no deficit rows between.
        QCOMPARE(linhas[23], QByteArray(";\r"));
        QCOMPARE(linhas[24], QByteArray(";\r"));
        QVERIFY(linhas[25].startsWith("Amostra Geral;Amostra do Ciclo;"));
        // The deficit column header appears nowhere in the file, so the deficit section is left
        // out entirely and not just left empty.
        QVERIFY(!Exportado(*banco.dados, 3, FormatoExportacao::Csv).contains("MAgD/MAgE"));
    }

    void only_the_deficit_row_of_cont_1_carries_the_side_ratios()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        const QList<QByteArray> linhas = Linhas(Exportado(*banco.dados, 12, FormatoExportacao::Csv));
        // The header is found by its exact Windows-1252 bytes, trailing '\r' included, so any
        // change to a column name or to the encoding makes indexOf return -1.
        const qsizetype cabecalho = linhas.indexOf("N\xBA;Lateral;Contra\xE7\xE3o;F. Max(kgf);F. Max(Nm);F.I.(kgf);"
                                                   "F.I.(Nm);F.F.(kgf);F.F.(Nm);I. Fadiga;Rel Ag An;Rel An Ag;"
                                                   "MAgD/MAgE;MAgE/MAgD;MAnD/MAnE;ManE/MAnD;\r");
        QVERIFY(cabecalho > 0);
        // The header has 16 semicolons, one after each column name. The cont 1 deficit row also
        // has 16, so it fills every column; the next row has 12 and stops after "Rel An Ag",
        // leaving out the four side-ratio columns.
        QCOMPARE(linhas[cabecalho + 2].count(';'), 16);
        QCOMPARE(linhas[cabecalho + 3].count(';'), 12);
    }

    void the_contraction_rows_follow_the_order_of_the_grid()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        const QList<QByteArray> linhas =
            Linhas(Exportado(*banco.dados, 12, FormatoExportacao::Csv, {QStringLiteral("Contracao_Texto"), false}));
        QVERIFY(linhas[19].startsWith("1;EXTENS\xC3O;Direita;"));
        QVERIFY(linhas[20].startsWith("1;EXTENS\xC3O;Esquerda;"));
        QVERIFY(linhas[21].startsWith("1;FLEX\xC3O;Direita;"));
    }

    void a_text_export_without_antagonist_and_second_side_leaves_their_lines_out()
    {
        BancoTeste banco;
        // Evaluation 5 is stored with no antagonist and no second side.
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 5, .ComDeficit = false, .Antagonica = {}, .L2 = {}}));
        const QByteArray txt = Exportado(*banco.dados, 5, FormatoExportacao::Txt);
        // With neither line present, the first-side line is followed directly by a blank line and
        // the start of the table's ruler.
        QVERIFY(txt.contains("Agonica: FLEX\xC3O\r\nPrimeira Lateral: Direita\r\n\r\n --"));
        QVERIFY(!txt.contains("Antagonica: "));
        QVERIFY(!txt.contains("Segunda Lateral: "));
    }

    void the_text_table_has_its_ruler_header_and_a_wider_cell_for_a_long_text()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        const QList<QByteArray> linhas = Linhas(Exportado(*banco.dados, 12, FormatoExportacao::Txt));
        // The ruler has a first cell of 21 dashes and then 43 cells of 22 dashes, each padded with
        // spaces: 23 + 43 × 23 = 1012 characters, and Linhas adds the '\r'.
        const qsizetype regua = linhas.indexOf(QByteArray(" --------------------- ") + QByteArray("---------------------- ").repeated(43) + '\r');
        QVERIFY(regua > 0);
        QCOMPARE(linhas[regua + 1].size(), 1012 + 1);
        // The column-title line is as wide as the ruler, and an identical ruler closes the header.
        QCOMPARE(linhas[regua + 2], linhas[regua]);
        // 44 cells of 23 characters (the first 22), the articulation 5 wider.
        const QByteArray amostra = linhas[regua + 3];
        QCOMPARE(amostra.size(), 1011 + 5 + 1);
        // The long articulation text gets a cell 5 characters wider instead of being cut.
        QVERIFY(amostra.contains("| ARTICULA\xC7\xC3O DO JOELHO ESQ | "));
    }

    void whole_number_cells_round_halves_to_the_even_number()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        const QList<QByteArray> linhas = Linhas(Exportado(*banco.dados, 12, FormatoExportacao::Txt));
        // Am_Ciclo of samples 1, 2, 3 is 1.5, 2.5, 3.5.
        const qsizetype primeira = linhas.size() - 10;
        // In the second column, 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4. Rounding halves away
        // from zero would print 3 for the second sample.
        QVERIFY(linhas[primeira].startsWith("|                   1 |                    2 |"));
        QVERIFY(linhas[primeira + 1].startsWith("|                   2 |                    2 |"));
        QVERIFY(linhas[primeira + 2].startsWith("|                   3 |                    4 |"));
    }

    void number_texts_agree_with_the_programs_number_formats_data()
    {
        QTest::addColumn<double>("valor");
        // The values cover signed zero, halves at the third and sixth decimals, tiny and very
        // large magnitudes, and values with no exact binary form.
        for (double v : {0.0, -0.0, 1.0, 0.5, 0.0005, 0.0015, -0.0004, 12.3456, 1e-7, 123456789.125, 2.675, -3.25,
                         1e15, 1.5e16, 1.0 / 3, 72.5, 0.02, 100.0})
            QTest::addRow("%g", v) << v;
    }
    void number_texts_agree_with_the_programs_number_formats()
    {
        QFETCH(double, valor);
        // The export's byte formatters must give exactly the same text as the program's own number
        // formats, at both 3 and 6 decimals and in the short form.
        QCOMPARE(QString::fromLatin1(TextoFixo(valor, 3)), numeros::Fixo(valor, 3));
        QCOMPARE(QString::fromLatin1(TextoFixo(valor, 6)), numeros::Fixo(valor, 6));
        QCOMPARE(QString::fromLatin1(TextoCurto(valor)), numeros::Curto(valor));
    }

    // The cells the exports have always written: exact halves go to the even
    // digit, and values at the edges of the whole-number path (tiny, about
    // 2^40) come out as the full conversion writes them.
    void fixed_cells_round_exact_halves_to_even_at_every_magnitude_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QByteArray>("tres");
        QTest::addColumn<QByteArray>("seis");
        // 0.0625 is exact in binary, so at three decimals it is a true half and goes to the even
        // digit: 0,062. 0.1875 goes up to 0,188 because 7 is odd.
        QTest::newRow("0.0625") << 0.0625 << QByteArray("0,062") << QByteArray("0,062500");
        QTest::newRow("0.1875") << 0.1875 << QByteArray("0,188") << QByteArray("0,187500");
        QTest::newRow("-0.0625") << -0.0625 << QByteArray("-0,062") << QByteArray("-0,062500");
        QTest::newRow("1.25e-5") << 1.25e-5 << QByteArray("0,000") << QByteArray("0,000013");
        QTest::newRow("subnormal") << 5e-324 << QByteArray("0,000") << QByteArray("0,000000");
        // The closest double to 2^40 − 0.0005 prints as ...775,999512 at six decimals. At three
        // decimals it rounds up and the carry reaches the whole part, giving 1099511627776,000.
        QTest::newRow("2^40 - 0.0005") << 1099511627775.9995 << QByteArray("1099511627776,000")
                                       << QByteArray("1099511627775,999512");
        QTest::newRow("2^40 + 0.0625") << 1099511627776.0625 << QByteArray("1099511627776,062")
                                       << QByteArray("1099511627776,062500");
        QTest::newRow("123456.0005") << 123456.0005 << QByteArray("123456,000") << QByteArray("123456,000500");
    }
    void fixed_cells_round_exact_halves_to_even_at_every_magnitude()
    {
        QFETCH(double, valor);
        QFETCH(QByteArray, tres);
        QFETCH(QByteArray, seis);
        QCOMPARE(TextoFixo(valor, 3), tres);
        QCOMPARE(TextoFixo(valor, 6), seis);
    }

    void infinities_keep_their_sign_and_text_dates_are_read()
    {
        const double infinito = std::numeric_limits<double>::infinity();
        // Infinities are written as "inf" and "-inf". A negative value that rounds to zero loses
        // its minus sign, so -0.0004 gives "0,000".
        QCOMPARE(TextoFixo(-infinito, 3), QByteArray("-inf"));
        QCOMPARE(TextoFixo(infinito, 3), QByteArray("inf"));
        QCOMPARE(TextoFixo(-0.0004, 3), QByteArray("0,000"));

        // A date another tool stored as "dd/mm/yyyy" text reaches the export.
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // Every row of TBresultados gets a dd/mm/yyyy text date, and the CSV must carry it
        // unchanged; on failure the message shows the file's first 400 bytes.
        QVERIFY(banco.dados->Executa(QStringLiteral("UPDATE \"TBresultados\" SET \"Data\" = '05/03/2024'")));
        const QByteArray csv = Exportado(*banco.dados, 12, FormatoExportacao::Csv);
        QVERIFY2(csv.contains("Data;05/03/2024;"), csv.left(400).constData());
    }

    void windows_1252_keeps_its_own_characters_and_marks_the_others()
    {
        // Characters in Windows-1252 become their single bytes, including the euro sign, en dash
        // and curly quotes in the 0x80 to 0x9F range.
        QCOMPARE(ParaWindows1252(u"Açã é €–“”"), QByteArray("A\xE7\xE3 \xE9 \x80\x96\x93\x94"));
        // Characters outside Windows-1252, and U+0081, which has no character at 0x81 in that code
        // page, each become one '?'.
        QCOMPARE(ParaWindows1252(u"Ω中\u0081"), QByteArray("???"));
    }

    void a_missing_evaluation_is_an_error_and_a_file_export_leaves_no_file()
    {
        BancoTeste banco;
        QString erro;
        const QString arquivo = banco.pasta.filePath(QStringLiteral("x.csv"));
        // The database is empty, so evaluation 99 doesn't exist. The error must name that number,
        // and no output file may be left.
        QVERIFY(!ExportaArquivo(*banco.dados, 99, FormatoExportacao::Csv, arquivo, &erro));
        QVERIFY(erro.contains(QStringLiteral("99")));
        QVERIFY(!QFile::exists(arquivo));
    }

    void the_command_line_writes_the_same_bytes_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("esperado");
        QTest::addColumn<QString>("motor");
        for (const char *motor : {"sqlite", "postgresql"}) {
            QTest::addRow("csv %s", motor) << QStringLiteral("csv") << QByteArray("avaliacao12.csv") << motor;
            QTest::addRow("txt %s", motor) << QStringLiteral("txt") << QByteArray() << motor;
        }
    }
    void the_command_line_writes_the_same_bytes()
    {
        QFETCH(QString, formato);
        QFETCH(QString, motor);
        BancoTeste banco(this->banco(motor));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // The output file takes the format as its extension, and the command-line tool must write
        // it and exit with code 0 within 60 seconds.
        const QString saida = banco.pasta.filePath(QStringLiteral("saida.") + formato);
        QProcess p;
        p.start(QStringLiteral(VYRAX_CLI), {"export", "--banco", banco.Arquivo(), "--avaliacao", "12", "--formato",
                                            formato, "--saida", saida});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray escrito = f.readAll();
        if (formato == QLatin1String("csv")) {
            QCOMPARE(escrito, Esperado("avaliacao12.csv"));
        } else {
            // The heading holds the time of the export: the rest is the golden file's.
            const QByteArray esperado = Esperado("avaliacao12.txt");
            // The comparison starts at the first CRLF, so the first line, which holds the export
            // time, is skipped and everything after it must match the golden file.
            QCOMPARE(escrito.mid(escrito.indexOf("\r\n")), esperado.mid(esperado.indexOf("\r\n")));
        }
    }

    void the_command_line_refuses_bad_arguments_and_unknown_evaluations()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados));
        // executa runs the export subcommand with the given arguments and returns only its exit
        // code.
        const auto executa = [&](const QStringList &argumentos) {
            QProcess p;
            p.start(QStringLiteral(VYRAX_CLI), QStringList{"export"} + argumentos);
            p.waitForFinished(60000);
            return p.exitCode();
        };
        const QString saida = banco.pasta.filePath(QStringLiteral("s.csv"));
        // An unknown format and a missing format or output both give exit code 2, while a
        // well-formed call for evaluation 77, which doesn't exist, gives 1.
        QCOMPARE(executa({"--banco", banco.Arquivo(), "--avaliacao", "12", "--formato", "xls", "--saida", saida}), 2);
        QCOMPARE(executa({"--banco", banco.Arquivo(), "--avaliacao", "12"}), 2);
        QCOMPARE(executa({"--banco", banco.Arquivo(), "--avaliacao", "77", "--formato", "csv", "--saida", saida}), 1);
        // None of the refused runs may leave the output file behind.
        QVERIFY(!QFile::exists(saida));
    }
};

QTEST_GUILESS_MAIN(TesteExportacao)
#include "test_exportacao.moc"
