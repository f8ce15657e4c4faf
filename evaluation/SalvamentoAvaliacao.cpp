/*
 * Writes one evaluation through GravacaoAvaliacao in a fixed order: the header row, each sample
 * row, one closing row, the deficit rows, then the commit. The header row is built from the
 * person's data, the test configuration and settings read once at the start. The closing row is
 * derived, field by field, from the last sample and the record after it. Escritor binds each value
 * by column index, so column c is field c of CamposAmostra or CamposRepeticao; for each sample
 * whose KGF_MAX is nonzero it also writes a repetition row and keeps that repetition for the
 * deficit analysis. Each failure returns at once through Falha, before Confirma is reached.
 */
#include "SalvamentoAvaliacao.h"

#include "AnaliseDeficit.h"
#include "CamposAmostra.h"
#include "CamposRepeticao.h"
#include "Numeros.h"
#include "AjustesVyrax.h"
#include "Tfdados.h"

#include <optional>

namespace {

// Samples between two progress reports: often enough for a moving bar, rare
// enough that drawing it costs nothing next to the rows.
constexpr int PassoProgresso = 500;

// The settings read when the save starts, with the defaults of the save
// (and of the deficit analysis, which reads the scheme with its own default).
struct AjustesSalvamento {
    // Esquema is read twice. The header gets it with no default given, while EsquemaDeficit falls
    // back to "2", so the deficit analysis runs as scheme 2 when the setting is absent.
    explicit AjustesSalvamento(const AjustesVyrax &a)
        : Esquema(a.Texto(ajuste::Esquema))
        , Equipamento(a.Texto(ajuste::Equipamento))
        , Alavanca(a.Texto(ajuste::Alavanca, QStringLiteral("1.000")))
        , LSequencial(a.Texto(ajuste::LSequencial))
        , LIntercalada(a.Texto(ajuste::LIntercalada, QStringLiteral("1")))
        , Transdutor(a.Texto(ajuste::Transdutor))
        , AnguloForca(a.Texto(ajuste::AnguloForca))
        , Articulacao(a.Texto(ajuste::Articulacao))
        , EsquemaDeficit(a.Texto(ajuste::Esquema, QStringLiteral("2")))
        , NumeroRepeticao(int(a.Inteiro(ajuste::NumeroRepeticao, 0)))
    {
    }
    QString Esquema, Equipamento, Alavanca, LSequencial, LIntercalada, Transdutor, AnguloForca, Articulacao;
    QString EsquemaDeficit;
    int NumeroRepeticao;
};

// Lateral is "Intercalada" when LIntercalada is "1", because that test runs last and so wins even
// if LSequencial is also "1". It is "Sequencial" when only LSequencial is "1", and empty when
// neither is.
Registro Cabecalho(const CabecalhoAvaliacao &c, const ConfiguracaoTeste &cfg, const AjustesSalvamento &a)
{
    const DadosNovaAvaliacao &p = c.Pessoa;
    Registro linha = GravacaoAvaliacao::NovoCabecalho();
    const auto define = [&linha](const char *campo, const QVariant &valor) {
        linha.Define(QLatin1String(campo), valor);
    };
    QString lateral;
    if (a.LSequencial == QLatin1String("1"))
        lateral = QStringLiteral("Sequencial");
    if (a.LIntercalada == QLatin1String("1"))
        lateral = QStringLiteral("Intercalada");
    define("Avaliacao", c.Avaliacao);
    define("Tipo_do_Teste", cfg.Intermitente ? QStringLiteral("Teste Intermitente") : QStringLiteral("Teste Contínuo"));
    define("Avaliado", p.nome);
    define("Avaliador", p.avaliador);
    define("Sexo", p.sexo);
    define("Data", c.Data);
    define("Grupo", p.grupo);
    define("Apelido", p.apelido);
    define("Posicao", p.posicao);
    define("Articulacao", a.Articulacao);
    define("Angulo", a.AnguloForca);
    define("Temporada", p.temporada);
    // An age or weight that is not a number stays empty rather than losing the evaluation.
    define("Idade", p.idade);
    define("Peso", p.peso);
    define("Modalidade", p.modalidade);
    define("Esquema", a.Esquema);
    define("Exercicio", p.exercicio);
    define("Agonica", cfg.IniciaContracao);
    define("Antagonica", cfg.ContracaoContraria);
    define("L1", cfg.IniciaLateral);
    define("L2", cfg.LateralContraria);
    define("Obs", p.obs);
    define("Equipamento", a.Equipamento);
    define("Lateral", lateral);
    define("Alavanca", a.Alavanca);
    define("Transdutor", a.Transdutor);
    return linha;
}

// Each field is copied through the member pointer that matches its type; the pointers of the other
// types are never read.
void Copia(const CampoAmostra &f, RegistroAmostra &destino, const RegistroAmostra &origem)
{
    switch (f.Tipo) {
    case TipoCampoAmostra::Inteiro: destino.*f.Inteiro = origem.*f.Inteiro; break;
    case TipoCampoAmostra::Real: destino.*f.Real = origem.*f.Real; break;
    case TipoCampoAmostra::Texto: destino.*f.Texto = origem.*f.Texto; break;
    case TipoCampoAmostra::Sinal: destino.*f.Sinal = origem.*f.Sinal; break;
    }
}

// The closing row's values as a record, by the rule of each field.
RegistroAmostra LinhaFechamento(const RegistroAmostra &ultimo, const RegistroAmostra &seguinte, int numAmostras,
                            bool calcTorque)
{
    RegistroAmostra r;
    // Only fields read from the record are set here; the evaluation number, scheme and angle
    // columns are bound later by Escritor.
    for (const CampoAmostra &f : CamposAmostra) {
        if (f.Origem != OrigemCampo::Registro)
            continue;
        // Example with 1234 samples: a Total field gets 1235, Um gets 1, and UltimoMaisUm gets the
        // last sample's value plus one. A Vazio field keeps the default of RegistroAmostra and is
        // also skipped when the row is bound.
        switch (f.NoFechamento) {
        case Fechamento::Ultimo: Copia(f, r, ultimo); break;
        case Fechamento::UltimoMaisUm: r.*f.Inteiro = ultimo.*f.Inteiro + 1; break;
        case Fechamento::Seguinte: Copia(f, r, seguinte); break;
        case Fechamento::Um: r.*f.Inteiro = 1; break;
        case Fechamento::Total: r.*f.Inteiro = numAmostras + 1; break;
        case Fechamento::Vazio: break;
        }
        // The record after the last sample may hold the torque of a sample
        // that was being processed when the test ended.
        if (f.Torque && !calcTorque)
            r.*f.Real = 0;
    }
    return r;
}

// The sample field a contraction field takes its value from.
constexpr const CampoAmostra *CampoDaAmostra(const char *nome)
{
    // The names are compared character by character, and a match needs both strings to end at the
    // same index, so a name that is only a prefix of another does not match. Only fields read from
    // the record qualify; nullptr means no such field exists.
    for (const CampoAmostra &a : CamposAmostra) {
        std::size_t i = 0;
        while (nome[i] && nome[i] == a.Nome[i])
            ++i;
        if (nome[i] == a.Nome[i] && a.Origem == OrigemCampo::Registro)
            return &a;
    }
    return nullptr;
}

// Per contraction field, the sample field it is written from (nullptr for
// the evaluation's values).
constexpr auto DaAmostra = [] {
    // This is built at compile time. Entries for fields taken from the evaluation or the scheme
    // stay nullptr, as do sample-sourced fields that give no DaAmostra name.
    std::array<const CampoAmostra *, CamposRepeticao.size()> campos{};
    for (std::size_t i = 0; i < CamposRepeticao.size(); ++i)
        if (const CampoRepeticao &f = CamposRepeticao[i]; f.Origem == OrigemRepeticao::Amostra)
            campos[i] = f.DaAmostra ? CampoDaAmostra(f.DaAmostra) : nullptr;
    return campos;
}();

constexpr bool RepeticaoVemDaAmostra()
{
    for (std::size_t i = 0; i < CamposRepeticao.size(); ++i)
        if (CamposRepeticao[i].Origem == OrigemRepeticao::Amostra && !DaAmostra[i])
            return false;
    return true;
}
// Because of this check, Repeticao may dereference DaAmostra[c] without testing it: a name that
// matches no record field stops the build.
static_assert(RepeticaoVemDaAmostra(), "every contraction field taken from the sample names a sample field");

class Escritor {
public:
    Escritor(GravacaoAvaliacao &gravacao, int avaliacao, const QString &esquema, std::optional<double> angulo)
        : m_gravacao(gravacao)
        , m_amostras(gravacao.Amostras())
        , m_repeticoes(gravacao.Repeticoes())
        , m_avaliacao(avaliacao)
        , m_esquema(esquema)
        , m_angulo(angulo)
    {
    }

    // One sample row; its repetition row when it closes a contraction.
    bool Amostra(const RegistroAmostra &r)
    {
        // A nonzero KGF_MAX marks the sample that closes a contraction. Only that sample binds the
        // Resumo fields and gets a repetition row.
        const bool resumo = r.KGF_MAX != 0;
        Liga(r, resumo, false);
        // The repetition row is bound only after the sample row reports success, so a failed
        // sample never leaves a repetition behind it.
        if (!m_gravacao.AmostraLigada())
            return false;
        return !resumo || Repeticao(r);
    }

    bool Fecha(const RegistroAmostra &r)
    {
        // The closing row binds the Resumo fields too but skips Vazio fields, and it writes no
        // repetition row.
        Liga(r, true, true);
        return m_gravacao.AmostraLigada();
    }

    const std::vector<RepeticaoDeficit> &Repeticoes() const { return m_escritas; }

private:
    void Liga(const RegistroAmostra &r, bool resumo, bool fechamento)
    {
        for (int c = 0; c < int(CamposAmostra.size()); ++c) {
            const CampoAmostra &f = CamposAmostra[std::size_t(c)];
            // Columns skipped here are left unbound for this row: Resumo columns on ordinary
            // samples, and Vazio columns on the closing row.
            if ((f.Resumo && !resumo) || (fechamento && f.NoFechamento == Fechamento::Vazio))
                continue;
            switch (f.Origem) {
            case OrigemCampo::Avaliacao: m_amostras.Real(c, m_avaliacao); continue;
            case OrigemCampo::Esquema: m_amostras.Texto(c, m_esquema); continue;
            case OrigemCampo::Angulo:
                // When the configured angle did not parse as a number, the angle column is left
                // unbound.
                if (m_angulo)
                    m_amostras.Real(c, *m_angulo);
                continue;
            case OrigemCampo::Registro: break;
            }
            switch (f.Tipo) {
            case TipoCampoAmostra::Inteiro: m_amostras.Real(c, r.*f.Inteiro); break;
            case TipoCampoAmostra::Real: m_amostras.Real(c, r.*f.Real); break;
            case TipoCampoAmostra::Texto: m_amostras.Texto(c, r.*f.Texto); break;
            case TipoCampoAmostra::Sinal:
                // A zero Sinal leaves the column unbound; any other value is stored as a
                // one-character text.
                if (r.*f.Sinal)
                    m_amostras.Texto(c, QString(QLatin1Char(r.*f.Sinal)));
                break;
            }
        }
    }

    bool Repeticao(const RegistroAmostra &r)
    {
        // Field i of the table is column i of TBrepeticao.
        for (int c = 0; c < int(CamposRepeticao.size()); ++c) {
            const CampoRepeticao &f = CamposRepeticao[std::size_t(c)];
            switch (f.Origem) {
            case OrigemRepeticao::Avaliacao: m_repeticoes.Real(c, m_avaliacao); continue;
            case OrigemRepeticao::Esquema: m_repeticoes.Texto(c, m_esquema); continue;
            case OrigemRepeticao::Amostra: break;
            }
            // Sinal fields are never copied into the repetition row.
            const CampoAmostra &a = *DaAmostra[std::size_t(c)];
            switch (a.Tipo) {
            case TipoCampoAmostra::Inteiro: m_repeticoes.Real(c, r.*a.Inteiro); break;
            case TipoCampoAmostra::Real: m_repeticoes.Real(c, r.*a.Real); break;
            case TipoCampoAmostra::Texto: m_repeticoes.Texto(c, r.*a.Texto); break;
            case TipoCampoAmostra::Sinal: break;
            }
        }
        // The repetition is kept before its row's result is checked, in write order, and is later
        // handed to AnalisaDeficit.
        m_escritas.push_back({r.Lateral, r.Contracao_Texto, r.KGF_MAX});
        return m_gravacao.RepeticaoLigada();
    }

    GravacaoAvaliacao &m_gravacao;
    Insercao &m_amostras;
    Insercao &m_repeticoes;
    double m_avaliacao;
    QString m_esquema;
    std::optional<double> m_angulo;
    std::vector<RepeticaoDeficit> m_escritas;
};

ResultadoSalvamento Falha(const QString &motivo)
{
    // Salva stays false and Avaliacao stays 0, so a caller can tell that nothing was stored.
    ResultadoSalvamento r;
    r.Erro = QStringLiteral("A avaliação não foi salva: %1").arg(motivo);
    return r;
}

} // namespace

ResultadoSalvamento SalvaAvaliacaoBanco(Tfdados &dados, const AjustesVyrax &ajustes, const ConfiguracaoTeste &cfg,
                                        const CabecalhoAvaliacao &cabecalho, TabelaRegistros &amostras,
                                        int numAmostras, const std::function<void(int, int)> &progresso,
                                        const std::function<void(int)> &confirmando)
{
    // The closing row reads the record after the last sample.
    if (numAmostras < 0 || std::size_t(numAmostras) >= amostras.size())
        return Falha(QStringLiteral("a tabela de amostras não tem %1 registros.").arg(numAmostras + 1));
    if (!dados.BancoOK())
        return Falha(QStringLiteral("o banco de dados não está disponível. %1").arg(dados.Erro()).trimmed());

    const AjustesSalvamento lidos(ajustes);
    GravacaoAvaliacao gravacao(dados);
    if (gravacao.Falhou())
        return Falha(gravacao.Erro());
    // The number is taken with the write lock held: another program saving
    // into the same file at the same moment gets the next one.
    CabecalhoAvaliacao numerado = cabecalho;
    // The number does not come from cabecalho.Avaliacao. A negative key is treated as a failure
    // and reported with dados.Erro().
    const qint64 numero = dados.ProximaChave(QStringLiteral("TBresultados"));
    if (numero < 0)
        return Falha(dados.Erro());
    numerado.Avaliacao = int(numero);
    if (!gravacao.Cabecalho(Cabecalho(numerado, cfg, lidos)))
        return Falha(gravacao.Erro());

    // The angle of the sample rows is the one the test started with; text
    // that is not a number leaves the field empty.
    Escritor escritor(gravacao, numerado.Avaliacao, lidos.Esquema, numeros::LeDecimalOuPonto(cfg.AnguloForca));
    for (int i = 0; i < numAmostras; ++i) {
        RegistroAmostra &r = amostras[std::size_t(i)];
        // The zeroing is done in the caller's table, which is why amostras is not const; the
        // changed values are the ones that get written.
        if (!cfg.CalcTorque)
            for (const CampoAmostra &f : CamposAmostra)
                if (f.Torque)
                    r.*f.Real = 0;
        if (!escritor.Amostra(r))
            return Falha(gravacao.Erro());
        // The last report comes once the whole evaluation is written.
        if ((i + 1) % PassoProgresso == 0 && i + 1 < numAmostras && progresso) {
            progresso(i + 1, numAmostras);
            if (!gravacao.Intacta())
                return Falha(gravacao.Erro());
        }
    }
    const RegistroAmostra vazio;
    const TabelaRegistros &lidas = amostras;
    // With zero samples, a default record stands as the last sample and record 0 stands as the one
    // after it.
    const RegistroAmostra &ultimo = numAmostras > 0 ? lidas[std::size_t(numAmostras - 1)] : vazio;
    if (!escritor.Fecha(LinhaFechamento(ultimo, lidas[std::size_t(numAmostras)], numAmostras, cfg.CalcTorque)))
        return Falha(gravacao.Erro());

    // The deficit rows come from the repetitions in the order they were written, under the scheme
    // read with its default "2".
    const std::vector<LinhaDeficit> deficit =
        AnalisaDeficit(Esquema::DoTexto(lidos.EsquemaDeficit), lidos.NumeroRepeticao, cfg.IniciaContracao, cfg.ContracaoContraria,
                       escritor.Repeticoes());
    if (!GravaDeficit(gravacao, numerado.Avaliacao, deficit))
        return Falha(gravacao.Erro());
    if (progresso) {
        progresso(numAmostras, numAmostras);
        if (!gravacao.Intacta())
            return Falha(gravacao.Erro());
    }
    // confirmando receives the number before the commit. If Confirma then fails, Falha is still
    // returned and that number is not stored.
    if (confirmando)
        confirmando(numerado.Avaliacao);
    if (!gravacao.Confirma())
        return Falha(gravacao.Erro());

    ResultadoSalvamento r;
    r.Salva = true;
    r.Avaliacao = numerado.Avaliacao;
    r.LinhasDeficit = int(deficit.size());
    r.LinhasRepeticao = int(escritor.Repeticoes().size());
    // The row count is read after the commit, so it includes this evaluation's header row.
    r.LinhasResultados = dados.NumeroRegistros(QStringLiteral("TBresultados"));
    return r;
}
