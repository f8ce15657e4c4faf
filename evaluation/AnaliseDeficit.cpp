/*
 * AnalisaDeficit sorts the repetition rows into four groups (right agonist, right antagonist, left
 * agonist, left antagonist), takes each group's largest force and the means of its first and last
 * three rows, and derives fatigue and ratio figures from them. GravaDeficit then writes those four
 * rows into one save. A missing or unequal group gives no rows at all.
 */
#include "AnaliseDeficit.h"

#include "RegistroAmostra.h"
#include "Tfdados.h"

#include <algorithm>
#include <array>

namespace {

// a ÷ b × 100; nothing when b is 0.
std::optional<double> Percentual(double a, double b)
{
    if (b == 0)
        return std::nullopt;
    return a / b * 100;
}

// Contracao points at the caller's agonista or antagonista, so the groups live only as long as
// those arguments. maximo starts at 0, so a group of negative forces has a maximum of 0.
struct Grupo {
    QString Lateral;
    const QString *Contracao;
    std::vector<double> forcas; // KGF_MAX of its rows, in table order
    double maximo = 0;
};

} // namespace

std::vector<LinhaDeficit> AnalisaDeficit(Esquema esquema, int repeticoes, const QString &agonista,
                                         const QString &antagonista, const std::vector<RepeticaoDeficit> &linhas)
{
    if (!esquema.DuasDirecoes() || !esquema.Bilateral())
        return {};
    // Without repetitions per group there is nothing to average.
    if (repeticoes <= 0 || linhas.size() < 24)
        return {};

    const QString direita = QStringLiteral("Direita"), esquerda = QStringLiteral("Esquerda");
    // This order fixes Cont: index 0 is right agonist, 3 is left antagonist; the i < 2 and i % 2
    // tests below rely on it.
    std::array<Grupo, 4> grupos{{{direita, &agonista, {}}, {direita, &antagonista, {}},
                                 {esquerda, &agonista, {}}, {esquerda, &antagonista, {}}}};
    // A row counts in every group it matches (both names may be the same).
    for (const RepeticaoDeficit &r : linhas)
        for (Grupo &g : grupos)
            if (r.Lateral == g.Lateral && r.Contracao_Texto == *g.Contracao) {
                g.forcas.push_back(r.KGF_MAX);
                g.maximo = std::max(g.maximo, r.KGF_MAX);
            }
    // Rows that match no group are ignored, so a group can still come up short here.
    for (const Grupo &g : grupos)
        if (int(g.forcas.size()) != repeticoes)
            return {};

    const double maxAgDir = grupos[0].maximo, maxAnDir = grupos[1].maximo, maxAgEsq = grupos[2].maximo,
                 maxAnEsq = grupos[3].maximo;
    std::vector<LinhaDeficit> saida;
    for (int i = 0; i < 4; ++i) {
        const std::vector<double> &f = grupos[i].forcas;
        // Example with six forces 10, 12, 11, 9, 8, 7: inicial = (10+12+11)/3 = 11, final_ =
        // (7+8+9)/3 = 8, fatigue = (1 − 8/11)·100 ≈ 27.3. With two forces 10, 20: inicial =
        // (10+20+20)/3 ≈ 16.7.
        const std::size_t ultimo = f.size() - 1;
        // Fewer than three rows: the boundary row counts again.
        const double inicial = (f[0] + f[std::min<std::size_t>(1, ultimo)] + f[std::min<std::size_t>(2, ultimo)]) / 3;
        const double final_ = (f[ultimo] + f[ultimo - std::min<std::size_t>(1, ultimo)]
                               + f[ultimo - std::min<std::size_t>(2, ultimo)])
                              / 3;
        LinhaDeficit l;
        l.Cont = i + 1;
        l.Lateral = grupos[i].Lateral;
        l.Contracao = *grupos[i].Contracao;
        l.FMaxKgf = grupos[i].maximo;
        l.FInicialKgf = inicial;
        l.FFinalKgf = final_;
        // When inicial is 0, IndiceFadiga stays empty.
        if (inicial != 0)
            l.IndiceFadiga = (1 - final_ / inicial) * 100;
        const bool direito = i < 2;
        if (i % 2 == 0) {
            l.RelAgAn = 0;
            l.RelAnAg = 0;
        } else {
            // Ratios compare the maxima of the same side, so both the right and the left
            // antagonist rows carry them.
            const double ag = direito ? maxAgDir : maxAgEsq, an = direito ? maxAnDir : maxAnEsq;
            l.RelAgAn = Percentual(ag, an);
            l.RelAnAg = Percentual(an, ag);
        }
        // The cross-side ratios go only on row 1, and each is empty when its divisor maximum is 0.
        if (i == 0) {
            l.RelMaxAgDirMaxAgEsq = Percentual(maxAgDir, maxAgEsq);
            l.RelMaxAgEsqMaxAgDir = Percentual(maxAgEsq, maxAgDir);
            l.RelMaxAnDirMaxAnEsq = Percentual(maxAnDir, maxAnEsq);
            l.RelMaxAnEsqMaxAnDir = Percentual(maxAnEsq, maxAnDir);
        }
        saida.push_back(std::move(l));
    }
    return saida;
}

bool GravaDeficit(GravacaoAvaliacao &gravacao, int avaliacao, const std::vector<LinhaDeficit> &linhas)
{
    // One record is reused for every row. Limpa clears it each time, so an empty optional figure
    // is not carried over from the previous row.
    Registro linha = GravacaoAvaliacao::NovoDeficit();
    const auto opcional = [&linha](const char *campo, const std::optional<double> &valor) {
        if (valor)
            linha.Define(QLatin1String(campo), *valor);
    };
    for (const LinhaDeficit &l : linhas) {
        linha.Limpa();
        linha.Define(QStringLiteral("Avaliacao"), double(avaliacao));
        linha.Define(QStringLiteral("Cont"), double(l.Cont));
        linha.Define(QStringLiteral("Lateral"), l.Lateral);
        linha.Define(QStringLiteral("Contracao"), l.Contracao);
        linha.Define(QStringLiteral("FMaxKgf"), l.FMaxKgf);
        linha.Define(QStringLiteral("FMaxNm"), l.FMaxKgf * FatorNewton);
        linha.Define(QStringLiteral("FInicialKgf"), l.FInicialKgf);
        linha.Define(QStringLiteral("FInicialNm"), l.FInicialKgf * FatorNewton);
        linha.Define(QStringLiteral("FFinalKgf"), l.FFinalKgf);
        linha.Define(QStringLiteral("FFinalNm"), l.FFinalKgf * FatorNewton);
        opcional("IndiceFadiga", l.IndiceFadiga);
        opcional("RelAgAn", l.RelAgAn);
        opcional("RelAnAg", l.RelAnAg);
        opcional("RelMaxAgDirMaxAgEsq", l.RelMaxAgDirMaxAgEsq);
        opcional("RelMaxAgEsqMaxAgDir", l.RelMaxAgEsqMaxAgDir);
        opcional("RelMaxAnDirMaxAnEsq", l.RelMaxAnDirMaxAnEsq);
        opcional("RelMaxAnEsqMaxAnDir", l.RelMaxAnEsqMaxAnDir);
        // Rows written before a failure stay appended.
        if (!gravacao.Deficit(linha))
            return false;
    }
    return true;
}
