/*
 * Builds a ConfiguracaoTeste from the stored settings and picks the test scheme from the side and
 * contraction names and the order flags. Leitor wraps AjustesVyrax so that a decimal setting whose
 * text does not parse falls back to its key's own default, and the key's name is added to
 * ValoresInvalidos. CarregaConfiguracao reads every field and derives the dependent values, such
 * as minutes and seconds and the demonstration and intermittent flags. It then calls DerivaEsquema
 * and adjusts the repetition and contraction totals for the scheme it gets.
 */
#include "ConfiguracaoTeste.h"

#include "Numeros.h"
#include "RegistroAmostra.h"
#include "AjustesVyrax.h"

namespace {

// Both members are references, and invalidos is the ValoresInvalidos of the configuration being
// filled, so a Leitor must not outlive that configuration.
struct Leitor {
    const AjustesVyrax &ajustes;
    QStringList &invalidos;

    QString texto(const ajuste::Chave &chave) const { return ajustes.Texto(chave); }
    QString texto(const ajuste::Chave &chave, const QString &padrao) const { return ajustes.Texto(chave, padrao); }
    int inteiro(const ajuste::Chave &chave) const { return int(ajustes.Inteiro(chave)); }
    int inteiro(const ajuste::Chave &chave, int padrao) const { return int(ajustes.Inteiro(chave, padrao)); }
    bool booleano(const ajuste::Chave &chave) const { return ajustes.Booleano(chave); }
    double decimal(const ajuste::Chave &chave) const
    {
        // The stored text is parsed with numeros::LeDecimal; for example "abc" under a key whose
        // padrao is "0.5" gives 0.5 and records the key name. If the default text does not parse
        // either, the result is 0.0.
        if (const auto lido = numeros::LeDecimal(texto(chave)))
            return *lido;
        invalidos << QLatin1String(chave.nome);
        return numeros::LeDecimal(QLatin1String(chave.padrao)).value_or(0.0);
    }
};

} // namespace

Esquema DerivaEsquema(const NomesEsquema &n)
{
    // Only whether each name is empty matters here, not its text.
    const bool il = !n.IniciaLateral.isEmpty();
    const bool lc = !n.LateralContraria.isEmpty();
    const bool ic = !n.IniciaContracao.isEmpty();
    const bool cc = !n.ContracaoContraria.isEmpty();
    if (!il || !ic)
        return Esquema::Nenhum;
    // The checks run in a fixed order and the first match wins: with a contrary side, no contrary
    // contraction and both Intercalada and Sequencial set, the result is E4i, because that case is
    // tested before E4s.
    if (lc && cc && n.SequencialPrimeira)
        return Esquema::E1;
    if (!lc && cc && n.Sequencial)
        return Esquema::E2;
    if (lc && !cc && n.Intercalada)
        return Esquema::E4i;
    if (lc && !cc && n.Sequencial)
        return Esquema::E4s;
    if (!lc && !cc && n.Sequencial)
        return Esquema::E5s;
    if (lc && cc && n.Intercalada)
        return Esquema::E5i;
    return Esquema::Nenhum;
}

ConfiguracaoTeste CarregaConfiguracao(const AjustesVyrax &ajustes, const NomesContracao &nomes)
{
    ConfiguracaoTeste c;
    const Leitor ler{ajustes, c.ValoresInvalidos};

    c.Demo = ler.texto(ajuste::Demo);
    // Any other text, the empty one included, turns on the demonstration.
    c.Demonstracao = c.Demo != QLatin1String("Demo0");
    c.NumeroRepeticao = ler.inteiro(ajuste::NumeroRepeticao);
    c.DuracaoTeste = ler.inteiro(ajuste::DuracaoTeste);
    // For example, 185 seconds gives 3 minutes and 5 seconds.
    c.DuracaoMinutos = c.DuracaoTeste / 60;
    c.DuracaoSegundos = c.DuracaoTeste % 60;
    c.STeste = ler.texto(ajuste::STeste);
    c.Intermitente = c.STeste == QLatin1String("TI");
    c.IniciaLateral = ler.texto(ajuste::IniciaLateral);
    c.LateralContraria = ler.texto(ajuste::LateralContraria);
    // The names from NomesContracao are only defaults for the store; names that are still empty
    // are filled next if SubstituiVazios is set.
    c.IniciaContracao = ler.texto(ajuste::IniciaContracao, nomes.Inicia);
    c.ContracaoContraria = ler.texto(ajuste::ContracaoContraria, nomes.Contraria);
    if (nomes.SubstituiVazios) {
        if (c.IniciaContracao.isEmpty())
            c.IniciaContracao = QStringLiteral("Flexão");
        if (c.ContracaoContraria.isEmpty())
            c.ContracaoContraria = QStringLiteral("Extensão");
    }
    c.LSequencial = ler.inteiro(ajuste::LSequencial);
    c.LIntercalada = ler.inteiro(ajuste::LIntercalada);
    c.TempoTrocaDirEsq = ler.inteiro(ajuste::TempoTrocaDirEsq);
    c.TempoIntervalo = ler.inteiro(ajuste::TempoIntervalo);
    c.TempoRegressivo = ler.inteiro(ajuste::TempoRegressivo);
    c.Inicia = ler.decimal(ajuste::Inicia);
    c.MCiclo = ler.decimal(ajuste::MCiclo);
    c.SemPeso = ler.decimal(ajuste::SemPeso);
    c.IndiceCorrecao = ler.decimal(ajuste::IndiceCorrecao);
    c.ValorZerado = ler.decimal(ajuste::ValorZerado);
    c.Frequencia = ler.inteiro(ajuste::Frequencia);
    c.CalcTorque = ler.booleano(ajuste::CalcTorque);
    c.Alavanca = ler.decimal(ajuste::Alavanca);
    c.Forca = ler.texto(ajuste::Forca);
    c.Escala = ler.decimal(ajuste::Escala);
    c.MarcaPico = ler.inteiro(ajuste::MarcaPico);
    c.Grafico = ler.inteiro(ajuste::Grafico);
    c.GraficoEstatico = ler.inteiro(ajuste::GraficoEstatico);
    c.SMax = ler.booleano(ajuste::SMax);
    c.SMin = ler.booleano(ajuste::SMin);
    c.MaxSinaliza = ler.decimal(ajuste::MaxSinaliza);
    c.MinSinaliza = ler.decimal(ajuste::MinSinaliza);
    c.ForcaSinaliza = ler.inteiro(ajuste::ForcaSinaliza);
    // Any ForcaSinaliza other than 1 divides both thresholds by FatorNewton.
    if (c.ForcaSinaliza != 1) {
        c.MaxSinaliza /= FatorNewton;
        c.MinSinaliza /= FatorNewton;
    }
    c.Articulacao = ler.texto(ajuste::Articulacao, QString());
    c.Equipamento = ler.texto(ajuste::Equipamento);
    c.Transdutor = ler.texto(ajuste::Transdutor, QString());
    c.AnguloForca = ler.texto(ajuste::AnguloForca, QStringLiteral("0"));
    c.SobreL = ler.inteiro(ajuste::SobreL);
    // One curve fewer per chart, unless the last scheme had a single group
    // of contractions run without rests.
    const Esquema esquemaAnterior = Esquema::DoTexto(ler.texto(ajuste::Esquema, QString()));
    if (esquemaAnterior.Grupos() > 1 || (esquemaAnterior == Esquema::E5s && c.Intermitente))
        c.SobreL -= 1;

    // Only the first look at "LSequencial" defaults to 1.
    c.esquema = DerivaEsquema({c.IniciaLateral, c.LateralContraria, c.IniciaContracao, c.ContracaoContraria,
                               c.LSequencial == 1, ler.inteiro(ajuste::LSequencial, 0) == 1, c.LIntercalada == 1});
    switch (c.esquema) {
    case Esquema::E1:
        // The key is read again with default 3, which replaces the earlier value; each repetition
        // has four contractions, so 3 gives 12.
        c.NumeroRepeticao = ler.inteiro(ajuste::NumeroRepeticao, 3);
        c.TotalContracoes = 4 * c.NumeroRepeticao;
        break;
    case Esquema::E2:
    case Esquema::E5s:
        // These schemes re-read the count with default 0 and leave TotalContracoes at 0.
        c.NumeroRepeticao = ler.inteiro(ajuste::NumeroRepeticao, 0);
        break;
    case Esquema::E4i:
        c.NumeroRepeticao = ler.inteiro(ajuste::NumeroRepeticao, 0);
        // For example, 5 repetitions give 10 contractions.
        c.TotalContracoes = 2 * c.NumeroRepeticao;
        break;
    case Esquema::E4s:
        // There is no re-read: the earlier value is doubled, so 5 becomes 10, and TotalContracoes
        // is also 10.
        c.NumeroRepeticao *= 2; // both sides count into one series
        c.TotalContracoes = c.NumeroRepeticao;
        break;
    case Esquema::E5i:
        c.TotalContracoes = 4 * c.NumeroRepeticao;
        // Only the exact text "Direita" keeps the first side on the right; the other schemes keep
        // the default true.
        c.PrimeiroLadoDireita = c.IniciaLateral == QLatin1String("Direita");
        break;
    case Esquema::Nenhum: break;
    }
    return c;
}
