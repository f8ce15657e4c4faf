/*
 * Fills a chart with one contraction's force curve or with a value's progress across evaluations.
 * MontaCurva plots force on a time axis that is zero at the onset, starting up to 0,3 s earlier.
 * It adds the threshold point, the window forces, and the segment of the steepest RFD.
 * MontaGraficoProgresso gives each evaluation of a group one x position in date order and draws
 * every series as a line plus labelled dots. Both begin with RemoveSeries, so calling again
 * replaces the previous content.
 */
#include "GraficosAnalise.h"

#include "Grafico.h"

namespace analise {

namespace {

const QColor CorCurva{0, 0, 128};
const QColor CorInicio{0, 128, 0};
const QColor CorJanelas{255, 140, 0};
const QColor CorRfd{220, 0, 0};
const std::array<QColor, 4> CoresSeries{QColor(0, 128, 0), QColor(0, 0, 128), QColor(200, 0, 0), QColor(160, 100, 0)};

} // namespace

// valor indexes ValoresProgresso, not the Valor enum.
QString TituloProgresso(int valor) { return TituloValor(ValoresProgresso[size_t(valor)]); }

void MontaCurva(grafico::Grafico &g, const Entrada &e, const Analise &a, int indice)
{
    g.RemoveSeries();
    g.DefineLegenda(true);
    g.EixoX.Titulo = QStringLiteral("Tempo desde o início (s)");
    g.EixoX.Formato = QStringLiteral("0.00");
    g.EixoY.Titulo = QStringLiteral("Força (N)");
    g.EixoY.Formato = QStringLiteral("0");
    // An index out of range leaves only the axes and an empty title.
    if (indice < 0 || size_t(indice) >= a.Contracoes.size()) {
        g.DefineTitulo(QString());
        return;
    }
    const Contracao &c = a.Contracoes[size_t(indice)];
    g.DefineTitulo(QStringLiteral("Contração %1 · %2 %3 · %4").arg(c.Numero).arg(c.Texto, c.Lateral, a.Metodo.Nome()));
    const double f = e.Frequencia;
    const double x0 = c.IndiceInicio;
    // Example: x0 = 100,5, f = 1000, i = 110 → 0,0095 s.
    const auto tempo = [&](double x) { return (x - x0) / f; };

    grafico::Serie &curva = g.NovaSerie(grafico::TipoSerie::Linha);
    curva.DefineCor(CorCurva);
    curva.DefineTitulo(QStringLiteral("Força"));
    // Up to 0,3 s before the onset, but never before the rest starts.
    const int desde = std::max(c.InicioRepouso, int(std::floor(x0 - 0.3 * f)));
    for (int i = desde; i <= c.Ultima; ++i)
        curva.Adiciona(tempo(i), ForcaNaDirecao(e, c, i));

    grafico::Serie &inicio = g.NovaSerie(grafico::TipoSerie::Pontos);
    inicio.DefineCor(CorInicio);
    inicio.DefineEspessura(5);
    inicio.DefineTitulo(QStringLiteral("Início (limiar %1 N)").arg(grafico::FormataNumero(c.Limiar, QStringLiteral("0.0"))));
    // The onset sits at time 0, at the height of the threshold.
    inicio.Adiciona(0, c.Limiar);

    grafico::Serie &janelas = g.NovaSerie(grafico::TipoSerie::Pontos);
    janelas.DefineCor(CorJanelas);
    janelas.DefineEspessura(5);
    janelas.DefineTitulo(QStringLiteral("50, 100 e 200 ms"));
    // Placed at their nominal times, only for the windows that have a value.
    for (int v : {Forca50, Forca100, Forca200})
        if (Tem(c.Valores[size_t(v)]))
            janelas.Adiciona(v == Forca50 ? 0.05 : v == Forca100 ? 0.1 : 0.2, c.Valores[size_t(v)]);

    if (Tem(c.Valores[RfdPico])) {
        grafico::Serie &rfd = g.NovaSerie(grafico::TipoSerie::Linha);
        rfd.DefineCor(CorRfd);
        rfd.DefineEspessura(3);
        rfd.DefineTitulo(QStringLiteral("RFD de pico (%1 N/s)").arg(grafico::FormataNumero(c.Valores[RfdPico], QStringLiteral("#,##0"))));
        const double meio = c.TempoRfdPico;
        const double inicioJanela = meio - c.JanelaRfdPico / 2;
        // The window's start is taken back to a sample index and rounded. Example: middle 0,0145 s
        // and window 0,02 s give a start of 0,0045 s; with x0 = 100,5 and f = 1000 this is index
        // 105, ending at 125.
        const double xi = x0 + inicioJanela * f;
        rfd.Adiciona(inicioJanela, ForcaNaDirecao(e, c, int(std::lround(xi))));
        rfd.Adiciona(inicioJanela + c.JanelaRfdPico, ForcaNaDirecao(e, c, int(std::lround(xi)) + int(std::lround(c.JanelaRfdPico * f))));
    }
}

void MontaGraficoProgresso(grafico::Grafico &g, const GrupoProgresso &grupo, int valor)
{
    g.RemoveSeries();
    g.DefineLegenda(true);
    g.DefineTitulo(grupo.Qual.Descricao());
    g.EixoX.Titulo = QStringLiteral("Avaliação");
    g.EixoX.Formato = QStringLiteral("0");
    g.EixoY.Titulo = TituloProgresso(valor);
    g.EixoY.Formato = ValoresProgresso[size_t(valor)] == Impulso200 ? QStringLiteral("0.00") : QStringLiteral("0");
    // Every evaluation of the group gets one x position, in date order.
    std::vector<std::pair<QDate, int>> avaliacoes;
    for (const SerieProgresso &s : grupo.Series)
        for (const PontoProgresso &p : s.Pontos)
            avaliacoes.emplace_back(p.Data, p.Avaliacao);
    // Sorted by date, then evaluation. unique removes an evaluation that appears in several
    // series, so it keeps one x.
    std::sort(avaliacoes.begin(), avaliacoes.end());
    avaliacoes.erase(std::unique(avaliacoes.begin(), avaliacoes.end()), avaliacoes.end());
    double maximo = 0;
    for (size_t k = 0; k < grupo.Series.size(); ++k) {
        const SerieProgresso &s = grupo.Series[k];
        // Colours repeat after four series.
        const QColor cor = CoresSeries[k % CoresSeries.size()];
        grafico::Serie &linha = g.NovaSerie(grafico::TipoSerie::Linha);
        linha.DefineCor(cor);
        linha.DefineEspessura(2);
        linha.DefineTitulo(s.Texto + QLatin1Char(' ') + s.Lateral);
        // The evaluations as dots with their values over the line.
        grafico::Serie &pontos = g.NovaSerie(grafico::TipoSerie::Pontos);
        pontos.DefineCor(cor);
        pontos.DefineEspessura(4);
        pontos.DefineMarcas(true);
        pontos.DefineFormatoMarcas(g.EixoY.Formato);
        for (const PontoProgresso &p : s.Pontos) {
            const double media = p.Medidas[size_t(valor)].Media;
            if (!Tem(media))
                continue;
            const auto posicao = std::find(avaliacoes.begin(), avaliacoes.end(), std::pair(p.Data, p.Avaliacao));
            // Positions start at 1.
            const int x = int(posicao - avaliacoes.begin()) + 1;
            linha.Adiciona(x, media);
            pontos.Adiciona(x, media);
            // The label belongs to the point just added.
            linha.DefineRotulo(linha.Contagem() - 1,
                               QStringLiteral("%1 (%2)").arg(p.Data.toString(QStringLiteral("dd/MM/yy"))).arg(p.Avaliacao));
            // Starts at 0, so negative means never lower the axis top.
            maximo = std::max(maximo, media);
        }
    }
    // From zero, with room for the value marks over the highest dot.
    g.DefineEixoY(0, maximo > 0 ? maximo * 1.15 : 1);
    g.EixoX.Automatico = false;
    g.EixoX.Minimo = 0.5;
    // Half a unit past the first and last positions, so the end dots are not on the frame.
    g.EixoX.Maximo = double(avaliacoes.size()) + 0.5;
}

} // namespace analise
