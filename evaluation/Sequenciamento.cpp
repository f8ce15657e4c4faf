// Step 15 of the engine: rests between cycles, changes of side and the end
// of the test, per scheme.

#include "MotorAvaliacao.h"

namespace {

// These texts are compared with the Lateral of the records, so they must match what the records
// hold exactly.
const QString Direita = QStringLiteral("Direita");
const QString Esquerda = QStringLiteral("Esquerda");
const QString SemLateralidade = QStringLiteral("Sem Lateralidade");

// The side a change of side goes to: "Direita" unless the side it leaves is.
const QString &LadoOposto(const QString &lado)
{
    // Any side other than "Direita", including "Sem Lateralidade", goes to "Direita".
    return lado != Direita ? Direita : Esquerda;
}

} // namespace

// Sequencia runs once per sample n; p is the previous sample, or null when n is 0. inverteu is
// true when the sign changed at n or the previous pulse differs from the detector's direction. Any
// step that shows a window can end the test through Cancel or a failed restart, so m_encerrada is
// checked after each such step.
void MotorAvaliacao::Sequencia(int n, RegistroAmostra &r)
{
    const int reps = m_cfg.NumeroRepeticao;
    const RegistroAmostra *p = n > 0 ? &m_amostras[n - 1] : nullptr;
    const bool inverteu = MudouSinal(n, r) || (p && p->Pulso != m_det.Sentido);

    switch (m_cfg.esquema) {
    case Esquema::E1:
        // In E1 the cycle counter moves on before the pause only when the pulse differs from the
        // reference. In E2 it moves on after the pause, every time.
        if (m_seq.PedidoPausa) {
            m_seq.PedidoPausa = false;
            if (r.Pulso != SinalReferencia())
                MudaCiclos(m_seq.ContadorCiclos + 1);
            AbrePausa(r);
        }
        if (m_encerrada)
            return;
        // Example with reps = 3: E1 ends on the opposite side once the counter reaches 4, the side
        // is complete and the direction has inverted. The counter then steps back to 3 unless
        // FimTeste forced the end.
        if (m_seq.FimTeste || (m_seq.LadoContrario && m_seq.ContadorCiclos == reps + 1 && m_seq.LadoCompleto && inverteu)) {
            m_seq.LadoCompleto = false;
            if (!m_seq.FimTeste)
                MudaCiclos(m_seq.ContadorCiclos - 1);
            Termina(QStringLiteral("FIM 1.s"), Cor::Vermelho);
        } else if (m_seq.LadoCompleto && !m_seq.LadoContrario) {
            TrocaLado1(n, r);
        }
        return;
    case Esquema::E2:
        if (m_seq.PedidoPausa) {
            m_seq.PedidoPausa = false;
            AbrePausa(r);
            MudaCiclos(m_seq.ContadorCiclos + 1);
        }
        if (m_encerrada)
            return;
        // E2 ends the same way, but it needs zero force instead of a completed side.
        if (m_seq.FimTeste || (m_seq.ContadorCiclos == reps + 1 && r.KGF == 0 && inverteu)) {
            if (!m_seq.FimTeste)
                MudaCiclos(m_seq.ContadorCiclos - 1);
            Termina(QStringLiteral("FIM 2.s"), Cor::Vermelho);
        }
        return;
    case Esquema::E5i:
        // E5i only changes side here; TrocaLado5i ends the test when no contractions remain.
        if (m_seq.TrocaLado)
            TrocaLado5i(n);
        return;
    case Esquema::E4s:
        // PedidoPausa is not cleared here, because AbrePausa clears it. E4s then handles a pending
        // side change and the end of the test, in that order.
        if (m_seq.PedidoPausa)
            AbrePausa(r);
        if (m_encerrada)
            return;
        if (m_seq.TrocaLado)
            TrocaLado4s(n);
        if (m_encerrada)
            return;
        if (m_seq.FimTeste) {
            m_painel.ColoreSerie(Cor::Verde);
            Termina(QStringLiteral("FIM 4.s"), Cor::Verde);
        }
        return;
    case Esquema::E5s:
        // E5s never opens a pause on the first sample.
        if (m_seq.PedidoPausa && n > 0)
            AbrePausa(r);
        if (m_encerrada)
            return;
        if (m_seq.FimTeste)
            Termina(QStringLiteral("FIM 5.s"), Cor::Verde);
        return;
    case Esquema::E4i:
        // The side changes when the force falls to zero from a nonzero previous sample.
        if (p && r.KGF == 0 && p->KGF != 0)
            TrocaLado4i(r);
        return;
    case Esquema::Nenhum: return;
    }
}

void MotorAvaliacao::Termina(const QString &etiqueta, Cor corUltimoPonto)
{
    // Reading stops before the last point is painted and the test is closed with the scheme's
    // label.
    m_leitura.ParaLeitura();
    m_painel.ColoreUltimoPonto(corUltimoPonto);
    m_ultimoL133 = nullptr;
    m_painel.MostraContracao(etiqueta);
    Encerra({MotivoFim::Esquema, etiqueta});
}

// The batch input is zeroed and plotting is suspended before the window opens. The journal records
// the opening, then the answer and whether reading restarted. The function returns false after
// Encerra on Cancel or on a failed restart; only TrocaLado4s checks that result.
bool MotorAvaliacao::MostraJanela(const DadosJanela &dados)
{
    m_leitura.ZeraEntradaLote();
    m_naoPlota = true;
    if (m_diario)
        m_diario->JanelaAberta();
    if (m_painel.AbreJanela(dados) == RespostaJanela::Cancelar) {
        if (m_diario)
            m_diario->JanelaFechada(RespostaJanela::Cancelar, false);
        Encerra({MotivoFim::Cancelada, {}});
        return false;
    }
    const bool reiniciou = m_leitura.IniciaLeitura();
    if (m_diario)
        m_diario->JanelaFechada(RespostaJanela::Continuar, reiniciou);
    if (!reiniciou) {
        Encerra({MotivoFim::FalhaReinicio, {}});
        return false;
    }
    return true;
}

// The rest between cycles of an intermittent test.
void MotorAvaliacao::AbrePausa(const RegistroAmostra &r)
{
    // Cycles and contractions are counted per scheme before the window opens. Example in E2 with
    // reps = 3: the first pause gives 1 cycle and 2 contractions done, so 2 cycles and 4
    // contractions remain. In E4s a cycle is counted only on the opposite side, out of reps / 2.
    const int reps = m_cfg.NumeroRepeticao;
    RefrescaRelogio();
    m_leitura.ParaLeitura();
    m_ultimoL133 = &m_aguardando;
    m_painel.MostraContracao(m_aguardando);
    const Esquema e = m_cfg.esquema;
    m_painel.ColoreUltimoPonto(e.DuasDirecoes() ? Cor::Vermelho : Cor::Verde);

    DadosJanela d;
    d.tipo = DadosJanela::Tipo::Intervalo;
    d.SegundosRestantes = m_cfg.TempoIntervalo;
    // The pause continues on the same side: "Sem Lateralidade" is shown as "S / L", and any side
    // other than "Direita" is shown as "Esquerda".
    d.ProximaLateral = r.Lateral == SemLateralidade ? QStringLiteral("S / L") : r.Lateral == Direita ? Direita : Esquerda;
    d.ProximaContracao = m_cfg.IniciaContracao;
    switch (e) {
    case Esquema::E1:
        m_seq.ContracoesCompletas += 2;
        if (m_seq.LadoContrario)
            ++m_seq.CiclosCompletos;
        d.CiclosRestantes = reps - m_seq.CiclosCompletos;
        d.ContracoesRestante = 4 * reps - m_seq.ContracoesCompletas;
        break;
    case Esquema::E2:
        ++m_seq.CiclosCompletos;
        m_seq.ContracoesCompletas += 2;
        d.CiclosRestantes = reps - m_seq.CiclosCompletos;
        d.ContracoesRestante = 2 * reps - m_seq.ContracoesCompletas;
        break;
    case Esquema::E4s:
        ++m_seq.ContracoesCompletas;
        if (r.Lateral == m_cfg.LateralContraria)
            ++m_seq.CiclosCompletos;
        d.CiclosRestantes = reps / 2 - m_seq.CiclosCompletos;
        d.ContracoesRestante = reps - m_seq.ContracoesCompletas;
        break;
    default:
        ++m_seq.CiclosCompletos;
        ++m_seq.ContracoesCompletas;
        d.CiclosRestantes = reps - m_seq.CiclosCompletos;
        d.ContracoesRestante = reps - m_seq.CiclosCompletos;
        break;
    }
    d.CiclosCompletos = m_seq.CiclosCompletos;
    d.ContracoesCompletas = m_seq.ContracoesCompletas;
    // The request is cleared here for every scheme, including E4s and E5s, whose branches in
    // Sequencia leave it set.
    m_seq.PedidoPausa = false;

    MostraJanela(d);
    // These detector flags are set whatever the window answered.
    m_det.TesteIniciado = false;
    m_det.AguardandoContracao = true;
}

void MotorAvaliacao::TrocaLado1(int n, RegistroAmostra &r)
{
    const int reps = m_cfg.NumeroRepeticao;
    m_painel.ColoreUltimoPonto(Cor::Vermelho);
    m_seq.LadoCompleto = false;
    // With no second side, the counter steps back and the test ends with the same label as E1's
    // normal end.
    if (r.Lateral == SemLateralidade) {
        // No second side: the test ends here.
        m_leitura.ParaLeitura();
        MudaCiclos(m_seq.ContadorCiclos - 1);
        m_ultimoL133 = nullptr;
        const QString etiqueta = QStringLiteral("FIM 1.s");
        m_painel.MostraContracao(etiqueta);
        Encerra({MotivoFim::Esquema, etiqueta});
        return;
    }
    // The current record's pulse is overwritten with the detector's direction.
    r.Pulso = m_det.Sentido;
    m_leitura.ParaLeitura();

    DadosJanela d;
    d.tipo = DadosJanela::Tipo::TrocaLado;
    d.SegundosRestantes = m_cfg.TempoTrocaDirEsq;
    d.ProximaLateral = LadoOposto(r.Lateral);
    // If the previous sample was already the opposite contraction, the new side starts again with
    // the initial one.
    const bool jaContraria = n > 0 && m_amostras[n - 1].Contracao_Texto == m_cfg.ContracaoContraria;
    d.ProximaContracao = jaContraria ? m_cfg.IniciaContracao : m_cfg.ContracaoContraria;
    // A continuous test shows fixed totals of 2 * reps. An intermittent one adds two contractions
    // out of 4 * reps.
    if (!m_cfg.Intermitente) {
        d.ContracoesRestante = 2 * reps;
        d.ContracoesCompletas = 2 * reps;
        d.CiclosRestantes = reps;
        d.CiclosCompletos = m_seq.CiclosCompletos;
    } else {
        m_seq.ContracoesCompletas += 2;
        d.CiclosCompletos = m_seq.CiclosCompletos;
        d.ContracoesCompletas = m_seq.ContracoesCompletas;
        d.CiclosRestantes = reps - m_seq.CiclosCompletos;
        d.ContracoesRestante = 4 * reps - m_seq.ContracoesCompletas;
    }
    // The cycle counter restarts at 1 for the second side before the window opens.
    MudaCiclos(1);

    MostraJanela(d);
    m_det.AguardandoContracao = true;
    m_det.TesteIniciado = false;
    // With this flag set, the E1 branch of Sequencia ends the test on this side instead of
    // changing side again.
    m_seq.LadoContrario = true;
}

void MotorAvaliacao::TrocaLado4s(int n)
{
    const int reps = m_cfg.NumeroRepeticao;
    m_seq.TrocaLado = false;
    m_painel.ColoreSerie(Cor::Verde);
    m_leitura.ParaLeitura();

    DadosJanela d;
    d.tipo = DadosJanela::Tipo::TrocaLado;
    d.SegundosRestantes = m_cfg.TempoTrocaDirEsq;
    ++m_seq.ContracoesCompletas;
    // The previous sample is read here, so this needs n > 0.
    d.ProximaLateral = LadoOposto(m_amostras[n - 1].Lateral);
    --m_seq.TotalContracoes;
    if (!m_cfg.Intermitente) {
        d.ContracoesRestante = reps / 2;
        d.ContracoesCompletas = reps / 2;
    } else {
        // An intermittent test shows one contraction fewer than TotalContracoes, which was just
        // decremented.
        d.ContracoesRestante = m_seq.TotalContracoes - 1;
        d.ContracoesCompletas = m_seq.ContracoesCompletas;
    }
    d.ProximaContracao = m_cfg.IniciaContracao;
    d.CiclosRestantes = reps - m_seq.ContadorCiclos;
    d.CiclosCompletos = m_seq.CiclosCompletos;

    // On Cancel or a failed restart the side and detector state stay as they were.
    if (!MostraJanela(d))
        return;
    m_seq.PrimeiroLado = false;
    m_det.TesteIniciado = false;
    m_det.AguardandoContracao = true;
    MudaCiclos(1);
}

void MotorAvaliacao::TrocaLado5i(int n)
{
    const int reps = m_cfg.NumeroRepeticao;
    m_naoPlota = true;
    m_painel.ColoreUltimoPonto(Cor::Vermelho);
    m_seq.TrocaLado = false;
    m_leitura.ParaLeitura();

    // When TotalContracoes reaches 0 the test ends with "FIM 5.i" and no window is shown.
    if (m_seq.TotalContracoes != 0) {
        m_seq.ContracoesCompletas += 2;
        // Only every second side change advances the cycle: the first leaves the counter as it is,
        // the second raises it.
        if (++m_seq.Trocas5i % 2 == 0) {
            MudaCiclos(m_seq.ContadorCiclos + 1);
            ++m_seq.CiclosCompletos;
        }
        const RegistroAmostra &p = m_amostras[n - 1];
        DadosJanela d;
        d.tipo = DadosJanela::Tipo::TrocaLado;
        d.SegundosRestantes = m_cfg.TempoTrocaDirEsq;
        d.ProximaLateral = LadoOposto(p.Lateral);
        d.ProximaContracao =
            p.Contracao_Texto == m_cfg.IniciaContracao ? m_cfg.ContracaoContraria : m_cfg.IniciaContracao;
        d.ContracoesRestante = m_seq.TotalContracoes;
        d.CiclosRestantes = reps - m_seq.CiclosCompletos;
        d.CiclosCompletos = m_seq.CiclosCompletos;
        d.ContracoesCompletas = m_seq.ContracoesCompletas;
        MostraJanela(d);
        // The side after the one just finished.
        const bool deixouDireita = p.Lateral == Direita;
        // The flag is true exactly when the side just finished is the one named first by
        // PrimeiroLadoDireita.
        m_seq.Lado5iContrario = m_cfg.PrimeiroLadoDireita ? deixouDireita : !deixouDireita;
        m_det.AguardandoContracao = true;
        m_det.TesteIniciado = false;
        return;
    }
    m_ultimoL133 = nullptr;
    const QString etiqueta = QStringLiteral("FIM 5.i");
    m_painel.MostraContracao(etiqueta);
    Encerra({MotivoFim::Esquema, etiqueta});
    m_det.AguardandoContracao = true;
    m_det.TesteIniciado = false;
}

void MotorAvaliacao::TrocaLado4i(RegistroAmostra &r)
{
    const int reps = m_cfg.NumeroRepeticao;
    // Every second contraction completes a cycle. LadoAlternado toggles between 0 and 1, and the
    // counter moves on each time it returns to 0.
    if (++m_seq.ContracoesCompletas % 2 == 0)
        ++m_seq.CiclosCompletos;
    m_det.TesteIniciado = false;
    m_det.AguardandoContracao = true;
    m_seq.LadoAlternado ^= 1;
    if (m_seq.LadoAlternado == 0)
        MudaCiclos(m_seq.ContadorCiclos + 1);
    m_leitura.ParaLeitura();

    // The test ends when the counter passes reps on a side other than the starting one; the
    // counter then steps back so it shows reps.
    if (m_seq.ContadorCiclos == reps + 1 && r.Lateral != m_cfg.IniciaLateral) {
        m_ultimoL133 = nullptr;
        const QString etiqueta = QStringLiteral("FIM 4.i");
        m_painel.MostraContracao(etiqueta);
        MudaCiclos(m_seq.ContadorCiclos - 1);
        m_painel.ColoreUltimoPonto(Cor::Verde);
        Encerra({MotivoFim::Esquema, etiqueta});
        return;
    }
    // CiclosJanela4i stops at reps - 1, so the window always shows at least one cycle remaining.
    if (m_seq.ContracoesCompletas % 2 == 0 && m_seq.CiclosJanela4i + 1 < reps)
        ++m_seq.CiclosJanela4i;
    --m_seq.TotalContracoes;

    DadosJanela d;
    d.tipo = DadosJanela::Tipo::TrocaLado;
    d.SegundosRestantes = m_cfg.TempoTrocaDirEsq;
    d.CorJanela = false;
    d.ProximaContracao = m_cfg.IniciaContracao;
    d.ContracoesRestante = m_seq.TotalContracoes;
    d.CiclosRestantes = reps - m_seq.CiclosJanela4i;
    d.CiclosCompletos = m_seq.CiclosCompletos;
    d.ContracoesCompletas = m_seq.ContracoesCompletas;
    d.ProximaLateral = LadoOposto(r.Lateral);
    MostraJanela(d);
}
