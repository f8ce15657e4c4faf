// The tool's measuring core and texts without a window: what a run keeps,
// how values are shown, the log lines and the CSV file byte for byte.

#include "AquisicaoProtocolo.h"
#include "LogCsv.h"
#include "TextosProtocolo.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a reply frame for the text tests. It fills the frame with 0xFF, lets MontaQuadroEm lay
// out the function and payload, replaces byte 1 with the answering address, and stores ChecksumDe
// right after the payload. The checksum is taken only after the address is set, so it is computed
// from the finished frame.
TQuadroCurto Resposta(std::uint8_t endereco, std::uint8_t funcao, std::initializer_list<std::uint8_t> dados)
{
    TQuadroCurto quadro;
    quadro.fill(0xFF);
    const std::vector<std::uint8_t> carga(dados);
    MontaQuadroEm(quadro, funcao, carga);
    quadro[1] = endereco;
    quadro[PosDados + carga.size()] = ChecksumDe(quadro);
    return quadro;
}

// Gives an acquisition at the given rate with a fixed, valid calibration. With these numbers the
// later tests expect raw 110000 to give force 10 and raw 120000 to give force 20.
AquisicaoProtocolo Calibrada(int taxa)
{
    AquisicaoProtocolo aq;
    aq.TaxaAmostragem = taxa;
    aq.Calibracao.CalZero = 100000;
    aq.Calibracao.CalPeso = 150000;
    aq.Calibracao.IndiceCorrecao = 1000;
    aq.CalibracaoValida = true;
    return aq;
}

} // namespace

// Qt Test runs every private slot as a test case; a slot whose name ends in _data fills the row
// table for the slot of the same name, which then runs once per row and reads each column through
// QFETCH.
class TesteProtocoloLogica : public QObject {
    Q_OBJECT
private slots:
    void theForceBoxShowsTheForceInTheChosenFormatOrRoundedToTheStep_data();
    void theForceBoxShowsTheForceInTheChosenFormatOrRoundedToTheStep();
    void onlyANumberFormatIsTakenFromTheSettings_data();
    void onlyANumberFormatIsTakenFromTheSettings();
    void theFirstStreamedSamplesAreDroppedSoTheKeptOnesLineUp_data();
    void theFirstStreamedSamplesAreDroppedSoTheKeptOnesLineUp();
    void theStopLimitComesFromSamplesOrSecondsAndNeverPassesTheTable_data();
    void theStopLimitComesFromSamplesOrSecondsAndNeverPassesTheTable();
    void samplesPastTheLimitAreNotKeptAndTheEndClampsTheCount();
    void aNewRunCarriesNoTimeOfAnEarlierRun();
    void aZeroCorrectionIndexGivesTheUncalibratedDifferenceInStreamedAndManualSamples();
    void manualReadsAreAllKeptAndAReReadRewritesOnlyAKeptSample();
    void theEndOfARunGivesTheMeansAndTheAngularVelocity();
    void clearingTheTableLeavesTimeAndVelocityAsTheyWere();
    void anIdentifyReplyListsEachDataByteWithTheAnsweringAddress();
    void errorLinesNameAParameterOnlyForAConfigurationErrorThatCarriesOne_data();
    void errorLinesNameAParameterOnlyForAConfigurationErrorThatCarriesOne();
    void theCsvLogOfAKnownRunIsWrittenByteForByte();
    void theCsvLogOfARunWithoutKeptSamplesHoldsTheNineHeaderLines();
    void theLogFileIsNamedAfterDayMonthYearHourAndMinute();
    void aToolFolderThatCannotBeWrittenSendsTheLogToTheDataFolder();
    void aSecondSaveInTheSameMinuteReplacesTheFile();
};

// A step of 0 means the format is used as is; the other rows round to the step first. The expected
// texts have no leading spaces even though the width is 10, unlike what Formata returns in the
// next test.
void TesteProtocoloLogica::theForceBoxShowsTheForceInTheChosenFormatOrRoundedToTheStep_data()
{
    QTest::addColumn<double>("forca");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<double>("passo"); // 0: no rounding step
    QTest::addColumn<QString>("texto");
    QTest::newRow("one decimal") << 50.0 << "%10.1f" << 0.0 << "50,0";
    QTest::newRow("three decimals") << 4.9876 << "%10.3f" << 0.0 << "4,988";
    QTest::newRow("negative") << -1.25 << "%10.2f" << 0.0 << "-1,25";
    // The step rows round to the nearest multiple of the step, with halves going up: 4,9/2 is
    // 2,45, so 4; 5/2 is 2,5, so 6; 7,3/0,5 is 14,6, so 7,5; 23/10 is 2,3, so 20.
    QTest::newRow("4,9 to the step 2,0") << 4.9 << "%10.0f" << 2.0 << "4";
    QTest::newRow("5 to the step 2,0 goes up") << 5.0 << "%10.0f" << 2.0 << "6";
    QTest::newRow("7,3 to the step 0,5") << 7.3 << "%10.1f" << 0.5 << "7,5";
    QTest::newRow("23 to the step 10,0") << 23.0 << "%10.0f" << 10.0 << "20";
}

void TesteProtocoloLogica::theForceBoxShowsTheForceInTheChosenFormatOrRoundedToTheStep()
{
    QFETCH(double, forca);
    QFETCH(QString, formato);
    QFETCH(double, passo);
    QFETCH(QString, texto);
    // A zero step becomes std::nullopt, so TextoForca gets no rounding step rather than a step of
    // zero.
    QCOMPARE(TextoForca(forca, formato, passo > 0 ? std::optional(passo) : std::nullopt), texto);
}

void TesteProtocoloLogica::onlyANumberFormatIsTakenFromTheSettings_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("texto"); // 12,5 written by it (or by the default)
    QTest::newRow("default") << "%10.1f" << true << "      12,5";
    QTest::newRow("no width") << "%.2f" << true << "12,50";
    QTest::newRow("whole") << "%5d" << true << "   12";
    QTest::newRow("a text conversion") << "%s" << false << "      12,5";
    QTest::newRow("two conversions") << "%10.1f%n" << false << "      12,5";
    QTest::newRow("empty") << "" << false << "      12,5";
}

void TesteProtocoloLogica::onlyANumberFormatIsTakenFromTheSettings()
{
    QFETCH(QString, formato);
    QFETCH(bool, aceito);
    QFETCH(QString, texto);
    QCOMPARE(FormatoNumerico::Le(formato).has_value(), aceito);
    // Formata is checked on rejected rows too, which shows that it falls back to the default
    // format instead of failing.
    QCOMPARE(Formata(formato, 12.5), texto);
}

// At 400 Hz frame 29 is the first one kept; at every other listed rate it is frame 31.
void TesteProtocoloLogica::theFirstStreamedSamplesAreDroppedSoTheKeptOnesLineUp_data()
{
    QTest::addColumn<int>("taxa");
    QTest::addColumn<int>("primeiroQuadroGuardado");
    for (int taxa : FrequenciasAmostragem)
        QTest::addRow("%d Hz", taxa) << taxa << (taxa == 400 ? 29 : 31);
}

void TesteProtocoloLogica::theFirstStreamedSamplesAreDroppedSoTheKeptOnesLineUp()
{
    QFETCH(int, taxa);
    QFETCH(int, primeiroQuadroGuardado);
    AquisicaoProtocolo aq = Calibrada(taxa);
    // Ultimo as the limit lets the whole table fill. The second argument is true in the tests that
    // feed AmostraTransmitida and false in those that feed AmostraLida.
    aq.PreparaCorrida(TabelaAmostras::Ultimo, true);
    // The frame number is passed as the raw value, so Tabela[1].Amostra shows which frame was the
    // first one kept.
    for (int quadro = 1; quadro <= primeiroQuadroGuardado - 1; ++quadro)
        QCOMPARE(aq.AmostraTransmitida(quadro), AquisicaoProtocolo::Destino::Descartada);
    QCOMPARE(aq.AmostraTransmitida(primeiroQuadroGuardado), AquisicaoProtocolo::Destino::Guardada);
    QCOMPARE(aq.Tabela.NumAmostras, 1);
    QCOMPARE(aq.Tabela[1].Amostra, primeiroQuadroGuardado);
    QCOMPARE(aq.Tabela[1].Seq, 1);
    // The first kept sample is stamped one sample period after the start (1/taxa), not at zero.
    QCOMPARE(aq.Tabela[1].Tempo, 1.0 / taxa);
}

void TesteProtocoloLogica::theStopLimitComesFromSamplesOrSecondsAndNeverPassesTheTable_data()
{
    QTest::addColumn<bool>("ativa");
    QTest::addColumn<bool>("porAmostras");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("taxa");
    QTest::addColumn<int>("limite");
    // When the limit is off, or when samples times rate goes past the table, the limit is 144000.
    // 10 s at 200 Hz gives 2000, and 1000 s at 600 Hz gives 600000, which is cut to 144000. A
    // count of 0 stays 0.
    QTest::newRow("off") << false << true << 500 << 150 << 144000;
    QTest::newRow("500 samples") << true << true << 500 << 150 << 500;
    QTest::newRow("10 s at 200 Hz") << true << false << 10 << 200 << 2000;
    QTest::newRow("1000 s at 600 Hz") << true << false << 1000 << 600 << 144000;
    QTest::newRow("0 samples") << true << true << 0 << 150 << 0;
}

void TesteProtocoloLogica::theStopLimitComesFromSamplesOrSecondsAndNeverPassesTheTable()
{
    QFETCH(bool, ativa);
    QFETCH(bool, porAmostras);
    QFETCH(int, valor);
    QFETCH(int, taxa);
    QFETCH(int, limite);
    // The third field carries the sample count and the fourth the seconds; whichever one is not in
    // use is passed as zero.
    QCOMPARE(LimiteDe({ativa, porAmostras, porAmostras ? valor : 0, porAmostras ? 0 : valor}, taxa), limite);
}

// At 200 Hz frames 1 to 30 are dropped, so frames 31 to 35 fill the limit of 5. Every frame after
// that must return AlemDoLimite and leave slot 6 empty.
void TesteProtocoloLogica::samplesPastTheLimitAreNotKeptAndTheEndClampsTheCount()
{
    AquisicaoProtocolo aq = Calibrada(200);
    aq.PreparaCorrida(5, true);
    for (int quadro = 1; quadro <= 30 + 5; ++quadro)
        QVERIFY(aq.AmostraTransmitida(150000) != AquisicaoProtocolo::Destino::AlemDoLimite);
    QCOMPARE(aq.AmostraTransmitida(1), AquisicaoProtocolo::Destino::AlemDoLimite);
    QCOMPARE(aq.AmostraTransmitida(1), AquisicaoProtocolo::Destino::AlemDoLimite);
    QCOMPARE(aq.Tabela[6].Amostra, 0);
    QVERIFY(aq.Finaliza());
    // After Finaliza the count equals the limit of 5.
    QCOMPARE(aq.Tabela.NumAmostras, 5);
}

// At 150 Hz, 40 frames give 30 dropped and 10 kept. Moving slot 3 to position 10 gives it a
// non-zero velocity. The manual run that follows must come back with zero time and velocity in
// every slot it fills, even though LimpaAmostras (tested below) leaves those fields alone.
void TesteProtocoloLogica::aNewRunCarriesNoTimeOfAnEarlierRun()
{
    AquisicaoProtocolo aq = Calibrada(150);
    aq.PreparaCorrida(TabelaAmostras::Ultimo, true);
    for (int quadro = 0; quadro < 40; ++quadro)
        aq.AmostraTransmitida(150000);
    aq.Tabela[3].Posicao = 10;
    aq.Finaliza();
    QVERIFY(aq.Tabela[3].Tempo > 0);
    QVERIFY(aq.Tabela[3].GrauTempo != 0);

    aq.PreparaCorrida(TabelaAmostras::Ultimo, false);
    for (int leitura = 0; leitura < 5; ++leitura)
        QVERIFY(aq.AmostraLida(150000));
    aq.Finaliza();
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(aq.Tabela[k].Tempo, 0.0);
        QCOMPARE(aq.Tabela[k].GrauTempo, 0.0);
    }
}

// With correction index 0 the force is just the raw value minus CalZero: 100250 gives 250, and
// 99000 read by hand gives -1000.
void TesteProtocoloLogica::aZeroCorrectionIndexGivesTheUncalibratedDifferenceInStreamedAndManualSamples()
{
    AquisicaoProtocolo aq = Calibrada(150);
    aq.Calibracao.IndiceCorrecao = 0;
    QCOMPARE(aq.Forca(100250), 250.0);
    QCOMPARE(aq.Forca(100000), 0.0);
    aq.PreparaCorrida(TabelaAmostras::Ultimo, false);
    QVERIFY(aq.AmostraLida(99000));
    QCOMPARE(aq.Tabela[1].Forca, -1000.0);
}

// Slot 0 holds the starting position. A re-read before any sample exists must fail and leave slot
// 0 unchanged. Once a sample is kept, a re-read replaces its force (10 becomes 20) without adding
// a sample.
void TesteProtocoloLogica::manualReadsAreAllKeptAndAReReadRewritesOnlyAKeptSample()
{
    AquisicaoProtocolo aq = Calibrada(150);
    aq.PreparaCorrida(TabelaAmostras::Ultimo, false);
    aq.Tabela[0].Posicao = 90; // the starting position
    QVERIFY(!aq.AmostraRelida(123456));
    QCOMPARE(aq.Tabela[0].Amostra, 0);
    QCOMPARE(aq.Tabela[0].Posicao, 90.0);
    QVERIFY(aq.AmostraLida(110000));
    QCOMPARE(aq.Tabela.NumAmostras, 1);
    QCOMPARE(aq.Tabela[1].Forca, 10.0);
    QVERIFY(aq.AmostraRelida(120000));
    QCOMPARE(aq.Tabela.NumAmostras, 1);
    QCOMPARE(aq.Tabela[1].Forca, 20.0);

    // A full table refuses a further manual read and does not move the count past Ultimo.
    aq.Tabela.NumAmostras = TabelaAmostras::Ultimo;
    QVERIFY(!aq.AmostraLida(1));
    QCOMPARE(aq.Tabela.NumAmostras, TabelaAmostras::Ultimo);
}

// Finaliza returns nothing while no sample is kept. Over 110000, 120000 and 130000 the mean raw
// value is 120000 and the mean force is 20. Velocity is the position change times the rate:
// (90,5-90)*100 = 50, (91,5-90,5)*100 = 100, and (91,5-91,5)*100 = 0.
void TesteProtocoloLogica::theEndOfARunGivesTheMeansAndTheAngularVelocity()
{
    AquisicaoProtocolo aq = Calibrada(100);
    aq.PreparaCorrida(TabelaAmostras::Ultimo, false);
    QVERIFY(!aq.Finaliza());
    for (int bruto : {110000, 120000, 130000})
        aq.AmostraLida(bruto);
    aq.Tabela[0].Posicao = 90;
    aq.Tabela[1].Posicao = 90.5;
    aq.Tabela[2].Posicao = 91.5;
    aq.Tabela[3].Posicao = 91.5;
    const std::optional<AquisicaoProtocolo::Medias> medias = aq.Finaliza();
    QVERIFY(medias);
    QCOMPARE(medias->Amostra, 120000.0);
    QCOMPARE(medias->Forca, 20.0);
    QCOMPARE(aq.Tabela[1].GrauTempo, 50.0);
    QCOMPARE(aq.Tabela[2].GrauTempo, 100.0);
    QCOMPARE(aq.Tabela[3].GrauTempo, 0.0);
}

void TesteProtocoloLogica::clearingTheTableLeavesTimeAndVelocityAsTheyWere()
{
    // The table accepts index -30. The braced values put 2 in Tempo and 6 in GrauTempo, as the
    // checks show.
    TabelaAmostras tabela;
    tabela.NumAmostras = 7;
    tabela[-30] = {1, 2, 3, 4, 5, 6, 7};
    tabela[4] = {1, 2, 3, 4, 5, 6, 7};
    // Only the call with 3 as its second argument resets NumAmostras. The calls with 2 and 4 keep
    // it. Slots outside the given range (slot 4 here) keep their Seq, and Tempo and GrauTempo
    // survive every call.
    LimpaAmostras(tabela, 2, -30, 3);
    QCOMPARE(tabela.NumAmostras, 7);
    QCOMPARE(tabela[-30].Seq, 0);
    QCOMPARE(tabela[-30].Tempo, 2.0);
    QCOMPARE(tabela[-30].GrauTempo, 6.0);
    QCOMPARE(tabela[4].Seq, 1);
    LimpaAmostras(tabela, 3, 0, 144000);
    QCOMPARE(tabela.NumAmostras, 0);
    QCOMPARE(tabela[4].Amostra, 0);
    QCOMPARE(tabela[4].Indice, 0);
    QCOMPARE(tabela[4].Tempo, 2.0);
    tabela.NumAmostras = 3;
    LimpaAmostras(tabela, 4, 0, 144000);
    QCOMPARE(tabela.NumAmostras, 3);
}

// Each data byte becomes a line with the byte in decimal, right-aligned to width 5, and the
// address in lowercase hex. A data byte of 0xFF, the same as the fill value, is still listed as
// device 255.
void TesteProtocoloLogica::anIdentifyReplyListsEachDataByteWithTheAnsweringAddress()
{
    QCOMPARE(LinhasIdentificacao(Resposta(0xC1, FuncaoIdentificar, {0x03})),
             QStringList({"Dispositivos identificados:", "Disp.     Ender.", "    3     c1"}));
    QCOMPARE(LinhasIdentificacao(Resposta(0xC0, FuncaoIdentificar, {100, 0xFF})).mid(2),
             QStringList({"  100     c0", "  255     c0"}));
}

void TesteProtocoloLogica::errorLinesNameAParameterOnlyForAConfigurationErrorThatCarriesOne_data()
{
    QTest::addColumn<int>("erro");
    QTest::addColumn<TQuadroCurto>("quadro");
    QTest::addColumn<QStringList>("linhas");
    // Every error text starts with a line of 27 dashes.
    const QString sep(27, '-');
    // The parameter line appears only for code 5 with a 0xF2 frame that carries a second data
    // byte. A read frame whose first byte happens to be 5 gets no parameter line, and -1 leaves
    // the code blank.
    QTest::newRow("code 5 with its parameter")
        << 5 << Resposta(0xC0, 0xF2, {0x05, 0x03})
        << QStringList{sep, "ERRO: 05 - Falha na configuração do Dispositivo", "      Parâmetro:03"};
    QTest::newRow("code 5 without a parameter")
        << 5 << Resposta(0xC0, 0xF2, {0x05}) << QStringList{sep, "ERRO: 05 - Falha na configuração do Dispositivo"};
    QTest::newRow("a damaged sample whose first byte is 5")
        << 0 << Resposta(0xC0, FuncaoLer, {0x05, 0x00, 0x01}) << QStringList{sep, "ERRO: 00 - Erro de Checksum"};
    TQuadroCurto nada;
    nada.fill(0xFF);
    QTest::newRow("time-out") << 1 << nada << QStringList{sep, "ERRO: 01 - Erro de Timeout"};
    QTest::newRow("none") << -1 << nada << QStringList{sep, "ERRO:    - Nenhum"};
}

void TesteProtocoloLogica::errorLinesNameAParameterOnlyForAConfigurationErrorThatCarriesOne()
{
    QFETCH(int, erro);
    QFETCH(TQuadroCurto, quadro);
    QFETCH(QStringList, linhas);
    QCOMPARE(LinhasErro(erro, quadro), linhas);
}

void TesteProtocoloLogica::theCsvLogOfAKnownRunIsWrittenByteForByte()
{
    // Rate 150, and correction 1234,5 is written with a decimal comma. Slots 2 to 299 keep their
    // default values, and the carga text goes into the Carga line unchanged.
    AquisicaoProtocolo aq = Calibrada(150);
    aq.Calibracao.IndiceCorrecao = 1234.5;
    aq.Tabela.NumAmostras = 300;
    aq.Tabela[300] = {300, 2, 150000, 5, 90, 0, 300};
    aq.Tabela[1] = {1, 1.0 / 150, 99000, -1, 90.125, -12.5, 1};
    const QByteArray csv = ConteudoLogCsv(aq, QStringLiteral("10,000"));
    // The header is compared byte for byte, including the non-ASCII bytes given as escapes and the
    // CRLF line ends.
    const QByteArray cabecalho = "Frequ\xEAncia:;150;\r\n"
                                 ";;\r\n"
                                 "Calibra\xE7\xE3o;;\r\n"
                                 "Carga:;10,000;\r\n"
                                 "Cal Zero:;100000;\r\n"
                                 "Cal Peso:;150000;\r\n"
                                 "Ind. Corre\xE7\xE3o:;1234,5;\r\n"
                                 ";;\r\n"
                                 "Sequ\xEAncia;Tempo;Amostra;For\xE7\x61;Posi\xE7\xE3o;Grau/Seg;\r\n";
    QCOMPARE(csv.left(cabecalho.size()), cabecalho);
    // Splitting on '\n' leaves '\r' at the end of each piece, so the expected rows end in '\r'.
    // The piece after the final line end is empty.
    const QList<QByteArray> linhas = csv.mid(cabecalho.size()).split('\n');
    QCOMPARE(linhas.size(), 301); // 300 lines and what follows the last line end
    // Field widths are 8, 8, 12, 8, 8 and 8, each followed by ';'. Time 1/150 shows as 0,007,
    // force has four decimals, and position and velocity have two, so 90,125 must show as 90,13.
    QCOMPARE(linhas[0], QByteArray("       1;   0,007;       99000; -1,0000;   90,13;  -12,50;\r"));
    QCOMPARE(linhas[299], QByteArray("     300;   2,000;      150000;  5,0000;   90,00;    0,00;\r"));
    QCOMPARE(linhas[300], QByteArray());
}

void TesteProtocoloLogica::theCsvLogOfARunWithoutKeptSamplesHoldsTheNineHeaderLines()
{
    // A default acquisition with a negative count must write no sample rows. Its header still
    // shows rate 150 and correction 0.
    AquisicaoProtocolo aq;
    aq.Tabela.NumAmostras = -12; // stopped while the first samples were still being dropped
    const QByteArray csv = ConteudoLogCsv(aq, QStringLiteral("0,000"));
    QCOMPARE(csv.count("\r\n"), 9);
    QVERIFY(csv.endsWith("Grau/Seg;\r\n"));
    // Every '\n' must belong to a CRLF pair.
    QCOMPARE(csv.count('\n'), csv.count("\r\n"));
    QVERIFY(csv.contains("Frequ\xEAncia:;150;\r\n"));
    QVERIFY(csv.contains("Ind. Corre\xE7\xE3o:;0;\r\n"));
}

void TesteProtocoloLogica::theLogFileIsNamedAfterDayMonthYearHourAndMinute()
{
    // The name is Log-DDMMYY-HHMM.csv. The seconds are dropped, so 07:09:59 gives 0709.
    QCOMPARE(NomeArquivoLog(QDateTime(QDate(2024, 3, 5), QTime(7, 9, 59))), QStringLiteral("Log-050324-0709.csv"));
    QCOMPARE(NomeArquivoLog(QDateTime(QDate(2031, 12, 31), QTime(23, 0))), QStringLiteral("Log-311231-2300.csv"));
}

void TesteProtocoloLogica::aToolFolderThatCannotBeWrittenSendsTheLogToTheDataFolder()
{
    // A plain file stands where the tool folder should be, so nothing can be written there. The
    // data folder does not exist yet, so the fallback save has to create it.
    QTemporaryDir pasta;
    const QString naoPasta = pasta.filePath(QStringLiteral("arquivo"));
    QFile ocupa(naoPasta);
    QVERIFY(ocupa.open(QIODevice::WriteOnly));
    ocupa.close();
    const QString dados = pasta.filePath(QStringLiteral("dados"));
    const GravacaoLog gravacao = GravaLogCsv("x;\r\n", QStringLiteral("Log-010101-0101.csv"), naoPasta, dados);
    QVERIFY(gravacao.Ok);
    QVERIFY(gravacao.NaReserva);
    QCOMPARE(gravacao.Caminho, QDir(dados).filePath(QStringLiteral("Log-010101-0101.csv")));
    QFile salvo(gravacao.Caminho);
    QVERIFY(salvo.open(QIODevice::ReadOnly));
    QCOMPARE(salvo.readAll(), QByteArray("x;\r\n"));

    // When the fallback path also lies under the plain file, both saves fail, and Ok is false with
    // a non-empty Erro.
    const GravacaoLog semReserva = GravaLogCsv("x", QStringLiteral("a.csv"), naoPasta, naoPasta + QStringLiteral("/b"));
    QVERIFY(!semReserva.Ok);
    QVERIFY(!semReserva.Erro.isEmpty());
}

void TesteProtocoloLogica::aSecondSaveInTheSameMinuteReplacesTheFile()
{
    QTemporaryDir pasta;
    // The second text is shorter than the first. Reading back exactly "segundo" shows the file was
    // truncated, not overwritten in place. An empty fallback path is enough while the tool folder
    // can be written.
    QVERIFY(GravaLogCsv("primeiro gravado, mais longo", QStringLiteral("Log.csv"), pasta.path(), {}).Ok);
    const GravacaoLog segunda = GravaLogCsv("segundo", QStringLiteral("Log.csv"), pasta.path(), {});
    QVERIFY(segunda.Ok);
    QVERIFY(!segunda.NaReserva);
    QFile salvo(segunda.Caminho);
    QVERIFY(salvo.open(QIODevice::ReadOnly));
    QCOMPARE(salvo.readAll(), QByteArray("segundo"));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
}

// Runs the tests with no GUI application object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TesteProtocoloLogica)
#include "test_protocolo_logica.moc"
