#pragma once
// The deficit and ratio summary of a saved evaluation: per side and
// contraction the largest force, the mean of the first and of the last three
// repetitions, the fatigue index, the agonist/antagonist ratios and the
// right/left ratios. Only the schemes that measure both sides and both
// contractions ("1", "5i") have one, and only when every side and
// contraction has exactly the configured number of repetitions.
//
// A figure whose divisor is 0 (a maximum or the initial force of 0 kgf) has
// no value: it is left empty (std::nullopt, null in the table) rather than
// stored as 0, which would read as a real ratio or as "no fatigue".

#include "Esquema.h"

#include <QString>

#include <optional>
#include <vector>

class GravacaoAvaliacao;

// One repetition row of the evaluation, in the order the rows were written.
struct RepeticaoDeficit {
    QString Lateral;
    QString Contracao_Texto;
    double KGF_MAX = 0;
};

struct LinhaDeficit {
    int Cont = 0;      // 1 .. 4
    QString Lateral;   // "Direita", "Direita", "Esquerda", "Esquerda"
    QString Contracao; // agonist, antagonist, agonist, antagonist
    double FMaxKgf = 0;
    double FInicialKgf = 0;
    double FFinalKgf = 0;
    std::optional<double> IndiceFadiga;
    // 0 on the agonist rows (1 and 3).
    std::optional<double> RelAgAn;
    std::optional<double> RelAnAg;
    // Only on row 1.
    std::optional<double> RelMaxAgDirMaxAgEsq;
    std::optional<double> RelMaxAgEsqMaxAgDir;
    std::optional<double> RelMaxAnDirMaxAnEsq;
    std::optional<double> RelMaxAnEsqMaxAnDir;
};

// The rows to write, none when the evaluation has no summary. repeticoes is
// the "NumeroRepeticao" setting; agonista and antagonista the starting and
// the opposite contraction of the test.
std::vector<LinhaDeficit> AnalisaDeficit(Esquema esquema, int repeticoes, const QString &agonista,
                                         const QString &antagonista, const std::vector<RepeticaoDeficit> &linhas);

// Appends the rows to TBdeficit within the save (the N·m figures are the kgf
// ones × 9.81). False after a failure: see gravacao.Erro().
bool GravaDeficit(GravacaoAvaliacao &gravacao, int avaliacao, const std::vector<LinhaDeficit> &linhas);
