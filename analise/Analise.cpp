/*
 * Cuts an evaluation's samples into contractions, measures each one against the rest before it,
 * and sums the results up per direction and side. Analisa walks the samples and cuts runs that
 * have Intervalo 0 and one number and side. It hands each run to MedeContracao, which fills the
 * baseline, the threshold, the onset, the peak, the window forces, the RFDs and the impulses, and
 * marks unreliable values with their reasons. The end of each effort, found from its threshold,
 * becomes the start of the next contraction's rest. Resume then groups the contractions by text
 * and side, ranks each group by peak, and compares the first two sides of each text for symmetry.
 */
#include "Analise.h"

#include "BufferResultados.h"
#include "Numeros.h"
#include "Tfdados.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace analise {

namespace {

constexpr double BaseDuracao = 0.300;    // s of rest the baseline is taken from
constexpr double BaseMinima = 0.050;     // s: a shorter baseline is not reliable
constexpr double LimiarMinimo = 2.0;     // N above the baseline, for the SD methods
// Width of the steepest-slope window; MedeContracao rounds it to whole sample periods, with one
// period at the least.
constexpr double JanelaRfdPico = 0.020;  // s
// A window holding fewer sampling periods than this is not reliable; at
// 50 Hz the 0–50 ms window (2,5 periods) is one of them.
constexpr double PeriodosMinimos = 3.0;
// Window k fills Forca50+k and Rfd50+k, and for k > 0 also Impulso100+k−1; there is no 50 ms
// impulse.
constexpr std::array<double, 3> Janelas{0.050, 0.100, 0.200};

// In the order of the Valor enum, which ColunaValor indexes directly.
constexpr std::array<const char *, NumValores> Colunas{
    "Inicio_s",     "Forca_Pico_N", "Tempo_Pico_s", "Forca_50_N",       "Forca_100_N",      "Forca_200_N",
    "RFD_0_50_Ns",  "RFD_0_100_Ns", "RFD_0_200_Ns", "RFD_Pico_Ns",      "Impulso_0_100_Ns", "Impulso_0_200_Ns",
    "Impulso_Total_Ns"};

// The force of one contraction's stretch (its rest and itself), sampled at
// whole indices and read between them on the straight line.
class Curva {
public:
    // Keeps references only, so the Entrada and the Contracao must outlive the Curva.
    Curva(const Entrada &e, const Contracao &c) : m_e(e), m_c(c) {}
    double F(int i) const { return ForcaNaDirecao(m_e, m_c, i); }
    // x a fractional index within [InicioRepouso, Ultima].
    double Em(double x) const
    {
        // Example: x = 10,25 gives i = 10 and t = 0,25, so F(10) + (F(11) − F(10)) × 0,25; at or
        // past Ultima the last sample's force is held.
        const int i = std::clamp(int(std::floor(x)), m_c.InicioRepouso, m_c.Ultima);
        if (i >= m_c.Ultima)
            return F(m_c.Ultima);
        const double t = x - i;
        return F(i) + (F(i + 1) - F(i)) * t;
    }
    // Integral of (force − base) over [a, b] in index units, by trapezoids
    // between the samples and the interpolated ends; times the period gives N·s.
    double Integral(double a, double b, double base) const
    {
        double soma = 0;
        double x = a;
        while (x < b) {
            const double proximo = std::min(b, std::floor(x) + 1);
            soma += (Em(x) + Em(proximo) - 2 * base) / 2 * (proximo - x);
            x = proximo;
        }
        return soma;
    }

private:
    const Entrada &m_e;
    const Contracao &m_c;
};

// The reason is added once, so windows that fail for the same cause list it a single time.
void Marca(Contracao &c, std::initializer_list<int> valores, const QString &motivo)
{
    for (int v : valores)
        c.Confiavel[size_t(v)] = false;
    if (!c.Motivos.contains(motivo))
        c.Motivos << motivo;
}

// Seconds to whole milliseconds, e.g. 0,05 → "50".
QString Milissegundos(double janela) { return QString::number(qRound(janela * 1000)); }

// Order matters: baseline, then threshold, then onset, then everything measured from the onset.
// Values start absent and reliable, so a value whose window is never reached stays absent.
void MedeContracao(const Entrada &e, Contracao &c, const MetodoInicio &metodo)
{
    const double f = e.Frequencia;
    const Curva curva(e, c);
    c.Valores.fill(Ausente);
    c.Confiavel.fill(true);

    // The rise's foot: back from the contraction's first sample while the
    // force keeps falling. The baseline ends there, so the start of the rise
    // that the engine still counted as rest never lifts it.
    int pe = c.Primeira;
    // Each step back needs the earlier sample to be strictly lower, so a flat stretch stops the
    // walk.
    while (pe - 1 >= c.InicioRepouso && curva.F(pe - 1) < curva.F(pe))
        --pe;
    // Keeps the contraction's own first sample out of the baseline even when the foot lies at it.
    const int fimBase = std::min(pe, c.Primeira - 1);
    // At 1000 Hz this is 300 samples. The window ends at fimBase and never starts before
    // InicioRepouso.
    const int amostrasBase = std::max(1, int(std::lround(BaseDuracao * f)));
    const int inicioBase = std::max(c.InicioRepouso, fimBase - amostrasBase + 1);
    // Zero when there is no rest: with InicioRepouso == Primeira, fimBase is Primeira−1 and
    // inicioBase is Primeira. BaseMedia and BaseDP then keep their defaults of 0.
    const int n = fimBase >= inicioBase ? fimBase - inicioBase + 1 : 0;
    if (n > 0) {
        double soma = 0;
        for (int i = inicioBase; i <= fimBase; ++i)
            soma += curva.F(i);
        c.BaseMedia = soma / n;
        double quadrados = 0;
        for (int i = inicioBase; i <= fimBase; ++i)
            quadrados += (curva.F(i) - c.BaseMedia) * (curva.F(i) - c.BaseMedia);
        // Sample SD (n − 1). A single baseline sample gives 0.
        c.BaseDP = n > 1 ? std::sqrt(quadrados / (n - 1)) : 0;
    }
    // Example: 15 samples at 100 Hz → 0,15 s, which is below BaseMinima.
    c.BaseDuracao = n / f;
    switch (metodo.Qual) {
    // The 2 N floor keeps a quiet rest from giving a threshold inside the noise. Mean 5 N with SD
    // 0,3 N: 3 × 0,3 = 0,9 < 2, so the threshold is 7 N.
    case MetodoInicio::TresDP: c.Limiar = c.BaseMedia + std::max(3 * c.BaseDP, LimiarMinimo); break;
    case MetodoInicio::CincoDP: c.Limiar = c.BaseMedia + std::max(5 * c.BaseDP, LimiarMinimo); break;
    case MetodoInicio::Fixo: c.Limiar = c.BaseMedia + metodo.Newtons; break;
    }

    // Onset: the first sample after the baseline above the threshold, the
    // time read on the line from the sample before it.
    const int busca = n > 0 ? fimBase + 1 : c.Primeira;
    // −1 means no sample up to Ultima rises above the threshold.
    int cruza = -1;
    for (int i = busca; i <= c.Ultima; ++i)
        if (curva.F(i) > c.Limiar) {
            cruza = i;
            break;
        }
    c.PassaLimiar = cruza >= 0;
    if (!c.PassaLimiar) {
        // Without a crossing the onset falls back to the first sample, and the values are marked
        // further down.
        c.IndiceInicio = c.Primeira;
    } else if (cruza - 1 >= c.InicioRepouso && curva.F(cruza - 1) <= c.Limiar) {
        const double antes = curva.F(cruza - 1), depois = curva.F(cruza);
        // Example: before 4 N, after 10 N, threshold 7 N gives a fraction of 0,5, so the onset is
        // at cruza − 0,5.
        c.IndiceInicio = cruza - 1 + (c.Limiar - antes) / (depois - antes);
    } else {
        // The sample before is outside the stretch or already above the threshold, so the onset is
        // the crossing sample itself.
        c.IndiceInicio = cruza;
    }
    const double x0 = c.IndiceInicio;
    {
        // Reads the onset time on TempoTotal between the two samples around it. At the last sample
        // j equals i, so the time is that sample's.
        const int i = std::clamp(int(std::floor(x0)), 0, int(e.Amostras.size()) - 1);
        const int j = std::min(i + 1, int(e.Amostras.size()) - 1);
        const double t = x0 - i;
        c.Valores[Inicio] = e.Amostras[size_t(i)].TempoTotal
                            + (e.Amostras[size_t(j)].TempoTotal - e.Amostras[size_t(i)].TempoTotal) * t;
    }

    // The strict > keeps the earliest sample among equal highest forces.
    c.AmostraPico = c.Primeira;
    for (int i = c.Primeira; i <= c.Ultima; ++i)
        if (curva.F(i) > curva.F(c.AmostraPico))
            c.AmostraPico = i;
    c.Valores[ForcaPico] = curva.F(c.AmostraPico);
    // Clamped so the time to the peak is never negative.
    c.Valores[TempoPico] = std::max(0.0, (c.AmostraPico - x0) / f);

    // Every window RFD is measured from this interpolated force at the onset.
    const double forcaInicio = curva.Em(x0);
    for (size_t k = 0; k < Janelas.size(); ++k) {
        const double w = Janelas[k];
        const int forca = Forca50 + int(k), rfd = Rfd50 + int(k);
        // Example: at 1000 Hz the 100 ms window ends 100 samples after the onset.
        const double x = x0 + w * f;
        // The 1e-9 lets a window ending exactly on the last sample still count. Windows past the
        // end stay absent and are marked.
        if (x > c.Ultima + 1e-9) {
            Marca(c, {forca, rfd}, QStringLiteral("contração mais curta que %1 ms").arg(Milissegundos(w)));
            if (k > 0)
                Marca(c, {Impulso100 + int(k) - 1}, QStringLiteral("contração mais curta que %1 ms").arg(Milissegundos(w)));
            continue;
        }
        c.Valores[size_t(forca)] = curva.Em(x);
        // Example: 20 N at the onset and 120 N at 100 ms give (120 − 20) / 0,1 = 1000 N/s.
        c.Valores[size_t(rfd)] = (c.Valores[size_t(forca)] - forcaInicio) / w;
        if (k > 0)
            c.Valores[size_t(Impulso100 + int(k) - 1)] = curva.Integral(x0, x, c.BaseMedia) / f;
        // At 50 Hz, 0,05 × 50 = 2,5 periods, so the 50 ms values are kept but marked; 100 ms gives
        // 5 periods and is not marked.
        if (w * f < PeriodosMinimos)
            Marca(c, {forca, rfd}, QStringLiteral("janela de %1 ms com menos de %2 períodos de amostragem")
                                       .arg(Milissegundos(w))
                                       .arg(int(PeriodosMinimos)));
    }
    // From the onset to the last sample, not to the end of the effort.
    c.Valores[ImpulsoTotal] = curva.Integral(x0, c.Ultima, c.BaseMedia) / f;

    // Steepest mean slope over windows of 20 ms (one period at the least),
    // each starting at a sample at or after the onset.
    const int passo = std::max(1, int(std::lround(JanelaRfdPico * f)));
    // The window actually used, e.g. 2 / 100 = 0,02 s.
    c.JanelaRfdPico = passo / f;
    // Starts at the first whole sample at or after the onset. The 1e-9 keeps an onset a hair above
    // a whole index from skipping that index.
    for (int i = int(std::ceil(x0 - 1e-9)); i + passo <= c.Ultima; ++i) {
        const double inclinacao = (curva.F(i + passo) - curva.F(i)) / c.JanelaRfdPico;
        // The first slope is taken even when it is negative. Later ones replace it only when
        // strictly steeper, so ties keep the earliest.
        if (!Tem(c.Valores[RfdPico]) || inclinacao > c.Valores[RfdPico]) {
            c.Valores[RfdPico] = inclinacao;
            // Example: i = 105, passo = 20, x0 = 100,5, f = 1000 gives (105 + 10 − 100,5) / 1000 =
            // 0,0145 s.
            c.TempoRfdPico = (i + passo / 2.0 - x0) / f;
        }
    }
    // Absent when no full window fits between the onset and the last sample.
    if (!Tem(c.Valores[RfdPico]))
        Marca(c, {RfdPico}, QStringLiteral("contração mais curta que a janela do RFD de pico"));
    else if (passo < PeriodosMinimos)
        Marca(c, {RfdPico}, QStringLiteral("janela do RFD de pico com menos de %1 períodos de amostragem")
                                .arg(int(PeriodosMinimos)));

    // Every value except ForcaPico, which depends neither on the baseline nor on the onset.
    std::initializer_list<int> doInicio{Inicio, TempoPico, Forca50, Forca100, Forca200, Rfd50, Rfd100, Rfd200,
                                        RfdPico, Impulso100, Impulso200, ImpulsoTotal};
    // A short or missing baseline marks all onset-derived values while still computing them.
    if (c.BaseDuracao < BaseMinima)
        Marca(c, doInicio, QStringLiteral("repouso antes da contração menor que 50 ms"));
    if (!c.PassaLimiar)
        Marca(c, doInicio, QStringLiteral("a força não passa do limiar"));
}

// N counts only the present values. SD and CV need at least two values, and CV is left absent when
// the mean is 0. porPico must not be empty, since its front is read.
Resumo Resume(const Analise &a, const Grupo &g, int valor, const std::vector<int> &porPico)
{
    Resumo r;
    std::vector<double> v;
    for (int i : g.Contracoes)
        if (Tem(a.Contracoes[size_t(i)].Valores[size_t(valor)]))
            v.push_back(a.Contracoes[size_t(i)].Valores[size_t(valor)]);
    r.N = int(v.size());
    if (v.empty())
        return r;
    r.Media = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    if (v.size() > 1) {
        double q = 0;
        for (double x : v)
            q += (x - r.Media) * (x - r.Media);
        r.DP = std::sqrt(q / double(v.size() - 1));
        if (r.Media != 0)
            r.CV = r.DP / std::abs(r.Media) * 100;
    }
    // Taken from the highest-peak repetition even when that one lacks the value, in which case
    // Melhor stays absent.
    r.Melhor = a.Contracoes[size_t(porPico.front())].Valores[size_t(valor)];
    double soma = 0;
    int quantos = 0;
    // Mean of the present values among the top three by peak. With one of the three absent, it is
    // the mean of the other two.
    for (size_t k = 0; k < porPico.size() && k < 3; ++k) {
        const double x = a.Contracoes[size_t(porPico[k])].Valores[size_t(valor)];
        if (Tem(x)) {
            soma += x;
            ++quantos;
        }
    }
    if (quantos > 0)
        r.Melhores3 = soma / quantos;
    return r;
}

// Groups appear in the order their text and side first occur, and each group lists its
// contractions in order. Each group has at least one contraction, so porPico.front() is valid.
void Resume(Analise &a)
{
    for (size_t i = 0; i < a.Contracoes.size(); ++i) {
        const Contracao &c = a.Contracoes[i];
        auto g = std::find_if(a.Grupos.begin(), a.Grupos.end(),
                              [&](const Grupo &x) { return x.Texto == c.Texto && x.Lateral == c.Lateral; });
        if (g == a.Grupos.end()) {
            a.Grupos.push_back({c.Texto, c.Lateral, {}, -1, {}});
            g = a.Grupos.end() - 1;
        }
        g->Contracoes.push_back(int(i));
    }
    for (Grupo &g : a.Grupos) {
        std::vector<int> porPico = g.Contracoes;
        // Sorted by descending peak. stable_sort keeps the earlier contraction first on a tie.
        std::stable_sort(porPico.begin(), porPico.end(), [&](int x, int y) {
            return a.Contracoes[size_t(x)].Valores[ForcaPico] > a.Contracoes[size_t(y)].Valores[ForcaPico];
        });
        g.MelhorContracao = porPico.front();
        for (int v = 0; v < NumValores; ++v)
            g.Resumos[size_t(v)] = Resume(a, g, v, porPico);
    }
    // Symmetry per direction between its first two sides.
    QStringList textos;
    for (const Grupo &g : a.Grupos)
        if (!textos.contains(g.Texto))
            textos << g.Texto;
    for (const QString &texto : textos) {
        std::vector<const Grupo *> lados;
        for (const Grupo &g : a.Grupos)
            if (g.Texto == texto)
                lados.push_back(&g);
        // A text with one side gets no symmetry; a third or later side is ignored.
        if (lados.size() < 2)
            continue;
        Simetria s{texto, lados[0]->Lateral, lados[1]->Lateral, {}, {}, {}};
        for (size_t k = 0; k < ValoresSimetria.size(); ++k) {
            const double x = lados[0]->Resumos[size_t(ValoresSimetria[k])].Melhores3;
            const double y = lados[1]->Resumos[size_t(ValoresSimetria[k])].Melhores3;
            // Skipped when either side lacks the value or both are at or below zero, leaving that
            // entry absent.
            if (!Tem(x) || !Tem(y) || std::max(x, y) <= 0)
                continue;
            // Example: A = 200 and B = 180 give an index of 90, an asymmetry of 10, and A as the
            // stronger side. A negative weaker value counts as 0.
            s.Indice[k] = std::max(0.0, std::min(x, y)) / std::max(x, y) * 100;
            s.Assimetria[k] = 100 - s.Indice[k];
            // A tie names side A.
            s.MaisForte[k] = x >= y ? s.LadoA : s.LadoB;
        }
        a.Simetrias.push_back(s);
    }
}

} // namespace

// The comma in the number is swapped for the decimal sign asked for, so the name matches the
// file's other numbers.
QString MetodoInicio::Nome(QChar decimal) const
{
    switch (Qual) {
    case TresDP: return QStringLiteral("3 DP");
    case CincoDP: return QStringLiteral("5 DP");
    case Fixo: break;
    }
    return QStringLiteral("fixo %1 N").arg(numeros::Curto(Newtons).replace(QLatin1Char(','), decimal));
}

// Case and surrounding spaces are ignored. "fixo:" must be followed by a finite number above 0,
// otherwise the result is empty.
std::optional<MetodoInicio> MetodoInicio::Le(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("3dp"))
        return MetodoInicio{TresDP, 0};
    if (t == QLatin1String("5dp"))
        return MetodoInicio{CincoDP, 0};
    if (!t.startsWith(QLatin1String("fixo:")))
        return std::nullopt;
    const std::optional<double> n = numeros::LeDecimalOuPonto(t.mid(5));
    if (!n || !std::isfinite(*n) || *n <= 0)
        return std::nullopt;
    return MetodoInicio{Fixo, *n};
}

// valor must lie in [0, NumValores).
const char *ColunaValor(int valor) { return Colunas[size_t(valor)]; }

// Built once on the first call; valor must lie in [0, NumValores).
QString TituloValor(int valor)
{
    static const std::array<QString, NumValores> titulos{
        QStringLiteral("Início (s)"),      QStringLiteral("Pico (N)"),         QStringLiteral("Tempo ao pico (s)"),
        QStringLiteral("F 50 ms (N)"),     QStringLiteral("F 100 ms (N)"),     QStringLiteral("F 200 ms (N)"),
        QStringLiteral("RFD 0–50 (N/s)"),  QStringLiteral("RFD 0–100 (N/s)"),  QStringLiteral("RFD 0–200 (N/s)"),
        QStringLiteral("RFD pico (N/s)"),  QStringLiteral("Impulso 0–100 (N·s)"), QStringLiteral("Impulso 0–200 (N·s)"),
        QStringLiteral("Impulso total (N·s)")};
    return titulos[size_t(valor)];
}

bool Contracao::TodaConfiavel() const
{
    // True only when no value of the contraction is marked.
    return std::all_of(Confiavel.begin(), Confiavel.end(), [](bool b) { return b; });
}

const Grupo *Analise::Procura(const QString &texto, const QString &lateral) const
{
    // Returns the first group that matches, or nullptr. The pointer lasts only while Grupos is
    // unchanged.
    for (const Grupo &g : Grupos)
        if (g.Texto == texto && g.Lateral == lateral)
            return &g;
    return nullptr;
}

// Copies the stored samples and turns the buffer's text ids into compact lists, numbered in the
// order each id first appears.
Entrada EntradaDoBuffer(const resultados::BufferResultados &ar, int avaliacao, double peso)
{
    Entrada e;
    e.Avaliacao = avaliacao;
    e.Peso = peso;
    e.Amostras.resize(size_t(ar.Contador));
    // The buffer's texts take their places in each list in the order they first appear.
    std::vector<int> textos(size_t(ar.Textos.size()), -1), laterais(textos);
    const auto indice = [&ar](QStringList &lista, std::vector<int> &lugares, quint16 texto) {
        int &lugar = lugares[texto];
        if (lugar < 0) {
            lugar = int(lista.size());
            lista << ar.Texto(texto);
        }
        return lugar;
    };
    for (int i = 0; i < ar.Contador; ++i) {
        const resultados::AmostraResultado &d = ar.Amostra(i);
        Amostra &a = e.Amostras[size_t(i)];
        a.Kgf = d.Valores[resultados::KGF];
        a.TempoTotal = d.Tempo_Total;
        a.Intervalo = d.Intervalo;
        a.Numero = d.Contracao_Numero;
        a.Texto = indice(e.Textos, textos, d.Contracao_Texto);
        a.Lateral = indice(e.Laterais, laterais, d.Lateral);
        // The first sample with a positive Tempo_Amostra sets the frequency, and every later
        // sample must carry the same one.
        if (e.Frequencia <= 0)
            e.Frequencia = d.Tempo_Amostra;
        // The loop goes on after a bad sample, setting the same text again.
        if (!std::isfinite(a.Kgf) || !std::isfinite(a.TempoTotal) || d.Tempo_Amostra != e.Frequencia)
            e.Problema = QStringLiteral("A avaliação %1 foi gravada por outra versão do programa (amostras sem a "
                                        "frequência ou com valores que esta versão não lê): a análise não foi feita.")
                             .arg(avaliacao);
    }
    // The frequency must lie in (0, 100000]. With no samples the frequency stays 0 and no problem
    // is set; Analisa then reports that there are no samples.
    if (e.Problema.isEmpty() && !e.Amostras.empty() && !(e.Frequencia > 0 && e.Frequencia <= 100000))
        e.Problema = QStringLiteral("A avaliação %1 foi gravada por outra versão do programa (sem a frequência de "
                                    "amostragem): a análise não foi feita.")
                         .arg(avaliacao);
    return e;
}

bool CarregaEntrada(Tfdados &dados, int avaliacao, Entrada &entrada, QString *erro)
{
    // The header row must exist first; its Peso gives the body weight.
    const QList<Registro> cabecalho =
        dados.Linhas(QStringLiteral("TBresultados"), {{QStringLiteral("Avaliacao"), avaliacao}});
    if (cabecalho.isEmpty()) {
        if (erro)
            *erro = dados.Erro().isEmpty() ? QStringLiteral("A avaliação %1 não existe.").arg(avaliacao) : dados.Erro();
        return false;
    }
    resultados::BufferResultados ar;
    // Reads only the kgf force, with sides and times.
    if (!resultados::CarregaAmostras(dados, avaliacao, ar, erro, {},
                                     resultados::Grandezas({resultados::KGF}) | resultados::LeLados | resultados::LeTempos))
        return false;
    entrada = EntradaDoBuffer(ar, avaliacao, cabecalho.first().Valor(QStringLiteral("Peso")).toDouble());
    return true;
}

// The early returns leave a result with only a message, checked in order: stored problem, weight,
// frequency.
Analise Analisa(const Entrada &e, const MetodoInicio &metodo)
{
    Analise a;
    a.Avaliacao = e.Avaliacao;
    a.Metodo = metodo;
    a.Frequencia = e.Frequencia;
    if (!e.Problema.isEmpty()) {
        a.Mensagem = e.Problema;
        return a;
    }
    if (!(e.Peso > 0)) {
        a.Mensagem = QStringLiteral("A avaliação %1 tem peso corporal zero ou negativo: a análise não foi feita.")
                         .arg(e.Avaliacao);
        return a;
    }
    if (!(e.Frequencia > 0)) {
        a.Mensagem = QStringLiteral("A avaliação %1 não tem amostras.").arg(e.Avaliacao);
        return a;
    }

    // A contraction is a run of samples inside a contraction (Intervalo 0)
    // with one number and side, named by its first sample (the engine names
    // the quiet samples at its end after the other direction). Its rest is
    // what lies between it and the end of the effort before: in continuous
    // tests the engine keeps the quiet after an effort inside that
    // contraction, and without it no contraction would have a baseline.
    const int n = int(e.Amostras.size());
    // Where the next contraction's rest begins: 0 for the first one, then one past the previous
    // effort's end.
    int repousoDesde = 0;
    for (int i = 0; i < n;) {
        const Amostra &a0 = e.Amostras[size_t(i)];
        // Samples between contractions are only rest, reached through repousoDesde.
        if (a0.Intervalo != 0) {
            ++i;
            continue;
        }
        int j = i;
        double soma = 0;
        // Extends the run while the next sample stays inside a contraction with the same number
        // and side, summing kgf along the way.
        while (true) {
            soma += e.Amostras[size_t(j)].Kgf;
            if (j + 1 >= n)
                break;
            const Amostra &b = e.Amostras[size_t(j + 1)];
            if (b.Intervalo != 0 || b.Numero != a0.Numero || b.Lateral != a0.Lateral)
                break;
            ++j;
        }
        Contracao c;
        c.Numero = a0.Numero;
        c.Texto = e.Textos.value(a0.Texto);
        c.Lateral = e.Laterais.value(a0.Lateral);
        // A negative total makes the contraction negative, so ForcaNaDirecao reads its force as a
        // magnitude.
        c.Sinal = soma < 0 ? -1 : 1;
        c.Primeira = i;
        c.Ultima = j;
        c.InicioRepouso = repousoDesde;
        MedeContracao(e, c, metodo);
        // Walks back from the last sample while the force is at or below the threshold, never past
        // the peak. Example: Ultima 500 with samples 450–500 quiet gives 449, so the next rest
        // starts at 450.
        int fimEsforco = c.Ultima;
        while (fimEsforco > c.AmostraPico && ForcaNaDirecao(e, c, fimEsforco) <= c.Limiar)
            --fimEsforco;
        // The contraction is moved only after fimEsforco has been read from it.
        a.Contracoes.push_back(std::move(c));
        repousoDesde = fimEsforco + 1;
        i = j + 1;
    }
    // Without contractions there are no groups or symmetries, only the message.
    if (a.Contracoes.empty()) {
        a.Mensagem = QStringLiteral("A avaliação %1 não tem contrações: não há o que analisar.").arg(e.Avaliacao);
        return a;
    }
    Resume(a);
    return a;
}

} // namespace analise
