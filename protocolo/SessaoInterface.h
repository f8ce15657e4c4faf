#pragma once
// One acquisition interface on one serial line, as the tool drives it: the
// connection, the numbered exchanges (identify, configure, start, read,
// re-read, stop) with their log blocks, the stream read through a
// LeitorQuadros, the start that is listened for again while its reply does
// not come, the stop by lowering DTR with its second of grace, and the
// two-point calibration (stop the sensor, measure without load, measure with
// the load, the index). The tool runs two: the load cell's interface and the
// potentiometer's.
//
// Everything the session is doing is its one Estado(). It owns no window: it
// tells its Observador what happened (log lines, samples, the end of a
// stream, a calibration's steps and the boxes the technician must answer)
// and the window shows it. Its line is a LinhaSessao: LinhaPorta over a
// serial port, or any line a test gives.

#include "CalibracaoProtocolo.h"
#include "LeitorQuadros.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

// What the session needs of a serial line.
class LinhaSessao {
public:
    virtual ~LinhaSessao() = default;
    virtual void Envia(std::span<const std::uint8_t> bytes) = 0;
    // The bytes waiting now, at most destino.size(), without waiting.
    virtual int Le(std::span<std::uint8_t> destino) = 0;
    // True once a byte waits to be read, waiting at most timeoutMs.
    virtual bool Aguarda(int timeoutMs) = 0;
    virtual void DefineDTR(bool alto) = 0;
    // Drops what was received and not read, and what waits to be sent.
    virtual void Purga() = 0;
};

// A serial port of the tool (8 data bits, no parity, no flow control).
class LinhaPorta : public LinhaSessao {
public:
    // Null when the port cannot be opened.
    // `erro`, when given, gets the system's reason for a refused open.
    static std::unique_ptr<LinhaPorta> Abre(const QString &nome, int baud, int bitsParada, int buffer,
                                            int *erro = nullptr);
    ~LinhaPorta() override;
    void Envia(std::span<const std::uint8_t> bytes) override;
    int Le(std::span<std::uint8_t> destino) override;
    bool Aguarda(int timeoutMs) override;
    void DefineDTR(bool alto) override;
    void Purga() override;
    const TBlockSerial &Porta() const { return *m_porta; }

private:
    explicit LinhaPorta(TPorta porta) : m_porta(std::move(porta)) {}
    TPorta m_porta;
};

enum class EstadoSessao {
    Desconectada,
    Parada,             // connected, nothing streams
    Iniciando,          // the start's reply is listened for again on every idle pass
    Manual,             // started for reads one at a time
    Transmitindo,       // the interface streams samples
    Parando,            // DTR lowered: the stop frame (or a second of silence) ends the stream
    EsperandoParada,    // a calibration asked the sensor to stop and waits for its confirmation
    CalibrandoSemCarga, // the first measurement (no load, 0 degrees)
    CalibrandoComCarga, // the second measurement (the known load or angle)
};
QString NomeEstado(EstadoSessao estado);

// Which sensor a calibration is for: it decides the words of its boxes.
enum class SensorCalibrado { Carga, Potenciometro };

class SessaoInterface {
public:
    struct Observador {
        std::function<void(const QStringList &linhas)> Registro;
        std::function<void(EstadoSessao)> Estado;
        // A start was confirmed: the run begins (automatic: it streams).
        std::function<void(bool automatica)> Iniciada;
        // A sample frame of the stream (Transmitindo or Parando).
        std::function<void(std::int32_t bruto, const LeituraQuadro &quadro)> Amostra;
        // The stream ended: stop frame or silence after the DTR drop, or the sensor stopped by itself.
        std::function<void()> FimTransmissao;
        // A box the technician answers before the session goes on.
        std::function<void(const QString &titulo, const QString &texto, bool erro)> Aviso;
        // Calibration: a measurement begins with `total` samples; `contadas` so far; 0 also when it ends.
        std::function<void(int total)> InicioMedicao;
        std::function<void(int contadas)> ProgressoCalibracao;
        std::function<void(int media)> ZeroMedido;
        // Before the box of success; Concluida after it.
        std::function<void(int media, double indice)> Calibrado;
        std::function<void()> Concluida;
    };
    // What a calibration reads from the window when it needs it.
    struct ParametrosCalibracao {
        double Carga = 0;  // kg, or degrees
        int Amostras = 0;  // per measurement
        int Taxa = 150;    // Hz of the configure frame
    };

    // `registraTrocas`: the exchanges and stream errors are written to the log
    // (the potentiometer's are not).
    explicit SessaoInterface(bool registraTrocas = true);
    ~SessaoInterface();
    SessaoInterface(const SessaoInterface &) = delete;
    SessaoInterface &operator=(const SessaoInterface &) = delete;

    void DefineObservador(Observador observador) { m_obs = std::move(observador); }
    // Milliseconds of a monotonic clock (tests give their own).
    void DefineRelogio(std::function<qint64()> relogio) { m_relogio = std::move(relogio); }

    EstadoSessao Estado() const { return m_estado; }
    bool Conectada() const { return m_estado != EstadoSessao::Desconectada; }
    // A run streams or is stopping.
    bool EmCorrida() const { return m_estado == EstadoSessao::Transmitindo || m_estado == EstadoSessao::Parando; }
    bool Calibrando() const;
    const LinhaSessao *Linha() const { return m_linha.get(); }
    const ContagemQuadros &Contagem() const { return m_leitor.Contagem(); }
    int TentativasInicio() const { return m_tentativas; }

    // Takes the line (anything waiting on it is dropped) / lets it go.
    void Conecta(std::unique_ptr<LinhaSessao> linha);
    void Desconecta();

    // The exchanges, each written to the log as a block. False when the reply
    // did not come or was not the one asked for (the log says why).
    bool Identifica(TQuadroCurto &resposta);
    // `cabecalho` opens the block; the configure frame for `taxa` with `modo`.
    bool Configura(const QStringList &cabecalho, int taxa, std::uint8_t modo);
    // Before a start: the line is emptied and DTR raised (a countdown may follow).
    void PreparaInicio();
    // Sends the start; without a reply the session goes on listening from the
    // idle pass (Iniciando) until the reply, 10 000 tries or Para().
    void Inicia(bool automatica);
    // A read ("Ler") or a re-read ("Reler"); the reply's samples go to `amostras`
    // before the block closes.
    bool Le(bool releitura, const std::function<void(const TQuadroCurto &)> &amostras);
    // A streaming run: lowers DTR (the interface answers with its stop frame).
    // Otherwise the stop request; true when it was confirmed.
    bool Para();

    // A click on "Calibrar": starts a calibration, ends the measurement under
    // way with the samples it has, or cancels the wait for the sensor's stop.
    void Calibra(SensorCalibrado sensor, std::function<ParametrosCalibracao()> parametros);
    // Ends a calibration with the box `texto` (a disconnected sensor).
    void FalhaCalibracao(const QString &texto);
    // Configures with `modo` and starts a stream outside a run (the
    // potentiometer's positions); false, with the box, when the start fails.
    bool IniciaTransmissao(int taxa, std::uint8_t modo);

    // The idle pass: the stream's bytes through the reader, the start's
    // reply, the stop's grace. The session's own timer calls it; tests too.
    void Ocioso();
    // One tick (100 ms) of the wait for a calibration's stop confirmation.
    void EsperaParada();
    int IntervaloOcioso() const { return m_ocioso.interval(); }

private:
    qint64 Agora() const { return m_relogio ? m_relogio() : m_desde.elapsed(); }
    void MudaEstado(EstadoSessao estado);
    void Registra(const QStringList &linhas);
    void Avisa(const QString &titulo, const QString &texto, bool erro = false);
    void Envia(std::span<const std::uint8_t> bytes);
    void Envia(std::string_view comando) { Envia(std::span(reinterpret_cast<const std::uint8_t *>(comando.data()), comando.size())); }
    void EnviaBloco(const QString &titulo, std::string_view comando);
    void DTR(bool alto);
    void Purga();
    // Reads until the next frame, error reply or damaged frame, or the time-out.
    bool Recebe(std::uint8_t funcao, int timeoutMs);
    bool Alimenta(int timeoutMs);
    void MostraErro();
    bool EnviaConfiguracao(int taxa, std::uint8_t modo);
    bool Transmite() const;
    void Trata(const LeituraQuadro &leitura);
    void PedeParadaDTR();
    void FimTransmissao();
    void EsperaInicio();
    void ConcluiInicio(int tentativas);
    void ContinuaCalibracao();
    bool ConfiguraSensor(int taxa, std::uint8_t modo);
    bool IniciaMedicao();
    // Raises DTR and starts the stream; a start without its reply fails the calibration.
    bool IniciaFluxo();
    void AmostraCalibracao(std::int32_t bruto);
    void FimMedicao();
    void PassoCalibracao(bool semCarga);
    void EncerraFluxo();

    bool m_registraTrocas;
    Observador m_obs;
    std::function<qint64()> m_relogio;
    QElapsedTimer m_desde;
    EstadoSessao m_estado = EstadoSessao::Desconectada;
    std::unique_ptr<LinhaSessao> m_linha;
    LeitorQuadros m_leitor;
    std::deque<LeituraQuadro> m_fila; // read and not yet taken
    LeituraQuadro m_resposta;         // the last reply, or what came instead
    int m_erro = ErroNenhum;
    bool m_automatica = false;
    int m_tentativas = 0;
    std::optional<qint64> m_paradaDesde; // DTR lowered at; the stop frame is awaited
    qint64 m_ultimaChegada = 0;
    // Calibration.
    SensorCalibrado m_sensor = SensorCalibrado::Carga;
    std::function<ParametrosCalibracao()> m_parametros;
    MedicaoMedia m_medicao;
    int m_zero = 0;
    int m_esperaParada = 0; // ticks of EsperandoParada
    QTimer m_ocioso;
    QTimer m_tickParada;
};
