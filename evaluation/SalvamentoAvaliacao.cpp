#include "SalvamentoAvaliacao.h"

#include "AnaliseDeficit.h"
#include "CamposAmostra.h"
#include "Numeros.h"
#include "RegistroIni.h"
#include "Tfdados.h"

#include <optional>

namespace {

// Samples between two progress reports: often enough for a moving bar, rare
// enough that drawing it costs nothing next to the rows.
constexpr int PassoProgresso = 500;

// The settings read when the save starts, with the defaults of the save
// (and of the deficit analysis, which reads the scheme with its own default).
struct AjustesSalvamento {
    explicit AjustesSalvamento(const RegistroIni &r)
        : Esquema(r.ReadString(SecaoDados, QStringLiteral("Esquema"), QStringLiteral("1")))
        , Equipamento(r.ReadString(SecaoDados, QStringLiteral("Equipamento"), QString()))
        , Alavanca(r.ReadString(SecaoDados, QStringLiteral("Alavanca"), QStringLiteral("1.000")))
        , LSequencial(r.ReadString(SecaoDados, QStringLiteral("LSequencial"), QStringLiteral("1")))
        , LIntercalada(r.ReadString(SecaoDados, QStringLiteral("LIntercalada"), QStringLiteral("1")))
        , Transdutor(r.ReadString(SecaoDados, QStringLiteral("Transdutor"), QStringLiteral("1")))
        , AnguloForca(r.ReadString(SecaoDados, QStringLiteral("AnguloForca"), QStringLiteral("0,000")))
        , Articulacao(r.ReadString(SecaoDados, QStringLiteral("Articulacao"), QStringLiteral("Nenhuma")))
        , EsquemaDeficit(r.ReadString(SecaoDados, QStringLiteral("Esquema"), QStringLiteral("2")))
        , NumeroRepeticao(int(r.ReadInteger(SecaoDados, QStringLiteral("NumeroRepeticao"), 0)))
    {
    }
    QString Esquema, Equipamento, Alavanca, LSequencial, LIntercalada, Transdutor, AnguloForca, Articulacao;
    QString EsquemaDeficit;
    int NumeroRepeticao;
};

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
    for (const CampoAmostra &f : CamposAmostra) {
        if (f.Origem != OrigemCampo::Registro)
            continue;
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
        const esquema::Tabela &rep = *GravacaoAvaliacao::NovaRepeticao().Tabela();
        const auto coluna = [&rep](const char *nome) { return rep.Indice(QLatin1String(nome)); };
        m_repAvaliacao = coluna("Avaliacao");
        m_repEsquema = coluna("Esquema");
        m_repContracaoTexto = coluna("Contracao_Texto");
        m_repLateral = coluna("Lateral");
        m_repInteiros = {{coluna("Am_Geral"), &RegistroAmostra::Am_Geral},
                         {coluna("Ciclo"), &RegistroAmostra::Ciclo},
                         {coluna("Contracao"), &RegistroAmostra::Contracao_Numero}};
        m_repReais = {{coluna("TEMPO_FORCA_MAX"), &RegistroAmostra::Tempo_Forca_Maxima},
                      {coluna("DURACAO_CONTRACAO"), &RegistroAmostra::Duracao_Contracao}};
        // The sixteen maxima and means, named as in TBdados without the '/'.
        for (const CampoAmostra &f : CamposAmostra)
            if (const QLatin1String nome(f.Nome); nome.endsWith(QLatin1String("_MAX")) || nome.endsWith(QLatin1String("_MED")))
                m_repReais.push_back({rep.Indice(QString(nome).remove(u'/')), f.Real});
    }

    // One sample row; its repetition row when it closes a contraction.
    bool Amostra(const RegistroAmostra &r)
    {
        const bool resumo = r.KGF_MAX != 0;
        Liga(r, resumo, false);
        if (!m_gravacao.AmostraLigada())
            return false;
        return !resumo || Repeticao(r);
    }

    bool Fecha(const RegistroAmostra &r)
    {
        Liga(r, true, true);
        return m_gravacao.AmostraLigada();
    }

    const std::vector<RepeticaoDeficit> &Repeticoes() const { return m_escritas; }

private:
    void Liga(const RegistroAmostra &r, bool resumo, bool fechamento)
    {
        for (int c = 0; c < int(CamposAmostra.size()); ++c) {
            const CampoAmostra &f = CamposAmostra[std::size_t(c)];
            if ((f.Resumo && !resumo) || (fechamento && f.NoFechamento == Fechamento::Vazio))
                continue;
            switch (f.Origem) {
            case OrigemCampo::Avaliacao: m_amostras.Real(c, m_avaliacao); continue;
            case OrigemCampo::Esquema: m_amostras.Texto(c, m_esquema); continue;
            case OrigemCampo::Angulo:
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
                if (r.*f.Sinal)
                    m_amostras.Texto(c, QString(QLatin1Char(r.*f.Sinal)));
                break;
            }
        }
    }

    bool Repeticao(const RegistroAmostra &r)
    {
        m_repeticoes.Real(m_repAvaliacao, m_avaliacao);
        m_repeticoes.Texto(m_repEsquema, m_esquema);
        m_repeticoes.Texto(m_repContracaoTexto, r.Contracao_Texto);
        m_repeticoes.Texto(m_repLateral, r.Lateral);
        for (const auto &[c, membro] : m_repInteiros)
            m_repeticoes.Real(c, r.*membro);
        for (const auto &[c, membro] : m_repReais)
            m_repeticoes.Real(c, r.*membro);
        m_escritas.push_back({r.Lateral, r.Contracao_Texto, r.KGF_MAX});
        return m_gravacao.RepeticaoLigada();
    }

    GravacaoAvaliacao &m_gravacao;
    Insercao &m_amostras;
    Insercao &m_repeticoes;
    double m_avaliacao;
    QString m_esquema;
    std::optional<double> m_angulo;
    int m_repAvaliacao = -1, m_repEsquema = -1, m_repContracaoTexto = -1, m_repLateral = -1;
    std::vector<std::pair<int, int RegistroAmostra::*>> m_repInteiros;
    std::vector<std::pair<int, double RegistroAmostra::*>> m_repReais;
    std::vector<RepeticaoDeficit> m_escritas;
};

ResultadoSalvamento Falha(const QString &motivo)
{
    ResultadoSalvamento r;
    r.Erro = QStringLiteral("A avaliação não foi salva: %1").arg(motivo);
    return r;
}

} // namespace

ResultadoSalvamento SalvaAvaliacaoBanco(Tfdados &dados, const RegistroIni &registro, const ConfiguracaoTeste &cfg,
                                        const CabecalhoAvaliacao &cabecalho, std::vector<RegistroAmostra> &amostras,
                                        int numAmostras, const std::function<void(int, int)> &progresso)
{
    // The closing row reads the record after the last sample.
    if (numAmostras < 0 || std::size_t(numAmostras) >= amostras.size())
        return Falha(QStringLiteral("a tabela de amostras não tem %1 registros.").arg(numAmostras + 1));
    if (!dados.BancoOK())
        return Falha(QStringLiteral("o banco de dados não está disponível. %1").arg(dados.Erro()).trimmed());

    const AjustesSalvamento ajustes(registro);
    GravacaoAvaliacao gravacao(dados);
    if (gravacao.Falhou())
        return Falha(gravacao.Erro());
    // The number is taken with the write lock held: another program saving
    // into the same file at the same moment gets the next one.
    CabecalhoAvaliacao numerado = cabecalho;
    const qint64 numero = dados.ProximaChave(QStringLiteral("TBresultados"));
    if (numero < 0)
        return Falha(dados.Erro());
    numerado.Avaliacao = int(numero);
    if (!gravacao.Cabecalho(Cabecalho(numerado, cfg, ajustes)))
        return Falha(gravacao.Erro());

    // The angle of the sample rows is the one the test started with; text
    // that is not a number leaves the field empty.
    Escritor escritor(gravacao, numerado.Avaliacao, ajustes.Esquema, numeros::LeDecimalOuPonto(cfg.AnguloForca));
    for (int i = 0; i < numAmostras; ++i) {
        RegistroAmostra &r = amostras[std::size_t(i)];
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
    const RegistroAmostra &ultimo = numAmostras > 0 ? amostras[std::size_t(numAmostras - 1)] : vazio;
    if (!escritor.Fecha(LinhaFechamento(ultimo, amostras[std::size_t(numAmostras)], numAmostras, cfg.CalcTorque)))
        return Falha(gravacao.Erro());

    const std::vector<LinhaDeficit> deficit =
        AnalisaDeficit(ajustes.EsquemaDeficit, ajustes.NumeroRepeticao, cfg.IniciaContracao, cfg.ContracaoContraria,
                       escritor.Repeticoes());
    if (!GravaDeficit(gravacao, numerado.Avaliacao, deficit))
        return Falha(gravacao.Erro());
    if (progresso) {
        progresso(numAmostras, numAmostras);
        if (!gravacao.Intacta())
            return Falha(gravacao.Erro());
    }
    if (!gravacao.Confirma())
        return Falha(gravacao.Erro());

    ResultadoSalvamento r;
    r.Salva = true;
    r.Avaliacao = numerado.Avaliacao;
    r.LinhasDeficit = int(deficit.size());
    r.LinhasRepeticao = int(escritor.Repeticoes().size());
    r.LinhasResultados = dados.NumeroRegistros(QStringLiteral("TBresultados"));
    return r;
}
