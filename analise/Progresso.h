#pragma once
// Progress of one person across evaluations: for each joint, contraction
// pair and kind of test, the mean peak force, RFD 0–100 and impulse 0–200
// per direction and side at every evaluation, the change since the
// evaluation before, the minimal detectable change at 95 % (MDC95 = 1,96 ×
// √2 × typical error, the typical error pooled from the repetitions of the
// two evaluations compared) and whether the change is larger than it.

#include "Analise.h"

#include <QDate>

namespace analise {

// The values followed across evaluations.
inline constexpr std::array<int, 3> ValoresProgresso{ForcaPico, Rfd100, Impulso200};

// Evaluations are compared only within one of these.
struct Condicao {
    QString Articulacao, Agonica, Antagonica, Teste;
    bool operator==(const Condicao &) const = default;
    QString Descricao() const; // "JOELHO · FLEXÃO/EXTENSÃO · Teste Contínuo"
};

struct Medida {
    double Media = Ausente, DP = Ausente;
    int N = 0;
    // Against the evaluation before in the same series (absent for the first).
    double Variacao = Ausente, ErroTipico = Ausente, Mdc95 = Ausente;
    bool AlemMdc = false;
};

struct PontoProgresso {
    int Avaliacao = 0;
    QDate Data;
    std::array<Medida, 3> Medidas; // per ValoresProgresso
};

// One direction and side of one condition, in date order.
struct SerieProgresso {
    QString Texto, Lateral;
    std::vector<PontoProgresso> Pontos;
};

struct GrupoProgresso {
    Condicao Qual;
    std::vector<SerieProgresso> Series;
};

struct Progresso {
    QString Avaliado;
    MetodoInicio Metodo;
    std::vector<GrupoProgresso> Grupos;
    QStringList Avisos; // evaluations left out, and why
};

// One analysed evaluation of the person, as the progress takes it.
struct AvaliacaoAnalisada {
    Condicao Qual;
    QDate Data;
    Analise Resultado;
};

// The comparisons, from analyses already made (any order; sorted by date and number).
Progresso MontaProgresso(const QString &avaliado, const MetodoInicio &metodo, std::vector<AvaliacaoAnalisada> avaliacoes);

// Reads and analyses every evaluation of the person (name as stored, upper
// case). False with *erro when the database cannot be read or the person
// has no evaluation.
bool CalculaProgresso(Tfdados &dados, const QString &avaliado, const MetodoInicio &metodo, Progresso &progresso,
                      QString *erro);

// The typical error pooled from two sets of repetitions' SD and count
// (absent when neither has two repetitions), and MDC95 from it.
double ErroTipico(double dp1, int n1, double dp2, int n2);
inline double Mdc95(double erroTipico) { return 1.96 * std::sqrt(2.0) * erroTipico; }

} // namespace analise
