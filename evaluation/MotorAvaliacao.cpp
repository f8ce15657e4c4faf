/*
 * Runs an evaluation one sample at a time. ProcessaAmostra journals the raw value, classifies its
 * sign, flips it to the reference direction and fills the record in slot m_numAmostras. It then
 * calls, in a fixed order, the scheme branch, the bookkeeping, the completion check with its
 * summary, the peak update and the sequencing, updating the panel along the way. A record is kept,
 * and m_numAmostras advanced, only while the test runs and has not ended. Summaries are written
 * back onto the previous record. Encerra closes the evaluation only once.
 */
#include "MotorAvaliacao.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A demonstration value goes through its text form, as the stored recording
// does, so it carries at most 15 significant digits.
double PassaPorTexto(double valor)
{
    // 32 characters hold 15 significant digits with sign and exponent. For example, 0.1+0.2 =
    // 0.30000000000000004 becomes "0.3" and is read back as 0.3. If parsing fails, the value
    // passes through unchanged.
    char texto[32];
    const auto escrito = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::general, 15);
    double lido = valor;
    std::from_chars(texto, escrito.ptr, lido);
    return lido;
}

// Rows follow IndiceEsquema's order; column 0 is used for a positive sample and column 1 for a
// negative one.
const char *const TagsEsq[6][2] = {
    {"1P.s", "1N.s"}, {"2P.s", "2N.s"}, {"4P.s", "4N.s"}, {"4P.i", "4N.i"}, {"5P.s", "5N.s"}, {"5P.i", "5N.i"},
};

// Nenhum shares row 0 with "1".
int IndiceEsquema(Esquema e)
{
    switch (e) {
    case Esquema::E1: return 0;
    case Esquema::E2: return 1;
    case Esquema::E4s: return 2;
    case Esquema::E4i: return 3;
    case Esquema::E5s: return 4;
    case Esquema::E5i: return 5;
    case Esquema::Nenhum: break;
    }
    return 0;
}

} // namespace

MotorAvaliacao::MotorAvaliacao(PainelAvaliacao &painel, ControleLeitura &leitura)
    : m_painel(painel), m_leitura(leitura)
{
}

void MotorAvaliacao::Inicia(const ConfiguracaoTeste &configuracao, double pesoKg)
{
    m_cfg = configuracao;
    m_peso = pesoKg;
    // The previous evaluation's records go; the new one allocates as it grows.
    m_amostras.Libera();
    m_numAmostras = 0;
    m_emNewtons = m_cfg.Forca == QLatin1String("N");

    // m_l133 has four entries: [0][0] is the initial contraction with the initial side, [1][1] the
    // contrary contraction with the contrary side, and so on. Clearing the cached pointers makes
    // the first label and branch always show.
    const QString *contracoes[2] = {&m_cfg.IniciaContracao, &m_cfg.ContracaoContraria};
    const QString *lados[2] = {&m_cfg.IniciaLateral, &m_cfg.LateralContraria};
    for (int c = 0; c < 2; ++c)
        for (int l = 0; l < 2; ++l)
            m_l133[c][l] = *contracoes[c] + u' ' + *lados[l];
    m_ultimoL133 = nullptr;
    m_ultimoEsq = nullptr;
    m_ultimoLed = -1;

    m_det = EstadoDeteccao{};
    // Only "4s" and "4i" begin already inside a contraction.
    m_det.EmContracao = m_cfg.esquema == Esquema::E4s || m_cfg.esquema == Esquema::E4i;
    m_contracao = EstadoContracao{};
    m_naoPlota = false;
    m_encerrada = false;

    m_seq = EstadoSequenciamento{};
    m_seq.TotalContracoes = m_cfg.TotalContracoes;

    m_painel.MostraCiclos(m_seq.ContadorCiclos);
    m_painel.MostraNumeroContracao(m_contracao.NumeroContracaoExibido);
    m_painel.AtualizaRelogio(0, 0);
}

void MotorAvaliacao::ProcessaAmostra(double AmostraAtual)
{
    // After the end, samples are neither processed nor journaled.
    if (m_encerrada)
        return;
    // The journal gets the raw value, before demonstration rounding, for every sample, including
    // those before the test starts.
    if (m_diario)
        m_diario->Amostra(AmostraAtual);
    const int n = m_numAmostras;
    // Until a sample is kept, m_numAmostras stays put, so the next sample overwrites this slot.
    RegistroAmostra &r = m_amostras[n];

    // 1. The raw sample and its sign; an exact 0 keeps a previous "N".
    const double bruto = (m_cfg.Demonstracao ? PassaPorTexto(AmostraAtual) : AmostraAtual) + 0.0;
    r.KGF = bruto;
    if (bruto < 0)
        r.Pulso = 'N';
    else if (bruto > 0)
        r.Pulso = 'P';
    else
        r.Pulso = (n > 0 && m_amostras[n - 1].Pulso == 'N') ? 'N' : 'P';

    // 2. Display value.
    const double exibido = std::fabs(m_emNewtons ? bruto * FatorNewton : bruto);

    // 3. Waiting and start.
    EsperaEInicio(n, r);

    // 4. "4i" with a positive reference: a sample against the direction is
    // masked even while the test is not running.
    if (m_cfg.esquema == Esquema::E4i && SinalReferencia() == 'P' && n > 0 && r.Pulso != m_det.Sentido) {
        Mascara(r);
        // The sample is forced to the current direction, so it does not count as a change of sign.
        r.Pulso = m_det.Sentido;
    }

    // 5. Not running: the record is neither counted nor kept.
    if (!m_det.TesteIniciado)
        return;

    // 6. Sign normalisation: the reference direction is stored positive.
    if (SinalReferencia() == 'N') {
        m_det.SinalInvertido = true;
        // The reference direction is stored positive: if the reference sign is 'N', every kept
        // value is negated.
        r.KGF = 0.0 - r.KGF;
        if (m_cfg.esquema == Esquema::E4i && n > 0 && r.Pulso != m_det.Sentido) {
            Mascara(r);
            r.Pulso = m_det.Sentido;
        }
    }

    // 7. Samples of the running test: the clock and Tempo_Total count them.
    ++m_contracao.Processadas;

    // 8. Force display with the highest value shown so far.
    if (exibido > m_contracao.MaximoExibido)
        m_contracao.MaximoExibido = exibido;
    m_painel.MostraForca(r.KGF, m_contracao.MaximoExibido);

    // 9. Scheme branch.
    const char *esq = TagsEsq[IndiceEsquema(m_cfg.esquema)][r.Pulso == 'P' ? 0 : 1];
    // Tags are compared by address; the panel is told only when the row or the column changes.
    if (esq != m_ultimoEsq) {
        m_ultimoEsq = esq;
        m_painel.MostraRamo(QString::fromLatin1(esq));
    }
    switch (m_cfg.esquema) {
    case Esquema::E1:
    case Esquema::E2:
    case Esquema::E5i: RamoDoisSentidos(n, r); break;
    case Esquema::E4s: Ramo4s(n, r); break;
    case Esquema::E5s: Ramo5s(n, r); break;
    case Esquema::E4i: Ramo4i(r); break;
    case Esquema::Nenhum: break;
    }

    // 10. Bookkeeping and the mean.
    Escrituracao(n, r);

    // 11. Live chart.
    if (m_naoPlota) {
        m_naoPlota = false;
    } else {
        // Rest samples are blue, samples in the reference sign green, and contrary samples red.
        const Cor cor = r.Intervalo != 0 ? Cor::Azul : (r.Pulso == SinalReferencia() ? Cor::Verde : Cor::Vermelho);
        m_painel.PontoGrafico(r.KGF, cor);
    }

    // 12. Completion of the running contraction.
    if (CompletaContracao(n, r))
        ResumeContracao(n, r);

    // 13. Per-contraction curves.
    if (r.Intervalo == 0) {
        const bool contraria = r.Pulso != SinalReferencia();
        // Contrary samples are plotted with their sign flipped, so both curves rise.
        m_painel.PontoContracao(contraria ? -r.KGF : r.KGF, contraria, r.Lateral);
    }

    // 14. Peak and Am_Contracao.
    AtualizaPico(n, r, bruto < 0);
    // Am_Contracao counts samples within one Contracao_Numero and restarts at 1 when the number
    // changes.
    r.Am_Contracao = (n > 0 && r.Contracao_Numero == m_amostras[n - 1].Contracao_Numero)
                         ? m_amostras[n - 1].Am_Contracao + 1
                         : 1;

    // 15. Rests, changes of side, ends.
    Sequencia(n, r);
    // A test that ended in this step keeps the samples counted when it
    // ended: the record in progress is the one the closing row reads, as it
    // stood then.
    if (m_encerrada)
        return;

    // 16. Direction flags on screen, derived units of a changed force, the
    // record kept.
    m_painel.MostraDiagnostico({m_det.Positivo, m_det.Negativo, m_det.AtivaP, m_det.AtivaN, m_det.PInvalido, m_det.NInvalido});
    // Escrituracao already derived these; they are recomputed only if a later step changed KGF.
    if (r.KGF != m_contracao.KgfEscriturado)
        Derivados(r);
    ++m_contracao.AmGeral;
    ++m_numAmostras;
}

// Converts kgf to newtons with FatorNewton, divides by body weight and multiplies by the lever
// arm. For example, 14 kgf with 70 kg and a 0.3 arm gives KGF_KG 0.2, KGFM 4.2 and KGFM_KG 0.06.
void MotorAvaliacao::Figuras(double kgf, double &KGF, double &N, double &KGF_KG, double &N_KG, double &KGFM,
                             double &NM, double &KGFM_KG, double &NM_KG) const
{
    KGF = kgf;
    N = kgf * FatorNewton;
    N_KG = N / m_peso;
    KGF_KG = kgf / m_peso;
    KGFM = kgf * m_cfg.Alavanca;
    NM = N * m_cfg.Alavanca;
    KGFM_KG = KGFM / m_peso;
    NM_KG = NM / m_peso;
}

void MotorAvaliacao::Derivados(RegistroAmostra &r) const
{
    // `kgf` is taken by value, so passing r.KGF both in and out is read before it is written.
    Figuras(r.KGF, r.KGF, r.N, r.KGF_KG, r.N_KG, r.KGFM, r.NM, r.KGFM_KG, r.NM_KG);
}

void MotorAvaliacao::RefrescaRelogio()
{
    // Seconds are whole, from integer division. For example, 1500 processed samples at 100 Hz show
    // 0:15. A frequency of zero or less leaves the clock alone.
    m_contracao.DesdeRelogio = 0;
    if (m_cfg.Frequencia <= 0)
        return;
    const int segundos = m_contracao.Processadas / m_cfg.Frequencia;
    m_contracao.RelogioMinutos = segundos / 60;
    m_contracao.RelogioSegundos = segundos % 60;
    m_painel.AtualizaRelogio(m_contracao.RelogioMinutos, m_contracao.RelogioSegundos);
}

void MotorAvaliacao::Escrituracao(int n, RegistroAmostra &r)
{
    RegistroAmostra *p = n > 0 ? &m_amostras[n - 1] : nullptr;
    const RegistroAmostra *pp = n > 1 ? &m_amostras[n - 2] : nullptr;
    const double f = m_cfg.Frequencia;

    r.Am_Geral = m_contracao.AmGeral;
    // Tempo_Total is the count of processed samples divided by the frequency as a double, so it
    // keeps fractions of a second.
    r.Tempo_Total = m_contracao.Processadas / f;
    r.Ciclo = m_seq.ContadorCiclos;
    r.Contracao_Valida = m_contracao.IndiceContracao;
    r.Tempo_Amostra = f;
    Copia(r.Articulacao, m_cfg.Articulacao);
    Copia(r.Equipamento, m_cfg.Equipamento);
    Copia(r.Transdutor, m_cfg.Transdutor);
    Derivados(r);
    m_contracao.KgfEscriturado = r.KGF;

    // The clock is refreshed once every Frequencia kept samples.
    if (++m_contracao.DesdeRelogio == m_cfg.Frequencia)
        RefrescaRelogio();

    // The count restarts whenever the valid-contraction index changes. For example, the 50th
    // sample at 100 Hz gives Tempo_Contracao 0.5 s.
    if (p && r.Contracao_Valida != p->Contracao_Valida)
        m_contracao.AmostrasIndice = 1;
    else
        ++m_contracao.AmostrasIndice;
    r.Tempo_Contracao = m_contracao.AmostrasIndice / f;

    const bool e5i = m_cfg.esquema == Esquema::E5i;
    // Numbering begins at 1 on the first record, except in "5i", where it begins at 0.
    if (!p) {
        if (!e5i)
            ++m_contracao.NumeroContracao;
    } else if (m_cfg.esquema.DuasDirecoes()) {
        // In continuous two-direction tests, a sign change starts a new contraction. In
        // intermittent ones, a zero or a change of label does, and the previous record takes the
        // cycle of the one before it.
        if (!m_cfg.Intermitente) {
            if (r.Pulso != p->Pulso)
                ++m_contracao.NumeroContracao;
            if (r.Contracao_Texto != p->Contracao_Texto && p->KGF == 0 && p->Contracao_Numero == m_contracao.NumeroContracao)
                ++m_contracao.NumeroContracao;
        } else if (p->KGF == 0 || r.Contracao_Texto != p->Contracao_Texto) {
            ++m_contracao.NumeroContracao;
            if (pp)
                p->Ciclo = pp->Ciclo;
        }
    } else if (!m_cfg.Intermitente) {
        // One direction, continuous: entering a rest or a change of sign starts a new contraction.
        if ((p->Intervalo == 0 && r.Intervalo != 0) || r.Pulso != p->Pulso)
            ++m_contracao.NumeroContracao;
    } else if (p->KGF == 0) {
        // One direction, intermittent: a zero sample separates contractions, and the previous
        // record is moved into the interval after the one before it.
        ++m_contracao.NumeroContracao;
        if (pp) {
            p->Ciclo = pp->Ciclo;
            p->Intervalo = pp->Intervalo + 1;
        }
    }
    r.Contracao_Numero = m_contracao.NumeroContracao;

    // Am_Ciclo counts samples within a cycle. In intermittent tests, it restarts after every zero
    // sample.
    if (!p)
        r.Am_Ciclo = e5i ? 0 : 1;
    else if (!m_cfg.Intermitente)
        r.Am_Ciclo = r.Ciclo == p->Ciclo ? p->Am_Ciclo + 1 : 1;
    else
        r.Am_Ciclo = p->KGF != 0 ? p->Am_Ciclo + 1 : 1;

    // The mean runs over the sample that completed the previous contraction
    // plus the samples that continue its sign.
    if (!p) {
        m_contracao.Soma = std::fabs(r.KGF);
        m_contracao.Contagem = 1;
    } else if (r.Intervalo == 0 && r.Pulso == p->Pulso) {
        m_contracao.Soma += std::fabs(r.KGF);
        // Zero samples add nothing to the sum and do not raise the count.
        if (r.KGF != 0)
            ++m_contracao.Contagem;
    }
}

// True on any of several transitions between the previous record and this one, or when sequencing
// has marked a side complete. The first record never completes a contraction.
bool MotorAvaliacao::CompletaContracao(int n, const RegistroAmostra &r) const
{
    if (n == 0)
        return false;
    const RegistroAmostra &p = m_amostras[n - 1];
    const Esquema e = m_cfg.esquema;
    const bool ti = m_cfg.Intermitente;
    const bool mudou = r.Pulso != p.Pulso;
    if (e == Esquema::E1 && p.Intervalo == 0 && mudou)
        return true;
    if ((e == Esquema::E1 || e == Esquema::E5s || e == Esquema::E4s || e == Esquema::E5i) && p.Intervalo == 0
        && r.Intervalo >= 1)
        return true;
    if (e == Esquema::E5i && r.Intervalo == 0 && mudou)
        return true;
    if ((ti || e == Esquema::E4i) && p.Intervalo == 0 && r.KGF == 0)
        return true;
    if (p.Intervalo == 0 && r.Intervalo == 1)
        return true;
    if (ti && n > 1 && p.Intervalo == 1 && m_amostras[n - 2].Intervalo == 1 && r.Intervalo == 0)
        return true;
    if (r.Intervalo == 0 && p.Intervalo == 0 && mudou)
        return true;
    return m_seq.LadoCompleto;
}

void MotorAvaliacao::ResumeContracao(int n, const RegistroAmostra &r)
{
    RegistroAmostra &p = m_amostras[n - 1];
    m_painel.MostraNumeroContracao(++m_contracao.NumeroContracaoExibido);

    const double pico = std::fabs(m_contracao.Pico);
    // The mean is the sum of magnitudes over the count. For example, a sum of 30 over 4 samples
    // gives 7.5 kgf.
    const double media = std::fabs(m_contracao.Soma) / m_contracao.Contagem;
    Figuras(pico, p.KGF_MAX, p.N_MAX, p.KGF_KG_MAX, p.N_KG_MAX, p.KGFM_MAX, p.NM_MAX, p.KGFM_KG_MAX, p.NM_KG_MAX);
    Figuras(media, p.KGF_MED, p.N_MED, p.KGF_KG_MED, p.N_KG_MED, p.KGFM_MED, p.NM_MED, p.KGFM_KG_MED, p.NM_KG_MED);
    p.Tempo_Forca_Maxima = m_contracao.TempoPico;
    p.Amostra_Forca_Maxima = m_contracao.AmostraPico;
    p.Duracao_Contracao = p.Tempo_Contracao;
    p.AmostrasMedia = m_contracao.Contagem;

    m_painel.ContracaoCompleta(
        {m_contracao.IndiceContracao, p.Pulso != SinalReferencia(), p.Lateral, pico, media, r.Tempo_Contracao});
    ++m_contracao.IndiceContracao;

    // The peak time and sample stay: an empty contraction reports the last ones.
    m_contracao.Pico = 0;
    // The next contraction's sum starts with this sample, as the mean's rule in Escrituracao
    // expects.
    m_contracao.Soma = std::fabs(r.KGF);
    m_contracao.Contagem = 1;
}

void MotorAvaliacao::AtualizaPico(int n, RegistroAmostra &r, bool negativo)
{
    // The first record seeds the peak even when it is a rest sample.
    if (n == 0) {
        m_contracao.Pico = r.KGF;
        m_contracao.TempoPico = r.Tempo_Contracao;
        m_contracao.AmostraPico = r.Am_Geral;
    }
    const bool contracao = r.Intervalo == 0;
    // Only contraction samples (Intervalo 0) can raise the peak, compared by magnitude.
    if (contracao && std::fabs(r.KGF) > m_contracao.Pico) {
        m_contracao.Pico = std::fabs(r.KGF);
        m_contracao.TempoPico = r.Tempo_Contracao;
        m_contracao.AmostraPico = r.Am_Geral;
    }
    m_painel.MostraPico(m_contracao.Pico, m_contracao.TempoPico, negativo, contracao);
}

void MotorAvaliacao::Encerra(const FimAvaliacao &fim)
{
    // Later calls do nothing. The order is: journal's end, stop reading, then save.
    if (m_encerrada)
        return;
    m_encerrada = true;
    if (m_diario)
        m_diario->Fim(fim);
    m_leitura.ParaLeitura();
    m_painel.SalvaAvaliacao(fim);
}

void MotorAvaliacao::MudaCiclos(int novo)
{
    m_seq.ContadorCiclos = novo;
    m_painel.MostraCiclos(novo);
}

void MotorAvaliacao::MostraL133(const QString &texto)
{
    // Labels are compared by address. The references point into m_l133, so an unchanged entry is
    // not sent again.
    if (&texto == m_ultimoL133)
        return;
    m_ultimoL133 = &texto;
    m_painel.MostraContracao(texto);
}

const QString &MotorAvaliacao::TextoL133(const QString &contracao, const QString &lateral) const
{
    // The entry is chosen by the arguments' identity, not their text. A copy equal to
    // m_cfg.IniciaContracao still picks index 1, so callers must pass m_cfg's own fields.
    const int c = &contracao == &m_cfg.IniciaContracao ? 0 : 1;
    const int l = &lateral == &m_cfg.IniciaLateral ? 0 : 1;
    return m_l133[c][l];
}
