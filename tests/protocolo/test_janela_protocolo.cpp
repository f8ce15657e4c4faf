// The tool's main window driven as a technician would, against the
// simulator program on the simulated port COM1 (and, for replies the
// simulator never gives, a scripted device).

#include "AjustesProtocolo.h"
#include "Auxiliares.h"
#include "MensagensRoteiro.h"
#include "ProgramaSimulador.h"
#include "RegistroIni.h"
#include "TabelaTmp.h"
#include "TfrmPrincipal.h"
#include "WidgetGrafico.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <functional>

namespace {

using Ajustes = QList<std::tuple<QString, QString, QString>>; // section, value, text

// Answers identify with the address C1 and the data byte 03, and configure
// with the device error 5 naming parameter 03.
class DispositivoRoteiro : public Dispositivo {
public:
    // Only frames of at least four bytes are looked at; shorter input gets no reply. The function
    // byte picks the reply. An identify request gets a reply from address C1 with data 03. A
    // configure request gets function F2 with data 05 03, which the window logs as error 05 naming
    // parameter 03. Every other function goes unanswered.
    void Recebe(std::span<const std::uint8_t> bytes, Instante) override
    {
        if (bytes.size() < 4)
            return;
        if (bytes[PosFuncao] == FuncaoIdentificar)
            Responde(0xC1, FuncaoIdentificar, {0x03});
        else if (bytes[PosFuncao] == FuncaoConfigurar)
            Responde(0xC0, 0xF2, {0x05, 0x03});
    }
    // This device ignores DTR and has no timed behaviour. ProximoPrazo returning nullopt leaves
    // nothing for the server to wake it for, and it accepts no text commands.
    void MudaDTR(bool, Instante) override {}
    void Avanca(Instante) override {}
    std::optional<Instante> ProximoPrazo() const override { return std::nullopt; }
    QString Comando(const QString &, Instante) override { return {}; }

private:
    // Builds a normal reply with MontaQuadroEm, then swaps in another sender address. The traced
    // result is the identify reply the window logs, 0a c1 d0 01 01 03 6a 0f: c1 sits at index 1,
    // and the sum follows the single data byte.
    void Responde(std::uint8_t endereco, std::uint8_t funcao, std::vector<std::uint8_t> dados)
    {
        std::array<std::uint8_t, 16> quadro{};
        // The 16-byte buffer starts zeroed, and only the `tamanho` bytes that MontaQuadroEm
        // reports are sent. Any larger reply would not fit this buffer.
        const int tamanho = MontaQuadroEm(quadro, funcao, dados);
        quadro[1] = endereco;
        // The address was overwritten after MontaQuadroEm computed the sum, so the sum is computed
        // again over the changed frame and written just after the last data byte.
        quadro[PosDados + dados.size()] = ChecksumDe(quadro);
        Envia(std::span(quadro).first(std::size_t(tamanho)));
    }
};

// An encoder whose status replies carry a bad sum; the repeated reply is
// good or bad as asked. Counts the requests of each kind.
class EncoderRoteiro : public Dispositivo {
public:
    // `repeticaoBoa` decides only whether the reply to the repeat request is left intact. The
    // first status reply is always damaged.
    explicit EncoderRoteiro(bool repeticaoBoa) : m_repeticaoBoa(repeticaoBoa) {}
    // The input is walked in whole TamanhoPedidoPosicao-sized requests, so several requests in one
    // read each get their own reply, and a trailing partial request is dropped. Byte 5 of each
    // request picks the case. Every reply carries the counters {87, 0}. With a start of 90
    // clockwise, the same counters given to the simulator through "pulsos 87 0" show 100.
    void Recebe(std::span<const std::uint8_t> bytes, Instante) override
    {
        for (std::size_t i = 0; i + TamanhoPedidoPosicao <= bytes.size(); i += TamanhoPedidoPosicao) {
            TQuadroEncoder resposta{};
            MontaRespostaEncoder(resposta, {87, 0});
            if (bytes[i + 5] == 0x02) {
                ++status;
                // XOR with a nonzero constant changes the last byte in every case, so the sum
                // check on this reply can never pass.
                resposta.back() ^= 0x55;
            } else if (bytes[i + 5] == 0x04) {
                ++repeticoes;
                if (!m_repeticaoBoa)
                    resposta.back() ^= 0x55;
            } else {
                // Any other request, such as opening or closing, is skipped without sending
                // anything.
                continue;
            }
            Envia(resposta);
        }
    }
    void MudaDTR(bool, Instante) override {}
    void Avanca(Instante) override {}
    std::optional<Instante> ProximoPrazo() const override { return std::nullopt; }
    QString Comando(const QString &, Instante) override { return {}; }

    // Counted inside Recebe and read by the test with load() after servidor.Termina(). A test that
    // expects exactly 1 of each proves the window asks for the repeat once and no more.
    std::atomic<int> status = 0;
    std::atomic<int> repeticoes = 0;

private:
    bool m_repeticaoBoa;
};

// Never answers anything: a sensor that is switched off.
class DispositivoMudo : public Dispositivo {
public:
    // Every request is swallowed, so any exchange the window starts can only end by its own
    // timeout or by a cancel.
    void Recebe(std::span<const std::uint8_t>, Instante) override {}
    void MudaDTR(bool, Instante) override {}
    void Avanca(Instante) override {}
    std::optional<Instante> ProximoPrazo() const override { return std::nullopt; }
    QString Comando(const QString &, Instante) override { return {}; }
};

// Scripted answers, and a hook run after each box (the technician changes the
// load or the angle while the box is open).
class MensagensComAcao : public MensagensRoteiro {
public:
    // Runs after a box has been given its scripted answer, with the text of that box. The test
    // uses it to change the simulated load or angle at the moment the window asks the technician
    // to. An empty function is skipped.
    std::function<void(const QString &)> AoMostrar;
    Botao Caixa(QWidget *pai, const QString &titulo, const QString &texto, Icone icone, Botoes botoes) override
    {
        // The scripted button is taken first, and the hook runs before the window gets the answer.
        // A change made in the hook, such as "constante 10", is therefore already in place when
        // the window goes on sampling.
        const Botao botao = MensagensRoteiro::Caixa(pai, titulo, texto, icone, botoes);
        if (AoMostrar)
            AoMostrar(texto);
        return botao;
    }
};

} // namespace

// Qt Test runs each private slot as one case, and cleanup after each. The `_data` slots feed rows
// to the slot of the same name, which reads them with QFETCH.
class TesteJanelaProtocolo : public QObject {
    Q_OBJECT
private slots:
    // Releases everything one case built, so the next case starts from a new folder, new settings
    // and new ports.
    void cleanup();
    void anIdentifyReplyListsTheDataByteWithTheAnsweringAddress();
    void aConfigurationErrorIsLoggedWithItsParameterAndTheStartStaysOff();
    void theConfigureFrameGoesOnTheWireAsChosen_data();
    void theConfigureFrameGoesOnTheWireAsChosen();
    void aRateOtherThanTheCalibrationsIsRefusedWhileCalibrationIsLocked();
    void theFirstKeptSampleOfAStreamedRunIsTheFrameAfterTheDroppedOnes_data();
    void theFirstKeptSampleOfAStreamedRunIsTheFrameAfterTheDroppedOnes();
    void anAutomaticRunEndsWhenTheInterfaceAnswersTheDtrDrop();
    void aStopLimitOfTenSecondsAt200HzKeeps2000Rows();
    void aConstantReadingShowsFiftyInAllFourForceBoxes();
    void manualReadsKeepEverySampleAndShowNoTimeOfAnEarlierRun();
    void saveWritesTheRunBesideTheToolOrInTheDataFolder();
    void aStartWithoutAnswerKeepsTheWindowResponsiveAndStopGivesUp();
    void aDelayedStartWaitsThreeSecondsAndTheCountdownRunsBeforeTheStart();
    void noiseOnTheLineDoesNotLoseTheRestOfTheRun();
    void aRunWhoseStopFrameIsLostEndsAfterASecondOfSilence();
    void deviceErrorRepliesInTheStreamLoseOnlyTheFramesTheyReplace();
    void aRunWithoutCalibrationStillStops();
    void settingsAreReadAtCreationAndWrittenAtClose();
    void encoderCountersMoveThePositionFromTheStartInTheChosenDirection_data();
    void encoderCountersMoveThePositionFromTheStartInTheChosenDirection();
    void aDamagedEncoderReplyIsAskedForOnceMore_data();
    void aDamagedEncoderReplyIsAskedForOnceMore();
    void aRunPollsTheEncoderEverySevenSamplesAndFillsThePositionsBetween();
    void calibratingTheLoadCellTakesSixHundredSamplesPerStepAndReadsFiveKg();
    void aLoadOutsideZeroToAThousandKgIsRefused();
    void aSensorThatNeverConfirmsTheStopEndsTheCalibrationOrIsCancelled_data();
    void aSensorThatNeverConfirmsTheStopEndsTheCalibrationOrIsCancelled();
    void calibratingThePotentiometerMakesItStreamPositionsIntoTheRun();
    void aFailedPotentiometerCalibrationLeavesTheLoadCellsRunsKept();
    void anInvalidFixedForceLimitStopsTheStart_data();
    void anInvalidFixedForceLimitStopsTheStart();
    void theLivePlotDrawsTheForceCurveWithinRoundLimits();

private:
    // Settings and ports of their own, the calibration given (CalZero,
    // CalPeso, IndiceCorrecao, CalibracaoTx), then the window.
    void Prepara(const Ajustes &ajustes = {});
    // Starts the simulator program on COM1, writing its wire log to fio.log in the case's folder.
    // Fio and DuracoesFluxo read that log.
    void Simulador(const QStringList &opcoes);
    // A second simulator program as the encoder or the potentiometer.
    std::unique_ptr<ProgramaSimulador> Sensor(const QString &porta, const QStringList &opcoes);
    // Index 1 of the encoder port list is the one the encoder cases serve on COM2. The button's
    // text turning to "&Desconectar" is the sign that the port opened.
    void ConectaEncoder();
    // Opens the first port of the list, which is COM1 where the simulator or scripted device
    // listens, then identifies. In the identify case below, btConfiguracao is enabled after this.
    void Conecta();
    // Chooses rate, mode and zeroing, then configures. The calibration lock is cleared first, so
    // any listed rate is accepted.
    void Configura(int taxa, bool automatica, bool zerar = false);
    // Presses the start button, then checks the start took hold: stop is enabled and start is
    // disabled. The log is printed if it did not.
    void Inicia();
    // Automatic run at `taxa` until `amostras` are kept, stopped with "Parar".
    void CorridaAutomatica(int taxa, int amostras);
    // Returns the simulator's log as text, or an empty string when the file cannot be opened yet,
    // so a contains() check just fails until it exists.
    QString Fio() const;
    // Seconds from each start reply in the simulator's log to the next DTR drop.
    QList<double> DuracoesFluxo() const;
    // Looks a widget up by object name under the window. It returns null when no child has that
    // name and type.
    template <typename T = QWidget>
    T *Controle(const char *nome) const { return m_janela->findChild<T *>(QLatin1String(nome)); }
    // The button is checked to be enabled first because QAbstractButton::click does nothing on a
    // disabled button; without this check, a wrongly disabled button would pass unnoticed.
    void Clica(const char *nome) { QVERIFY(Controle<QPushButton>(nome)->isEnabled()); Controle<QPushButton>(nome)->click(); }
    QString Texto(const char *nome) const { return Controle<QLineEdit>(nome)->text(); }

    // Owns the case's temporary folder: settings, ports, logs and saved runs all go under it, so
    // it is released last in cleanup.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<ProgramaSimulador> m_simulador;
    std::unique_ptr<MensagensComAcao> m_mensagens;
    // The window holds a reference to *m_mensagens, so the messages object must outlive it.
    std::unique_ptr<TfrmPrincipal> m_janela;
};

// Order matters here. The environment and settings must exist before the window is built, because
// the window reads them at creation.
void TesteJanelaProtocolo::Prepara(const Ajustes &ajustes)
{
    // A new temporary folder per call keeps cases apart. "dados" is not created here; the save
    // case expects the window to make it when it falls back to it.
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_pasta->path()).mkpath(QStringLiteral("portas")));
    QVERIFY(QDir(m_pasta->path()).mkpath(QStringLiteral("programa")));
    // These variables send the window's settings, port files and data folder into the case's
    // folder instead of the user's.
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
    qputenv("VYRAX_PORTAS_DIR", m_pasta->filePath(QStringLiteral("portas")).toUtf8());
    qputenv("VYRAX_DADOS", m_pasta->filePath(QStringLiteral("dados")).toUtf8());
    RegistroIni registro(ajustes_protocolo::Chave);
    // The defaults give a valid calibration. The values asserted across this file fit force =
    // (reading − CalZero) / IndiceCorrecao. For example, with CalZero 100000 and IndiceCorrecao
    // 1000, a reading of 150000 gives 50.
    const Ajustes calibracao{{"Calibracao", "CalZero", "500000"},
                             {"Calibracao", "CalPeso", "550000"},
                             {"Calibracao", "IndiceCorrecao", "5000"},
                             {"Calibracao", "Carga", "10,000"}};
    // A case's own entries are written after the defaults, so an entry for the same key, such as
    // CalZero, is the value the window reads.
    for (const auto &[secao, nome, valor] : calibracao + ajustes)
        QVERIFY(registro.WriteString(secao, nome, valor));
    m_mensagens = std::make_unique<MensagensComAcao>();
    // The "programa" folder stands as the tool's own folder; the save case expects the CSV beside
    // it.
    m_janela = std::make_unique<TfrmPrincipal>(*m_mensagens, m_pasta->filePath(QStringLiteral("programa")));
    m_janela->resize(1280, 900);
    // The window is shown so that the isVisible checks on the sensor lamps and the grab of the
    // plot reflect a real on-screen state.
    m_janela->show();
}

void TesteJanelaProtocolo::Simulador(const QStringList &opcoes)
{
    // The extra options choose the simulator's behaviour: its signal profile, noise, errors or
    // which sensor it plays.
    m_simulador = std::make_unique<ProgramaSimulador>(
        QStringLiteral(SIMULADOR), QStringLiteral("COM1"),
        QStringList{QStringLiteral("--log"), m_pasta->filePath(QStringLiteral("fio.log"))} + opcoes);
    QVERIFY(m_simulador->Pronto());
}

// Each sensor logs to "<porta>.log", which the encoder cases read for the requests it received.
std::unique_ptr<ProgramaSimulador> TesteJanelaProtocolo::Sensor(const QString &porta, const QStringList &opcoes)
{
    auto sensor = std::make_unique<ProgramaSimulador>(
        QStringLiteral(SIMULADOR), porta,
        QStringList{QStringLiteral("--log"), m_pasta->filePath(porta + QStringLiteral(".log"))} + opcoes);
    // Returns null when the program did not come up; callers check the pointer with QVERIFY.
    return sensor->Pronto() ? std::move(sensor) : nullptr;
}

void TesteJanelaProtocolo::ConectaEncoder()
{
    Controle<QComboBox>("cpencCOM")->setCurrentIndex(1);
    Clica("btencConectar");
    QCOMPARE(Controle<QPushButton>("btencConectar")->text(), QStringLiteral("&Desconectar"));
}

QString TesteJanelaProtocolo::Fio() const
{
    // The log is read whole on every call, so repeated calls see lines written since the last one.
    QFile fio(m_pasta->filePath(QStringLiteral("fio.log")));
    return fio.open(QIODevice::ReadOnly) ? QString::fromUtf8(fio.readAll()) : QString();
}

// Each log line starts with a 12-character "hh:mm:ss.zzz" time, then one separator, then the
// event. A sent frame beginning 0a c0 d0 03 opens a span, and the next received "RX DTR 0" closes
// it. For example, a start at second 1.000 and a drop at second 5.100 give 4.1. A start that is
// never followed by a drop adds nothing, and a second start before a drop replaces the first.
QList<double> TesteJanelaProtocolo::DuracoesFluxo() const
{
    QList<double> duracoes;
    std::optional<QTime> inicio;
    for (const QString &linha : Fio().split(QLatin1Char('\n'))) {
        const QTime hora = QTime::fromString(linha.left(12), QStringLiteral("hh:mm:ss.zzz"));
        const QString evento = linha.mid(13);
        if (evento.startsWith(QStringLiteral("TX 0a c0 d0 03 "))) {
            inicio = hora;
        } else if (inicio && evento == QStringLiteral("RX DTR 0")) {
            duracoes << inicio->msecsTo(hora) / 1000.0;
            inicio.reset();
        }
    }
    return duracoes;
}

void TesteJanelaProtocolo::Conecta()
{
    // Index 0 of cpCOM is the port the cases serve on COM1.
    Controle<QComboBox>("cpCOM")->setCurrentIndex(0);
    Clica("btConectar");
    QCOMPARE(Controle<QPushButton>("btConectar")->text(), QStringLiteral("&Desconectar"));
    // Identification comes right after connecting, because the configure button is only checked as
    // enabled once a device has been identified.
    Clica("btIdentificacao");
}

// Fails when the window's rate differs from `taxa`. This includes a rate missing from the list,
// where findText returns −1 and setCurrentIndex(−1) clears the choice.
void TesteJanelaProtocolo::Configura(int taxa, bool automatica, bool zerar)
{
    auto *taxas = Controle<QComboBox>("cpAmostras");
    // The list entries are three-digit texts, so 50 is looked up as "050" and 300 as "300".
    taxas->setCurrentIndex(taxas->findText(QString::asprintf("%03d", taxa)));
    QCOMPARE(m_janela->TaxaAmostragem(), taxa);
    Controle<QRadioButton>(automatica ? "rbAutomatica" : "rbManual")->setChecked(true);
    Controle<QCheckBox>("cpZerar")->setChecked(zerar);
    // With the lock on, a rate different from the saved CalibracaoTx is refused before anything is
    // sent (see the locked-calibration case). Clearing it lets this helper configure any rate.
    Controle<QCheckBox>("cpBloquearCalibracao")->setChecked(false);
    Clica("btConfiguracao");
    QVERIFY2(Controle<QPushButton>("btIniciar")->isEnabled(), qPrintable(m_janela->TextoLog()));
}

void TesteJanelaProtocolo::Inicia()
{
    Clica("btIniciar");
    QVERIFY2(Controle<QPushButton>("btParar")->isEnabled(), qPrintable(m_janela->TextoLog()));
    QVERIFY(!Controle<QPushButton>("btIniciar")->isEnabled());
}

// Drives a whole automatic run. The table may hold more than `amostras` rows, because samples keep
// arriving until "Parar" is handled. Up to 10 s are allowed to collect them, and 5 s to end.
void TesteJanelaProtocolo::CorridaAutomatica(int taxa, int amostras)
{
    Conecta();
    Configura(taxa, true);
    Inicia();
    QVERIFY(m_janela->Sessao().EmCorrida());
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->Aquisicao().Tabela.NumAmostras >= amostras, 10000);
    Clica("btParar");
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Sessao().EmCorrida(), 5000);
}

void TesteJanelaProtocolo::cleanup()
{
    // The window goes first while the simulator and the messages it refers to still exist. The
    // folder goes last because all the others write into it.
    m_janela.reset();
    m_simulador.reset();
    m_mensagens.reset();
    m_pasta.reset();
}

void TesteJanelaProtocolo::anIdentifyReplyListsTheDataByteWithTheAnsweringAddress()
{
    // Settings are prepared before the server starts, so the window exists and can connect to COM1
    // as soon as the scripted device is served there.
    Prepara();
    DispositivoRoteiro dispositivo;
    // Serves the scripted device on COM1. An empty `erro` means the port is up.
    ServidorEmTeste servidor(dispositivo, QStringLiteral("COM1"));
    QVERIFY2(servidor.erro.isEmpty(), qPrintable(servidor.erro));
    Conecta();
    const QStringList log = m_janela->TextoLog().split(QLatin1Char('\n'));
    // The identify reply 0a c1 d0 01 01 03 6a 0f is the one Responde builds. The listing pairs
    // device 3, the data byte, with address c1.
    const QStringList esperado{QString(27, '-'), "Identificação:", QString(27, '-'), "Mensagem de envio:",
                               "0a c0 d0 01 00 6f 0f ", "", "Mensagem de retorno:", "0a c1 d0 01 01 03 6a 0f ", "",
                               "Dispositivos identificados:", "Disp.     Ender.", "    3     c1", QString(27, '-')};
    // Starting one line before the heading takes in the separator above it, and mid() runs to the
    // end of the log, so no extra line may follow the block.
    QCOMPARE(log.mid(log.indexOf(QStringLiteral("Identificação:")) - 1), esperado);
    QVERIFY(Controle<QPushButton>("btConfiguracao")->isEnabled());
}

// The scripted F2 reply with data 05 03 travels as 0a c0 d0 f2 02 05 03 74 0f. The window must
// show it, then the error with its parameter. Configure stays enabled for another try, and start
// stays off.
void TesteJanelaProtocolo::aConfigurationErrorIsLoggedWithItsParameterAndTheStartStaysOff()
{
    Prepara();
    DispositivoRoteiro dispositivo;
    ServidorEmTeste servidor(dispositivo, QStringLiteral("COM1"));
    Conecta();
    Controle<QCheckBox>("cpBloquearCalibracao")->setChecked(false);
    Clica("btConfiguracao");
    const QString log = m_janela->TextoLog();
    QVERIFY2(log.contains(QStringLiteral("0a c0 d0 f2 02 05 03 74 0f \n\n") + QString(27, '-')
                          + QStringLiteral("\nERRO: 05 - Falha na configuração do Dispositivo\n      Parâmetro:03\n")),
             qPrintable(log));
    QVERIFY(!Controle<QPushButton>("btIniciar")->isEnabled());
    QVERIFY(Controle<QPushButton>("btConfiguracao")->isEnabled());
}

// Each row gives the rate, mode and zeroing, and the exact configure frame the simulator must
// receive for that choice.
void TesteJanelaProtocolo::theConfigureFrameGoesOnTheWireAsChosen_data()
{
    QTest::addColumn<int>("taxa");
    QTest::addColumn<bool>("automatica");
    QTest::addColumn<bool>("zerar");
    QTest::addColumn<QString>("quadro");
    QTest::newRow("300 Hz, automatic, no zeroing") << 300 << true << false << "0a c0 d0 02 06 01 00 00 01 2c 03 37 0f";
    QTest::newRow("50 Hz, automatic, zeroing") << 50 << true << true << "0a c0 d0 02 06 01 00 00 00 32 01 34 0f";
}

void TesteJanelaProtocolo::theConfigureFrameGoesOnTheWireAsChosen()
{
    QFETCH(int, taxa);
    QFETCH(bool, automatica);
    QFETCH(bool, zerar);
    QFETCH(QString, quadro);
    Prepara();
    Simulador({});
    Conecta();
    Configura(taxa, automatica, zerar);
    // The simulator logs what it receives with "RX ". QTRY_VERIFY polls, because the frame reaches
    // the log after the click returns.
    QTRY_VERIFY(Fio().contains(QStringLiteral("RX ") + quadro));
    QVERIFY(m_janela->TextoLog().contains(
        QStringLiteral("Amostras:%1\n%2\nLeitura Automatica\n%2\nMensagem de envio:\n%3 \n")
            .arg(QString::asprintf("%03d", taxa), QString(27, '-'), quadro)));
    // The window's refresh step differs by rate: 15 at 300 Hz and 2 at 50 Hz for the two rows
    // here.
    QCOMPARE(m_janela->PassoAtualizacao(), taxa == 300 ? 15 : 2);
}

void TesteJanelaProtocolo::aRateOtherThanTheCalibrationsIsRefusedWhileCalibrationIsLocked()
{
    // The saved calibration was made at 150, and the lock box is checked when the window opens.
    Prepara({{"Calibracao", "CalibracaoTx", "150"}});
    Simulador({});
    Conecta();
    auto *taxas = Controle<QComboBox>("cpAmostras");
    taxas->setCurrentIndex(taxas->findText(QStringLiteral("600")));
    QVERIFY(Controle<QCheckBox>("cpBloquearCalibracao")->isChecked());
    Clica("btConfiguracao");
    QCOMPARE(m_mensagens->TextosDasCaixas(), QStringList{"Para usar essa Frequência é preciso fazer nova Calibração!"});
    QVERIFY(!Controle<QPushButton>("btIniciar")->isEnabled());
    // The pause gives any configure frame sent by mistake time to show in the log before its
    // absence is checked. The refusal must come before anything goes on the wire.
    QTest::qWait(200);
    QVERIFY(!Fio().contains(QStringLiteral("RX 0a c0 d0 02")));

    // The calibration's own rate is accepted with the lock still on.
    taxas->setCurrentIndex(taxas->findText(QStringLiteral("150")));
    Clica("btConfiguracao");
    QTRY_VERIFY(Fio().contains(QStringLiteral("RX 0a c0 d0 02 06 01 00 00 00 96")));
    QVERIFY(Controle<QPushButton>("btIniciar")->isEnabled());
}

// With the "sequencia" profile, frame n reads n − 1, so a first kept reading of 30 means 30 frames
// were dropped at 150 Hz, and 28 at 400 Hz.
void TesteJanelaProtocolo::theFirstKeptSampleOfAStreamedRunIsTheFrameAfterTheDroppedOnes_data()
{
    QTest::addColumn<int>("taxa");
    QTest::addColumn<int>("primeiraLeitura"); // the reading of frame n is n - 1
    QTest::newRow("150 Hz: the 31st frame") << 150 << 30;
    QTest::newRow("400 Hz: the 29th frame") << 400 << 28;
}

void TesteJanelaProtocolo::theFirstKeptSampleOfAStreamedRunIsTheFrameAfterTheDroppedOnes()
{
    QFETCH(int, taxa);
    QFETCH(int, primeiraLeitura);
    Prepara();
    Simulador({QStringLiteral("--perfil"), QStringLiteral("sequencia")});
    CorridaAutomatica(taxa, 20);
    const TabelaAmostras &tabela = m_janela->Aquisicao().Tabela;
    QVERIFY(tabela.NumAmostras >= 20);
    // The table is indexed from 1. Row k must hold primeiraLeitura + k − 1, so after the dropped
    // frames none is lost, doubled or reordered.
    for (int k = 1; k <= tabela.NumAmostras; ++k)
        QCOMPARE(tabela[k].Amostra, primeiraLeitura + k - 1);
}

void TesteJanelaProtocolo::anAutomaticRunEndsWhenTheInterfaceAnswersTheDtrDrop()
{
    Prepara();
    Simulador({});
    // Showing samples makes the log list each frame with its number, which the checks below rely
    // on.
    Controle<QCheckBox>("cbExibirAmostras")->setChecked(true);
    CorridaAutomatica(200, 50);
    const QString fio = Fio();
    // The run ends by dropping DTR. The simulator receives the drop and sends its stop frame, but
    // no stop request from the tool is ever received.
    QVERIFY(fio.contains(QStringLiteral("RX DTR 0")));
    QVERIFY(fio.contains(QStringLiteral("TX 0a c0 d0 06 00 6a 0f")));
    QVERIFY(!fio.contains(QStringLiteral("RX 0a c0 d0 06"))); // no stop request was sent
    const QString sep(27, '-');
    const QString log = m_janela->TextoLog();
    QVERIFY2(log.endsWith(sep + "\nParar:\n" + sep + "\nMensagem de envio:\n0a c0 d0 06 00 6a 0f \n\n" + sep), qPrintable(log.right(300)));
    // The frames before the first kept one are listed too: one is numbered −29, and the first kept
    // one is numbered 1.
    QVERIFY(log.contains(QStringLiteral("\n-29\n0a c0 d0 04 03 ")));
    QVERIFY(log.contains(QStringLiteral("\n1\n0a c0 d0 04 03 ")));
    const int n = m_janela->Aquisicao().Tabela.NumAmostras;
    // Every kept sample becomes one result row, and the counter label shows the same total after a
    // slash.
    QCOMPARE(m_janela->Resultados().Linhas(), n);
    QCOMPARE(Controle<QLabel>("cpRegTotal")->text(), QStringLiteral("/%1").arg(n));
    for (const char *nome : {"btConfiguracao", "btIniciar", "btIniciar2", "btCalibrar"})
        QVERIFY2(Controle<QPushButton>(nome)->isEnabled(), nome);
    for (const char *nome : {"btLer", "btReler", "btParar"})
        QVERIFY2(!Controle<QPushButton>(nome)->isEnabled(), nome);
    // DTR is raised again once the run has ended, which lets the same interface start again below
    // without reconnecting.
    QVERIFY(m_janela->PortaInterface()->DTR());

    // The interface starts again from the stopped state.
    Inicia();
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->Aquisicao().Tabela.NumAmostras >= 5, 5000);
}

void TesteJanelaProtocolo::aStopLimitOfTenSecondsAt200HzKeeps2000Rows()
{
    Prepara();
    Simulador({});
    // Choosing a stop by seconds enables the seconds box and disables the samples box; the two
    // limits exclude each other.
    Controle<QCheckBox>("cbAutoParar")->setChecked(true);
    Controle<QRadioButton>("rbPararSec")->setChecked(true);
    QVERIFY(Controle<QSpinBox>("cpPararSec")->isEnabled());
    QVERIFY(!Controle<QSpinBox>("cpPararAm")->isEnabled());
    Conecta();
    Configura(200, true);
    // At 200 Hz the seconds limit tops out at 720.
    QCOMPARE(Controle<QSpinBox>("cpPararSec")->maximum(), 720);
    Controle<QSpinBox>("cpPararSec")->setValue(10);
    Inicia();
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Sessao().EmCorrida(), 20000);
    // Ten seconds at 200 Hz is exactly 2000 rows, no more: the limit stops the run on the 2000th
    // sample. That row's time is 2000 / 200 = 10.0 s, shown as "00:10".
    QCOMPARE(m_janela->Aquisicao().Tabela.NumAmostras, 2000);
    QCOMPARE(m_janela->Resultados().Linhas(), 2000);
    QCOMPARE(m_janela->Resultados().Linha(1999).Seq, 2000);
    QCOMPARE(m_janela->Resultados().Linha(1999).Tempo, 10.0);
    QCOMPARE(Texto("cpTempo"), QStringLiteral("00:10"));
}

void TesteJanelaProtocolo::aConstantReadingShowsFiftyInAllFourForceBoxes()
{
    // With CalZero 100000 and IndiceCorrecao 1000, the simulator's steady reading of 150000 (peak
    // 0 adds nothing) gives (150000 − 100000) / 1000 = 50. The box text uses the decimal comma.
    Prepara({{"Calibracao", "CalZero", "100000"}, {"Calibracao", "CalPeso", "150000"}, {"Calibracao", "IndiceCorrecao", "1000"}});
    Simulador({QStringLiteral("--sem-peso"), QStringLiteral("150000"), QStringLiteral("--perfil"), QStringLiteral("esforcos"), QStringLiteral("--pico"), QStringLiteral("0")});
    CorridaAutomatica(150, 30);
    for (const char *caixa : {"cpForcaAtual", "cpForcaMax", "cpForcaMin", "cpForcaMedia"})
        QCOMPARE(Texto(caixa), QStringLiteral("50,0"));
    QCOMPARE(Texto("cpAmostra"), QStringLiteral("150000"));
    QCOMPARE(Texto("cpAmostraMedia"), QStringLiteral("150000"));
}

// An automatic run comes first, so that the manual rows can show that no time from it leaks into
// them.
void TesteJanelaProtocolo::manualReadsKeepEverySampleAndShowNoTimeOfAnEarlierRun()
{
    Prepara({{"Calibracao", "CalZero", "100000"}, {"Calibracao", "CalPeso", "150000"}, {"Calibracao", "IndiceCorrecao", "1000"}});
    Simulador({QStringLiteral("--sem-peso"), QStringLiteral("150000"), QStringLiteral("--perfil"), QStringLiteral("esforcos"), QStringLiteral("--pico"), QStringLiteral("0")});
    CorridaAutomatica(150, 10);
    Configura(150, false);
    Inicia();
    QVERIFY(Controle<QPushButton>("btLer")->isEnabled());
    QVERIFY(Controle<QPushButton>("btReler")->isEnabled());
    // In manual mode each "Ler" requests a single sample, which shows straight away in the force
    // boxes.
    Clica("btLer");
    for (const char *caixa : {"cpForcaAtual", "cpForcaMax", "cpForcaMin"})
        QCOMPARE(Texto(caixa), QStringLiteral("50,0"));
    Clica("btLer");
    Clica("btReler");
    // Four clicks here (three "Ler" and one "Reler") leave three rows, each with time 0.0 and
    // force 50.
    Clica("btLer");
    const QString log = m_janela->TextoLog();
    // The manual read sends request 04 with no data, and its reply is logged as a packet of one
    // sample with the raw reading 150000.
    QVERIFY(log.contains(QStringLiteral("Ler \"Manual\":\n%1\nMensagem de envio:\n0a c0 d0 04 00 6c 0f \n\n"
                                        "Mensagem de retorno:\n\nAmostras no Pacote: 1\nAmostra 1: 150000\n%1")
                             .arg(QString(27, '-'))));
    QVERIFY(log.contains(QStringLiteral("Reler:\n%1\nMensagem de envio:\n0a c0 d0 05 00 6b 0f \n\nMensagem de retorno:\n"
                                        "0a c0 d0 05 03 02 49 f0 ")
                             .arg(QString(27, '-'))));
    Clica("btParar");
    QCOMPARE(m_janela->Resultados().Linhas(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_janela->Resultados().Linha(i).Seq, i + 1);
        QCOMPARE(m_janela->Resultados().Linha(i).Tempo, 0.0);
        QCOMPARE(m_janela->Resultados().Linha(i).Forca, 50.0);
    }
    // None of these reads raised a message box.
    QVERIFY(m_mensagens->TextosDasCaixas().isEmpty());
}

void TesteJanelaProtocolo::saveWritesTheRunBesideTheToolOrInTheDataFolder()
{
    Prepara();
    Simulador({});
    CorridaAutomatica(150, 10);
    const int n = m_janela->Aquisicao().Tabela.NumAmostras;
    Clica("btSalvar");
    QVERIFY(m_mensagens->TextosDasCaixas().isEmpty());
    // The saved file goes in the tool's folder, named "Log-" plus six and four digits, with the
    // .csv extension.
    const QString salvo = m_janela->UltimoLog();
    QCOMPARE(QFileInfo(salvo).absolutePath(), QDir(m_pasta->filePath(QStringLiteral("programa"))).absolutePath());
    QVERIFY(QRegularExpression(QStringLiteral("^Log-\\d{6}-\\d{4}\\.csv$")).match(QFileInfo(salvo).fileName()).hasMatch());
    QFile arquivo(salvo);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray csv = arquivo.readAll();
    // Rows end in CRLF: nine header lines plus one line per kept sample.
    QCOMPARE(csv.count("\r\n"), 9 + n);
    // The header is written in a single-byte encoding: ê, ç and ã appear as the Latin-1 bytes EA,
    // E7 and E3. The values come from the defaults written by Prepara.
    QVERIFY(csv.startsWith("Frequ\xEAncia:;150;\r\n;;\r\nCalibra\xE7\xE3o;;\r\nCarga:;10,000;\r\nCal Zero:;500000;\r\n"));
    // The first row has its sequence right-aligned to width 8. Its time of 1/150 s, rounded to
    // three decimals, is 0,007.
    QVERIFY(csv.contains("\r\n       1;   0,007;"));

    // An installed tool whose folder its user cannot write.
    m_janela.reset();
    QFile ocupa(m_pasta->filePath(QStringLiteral("instalado")));
    QVERIFY(ocupa.open(QIODevice::WriteOnly));
    ocupa.close();
    m_janela = std::make_unique<TfrmPrincipal>(*m_mensagens, ocupa.fileName());
    Clica("btSalvar");
    const QString reserva = m_janela->UltimoLog();
    QCOMPARE(QFileInfo(reserva).absolutePath(), QDir(m_pasta->filePath(QStringLiteral("dados"))).absolutePath());
    QVERIFY(QFile::exists(reserva));
    QCOMPARE(m_mensagens->TextosDasCaixas().size(), 1);
    QVERIFY(m_mensagens->TextosDasCaixas().first().contains(reserva));
}

void TesteJanelaProtocolo::aStartWithoutAnswerKeepsTheWindowResponsiveAndStopGivesUp()
{
    Prepara();
    Simulador({});
    Conecta();
    Configura(150, true);
    // "desliga" makes the simulator stop answering, so the start request finds no reply.
    QVERIFY(m_simulador->Comanda(QStringLiteral("desliga")));
    QElapsedTimer relogio;
    relogio.start();
    Clica("btIniciar");
    // The click returns in under two seconds. Waiting for the start reply does not block the event
    // loop, and stop stays usable meanwhile.
    QVERIFY(relogio.elapsed() < 2000);
    QVERIFY(Controle<QPushButton>("btParar")->isEnabled());
    QVERIFY(!Controle<QPushButton>("btIniciar")->isEnabled());
    QTRY_VERIFY(m_janela->TextoLog().contains(QStringLiteral("\n3\n")));
    QVERIFY(m_janela->TextoLog().contains(QStringLiteral("ERRO: 01 - Erro de Timeout")));
    // Answering is turned back on before "Parar", so the stop is checked with a live simulator.
    QVERIFY(m_simulador->Comanda(QStringLiteral("liga")));
    Clica("btParar");
    QVERIFY(!m_janela->Sessao().EmCorrida());
    QVERIFY2(Controle<QPushButton>("btIniciar")->isEnabled(), qPrintable(m_janela->TextoLog().right(400)));
    // After "Parar" the log must not grow for 300 ms. Any line added then would mean the window
    // was still waiting on the port.
    const qsizetype tamanho = m_janela->TextoLog().size();
    QTest::qWait(300);
    QCOMPARE(m_janela->TextoLog().size(), tamanho); // no more listening
}

void TesteJanelaProtocolo::aDelayedStartWaitsThreeSecondsAndTheCountdownRunsBeforeTheStart()
{
    Prepara();
    Simulador({});
    Conecta();
    Configura(150, true);
    // Signalling swaps the visible start button: btIniciar2 replaces btIniciar.
    Controle<QCheckBox>("cbSinalizar")->setChecked(true);
    QVERIFY(Controle<QPushButton>("btIniciar2")->isVisibleTo(m_janela.get()));
    QVERIFY(!Controle<QPushButton>("btIniciar")->isVisibleTo(m_janela.get()));
    Controle<QSpinBox>("cpTpoRegressivo")->setValue(1);
    // The countdown is modal: a timer notes when it shows and what it says.
    QElapsedTimer relogio;
    QString contagem;
    qint64 mostrada = -1;
    bool inicioAntes = false;
    QTimer olha;
    connect(&olha, &QTimer::timeout, this, [&] {
        QWidget *janela = QApplication::activeModalWidget();
        // The `mostrada >= 0` guard keeps the first sighting, so later ticks while the box stays
        // open do not move the time forward.
        if (!janela || mostrada >= 0)
            return;
        mostrada = relogio.elapsed();
        contagem = janela->objectName() + QLatin1Char(' ') + janela->windowTitle();
        // The start frame must not have reached the simulator yet when the countdown shows.
        inicioAntes = Fio().contains(QStringLiteral("RX 0a c0 d0 03"));
    });
    olha.start(10);
    relogio.start();
    Clica("btIniciar2");
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->Sessao().EmCorrida(), 8000);
    QCOMPARE(contagem, QStringLiteral("TfrmTpoRegressivo Iniciar..."));
    // The countdown appears about three seconds after the click (2900 ms leaves room for timer
    // jitter). With its one second the start comes no earlier than 3900 ms.
    QVERIFY2(mostrada >= 2900, qPrintable(QString::number(mostrada)));
    QVERIFY(!inicioAntes);
    QVERIFY(relogio.elapsed() >= 3900);
    QTRY_VERIFY(Fio().contains(QStringLiteral("RX 0a c0 d0 03 00 6d 0f")));
    Clica("btParar");
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Sessao().EmCorrida(), 5000);
}

void TesteJanelaProtocolo::noiseOnTheLineDoesNotLoseTheRestOfTheRun()
{
    Prepara();
    // "--lixo 50" puts noise on the line. The "sequencia" profile numbers the frames, so losses
    // show as gaps.
    Simulador({QStringLiteral("--perfil"), QStringLiteral("sequencia"), QStringLiteral("--lixo"), QStringLiteral("50")});
    CorridaAutomatica(300, 400);
    const TabelaAmostras &tabela = m_janela->Aquisicao().Tabela;
    // After each burst of noise the stream is read in step again: of the
    // frames sent over the run, at most the damaged one and the few waiting
    // behind it are lost.
    const int n = tabela.NumAmostras;
    // Kept readings are frame numbers, so the span from the first kept reading to the last counts
    // the frames sent over it. For example, 400 kept out of 450 sent passes, since 400 ≥ 360.
    const int enviados = tabela[n].Amostra - tabela[1].Amostra + 1;
    QVERIFY2(n >= enviados * 8 / 10, qPrintable(QStringLiteral("%1 of %2").arg(n).arg(enviados)));
    // The readings rise strictly: no frame is kept twice or out of order after the noise.
    for (int k = 1; k < n; ++k)
        QVERIFY(tabela[k + 1].Amostra > tabela[k].Amostra);
    QVERIFY(m_janela->TextoLog().contains(QStringLiteral("ERRO: ")));
}

void TesteJanelaProtocolo::aRunWhoseStopFrameIsLostEndsAfterASecondOfSilence()
{
    Prepara();
    Simulador({});
    Conecta();
    Configura(200, true);
    Inicia();
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->Aquisicao().Tabela.NumAmostras >= 10, 5000);
    // "perda 1" cuts everything from the simulator to the tool, so the stop frame that answers the
    // DTR drop never arrives.
    QVERIFY(m_simulador->Comanda(QStringLiteral("perda 1"))); // nothing more reaches the tool
    Clica("btParar");
    QTest::qWait(500);
    // Half a second after "Parar" the run is still on. It ends only once the silence has lasted,
    // and within three more seconds.
    QVERIFY(m_janela->Sessao().EmCorrida());
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Sessao().EmCorrida(), 3000);
    QCOMPARE(m_janela->Resultados().Linhas(), m_janela->Aquisicao().Tabela.NumAmostras);
    QVERIFY(Controle<QPushButton>("btIniciar")->isEnabled());
    QVERIFY(m_janela->PortaInterface()->DTR());
}

void TesteJanelaProtocolo::deviceErrorRepliesInTheStreamLoseOnlyTheFramesTheyReplace()
{
    Prepara();
    // "--erro-fluxo" makes the simulator put device error replies into the sample stream.
    Simulador({QStringLiteral("--perfil"), QStringLiteral("sequencia"), QStringLiteral("--erro-fluxo"), QStringLiteral("20")});
    CorridaAutomatica(300, 300);
    const TabelaAmostras &tabela = m_janela->Aquisicao().Tabela;
    // An error reply is shorter than a sample frame: the frame behind it is
    // read whole, so each reply costs the one frame it stands for.
    int lacunas = 0;
    for (int k = 1; k < tabela.NumAmostras; ++k) {
        // A step of 2 means one frame is missing, and a larger step would mean an error cost more
        // than its own frame. For example, 300 kept rows need at least 300 / 25 = 12 gaps.
        const int passo = tabela[k + 1].Amostra - tabela[k].Amostra;
        QVERIFY2(passo == 1 || passo == 2, qPrintable(QStringLiteral("%1: %2").arg(k).arg(passo)));
        lacunas += passo - 1;
    }
    QVERIFY(lacunas >= tabela.NumAmostras / 25);
    QVERIFY(m_janela->TextoLog().contains(QStringLiteral("ERRO: 04 - Falha no Dispositivo")));
    // Every gap has at least one counted device error behind it.
    QVERIFY(m_janela->Sessao().Contagem().ErrosDispositivo >= lacunas);
}

void TesteJanelaProtocolo::aRunWithoutCalibrationStillStops()
{
    // Nothing of the stream is kept without a calibration, but "Parar" ends it.
    Prepara({{"Calibracao", "CalZero", "0"}, {"Calibracao", "CalPeso", "0"}});
    Simulador({});
    QVERIFY(!m_janela->Aquisicao().CalibracaoValida);
    Conecta();
    Configura(150, true);
    Inicia();
    QVERIFY(m_janela->Sessao().EmCorrida());
    QTest::qWait(300);
    Clica("btParar");
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Sessao().EmCorrida(), 3000);
    QCOMPARE(m_janela->Resultados().Linhas(), 0);
    QVERIFY(Controle<QPushButton>("btIniciar")->isEnabled());
    QVERIFY(!Controle<QPushButton>("btParar")->isEnabled());
}

void TesteJanelaProtocolo::settingsAreReadAtCreationAndWrittenAtClose()
{
    // The rate index is read from the section "Paremetros", which is also where it is written back
    // below. Index 5 is the 400 entry. StrFmt's stored "%s%s%s" is not used: the force format is
    // rebuilt from the rounding choice, as "%10.1f". Port 42 is past the list, so index 0 is
    // shown.
    Prepara({{"Paremetros", "Amostras", "5"},
             {"Parametros", "LeituraManual", "0"},
             {"Parametros", "LeituraAuto", "1"},
             {"Parametros", "rbDecimais", "0"},
             {"Parametros", "Arredondamento", "2"},
             {"Parametros", "StrFmt", "%s%s%s"},
             {"Parametros", "COM", "42"}});
    QCOMPARE(Controle<QComboBox>("cpAmostras")->currentText(), QStringLiteral("400"));
    QCOMPARE(m_janela->TaxaAmostragem(), 400);
    QVERIFY(Controle<QRadioButton>("rbAutomatica")->isChecked());
    QVERIFY(Controle<QRadioButton>("rbArredondamento")->isChecked());
    QVERIFY(!Controle<QComboBox>("cpDecimais")->isEnabled());
    QCOMPARE(Controle<QComboBox>("cpArredondamento")->currentText(), QStringLiteral("2,0"));
    QCOMPARE(m_janela->FormatoForca(), QStringLiteral("%10.1f"));
    QCOMPARE(Controle<QComboBox>("cpCOM")->currentIndex(), 0);
    // Load and index come from the calibration written by Prepara, formatted with three decimals.
    QCOMPARE(Texto("cpCarga"), QStringLiteral("10,000"));
    QCOMPARE(Texto("cpIndiceCorrecao"), QStringLiteral("5000,000"));

    // The 4th decimals entry (index 3) becomes "%10.3f" at close, and index 0 of the rates is
    // stored as "0".
    Controle<QComboBox>("cpDecimais")->setCurrentIndex(3);
    Controle<QComboBox>("cpAmostras")->setCurrentIndex(0);
    m_janela->close();
    const RegistroIni registro(ajustes_protocolo::Chave);
    QCOMPARE(registro.ReadString("Parametros", "StrFmt", {}), QStringLiteral("%10.3f"));
    QCOMPARE(registro.ReadString("Paremetros", "Amostras", {}), QStringLiteral("0"));
    QCOMPARE(registro.ReadString("Parametros", "LeituraAuto", {}), QStringLiteral("1"));
    QCOMPARE(registro.ReadString("Parametros", "rbDecimais", {}), QStringLiteral("0"));
    // Direction and start angle are written at close even though this case never set them: 0 and
    // 90.
    QCOMPARE(registro.ReadString("Parametros", "Sentido", {}), QStringLiteral("0"));
    QCOMPARE(registro.ReadString("Parametros", "PosInicial", {}), QStringLiteral("90"));
}


// From a start of 90, the counters {87, 0} move the angle by 10: up to 100 clockwise, down to 80
// the other way.
void TesteJanelaProtocolo::encoderCountersMoveThePositionFromTheStartInTheChosenDirection_data()
{
    QTest::addColumn<int>("sentido");
    QTest::addColumn<QString>("posicao");
    QTest::newRow("Horário") << 0 << "100";
    QTest::newRow("Anti-Horário") << 1 << "80";
}

void TesteJanelaProtocolo::encoderCountersMoveThePositionFromTheStartInTheChosenDirection()
{
    QFETCH(int, sentido);
    QFETCH(QString, posicao);
    Prepara();
    // An amplitude of 0 keeps the simulated encoder still, so the set counters are the only
    // movement.
    const auto encoder = Sensor(QStringLiteral("COM2"), {"--dispositivo", "encoder", "--amplitude", "0"});
    QVERIFY(encoder);
    QVERIFY(encoder->Comanda(QStringLiteral("pulsos 87 0")));
    Controle<QSpinBox>("cpPosInicial")->setValue(90);
    Controle<QComboBox>("cpSentido")->setCurrentIndex(sentido);
    ConectaEncoder();
    QCOMPARE(Texto("cpPosicao"), posicao);
    // The orange lamp shows a connected encoder, and the red one is hidden.
    QVERIFY(Controle<QLabel>("imSensorLaranja")->isVisible());
    QVERIFY(!Controle<QLabel>("imSensorVermelho")->isVisible());
    // The two position inputs exclude each other.
    for (const char *nome : {"btpotConectar", "btpotCalibrar", "cppotCOM", "cpPosInicial", "cpSentido"})
        QVERIFY2(!Controle(nome)->isEnabled(), nome);
    // A still encoder leaves the position where it is.
    m_janela->LeEncoder();
    QCOMPARE(Texto("cpPosicao"), posicao);

    // Disconnecting clears the angle, shows the red lamp and gives the potentiometer its controls
    // back.
    Clica("btencConectar");
    QCOMPARE(Texto("cpPosicao"), QString());
    QVERIFY(Controle<QLabel>("imSensorVermelho")->isVisible());
    QVERIFY(!Controle<QLabel>("imSensorLaranja")->isVisible());
    QVERIFY(Controle<QPushButton>("btpotConectar")->isEnabled());
    // Opening, status and closing requests reached the encoder.
    const auto pedidos = [this] {
        QFile fio(m_pasta->filePath(QStringLiteral("COM2.log")));
        return fio.open(QIODevice::ReadOnly) ? QString::fromUtf8(fio.readAll()) : QString();
    };
    // Three requests differing only in their sixth byte and sum reached the encoder. The one
    // ending 02 f4 is the kind EncoderRoteiro counts as status.
    QTRY_VERIFY(pedidos().contains(QStringLiteral("RX TP 54 50 a1 01 00 03 f5")));
    QVERIFY(pedidos().contains(QStringLiteral("RX TP 54 50 a1 01 00 01 f3")));
    QVERIFY(pedidos().contains(QStringLiteral("RX TP 54 50 a1 01 00 02 f4")));
}

void TesteJanelaProtocolo::aDamagedEncoderReplyIsAskedForOnceMore_data()
{
    QTest::addColumn<bool>("repeticaoBoa");
    QTest::addColumn<QString>("posicao");
    QTest::addColumn<QString>("lampada");
    QTest::newRow("the repeat is good") << true << "100" << "imSensorLaranja";
    QTest::newRow("the repeat is damaged too") << false << "90" << "imSensorVermelho";
}

void TesteJanelaProtocolo::aDamagedEncoderReplyIsAskedForOnceMore()
{
    QFETCH(bool, repeticaoBoa);
    QFETCH(QString, posicao);
    QFETCH(QString, lampada);
    Prepara();
    // A scripted encoder on COM2 replaces the simulator, so the damage to each reply is exact.
    EncoderRoteiro encoder(repeticaoBoa);
    ServidorEmTeste servidor(encoder, QStringLiteral("COM2"));
    QVERIFY2(servidor.erro.isEmpty(), qPrintable(servidor.erro));
    Controle<QSpinBox>("cpPosInicial")->setValue(90);
    Controle<QComboBox>("cpSentido")->setCurrentIndex(0);
    ConectaEncoder();
    // A good repeat gives the counters' 100. A damaged one leaves the start angle of 90 and the
    // red lamp.
    QCOMPARE(Texto("cpPosicao"), posicao);
    QVERIFY(Controle<QLabel>(qPrintable(lampada))->isVisible());
    // The server stops before the counters are read, so no request arrives after the check. One of
    // each proves the window asks for the repeat once.
    servidor.Termina();
    QCOMPARE(encoder.status.load(), 1);
    QCOMPARE(encoder.repeticoes.load(), 1);
}

void TesteJanelaProtocolo::aRunPollsTheEncoderEverySevenSamplesAndFillsThePositionsBetween()
{
    Prepara();
    Simulador({});
    // The simulated fixture swings 30 degrees with a one-second period while the load cell
    // streams.
    const auto encoder = Sensor(QStringLiteral("COM2"), {"--dispositivo", "encoder", "--amplitude", "30", "--periodo", "1"});
    QVERIFY(encoder);
    ConectaEncoder();
    CorridaAutomatica(150, 300);
    const TabelaAmostras &t = m_janela->Aquisicao().Tabela;
    const int n = t.NumAmostras;
    QVERIFY(n >= 300);
    // The fixture swings 30 degrees each way around the start once a second
    // (at most 2 pi 30 degrees per second): every sample has a position on
    // that swing (the samples after the last poll go on at its slope, a few
    // degrees past a turn at most), and the velocity never shows the spike of a missing
    // position (90 degrees in one sample is 13500 degrees per second); polls
    // taken as frames arrive in bursts make it wobble around the true one.
    for (int k = 1; k <= n; ++k) {
        // The 38-degree band is the 30-degree swing plus room for samples carried past a turn at
        // the last poll's slope. The velocity bound is 2π·30·2.5, about 471 degrees per second.
        QVERIFY2(std::fabs(t[k].Posicao - 90) <= 38, qPrintable(QStringLiteral("%1: %2").arg(k).arg(t[k].Posicao)));
        QVERIFY2(std::fabs(t[k].GrauTempo) < 2 * 3.1416 * 30 * 2.5, qPrintable(QStringLiteral("%1: %2").arg(k).arg(t[k].GrauTempo)));
    }
    double menor = 1e9, maior = -1e9;
    for (int k = 1; k <= n; ++k) {
        menor = std::min(menor, t[k].Posicao);
        maior = std::max(maior, t[k].Posicao);
    }
    // A spread over 40 degrees shows the positions follow the swing rather than staying at the
    // start.
    QVERIFY2(maior - menor > 40, qPrintable(QStringLiteral("%1 .. %2").arg(menor).arg(maior)));
    QFile fio(m_pasta->filePath(QStringLiteral("COM2.log")));
    QVERIFY(fio.open(QIODevice::ReadOnly));
    const int polls = int(QString::fromUtf8(fio.readAll()).count(QStringLiteral("RX TP 54 50 a1 01 00 02 f4")));
    // For example, 300 samples need at least 42 status requests, one per seven samples.
    QVERIFY2(polls >= n / 7, qPrintable(QString::number(polls)));
    QVERIFY(Controle<QLabel>("imSensorLaranja")->isVisible() || Controle<QLabel>("imSensorVerde")->isVisible());
}

void TesteJanelaProtocolo::calibratingTheLoadCellTakesSixHundredSamplesPerStepAndReadsFiveKg()
{
    // Zeroed calibration values leave the window without a valid calibration. The simulator reads
    // 100000 unloaded and adds 5000 per kg, with no load at first.
    Prepara({{"Calibracao", "CalZero", "0"}, {"Calibracao", "CalPeso", "0"}, {"Calibracao", "IndiceCorrecao", "0"}});
    Simulador({QStringLiteral("--sem-peso"), QStringLiteral("100000"), QStringLiteral("--indice"), QStringLiteral("5000"),
               QStringLiteral("--constante"), QStringLiteral("0")});
    QVERIFY(!m_janela->Aquisicao().CalibracaoValida);
    Conecta();
    Controle<QComboBox>("cpAmostras")->setCurrentIndex(Controle<QComboBox>("cpAmostras")->findText(QStringLiteral("150")));
    // Four seconds at 150 Hz is 600 samples per step, the maximum the progress bar is checked for
    // below.
    Controle<QSpinBox>("cpCalSeg")->setValue(4);
    Controle<QLineEdit>("cpCarga")->setText(QStringLiteral("10"));
    // setText does not emit editingFinished, so it is emitted by hand to make the window check and
    // reformat the load.
    emit Controle<QLineEdit>("cpCarga")->editingFinished();
    QCOMPARE(Texto("cpCarga"), QStringLiteral("10,000"));
    Controle<QCheckBox>("cbAutoConfigZero")->setChecked(true);
    // The load is put on the simulated cell when the window asks for it, so the loaded step reads
    // 100000 + 10 × 5000 = 150000.
    m_mensagens->AoMostrar = [&](const QString &texto) {
        if (texto.startsWith(QStringLiteral("Coloque a carga de 10,000 (kg)")))
            QVERIFY(m_simulador->Comanda(QStringLiteral("constante 10")));
    };
    Clica("btCalibrar");
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->Aquisicao().CalibracaoValida, 20000);
    // Each step streamed its four seconds of signal, no more and no less.
    const QList<double> passos = DuracoesFluxo();
    QCOMPARE(passos.size(), 2);
    for (double segundos : passos)
        QVERIFY2(std::abs(segundos - 4.0) <= 0.2, qPrintable(QString::number(segundos)));
    QCOMPARE(Texto("cpAmsPeso"), QStringLiteral("100000"));
    QCOMPARE(Texto("cpAmcPeso"), QStringLiteral("150000"));
    // The index is (150000 − 100000) / 10 kg = 5000.
    QCOMPARE(Texto("cpIndiceCorrecao"), QStringLiteral("5000,000"));
    QCOMPARE(Controle<QProgressBar>("pbProgCalibracao")->maximum(), 600);
    QCOMPARE(m_mensagens->TextosDasCaixas(),
             (QStringList{"Deixe o transdutor sem peso e clique em OK para efetuar a calibração.",
                          "Calibração sem peso foi realizada com sucesso !",
                          "Coloque a carga de 10,000 (kg) e clique em OK para efetuar a calibração!",
                          "Calibração com peso foi realizada com sucesso !"}));
    {
        // "Salvar Auto?" wrote the calibration.
        const RegistroIni registro(ajustes_protocolo::Chave);
        QCOMPARE(registro.ReadString(QStringLiteral("Calibracao"), QStringLiteral("CalZero"), {}), QStringLiteral("100000"));
        QCOMPARE(registro.ReadString(QStringLiteral("Calibracao"), QStringLiteral("CalPeso"), {}), QStringLiteral("150000"));
        QCOMPARE(registro.ReadString(QStringLiteral("Calibracao"), QStringLiteral("IndiceCorrecao"), {}), QStringLiteral("5000,000"));
        QCOMPARE(registro.ReadString(QStringLiteral("Calibracao"), QStringLiteral("CalibracaoTx"), {}), QStringLiteral("150"));
    }
    // "Autoconfigurar zerando..." configured manual reading with zeroing.
    QVERIFY(Fio().contains(QStringLiteral("RX 0a c0 d0 02 06 01 00 00 00 96 00")));
    QVERIFY(Controle<QPushButton>("btIniciar")->isEnabled());

    // A reading of 125000 is 5 kg.
    QVERIFY(m_simulador->Comanda(QStringLiteral("constante 5")));
    Configura(150, true);
    Inicia();
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->Aquisicao().Tabela.NumAmostras >= 10, 5000);
    Clica("btParar");
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Sessao().EmCorrida(), 5000);
    QCOMPARE(Texto("cpAmostra"), QStringLiteral("125000"));
    QCOMPARE(Texto("cpForcaMedia"), QStringLiteral("5,0"));
}

// Loads are checked as the field loses focus. The default 10 kg comes from Prepara.
void TesteJanelaProtocolo::aLoadOutsideZeroToAThousandKgIsRefused()
{
    Prepara();
    auto *carga = Controle<QLineEdit>("cpCarga");
    carga->setText(QStringLiteral("1200"));
    emit carga->editingFinished();
    // 1200 is above the 1000 kg limit. The window refuses it with an "Atenção" box and keeps the
    // earlier 10.
    QCOMPARE(m_mensagens->TextosDasCaixas(), QStringList{"A Carga informada não é válida!"});
    QCOMPARE(m_mensagens->Exibidas().constLast().titulo, QStringLiteral("Atenção"));
    QCOMPARE(m_janela->Aquisicao().Calibracao.Carga, 10.0);
    // An empty field is taken as 0 and shown as "0,000".
    carga->setText(QString());
    emit carga->editingFinished();
    QCOMPARE(carga->text(), QStringLiteral("0,000"));
    QCOMPARE(m_janela->Aquisicao().Calibracao.Carga, 0.0);
}

void TesteJanelaProtocolo::aSensorThatNeverConfirmsTheStopEndsTheCalibrationOrIsCancelled_data()
{
    QTest::addColumn<bool>("cancela");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("gives up after five seconds") << false << "O sensor não confirmou a parada. Verifique a conexão e tente de novo.";
    QTest::newRow("a second click cancels") << true << "Calibração cancelada.";
}

void TesteJanelaProtocolo::aSensorThatNeverConfirmsTheStopEndsTheCalibrationOrIsCancelled()
{
    QFETCH(bool, cancela);
    QFETCH(QString, mensagem);
    Prepara();
    // The mute device on COM1 never confirms anything, so the calibration can only end by giving
    // up or by a second click.
    DispositivoMudo mudo;
    ServidorEmTeste servidor(mudo, QStringLiteral("COM1"));
    QVERIFY2(servidor.erro.isEmpty(), qPrintable(servidor.erro));
    Controle<QComboBox>("cpCOM")->setCurrentIndex(0);
    Clica("btConectar");
    QElapsedTimer relogio;
    relogio.start();
    Clica("btCalibrar");
    // The window goes on working while it waits.
    QVERIFY(relogio.elapsed() < 500);
    QVERIFY(m_janela->Calibrando());
    if (cancela) {
        QTest::qWait(300);
        Clica("btCalibrar");
    }
    // Either way exactly one box is shown, and the load cell ends without a valid calibration,
    // although Prepara gave it one.
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Calibrando(), 8000);
    QCOMPARE(m_mensagens->TextosDasCaixas(), QStringList{mensagem});
    QVERIFY(!m_janela->Aquisicao().CalibracaoValida);
}

void TesteJanelaProtocolo::calibratingThePotentiometerMakesItStreamPositionsIntoTheRun()
{
    Prepara();
    Simulador({QStringLiteral("--perfil"), QStringLiteral("esforcos"), QStringLiteral("--pico"), QStringLiteral("0")});
    // A second simulator on COM3 plays the potentiometer. Index 2 of cppotCOM selects it.
    const auto pot = Sensor(QStringLiteral("COM3"), {"--dispositivo", "potenciometro"});
    QVERIFY(pot);
    Controle<QComboBox>("cppotCOM")->setCurrentIndex(2);
    Clica("btpotConectar");
    // While the potentiometer is connected, the encoder controls are disabled.
    for (const char *nome : {"btencConectar", "cpencCOM", "cpPosInicial", "cpSentido"})
        QVERIFY2(!Controle(nome)->isEnabled(), nome);
    Controle<QSpinBox>("cpCalSeg")->setValue(1);
    Controle<QSpinBox>("cppotCarga")->setValue(90);
    // The angle is set to 90 when the window asks for it. The index is then (190000 − 100000) / 90
    // = 1000.
    m_mensagens->AoMostrar = [&](const QString &texto) {
        if (texto.startsWith(QStringLiteral("Coloque na Posição 90")))
            QVERIFY(pot->Comanda(QStringLiteral("constante 90")));
    };
    Clica("btpotCalibrar");
    // After calibrating, the potentiometer session goes on transmitting positions.
    QTRY_VERIFY_WITH_TIMEOUT(m_janela->SessaoPotenciometro().Estado() == EstadoSessao::Transmitindo, 10000);
    QCOMPARE(m_janela->Potenciometro().potCalZero, 100000);
    QCOMPARE(m_janela->Potenciometro().potCalPeso, 190000);
    QCOMPARE(m_janela->Potenciometro().potIndiceCorrecao, 1000.0);
    QCOMPARE(m_mensagens->TextosDasCaixas().constLast(), QStringLiteral("Calibração Posição 90 foi realizada com sucesso !"));
    {
        const RegistroIni registro(ajustes_protocolo::Chave);
        QCOMPARE(registro.ReadString(QStringLiteral("Calibracao"), QStringLiteral("potIndiceCorrecao"), {}), QStringLiteral("1000"));
        QCOMPARE(registro.ReadString(QStringLiteral("Calibracao"), QStringLiteral("potCalZero"), {}), QStringLiteral("100000"));
    }
    // The load cell's calibration is untouched and still converts.
    QVERIFY(m_janela->Aquisicao().CalibracaoValida);
    QVERIFY(pot->Comanda(QStringLiteral("constante 45")));
    QTRY_COMPARE_WITH_TIMEOUT(Texto("cpPosicao"), QStringLiteral("45"), 3000);

    // During the run the kept rows take the potentiometer's 45, both at the middle and at the end
    // of the table.
    CorridaAutomatica(150, 100);
    const TabelaAmostras &t = m_janela->Aquisicao().Tabela;
    QCOMPARE(t[t.NumAmostras].Posicao, 45.0);
    QCOMPARE(t[t.NumAmostras / 2].Posicao, 45.0);
}

void TesteJanelaProtocolo::aFailedPotentiometerCalibrationLeavesTheLoadCellsRunsKept()
{
    Prepara();
    Simulador({});
    const auto pot = Sensor(QStringLiteral("COM3"), {"--dispositivo", "potenciometro"});
    QVERIFY(pot);
    Controle<QComboBox>("cppotCOM")->setCurrentIndex(2);
    Clica("btpotConectar");
    // A position of 0 is refused before any sampling, with a single box.
    Controle<QSpinBox>("cppotCarga")->setValue(0);
    Clica("btpotCalibrar");
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->Calibrando(), 5000);
    QCOMPARE(m_mensagens->TextosDasCaixas(), QStringList{"Posição deve ser maior que 0 (zero)!"});
    // The load cell's calibration was never touched: its runs are kept.
    QVERIFY(m_janela->Aquisicao().CalibracaoValida);
    CorridaAutomatica(150, 20);
    QVERIFY(m_janela->Resultados().Linhas() >= 20);
}

void TesteJanelaProtocolo::anInvalidFixedForceLimitStopsTheStart_data()
{
    QTest::addColumn<QString>("maximo");
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<QString>("mensagem");
    // "abc" is not a number, and −1 is below zero. Either fixed limit stops the start with an
    // "Eixo Y" box.
    QTest::newRow("abc as the maximum") << "abc" << "0" << "O valor definido para o Eixo Y Máx. não é válido!";
    QTest::newRow("-1 as the minimum") << "50" << "-1" << "O valor definido para o Eixo Y Mín. não é válido!";
}

void TesteJanelaProtocolo::anInvalidFixedForceLimitStopsTheStart()
{
    QFETCH(QString, maximo);
    QFETCH(QString, minimo);
    QFETCH(QString, mensagem);
    Prepara();
    Simulador({});
    Conecta();
    Configura(150, true);
    Controle<QCheckBox>("cbEixoY")->setChecked(true);
    Controle<QLineEdit>("cpEixoYMax")->setText(maximo);
    Controle<QLineEdit>("cpEixoYMin")->setText(minimo);
    Clica("btIniciar");
    QCOMPARE(m_mensagens->TextosDasCaixas().constLast(), mensagem);
    QCOMPARE(m_mensagens->Exibidas().constLast().titulo, QStringLiteral("Eixo Y"));
    QVERIFY(!m_janela->Sessao().EmCorrida());
    QVERIFY(!Controle<QPushButton>("btParar")->isEnabled());
    // The refusal comes before the start frame, so the simulator never receives one.
    QVERIFY(!Fio().contains(QStringLiteral("RX 0a c0 d0 03")));
}

void TesteJanelaProtocolo::theLivePlotDrawsTheForceCurveWithinRoundLimits()
{
    // The same calibration and steady reading as the force-box case give a constant 50.
    Prepara({{"Calibracao", "CalZero", "100000"}, {"Calibracao", "CalPeso", "150000"}, {"Calibracao", "IndiceCorrecao", "1000"}});
    Simulador({QStringLiteral("--sem-peso"), QStringLiteral("150000"), QStringLiteral("--perfil"), QStringLiteral("esforcos"), QStringLiteral("--pico"), QStringLiteral("0")});
    Controle<QCheckBox>("cbEixoY")->setChecked(true);
    Controle<QLineEdit>("cpEixoYMax")->setText(QStringLiteral("20"));
    Controle<QLineEdit>("cpEixoYMin")->setText(QStringLiteral("0"));
    Controle<QRadioButton>("rbRotativo")->setChecked(true);
    CorridaAutomatica(150, 400);
    auto *grafico = Controle<grafico::WidgetGrafico>("imGrafico");
    const grafico::Grafico &g = grafico->Modelo();
    QCOMPARE(g.NumSeries(), 1);
    const grafico::Serie &forca = g.SerieN(0);
    QCOMPARE(forca.Cor(), QColor(255, 128, 0));
    // "Rotativo" keeps the last second; the constant 50 kg widens the fixed 0 .. 20.
    QVERIFY(forca.Contagem() > 0 && forca.Contagem() <= 151);
    QCOMPARE(forca.Y(forca.Contagem() - 1), 50.0);
    QCOMPARE(g.EixoY.Minimo, 0.0);
    // The constant 50 lies above the fixed maximum of 20, so the Y axis grows to exactly 50 while
    // keeping the minimum 0.
    QCOMPARE(g.EixoY.Maximo, 50.0);
    const int ultimo = m_janela->Aquisicao().Tabela.NumAmostras;
    QCOMPARE(g.EixoX.Maximo, double(ultimo));
    QCOMPARE(g.EixoX.Minimo, double(ultimo - 150));
    QCOMPARE(g.EixoX.Titulo, QStringLiteral("Amostra"));
    QCOMPARE(g.EixoY.Titulo, QStringLiteral("Força"));
    // The curve is drawn: orange pixels inside the plot.
    const QImage imagem = grafico->grab().toImage();
    int laranjas = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (imagem.pixelColor(x, y) == QColor(255, 128, 0))
                ++laranjas;
    QVERIFY2(laranjas > 50, qPrintable(QString::number(laranjas)));
}

// QTEST_MAIN creates the QApplication that the window, timers and modal boxes need, then runs
// every slot.
QTEST_MAIN(TesteJanelaProtocolo)
#include "test_janela_protocolo.moc"
