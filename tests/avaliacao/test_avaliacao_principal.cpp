// Evaluations run from the main window against the simulator program, from
// "&Nova" to the stored rows, with the windows answered as a user would.

#include "AvaliacaoPrincipal.h"
#include "DisplayAvaliacao.h"
#include "EnlaceSimulado.h"
#include "EsquemaBanco.h"
#include "MensagensReacao.h"
#include "ProgramaSimulador.h"
#include "RoboAvaliacao.h"
#include "AjustesVyrax.h"
#include "RecuperacaoAvaliacao.h"
#include "SupervisaoPrincipal.h"
#include "TfPrincipal.h"
#include "Tfdados.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>

namespace {

using Ajustes = QList<QPair<QString, QString>>;

} // namespace

// Drives each evaluation through the real main window. Prepara builds a fresh folder, settings,
// simulator, window and evaluation for one test function. The test queues its message-box answers
// on m_mensagens, triggers an action and waits with Termina. cleanup tears the window side down
// after every test. m_avaliacao and m_dados are plain pointers that the fixture only clears and
// never deletes.
class TesteAvaliacaoPrincipal : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function. m_pasta, m_mensagens and m_forcasSalvas stay in
    // place until the next Prepara replaces them.
    void cleanup();
    void anEvaluationRunsFromNewToItsStoredRows_data();
    void anEvaluationRunsFromNewToItsStoredRows();
    void everyFrameTheInterfaceSentReachesTheSampleTableInOrder();
    void theDemonstrationReplaysTheRecordingAndIsSavedWithItsNames();
    void damagedFramesShowInTheStatusBarWhileTheTestRuns();
    void faultsOnTheLineLoseOnlyTheFramesTheyDamage_data();
    void faultsOnTheLineLoseOnlyTheFramesTheyDamage();
    void anInterfaceUnpluggedMidTestEndsItAndIsFoundAgain();
    void shiftEscapeEndsTheTestAndNoKeepsNothing();
    void anInterfaceThatGoesSilentEndsTheTestAndItsSamplesCanBeSaved();
    void withoutAnIdentifiedInterfaceTheStartIsRefused();
    void settingsThatDescribeNoTestAskForTheParameters();
    void anUnusableDatabaseAtTheEndKeepsTheEvaluationForTheRecovery();
    void aSaveThatMeetsALockIsStoredWholeWhenTriedAgainAfterTheUnlock_data();
    void aSaveThatMeetsALockIsStoredWholeWhenTriedAgainAfterTheUnlock();
    void aSaveThatFillsTheDiskIsLeftForLaterAndTheNextStartRecoversIt();
    void cancellingTheNewEvaluationWindowGivesTheCommandsBack();

private:
    // Database, settings and port folders of their own; the simulator on SIM1
    // unless `comSimulador` is false.
    void Prepara(const QStringList &opcoesSimulador, const Ajustes &ajustes, bool comSimulador = true);
    // Waits up to 8 s for sensor 1's LED to reach state 2, the state every test expects before it
    // starts an evaluation; with no simulator running, the refusal test waits for 3 instead.
    void EsperaInterface() { QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 2, 8000); }
    // Returns true once AvaliacaoTerminada is emitted within `ms`. The spy only sees signals
    // emitted after it is made, so callers use it after the action that starts the evaluation.
    bool Termina(int ms);
    // One-side test of one contraction, started and ended with Shift+Esc
    // after `ms` of samples; the message boxes are answered by then.
    void AvaliaAte(int ms);
    // The evaluation stored as `numero` holds the engine's records.
    void ConfereGuardada(int numero);
    // The engine's forces 0 .. NumAmostras() - 1: as they were when the window
    // saved them (the records are released right after), else as they are.
    QList<double> ForcasDoMotor() const;
    // Looks the action up by objectName among the main window's children, so "NovaAvaliacao",
    // "Fechar" and "MenuContinuo" must match those object names; a name that matches none gives a
    // null pointer.
    QAction *Acao(const char *nome) const { return m_principal->findChild<QAction *>(QLatin1String(nome)); }
    // Counts every row of a table across all evaluations, which holds because each test starts
    // from a newly created database.
    qint64 Linhas(const QString &tabela) const { return m_dados->NumeroRegistros(tabela); }

    // Holds the database file, settings, port registrations and the simulator's fio.log; replacing
    // it in Prepara removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_pasta;
    // The simulator process serving port SIM1; resetting it takes the port away, as the unplug
    // test does.
    std::unique_ptr<ProgramaSimulador> m_simulador;
    // Answers each message box with the next queued Responde value and records what was shown,
    // read back through TextosDasCaixas and Exibidas.
    std::unique_ptr<MensagensReacao> m_mensagens;
    std::unique_ptr<TfPrincipal> m_principal;
    std::unique_ptr<SupervisaoPrincipal> m_supervisao;
    // Taken from the main window after FormCreate installed it.
    Tfdados *m_dados = nullptr;
    AvaliacaoPrincipal *m_avaliacao = nullptr;
    // Built last in Prepara; the tests read its Trocas and Intervalos and set
    // CancelaNovaAvaliacao.
    std::unique_ptr<RoboAvaliacao> m_robo;
    // Forces copied at AvaliacaoSalva; cleared in Prepara so a snapshot from one test never
    // reaches the next.
    QList<double> m_forcasSalvas;
};

// A failing QVERIFY here returns from Prepara only, and the calling test goes on with whatever was
// built so far, though QtTest still records the failure. Order matters: environment, schema and
// settings exist before the simulator and window are made, and the evaluation is made only after
// the data module and the TBavaliados row exist.
void TesteAvaliacaoPrincipal::Prepara(const QStringList &opcoesSimulador, const Ajustes &ajustes, bool comSimulador)
{
    m_pasta = std::make_unique<QTemporaryDir>();
    // The port folder that PortasRegistradas reads for the supervision.
    QVERIFY(QDir(m_pasta->path()).mkpath(QStringLiteral("portas")));
    // Points the settings and port folders at this test's folder before anything below is created.
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
    const QString portas = m_pasta->filePath(QStringLiteral("portas"));
    qputenv("VYRAX_PORTAS_DIR", portas.toUtf8());
    QString erro;
    // A new database file with the schema, named Tfdados::NomeArquivo inside the test folder.
    QVERIFY2(esquema::CriaBanco(m_pasta->filePath(Tfdados::NomeArquivo), &erro), qPrintable(erro));

    RegistroIni registro(ChaveVyrax);
    // Defaults every test starts from. `comuns + ajustes` writes the test's pairs after these, so
    // a repeated name such as DuracaoTeste or SemPeso ends with the test's value. Porta SIM1
    // matches the port the simulator is started on.
    const Ajustes comuns{{"Porta", "SIM1"},          {"TempoRegressivo", "0"},   {"TempoIntervalo", "1"},
                         {"TempoTrocaDirEsq", "1"}, {"Frequencia", "600"},      {"DuracaoTeste", "60"},
                         {"SemPeso", "500000"},     {"IndiceCorrecao", "5000"}, {"UltimaConfig", "0"}};
    for (const auto &[nome, valor] : comuns + ajustes)
        QVERIFY(registro.WriteString(SecaoDados, nome, valor));

    if (comSimulador) {
        // Started with --log into the test folder, with the test's own options appended after it.
        m_simulador = std::make_unique<ProgramaSimulador>(
            QStringLiteral(SIMULADOR), QStringLiteral("SIM1"),
            QStringList{QStringLiteral("--log"), m_pasta->filePath(QStringLiteral("fio.log"))} + opcoesSimulador);
        QVERIFY(m_simulador->Pronto());
    }
    m_mensagens = std::make_unique<MensagensReacao>();
    m_principal = std::make_unique<TfPrincipal>(*m_mensagens);
    // The supervision's port list: the ports registered in the portas folder, joined with commas.
    m_supervisao = std::make_unique<SupervisaoPrincipal>(*m_principal, *m_mensagens, [portas] {
        return enlace::PortasRegistradas(portas).join(QLatin1Char(','));
    });
    // FormCreate gets a factory that installs a Tfdados over the test folder and reports whether
    // its database opened.
    QVERIFY(m_principal->FormCreate([this] {
        m_principal->DefineModuloDados(std::make_unique<Tfdados>(m_pasta->path()));
        return m_principal->ModuloDados()->BancoOK();
    }));
    m_dados = m_principal->ModuloDados();
    // Subject number 1 in TBavaliados, posted before the evaluation object is created.
    TabelaDados &avaliados = m_dados->TBavaliados();
    QVERIFY(avaliados.Append());
    avaliados.SetCampo(QStringLiteral("Avaliado"), 1);
    avaliados.SetCampo(QStringLiteral("NomeAval"), QStringLiteral("ANA"));
    avaliados.SetCampo(QStringLiteral("Nascimento"), QDate(1990, 1, 1));
    avaliados.SetCampo(QStringLiteral("Sexo"), QStringLiteral("F"));
    QVERIFY(avaliados.Post());

    // Created with new and given the supervision from m_supervisao and the application folder.
    m_avaliacao = new AvaliacaoPrincipal(*m_principal, *m_dados, *m_mensagens, m_supervisao->Supervisao(),
                                         QCoreApplication::applicationDirPath());
    m_avaliacao->DefineDemonstracaoTempoReal(false);
    m_forcasSalvas.clear();
    // The window releases the engine's records right after saving, so the forces are copied at
    // this signal for ForcasDoMotor and ConfereGuardada.
    connect(m_avaliacao, &AvaliacaoPrincipal::AvaliacaoSalva, this, [this] { m_forcasSalvas = ForcasDoMotor(); });
    // Shown before any test sends key clicks to it.
    m_principal->resize(1280, 800);
    m_principal->show();
    m_robo = std::make_unique<RoboAvaliacao>();
}

bool TesteAvaliacaoPrincipal::Termina(int ms)
{
    QSignalSpy fim(m_avaliacao, &AvaliacaoPrincipal::AvaliacaoTerminada);
    // wait() returns false if `ms` pass with no emission, which the callers turn into a failed
    // QVERIFY.
    return fim.count() > 0 || fim.wait(ms);
}

// The answers for the boxes shown at the end must already be queued, or given by AntesDeResponder.
// qWait keeps the event loop running so samples arrive during `ms`, and the end is awaited for up
// to 60 s.
void TesteAvaliacaoPrincipal::AvaliaAte(int ms)
{
    Acao("NovaAvaliacao")->trigger();
    QVERIFY(m_avaliacao->EmAndamento());
    QTest::qWait(ms);
    QTest::keyClick(m_principal.get(), Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(Termina(60000));
}

// Prefers the snapshot. When it is empty, it reads the engine's current records, as after a failed
// save that kept them.
QList<double> TesteAvaliacaoPrincipal::ForcasDoMotor() const
{
    if (!m_forcasSalvas.isEmpty())
        return m_forcasSalvas;
    const MotorAvaliacao &motor = m_avaliacao->Motor().motor;
    QList<double> forcas;
    // Indices 0 .. NumAmostras() - 1 of the live records, as KGF values.
    for (int i = 0; i < motor.NumAmostras(); ++i)
        forcas << motor.Amostras()[std::size_t(i)].KGF;
    return forcas;
}

// Checks that evaluation `numero` has exactly one TBresultados row and that its TBdados KGF
// values, ordered by Am_Geral, begin with the engine's forces. TBdados holds one row more than the
// samples, so with 700 samples 701 values are read and the first 700 are compared.
void TesteAvaliacaoPrincipal::ConfereGuardada(int numero)
{
    const MotorAvaliacao &motor = m_avaliacao->Motor().motor;
    QVERIFY(motor.NumAmostras() > 0);
    const QVariantMap esta{{"Avaliacao", numero}};
    QCOMPARE(m_dados->Linhas(QStringLiteral("TBresultados"), esta).size(), 1);
    const QVariantList kgf = m_dados->Valores(QStringLiteral("TBdados"), QStringLiteral("KGF"), esta,
                                              {QStringLiteral("Am_Geral")});
    QCOMPARE(kgf.size(), motor.NumAmostras() + 1);
    const QList<double> forcas = ForcasDoMotor();
    QCOMPARE(forcas.size(), motor.NumAmostras());
    for (int i = 0; i < motor.NumAmostras(); ++i)
        QCOMPARE(kgf.at(i).toDouble(), forcas.at(i));
}

void TesteAvaliacaoPrincipal::cleanup()
{
    m_robo.reset();
    m_supervisao.reset();
    m_principal.reset();
    m_simulador.reset();
    // Cleared so no later test reaches this test's objects through them.
    m_avaliacao = nullptr;
    m_dados = nullptr;
}

void TesteAvaliacaoPrincipal::anEvaluationRunsFromNewToItsStoredRows_data()
{
    // Each row gives the simulator options, the settings, the scheme expected in the Esquema
    // setting and in TBresultados, the repetitions expected as "Contracao_Texto Lateral" in
    // Am_Geral order, and the robot's expected Trocas and Intervalos.
    QTest::addColumn<QStringList>("simulador");
    QTest::addColumn<Ajustes>("ajustes");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("repeticoes");
    QTest::addColumn<int>("trocas");
    QTest::addColumn<int>("intervalos");

    // The simulator's default load cell: noise and drift at rest, efforts
    // alternately pulling (FLEXAO) and pushing (EXTENSAO), or only pulling.
    const QStringList alternado{"--duracao", "0.5", "--descanso", "0.3", "--pico", "12"};
    // Same effort timing in the pulling direction only, for the rows with one contraction.
    const QStringList agonista = alternado + QStringList{"--sentido", "agonista"};
    // An empty LateralContraria or ContracaoContraria means one side or one contraction.
    // LSequencial and LIntercalada pick the order, and every row repeats twice.
    const Ajustes doisLados{{"IniciaLateral", "Direita"}, {"LateralContraria", "Esquerda"}};
    const Ajustes umLado{{"IniciaLateral", "Direita"}, {"LateralContraria", ""}};
    const Ajustes duasContracoes{{"IniciaContracao", "FLEXAO"}, {"ContracaoContraria", "EXTENSAO"}};
    const Ajustes umaContracao{{"IniciaContracao", "FLEXAO"}, {"ContracaoContraria", ""}};
    const Ajustes sequencial{{"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "2"}};
    const Ajustes intercalado{{"LSequencial", "0"}, {"LIntercalada", "1"}, {"NumeroRepeticao", "2"}};
    // Repeats a list n times in order: vezes({"A", "B"}, 2) gives A, B, A, B.
    const auto vezes = [](const QStringList &uma, int n) {
        QStringList todas;
        for (int i = 0; i < n; ++i)
            todas += uma;
        return todas;
    };
    const QStringList flexaoExtensaoDireita{"FLEXAO Direita", "EXTENSAO Direita"};
    const QStringList flexaoExtensaoEsquerda{"FLEXAO Esquerda", "EXTENSAO Esquerda"};

    // In every row, Trocas equals the number of side changes in the expected list. Here it is all
    // right then all left, so one change.
    QTest::newRow("1: both sides, both contractions")
        << alternado << doisLados + duasContracoes + sequencial + Ajustes{{"STeste", "TC"}} << "1" << "FIM 1.s"
        << vezes(flexaoExtensaoDireita, 2) + vezes(flexaoExtensaoEsquerda, 2) << 1 << 0;
    // One side, so no change. TI is the only row expecting an interval; the TC rows expect none.
    QTest::newRow("2: one side, both contractions, with rests")
        << alternado << umLado + duasContracoes + sequencial + Ajustes{{"STeste", "TI"}} << "2" << "FIM 2.s"
        << vezes(flexaoExtensaoDireita, 2) << 0 << 1;
    QTest::newRow("4s: both sides, one contraction")
        << agonista << doisLados + umaContracao + sequencial + Ajustes{{"STeste", "TC"}} << "4s" << "FIM 4.s"
        << vezes({"FLEXAO Direita"}, 2) + vezes({"FLEXAO Esquerda"}, 2) << 1 << 0;
    // Right, left, right, left gives three changes.
    QTest::newRow("4i: sides in turn, one contraction")
        << agonista << doisLados + umaContracao + intercalado + Ajustes{{"STeste", "TC"}} << "4i" << "FIM 4.i"
        << vezes({"FLEXAO Direita", "FLEXAO Esquerda"}, 2) << 3 << 0;
    QTest::newRow("5s: one side, one contraction")
        << agonista << umLado + umaContracao + sequencial + Ajustes{{"STeste", "TC"}} << "5s" << "FIM 5.s"
        << vezes({"FLEXAO Direita"}, 2) << 0 << 0;
    // Each round is right flexion and extension, then left, twice: right to left, left to right
    // and right to left again make three changes.
    QTest::newRow("5i: sides in turn, both contractions")
        << alternado << doisLados + duasContracoes + intercalado + Ajustes{{"STeste", "TC"}} << "5i" << "FIM 5.i"
        << vezes(flexaoExtensaoDireita + flexaoExtensaoEsquerda, 2) << 3 << 0;
}

void TesteAvaliacaoPrincipal::anEvaluationRunsFromNewToItsStoredRows()
{
    QFETCH(QStringList, simulador);
    QFETCH(Ajustes, ajustes);
    QFETCH(QString, esquema);
    QFETCH(QString, fim);
    QFETCH(QStringList, repeticoes);
    QFETCH(int, trocas);
    QFETCH(int, intervalos);
    Prepara(simulador, ajustes);
    EsperaInterface();
    // Answers are queued in the order the boxes come: the save question, then the success notice.
    // The evaluation ends by itself after its repetitions, within 30 s.
    m_mensagens->Responde(Botao::Yes); // "Salvar esta Avaliação?"
    m_mensagens->Responde(Botao::Ok);  // the success notice

    Acao("NovaAvaliacao")->trigger();
    QVERIFY(m_avaliacao->EmAndamento());
    // Fechar stays disabled while the evaluation runs.
    QVERIFY(!Acao("Fechar")->isEnabled());
    QVERIFY(Termina(30000));

    QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, QStringLiteral("Esquema"), {}), esquema);
    QCOMPARE(m_avaliacao->Display().Texto(QStringLiteral("l133")), QStringLiteral(" FIM"));
    QCOMPARE(m_mensagens->TextosDasCaixas(),
             (QStringList{"Salvar esta Avaliação?", "Avaliação 1 foi salva com sucesso!"}));
    QCOMPARE(m_robo->Trocas, trocas);
    QCOMPARE(m_robo->Intervalos, intervalos);
    const MotorAvaliacao &motor = m_avaliacao->Motor().motor;
    // More than one second of samples at the Frequencia of 600.
    QVERIFY(motor.NumAmostras() > 600);
    QCOMPARE(Linhas(QStringLiteral("TBresultados")), 1);
    // TBdados holds one row more than the engine's samples.
    QCOMPARE(Linhas(QStringLiteral("TBdados")), qint64(motor.NumAmostras()) + 1);
    // Each repetition under the direction and side it was made in.
    QStringList feitas;
    // Ordered by Am_Geral, so the list follows the order in which the repetitions were made.
    for (const Registro &r : m_dados->Linhas(QStringLiteral("TBrepeticao"), {}, {QStringLiteral("Am_Geral")}))
        feitas << r.Valor(QStringLiteral("Contracao_Texto")).toString() + QLatin1Char(' ')
                      + r.Valor(QStringLiteral("Lateral")).toString();
    QCOMPARE(feitas, repeticoes);
    QCOMPARE(m_dados->Valores(QStringLiteral("TBresultados"), QStringLiteral("Esquema")).value(0).toString(), esquema);

    // The stored samples are the engine's records.
    const QVariantList kgf = m_dados->Valores(QStringLiteral("TBdados"), QStringLiteral("KGF"), {},
                                              {QStringLiteral("Am_Geral")});
    const QList<double> forcas = ForcasDoMotor();
    QCOMPARE(forcas.size(), motor.NumAmostras());
    // The engine has released its records by now, so these forces come from the snapshot taken at
    // AvaliacaoSalva.
    for (int i = 0; i < motor.NumAmostras(); ++i)
        QCOMPARE(kgf.at(i).toDouble(), forcas.at(i));
    // Once stored, the engine holds none of its records any more.
    QCOMPARE(motor.Amostras().BytesOcupados(), std::size_t(0));

    // The window is idle again, with its commands and the supervision back.
    QVERIFY(Acao("Fechar")->isEnabled());
    QVERIFY(m_principal->TimerSensor()->isActive());
    // One stored evaluation leaves the backup counter at 1.
    QCOMPARE(m_principal->Contadores().ContadorBackup(), 1);
}

void TesteAvaliacaoPrincipal::everyFrameTheInterfaceSentReachesTheSampleTableInOrder()
{
    // Readings count the frames: with no load at 0 and one count per kgf the
    // force of each sample is its frame number.
    Prepara({QStringLiteral("--perfil"), QStringLiteral("sequencia")},
            {{"IniciaLateral", "Direita"},
             {"LateralContraria", ""},
             {"IniciaContracao", "FLEXAO"},
             {"ContracaoContraria", ""},
             {"LSequencial", "1"},
             {"LIntercalada", "0"},
             {"NumeroRepeticao", "50"},
             {"STeste", "TC"},
             {"DuracaoTeste", "20"},
             {"SemPeso", "0"},
             {"IndiceCorrecao", "1"}});
    // The duration limit ends this test, so three answers: the duration notice, the save question
    // and the success notice.
    EsperaInterface();
    m_mensagens->Responde(Botao::Ok);  // "Duração Total do Teste Atingido..."
    m_mensagens->Responde(Botao::Yes);
    m_mensagens->Responde(Botao::Ok);

    Acao("NovaAvaliacao")->trigger();
    QVERIFY(Termina(40000));
    QCOMPARE(m_mensagens->TextosDasCaixas().value(0),
             QStringLiteral("Duração Total do Teste Atingido. A Avaliação foi encerrada!"));

    const QVariantList kgf = m_dados->Valores(QStringLiteral("TBdados"), QStringLiteral("KGF"), {},
                                              {QStringLiteral("Am_Geral")});
    const int amostras = m_avaliacao->Motor().motor.NumAmostras();
    // DuracaoTeste 20 at 600 per second gives at least 12000 samples.
    QVERIFY(amostras >= 20 * 600);
    QCOMPARE(kgf.size(), amostras + 1);
    // Each force is one more than the one before, as in 500, 501, 502, so any lost or repeated
    // frame breaks the step of 1; the extra TBdados row after the samples is left out.
    for (int i = 1; i < amostras; ++i)
        QCOMPARE(kgf.at(i).toDouble(), kgf.at(i - 1).toDouble() + 1);
    QCOMPARE(m_avaliacao->Motor().aquisicao.QuadrosDanificados(), 0);
}

void TesteAvaliacaoPrincipal::theDemonstrationReplaysTheRecordingAndIsSavedWithItsNames()
{
    // IniciaContracao and ContracaoContraria are empty, yet the stored repetitions are still
    // expected to carry Flexão and Extensão.
    Prepara({}, {{"IniciaLateral", "Direita"},
                 {"LateralContraria", "Esquerda"},
                 {"IniciaContracao", ""},
                 {"ContracaoContraria", ""},
                 {"LSequencial", "1"},
                 {"LIntercalada", "0"},
                 {"NumeroRepeticao", "3"},
                 {"Frequencia", "300"},
                 {"DuracaoTeste", "600"}});
    EsperaInterface();
    m_mensagens->Responde(Botao::Yes);
    m_mensagens->Responde(Botao::Ok);

    // MenuContinuo starts the demonstration; afterwards the Demo setting reads Demo1.
    Acao("MenuContinuo")->trigger();
    QVERIFY(Termina(60000));
    QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, QStringLiteral("Demo"), {}), QStringLiteral("Demo1"));
    QCOMPARE(m_mensagens->TextosDasCaixas().value(1), QStringLiteral("Avaliação 1 foi salva com sucesso!"));
    QCOMPARE(m_robo->Trocas, 1);
    // Distinct contraction names, in first-seen order.
    const QStringList contracoes = [&] {
        QStringList nomes;
        for (const QVariant &v : m_dados->Valores(QStringLiteral("TBrepeticao"), QStringLiteral("Contracao_Texto")))
            if (!nomes.contains(v.toString()))
                nomes << v.toString();
        return nomes;
    }();
    QCOMPARE(contracoes, (QStringList{"Flexão", "Extensão"}));
    QCOMPARE(Linhas(QStringLiteral("TBrepeticao")), 12);

    // "&Nova" goes back to live acquisition.
    m_robo->CancelaNovaAvaliacao = true;
    // The robot cancels the new-evaluation window, and Demo still reads Demo0 afterwards.
    Acao("NovaAvaliacao")->trigger();
    QCOMPARE(RegistroIni(ChaveVyrax).ReadString(SecaoDados, QStringLiteral("Demo"), {}), QStringLiteral("Demo0"));
}

void TesteAvaliacaoPrincipal::damagedFramesShowInTheStatusBarWhileTheTestRuns()
{
    // No answers are queued; Shift+Esc ends the test once the status bar has been checked.
    Prepara({QStringLiteral("--checksum"), QStringLiteral("100")},
            {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
             {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}});
    EsperaInterface();
    Acao("NovaAvaliacao")->trigger();
    QVERIFY(m_avaliacao->EmAndamento());
    auto *barra = m_principal->findChild<QStatusBar *>(QStringLiteral("sb"));
    // Polls for up to 5 s. The faulty-link note shows while the collecting message keeps its place
    // at the start.
    QTRY_VERIFY_WITH_TIMEOUT(barra->currentMessage().contains(QStringLiteral("Ligação com falhas")), 5000);
    QVERIFY(barra->currentMessage().startsWith(QStringLiteral("Coletando... (Pressione SHIFT+ESC para encerrar)")));
    QVERIFY(m_avaliacao->Motor().aquisicao.QuadrosDanificados() > 0);

    QTest::keyClick(m_principal.get(), Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(Termina(5000));
}

// The simulator's readings count its frames: a missing number in the stored
// forces is a lost frame. Noise on the line loses nothing; a damaged frame or
// an error reply in the stream loses that one frame and is counted.
void TesteAvaliacaoPrincipal::faultsOnTheLineLoseOnlyTheFramesTheyDamage_data()
{
    // falhas holds the simulator options, whose last element is the n of "one in n";
    // danificaQuadros says whether damaged frames should be counted.
    QTest::addColumn<QStringList>("falhas");
    QTest::addColumn<bool>("danificaQuadros");
    // Garbage between frames is expected to lose nothing and to count nothing.
    QTest::newRow("bursts of garbage") << QStringList{"--lixo", "7"} << false;
    QTest::newRow("damaged checksums") << QStringList{"--checksum", "97"} << true;
    QTest::newRow("garbage and damaged checksums") << QStringList{"--lixo", "5", "--checksum", "61"} << true;
    // Error replies count as device errors, not as damaged frames.
    QTest::newRow("device error replies in the stream") << QStringList{"--erro-fluxo", "83"} << false;
}

void TesteAvaliacaoPrincipal::faultsOnTheLineLoseOnlyTheFramesTheyDamage()
{
    QFETCH(QStringList, falhas);
    QFETCH(bool, danificaQuadros);
    // Sequence profile with force equal to frame number, as in the ordering test, and a 6 s
    // duration that ends the test.
    Prepara(QStringList{"--perfil", "sequencia"} + falhas,
            {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
             {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"},
             {"DuracaoTeste", "6"}, {"SemPeso", "0"}, {"IndiceCorrecao", "1"}});
    EsperaInterface();
    // Three answers: the duration notice, the save question and the success notice.
    m_mensagens->Responde(Botao::Ok);
    m_mensagens->Responde(Botao::Yes);
    m_mensagens->Responde(Botao::Ok);
    Acao("NovaAvaliacao")->trigger();
    QVERIFY(Termina(30000));

    const QVariantList kgf = m_dados->Valores(QStringLiteral("TBdados"), QStringLiteral("KGF"), {},
                                              {QStringLiteral("Am_Geral")});
    const int amostras = m_avaliacao->Motor().motor.NumAmostras();
    QCOMPARE(kgf.size(), amostras + 1);
    long long perdidos = 0;
    for (int i = 1; i < amostras; ++i) {
        // A jump of 1 is the next frame: forces 10, 11, 13 give jumps of 1 and 2, so one frame was
        // lost.
        const double salto = kgf.at(i).toDouble() - kgf.at(i - 1).toDouble();
        QVERIFY2(salto >= 1, "a frame came twice or out of order");
        perdidos += qint64(salto) - 1;
    }
    // Frames damaged before the test started count but are not missing
    // from the stored ones: at most one in every n of the frames before.
    const Aquisicao &aquisicao = m_avaliacao->Motor().aquisicao;
    // Both counters include faults from before the test, so the count may exceed the lost frames
    // by at most the frames before the first stored one divided by n, plus one. A first stored
    // force of 1940 with n = 97 allows 21 more. In the garbage-and-checksum row, n is the
    // checksum's 61.
    const qint64 contados = aquisicao.QuadrosDanificados() + aquisicao.ErrosDispositivo();
    // Since force is the frame number, the first stored force is the number of frames before it.
    const qint64 antes = qint64(kgf.at(0).toDouble());
    const qint64 cada = falhas.last().toLongLong();
    QVERIFY2(contados >= perdidos && contados <= perdidos + antes / cada + 1,
             qPrintable(QStringLiteral("%1 contados, %2 perdidos").arg(contados).arg(perdidos)));
    // Damaged frames are counted only where the row expects them, and device errors only for
    // --erro-fluxo.
    QCOMPARE(aquisicao.QuadrosDanificados() > 0, danificaQuadros);
    QCOMPARE(aquisicao.ErrosDispositivo() > 0, falhas.first() == QLatin1String("--erro-fluxo"));
}

void TesteAvaliacaoPrincipal::anInterfaceUnpluggedMidTestEndsItAndIsFoundAgain()
{
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}});
    EsperaInterface();
    // Three answers: the interface-stopped notice, the save question and the success notice.
    m_mensagens->Responde(Botao::Ok);
    m_mensagens->Responde(Botao::Yes);
    m_mensagens->Responde(Botao::Ok);
    Acao("NovaAvaliacao")->trigger();
    QTest::qWait(1500);
    // Destroying the simulator process removes port SIM1 while samples are still coming.
    m_simulador.reset(); // the cable is pulled: the port goes away
    QVERIFY(Termina(10000));
    // The stop notice comes first, and the samples collected up to then are still saved.
    QVERIFY(m_mensagens->TextosDasCaixas().value(0).startsWith(QStringLiteral("A interface parou de enviar amostras.")));
    QCOMPARE(m_mensagens->TextosDasCaixas().value(2), QStringLiteral("Avaliação 1 foi salva com sucesso!"));
    QVERIFY(Linhas(QStringLiteral("TBdados")) > 1);

    // A new simulator on the same port, without the log or options; the supervision must find it
    // within 15 s.
    m_simulador = std::make_unique<ProgramaSimulador>(QStringLiteral(SIMULADOR), QStringLiteral("SIM1"));
    QVERIFY(m_simulador->Pronto());
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 2, 15000);
}

void TesteAvaliacaoPrincipal::shiftEscapeEndsTheTestAndNoKeepsNothing()
{
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", "EXTENSAO"}, {"LSequencial", "1"}, {"LIntercalada", "0"},
                 {"NumeroRepeticao", "50"}});
    EsperaInterface();
    Acao("NovaAvaliacao")->trigger();
    QTest::qWait(1500);
    // Queued while the test runs. The only box at the end is the save question, and No leaves
    // every table empty.
    m_mensagens->Responde(Botao::No);
    QTest::keyClick(m_principal.get(), Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(Termina(5000));
    QCOMPARE(m_mensagens->TextosDasCaixas(), QStringList{"Salvar esta Avaliação?"});
    QCOMPARE(Linhas(QStringLiteral("TBresultados")), 0);
    QCOMPARE(Linhas(QStringLiteral("TBdados")), 0);
    QVERIFY(Acao("NovaAvaliacao")->isEnabled());
}

void TesteAvaliacaoPrincipal::anInterfaceThatGoesSilentEndsTheTestAndItsSamplesCanBeSaved()
{
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}});
    EsperaInterface();
    m_mensagens->Responde(Botao::Ok);  // the interface went silent
    m_mensagens->Responde(Botao::Yes); // "Salvar esta Avaliação?"
    m_mensagens->Responde(Botao::Ok);
    Acao("NovaAvaliacao")->trigger();
    QTest::qWait(1500);
    // "desliga" stops the frames while the port stays present, unlike the unplug test, which
    // removes the process.
    QVERIFY(m_simulador->Comanda(QStringLiteral("desliga")));
    QVERIFY(Termina(10000));
    QVERIFY(m_mensagens->TextosDasCaixas().value(0).startsWith(QStringLiteral("A interface parou de enviar amostras.")));
    QCOMPARE(m_mensagens->TextosDasCaixas().value(2), QStringLiteral("Avaliação 1 foi salva com sucesso!"));
    const int amostras = m_avaliacao->Motor().motor.NumAmostras();
    QVERIFY(amostras > 0);
    // Every sample up to the silence is stored, plus the one extra row.
    QCOMPARE(Linhas(QStringLiteral("TBdados")), qint64(amostras) + 1);

    // The supervision is back and finds the interface when it answers again.
    QVERIFY(m_simulador->Comanda(QStringLiteral("liga")));
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 2, 15000);
    QVERIFY(Acao("NovaAvaliacao")->isEnabled());
}

void TesteAvaliacaoPrincipal::withoutAnIdentifiedInterfaceTheStartIsRefused()
{
    // No simulator, so nothing answers on SIM1 and the LED settles at 3.
    Prepara({}, {}, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_principal->EstadoLedSensor(1), 3, 8000);
    Acao("NovaAvaliacao")->trigger();
    // The start is refused with a single box, leaving the commands and the sensor timer running.
    QCOMPARE(m_mensagens->TextosDasCaixas(),
             QStringList{"Aguarde o Sensor identificar o dispositivo antes de Iniciar!"});
    QVERIFY(!m_avaliacao->EmAndamento());
    QVERIFY(Acao("NovaAvaliacao")->isEnabled());
    QVERIFY(m_principal->TimerSensor()->isActive());
}

void TesteAvaliacaoPrincipal::settingsThatDescribeNoTestAskForTheParameters()
{
    // Three names and neither order: no scheme.
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", "Esquerda"}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", ""}, {"LSequencial", "0"}, {"LIntercalada", "0"}});
    EsperaInterface();
    // No is the only answer queued before the start.
    m_mensagens->Responde(Botao::No);
    Acao("NovaAvaliacao")->trigger();
    QCOMPARE(m_mensagens->TextosDasCaixas().size(), 2);
    QCOMPARE(m_mensagens->Exibidas().at(0).titulo, QStringLiteral("Falha nos Parametros"));
    QCOMPARE(m_mensagens->Exibidas().at(1).titulo, QStringLiteral("Aviso"));
    QVERIFY(!m_avaliacao->EmAndamento());
    const RegistroIni registro(ChaveVyrax);
    // Read with "?" as the default, so a missing name fails the comparison: all four names must be
    // present and empty after the refusal.
    for (const char *nome : {"IniciaLateral", "LateralContraria", "IniciaContracao", "ContracaoContraria"})
        QCOMPARE(registro.ReadString(SecaoDados, QLatin1String(nome), QStringLiteral("?")), QString());
    QVERIFY(Acao("NovaAvaliacao")->isEnabled());
}

void TesteAvaliacaoPrincipal::anUnusableDatabaseAtTheEndKeepsTheEvaluationForTheRecovery()
{
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}});
    EsperaInterface();
    Acao("NovaAvaliacao")->trigger();
    // Half a second of samples before the database is taken away.
    QTest::qWait(500);
    // The database goes away during the test: the end is a failed save,
    // which keeps the evaluation for later.
    QVERIFY(m_dados->FechaTabelas());
    const QString banco = m_dados->ArquivoBanco();
    QVERIFY(QFile::rename(banco, banco + QStringLiteral(".fora")));
    // Cancel answers the unavailable-database box, which offers Retry and Cancel. It is the only
    // box; no save question comes before it.
    m_mensagens->Responde(Botao::Cancel);
    QTest::keyClick(m_principal.get(), Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(Termina(5000));
    QCOMPARE(m_mensagens->TextosDasCaixas().size(), 1);
    QVERIFY2(m_mensagens->TextosDasCaixas().first().contains(QStringLiteral("não está disponível")),
             qPrintable(m_mensagens->TextosDasCaixas().first()));
    QCOMPARE(m_mensagens->Exibidas().first().botoes, Botoes::RetryCancel);
    QVERIFY(Acao("NovaAvaliacao")->isEnabled());
    // After Cancel, one pending entry in the evaluation folder keeps the evaluation.
    const QStringList diarios = DiariosPendentes(DiarioAvaliacao::Pasta(m_dados->Pasta()));
    QCOMPARE(diarios.size(), 1);

    // Back in place, the next start offers it, and "Sim" stores it whole.
    QVERIFY(QFile::rename(banco + QStringLiteral(".fora"), banco));
    // Reopened with the file back in place, and nothing stored yet.
    QVERIFY(m_dados->AbreTabelas());
    QCOMPARE(Linhas(QStringLiteral("TBresultados")), 0);
    m_mensagens->Responde(Botao::Yes);
    // Called directly instead of restarting. Yes answers its offer, and the stored rows then match
    // the engine's samples plus one, with no pending entry left.
    m_avaliacao->OfereceRecuperacao();
    QVERIFY2(m_mensagens->TextosDasCaixas().last().contains(QStringLiteral("recuperada e salva")),
             qPrintable(m_mensagens->TextosDasCaixas().join(u'|')));
    QCOMPARE(Linhas(QStringLiteral("TBresultados")), 1);
    QCOMPARE(Linhas(QStringLiteral("TBdados")), m_avaliacao->Motor().motor.NumAmostras() + 1);
    QVERIFY(DiariosPendentes(DiarioAvaliacao::Pasta(m_dados->Pasta())).isEmpty());
}

// Another program holds the database while the evaluation is saved: the
// save waits a bounded time (saying for what), then says why it failed and
// keeps the evaluation; "Repetir" once the other program let go stores it
// whole. A write lock, and a read transaction that the commit has to wait for.
void TesteAvaliacaoPrincipal::aSaveThatMeetsALockIsStoredWholeWhenTriedAgainAfterTheUnlock_data()
{
    // The other connection's SQL, split on "; " into separate statements.
    QTest::addColumn<QString>("trava");
    QTest::newRow("write lock") << "BEGIN EXCLUSIVE";
    // In SQLite a plain BEGIN takes no lock; the SELECT, stepped with next(), takes the shared
    // lock that the commit must wait for.
    QTest::newRow("read transaction") << "BEGIN; SELECT COUNT(*) FROM TBresultados";
}

void TesteAvaliacaoPrincipal::aSaveThatMeetsALockIsStoredWholeWhenTriedAgainAfterTheUnlock()
{
    QFETCH(QString, trava);
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}});
    EsperaInterface();
    // The bound on the wait is built from this value, which must be the default.
    const int esperaMaxima = m_dados->EsperaMaxima();
    QCOMPARE(esperaMaxima, Tfdados::EsperaMaximaPadraoMs);

    // The other program, and what the progress window says meanwhile.
    const QString conexao = QStringLiteral("outro programa");
    {
        // Opened in its own block so the QSqlDatabase handle is gone before removeDatabase. The
        // query is reset to an empty QSqlQuery for the same reason, since Qt expects no live
        // handles or queries on a connection being removed.
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        outro.setDatabaseName(m_dados->ArquivoBanco());
        QVERIFY(outro.open());
    }
    QSqlQuery consulta(QSqlDatabase::database(conexao));
    QStringList titulos;
    // Installed on the application, it sees every object's events and keeps each title the widget
    // named Tfload takes; returning false lets every event go on.
    struct Titulos : QObject {
        QStringList &titulos;
        explicit Titulos(QStringList &t) : titulos(t) {}
        bool eventFilter(QObject *objeto, QEvent *evento) override
        {
            if (evento->type() == QEvent::WindowTitleChange && objeto->objectName() == QLatin1String("Tfload"))
                titulos << static_cast<QWidget *>(objeto)->windowTitle();
            return false;
        }
    } filtro(titulos);
    qApp->installEventFilter(&filtro);

    QElapsedTimer espera;
    qint64 esperou = -1;
    // Runs before each box is answered. At the save question it takes the lock, queues Yes and
    // starts the clock. At the Retry/Cancel box it records the elapsed time, releases the lock
    // with ROLLBACK, and queues Retry plus Ok for the success notice.
    m_mensagens->AntesDeResponder = [&](const QString &texto, Botoes botoes) {
        if (texto == QStringLiteral("Salvar esta Avaliação?")) {
            for (const QString &comando : trava.split(QStringLiteral("; ")))
                QVERIFY2(consulta.exec(comando), qPrintable(consulta.lastError().text()));
            // Steps into the result so that the read transaction holds its lock.
            consulta.next();
            m_mensagens->Responde(Botao::Yes);
            espera.start();
        } else if (botoes == Botoes::RetryCancel) {
            esperou = espera.elapsed();
            QVERIFY(consulta.exec(QStringLiteral("ROLLBACK")));
            m_mensagens->Responde(Botao::Retry);
            m_mensagens->Responde(Botao::Ok);
        }
    };
    // 1.5 s of samples, then Shift+Esc.
    AvaliaAte(1500);
    qApp->removeEventFilter(&filtro);
    consulta = QSqlQuery();
    QSqlDatabase::removeDatabase(conexao);

    const QStringList textos = m_mensagens->TextosDasCaixas();
    // The save question, the failure message and the success notice.
    QCOMPARE(textos.size(), 3);
    QVERIFY2(textos.at(1).startsWith(QStringLiteral("A avaliação não foi salva: "))
                 && textos.at(1).contains(QStringLiteral("em uso por outro programa")),
             qPrintable(textos.at(1)));
    QCOMPARE(textos.at(2), QStringLiteral("Avaliação 1 foi salva com sucesso!"));
    // One bounded wait, however the other program holds the file.
    QVERIFY2(esperou >= esperaMaxima - 500 && esperou < esperaMaxima + 4000,
             qPrintable(QStringLiteral("%1 ms").arg(esperou)));
    // The progress window's title named the wait while the save was blocked.
    QVERIFY2(std::any_of(titulos.cbegin(), titulos.cend(),
                         [](const QString &t) {
                             return t.startsWith(QStringLiteral("Aguardando o Banco de Dados, em uso por outro programa"));
                         }),
             qPrintable(titulos.join(u'|')));
    QCOMPARE(Linhas(QStringLiteral("TBresultados")), 1);
    // Stored whole: one TBresultados row and every force in order.
    ConfereGuardada(1);
    QVERIFY(DiariosPendentes(DiarioAvaliacao::Pasta(m_dados->Pasta())).isEmpty());
}

// A file-size limit stands in for a full disk: the save fails, "Cancelar"
// keeps the evaluation for later, and the next start of the program finds
// and stores it whole.
void TesteAvaliacaoPrincipal::aSaveThatFillsTheDiskIsLeftForLaterAndTheNextStartRecoversIt()
{
    Prepara({}, {{"IniciaLateral", "Direita"}, {"LateralContraria", ""}, {"IniciaContracao", "FLEXAO"},
                 {"ContracaoContraria", ""}, {"LSequencial", "1"}, {"LIntercalada", "0"}, {"NumeroRepeticao", "50"}});
    EsperaInterface();
    // The previous limits are restored twice: in the answer hook, and again after AvaliaAte, which
    // still runs if a check inside AvaliaAte fails.
    rlimit antes{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    // A write past the file-size limit raises SIGXFSZ, whose default action ends the process;
    // ignored, the write fails with an error that the save has to report.
    const auto sinalAntes = std::signal(SIGXFSZ, SIG_IGN);
    m_mensagens->AntesDeResponder = [&](const QString &texto, Botoes botoes) {
        if (texto == QStringLiteral("Salvar esta Avaliação?")) {
            // Room for the header and a few hundred samples, not for all of them.
            const rlimit cheio{rlim_t(QFileInfo(m_dados->ArquivoBanco()).size() + 32 * 1024), antes.rlim_max};
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &cheio), 0);
            m_mensagens->Responde(Botao::Yes);
        } else if (botoes == Botoes::RetryCancel) {
            // Limits restored before Cancel, so nothing after the failed save runs under them.
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &antes), 0);
            m_mensagens->Responde(Botao::Cancel);
        }
    };
    AvaliaAte(3000);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinalAntes);

    const QStringList textos = m_mensagens->TextosDasCaixas();
    // Only the save question and the failure message.
    QCOMPARE(textos.size(), 2);
    // A file-size limit reaches SQLite as a failed write, a full disk as a full disk.
    QVERIFY2(textos.at(1).startsWith(QStringLiteral("A avaliação não foi salva: "))
                 && (textos.at(1).contains(QStringLiteral("o disco está cheio"))
                     || textos.at(1).contains(QStringLiteral("erro de leitura ou gravação no disco")))
                 && textos.at(1).contains(QStringLiteral("Nada foi gravado no Banco de Dados"))
                 && textos.at(1).contains(QStringLiteral("será oferecida para recuperação")),
             qPrintable(textos.at(1)));
    // No row in any of the four tables: the failed save left nothing behind.
    for (const char *tabela : {"TBresultados", "TBdados", "TBrepeticao", "TBdeficit"})
        QCOMPARE(Linhas(QLatin1String(tabela)), 0);
    QCOMPARE(DiariosPendentes(DiarioAvaliacao::Pasta(m_dados->Pasta())).size(), 1);
    // Not stored: the engine keeps every record for another try.
    QVERIFY(m_avaliacao->Motor().motor.Amostras().BytesOcupados() > 0);

    // The next start of the program.
    QProcess vyrax;
    // VYRAX_DADOS points the started program at the test folder. ROTEIRO runs with --so-inicia,
    // and each box it shows appears in its output after "caixa ".
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VYRAX_DADOS"), m_pasta->path());
    vyrax.setProcessEnvironment(ambiente);
    vyrax.start(QStringLiteral(ROTEIRO), {QStringLiteral("--so-inicia")});
    QVERIFY(vyrax.waitForFinished(60000));
    const QString saida = QString::fromUtf8(vyrax.readAllStandardOutput());
    QCOMPARE(vyrax.exitCode(), 0);
    QVERIFY2(saida.contains(QStringLiteral("caixa Foi encontrada uma avaliação que não foi salva"))
                 && saida.contains(QStringLiteral("caixa Avaliação 1 foi recuperada e salva com sucesso!")),
             qPrintable(saida));
    // Compares this process's engine, which kept its records, with what the other process stored.
    ConfereGuardada(1);
    QCOMPARE(Linhas(QStringLiteral("TBresultados")), 1);
    QVERIFY(DiariosPendentes(DiarioAvaliacao::Pasta(m_dados->Pasta())).isEmpty());
}

void TesteAvaliacaoPrincipal::cancellingTheNewEvaluationWindowGivesTheCommandsBack()
{
    Prepara({}, {});
    EsperaInterface();
    // The robot cancels the new-evaluation window, so nothing starts, and Fechar and the sensor
    // timer stay as they were.
    m_robo->CancelaNovaAvaliacao = true;
    Acao("NovaAvaliacao")->trigger();
    QVERIFY(!m_avaliacao->EmAndamento());
    QVERIFY(Acao("Fechar")->isEnabled());
    QVERIFY(m_principal->TimerSensor()->isActive());
}

// QTEST_MAIN creates the QApplication the window needs and runs each private slot as a test, with
// every _data slot feeding the test of the same name.
QTEST_MAIN(TesteAvaliacaoPrincipal)
#include "test_avaliacao_principal.moc"
