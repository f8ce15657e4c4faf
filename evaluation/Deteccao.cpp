// Waiting, start and the direction tracking of each scheme: which samples
// belong to a contraction and which are pauses.

#include "MotorAvaliacao.h"

// This works in two phases. While AguardandoContracao is false, any force beyond plus or minus
// Inicia fixes Sentido from the reference sign and starts the test. While it is true, the LED
// shows yellow and each scheme has its own trigger rule, and a trigger ends the waiting.
void MotorAvaliacao::EsperaEInicio(int n, RegistroAmostra &r)
{
    const double f = r.KGF;
    const double inicia = m_cfg.Inicia;
    const char sinal = r.Pulso;
    // The last colour is cached in m_ultimoLed, so the panel is called only when the colour
    // changes.
    const auto led = [this](CorLed cor) {
        if (int(cor) == m_ultimoLed)
            return;
        m_ultimoLed = int(cor);
        m_painel.AjustaLedSensor(cor);
    };

    if (!m_det.AguardandoContracao) {
        if (f >= inicia || f <= -inicia) {
            m_det.Sentido = SinalReferencia();
            m_det.TesteIniciado = true;
            led(CorLed::Verde);
        }
        return;
    }

    led(CorLed::Amarelo);
    bool dispara = false;
    switch (m_cfg.esquema) {
    case Esquema::E5s:
    case Esquema::E2:
    case Esquema::E4s:
        // For example, with Inicia 1.0, SinalInvertido clear and a pulse equal to the reference
        // sign, 1.2 triggers and -1.2 does not. Sample 0 never triggers.
        dispara = n > 0 && sinal == SinalReferencia()
                  && ((f >= inicia && !m_det.SinalInvertido) || (f <= -inicia && m_det.SinalInvertido));
        // In E2 and E5s every sample that does not trigger clears TesteIniciado; E4s keeps it.
        if (!dispara && m_cfg.esquema != Esquema::E4s)
            m_det.TesteIniciado = false;
        break;
    case Esquema::E5i:
        // Both the pulse and the tracked Sentido must agree with the sign of the force.
        dispara = (f >= inicia && sinal == 'P' && m_det.Sentido == 'P') || (f <= -inicia && sinal == 'N' && m_det.Sentido == 'N');
        break;
    case Esquema::E1:
        dispara = sinal == m_det.Sentido && (f >= inicia || f <= -inicia);
        break;
    case Esquema::E4i:
        // The previous sample's pulse is needed, so sample 0 never triggers. The negative path
        // requires only two 'N' pulses in a row, not a match with Sentido.
        if (n > 0) {
            const char anterior = m_amostras[n - 1].Pulso;
            dispara = (sinal == m_det.Sentido && anterior == sinal && f >= inicia)
                      || (sinal == 'N' && anterior == 'N' && f <= -inicia);
        }
        break;
    case Esquema::Nenhum: break;
    }
    if (dispara) {
        m_det.TesteIniciado = true;
        m_det.AguardandoContracao = false;
    }
    // Second side of "4s": an effort in the direction runs the test but
    // leaves the waiting state set.
    if (m_cfg.esquema == Esquema::E4s && !m_seq.PrimeiroLado
        && ((m_det.Sentido == 'P' && f > inicia) || (m_det.Sentido == 'N' && f < -inicia))) {
        m_det.TesteIniciado = true;
        m_det.AguardandoContracao = true;
    }
}

// ---- Schemes "1", "2", "5i": initial and contrary contractions alternate ----

void MotorAvaliacao::RamoDoisSentidos(int n, RegistroAmostra &r)
{
    const Esquema e = m_cfg.esquema;
    // E1 picks the side from LadoContrario, E2 always uses the starting side, and E5i asks
    // LadoAtual5i.
    const QString &lado = e == Esquema::E1   ? (m_seq.LadoContrario ? m_cfg.LateralContraria : m_cfg.IniciaLateral)
                          : e == Esquema::E2 ? m_cfg.IniciaLateral
                                             : LadoAtual5i();
    Copia(r.Lateral, lado);
    // In E1 a sample with zero force gets the contrary text even when its pulse matches Sentido.
    const bool textoInicial = r.Pulso == m_det.Sentido && (e != Esquema::E1 || r.KGF != 0);
    const QString &texto = textoInicial ? m_cfg.IniciaContracao : m_cfg.ContracaoContraria;
    Copia(r.Contracao_Texto, texto);
    MostraL133(TextoL133(texto, lado));

    const double inicia = m_cfg.Inicia;
    const int anterior = IntervaloAnterior(n);

    // Samples on the reference sign go through CicloInicial and steps (a) to (f); if CicloInicial
    // returns false, those steps are skipped. Other samples take steps (g) to (j) and then
    // FimDeCicloContrario. Intervalo 0 marks a contraction sample, and otherwise it counts pause
    // samples, one more than IntervaloAnterior.
    if (r.Pulso == SinalReferencia()) {
        if (!CicloInicial(n, r))
            return;
        if (MudouSinal(n, r) && !m_det.NInvalido) { // (a)
            m_det.NInvalido = true;
            m_det.AtivaP = false;
            m_det.AtivaN = false;
        }
        if (r.KGF >= inicia && !m_det.PInvalido) { // (b)
            m_det.Positivo = 1;
            m_det.NInvalido = false;
            m_det.AtivaN = true;
        }
        if (!m_det.AtivaP && r.KGF <= inicia) // (c)
            m_det.PInvalido = true;
        // The pause count keeps growing, for example from 4 to 5, while PInvalido is set or no
        // positive contraction has been seen.
        r.Intervalo = (m_det.PInvalido || m_det.Positivo == 0) ? anterior + 1 : 0; // (d)
        if (r.KGF >= inicia && m_det.Positivo == 0 && m_det.Negativo == 0 && m_det.PInvalido && m_det.NInvalido) { // (e)
            m_det.Positivo = 1;
            m_det.NInvalido = false;
            m_det.AtivaN = true;
        }
        if (m_det.Positivo == 1 && m_det.Negativo == 0 && m_det.PInvalido && !m_det.NInvalido) { // (f)
            r.Intervalo = 0;
            m_det.AtivaN = true;
        }
        return;
    }

    // In E5i a sign change right after a contraction sample (anterior 0) uses up one of the
    // remaining contractions.
    if (e == Esquema::E5i && MudouSinal(n, r) && anterior == 0)
        --m_seq.TotalContracoes;
    if (MudouSinal(n, r) && m_det.AtivaP) { // (g)
        m_det.PInvalido = true;
        m_det.AtivaP = false;
    }
    if (r.KGF <= -inicia && !m_det.NInvalido) { // (h)
        m_det.Positivo = 0;
        m_det.Negativo = 1;
        m_det.AtivaP = true;
        m_det.AtivaN = false;
    }
    if (r.KGF <= -inicia && m_det.Negativo == 1 && m_det.Positivo == 0) { // (i)
        r.Intervalo = 0;
        m_det.PInvalido = false;
        m_det.NInvalido = true;
        m_det.Negativo = 0;
        m_det.AtivaP = true;
    } else {
        // Outside step (i), the pause count grows while PInvalido is set, but a pending Negativo
        // or a valid initial direction resets it to 0 and clears Negativo.
        if (m_det.PInvalido)
            r.Intervalo = anterior + 1;
        if (m_det.Negativo == 1 || !m_det.PInvalido) {
            m_det.Negativo = 0;
            r.Intervalo = 0;
        }
    }
    if (r.KGF <= -inicia && m_det.Positivo == 1 && m_det.Negativo == 0 && m_det.PInvalido && m_det.NInvalido) { // (j)
        m_det.Positivo = 0;
        m_det.Negativo = 0;
        m_det.AtivaP = false;
        m_det.NInvalido = true;
        m_det.PInvalido = false;
        r.Intervalo = 0;
        m_det.AtivaN = true;
    }
    // This is called for every contrary-direction sample; it does something only when the sample
    // has ended up as a contraction sample.
    FimDeCicloContrario(n, r);
}

// The cycle rule of an initial-direction sample right after a contrary
// contraction (the previous record a contraction sample, the sign changed).
bool MotorAvaliacao::CicloInicial(int n, RegistroAmostra &r)
{
    // It acts only on the first sample after a sign change that follows a contraction sample; in
    // every other case it returns true and changes nothing.
    if (n == 0 || m_amostras[n - 1].Intervalo != 0 || !MudouSinal(n, r))
        return true;
    const RegistroAmostra &p = m_amostras[n - 1];
    const int reps = m_cfg.NumeroRepeticao;
    switch (m_cfg.esquema) {
    case Esquema::E1:
        // The count goes up first. With reps 3, the fourth such change completes the side. Before
        // that, intermittent tests request a pause, zero the force and keep the previous text.
        MudaCiclos(m_seq.ContadorCiclos + 1);
        if (m_seq.ContadorCiclos == reps + 1) {
            m_seq.LadoCompleto = true;
            Mascara(r);
        } else if (m_cfg.Intermitente) {
            m_seq.PedidoPausa = true;
            r.KGF = 0;
            r.Contracao_Texto = p.Contracao_Texto;
        }
        return true;
    case Esquema::E2:
        // The count goes up for a continuous test, after a zero-force sample, or once the test is
        // ending. Otherwise the sample is masked and a pause requested, and the count goes up only
        // when it already equals reps.
        if (!m_cfg.Intermitente || p.KGF == 0 || m_seq.FimTeste) {
            MudaCiclos(m_seq.ContadorCiclos + 1);
        } else {
            Mascara(r);
            r.Contracao_Texto = p.Contracao_Texto;
            m_seq.PedidoPausa = true;
            if (m_seq.ContadorCiclos == reps)
                MudaCiclos(m_seq.ContadorCiclos + 1);
        }
        // One past reps masks the sample, cancels the pause and returns false, so the caller skips
        // the initial-direction steps.
        if (m_seq.ContadorCiclos == reps + 1) {
            Mascara(r);
            m_seq.PedidoPausa = false;
            return false;
        }
        return true;
    case Esquema::E5i:
        // Each such change uses up one contraction and asks for the side to switch.
        --m_seq.TotalContracoes;
        Mascara(r);
        m_seq.TrocaLado = true;
        return true;
    default: return true;
    }
}

// A contrary contraction that has relaxed to within MCiclo of zero closes a
// cycle, a side or the test.
void MotorAvaliacao::FimDeCicloContrario(int n, RegistroAmostra &r)
{
    // Any positive force also counts as relaxed. With MCiclo 0.5, -0.3 qualifies and -0.7 does
    // not.
    const bool relaxou = r.Intervalo == 0 && r.KGF >= -m_cfg.MCiclo;
    if (!relaxou)
        return;
    const int reps = m_cfg.NumeroRepeticao;
    // At sample 0 there is no previous record, so m_vazio stands in for its text.
    const QString *textoAnterior = n > 0 ? &m_amostras[n - 1].Contracao_Texto : &m_vazio;
    switch (m_cfg.esquema) {
    case Esquema::E1:
        if (n == 0)
            return;
        // When reps is reached, the contrary side ends the test, copying the previous text only
        // when the reference sign is 'P'; the first side is only marked complete.
        if (m_seq.ContadorCiclos == reps) {
            Mascara(r);
            if (m_seq.LadoContrario) {
                if (SinalReferencia() == 'P')
                    r.Contracao_Texto = *textoAnterior;
                m_seq.FimTeste = true;
            } else {
                m_seq.LadoCompleto = true;
            }
        } else if (m_cfg.Intermitente) {
            Mascara(r);
            r.Contracao_Texto = *textoAnterior;
            m_seq.PedidoPausa = true;
        }
        return;
    case Esquema::E2:
        if (m_seq.ContadorCiclos == reps) {
            Mascara(r);
            m_seq.FimTeste = true;
        } else if (m_cfg.Intermitente && !m_seq.FimTeste) {
            Mascara(r);
            r.Contracao_Texto = *textoAnterior;
            m_seq.PedidoPausa = true;
        }
        return;
    case Esquema::E5i:
        if (n == 0)
            return;
        // Each relaxed contrary contraction uses up one contraction and asks for the side to
        // switch, just as in CicloInicial.
        --m_seq.TotalContracoes;
        Mascara(r);
        m_seq.TrocaLado = true;
        return;
    default: return;
    }
}

// ---- Schemes "4s", "5s", "4i": only initial contractions count ----

void MotorAvaliacao::Ramo4s(int n, RegistroAmostra &r)
{
    const QString &lado = m_seq.PrimeiroLado ? m_cfg.IniciaLateral : m_cfg.LateralContraria;
    Copia(r.Lateral, lado);
    // Contrary-direction samples are labelled with the contrary contraction and extend the pause
    // count.
    if (r.Pulso == m_det.Sentido) {
        r.Intervalo = 0;
        Copia(r.Contracao_Texto, m_cfg.IniciaContracao);
        MostraL133(TextoL133(m_cfg.IniciaContracao, lado));
    } else {
        r.Intervalo = IntervaloAnterior(n) + 1;
        Copia(r.Contracao_Texto, m_cfg.ContracaoContraria);
        MostraL133(m_vazio);
    }

    // On the reference sign, force at or above Inicia opens a contraction and a drop to MCiclo or
    // below closes and counts it. On the other sign, a sign change, zero force or low force closes
    // it.
    if (r.Pulso == SinalReferencia()) {
        if (r.KGF >= m_cfg.Inicia)
            m_det.EmContracao = true;
        if (n > 0 && m_det.EmContracao && r.KGF <= m_cfg.MCiclo) {
            m_det.EmContracao = false;
            Repeticao4s(n, r);
        }
    } else if (n > 0 && m_det.EmContracao && (MudouSinal(n, r) || r.KGF == 0 || r.KGF <= m_cfg.MCiclo)) {
        m_det.EmContracao = false;
        Repeticao4s(n, r);
    }

    // Outside a contraction every sample is a pause: the count grows, the display is cleared and
    // the text is set to m_null.
    if (m_det.EmContracao) {
        if (r.Pulso == m_det.Sentido)
            r.Intervalo = 0;
    } else {
        r.Intervalo = IntervaloAnterior(n) + 1;
        MostraL133(m_vazio);
        Copia(r.Contracao_Texto, m_null);
    }
}

void MotorAvaliacao::Repeticao4s(int n, RegistroAmostra &r)
{
    // It reads sample n-1, so callers only call it with n greater than 0.
    const char pulsoAnterior = m_amostras[n - 1].Pulso;
    // The count is compared with half of NumeroRepeticao, which was doubled at load: for example,
    // 10 means 5 repetitions per side before the side completes.
    if (m_seq.ContadorCiclos != m_cfg.NumeroRepeticao / 2.0) {
        MudaCiclos(m_seq.ContadorCiclos + 1);
    } else {
        ++m_seq.LadosCompletos;
        m_seq.TrocaLado = true;
        Mascara(r);
        r.Pulso = pulsoAnterior;
        // The second completed side ends the test and cancels the pending side switch.
        if (m_seq.LadosCompletos == 2) {
            m_seq.TrocaLado = false;
            m_seq.FimTeste = true;
        }
    }
    // A pause is requested only when the test is neither ending nor switching sides.
    if (m_cfg.Intermitente && !m_seq.FimTeste && !m_seq.TrocaLado) {
        m_seq.PedidoPausa = true;
        Mascara(r);
        r.Pulso = pulsoAnterior;
    }
}

void MotorAvaliacao::Ramo5s(int n, RegistroAmostra &r)
{
    Copia(r.Lateral, m_cfg.IniciaLateral);
    if (r.Pulso == m_det.Sentido) {
        Copia(r.Contracao_Texto, m_cfg.IniciaContracao);
        MostraL133(TextoL133(m_cfg.IniciaContracao, m_cfg.IniciaLateral));
    } else {
        Copia(r.Contracao_Texto, m_null);
        MostraL133(m_vazio);
        r.Intervalo = IntervaloAnterior(n) + 1;
    }

    if (r.Pulso == SinalReferencia()) {
        if (r.KGF >= m_cfg.Inicia)
            m_det.EmContracao = true;
        // Besides low force, closing here needs a contraction sample in the tracked direction.
        // EmContracao is cleared inside Repeticao5sInicial, while the contrary branch clears it
        // below.
        if (m_det.EmContracao && r.KGF <= m_cfg.MCiclo && r.Intervalo == 0 && n > 0 && r.Pulso == m_det.Sentido)
            Repeticao5sInicial(n, r);
    } else if (m_det.EmContracao && n > 0 && (MudouSinal(n, r) || r.KGF == 0)) {
        m_det.EmContracao = false;
        Repeticao5sContraria(n, r);
    }

    if (!m_det.EmContracao) {
        r.Intervalo = IntervaloAnterior(n) + 1;
        MostraL133(m_vazio);
        Copia(r.Contracao_Texto, m_null);
    }
}

void MotorAvaliacao::Repeticao5sInicial(int, RegistroAmostra &r)
{
    // At reps the count is lowered and then raised again, so it stays at reps while the sample is
    // masked and the test ends. Before that it simply rises by one.
    if (m_seq.ContadorCiclos == m_cfg.NumeroRepeticao) {
        Mascara(r);
        MudaCiclos(m_seq.ContadorCiclos - 1);
        m_seq.FimTeste = true;
    }
    MudaCiclos(m_seq.ContadorCiclos + 1);
    m_det.EmContracao = false;
    if (m_cfg.Intermitente && !m_seq.FimTeste) {
        Mascara(r);
        m_seq.PedidoPausa = true;
        // Setting EmContracao again keeps this sample out of the pause handling at the end of
        // Ramo5s.
        m_det.EmContracao = true;
    }
}

void MotorAvaliacao::Repeticao5sContraria(int, RegistroAmostra &r)
{
    // Ending the test here leaves the count unchanged; only earlier closings raise it.
    if (m_seq.ContadorCiclos == m_cfg.NumeroRepeticao) {
        Mascara(r);
        m_seq.FimTeste = true;
    } else {
        MudaCiclos(m_seq.ContadorCiclos + 1);
    }
    if (m_cfg.Intermitente && !m_seq.FimTeste) {
        Mascara(r);
        m_seq.PedidoPausa = true;
    }
}

void MotorAvaliacao::Ramo4i(RegistroAmostra &r)
{
    // Every sample is labelled with the initial contraction; only the side depends on
    // LadoAlternado.
    const QString &lado = m_seq.LadoAlternado ? m_cfg.LateralContraria : m_cfg.IniciaLateral;
    Copia(r.Lateral, lado);
    Copia(r.Contracao_Texto, m_cfg.IniciaContracao);
    MostraL133(TextoL133(m_cfg.IniciaContracao, lado));
    if (r.KGF >= m_cfg.Inicia)
        m_det.EmContracao = true;
    // Never cleared here: every sample at or below MCiclo after the first
    // contraction is masked, and those are the pauses of this scheme.
    if (m_det.EmContracao && r.KGF <= m_cfg.MCiclo)
        Mascara(r);
}
