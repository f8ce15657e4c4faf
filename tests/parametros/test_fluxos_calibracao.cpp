// The calibration, edit, tare and zero flows without their window, against
// the simulator program, with scripted answers: what each refusal says and
// leaves behind, the state the buttons show, the progress of each series,
// and a tare kept in the slot of its own frequency.

#include "AjustesVyrax.h"
#include "BancoNovo.h"
#include "FluxosCalibracao.h"
#include "MensagensReacao.h"
#include "ProgramaSimulador.h"
#include "SlotsCalibracao.h"
#include "TabelaDados.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Selects which FluxosCalibracao method Executa calls; data rows hold it as int and the tests cast
// it back.
enum Fluxo { Calibrar, Editar, Tarar, Zerar };

// The exact box texts that the no-transducer rows expect.
const QString SelecioneTexto = QStringLiteral("Selecione um Equipamento.");
const QString CadastroTexto = QStringLiteral("É necessário o cadastro de pelo menos um Equipamento.");

} // namespace

// Runs the calibration flows with answers queued in MensagensReacao and records every callback the
// flows make, so each test checks boxes, series and slot fields together.
class TesteFluxosCalibracao : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void eachRefusalSaysSoAndLeavesTheSlotAsItWas_data();
    void eachRefusalSaysSoAndLeavesTheSlotAsItWas();
    void aCalibrationWritesItsSlotAndCanBeRemoved_data();
    void aCalibrationWritesItsSlotAndCanBeRemoved();
    void aTareStaysInTheSlotOfItsFrequency_data();
    void aTareStaysInTheSlotOfItsFrequency();
    void withoutATransducerTheFlowsAskForOne_data();
    void withoutATransducerTheFlowsAskForOne();

private:
    // A database with the transducer "CELULA" (unless `semTransdutor`), the
    // settings on SIM1 at `frequencia`, and the simulator with `opcoes`
    // (none: no simulator).
    void Prepara(const QStringList &opcoes, const QString &frequencia = QStringLiteral("050"),
                 bool semTransdutor = false);
    // Maps a Fluxo to its call; the final return gives a default Desfecho for a value outside the
    // enum.
    FluxosCalibracao::Desfecho Executa(Fluxo fluxo, const FluxosCalibracao::Campos &campos);
    // Reloads the table and moves to its first record before reading, so values the flows wrote
    // are seen; Prepara adds at most one record.
    double Slot(const char *grupo, int slot)
    {
        m_dados->TBeqp().Atualiza();
        m_dados->TBeqp().First();
        return m_dados->TBeqp().Campo(CampoSlot(grupo, slot)).toDouble();
    }

    // Replaced in each Prepara, so every test row gets a new directory.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<ProgramaSimulador> m_simulador;
    std::unique_ptr<Tfdados> m_dados;
    std::unique_ptr<MensagensReacao> m_mensagens;
    TPorta m_porta;
    std::unique_ptr<FluxosCalibracao> m_fluxos;
    QList<FluxosCalibracao::Estado> m_estados; // as AoMudar told them
    QList<int> m_series;                       // readings of each series begun
    // The last count told by progresso.leitura; fim sets it back to 0, so the next series must
    // start at 1.
    int m_ultimaLeitura = 0;
    int m_seriesTerminadas = 0;
    int m_cadastrosAbertos = 0;
};

void TesteFluxosCalibracao::Prepara(const QStringList &opcoes, const QString &frequencia, bool semTransdutor)
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_pasta->path()).mkpath(QStringLiteral("portas")));
    // Both variables are set before the database, the settings and the flows of this row are
    // created.
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
    qputenv("VYRAX_PORTAS_DIR", m_pasta->filePath(QStringLiteral("portas")).toUtf8());
    QString erro;
    m_dados = BancoNovo(m_pasta->path(), erro);
    QVERIFY2(m_dados, qPrintable(erro));
    AjustesVyrax ajustes;
    QVERIFY(ajustes.Grava(ajuste::Porta, QStringLiteral("SIM1")));
    QVERIFY(ajustes.Grava(ajuste::Equipamento, QStringLiteral("CELULA")));
    QVERIFY(ajustes.Grava(ajuste::Frequencia, frequencia));
    // Without this record the table is empty, which is the none-registered case.
    if (!semTransdutor) {
        TabelaDados &tbeqp = m_dados->TBeqp();
        QVERIFY(tbeqp.Append());
        tbeqp.SetCampo(QStringLiteral("Cod"), 1);
        tbeqp.SetCampo(QStringLiteral("Equipamento"), QStringLiteral("CELULA"));
        PreencheSlotsVazios(tbeqp);
        QVERIFY(tbeqp.Post());
    }
    // An empty option list starts no simulator; the tare and no-transducer tests run that way.
    if (!opcoes.isEmpty()) {
        // The frame log goes to a file: nobody reads the simulator's error
        // channel, and a full pipe would stop it answering.
        m_simulador = std::make_unique<ProgramaSimulador>(
            QStringLiteral(SIMULADOR), QStringLiteral("SIM1"),
            QStringList{QStringLiteral("--log"), m_pasta->filePath(QStringLiteral("fio.log")), QStringLiteral("--arquivo"),
                        ArquivoForca(m_pasta->path(), 0)} +
                opcoes);
        QVERIFY(m_simulador->Pronto());
    }
    m_mensagens = std::make_unique<MensagensReacao>();
    // The flows are built after the m_mensagens and m_porta they take, and cleanup destroys them
    // first.
    m_fluxos = std::make_unique<FluxosCalibracao>(m_dados->TBeqp(), *m_mensagens, m_porta, QStringLiteral("SIM1"));
    m_fluxos->AoMudar = [this](const FluxosCalibracao::Estado &estado) { m_estados << estado; };
    m_fluxos->AbreCadastro = [this] { ++m_cadastrosAbertos; };
    // Each series reports its planned readings here, in order, into m_series.
    m_fluxos->progresso.inicio = [this](int leituras) { m_series << leituras; };
    m_fluxos->progresso.leitura = [this](int feitas) {
        QCOMPARE(feitas, m_ultimaLeitura + 1); // every reading told once, in order
        m_ultimaLeitura = feitas;
    };
    // Every series that begins must end here, also on failure, as the refusal test counts.
    m_fluxos->progresso.fim = [this] {
        ++m_seriesTerminadas;
        m_ultimaLeitura = 0;
    };
}

FluxosCalibracao::Desfecho TesteFluxosCalibracao::Executa(Fluxo fluxo, const FluxosCalibracao::Campos &campos)
{
    switch (fluxo) {
    case Calibrar: return m_fluxos->Calibra(campos);
    case Editar: return m_fluxos->Edita(campos);
    case Tarar: return m_fluxos->Tara(campos);
    case Zerar: return m_fluxos->Zera(campos);
    }
    return {};
}

void TesteFluxosCalibracao::cleanup()
{
    // The flows go first, before the port, database and messages they refer to. Lists and counters
    // are cleared so the next row starts from zero. The directory and the environment stay until
    // the next Prepara.
    m_fluxos.reset();
    m_porta.reset();
    m_dados.reset();
    m_simulador.reset();
    m_mensagens.reset();
    m_estados.clear();
    m_series.clear();
    m_ultimaLeitura = 0;
    m_seriesTerminadas = 0;
    m_cadastrosAbertos = 0;
}

void TesteFluxosCalibracao::eachRefusalSaysSoAndLeavesTheSlotAsItWas_data()
{
    // Each row names the flow, the simulator options and the buttons queued in order; the other
    // columns are what must be seen afterwards.
    QTest::addColumn<int>("fluxo");
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<QList<Botao>>("respostas");
    QTest::addColumn<QString>("ultima");  // the last box shown
    QTest::addColumn<bool>("retoma");     // the refresh starts again
    QTest::addColumn<int>("series");      // series begun
    QTest::addColumn<QString>("indice");  // the index the state last showed; empty: no change told

    // An unloaded reading of 500000 and no --indice; no AoMostrar hook changes the force file in
    // these rows.
    const QStringList celula{"--sem-peso", "500000"};
    // Yes and Ok for each series: both series run, the equal readings are refused, and the state
    // shows the refused index 1 as "1,0".
    QTest::newRow("identical readings give no index")
        << int(Calibrar) << celula << QList<Botao>{Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok}
        << "Atenção\rO procedimento de calibração não foi efetuado corretamente\rFavor repetir o processo de calibração"
        << true << 2 << "1,0";
    // No to the first question: no series begins and no state is told.
    QTest::newRow("no to the unloaded series")
        << int(Calibrar) << celula << QList<Botao>{Botao::No, Botao::Ok}
        << "Processo de calibração não foi efetuado corretamente, tentar novamente" << true << 0 << "";
    QTest::newRow("no to the loaded series")
        << int(Calibrar) << celula << QList<Botao>{Botao::Yes, Botao::Ok, Botao::No, Botao::Ok}
        << "Processo de calibração não foi efetuado corretamente!" << true << 1 << "";
    // The one series begins and ends, and this refusal, unlike the other Calibrar rows, does not
    // resume reading.
    QTest::newRow("a transducer that does not answer")
        << int(Calibrar) << QStringList{"--sem-transdutor"} << QList<Botao>{Botao::Yes, Botao::Ok}
        << "Processo de calibração não foi efetuado corretamente, tentar novamente." << false << 1 << "";
    QTest::newRow("edit cancelled") << int(Editar) << celula << QList<Botao>{Botao::Cancel, Botao::Ok}
                                    << "Calibração cancelada!" << false << 0 << "";
    // A single No: the question itself is the last box, and reading resumes.
    QTest::newRow("zero refused") << int(Zerar) << celula << QList<Botao>{Botao::No}
                                  << "Deixe o transdutor sem peso e clique em SIM para efetuar a calibração." << true
                                  << 0 << "";
    QTest::newRow("zero of a transducer that does not answer")
        << int(Zerar) << QStringList{"--sem-transdutor"} << QList<Botao>{Botao::Yes, Botao::Ok}
        << "Processo de calibração não foi efetuado corretamente, tentar novamente." << false << 1 << "";
}

void TesteFluxosCalibracao::eachRefusalSaysSoAndLeavesTheSlotAsItWas()
{
    QFETCH(int, fluxo);
    QFETCH(QStringList, opcoes);
    QFETCH(QList<Botao>, respostas);
    QFETCH(QString, ultima);
    QFETCH(bool, retoma);
    QFETCH(int, series);
    QFETCH(QString, indice);
    Prepara(opcoes);
    // All answers are queued before the flow runs; RespostasPendentes being 0 below proves each
    // one was used.
    for (Botao b : respostas)
        m_mensagens->Responde(b);
    // Transducer, frequency 050, load 2,000, index 7,0 and 0,000. The index typed here never
    // reaches the slot, which keeps Cal 1.
    const FluxosCalibracao::Desfecho desfecho =
        Executa(Fluxo(fluxo), {QStringLiteral("CELULA"), QStringLiteral("050"), QStringLiteral("2,000"),
                               QStringLiteral("7,0"), QStringLiteral("0,000")});
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), ultima);
    QCOMPARE(m_mensagens->RespostasPendentes(), 0);
    QCOMPARE(desfecho.retomaLeitura, retoma);
    QVERIFY(!desfecho.focaTransdutor);
    QCOMPARE(m_series.size(), series);
    QCOMPARE(m_seriesTerminadas, series); // a failed series ends too
    // At 050 every series plans 250 readings, 50 times five.
    for (int leituras : m_series)
        QCOMPARE(leituras, 250);
    // Nothing reached the slot, and the state is not calibrated.
    QCOMPARE(Slot("C", 1), 2.0);
    QCOMPARE(Slot("Cal", 1), 1.0);
    QCOMPARE(Slot("Sp", 1), 0.0);
    QVERIFY(!m_fluxos->Atual().calibrado);
    // An empty expected index means AoMudar was never called.
    if (indice.isEmpty())
        QVERIFY(m_estados.isEmpty());
    else
        QCOMPARE(m_estados.last().indice, indice);
}

void TesteFluxosCalibracao::aCalibrationWritesItsSlotAndCanBeRemoved_data()
{
    QTest::addColumn<QString>("frequencia");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("carga");
    QTest::addColumn<double>("indice");
    // The simulator answers with index 5000 for 2 kgf, so its readings differ by 10000. A load
    // typed as 0 counts as 1, and the same difference then gives 10000 in slot 4.
    QTest::newRow("50 Hz, 2 kgf") << "050" << 1 << "2,000" << 5000.0;
    QTest::newRow("200 Hz, a load typed as 0 counts 1 kgf") << "200" << 4 << "0" << 10000.0;
}

void TesteFluxosCalibracao::aCalibrationWritesItsSlotAndCanBeRemoved()
{
    QFETCH(QString, frequencia);
    QFETCH(int, slot);
    QFETCH(QString, carga);
    QFETCH(double, indice);
    Prepara({"--sem-peso", "500000", "--indice", "5000"}, frequencia);
    // Switches the simulator to force file 2 when the box with this text appears, so the loaded
    // series reads differently from the unloaded one.
    const auto poeCarga = [this] { QVERIFY(m_simulador->Comanda("arquivo " + ArquivoForca(m_pasta->path(), 2))); };
    m_mensagens->AoMostrar << qMakePair(QStringLiteral("Coloque a carga"), std::function<void()>(poeCarga));
    // Yes and Ok for each series, then Ok for the success box.
    for (Botao b : {Botao::Yes, Botao::Ok, Botao::Yes, Botao::Ok, Botao::Ok})
        m_mensagens->Responde(b);
    FluxosCalibracao::Campos campos{QStringLiteral("CELULA"), frequencia, carga, QStringLiteral("1,0"),
                                    QStringLiteral("0,000")};
    const FluxosCalibracao::Desfecho desfecho = m_fluxos->Calibra(campos);
    // On failure, prints every box shown, joined by '|'.
    QVERIFY2(desfecho.retomaLeitura, qPrintable(m_mensagens->TextosDasCaixas().join(QLatin1Char('|'))));
    // Slot 1 is 50 Hz, giving 250 readings; slot 4 is 200 Hz, giving 1000.
    const int leituras = FrequenciaDoSlot(slot) * 5;
    QCOMPARE(m_series, (QList<int>{leituras, leituras}));
    QCOMPARE(m_seriesTerminadas, 2);
    QCOMPARE(Slot("Cal", slot), indice);
    QCOMPARE(Slot("Sp", slot), 500000.0);
    QCOMPARE(Slot("C", slot), 1.0);
    QVERIFY(m_fluxos->Atual().calibrado);
    // The state shows the index with one decimal and a comma, so 5000 appears as "5000,0".
    QCOMPARE(m_estados.last().indice, QString::number(indice, 'f', 1).replace('.', ','));
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), QStringLiteral("Processo de calibração foi efetuado com sucesso !"));
    // Only the selected frequency's slot.
    for (int outro = 1; outro <= 7; ++outro)
        if (outro != slot)
            QCOMPARE(Slot("C", outro), 2.0);

    // The same button now removes it: no question, no series.
    m_mensagens->Responde(Botao::Ok);
    // Passes the index the state now shows; with the slot calibrated, the same call removes the
    // calibration.
    campos.indice = m_fluxos->Atual().indice;
    QVERIFY(m_fluxos->Calibra(campos).retomaLeitura);
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), QStringLiteral("Indice de Correção restaurado com sucesso"));
    // Still two: the removal begins no series.
    QCOMPARE(m_series.size(), 2);
    QVERIFY(!m_fluxos->Atual().calibrado);
    QCOMPARE(m_fluxos->Atual().indice, QStringLiteral("1,0"));
    QCOMPARE(Slot("C", slot), 2.0);
    QCOMPARE(Slot("Cal", slot), 1.0);
}

void TesteFluxosCalibracao::aTareStaysInTheSlotOfItsFrequency_data()
{
    QTest::addColumn<QString>("frequencia");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("outra");
    // The slot of the tared frequency, then a frequency whose slot stays without tare.
    QTest::newRow("100 Hz, then 200 Hz") << "100" << 2 << "200";
    QTest::newRow("600 Hz, then 50 Hz") << "600" << 7 << "050";
}

void TesteFluxosCalibracao::aTareStaysInTheSlotOfItsFrequency()
{
    QFETCH(QString, frequencia);
    QFETCH(int, slot);
    QFETCH(QString, outra);
    // No simulator: the tare value comes from the fifth field, 2,500.
    Prepara({}, frequencia);
    FluxosCalibracao::Campos campos{QStringLiteral("CELULA"), frequencia, QStringLiteral("2,000"), QStringLiteral("1,0"),
                                    QStringLiteral("2,500")};
    // Refresca loads the state of this frequency's slot before the tare.
    m_fluxos->Refresca(campos);
    QVERIFY(!m_fluxos->Atual().tara);

    m_mensagens->Responde(Botao::Ok);
    QVERIFY(m_fluxos->Tara(campos).retomaLeitura);
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), QStringLiteral("Valor de Tara efetuado com sucesso\r Valor: 2,500"));
    QVERIFY(m_fluxos->Atual().tara);
    QCOMPARE(m_fluxos->Atual().valorZero, QStringLiteral("2,500"));
    QCOMPARE(Slot("Vz", slot), 2.5);
    // T holds 1 for a set tare and 2 for none, as the removal below shows.
    QCOMPARE(Slot("T", slot), 1.0);
    // A newly constructed AjustesVyrax reads the setting the flow wrote.
    QCOMPARE(AjustesVyrax().Texto(ajuste::ValorZerado), QStringLiteral("2,500"));

    // Another frequency's slot has no tare; coming back finds it again.
    campos.frequencia = outra;
    m_fluxos->Refresca(campos);
    QVERIFY(!m_fluxos->Atual().tara);
    // campos still carries 2,500, yet the state shows the other slot's 0,000.
    QCOMPARE(m_fluxos->Atual().valorZero, QStringLiteral("0,000"));
    campos.frequencia = frequencia;
    m_fluxos->Refresca(campos);
    QVERIFY(m_fluxos->Atual().tara);
    QCOMPARE(m_fluxos->Atual().valorZero, QStringLiteral("2,500"));

    // The button now removes it.
    m_mensagens->Responde(Botao::Ok);
    // On a tared slot the same call removes the tare after one Ok.
    QVERIFY(m_fluxos->Tara(campos).retomaLeitura);
    QCOMPARE(m_mensagens->TextosDasCaixas().last(), QStringLiteral("Tara removida"));
    QVERIFY(!m_fluxos->Atual().tara);
    QCOMPARE(m_fluxos->Atual().valorZero, QStringLiteral("0,000"));
    QCOMPARE(Slot("T", slot), 2.0);
    QCOMPARE(Slot("Vz", slot), 0.0);
}

void TesteFluxosCalibracao::withoutATransducerTheFlowsAskForOne_data()
{
    QTest::addColumn<int>("fluxo");
    QTest::addColumn<bool>("cadastrado"); // a transducer is registered, none selected
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<int>("cadastros"); // times the registry opened
    QTest::addColumn<bool>("retoma");
    QTest::addColumn<bool>("foca");
    // Calibrate, tare and zero behave alike. With none selected, they ask for one and focus the
    // transducer. With none registered, they open the registry once and do not focus it.
    for (auto [fluxo, nome] : {std::pair{Calibrar, "calibrate"}, std::pair{Tarar, "tare"}, std::pair{Zerar, "zero"}}) {
        QTest::addRow("%s, none selected", nome) << int(fluxo) << true << QStringList{SelecioneTexto} << 0 << true << true;
        QTest::addRow("%s, none registered", nome) << int(fluxo) << false << QStringList{CadastroTexto} << 1 << true
                                                   << false;
    }
    // Edit opens the registry and then still wants one selected.
    QTest::newRow("edit, none selected") << int(Editar) << true << QStringList{SelecioneTexto} << 0 << false << true;
    // Both edit rows end with the transducer focused and reading not resumed.
    QTest::newRow("edit, none registered")
        << int(Editar) << false << QStringList{CadastroTexto, SelecioneTexto} << 1 << false << true;
}

void TesteFluxosCalibracao::withoutATransducerTheFlowsAskForOne()
{
    QFETCH(int, fluxo);
    QFETCH(bool, cadastrado);
    QFETCH(QStringList, caixas);
    QFETCH(int, cadastros);
    QFETCH(bool, retoma);
    QFETCH(bool, foca);
    Prepara({}, QStringLiteral("050"), !cadastrado);
    // An empty first field means no transducer is selected.
    const FluxosCalibracao::Desfecho desfecho =
        Executa(Fluxo(fluxo), {QString(), QStringLiteral("050"), QStringLiteral("2,000"), QStringLiteral("1,0"),
                               QStringLiteral("0,000")});
    QCOMPARE(m_mensagens->TextosDasCaixas(), caixas);
    QCOMPARE(m_cadastrosAbertos, cadastros);
    QCOMPARE(desfecho.retomaLeitura, retoma);
    QCOMPARE(desfecho.focaTransdutor, foca);
    // No row begins a series or tells a state.
    QVERIFY(m_series.isEmpty());
    QVERIFY(m_estados.isEmpty());
}

QTEST_GUILESS_MAIN(TesteFluxosCalibracao)
#include "test_fluxos_calibracao.moc"
