#pragma once
// The evaluation engine: one step per sample (ProcessaAmostra) keeps the
// sample table, detects contractions with their peak and mean, and runs the
// sequencing of cycles, rests, changes of side and the end of the test.
// Everything it shows or asks goes through PainelAvaliacao; starting and
// stopping acquisition through ControleLeitura. No window, no globals: the
// main window, the tests and the replay each own one.

#include "ConfiguracaoTeste.h"
#include "PainelAvaliacao.h"
#include "RegistroAmostra.h"
#include "TabelaRegistros.h"

// The acquisition routines the engine calls around its windows.
class ControleLeitura {
public:
    virtual ~ControleLeitura() = default;
    virtual void ParaLeitura() = 0;
    virtual bool IniciaLeitura() = 0;
    // Clears the batch entry at PosLote before a window opens.
    virtual void ZeraEntradaLote() = 0;
};

// Waiting, start and direction tracking (Deteccao.cpp): which samples
// belong to a contraction and which are pauses.
struct EstadoDeteccao {
    char Sentido = 'P';
    bool TesteIniciado = false;
    bool AguardandoContracao = false;
    bool SinalInvertido = false;
    // Two-direction schemes.
    int Positivo = 0;
    int Negativo = 0;
    bool AtivaP = true;
    bool AtivaN = false;
    bool PInvalido = false; // "SIM" when true
    bool NInvalido = true;
    // One-direction schemes.
    bool EmContracao = false;
};

// The running contraction and the record counters of the step
// (MotorAvaliacao.cpp: bookkeeping, completion, peak, clock).
struct EstadoContracao {
    double Pico = 0;
    double TempoPico = 0;
    int AmostraPico = 0;
    double Soma = 0;
    int Contagem = 0;
    int NumeroContracao = 0;
    int IndiceContracao = 1;
    int NumeroContracaoExibido = 1;
    int Processadas = 0;
    int DesdeRelogio = 0;
    int AmostrasIndice = 0; // samples of the current Contracao_Valida
    int AmGeral = 1;
    int RelogioMinutos = 0;
    int RelogioSegundos = 0;
    double MaximoExibido = 0;
    double KgfEscriturado = 0; // KGF the derived values were computed from
};

// Cycles, rests, sides and the end of the test (Sequenciamento.cpp).
struct EstadoSequenciamento {
    int ContadorCiclos = 1;
    int TotalContracoes = 0;
    bool PedidoPausa = false;
    bool LadoCompleto = false;
    bool FimTeste = false;
    bool TrocaLado = false;
    bool LadoContrario = false; // "1": the second side
    bool PrimeiroLado = true;   // "4s"
    int LadosCompletos = 0;     // "4s"
    int LadoAlternado = 0;      // "4i"
    bool Lado5iContrario = false;
    int Trocas5i = 0;
    // Counts shown by the rest and change-of-side windows.
    int CiclosCompletos = 0;
    int ContracoesCompletas = 0;
    int CiclosJanela4i = 0;
};

// What a journal of the running evaluation is told, in the order it
// happens: every force value handed to the engine, the end of each batch,
// the windows and their answers, and the end. With these the engine, which
// is deterministic, rebuilds the same records.
class DiarioMotor {
public:
    virtual ~DiarioMotor() = default;
    virtual void Amostra(double kgf) = 0;
    virtual void FimLote() = 0;
    virtual void JanelaAberta() = 0;
    virtual void JanelaFechada(RespostaJanela resposta, bool reiniciou) = 0;
    virtual void Fim(const FimAvaliacao &fim) = 0;
    // Time passes (every pass of the idle handler): what waits goes to disk when due.
    virtual void Pulso() {}
};

class MotorAvaliacao {
public:
    MotorAvaliacao(PainelAvaliacao &painel, ControleLeitura &leitura);

    // Resets the table and every counter and flag for a new evaluation.
    // pesoKg divides every per-kilogram value.
    void Inicia(const ConfiguracaoTeste &configuracao, double pesoKg);

    // One engine step for the sample AmostraAtual (kgf, signed). Call only
    // while NumAmostras() is below LimiteAmostras; nothing happens once the
    // evaluation has ended.
    void ProcessaAmostra(double AmostraAtual);

    // Ends the evaluation once: stops acquisition and hands over to the
    // host's SalvaAvaliacao. Later calls do nothing. When it ends inside an
    // engine step, NumAmostras() stays the count of that moment and the
    // record in progress is left as it was: the host saves after the step
    // and stores what a save made at that moment stores.
    void Encerra(const FimAvaliacao &fim);
    bool Encerrada() const { return m_encerrada; }

    // The journal of the evaluation (none by default); it stays across starts.
    void DefineDiario(DiarioMotor *diario) { m_diario = diario; }
    DiarioMotor *Diario() const { return m_diario; }

    const ConfiguracaoTeste &Configuracao() const { return m_cfg; }
    // Records 0 .. LimiteAmostras; the first NumAmostras() are kept samples.
    const TabelaRegistros &Amostras() const { return m_amostras; }
    TabelaRegistros &Amostras() { return m_amostras; }
    // Returns the records' memory once the evaluation is stored; they read
    // as empty afterwards and NumAmostras() keeps the count that was saved.
    void LiberaAmostras() { m_amostras.Libera(); }
    int NumAmostras() const { return m_numAmostras; }
    int ContadorCiclos() const { return m_seq.ContadorCiclos; }
    int TotalContracoes() const { return m_seq.TotalContracoes; }
    int NumeroContracaoExibido() const { return m_contracao.NumeroContracaoExibido; }
    // The elapsed time the clock shows, as the duration check reads it.
    int RelogioMinutos() const { return m_contracao.RelogioMinutos; }
    int RelogioSegundos() const { return m_contracao.RelogioSegundos; }
    bool TesteIniciado() const { return m_det.TesteIniciado; }
    bool AguardandoContracao() const { return m_det.AguardandoContracao; }

private:
    // Detection (Deteccao.cpp).
    void EsperaEInicio(int n, RegistroAmostra &r);
    void RamoDoisSentidos(int n, RegistroAmostra &r);
    void Ramo4s(int n, RegistroAmostra &r);
    void Ramo5s(int n, RegistroAmostra &r);
    void Ramo4i(RegistroAmostra &r);
    bool CicloInicial(int n, RegistroAmostra &r); // false: skip the rest of the branch
    void FimDeCicloContrario(int n, RegistroAmostra &r);
    void Repeticao4s(int n, RegistroAmostra &r);
    void Repeticao5sInicial(int n, RegistroAmostra &r);
    void Repeticao5sContraria(int n, RegistroAmostra &r);

    // Bookkeeping, completion and peak (MotorAvaliacao.cpp).
    void Escrituracao(int n, RegistroAmostra &r);
    bool CompletaContracao(int n, const RegistroAmostra &r) const;
    void ResumeContracao(int n, const RegistroAmostra &r);
    void AtualizaPico(int n, RegistroAmostra &r, bool negativo);
    void Derivados(RegistroAmostra &r) const;
    // A force in kgf and the seven figures derived from it: newtons, torque
    // (× lever arm) and each per kilogram of body weight.
    void Figuras(double kgf, double &KGF, double &N, double &KGF_KG, double &N_KG, double &KGFM, double &NM,
                 double &KGFM_KG, double &NM_KG) const;
    void RefrescaRelogio();

    // Sequencing (Sequenciamento.cpp).
    void Sequencia(int n, RegistroAmostra &r);
    void AbrePausa(const RegistroAmostra &r);
    void TrocaLado1(int n, RegistroAmostra &r);
    void TrocaLado4s(int n);
    void TrocaLado5i(int n);
    void TrocaLado4i(RegistroAmostra &r);
    // Shows a window (acquisition already stopped) and restarts acquisition
    // afterwards; a cancelled window or a failed restart ends the evaluation
    // and gives false.
    bool MostraJanela(const DadosJanela &dados);
    void Termina(const QString &etiqueta, Cor corUltimoPonto);

    // Small helpers.
    char SinalReferencia() const { return m_amostras[0].Pulso; }
    bool MudouSinal(int n, const RegistroAmostra &r) const { return n > 0 && r.Pulso != m_amostras[n - 1].Pulso; }
    int IntervaloAnterior(int n) const { return n > 0 ? m_amostras[n - 1].Intervalo : 0; }
    void Mascara(RegistroAmostra &r) const { r.KGF = 0; r.Intervalo = 1; }
    // Shares the text unless the record already holds that very text.
    static void Copia(QString &destino, const QString &origem)
    {
        if (destino.constData() != origem.constData() || destino.size() != origem.size())
            destino = origem;
    }
    void MudaCiclos(int novo);
    void MostraL133(const QString &texto);
    const QString &TextoL133(const QString &contracao, const QString &lateral) const;
    const QString &LadoAtual5i() const { return m_seq.Lado5iContrario ? m_cfg.LateralContraria : m_cfg.IniciaLateral; }

    PainelAvaliacao &m_painel;
    ControleLeitura &m_leitura;
    DiarioMotor *m_diario = nullptr;
    ConfiguracaoTeste m_cfg;
    double m_peso = 70;
    bool m_emNewtons = false;

    TabelaRegistros m_amostras;
    int m_numAmostras = 0;

    // Texts shared by every record, so that no sample allocates.
    QString m_null = QStringLiteral("Null");
    QString m_vazio;
    QString m_aguardando = QStringLiteral("Aguardando ...");
    QString m_l133[2][2]; // [initial/contrary contraction][first/second side]

    // What the screen was last told, so that an unchanged text or LED is not sent again.
    const QString *m_ultimoL133 = nullptr;
    const char *m_ultimoEsq = nullptr;
    int m_ultimoLed = -1;
    bool m_naoPlota = false; // the next processed sample is not plotted (after a window)
    bool m_encerrada = false;

    // Each step's state, reset by Inicia. The branch rules of a scheme
    // (Deteccao.cpp) read the side and the counters of sequencing and raise
    // its requests (a rest, a change of side, the end); sequencing puts
    // detection back into its waiting state after a window.
    EstadoDeteccao m_det;
    EstadoContracao m_contracao;
    EstadoSequenciamento m_seq;
};
