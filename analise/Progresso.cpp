/*
 * Builds a person's progress across evaluations. CalculaProgresso reads the person's result rows,
 * loads and analyses each evaluation with the chosen onset method, and passes the list to
 * MontaProgresso. MontaProgresso sorts the list by date and evaluation number and groups it by
 * condition, then splits each condition by direction and side. Every point after the first in a
 * series is compared with the point just before it. The comparison pools the typical error of both
 * points and tests the change against MDC95.
 */
#include "Progresso.h"

#include "Tfdados.h"

#include <algorithm>

namespace analise {

QString Condicao::Descricao() const
{
    // Without an antagonist, or with "NENHUMA", the middle part is the agonist alone.
    QString par = Agonica;
    if (!Antagonica.isEmpty() && Antagonica != QLatin1String("NENHUMA"))
        par += QLatin1Char('/') + Antagonica;
    return QStringList{Articulacao, par, Teste}.join(QStringLiteral(" · "));
}

double ErroTipico(double dp1, int n1, double dp2, int n2)
{
    // Pools the variances weighted by degrees of freedom, and a set counts only with at least two
    // repetitions and an SD present. E.g. dp1 = 10 and dp2 = 20, both with n = 3, give √((2·100 +
    // 2·400) / 4) = √250 ≈ 15,8. When only one set counts, its SD comes back unchanged.
    double soma = 0;
    int graus = 0;
    if (n1 > 1 && Tem(dp1)) {
        soma += (n1 - 1) * dp1 * dp1;
        graus += n1 - 1;
    }
    if (n2 > 1 && Tem(dp2)) {
        soma += (n2 - 1) * dp2 * dp2;
        graus += n2 - 1;
    }
    return graus > 0 ? std::sqrt(soma / graus) : Ausente;
}

Progresso MontaProgresso(const QString &avaliado, const MetodoInicio &metodo, std::vector<AvaliacaoAnalisada> avaliacoes)
{
    Progresso p;
    p.Avaliado = avaliado;
    p.Metodo = metodo;
    // A stable sort on (date, evaluation number) puts every series in time order, and the change
    // of each point is taken against the point just before it.
    std::stable_sort(avaliacoes.begin(), avaliacoes.end(), [](const AvaliacaoAnalisada &x, const AvaliacaoAnalisada &y) {
        return std::pair(x.Data, x.Resultado.Avaliacao) < std::pair(y.Data, y.Resultado.Avaliacao);
    });
    for (const AvaliacaoAnalisada &av : avaliacoes) {
        // An evaluation whose analysis carries a message adds no point and only a warning. The
        // next evaluation is then compared with the last one that did add a point.
        if (!av.Resultado.Mensagem.isEmpty()) {
            p.Avisos << av.Resultado.Mensagem;
            continue;
        }
        // A group is matched on the whole condition, and new groups are added in order of first
        // appearance.
        auto g = std::find_if(p.Grupos.begin(), p.Grupos.end(), [&](const GrupoProgresso &x) { return x.Qual == av.Qual; });
        if (g == p.Grupos.end()) {
            p.Grupos.push_back({av.Qual, {}});
            g = p.Grupos.end() - 1;
        }
        for (const Grupo &lado : av.Resultado.Grupos) {
            auto s = std::find_if(g->Series.begin(), g->Series.end(), [&](const SerieProgresso &x) {
                return x.Texto == lado.Texto && x.Lateral == lado.Lateral;
            });
            if (s == g->Series.end()) {
                g->Series.push_back({lado.Texto, lado.Lateral, {}});
                s = g->Series.end() - 1;
            }
            PontoProgresso ponto{av.Resultado.Avaliacao, av.Data, {}};
            for (size_t k = 0; k < ValoresProgresso.size(); ++k) {
                const Resumo &r = lado.Resumos[size_t(ValoresProgresso[k])];
                Medida &m = ponto.Medidas[k];
                m.Media = r.Media;
                m.DP = r.DP;
                m.N = r.N;
                // The first point of a series keeps only mean, SD and count, so its change,
                // typical error and MDC95 stay absent.
                if (s->Pontos.empty())
                    continue;
                const Medida &antes = s->Pontos.back().Medidas[k];
                // A value absent in either point leaves only that value uncompared; the other two
                // values of the point are still compared.
                if (!Tem(m.Media) || !Tem(antes.Media))
                    continue;
                m.Variacao = m.Media - antes.Media;
                m.ErroTipico = ErroTipico(antes.DP, antes.N, m.DP, m.N);
                // When there is no pooled error, the change is kept but MDC95 stays absent and
                // AlemMdc stays false. E.g. a change of 30 N with a typical error of 10 gives
                // MDC95 ≈ 27,7, so AlemMdc is true.
                if (Tem(m.ErroTipico)) {
                    m.Mdc95 = Mdc95(m.ErroTipico);
                    m.AlemMdc = std::abs(m.Variacao) > m.Mdc95;
                }
            }
            s->Pontos.push_back(ponto);
        }
    }
    return p;
}

bool CalculaProgresso(Tfdados &dados, const QString &avaliado, const MetodoInicio &metodo, Progresso &progresso,
                      QString *erro)
{
    const QList<Registro> linhas = dados.Linhas(QStringLiteral("TBresultados"), {{QStringLiteral("Avaliado"), avaliado}},
                                                {QStringLiteral("Data"), QStringLiteral("Avaliacao")});
    // With no rows, *erro gets the database's own error when it reported one. Otherwise it says
    // the person has no evaluations.
    if (linhas.isEmpty()) {
        if (erro)
            *erro = dados.Erro().isEmpty() ? QStringLiteral("Não há avaliações de %1.").arg(avaliado) : dados.Erro();
        return false;
    }
    std::vector<AvaliacaoAnalisada> avaliacoes;
    for (const Registro &r : linhas) {
        const auto texto = [&r](const char *campo) { return r.Valor(QLatin1String(campo)).toString(); };
        const int numero = r.Valor(QStringLiteral("Avaliacao")).toInt();
        Entrada entrada;
        // Any evaluation that cannot be loaded fails the whole progress, with CarregaEntrada's
        // error in *erro; `progresso` is left untouched.
        if (!CarregaEntrada(dados, numero, entrada, erro))
            return false;
        avaliacoes.push_back({{texto("Articulacao"), texto("Agonica"), texto("Antagonica"), texto("Tipo_do_Teste")},
                              r.Valor(QStringLiteral("Data")).toDate(),
                              Analisa(entrada, metodo)});
    }
    progresso = MontaProgresso(avaliado, metodo, std::move(avaliacoes));
    return true;
}

} // namespace analise
