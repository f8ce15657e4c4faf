#pragma once
// Recovery of evaluations that were never saved: the journals left in the
// folder "Recuperacao" by a program that was killed, crashed or lost power,
// or whose save failed and was kept for later. A journal is replayed
// through the same engine, which rebuilds the records the live test held,
// and stored as a save would store it, with its own evaluation number.

#include "DiarioAvaliacao.h"
#include "TabelaRegistros.h"
#include "AjustesVyrax.h"

#include <QStringList>

#include <functional>
#include <memory>

class Tfdados;

// The files of the folder that no running program is writing, oldest first;
// a commit mark whose journal is gone is removed on the way.
QStringList DiariosPendentes(const QString &pasta);

// "MARIA SOUZA, 05/03/2024 10:30, 1234 amostras": who, when and how much.
QString DescreveDiario(const LeituraDiario &diario);

// An evaluation rebuilt from its journal.
class Reconstrucao {
public:
    explicit Reconstrucao(const LeituraDiario &diario);
    ~Reconstrucao();

    const ConfiguracaoTeste &Configuracao() const;
    const CabecalhoAvaliacao &Cabecalho() const { return m_cabecalho; }
    const FimAvaliacao &Fim() const { return m_fim; }
    int NumAmostras() const;
    const TabelaRegistros &Amostras() const;

    // Stores it as the user's "Yes" to "Salvar esta Avaliação?" does.
    ResultadoSalvamento Salva(Tfdados &dados, const std::function<void(int, int)> &progresso = {},
                              const std::function<void(int)> &confirmando = {});

private:
    struct Motor;
    std::unique_ptr<Motor> m_motor;
    AjustesVyrax m_ajustes;
    CabecalhoAvaliacao m_cabecalho;
    FimAvaliacao m_fim;
};

// The number under which a save that committed just before its program
// stopped stored this journal's evaluation; 0 when it is not stored.
int AvaliacaoJaGuardada(Tfdados &dados, const QString &arquivo, const Reconstrucao &reconstrucao);

// The journal and its mark go.
void RemoveDiario(const QString &arquivo);

// What became of one journal.
struct Recuperada {
    // JaSalva: the commit of an earlier save had gone through; nothing is stored twice.
    enum class Estado { Salva, JaSalva, FalhaSalvar, Vazio, Recusado } estado = Estado::Recusado;
    QString Arquivo;
    int Avaliacao = 0;  // the number stored
    int Amostras = 0;
    QString Mensagem;   // in Portuguese: what was done, or why not
};

// Reads, rebuilds and saves one journal; the journal goes once it is stored
// (or when it holds nothing, or when a save that committed just before the
// program stopped had already stored it), and stays in place otherwise.
Recuperada RecuperaDiario(Tfdados &dados, const QString &arquivo,
                          const std::function<void(int, int)> &progresso = {});
