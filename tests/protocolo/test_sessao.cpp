// The frame reader fed byte streams, and the interface session driven
// through a scripted line without a port or a window: its states, what it
// sends, what it logs and what it tells its observer.

#include "AjustesProtocolo.h"
#include "LeitorQuadros.h"
#include "RegistroIni.h"
#include "SessaoInterface.h"
#include "TiposFuncoes.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a frame with MontaQuadroEm into a 16-byte buffer. Only the tamanho bytes it reports are
// returned. A frame with no data, such as the stop frame, comes out as 7 bytes.
QByteArray Quadro(std::uint8_t funcao, std::initializer_list<std::uint8_t> dados)
{
    std::array<std::uint8_t, 16> quadro{};
    const std::vector<std::uint8_t> carga(dados);
    const int tamanho = MontaQuadroEm(quadro, funcao, carga);
    return QByteArray(reinterpret_cast<const char *>(quadro.data()), tamanho);
}

QByteArray Amostra(std::uint32_t bruto)
{
    // The 24-bit raw value goes into the three data bytes, high byte first: 0x010203 becomes 01 02
    // 03.
    return Quadro(FuncaoLer, {std::uint8_t(bruto >> 16), std::uint8_t(bruto >> 8), std::uint8_t(bruto)});
}

QByteArray Hex(const char *texto) { return QByteArray::fromHex(texto); }

// The stop frame has an empty payload. The rows below match its bytes, and the scripted interface
// queues it to confirm a stop.
const QByteArray QuadroParada = Quadro(FuncaoParar, {});

// The span points into the array's own storage. It is only valid while that QByteArray is alive
// and unchanged.
std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

// "Q 04", "E 05", "D 00", "R 08" and the bytes: what the reader gave.
QString Descreve(const LeituraQuadro &leitura)
{
    // The letters follow the order of LeituraQuadro::Tipo, which is used as an index: frame, error
    // reply, damaged, noise.
    static const char *const Tipos[] = {"Q", "E", "D", "R"};
    // A good frame is labelled with its function code. Every other kind is labelled with its error
    // code, printed as two zero-padded hex digits.
    const int codigo = leitura.Natureza == LeituraQuadro::Tipo::Quadro ? leitura.Funcao() : leitura.Erro;
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(Tipos[int(leitura.Natureza)])).arg(codigo, 2, 16, QLatin1Char('0'))
        .arg(leitura.Hex().trimmed());
}

// The acquisition interface as the session sees it through its line: it
// answers the requests and streams while started in automatic mode, with the
// faults a test asks for. Nothing waits: a read with nothing queued times out at once.
class InterfaceRoteiro : public LinhaSessao {
public:
    // When false, a start request gets no reply, so the session stays waiting for one.
    bool RespondeInicio = true;
    bool ConfirmaParada = true;  // answers the stop request
    bool ParaComDTR = true;      // answers the DTR drop with its stop frame
    // A queue of bytes. The replies to requests and the test's own frames are appended to it, and
    // Le consumes it from the front.
    QByteArray Entrada;          // what the session will read
    // Every request sent, whole. Pedidos counts them.
    QList<QByteArray> Enviados;
    bool Dtr = true;

    void Envia(std::span<const std::uint8_t> bytes) override
    {
        const QByteArray pedido(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        Enviados << pedido;
        // Replies depend only on the function byte of the request. The read request is always
        // answered with the raw value 150000.
        switch (std::uint8_t(pedido[PosFuncao])) {
        case FuncaoConfigurar: Entrada += Quadro(FuncaoConfigurar, {}); break;
        case FuncaoIniciar:
            if (RespondeInicio)
                Entrada += Quadro(FuncaoIniciar, {});
            break;
        case FuncaoLer: Entrada += Amostra(150000); break;
        case FuncaoParar:
            if (ConfirmaParada)
                Entrada += QuadroParada;
            break;
        }
    }
    int Le(std::span<std::uint8_t> destino) override
    {
        // Copies at most what fits in destino and removes it from the queue. An empty queue
        // returns 0.
        const int quantos = int(std::min<qsizetype>(Entrada.size(), qsizetype(destino.size())));
        std::copy_n(Entrada.constData(), quantos, destino.data());
        Entrada.remove(0, quantos);
        return quantos;
    }
    // The timeout is ignored. The answer depends only on whether bytes are queued.
    bool Aguarda(int) override { return !Entrada.isEmpty(); }
    void DefineDTR(bool alto) override
    {
        // Only a fall from high to low queues the stop frame. Dropping a DTR that is already low
        // adds nothing.
        if (Dtr && !alto && ParaComDTR)
            Entrada += QuadroParada;
        Dtr = alto;
    }
    void Purga() override { Entrada.clear(); }

    // Counts sent requests equal byte for byte to the command.
    int Pedidos(std::string_view comando) const { return int(Enviados.count(QByteArray(comando.data(), qsizetype(comando.size())))); }
};

// The session on a scripted interface, a clock the test moves and a record
// of everything the session told.
struct Bancada {
    SessaoInterface sessao;
    InterfaceRoteiro *linha = nullptr;
    qint64 agora = 0;
    QStringList log;
    QStringList estados;
    QList<std::int32_t> amostras;
    QStringList avisos;
    int fins = 0;
    // −1 means the session has not reported a zero reading; the same holds for peso.
    int zero = -1;
    int peso = -1;
    double indice = 0;
    int concluidas = 0;

    // registra goes to the session. With false, nothing reaches the Registro callback and log
    // stays empty.
    explicit Bancada(bool registra = true) : sessao(registra)
    {
        SessaoInterface::Observador o;
        // Each observer callback only appends to, or counts into, the matching field, so tests can
        // check the order and number of events.
        o.Registro = [this](const QStringList &linhas) { log += linhas; };
        o.Estado = [this](EstadoSessao e) { estados << NomeEstado(e); };
        o.Amostra = [this](std::int32_t bruto, const LeituraQuadro &) { amostras << bruto; };
        o.FimTransmissao = [this] { ++fins; };
        o.Aviso = [this](const QString &, const QString &texto, bool) { avisos << texto; };
        o.ZeroMedido = [this](int media) { zero = media; };
        o.Calibrado = [this](int media, double i) {
            peso = media;
            indice = i;
        };
        o.Concluida = [this] { ++concluidas; };
        sessao.DefineObservador(std::move(o));
        // The session reads time only through this clock. Time moves only when a test sets agora,
        // which the tests treat in milliseconds (1000 is a second).
        sessao.DefineRelogio([this] { return agora; });
        auto nova = std::make_unique<InterfaceRoteiro>();
        // The raw pointer is kept before the session takes ownership of the line, so the test can
        // keep scripting it.
        linha = nova.get();
        sessao.Conecta(std::move(nova));
    }
    // Queues one sample frame per value, then runs one idle pass. The pass reads all of them.
    void Transmite(std::initializer_list<std::uint32_t> brutos)
    {
        for (const std::uint32_t bruto : brutos)
            linha->Entrada += Amostra(bruto);
        sessao.Ocioso();
    }
    // The log lines are joined with newlines so tests can match blocks that span several lines.
    QString Log() const { return log.join(QLatin1Char('\n')); }
};

} // namespace

// Covers two parts: the frame reader fed streams of bytes, and the session driven through Bancada.
class TesteSessao : public QObject {
    Q_OBJECT
private slots:
    void theReaderGivesFramesErrorsAndNoiseInOrder_data();
    void theReaderGivesFramesErrorsAndNoiseInOrder();
    void theReaderCountsWhatItReadAndDropped();
    void aFrameSplitAtEveryByteIsOneFrame();

    void connectingAndDisconnectingMoveBetweenTheEndStates();
    void anAutomaticRunStreamsUntilTheStopFrameAnswersTheDtrDrop();
    void aRunWhoseStopFrameIsLostEndsAfterASecondOfSilence();
    void aStartWithoutReplyIsListenedForOnEveryPassUntilItComes();
    void stopGivesUpAStartThatNeverAnswers();
    void aManualRunReadsOneSampleAtATimeAndStopsByRequest();
    void anErrorReplyInTheStreamIsLoggedWholeAndTheNextFrameIsKept();
    void aCalibrationStopsTheSensorMeasuresTwiceAndGivesTheIndex();
    void aMeasurementWhoseStopFrameIsLostGoesOnAfterASecond();
    void aSensorThatNeverConfirmsTheStopIsAskedAgainAndGivenUp_data();
    void aSensorThatNeverConfirmsTheStopIsAskedAgainAndGivenUp();
    void aClickDuringAMeasurementEndsItWithTheSamplesItHas();

    void theSettingsFileIsWrittenAsTheToolAlwaysWroteIt();
};

void TesteSessao::theReaderGivesFramesErrorsAndNoiseInOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("partes");
    QTest::addColumn<QStringList>("esperado");
    const QByteArray a = Amostra(0x010203);
    const QByteArray b = Amostra(0x040506);
    const QString ha = QString::fromLatin1(a.toHex(' '));
    const QString hb = QString::fromLatin1(b.toHex(' '));
    QByteArray somaErrada = a;
    // Byte 8 of a sample frame is its checksum. XOR with 0x5A changes it so the sum no longer
    // matches.
    somaErrada[8] = char(somaErrada[8] ^ 0x5A);
    QByteArray semFim = a;
    // Byte 9, the last byte, is the end byte. Zeroing it gives the "no end byte" case.
    semFim[9] = 0x00;
    const QByteArray erro = Quadro(0xF1, {ErroFalhaDispositivo});
    const QByteArray erroParametro = Hex("0ac0d0f2020503740f");

    QTest::newRow("one sample frame") << QList<QByteArray>{a} << QStringList{"Q 04: " + ha};
    // The reader keeps a partial frame between calls. Three reads still make one frame.
    QTest::newRow("split over three reads") << QList<QByteArray>{a.left(2), a.mid(2, 5), a.mid(7)} << QStringList{"Q 04: " + ha};
    QTest::newRow("two frames in one read") << QList<QByteArray>{a + b} << QStringList{"Q 04: " + ha, "Q 04: " + hb};
    QTest::newRow("noise before a start byte")
        << QList<QByteArray>{Hex("ff1234") + a} << QStringList{"R 08: ff 12 34", "Q 04: " + ha};
    QTest::newRow("damaged checksum: the next frame is kept")
        << QList<QByteArray>{somaErrada + b} << QStringList{"D 00: " + QString::fromLatin1(somaErrada.toHex(' ')), "Q 04: " + hb};
    QTest::newRow("no end byte") << QList<QByteArray>{semFim, b}
                                 << QStringList{"D 09: " + QString::fromLatin1(semFim.toHex(' ')), "Q 04: " + hb};
    QTest::newRow("a frame cut short: the frame inside it is found")
        << QList<QByteArray>{a.left(6) + b}
        << QStringList{"D 00: " + QString::fromLatin1((a.left(6) + b.left(4)).toHex(' ')), "Q 04: " + hb};
    QTest::newRow("a length past any reply") << QList<QByteArray>{Hex("0ac0d00420") + b}
                                             << QStringList{"D 00: 0a c0 d0 04 20 " + hb, "Q 04: " + hb};
    QTest::newRow("a device error reply, shorter than a sample, then a sample")
        << QList<QByteArray>{erro + a} << QStringList{"E 04: " + QString::fromLatin1(erro.toHex(' ')), "Q 04: " + ha};
    QTest::newRow("an error reply naming its parameter") << QList<QByteArray>{erroParametro}
                                                         << QStringList{"E 05: 0a c0 d0 f2 02 05 03 74 0f"};
    QTest::newRow("samples, then the stop frame")
        << QList<QByteArray>{a + QuadroParada} << QStringList{"Q 04: " + ha, "Q 06: 0a c0 d0 06 00 6a 0f"};
    QTest::newRow("the stop frame lost: nothing after the samples")
        << QList<QByteArray>{a + b.left(3)} << QStringList{"Q 04: " + ha};
}

void TesteSessao::theReaderGivesFramesErrorsAndNoiseInOrder()
{
    QFETCH(QList<QByteArray>, partes);
    QFETCH(QStringList, esperado);
    LeitorQuadros leitor;
    QStringList lido;
    for (const QByteArray &parte : partes)
        for (const LeituraQuadro &leitura : leitor.Processa(Bytes(parte)))
            lido << Descreve(leitura);
    QCOMPARE(lido, esperado);
}

void TesteSessao::theReaderCountsWhatItReadAndDropped()
{
    LeitorQuadros leitor;
    QByteArray danificado = Amostra(7);
    danificado[8] = char(danificado[8] + 1);
    // 12 bytes are dropped: the 2 bytes of noise and the 10 of the damaged frame. The first 4
    // bytes of the last sample stay pending.
    leitor.Processa(Bytes(Hex("ffee") + Amostra(1) + danificado + Quadro(0xF1, {4}) + Amostra(2) + Amostra(3).left(4)));
    const ContagemQuadros &c = leitor.Contagem();
    QCOMPARE(c.Quadros, 3LL);
    QCOMPARE(c.ErrosDispositivo, 1LL);
    QCOMPARE(c.Danificados, 1LL);
    QCOMPARE(c.BytesDescartados, 12LL);
    QCOMPARE(int(leitor.Pendente().size()), 4);
    leitor.Reinicia();
    QVERIFY(leitor.Pendente().empty());
    // After Reinicia the pending bytes are gone. The rest of that sample has no start bytes, so it
    // reads as noise.
    QVERIFY(leitor.Processa(Bytes(Amostra(3).mid(4))).at(0).Natureza == LeituraQuadro::Tipo::Ruido);
}

void TesteSessao::aFrameSplitAtEveryByteIsOneFrame()
{
    LeitorQuadros leitor;
    const QByteArray fluxo = Amostra(0x0A0A0A) + QuadroParada;
    QStringList lido;
    // Feeds the stream one byte per call. Each frame must still be reported once, whole and in
    // order.
    for (qsizetype i = 0; i < fluxo.size(); ++i)
        for (const LeituraQuadro &leitura : leitor.Processa(Bytes(fluxo.mid(i, 1))))
            lido << Descreve(leitura);
    QCOMPARE(lido, (QStringList{"Q 04: " + QString::fromLatin1(Amostra(0x0A0A0A).toHex(' ')), "Q 06: 0a c0 d0 06 00 6a 0f"}));
}

void TesteSessao::connectingAndDisconnectingMoveBetweenTheEndStates()
{
    Bancada b;
    // A freshly connected session is stopped, not running.
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
    QVERIFY(b.sessao.Conectada());
    b.sessao.Desconecta();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Desconectada));
    QVERIFY(!b.sessao.Linha());
    // Only the two changes are reported. Connecting to the stopped state reports Parada once.
    QCOMPARE(b.estados, (QStringList{"Parada", "Desconectada"}));
}

void TesteSessao::anAutomaticRunStreamsUntilTheStopFrameAnswersTheDtrDrop()
{
    Bancada b;
    b.sessao.PreparaInicio();
    b.sessao.Inicia(true);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Transmitindo));
    b.Transmite({1, 2, 3});
    QCOMPARE(b.amostras, (QList<std::int32_t>{1, 2, 3}));
    // Para returns false because the automatic stop is not finished at once. The session waits in
    // Parando until the stop frame comes.
    QVERIFY(!b.sessao.Para());
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parando));
    QVERIFY(!b.linha->Dtr);
    QCOMPARE(b.linha->Pedidos(ComandoParar), 0); // the stop is the DTR drop
    // This pass reads the stop frame that the DTR drop queued. It ends the run, reports one end of
    // transmission and raises DTR again.
    b.sessao.Ocioso();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
    QCOMPARE(b.fins, 1);
    QVERIFY(b.linha->Dtr);
    const QString sep(27, '-');
    // The log ends with a block framed by 27 dashes. The block holds the "Parar:" title and the
    // stop frame's bytes under "Mensagem de envio".
    QVERIFY2(b.Log().endsWith(sep + "\nParar:\n" + sep + "\nMensagem de envio:\n0a c0 d0 06 00 6a 0f \n\n" + sep), qPrintable(b.Log()));
    // The interface starts again from the stopped state.
    b.sessao.Inicia(true);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Transmitindo));
}

void TesteSessao::aRunWhoseStopFrameIsLostEndsAfterASecondOfSilence()
{
    Bancada b;
    b.sessao.Inicia(true);
    // The DTR drop now brings no stop frame, so only the silence timer can end the stop.
    b.linha->ParaComDTR = false;
    b.Transmite({1});
    b.agora = 100;
    b.sessao.Para();
    b.agora = 900;
    b.Transmite({2}); // a frame still on its way restarts the second
    b.agora = 1800;
    b.sessao.Ocioso();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parando));
    // The last frame came at 900. At 1800 only 900 ms of silence have passed, so the session is
    // still stopping; at 1901 it is 1001 ms, past a second, so it stops.
    b.agora = 1901;
    b.sessao.Ocioso();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
    QCOMPARE(b.fins, 1);
    QCOMPARE(b.amostras, (QList<std::int32_t>{1, 2}));
    QVERIFY(b.linha->Dtr);
}

void TesteSessao::aStartWithoutReplyIsListenedForOnEveryPassUntilItComes()
{
    Bancada b;
    b.linha->RespondeInicio = false;
    b.sessao.Inicia(true);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Iniciando));
    QCOMPARE(b.sessao.TentativasInicio(), 1);
    // Each idle pass counts one more attempt, 1 to 3, without sending the start request again.
    // Only one start request is counted at the end.
    b.sessao.Ocioso();
    b.sessao.Ocioso();
    QCOMPARE(b.sessao.TentativasInicio(), 3);
    QCOMPARE(b.sessao.IntervaloOcioso(), 0);
    // The log shows the attempt count 3, then a timeout error block with code 01.
    QVERIFY(b.Log().contains(QStringLiteral("\n3\n\n") + QString(27, '-') + QStringLiteral("\nERRO: 01 - Erro de Timeout")));
    b.linha->Entrada += Quadro(FuncaoIniciar, {});
    b.sessao.Ocioso();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Transmitindo));
    // The late reply moves the session to streaming and resets the attempt count.
    QCOMPARE(b.sessao.TentativasInicio(), 0);
    QCOMPARE(b.linha->Pedidos(ComandoIniciar), 1);
}

void TesteSessao::stopGivesUpAStartThatNeverAnswers()
{
    Bancada b;
    b.linha->RespondeInicio = false;
    b.sessao.Inicia(true);
    // A stop while waiting for a start reply ends at once: Para returns true and the session is
    // stopped.
    QVERIFY(b.sessao.Para());
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
    QCOMPARE(b.sessao.TentativasInicio(), 0);
    QCOMPARE(b.fins, 1);
    const qsizetype linhas = b.log.size();
    b.sessao.Ocioso();
    // After that stop, an idle pass neither reads nor logs.
    QCOMPARE(b.log.size(), linhas); // no more listening
}

void TesteSessao::aManualRunReadsOneSampleAtATimeAndStopsByRequest()
{
    Bancada b;
    b.sessao.Inicia(false);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Manual));
    // Nothing streams in manual mode, and the pass does not read the line.
    b.linha->Entrada += Amostra(9);
    b.sessao.Ocioso();
    QVERIFY(b.amostras.isEmpty());
    // Clears the sample that the idle pass left unread. The read then gets only the scripted reply
    // to its request.
    b.linha->Entrada.clear();
    QList<std::uint32_t> lidas;
    // A manual read sends one read request and hands the reply frame to the callback. The scripted
    // line answers 150000.
    QVERIFY(b.sessao.Le(false, [&](const TQuadroCurto &q) { lidas << ValorAmostra(q.data()); }));
    QCOMPARE(lidas, QList<std::uint32_t>{150000});
    QVERIFY(b.Log().endsWith(QStringLiteral("Ler \"Manual\":\n%1\nMensagem de envio:\n0a c0 d0 04 00 6c 0f \n\nMensagem de retorno:\n\n%1")
                                 .arg(QString(27, '-'))));
    QVERIFY(b.sessao.Para());
    // In manual mode the stop goes out as an explicit stop request, which is confirmed at once.
    QCOMPARE(b.linha->Pedidos(ComandoParar), 1);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
}

void TesteSessao::anErrorReplyInTheStreamIsLoggedWholeAndTheNextFrameIsKept()
{
    Bancada b;
    b.sessao.Inicia(true);
    const QByteArray erro = Quadro(0xF1, {ErroFalhaDispositivo});
    // Two samples, the error reply, noise and a third sample all arrive in one pass. Every sample
    // still reaches the observer.
    b.linha->Entrada += Amostra(1) + erro + Amostra(2) + Hex("ff00ee") + Amostra(3);
    b.sessao.Ocioso();
    QCOMPARE(b.amostras, (QList<std::int32_t>{1, 2, 3}));
    // The error reply is logged with all its bytes, followed by the separator and the device fault
    // text with code 04.
    QVERIFY2(b.Log().contains(QStringLiteral("\n%1 \n%2\nERRO: 04 - Falha no Dispositivo").arg(QString::fromLatin1(erro.toHex(' ')), QString(27, '-'))),
             qPrintable(b.Log()));
    QVERIFY(b.Log().contains(QStringLiteral("ERRO: 08 - Início da Mensagem não encontrado")));
    QCOMPARE(b.sessao.Contagem().ErrosDispositivo, 1LL);
}

void TesteSessao::aCalibrationStopsTheSensorMeasuresTwiceAndGivesTheIndex()
{
    Bancada b;
    double carga = 10;
    // The provider returns the load, the number of samples to average and the rate. Here it is 10
    // kg, 3 samples and 150, as the three values averaged below show.
    b.sessao.Calibra(SensorCalibrado::Carga, [&] { return SessaoInterface::ParametrosCalibracao{carga, 3, 150}; });
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::EsperandoParada));
    QVERIFY(b.sessao.Calibrando());
    // A calibration first stops the sensor with a stop request and waits for its confirmation.
    QCOMPARE(b.linha->Pedidos(ComandoParar), 1);
    b.sessao.EsperaParada();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::CalibrandoSemCarga));
    QVERIFY(b.Log().contains(QStringLiteral("Calibração:")));
    b.Transmite({100000, 100002, 100004, 777777});
    // The fourth frame is past the 3 samples, so the session drops DTR. That frame is not
    // averaged: (100000 + 100002 + 100004) / 3 = 100002.
    QVERIFY(!b.linha->Dtr); // the frame after the last stops the sensor
    b.sessao.Ocioso();      // its stop frame: the next step
    QCOMPARE(b.zero, 100002);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::CalibrandoComCarga));
    b.Transmite({150000, 150000, 150000, 999999}); // the frame after the last is not counted
    b.sessao.Ocioso();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
    QCOMPARE(b.peso, 150000);
    // The index is (150000 − 100002) / 10 = 4999.8.
    QCOMPARE(b.indice, 4999.8);
    QCOMPARE(b.concluidas, 1);
    QCOMPARE(b.avisos, (QStringList{"Deixe o transdutor sem peso e clique em OK para efetuar a calibração.",
                                    "Calibração sem peso foi realizada com sucesso !",
                                    "Coloque a carga de 10,000 (kg) e clique em OK para efetuar a calibração!",
                                    "Calibração com peso foi realizada com sucesso !"}));
    QVERIFY(b.amostras.isEmpty()); // no sample went to a run
    // Each measuring step passes back through Parada before the next one starts.
    QCOMPARE(b.estados, (QStringList{"Parada", "EsperandoParada", "Parada", "CalibrandoSemCarga", "Parada",
                                     "CalibrandoComCarga", "Parada"}));
}

void TesteSessao::aMeasurementWhoseStopFrameIsLostGoesOnAfterASecond()
{
    // The potentiometer's session: the same steps, its own words, nothing logged.
    Bancada b(false);
    b.sessao.Calibra(SensorCalibrado::Potenciometro, [] { return SessaoInterface::ParametrosCalibracao{90, 2, 150}; });
    b.sessao.EsperaParada();
    b.linha->ParaComDTR = false;
    // Three frames fill the two samples, and the third drops DTR. No stop frame follows, because
    // ParaComDTR is off.
    b.Transmite({100000, 100000, 100000});
    QVERIFY(!b.linha->Dtr);
    // More than a second after the last frame, at 0, the idle pass moves on without a stop frame.
    b.agora = 1001;
    b.sessao.Ocioso();
    QCOMPARE(b.zero, 100000);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::CalibrandoComCarga));
    QCOMPARE(b.avisos.at(2), QStringLiteral("Coloque na Posição 90 e clique em OK para efetuar a calibração!"));
    QVERIFY(b.log.isEmpty());
}

void TesteSessao::aSensorThatNeverConfirmsTheStopIsAskedAgainAndGivenUp_data()
{
    QTest::addColumn<bool>("cancela");
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("five seconds") << false << 5 << "O sensor não confirmou a parada. Verifique a conexão e tente de novo.";
    QTest::newRow("a second click") << true << 1 << "Calibração cancelada.";
}

void TesteSessao::aSensorThatNeverConfirmsTheStopIsAskedAgainAndGivenUp()
{
    QFETCH(bool, cancela);
    QFETCH(int, pedidos);
    QFETCH(QString, mensagem);
    Bancada b;
    b.linha->ConfirmaParada = false;
    b.linha->ParaComDTR = false;
    // The stop is never confirmed. The clock stays at 0 here, so only the number of EsperaParada
    // calls leads to giving up. The bound of 60 calls keeps the loop finite.
    const auto parametros = [] { return SessaoInterface::ParametrosCalibracao{10, 3, 150}; };
    b.sessao.Calibra(SensorCalibrado::Carga, parametros);
    if (cancela)
        b.sessao.Calibra(SensorCalibrado::Carga, parametros);
    for (int tique = 0; tique < 60 && b.sessao.Calibrando(); ++tique)
        b.sessao.EsperaParada();
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::Parada));
    QCOMPARE(b.linha->Pedidos(ComandoParar), pedidos);
    // Only the failure message is shown. The first instruction never appears, and no step is
    // reported as done.
    QCOMPARE(b.avisos, QStringList{mensagem});
    QCOMPARE(b.concluidas, 0);
}

void TesteSessao::aClickDuringAMeasurementEndsItWithTheSamplesItHas()
{
    Bancada b;
    const auto parametros = [] { return SessaoInterface::ParametrosCalibracao{10, 600, 150}; };
    b.sessao.Calibra(SensorCalibrado::Carga, parametros);
    b.sessao.EsperaParada();
    b.Transmite({100000, 100010});
    b.linha->Entrada += Amostra(100020); // on its way when the click comes
    // The second click ends the unloaded measurement with the two samples it has: (100000 +
    // 100010) / 2 = 100005. The sample still in transit is not counted.
    b.sessao.Calibra(SensorCalibrado::Carga, parametros);
    QCOMPARE(b.zero, 100005);
    QCOMPARE(NomeEstado(b.sessao.Estado()), NomeEstado(EstadoSessao::CalibrandoComCarga));
    // DTR is high again after the measurement ends early.
    QVERIFY(b.linha->Dtr);
}

void TesteSessao::theSettingsFileIsWrittenAsTheToolAlwaysWroteIt()
{
    QTemporaryDir pasta;
    // Points the settings at an empty temporary directory. LeJanela then gives the defaults, such
    // as the force format %10.1f.
    qputenv("VYRAX_CONFIG_DIR", pasta.path().toUtf8());
    AjustesJanelaProtocolo janela = ajustes_protocolo::LeJanela();
    QCOMPARE(janela.FormatoForca, QStringLiteral("%10.1f"));
    janela.EixoYMax = QStringLiteral("20,000");
    QVERIFY(ajustes_protocolo::GravaJanela(janela));
    CalibracaoCarga cal;
    cal.Carga = 10;
    cal.CalZero = 100000;
    cal.CalPeso = 150000;
    cal.IndiceCorrecao = 5000;
    QVERIFY(ajustes_protocolo::GravaCalibracaoCarga(cal, QStringLiteral("5000,000")));
    CalibracaoPotenciometro pot;
    pot.potCalZero = 100000;
    pot.potCalPeso = 190000;
    pot.potIndiceCorrecao = 1000;
    QVERIFY(ajustes_protocolo::GravaCalibracaoPotenciometro(pot));
    QFile arquivo(RegistroIni(ajustes_protocolo::Chave).Arquivo());
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    // The file must match byte for byte. Keys are sorted within each section, decimals use a
    // comma, the index is written from the text passed in, and the section names are kept as
    // spelled.
    QCOMPARE(arquivo.readAll(), QByteArray("[Parametros]\nArredondamento=1\nCOM=0\nDecimais=1\nEixoY=0\nEixoYMax=20,000\nEixoYMin=\n"
                                           "LeituraAuto=0\nLeituraManual=1\nPosInicial=90\nSentido=0\nStrFmt=%10.1f\nencCOM=1\n"
                                           "potCOM=2\nrbDecimais=1\n\n[Paremetros]\nAmostras=2\n\n[Calibracao]\nCalPeso=150000\n"
                                           "CalSeg=4\nCalZero=100000\nCalibracaoTx=150\nCarga=10\nIndiceCorrecao=5000,000\n"
                                           "potCalPeso=190000\npotCalZero=100000\npotCarga=90\npotIndiceCorrecao=1000\n\n"));
    // Read back as written; garbage reads as the defaults.
    const CalibracaoCarga lida = ajustes_protocolo::LeCalibracaoCarga();
    QCOMPARE(lida.IndiceCorrecao, 5000.0);
    QCOMPARE(lida.Carga, 10.0);
    QVERIFY(RegistroIni(ajustes_protocolo::Chave).WriteString(QStringLiteral("Calibracao"), QStringLiteral("CalSeg"), QStringLiteral("x")));
    // A CalSeg that is not a number reads back as its default, 4.
    QCOMPARE(ajustes_protocolo::LeCalibracaoCarga().CalSeg, 4);
    QCOMPARE(ajustes_protocolo::LeCalibracaoPotenciometro().potIndiceCorrecao, 1000.0);
}

QTEST_GUILESS_MAIN(TesteSessao)
#include "test_sessao.moc"
