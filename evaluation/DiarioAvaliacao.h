#pragma once
// The journal of a running evaluation: from the first sample handed to the
// engine until the evaluation is saved or deliberately discarded, what it
// takes to rebuild it is appended to a file in the folder "Recuperacao"
// beside the database: the header and the settings the start fixed, every
// force value handed to the engine with the batch boundaries, the windows
// with their answers and the end. Written in checksummed blocks to a file
// opened once and only appended to, synced to the disk at least every half
// second; read back, it is trusted only as far as its checks hold.

#include "MotorAvaliacao.h"
#include "SalvamentoAvaliacao.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

// What the start fixed.
struct InicioDiario {
    QString Programa;               // "vyrax", "vyrax-cli"
    CabecalhoAvaliacao Cabecalho;   // number shown, date, person
    QMap<QString, QString> Ajustes; // section "Dados" as the start left it
    NomesContracao Nomes;
    double Peso = 70;
};

// One mark between the force values, at `Posicao` values from the start.
struct EventoDiario {
    enum class Tipo { FimLote, JanelaAberta, JanelaFechada, Fim };
    Tipo tipo = Tipo::FimLote;
    std::size_t Posicao = 0;
    RespostaJanela Resposta = RespostaJanela::Continuar;
    bool Reiniciou = false;
    FimAvaliacao fim;
};

struct LeituraDiario {
    enum class Estado {
        Completo,   // every byte passed its checks
        Danificado, // the tail failed its checks: what came before is kept
        Vazio,      // a journal of ours that holds no evaluation
        Estranho,   // not a journal of this program and format version
        Ilegivel,   // the file could not be read
    };
    Estado estado = Estado::Estranho;
    QString Erro; // what was wrong, in Portuguese
    InicioDiario Inicio;
    std::vector<double> Valores;
    std::vector<EventoDiario> Eventos;
    qint64 BytesValidos = 0;
};

LeituraDiario LeDiario(const QString &arquivo);

// A save writes the number it is about to commit beside the journal, synced,
// just before the commit: a journal still found with that mark may have been
// stored by a commit that went through in the moment before the program
// stopped. The mark goes with the journal.
QString ArquivoConfirmacao(const QString &arquivo);
void MarcaConfirmacao(const QString &arquivo, int avaliacao);
int LeMarcaConfirmacao(const QString &arquivo); // 0 when there is none

class DiarioAvaliacao final : public DiarioMotor {
public:
    // Pending values and marks go to the disk at least this often.
    static constexpr std::chrono::milliseconds IntervaloGravacao{400};
    static inline const QString NomePasta = QStringLiteral("Recuperacao");
    static inline const QString Extensao = QStringLiteral(".diario");

    // The folder of the journals of a database folder.
    static QString Pasta(const QString &pastaBanco);

    // Creates the folder when needed and a journal of its own in it, with
    // the header and the start written and synced. Nullptr and *erro when
    // the folder or the file cannot be written.
    static std::unique_ptr<DiarioAvaliacao> Cria(const QString &pasta, const InicioDiario &inicio, QString *erro);
    ~DiarioAvaliacao() override; // closes the file and leaves it in place

    QString Arquivo() const { return m_arquivo; }
    // A write or a sync failed: the rest of this evaluation is not journaled.
    bool Falhou() const { return m_falhou; }
    QString Erro() const { return m_erro; }

    // The evaluation was saved or deliberately discarded: the journal goes.
    bool Remove();
    // The save is about to commit evaluation `avaliacao` (see MarcaConfirmacao).
    void Confirmando(int avaliacao) { MarcaConfirmacao(m_arquivo, avaliacao); }

    void Amostra(double kgf) override { m_pendentes.push_back(kgf); }
    void FimLote() override;
    void JanelaAberta() override;
    void JanelaFechada(RespostaJanela resposta, bool reiniciou) override;
    void Fim(const FimAvaliacao &fim) override;
    void Pulso() override;

private:
    struct Sincronia;

    DiarioAvaliacao(int fd, QString arquivo);
    void Valores(char tipo);
    // Appends the pending block. The sync to the disk runs on a thread of
    // its own unless `espera`: a slow disk must not hold the window thread
    // in the middle of a test, and what was written survives the program
    // being killed either way.
    bool Grava(bool espera = false);

    int m_fd = -1;
    std::unique_ptr<Sincronia> m_sincronia;
    QString m_arquivo;
    QByteArray m_bloco;
    std::vector<double> m_pendentes;
    quint32 m_sequencia = 0;
    std::chrono::steady_clock::time_point m_ultimaGravacao;
    bool m_falhou = false;
    QString m_erro;
};
