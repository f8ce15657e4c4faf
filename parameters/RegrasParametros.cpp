/*
 * Checks, writes and single-field corrections for the parameters window, working only on
 * ValoresParametros, which holds the field texts, and on the settings store. PrimeiraFalha stops
 * at the first failing check, while FalhasFinais gathers every final check that fails.
 * GravaParametros writes each setting through AjustesVyrax in a fixed order. It takes the
 * contraction pair from ParDaEscolha and the sides from LateraisEscolhidas, then reads the stored
 * values back to derive the scheme. The remaining helpers turn a field's text into a number with
 * numeros::LeDecimal and format it back to three decimals with numeros::Fixo.
 */
#include "RegrasParametros.h"

#include "Numeros.h"
#include "RegistroAmostra.h"
#include "AjustesVyrax.h"

namespace {

// The side names compared with IniciaLateral and stored as they are; they must match the texts the
// window puts in its start-side list.
const QString SemLateralidade = QStringLiteral("Sem Lateralidade");
const QString Direita = QStringLiteral("Direita");
const QString Esquerda = QStringLiteral("Esquerda");

// Empty, not a number, or not above zero.
bool NaoPositivo(const QString &texto)
{
    // A text LeDecimal cannot read counts as failing, the same as zero or a negative value.
    const std::optional<double> valor = numeros::LeDecimal(texto);
    return !valor || *valor <= 0;
}

QString MaiorQueZero(const char *campo)
{
    return QStringLiteral("O campo %1 deve ser maior que zero").arg(QString::fromUtf8(campo));
}

QString FalhaNo(const char *parametro)
{
    return QStringLiteral("Falha no Parâmetro ") + QString::fromUtf8(parametro);
}

// Check boxes are stored as "1" or "0"; the window reads them back as checked when the stored
// integer is not 0.
QString Booleano(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

// Zero (or nothing) typed in a field that must count: its replacement.
void SeZero(QString &texto, const QString &substituto)
{
    // An unreadable text falls back to -1, which never equals 0, so only a text read as exactly
    // zero is replaced.
    if (numeros::LeDecimal(texto).value_or(-1) == 0)
        texto = substituto;
}

} // namespace

// The order of the ifs is the order of the checks: a later field is never reported while an
// earlier one fails. Each result carries the field to focus, the message, the title, the text to
// put in the field if it is empty (for example "10000" for the contraction duration) and whether
// to tick the signalling box.
std::optional<FalhaParametro> PrimeiraFalha(const ValoresParametros &v)
{
    using C = CampoParametro;
    const auto vazio = [](const QString &t) { return t.trimmed().isEmpty(); };
    if (NaoPositivo(v.TempoRegressivo))
        return FalhaParametro{C::TempoRegressivo, MaiorQueZero("Tempo Regressivo"), FalhaNo("Tempo Regressivo"), "0"};
    if (NaoPositivo(v.TempoIntervalo))
        return FalhaParametro{C::TempoIntervalo, MaiorQueZero("Tempo de Intervalo"), FalhaNo("Tempo de Intervalo"),
                              "0"};
    if (NaoPositivo(v.NumeroRepeticao))
        return FalhaParametro{C::NumeroRepeticao, MaiorQueZero("Numero de Repetições"),
                              FalhaNo("Numero de Repetições"), "0"};
    // Reached only when the count is positive, so 100 passes and 101 fails; there is no
    // empty-field text, because an empty count already failed above.
    if (numeros::LeDecimal(v.NumeroRepeticao).value_or(0) > 100)
        return FalhaParametro{C::NumeroRepeticao,
                              QStringLiteral("O campo Numero de Repetições deve ser menor que cem "),
                              FalhaNo("Numero de Repetições"), {}};
    if (NaoPositivo(v.DuracaoTeste))
        return FalhaParametro{C::DuracaoTeste, MaiorQueZero("Duração do Teste"), FalhaNo("Duração do Teste"), "0"};
    if (NaoPositivo(v.DuracaoContracao))
        return FalhaParametro{C::DuracaoContracao, MaiorQueZero("Duração da Contração"),
                              FalhaNo("Duração da Contração"), "10000"};
    if (NaoPositivo(v.TempoAmostragem))
        return FalhaParametro{C::TempoAmostragem, MaiorQueZero("Tempo de Amostragem"),
                              FalhaNo("Tempo de Amostragem"), "0"};
    if (NaoPositivo(v.InterrompeContracao))
        return FalhaParametro{C::InterrompeContracao, MaiorQueZero("Interromper Contração do Teste"),
                              FalhaNo("Interromper Contração"), "0"};
    // A blank threshold always fails, even with signalling off; when the box is ticked, the value
    // must also be above zero. Only this failure ticks the signalling box.
    if (vazio(v.Sinalizador) || (v.Sinalizacao && NaoPositivo(v.Sinalizador)))
        return FalhaParametro{C::Sinalizador, MaiorQueZero("Sinalizar"), FalhaNo("Sinalizar"), "0", true};
    // The minimum and maximum follow the same rule with their own boxes, and a failure here leaves
    // those boxes as they are.
    if (vazio(v.MinSinaliza) || (v.SMin && NaoPositivo(v.MinSinaliza)))
        return FalhaParametro{C::MinSinaliza, MaiorQueZero("Sinalização"), FalhaNo("Sinalização"), "0"};
    if (vazio(v.MaxSinaliza) || (v.SMax && NaoPositivo(v.MaxSinaliza)))
        return FalhaParametro{C::MaxSinaliza, MaiorQueZero("Sinalização"), FalhaNo("Sinalização"), "0"};
    if (!v.Lista1 && !v.Lista2)
        return FalhaParametro{C::Selecionada, QStringLiteral("Pelo menos um dos campos SELECIONADA deve estar setado"),
                              FalhaNo("Selecionada"), {}};
    return std::nullopt;
}

// The checks are independent and each appends its own failure, so several can come back together
// and the window shows them one after another.
QList<FalhaParametro> FalhasFinais(const ValoresParametros &v)
{
    using C = CampoParametro;
    QList<FalhaParametro> falhas;
    const bool algumLado = v.Direita || v.Esquerda || v.SemLateralidade;
    if (!algumLado)
        falhas << FalhaParametro{C::Lateralidade, QStringLiteral("Pelo menos um dos campos Lateralidade deve estar setado"),
                                 FalhaNo("Lateralidade"), {}};
    // Asked only when some side is ticked, so with no side ticked the user sees the missing-side
    // message but not a second one about the start side.
    if (algumLado && v.IniciaLateral.isEmpty())
        falhas << FalhaParametro{C::IniciaLateral, QStringLiteral("O campo Inicia com Lateral não pode ficar vazio"),
                                 FalhaNo("Inicia Lateral"), {}};
    if (v.Casas < 1 || v.Casas > 3)
        falhas << FalhaParametro{C::Casas, QStringLiteral("O numero de casa decimais é de 1 a 3."),
                                 FalhaNo("Numero de Casas Decimais"), {}};
    if (v.Carga.trimmed().isEmpty())
        falhas << FalhaParametro{C::Carga, QStringLiteral("O campo CARGA não pode ficar vazio."), FalhaNo("CARGA"),
                                 QStringLiteral("0,000")};
    // A plain text comparison: only the exact text "1,0" trips it. That is also what the index
    // field gets when it reads as zero, and the failure sends the focus to the frequency list.
    if (v.IndiceCorrecao == QLatin1String("1,0"))
        falhas << FalhaParametro{C::Frequencia,
                                 QStringLiteral("Para utilizar esta Frequência: ") + v.Frequencia +
                                     QStringLiteral(" ,é necessário fazer uma nova calibração ") + QStringLiteral("\r") +
                                     QStringLiteral(" ou EDITAR a Tabela de Indice de Correção "),
                                 FalhaNo("Frequência."), {}};
    return falhas;
}

// Works on the copy passed in; the duration, contraction and threshold fields are not touched.
void SubstituiZeros(ValoresParametros &v)
{
    SeZero(v.TempoRegressivo, QStringLiteral("5"));
    SeZero(v.TempoIntervalo, QStringLiteral("5"));
    SeZero(v.NumeroRepeticao, QStringLiteral("1"));
    SeZero(v.TempoAmostragem, QStringLiteral("20"));
    SeZero(v.TempoTrocaDirEsq, QStringLiteral("5"));
}

// Both sides ticked with start "Esquerda" gives {Esquerda, Direita}. Only Direita ticked with
// start "Direita" gives {Direita, ""}. An empty start gives two empty texts, which are then
// stored. Any other text gives nothing, and the stored sides stay.
std::optional<Laterais> LateraisEscolhidas(const ValoresParametros &v)
{
    // Applies only when a contraction list box is ticked; otherwise "Sem Lateralidade" falls
    // through to the comparisons below.
    if (v.SemLateralidade && !v.Direita && !v.Esquerda && (v.Lista1 || v.Lista2))
        return Laterais{SemLateralidade, {}};
    if (v.IniciaLateral == Direita)
        return Laterais{Direita, v.Esquerda ? Esquerda : QString()};
    if (v.IniciaLateral == Esquerda)
        return Laterais{Esquerda, v.Direita ? Direita : QString()};
    if (v.IniciaLateral.isEmpty())
        return Laterais{};
    return std::nullopt;
}

// With entries ["A","B"]: text "B" gives {B, A}, and an empty text gives {"", none}. With no
// entries, an empty text equals both empty items, so the result is {"", ""} and the stored
// opposite is cleared as well.
std::optional<ParEscolhido> ParDaEscolha(const QString &texto, const QStringList &itens)
{
    // The rules apply one after the other, as the window always did.
    const QString primeiro = itens.value(0);
    const QString segundo = itens.value(1);
    std::optional<ParEscolhido> par;
    if (texto.isEmpty())
        par = ParEscolhido{{}, std::nullopt};
    if (texto == primeiro)
        par = ParEscolhido{primeiro, segundo};
    if (texto == segundo)
        par = ParEscolhido{segundo, primeiro};
    if (primeiro.isEmpty() && segundo.isEmpty() && !texto.isEmpty())
        par = ParEscolhido{texto, QString()};
    return par;
}

// Every setting is written even when the scheme later fails, so a refused confirmation still
// leaves the fields stored.
Confirmacao GravaParametros(AjustesVyrax &ajustes, const ValoresParametros &v)
{
    const auto escreve = [&ajustes](const ajuste::Chave &chave, const QString &valor) { ajustes.Grava(chave, valor); };
    // A blank threshold is skipped, so the stored one stays.
    const auto seHouver = [&escreve](const ajuste::Chave &chave, const QString &valor) {
        if (!valor.trimmed().isEmpty())
            escreve(chave, valor);
    };
    escreve(ajuste::TempoRegressivo, v.TempoRegressivo);
    escreve(ajuste::Casas, QString::number(v.Casas));
    escreve(ajuste::STeste, v.Intermitente ? QStringLiteral("TI") : QStringLiteral("TC"));
    escreve(ajuste::TempoIntervalo, v.TempoIntervalo);
    escreve(ajuste::NumeroRepeticao, v.NumeroRepeticao);
    escreve(ajuste::DuracaoTeste, v.DuracaoTeste);
    escreve(ajuste::DuracaoContracao, v.DuracaoContracao);
    escreve(ajuste::InterrompeContracao, v.InterrompeContracao);
    escreve(ajuste::TempoAmostragem, v.TempoAmostragem);
    escreve(ajuste::DuracaoDaContracao, v.DuracaoDaContracao);
    escreve(ajuste::CalcTorque, Booleano(v.CalcTorque));
    escreve(ajuste::Frequencia, v.Frequencia);
    escreve(ajuste::Sinalizacao, Booleano(v.Sinalizacao));
    escreve(ajuste::SMin, Booleano(v.SMin));
    escreve(ajuste::SMax, Booleano(v.SMax));
    escreve(ajuste::ForcaSinaliza, v.ForcaN ? QStringLiteral("2") : QStringLiteral("1"));
    seHouver(ajuste::Sinalizador, v.Sinalizador);
    seHouver(ajuste::MaxSinaliza, v.MaxSinaliza);
    seHouver(ajuste::MinSinaliza, v.MinSinaliza);
    escreve(ajuste::Alavanca, AlavancaGravada(v.Alavanca));
    escreve(ajuste::AnguloForca, v.AnguloForca);
    // The pair is written only when the text matches an entry or stands alone, and the opposite
    // only when the pair carries one.
    if (const std::optional<ParEscolhido> par = ParDaEscolha(v.InicioContracao, v.ItensContracao)) {
        escreve(ajuste::IniciaContracao, par->Inicia);
        if (par->Contraria)
            escreve(ajuste::ContracaoContraria, *par->Contraria);
    }
    escreve(ajuste::LDireita, Booleano(v.Direita));
    escreve(ajuste::LEsquerda, Booleano(v.Esquerda));
    escreve(ajuste::LSemLateralidade, Booleano(v.SemLateralidade));
    if (const std::optional<Laterais> lados = LateraisEscolhidas(v)) {
        escreve(ajuste::IniciaLateral, lados->Inicia);
        escreve(ajuste::LateralContraria, lados->Contraria);
    }
    escreve(ajuste::LIntercalada, Booleano(v.Intercalada));
    escreve(ajuste::LSequencial, Booleano(v.Sequencial));
    escreve(ajuste::TempoTrocaDirEsq, v.TempoTrocaDirEsq);
    escreve(ajuste::Carga, v.Carga);
    escreve(ajuste::LeituraSerial, v.LeituraSerial);
    escreve(ajuste::IndiceCorrecao, v.IndiceCorrecao);
    escreve(ajuste::Articulacao, v.Articulacao);
    escreve(ajuste::Equipamento, v.Equipamento);
    escreve(ajuste::Transdutor, v.Transdutor);
    escreve(ajuste::Lista1, Booleano(v.Lista1));
    escreve(ajuste::Lista2, Booleano(v.Lista2));
    escreve(ajuste::ListaIndex, QString::number(v.ListaIndex));
    escreve(ajuste::MCiclo, v.MCiclo);
    escreve(ajuste::Inicia, v.Inicia);
    // The zero value is written only when the corrected load reads below zero; an unreadable load
    // reads as 0 and writes nothing.
    if (numeros::LeDecimal(v.CargaCorrigida).value_or(0) < 0)
        escreve(ajuste::ValorZerado, TresDecimais(v.ValorDeZero));

    // From here on the scheme is taken from the stored values, which include sides or a pair left
    // from earlier when the helpers above returned nothing.
    const auto le = [&ajustes](const ajuste::Chave &chave) { return ajustes.Texto(chave, QString()); };
    // Clears the opposite side when the start side is "Sem Lateralidade", so the scheme sees no
    // opposite side.
    if (le(ajuste::IniciaLateral) == SemLateralidade)
        escreve(ajuste::LateralContraria, QString());
    const bool intercalada = ajustes.Inteiro(ajuste::LIntercalada, 0) != 0;
    const bool sequencial = ajustes.Inteiro(ajuste::LSequencial, 0) != 0;
    Confirmacao c;
    c.esquema = DerivaEsquema({le(ajuste::IniciaLateral), le(ajuste::LateralContraria), le(ajuste::IniciaContracao),
                               le(ajuste::ContracaoContraria), sequencial, sequencial, intercalada});
    // Alternating sides have no rest between cycles: an intermittent test
    // with them is refused, and no scheme is kept for it.
    c.falhaParametros = c.esquema == Esquema::Nenhum || (v.Intermitente && v.Intercalada);
    // On failure the stored scheme keeps its earlier value.
    if (!c.falhaParametros)
        escreve(ajuste::Esquema, TextoEsquema(c.esquema));
    return c;
}

QString TresDecimais(const QString &texto)
{
    // An unreadable text becomes 0 with three decimals.
    return numeros::Fixo(numeros::LeDecimal(texto).value_or(0), 3);
}

QString AlavancaGravada(const QString &texto)
{
    const double alavanca = numeros::LeDecimal(texto).value_or(0);
    // A positive arm is stored as typed, not reformatted; zero, a negative or an unreadable text
    // becomes "1,000".
    return alavanca > 0 ? texto : QStringLiteral("1,000");
}

QString ConverteLimiar(const QString &texto, bool paraNewton)
{
    const double valor = numeros::LeDecimal(texto).value_or(0);
    // With the factor of 9.81 the header gives, 2 kgf becomes 19.620 N, and 19.620 N goes back to
    // 2.000 kgf.
    return numeros::Fixo(paraNewton ? valor * FatorNewton : valor / FatorNewton, 3);
}

std::optional<QString> CorrigeInicia(const QString &inicia, const QString &mCiclo)
{
    const double filtro = numeros::LeDecimal(inicia).value_or(0);
    const double ciclo = numeros::LeDecimal(mCiclo).value_or(0);
    // Only strictly greater passes: Inicia 0,500 with MCiclo 0,500 is corrected to MCiclo plus
    // 0.001, shown as 0.501 in Fixo's format.
    if (filtro > ciclo)
        return std::nullopt;
    return numeros::Fixo(ciclo + 0.001, 3);
}

std::optional<QString> CorrigeMCiclo(const QString &inicia, const QString &mCiclo)
{
    const double filtro = numeros::LeDecimal(inicia).value_or(0);
    const double ciclo = numeros::LeDecimal(mCiclo).value_or(0);
    // Inicia 1,000 with MCiclo 1,000 fails and gives Inicia minus 0.001, which is 0.999.
    if (ciclo < filtro)
        return std::nullopt;
    return numeros::Fixo(filtro - 0.001, 3);
}

bool TempoTrocaSujo(const QString &texto)
{
    // The point is in this set, so "1.5" counts as soiled; digits, the comma and the letter W
    // (either case) pass.
    static const QString sinais = QStringLiteral("\"@.-!#$%¨&*()´`[]{}^~:;?/+");
    for (const QChar c : texto) {
        if ((c.isLetter() && c != QLatin1Char('W') && c != QLatin1Char('w')) || sinais.contains(c))
            return true;
    }
    return false;
}

// Each ticked list's name is appended and becomes the shown text, so the name added last is shown.
// From the first list with both boxes ticked the result is [antagonica, agonica], showing agonica;
// with only the second box ticked it is [antagonica]; with neither, it is empty.
InicioContracao InicioDoPar(bool daPrimeiraLista, const QString &agonica, const QString &antagonica, bool lista1,
                            bool lista2)
{
    InicioContracao inicio;
    const auto adiciona = [&inicio](bool marcada, const QString &nome) {
        if (!marcada)
            return;
        inicio.itens << nome;
        inicio.texto = nome;
    };
    if (daPrimeiraLista) {
        adiciona(lista2, antagonica);
        adiciona(lista1, agonica);
    } else {
        adiciona(lista1, agonica);
        adiciona(lista2, antagonica);
    }
    return inicio;
}
