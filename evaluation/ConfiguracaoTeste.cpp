#include "ConfiguracaoTeste.h"

#include "Numeros.h"
#include "RegistroAmostra.h"
#include "RegistroIni.h"

namespace {

struct Leitor {
    const RegistroIni &registro;
    QStringList &invalidos;

    QString texto(const char *nome, const QString &padrao) const
    {
        return registro.ReadString(SecaoDados, QLatin1String(nome), padrao);
    }
    int inteiro(const char *nome, int padrao) const
    {
        return int(registro.ReadInteger(SecaoDados, QLatin1String(nome), padrao));
    }
    bool booleano(const char *nome) const { return registro.ReadBool(SecaoDados, QLatin1String(nome), false); }
    double decimal(const char *nome, const char *padrao) const
    {
        const QString valor = texto(nome, QLatin1String(padrao));
        if (const auto lido = numeros::LeDecimal(valor))
            return *lido;
        invalidos << QLatin1String(nome);
        return numeros::LeDecimal(QLatin1String(padrao)).value_or(0.0);
    }
};

} // namespace

Esquema DerivaEsquema(const NomesEsquema &n)
{
    const bool il = !n.IniciaLateral.isEmpty();
    const bool lc = !n.LateralContraria.isEmpty();
    const bool ic = !n.IniciaContracao.isEmpty();
    const bool cc = !n.ContracaoContraria.isEmpty();
    if (!il || !ic)
        return Esquema::Nenhum;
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

ConfiguracaoTeste CarregaConfiguracao(const RegistroIni &registro, const NomesContracao &nomes)
{
    ConfiguracaoTeste c;
    const Leitor ler{registro, c.ValoresInvalidos};

    c.Demo = ler.texto("Demo", QStringLiteral("Demo0"));
    c.Demonstracao = c.Demo != QLatin1String("Demo0");
    c.NumeroRepeticao = ler.inteiro("NumeroRepeticao", 5);
    c.DuracaoTeste = ler.inteiro("DuracaoTeste", 180);
    c.DuracaoMinutos = c.DuracaoTeste / 60;
    c.DuracaoSegundos = c.DuracaoTeste % 60;
    c.STeste = ler.texto("STeste", QStringLiteral("TC"));
    c.Intermitente = c.STeste == QLatin1String("TI");
    c.IniciaLateral = ler.texto("IniciaLateral", QStringLiteral("Direita"));
    c.LateralContraria = ler.texto("LateralContraria", QStringLiteral("Esquerda"));
    c.IniciaContracao = ler.texto("IniciaContracao", nomes.Inicia);
    c.ContracaoContraria = ler.texto("ContracaoContraria", nomes.Contraria);
    if (nomes.SubstituiVazios) {
        if (c.IniciaContracao.isEmpty())
            c.IniciaContracao = QStringLiteral("Flexão");
        if (c.ContracaoContraria.isEmpty())
            c.ContracaoContraria = QStringLiteral("Extensão");
    }
    c.LSequencial = ler.inteiro("LSequencial", 1);
    c.LIntercalada = ler.inteiro("LIntercalada", 0);
    c.TempoTrocaDirEsq = ler.inteiro("TempoTrocaDirEsq", 10);
    c.TempoIntervalo = ler.inteiro("TempoIntervalo", 10);
    c.TempoRegressivo = ler.inteiro("TempoRegressivo", 5);
    c.Inicia = ler.decimal("Inicia", "1,000");
    c.MCiclo = ler.decimal("MCiclo", "0,500");
    c.SemPeso = ler.decimal("SemPeso", "0");
    c.IndiceCorrecao = ler.decimal("IndiceCorrecao", "1");
    c.ValorZerado = ler.decimal("ValorZerado", "0");
    c.Frequencia = ler.inteiro("Frequencia", 300);
    c.CalcTorque = ler.booleano("CalcTorque");
    c.Alavanca = ler.decimal("Alavanca", "0");
    c.Forca = ler.texto("Forca", QStringLiteral("kgf"));
    c.Escala = ler.decimal("Escala", "15");
    c.MarcaPico = ler.inteiro("MarcaPico", 0);
    c.Grafico = ler.inteiro("Grafico", 1);
    c.GraficoEstatico = ler.inteiro("GraficoEstatico", 0);
    c.SMax = ler.booleano("SMax");
    c.SMin = ler.booleano("SMin");
    c.MaxSinaliza = ler.decimal("MaxSinaliza", "0");
    c.MinSinaliza = ler.decimal("MinSinaliza", "0");
    c.ForcaSinaliza = ler.inteiro("ForcaSinaliza", 1);
    if (c.ForcaSinaliza != 1) {
        c.MaxSinaliza /= FatorNewton;
        c.MinSinaliza /= FatorNewton;
    }
    c.Articulacao = ler.texto("Articulacao", QString());
    c.Equipamento = ler.texto("Equipamento", QString());
    c.Transdutor = ler.texto("Transdutor", QString());
    c.AnguloForca = ler.texto("AnguloForca", QStringLiteral("0"));
    c.SobreL = ler.inteiro("SobreL", 3);
    // One curve fewer per chart, unless the last scheme had a single group
    // of contractions run without rests.
    const Esquema esquemaAnterior = Esquema::DoTexto(ler.texto("Esquema", QString()));
    if (esquemaAnterior.Grupos() > 1 || (esquemaAnterior == Esquema::E5s && c.Intermitente))
        c.SobreL -= 1;

    // Only the first look at "LSequencial" defaults to 1.
    c.esquema = DerivaEsquema({c.IniciaLateral, c.LateralContraria, c.IniciaContracao, c.ContracaoContraria,
                               c.LSequencial == 1, ler.inteiro("LSequencial", 0) == 1, c.LIntercalada == 1});
    switch (c.esquema) {
    case Esquema::E1:
        c.NumeroRepeticao = ler.inteiro("NumeroRepeticao", 3);
        c.TotalContracoes = 4 * c.NumeroRepeticao;
        break;
    case Esquema::E2:
    case Esquema::E5s:
        c.NumeroRepeticao = ler.inteiro("NumeroRepeticao", 0);
        break;
    case Esquema::E4i:
        c.NumeroRepeticao = ler.inteiro("NumeroRepeticao", 0);
        c.TotalContracoes = 2 * c.NumeroRepeticao;
        break;
    case Esquema::E4s:
        c.NumeroRepeticao *= 2; // both sides count into one series
        c.TotalContracoes = c.NumeroRepeticao;
        break;
    case Esquema::E5i:
        c.TotalContracoes = 4 * c.NumeroRepeticao;
        c.PrimeiroLadoDireita = c.IniciaLateral == QLatin1String("Direita");
        break;
    case Esquema::Nenhum: break;
    }
    return c;
}
