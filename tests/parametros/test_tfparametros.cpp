// The parameters window against the simulator program: calibration per
// frequency, tare and zero, a transducer that stops answering, the checks with
// their messages and focus, the contraction pairs; and a calibration from the
// main window followed by an evaluation whose stored forces are the
// simulator's.

#include "AvaliacaoPrincipal.h"
#include "EnlaceSimulado.h"
#include "EsquemaBanco.h"
#include "LeituraInterface.h"
#include "LigaParametros.h"
#include "MensagensReacao.h"
#include "Numeros.h"
#include "PerfilForca.h"
#include "ProgramaSimulador.h"
#include "AjustesVyrax.h"
#include "SlotsCalibracao.h"
#include "SupervisaoPrincipal.h"
#include "TfParametros.h"
#include "TfPrincipal.h"
#include "Tfdados.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using Ajustes = QList<QPair<QString, QString>>;

// This is the first box shown both by a calibration and by zeroing, compared word for word.
QString DeixeSemPesoTexto()
{
    return QStringLiteral("Deixe o transdutor sem peso e clique em SIM para efetuar a calibração.");
}

// This is the box that follows a successful reading without load.
const QString Sucesso = QStringLiteral("Calibração sem peso foi realizada com sucesso !");

} // namespace

// Each private slot is one QtTest case. Prepara builds a fresh folder, database, settings and
// simulator for each test, and cleanup tears them down after it.
class TesteTfParametros : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void aSeriesAt300HzAveragesFiveSecondsOfSignal_data();
    void aSeriesAt300HzAveragesFiveSecondsOfSignal();
    void calibratingAt300HzWritesSlot5Only();
    void aLoadOfZeroGivesTheDifferenceOfTheReadingsAsIndex();
    void identicalReadingsRefuseTheCalibrationAndRestoreIndexOne();
    void aReadingWithoutTransducerStopsTheSeriesWithItsMessage();
    void anInterfaceThatStopsAnsweringLeavesNoHalfCalibration();
    void aTareIsTheLoadNowAndStaysInItsFrequency();
    void zeroingWithALoadStoresTheLoadedReading();
    void editingAsksForTheIndexAndMarksTheSlotCalibrated();
    void hoveringConfirmReportsTheFirstFaultAndFocusesItsField_data();
    void hoveringConfirmReportsTheFirstFaultAndFocusesItsField();
    void leavingTheFilterEqualToTheCycleFilterRaisesIt();
    void confirmStoresReplacementsSidesAndScheme();
    void thePairChosenInTheListsIsStored_data();
    void thePairChosenInTheListsIsStored();
    void anEmptyPairTableClearsThePairWhenTheWindowOpens();
    void aCalibrationFromTheMainWindowConvertsTheNextEvaluation();

private:
    // Database with one transducer "CELULA", settings, and the simulator
    // with `opcoes` on SIM1; the load starts at 0 kgf.
    void Prepara(const QStringList &opcoes, const Ajustes &ajustes = {});
    // The window borrows the data, the messages, the port and m_localizar by reference, so they
    // must outlive it.
    void Abre();
    // Arquivo writes a file holding the load in kgf and returns its path. The simulator reads the
    // file through its "arquivo" command or its --arquivo option.
    QString Arquivo(double kgf);
    void Carga(double kgf) { QVERIFY(m_simulador->Comanda(QStringLiteral("arquivo ") + Arquivo(kgf))); }
    // Waits up to 5 s for the raw reading to show, then lets three periods of the window's timer
    // pass before the test goes on.
    void EsperaLeitura(const QString &bruto)
    {
        QTRY_COMPARE_WITH_TIMEOUT(Campo("VLeituraSerial")->text(), bruto, 5000);
        QTest::qWait(3 * m_janela->TimerCalib()->interval());
    }
    // These lookups go by object name and return null when nothing matches, so a renamed widget
    // makes the test crash at its first use.
    QLineEdit *Campo(const char *nome) const { return m_janela->findChild<QLineEdit *>(QLatin1String(nome)); }
    QPushButton *Botao_(const char *nome) const { return m_janela->findChild<QPushButton *>(QLatin1String(nome)); }
    template <class T> T *Controle(const char *nome) const { return m_janela->findChild<T *>(QLatin1String(nome)); }
    // The table is refreshed first, because the window writes the slot through its own access.
    // First() lands on the only equipment row, which Prepara adds.
    double Slot(const char *grupo, int slot)
    {
        m_dados->TBeqp().Atualiza();
        m_dados->TBeqp().First();
        return m_dados->TBeqp().Campo(CampoSlot(grupo, slot)).toDouble();
    }
    // DefineSlot joins each key to the slot number: {"Cal", 4000.0} on slot 1 sets the column
    // Cal1.
    void DefineSlot(int slot, const QVariantMap &valores);
    // "?" marks a key that was never written; the failure tests expect it for SemPesoCalib.
    static QString Ajuste(const char *nome)
    {
        return RegistroIni(ChaveVyrax).ReadString(SecaoDados, QLatin1String(nome), QStringLiteral("?"));
    }

    // The folder holds the database, the settings, the "portas" folder, the simulator log and the
    // load files.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<ProgramaSimulador> m_simulador;
    // m_mensagens and m_dados point at owned objects, except in the last test, where m_dados
    // points at the main window's data module.
    MensagensReacao *m_mensagens = nullptr;
    std::unique_ptr<MensagensReacao> m_mensagensProprias;
    std::unique_ptr<Tfdados> m_dadosProprios;
    Tfdados *m_dados = nullptr;
    TPorta m_porta;
    EstadoLocalizar m_localizar;
    std::unique_ptr<TfParametros> m_janela;
};

void TesteTfParametros::Prepara(const QStringList &opcoes, const Ajustes &ajustes)
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_pasta->path()).mkpath(QStringLiteral("portas")));
    // The variables are set before any settings are written and before the simulator starts, so
    // both use the temporary folder.
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
    qputenv("VYRAX_PORTAS_DIR", m_pasta->filePath(QStringLiteral("portas")).toUtf8());
    QString erro;
    QVERIFY2(esquema::CriaBanco(m_pasta->filePath(Tfdados::NomeArquivo), &erro), qPrintable(erro));
    RegistroIni registro(ChaveVyrax);
    const Ajustes comuns{{"Porta", "SIM1"}, {"Equipamento", "CELULA"}, {"Frequencia", "050"}};
    // A test's settings are written after the common ones, so a test's "Frequencia" replaces
    // "050".
    for (const auto &[nome, valor] : comuns + ajustes)
        QVERIFY(registro.WriteString(SecaoDados, nome, valor));
    // The simulator starts on SIM1 with a log and a 0 kgf load file, and the test's options are
    // appended after them.
    m_simulador = std::make_unique<ProgramaSimulador>(
        QStringLiteral(SIMULADOR), QStringLiteral("SIM1"),
        QStringList{QStringLiteral("--log"), m_pasta->filePath(QStringLiteral("fio.log")), QStringLiteral("--arquivo"),
                    Arquivo(0)} +
            opcoes);
    QVERIFY(m_simulador->Pronto());
    m_mensagensProprias = std::make_unique<MensagensReacao>();
    m_mensagens = m_mensagensProprias.get();
    m_dadosProprios = std::make_unique<Tfdados>(m_pasta->path());
    m_dados = m_dadosProprios.get();
    // This equipment row, with Cod 1 and the same name as the "Equipamento" setting, is the one
    // that every Slot and DefineSlot call reads and writes. After PreencheSlotsVazios an
    // uncalibrated slot reads Cal 1, Sp 0 and C 2.
    TabelaDados &tbeqp = m_dados->TBeqp();
    QVERIFY(tbeqp.Append());
    tbeqp.SetCampo(QStringLiteral("Cod"), 1);
    tbeqp.SetCampo(QStringLiteral("Equipamento"), QStringLiteral("CELULA"));
    PreencheSlotsVazios(tbeqp);
    QVERIFY(tbeqp.Post());
}

void TesteTfParametros::DefineSlot(int slot, const QVariantMap &valores)
{
    TabelaDados &tbeqp = m_dados->TBeqp();
    tbeqp.First();
    // Edit must come before SetCampo, and Post stores the changes; a failure of either stops the
    // test.
    QVERIFY(tbeqp.Edit());
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        tbeqp.SetCampo(it.key() + QString::number(slot), it.value());
    QVERIFY(tbeqp.Post());
}

void TesteTfParametros::Abre()
{
    m_janela = std::make_unique<TfParametros>(*m_dados, *m_mensagens, m_porta, m_localizar);
    m_janela->show();
    QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
}

QString TesteTfParametros::Arquivo(double kgf)
{
    const QString caminho = m_pasta->filePath(QStringLiteral("carga_%1.txt").arg(kgf));
    QFile arquivo(caminho);
    if (arquivo.open(QIODevice::WriteOnly))
        arquivo.write(QByteArray::number(kgf));
    return caminho;
}

// The window goes first because it refers to the port and the data, and the simulator goes after
// the port is closed. m_pasta is replaced by the next Prepara.
void TesteTfParametros::cleanup()
{
    m_janela.reset();
    m_porta.reset();
    m_dadosProprios.reset();
    m_dados = nullptr;
    m_simulador.reset();
    m_mensagensProprias.reset();
}

void TesteTfParametros::aSeriesAt300HzAveragesFiveSecondsOfSignal_data()
{
    QTest::addColumn<bool>("imediata");
    QTest::newRow("a box that answers with its next conversion") << false;
    QTest::newRow("a device that answers at once") << true;
}

void TesteTfParametros::aSeriesAt300HzAveragesFiveSecondsOfSignal()
{
    // 10 kgf with a swing of ±5 kgf once a second: five seconds of it
    // average 10 kgf, a few milliseconds of it anything from 5 to 15.
    QFETCH(bool, imediata);
    // There are 500000 counts without load and 5000 per kgf, so a mean of 10 kgf reads 550000, the
    // value checked at the end.
    Prepara({"--sem-peso", "500000", "--indice", "5000"});
    const QString onda = m_pasta->filePath(QStringLiteral("onda.txt"));
    {
        QFile arquivo(onda);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // The 300 lines hold one period of the sine, so at 300 Hz the swing repeats once a second.
        for (int k = 0; k < 300; ++k)
            arquivo.write(QByteArray::number(10 + 5 * std::sin(2 * std::numbers::pi * k / 300), 'f', 6) + '\n');
    }
    QVERIFY(m_simulador->Comanda(QStringLiteral("arquivo ") + onda));
    if (imediata)
        QVERIFY(m_simulador->Comanda(QStringLiteral("leitura-imediata 1")));
    // The port is opened directly; no window takes part in this test.
    QVERIFY(AbrePortaInterface(m_porta, QStringLiteral("SIM1")));
    TQuadro quadro{};
    int ultima = 0;
    QElapsedTimer relogio;
    relogio.start();
    // The callback keeps the count of samples taken. 1500 is 5 s at 300 samples a second.
    const ResultadoSerie serie = MediaBruta(m_porta, quadro, 300, [&ultima](int feitas) { ultima = feitas; });
    const qint64 ms = relogio.elapsed();
    QVERIFY(serie.Ok());
    QCOMPARE(ultima, 1500);
    // Our pacing adds nothing: a device that answers at once is done in
    // 5 s ± 0,2 s. The box answers at its next conversion, so a reading whose
    // round trip outlasts a sampling period (3,3 ms: a busy machine) waits one
    // more conversion; on a quiet machine it too ends within 5,2 s.
    QVERIFY2(ms >= 4800 && ms <= (imediata ? 5200 : 6000), qPrintable(QStringLiteral("%1 ms").arg(ms)));
    // Within 0,4 kgf (2000 counts): readings that miss their conversion on a
    // busy machine stretch the series by up to 1 s, which moves the mean of
    // this swing by at most 0,29 kgf; a short series is off by up to 5 kgf.
    QVERIFY2(std::abs(serie.media - 550000) < 2000, qPrintable(QString::number(serie.media, 'f', 4)));
}

void TesteTfParametros::calibratingAt300HzWritesSlot5Only()
{
    // 3 kgf at 1234,5678 counts per kgf read 503704: the index 1234,6667 is
    // kept with four decimals in the settings and one in the slot.
    Prepara({"--sem-peso", "500000", "--indice", "1234.5678"}, {{"Frequencia", "300"}, {"Carga", "3,000"}});
    Abre();
    EsperaLeitura(QStringLiteral("500000"));
    // When the box asking for the load shows, the simulator switches to 3 kgf, so the loaded
    // reading sees the new load.
    m_mensagens->AoMostrar << qMakePair(QStringLiteral("Coloque a carga"), std::function<void()>([this] { Carga(3); }));
    // The answers are queued in the order the boxes appear: Yes without load, Ok to its success,
    // Yes with the load, Ok to the result, Ok to the closing box.
    for (Botao b : {Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok, Botao::Ok})
        m_mensagens->Responde(b);
    Botao_("btCalibrar")->click();
    QCOMPARE(m_mensagens->TextosDasCaixas(),
             (QStringList{DeixeSemPesoTexto(), Sucesso,
                          "Coloque a carga de = 3,000 (kgf) e clique em SIM para efetuar a calibração!",
                          "Calibração efetuada com sucesso\rIndice de correção: 1234,7",
                          "Processo de calibração foi efetuado com sucesso !"}));
    // Cp is 500000 + 3 × 1234,5678 = 503703,7, rounded to 503704. The index is 3704 / 3 =
    // 1234,6667, and the slot keeps 1234,7. C becomes 1, while the other slots keep Cal 1, Sp 0
    // and C 2.
    QCOMPARE(Slot("Cal", 5), 1234.7);
    QCOMPARE(Slot("Sp", 5), 500000.0);
    QCOMPARE(Slot("Cp", 5), 503704.0);
    QCOMPARE(Slot("C", 5), 1.0);
    for (int slot : {1, 2, 3, 4, 6, 7}) {
        QCOMPARE(Slot("Cal", slot), 1.0);
        QCOMPARE(Slot("Sp", slot), 0.0);
        QCOMPARE(Slot("C", slot), 2.0);
    }
    QCOMPARE(Ajuste("IndiceCorrecao"), QStringLiteral("1234,6667"));
    QCOMPARE(Ajuste("SemPesoCalib"), QStringLiteral("500000,0000"));
    QCOMPARE(Botao_("btCalibrar")->text(), QStringLiteral("Remover Calibração"));
    // The next refresh shows the slot's index.
    QTRY_COMPARE(Ajuste("IndiceCorrecao"), QStringLiteral("1234,7"));
    QTRY_COMPARE(Campo("CargaCorrigida")->text(), QStringLiteral("3,000"));

    // "Remover Calibração" takes the slot back to index 1.
    m_mensagens->Responde(Botao::Ok);
    Botao_("btCalibrar")->click();
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), QStringLiteral("Indice de Correção restaurado com sucesso"));
    QCOMPARE(Slot("Cal", 5), 1.0);
    QCOMPARE(Slot("C", 5), 2.0);
    QCOMPARE(Campo("cpIndiceCorrecao")->text(), QStringLiteral("1,0"));
}

void TesteTfParametros::aLoadOfZeroGivesTheDifferenceOfTheReadingsAsIndex()
{
    // A "Carga" of "0,000" with 2 kgf applied gives 510000 against 500000, and the slot stores the
    // difference, 10000, as the index.
    Prepara({"--sem-peso", "500000", "--indice", "5000"}, {{"Carga", "0,000"}});
    Abre();
    EsperaLeitura(QStringLiteral("500000"));
    m_mensagens->AoMostrar << qMakePair(QStringLiteral("Coloque a carga"), std::function<void()>([this] { Carga(2); }));
    for (Botao b : {Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok, Botao::Ok})
        m_mensagens->Responde(b);
    Botao_("btCalibrar")->click();
    QCOMPARE(Slot("Cal", 1), 10000.0);
    QCOMPARE(Slot("Cp", 1) - Slot("Sp", 1), 10000.0);
}

void TesteTfParametros::identicalReadingsRefuseTheCalibrationAndRestoreIndexOne()
{
    // No load change is hooked, so both readings are 500000. Only four answers are queued, because
    // the refusal ends the series.
    Prepara({"--sem-peso", "500000"}, {{"Carga", "2,000"}});
    Abre();
    EsperaLeitura(QStringLiteral("500000"));
    for (Botao b : {Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok})
        m_mensagens->Responde(b);
    Botao_("btCalibrar")->click();
    QCOMPARE(m_mensagens->TextosDasCaixas().last(),
             QStringLiteral("Atenção\rO procedimento de calibração não foi efetuado corretamente\rFavor repetir o "
                            "processo de calibração"));
    QCOMPARE(Campo("cpIndiceCorrecao")->text(), QStringLiteral("1,0"));
    QCOMPARE(Ajuste("IndiceCorrecao"), QStringLiteral("1,0"));
    // C stays 2, so the slot is still marked uncalibrated.
    QCOMPARE(Slot("C", 1), 2.0);
    QCOMPARE(Slot("Cal", 1), 1.0);
    QCOMPARE(Botao_("btCalibrar")->text(), QStringLiteral("Calibrar"));
}

void TesteTfParametros::aReadingWithoutTransducerStopsTheSeriesWithItsMessage()
{
    // The single Ok queued before the window opens answers the "Transdutor não identificado"
    // warning.
    Prepara({"--sem-transdutor"});
    m_mensagens->Responde(Botao::Ok); // "Transdutor não identificado"
    Abre();
    QTRY_COMPARE_WITH_TIMEOUT(m_mensagens->TextosDasCaixas().size(), 1, 5000);
    QCOMPARE(m_mensagens->Exibidas().first().titulo, QStringLiteral("Transdutor não identificado"));
    QCOMPARE(Campo("VLeituraSerial")->text(), QStringLiteral("16777215"));
    QTest::qWait(300); // warned once only
    QCOMPARE(m_mensagens->TextosDasCaixas().size(), 1);

    // Yes and Ok start a calibration that fails on the missing transducer. The slot keeps C 2, and
    // SemPesoCalib is never written.
    m_mensagens->Responde(Botao::Yes);
    m_mensagens->Responde(Botao::Ok);
    Botao_("btCalibrar")->click();
    QCOMPARE(m_mensagens->TextosDasCaixas().last(),
             QStringLiteral("Processo de calibração não foi efetuado corretamente, tentar novamente."));
    QCOMPARE(m_mensagens->Exibidas().last().titulo, QStringLiteral("Erro de calibração"));
    QCOMPARE(Slot("C", 1), 2.0);
    QCOMPARE(Ajuste("SemPesoCalib"), QStringLiteral("?"));
    // The refresh stays stopped until another action of the window.
    QVERIFY(!m_janela->TimerCalib()->isActive());
}

void TesteTfParametros::anInterfaceThatStopsAnsweringLeavesNoHalfCalibration()
{
    Prepara({"--sem-peso", "500000"}, {{"Carga", "2,000"}});
    // Slot 1 is calibrated beforehand, so a half-done calibration would show up as changed values.
    DefineSlot(1, {{"Cal", 4000.0}, {"Sp", 400000.0}, {"Cp", 408000.0}, {"C", 2}});
    Abre();
    EsperaLeitura(QStringLiteral("500000"));
    // The simulator stops answering at the load step, after the reading without load has already
    // been taken.
    m_mensagens->AoMostrar << qMakePair(QStringLiteral("Coloque a carga"),
                                        std::function<void()>([this] { QVERIFY(m_simulador->Comanda("desliga")); }));
    for (Botao b : {Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok})
        m_mensagens->Responde(b);
    Botao_("btCalibrar")->click();
    // The text is compared exactly: unlike the message of the previous test, it has no final
    // period.
    QCOMPARE(m_mensagens->TextosDasCaixas().last(),
             QStringLiteral("Processo de calibração não foi efetuado corretamente, tentar novamente"));
    QCOMPARE(Slot("Sp", 1), 400000.0);
    QCOMPARE(Slot("Cp", 1), 408000.0);
    QCOMPARE(Slot("Cal", 1), 4000.0);
    QCOMPARE(Slot("C", 1), 2.0);
    // The active calibration still mirrors the untouched slot.
    QCOMPARE(Ajuste("SemPeso"), QStringLiteral("400000"));
    QCOMPARE(Ajuste("SemPesoCalib"), QStringLiteral("?"));
}

void TesteTfParametros::aTareIsTheLoadNowAndStaysInItsFrequency()
{
    // At 100 Hz the slot is 2. With 2,5 kgf on, the reading is 500000 + 2,5 × 5000 = 512500.
    Prepara({"--sem-peso", "500000", "--indice", "5000"}, {{"Frequencia", "100"}});
    DefineSlot(2, {{"Cal", 5000.0}, {"Sp", 500000.0}, {"C", 1}});
    Carga(2.5);
    Abre();
    QTRY_COMPARE_WITH_TIMEOUT(Campo("CargaCorrigida")->text(), QStringLiteral("2,500"), 5000);
    m_mensagens->Responde(Botao::Ok);
    Botao_("btTara")->click();
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), QStringLiteral("Valor de Tara efetuado com sucesso\r Valor: 2,500"));
    QCOMPARE(Slot("Vz", 2), 2.5);
    QCOMPARE(Slot("T", 2), 1.0);
    QCOMPARE(Ajuste("ValorZerado"), QStringLiteral("2,500"));
    QTRY_COMPARE(Campo("CargaCorrigida")->text(), QStringLiteral("0,000"));
    QCOMPARE(Botao_("btTara")->text(), QStringLiteral("Remover Tara"));
    // What the next evaluation converts with reads 0 with the 2,5 kgf on.
    const double kgf = Aquisicao::Converte(512500, numeros::LeDecimal(Ajuste("SemPeso")).value(),
                                           numeros::LeDecimal(Ajuste("IndiceCorrecao")).value(),
                                           numeros::LeDecimal(Ajuste("ValorZerado")).value());
    QCOMPARE(kgf, 0.0);

    // At 200 Hz the slot has no tare of its own.
    auto *frequencia = Controle<QComboBox>("cpFrequencia");
    // The slot for 200 Hz is 4. Its T stays 2, so the window shows no tare and the settings take
    // Tara 2 and ValorZerado 0.
    frequencia->setCurrentText(QStringLiteral("200"));
    QTRY_COMPARE(Botao_("btTara")->text(), QStringLiteral("Tara"));
    QCOMPARE(Campo("ValorDeZero")->text(), QStringLiteral("0,000"));
    QCOMPARE(Ajuste("Tara"), QStringLiteral("2"));
    QCOMPARE(Ajuste("ValorZerado"), QStringLiteral("0"));
    QCOMPARE(Slot("T", 4), 2.0);
    // Switching the frequency does not save it.
    QCOMPARE(Ajuste("Frequencia"), QStringLiteral("100"));
}

void TesteTfParametros::zeroingWithALoadStoresTheLoadedReading()
{
    Prepara({"--sem-peso", "500000", "--indice", "5000"});
    // With 2,5 kgf on, zeroing makes 512500 the slot's reading without load and leaves the index
    // at 5000.
    DefineSlot(1, {{"Cal", 5000.0}, {"Sp", 500000.0}, {"C", 1}});
    Carga(2.5);
    Abre();
    QTRY_COMPARE_WITH_TIMEOUT(Campo("CargaCorrigida")->text(), QStringLiteral("2,500"), 5000);
    m_mensagens->Responde(Botao::Yes);
    m_mensagens->Responde(Botao::Ok);
    Botao_("btZerar")->click();
    QCOMPARE(m_mensagens->TextosDasCaixas(),
             (QStringList{DeixeSemPesoTexto(), "Processo de Zerar realizado com sucesso !"}));
    QCOMPARE(Slot("Sp", 1), 512500.0);
    QCOMPARE(Slot("Cal", 1), 5000.0);
    QCOMPARE(Slot("C", 1), 1.0);
    // Only six characters are compared, because SemPeso can carry decimals.
    QCOMPARE(Ajuste("SemPeso").left(6), QStringLiteral("512500"));
    QTRY_COMPARE(Campo("CargaCorrigida")->text(), QStringLiteral("0,000"));
}

void TesteTfParametros::editingAsksForTheIndexAndMarksTheSlotCalibrated()
{
    Prepara({"--sem-peso", "300000"});
    Abre();
    EsperaLeitura(QStringLiteral("300000"));
    // Two Ok answers and the typed index "2500,1234" are queued for the edit. Its prompt is titled
    // "Vyrax-PRO - Editar" and offers "1,000" by default.
    m_mensagens->Responde(Botao::Ok);
    m_mensagens->Responde(Botao::Ok);
    m_mensagens->RespondeTexto(QStringLiteral("2500,1234"));
    Botao_("btEditarCalibracao")->click();
    QCOMPARE(m_mensagens->Exibidas().last().titulo, QStringLiteral("Vyrax-PRO - Editar"));
    QCOMPARE(m_mensagens->Exibidas().last().padrao, QStringLiteral("1,000"));
    // The index is kept to three decimals, and Sp takes the reading of the moment, 300000.
    QCOMPARE(Campo("cpIndiceCorrecao")->text(), QStringLiteral("2500,123"));
    QCOMPARE(Slot("Cal", 1), 2500.123);
    QCOMPARE(Slot("Sp", 1), 300000.0);
    QCOMPARE(Slot("C", 1), 1.0);
}

void TesteTfParametros::hoveringConfirmReportsTheFirstFaultAndFocusesItsField_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("repetitions 150") << "VNumeroRepeticao" << 150
                                     << "O campo Numero de Repetições deve ser menor que cem ";
    QTest::newRow("countdown 0") << "VTempoRegressivo" << 0 << "O campo Tempo Regressivo deve ser maior que zero";
    QTest::newRow("total duration 0") << "VDuracaoTeste" << 0 << "O campo Duração do Teste deve ser maior que zero";
}

void TesteTfParametros::hoveringConfirmReportsTheFirstFaultAndFocusesItsField()
{
    QFETCH(QString, campo);
    QFETCH(int, valor);
    QFETCH(QString, mensagem);
    // A list, a side and a start side are stored so that only the spin box changed below can fail.
    // Slot 1 at 050 Hz has index 5000.
    Prepara({}, {{"lista1", "1"}, {"LDireita", "1"}, {"IniciaLateral", "Direita"}});
    DefineSlot(1, {{"Cal", 5000.0}, {"C", 1}});
    Abre();
    QTRY_COMPARE(Campo("cpIndiceCorrecao")->text(), QStringLiteral("5000,0"));
    auto *spin = m_janela->findChild<QSpinBox *>(campo);
    spin->setValue(valor);
    // A mouse move sent straight to the button stands for hovering over it, which runs the checks
    // without a click.
    QMouseEvent movimento(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Botao_("btConfirmar"), &movimento);
    QCOMPARE(m_mensagens->TextosDasCaixas(), QStringList{mensagem});
    QCOMPARE(m_mensagens->Exibidas().value(0).icone, Icone::Erro);
    QVERIFY(spin->hasFocus());

    // The slot at 600 Hz is not calibrated: after the chain that check says
    // so and takes the focus, and the selector returns to the stored frequency.
    Controle<QComboBox>("cpFrequencia")->setCurrentText(QStringLiteral("600"));
    QTRY_COMPARE(Campo("cpIndiceCorrecao")->text(), QStringLiteral("1,0"));
    QApplication::sendEvent(Botao_("btConfirmar"), &movimento);
    QCOMPARE(m_mensagens->TextosDasCaixas().size(), 3);
    QVERIFY(m_mensagens->TextosDasCaixas().last().startsWith(QStringLiteral("Para utilizar esta Frequência: 600")));
    QVERIFY(Controle<QComboBox>("cpFrequencia")->hasFocus());
    QCOMPARE(Controle<QComboBox>("cpFrequencia")->currentText(), QStringLiteral("050"));
}

void TesteTfParametros::leavingTheFilterEqualToTheCycleFilterRaisesIt()
{
    // The filter and the cycle value start out equal.
    Prepara({}, {{"Inicia", "0,500"}, {"MCiclo", "0,500"}});
    Abre();
    Campo("EInicio")->setFocus();
    QTRY_VERIFY(Campo("EInicio")->hasFocus());
    // Moving the focus off EInicio by Tab runs the check. The filter rises to 0,501, and the focus
    // returns to EInicio.
    Campo("cpMCiclo")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_mensagens->TextosDasCaixas().value(0), QStringLiteral("O Filtro deve ser maior que a Mudança de Ciclo"));
    QCOMPARE(Campo("EInicio")->text(), QStringLiteral("0,501"));
    QVERIFY(Campo("EInicio")->hasFocus());
}

void TesteTfParametros::confirmStoresReplacementsSidesAndScheme()
{
    Prepara({}, {{"TempoRegressivo", "0"}, {"Alavanca", "0,000"}});
    // The row is added through the database, and the table is refreshed so that the window lists
    // the pair when it opens.
    m_dadosProprios->Executa(QStringLiteral("INSERT INTO TBcontracao (Cod, PrimeiraAgo, SegundaAnt) VALUES (1, 'FLEXAO', 'EXTENSAO')"));
    m_dados->TBcontracao().Atualiza();
    Abre();
    // Nothing stored: both sides, sequential, both lists.
    QVERIFY(Controle<QCheckBox>("CDireita")->isChecked());
    QVERIFY(Controle<QCheckBox>("CEsquerda")->isChecked());
    QVERIFY(Controle<QCheckBox>("Slista1")->isChecked());
    QVERIFY(Controle<QCheckBox>("Slista2")->isChecked());
    // "Sem Lateralidade" with both contractions, sequential: scheme "2".
    Controle<QCheckBox>("CSemLateralidade")->click();
    Botao_("btConfirmar")->click();
    QCOMPARE(Ajuste("TempoRegressivo"), QStringLiteral("5"));
    QCOMPARE(Ajuste("Alavanca"), QStringLiteral("1,000"));
    QCOMPARE(Ajuste("IniciaLateral"), QStringLiteral("Sem Lateralidade"));
    QCOMPARE(Ajuste("IniciaContracao"), QStringLiteral("FLEXAO"));
    QCOMPARE(Ajuste("ContracaoContraria"), QStringLiteral("EXTENSAO"));
    QCOMPARE(Ajuste("Esquema"), QStringLiteral("2"));
    QCOMPARE(m_janela->result(), int(QDialog::Accepted));
    QVERIFY(!m_janela->ReaberturaPedida());

    // Alternating sides with an intermittent test: the question, and Yes asks to open again.
    Abre();
    Controle<QRadioButton>("CLateralIntercalada")->setChecked(true);
    Controle<QRadioButton>("STesteI")->setChecked(true);
    m_janela->TimerCalib()->stop();
    m_mensagens->Responde(Botao::Yes);
    Botao_("btConfirmar")->click();
    QCOMPARE(m_mensagens->Exibidas().last().titulo, QStringLiteral("Falha nos Parametros"));
    QVERIFY(m_janela->ReaberturaPedida());
    QCOMPARE(Ajuste("Esquema"), QStringLiteral("2"));
}

void TesteTfParametros::thePairChosenInTheListsIsStored_data()
{
    QTest::addColumn<QStringList>("pares"); // agonist/antagonist, one row each
    QTest::addColumn<int>("lista");         // list clicked: 1 or 2
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("lista1");
    QTest::addColumn<bool>("lista2");
    QTest::addColumn<QString>("inicio");    // start chosen, empty for the one shown
    QTest::addColumn<QString>("inicia");
    QTest::addColumn<QString>("contraria");
    // Each entry of pares is split at "/" into a row of TBcontracao. An empty inicio keeps the
    // start shown in the combo box.
    QTest::newRow("both, start B") << QStringList{"A/B"} << 1 << 0 << true << true << "B" << "B" << "A";
    QTest::newRow("only the first list") << QStringList{"A/B"} << 1 << 0 << true << false << "" << "A" << "";
    QTest::newRow("NENHUMA as antagonist")
        << QStringList{"A/NENHUMA"} << 1 << 0 << true << true << "" << "A" << "NENHUMA";
    // Clicking row 1 (A/C) still stores B as the opposite contraction, because the pair is looked
    // up by its agonist and the first match wins. ListaIndex still takes 1.
    QTest::newRow("same agonist finds the first pair")
        << QStringList{"A/B", "A/C"} << 1 << 1 << true << true << "" << "A" << "B";
    QTest::newRow("clicked in the second list") << QStringList{"A/B"} << 2 << 0 << true << true << "" << "B" << "A";
}

void TesteTfParametros::thePairChosenInTheListsIsStored()
{
    QFETCH(QStringList, pares);
    QFETCH(int, lista);
    QFETCH(int, linha);
    QFETCH(bool, lista1);
    QFETCH(bool, lista2);
    QFETCH(QString, inicio);
    QFETCH(QString, inicia);
    QFETCH(QString, contraria);
    // "IniciaContracao" is preset to "X", so every expected value must come from the confirmation.
    Prepara({}, {{"lista1", lista1 ? "1" : "0"}, {"lista2", lista2 ? "1" : "0"}, {"IniciaContracao", "X"}});
    for (int i = 0; i < pares.size(); ++i)
        m_dados->Executa(QStringLiteral("INSERT INTO TBcontracao (Cod, PrimeiraAgo, SegundaAnt) VALUES (:c, :a, :b)"),
                         {{"c", i + 1}, {"a", pares[i].section('/', 0, 0)}, {"b", pares[i].section('/', 1, 1)}});
    m_dados->TBcontracao().Atualiza();
    Abre();
    auto *lb = Controle<QListWidget>(lista == 1 ? "ListBox1" : "ListBox2");
    lb->setCurrentRow(linha);
    // setCurrentRow does not emit itemClicked, so the signal is emitted by hand to act as the
    // click.
    emit lb->itemClicked(lb->item(linha));
    if (!inicio.isEmpty())
        Controle<QComboBox>("CIniciaFlexExt")->setCurrentText(inicio);
    m_janela->TimerCalib()->stop();
    Botao_("btConfirmar")->click();
    QCOMPARE(Ajuste("IniciaContracao"), inicia);
    QCOMPARE(Ajuste("ContracaoContraria"), contraria);
    QCOMPARE(Ajuste("ListaIndex"), QString::number(linha));
}

// The settings hold a pair, but TBcontracao is empty.
void TesteTfParametros::anEmptyPairTableClearsThePairWhenTheWindowOpens()
{
    Prepara({}, {{"IniciaContracao", "FLEXAO"}, {"ContracaoContraria", "EXTENSAO"}, {"lista1", "1"}});
    Abre();
    // The keys read empty and not "?", so opening the window wrote them empty.
    QCOMPARE(Ajuste("IniciaContracao"), QString());
    QCOMPARE(Ajuste("ContracaoContraria"), QString());
    QCOMPARE(Controle<QListWidget>("ListBox1")->count(), 0);
    QVERIFY(!Controle<QCheckBox>("Slista1")->isChecked());
    QVERIFY(!Controle<QCheckBox>("Slista2")->isChecked());
}

void TesteTfParametros::aCalibrationFromTheMainWindowConvertsTheNextEvaluation()
{
    // The simulator's load cell: 123456 counts without load, 4000 per kgf.
    Prepara({"--sem-peso", "123456", "--indice", "4000", "--pico", "12", "--duracao", "0.5", "--descanso", "0.3",
             "--sentido", "agonista"},
            {{"Frequencia", "300"}, {"Carga", "5,000"}, {"TempoRegressivo", "0"}, {"DuracaoTeste", "4"},
             {"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
             {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"lista1", "1"},
             {"LDireita", "1"}, {"NumeroRepeticao", "50"}, {"UltimaConfig", "0"}});
    // The test's own data module is dropped. The main window opens its own module on the same
    // folder, and m_dados points at that module from here on.
    m_dadosProprios.reset();
    const QString portas = m_pasta->filePath(QStringLiteral("portas"));
    TfPrincipal principal(*m_mensagens);
    // The supervision lists the ports registered in the test's "portas" folder, joined by commas.
    SupervisaoPrincipal supervisao(principal, *m_mensagens,
                                   [portas] { return enlace::PortasRegistradas(portas).join(QLatin1Char(',')); });
    QVERIFY(principal.FormCreate([&] {
        principal.DefineModuloDados(std::make_unique<Tfdados>(m_pasta->path()));
        return principal.ModuloDados()->BancoOK();
    }));
    m_dados = principal.ModuloDados();
    m_dados->Executa(QStringLiteral("INSERT INTO TBavaliados (Avaliado, NomeAval, Nascimento, Sexo) VALUES (1, 'ANA', "
                                    "'1990-01-01', 'F')"));
    auto *avaliacao = new AvaliacaoPrincipal(principal, *m_dados, *m_mensagens, supervisao.Supervisao(),
                                             QCoreApplication::applicationDirPath());
    new ParametrosPrincipal(principal, *m_dados, *m_mensagens, supervisao.Supervisao().PortaInterface(), *avaliacao);
    principal.show();
    // The test waits up to 8 s for sensor LED 1 to reach state 2 before opening the parameters.
    QTRY_COMPARE_WITH_TIMEOUT(principal.EstadoLedSensor(1), 2, 8000);

    // Calibrate in the window the main window's "&Parâmetros" opens, then confirm.
    m_mensagens->AoMostrar << qMakePair(QStringLiteral("Coloque a carga"), std::function<void()>([this] { Carga(5); }));
    for (Botao b : {Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok, Botao::Ok})
        m_mensagens->Responde(b);
    bool calibrou = false;
    // trigger() returns only after the modal parameters window closes, so a zero-delay timer
    // drives that window from inside its event loop. calibrou proves that the timer ran.
    QTimer::singleShot(0, [&] {
        auto *janela = qobject_cast<TfParametros *>(QApplication::activeModalWidget());
        QVERIFY(janela);
        QTRY_VERIFY_WITH_TIMEOUT(janela->findChild<QLineEdit *>("VLeituraSerial")->text() == "123456", 5000);
        janela->findChild<QPushButton *>("btCalibrar")->click();
        // With 5 kgf on, the reading rises by 20000 counts, and 20000 / 5 gives the index 4000,0.
        QTRY_COMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, "IndiceCorrecao", {}), QStringLiteral("4000,0"));
        calibrou = true;
        janela->findChild<QPushButton *>("btConfirmar")->click();
    });
    principal.findChild<QAction *>("Parametros")->trigger();
    QVERIFY(calibrou);
    QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, "SemPeso", {}), QStringLiteral("123456"));
    QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, "Esquema", {}), QStringLiteral("5s"));
    QVERIFY(principal.findChild<QAction *>("NovaAvaliacao")->isEnabled());

    // The evaluation: the force profile back on, every window answered.
    QVERIFY(m_simulador->Comanda(QStringLiteral("perfil esforcos")));
    m_mensagens->Responde(Botao::Ok);  // "Duração Total do Teste Atingido..."
    m_mensagens->Responde(Botao::Yes); // "Salvar esta Avaliação?"
    m_mensagens->Responde(Botao::Ok);
    // Every 10 ms the robot answers whichever modal window is showing. It picks ANA, the person
    // inserted above, and fills the weight and the evaluator. activated is emitted by hand because
    // setCurrentIndex does not emit it.
    QTimer robo;
    connect(&robo, &QTimer::timeout, [] {
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela || !janela->isVisible())
            return;
        if (janela->objectName() == QLatin1String("Tfnovaavaliacao")) {
            auto *nomes = janela->findChild<QComboBox *>("cpNome");
            nomes->setCurrentIndex(nomes->findText("ANA"));
            emit nomes->activated(nomes->currentIndex());
            janela->findChild<QLineEdit *>("cpPeso")->setText("70");
            janela->findChild<QLineEdit *>("cpAvaliador")->setText("JOSE");
            janela->findChild<QPushButton *>("b1")->click();
        } else if (janela->objectName() == QLatin1String("Tfinicio")) {
            janela->findChild<QPushButton *>("btIniciar")->click();
        }
    });
    robo.start(10);
    QSignalSpy fim(avaliacao, &AvaliacaoPrincipal::AvaliacaoTerminada);
    principal.findChild<QAction *>("NovaAvaliacao")->trigger();
    // The test waits up to 20 s for the evaluation to finish.
    QVERIFY(fim.wait(20000));
    robo.stop();

    // The stored forces are read in sample order. More than 900 samples must be kept, even with
    // some dropped at the start.
    const QVariantList kgf = m_dados->Valores("TBdados", "KGF", {}, {"Am_Geral"});
    QVERIFY(kgf.size() > 900);
    // Stored sample i is the stream's sample i + k for the samples dropped at
    // the start; the forces then agree within half a raw count.
    PerfilForca perfil;
    // The profile repeats the simulator's options, so perfil.Kgf gives the force the simulator
    // sent for each sample at 300 Hz.
    perfil.tipo = PerfilForca::Tipo::Esforcos;
    perfil.picoKgf = 12;
    perfil.duracaoS = 0.5;
    perfil.descansoS = 0.3;
    perfil.sentido = PerfilForca::Sentido::Agonista;
    // For one offset, erro gives the largest gap between stored and expected forces; the last
    // stored sample is left out.
    const auto erro = [&](int deslocamento) {
        double maior = 0;
        for (int i = 0; i + 1 < kgf.size(); ++i)
            maior = std::max(maior, std::abs(kgf[i].toDouble() - perfil.Kgf(std::uint64_t(i + deslocamento), 300)));
        return maior;
    };
    double melhor = 1e9;
    for (int deslocamento = 0; deslocamento < 100; ++deslocamento)
        melhor = std::min(melhor, erro(deslocamento));
    // Half a raw count at 4000 counts per kgf is 0,000125 kgf. The best offset from 0 to 99 must
    // come within that.
    QVERIFY2(melhor <= 0.5 / 4000 + 1e-9, qPrintable(QString::number(melhor)));
    principal.close();
}

QTEST_MAIN(TesteTfParametros)
#include "test_tfparametros.moc"
