// vyrax-cli replay: runs the evaluation engine over a force recording, as
// the demonstration does, and writes the sample table as it stands when the
// evaluation would be saved. With --banco it also saves it there, as the
// user's "Yes" to "Salvar esta Avaliação?" does.

#include "Comandos.h"

#include "Aquisicao.h"
#include "DiarioAvaliacao.h"
#include "CamposAmostra.h"
#include "ConfiguracaoTeste.h"
#include "Gravacao.h"
#include "Numeros.h"
#include "AjustesVyrax.h"
#include "SalvamentoAvaliacao.h"
#include "Tfdados.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>
#include <functional>
#include <memory>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

int Falha(const QString &mensagem)
{
    QTextStream(stderr) << "vyrax-cli replay: " << mensagem << '\n';
    return 2;
}

// The table as text. Numbers in the form numeros::PontoCurto gives (shortest
// round trip, decimal point, 0 for either zero), written straight into the
// buffer: a full table has millions of them.
class Tabela {
public:
    void Numero(double valor)
    {
        if (valor == 0) {
            m_texto += '0';
        } else {
            char buffer[64];
            const auto fim = std::to_chars(buffer, buffer + sizeof buffer, valor).ptr;
            m_texto.append(buffer, fim);
        }
        m_texto += ';';
    }
    void Inteiro(int valor)
    {
        char buffer[16];
        const auto fim = std::to_chars(buffer, buffer + sizeof buffer, valor).ptr;
        m_texto.append(buffer, fim);
        m_texto += ';';
    }
    // The texts are the few names of the evaluation, shared by every record:
    // each is converted once.
    void Texto(const QString &valor)
    {
        const auto igual = [&valor](const auto &par) {
            return par.first.constData() == valor.constData() && par.first.size() == valor.size();
        };
        auto it = std::find_if(m_textos.begin(), m_textos.end(), igual);
        if (it == m_textos.end())
            it = m_textos.insert(m_textos.end(), {valor, valor.toStdString()});
        m_texto += it->second;
        m_texto += ';';
    }
    void Caractere(char c)
    {
        if (c)
            m_texto += c;
        m_texto += ';';
    }
    void FimLinha() { m_texto.back() = '\n'; }
    void Acrescenta(const std::string &texto) { m_texto += texto; }
    void Reserva(std::size_t bytes) { m_texto.reserve(bytes); }
    const std::string &texto() const { return m_texto; }

private:
    std::string m_texto;
    std::vector<std::pair<QString, std::string>> m_textos;
};

// The header line: the names of the fields the replay lists.
std::string CabecalhoTabela()
{
    std::string linha;
    for (const CampoAmostra &f : CamposAmostra)
        if (f.Usos & NaSaidaReplay)
            (linha += f.Nome) += ';';
    linha.back() = '\n';
    return linha;
}

void EscreveRegistro(Tabela &t, const RegistroAmostra &r)
{
    for (const CampoAmostra &f : CamposAmostra) {
        if (!(f.Usos & NaSaidaReplay))
            continue;
        switch (f.Tipo) {
        case TipoCampoAmostra::Inteiro: t.Inteiro(r.*f.Inteiro); break;
        case TipoCampoAmostra::Real: t.Numero(r.*f.Real); break;
        case TipoCampoAmostra::Texto: t.Texto(r.*f.Texto); break;
        case TipoCampoAmostra::Sinal: t.Caractere(r.*f.Sinal); break;
        }
    }
    t.FimLinha();
}

QString TextoFim(const FimAvaliacao &fim)
{
    switch (fim.motivo) {
    case MotivoFim::Esquema: return fim.Etiqueta;
    case MotivoFim::Duracao: return QStringLiteral("duracao");
    case MotivoFim::Limite: return QStringLiteral("limite");
    case MotivoFim::Ciclos: return QStringLiteral("ciclos");
    case MotivoFim::Valores: return QStringLiteral("valores");
    case MotivoFim::Teclas: return QStringLiteral("teclas");
    case MotivoFim::Cancelada: return QStringLiteral("cancelada");
    case MotivoFim::FalhaReinicio: return QStringLiteral("falha");
    case MotivoFim::InterfaceMuda: return QStringLiteral("interface");
    case MotivoFim::Interrompida: return QStringLiteral("interrompida");
    }
    return {};
}

// Answers every window "C&ontinuar" at once and remembers why the test ended.
class PainelReplay final : public PainelAvaliacao {
public:
    explicit PainelReplay(QTextStream &erro) : m_erro(erro) {}

    RespostaJanela AbreJanela(const DadosJanela &dados) override
    {
        m_erro << (dados.tipo == DadosJanela::Tipo::Intervalo ? "JANELA intervalo\n" : "JANELA troca\n");
        return RespostaJanela::Continuar;
    }

    // The end is only marked here: the table is taken, and the evaluation
    // saved, once the engine step that ended the test has returned.
    void SalvaAvaliacao(const FimAvaliacao &fim) override { m_fim = fim; }

    void EscreveTabela()
    {
        const int total = avaliacao->motor.NumAmostras();
        tabela.Reserva(std::size_t(total + 1) * 400);
        tabela.Acrescenta(CabecalhoTabela());
        const auto &amostras = avaliacao->motor.Amostras();
        for (int i = 0; i < total; ++i)
            EscreveRegistro(tabela, amostras[std::size_t(i)]);
    }

    const std::optional<FimAvaliacao> &Fim() const { return m_fim; }

    Avaliacao *avaliacao = nullptr;
    Tabela tabela;

private:
    QTextStream &m_erro;
    std::optional<FimAvaliacao> m_fim;
};

struct Argumentos {
    bool tempoReal = false;
    QString config;
    QString valores;
    QString peso = QStringLiteral("70");
    QString saida;
    QString banco;
    // The person of the saved evaluation.
    QString avaliado = QStringLiteral("REPLAY");
    QString avaliador;
    QString idade;
    QString sexo;
    QString grupo = QStringLiteral("INDIVIDUAL");
};

std::optional<Argumentos> LeArgumentos(const QStringList &lista, QString &erro)
{
    Argumentos a;
    const std::pair<const char *, QString *> opcoes[] = {
        {"--config", &a.config},     {"--valores", &a.valores},     {"--peso", &a.peso},
        {"--saida", &a.saida},       {"--banco", &a.banco},         {"--avaliado", &a.avaliado},
        {"--avaliador", &a.avaliador}, {"--idade", &a.idade},       {"--sexo", &a.sexo},
        {"--grupo", &a.grupo}};
    bool pessoa = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString &opcao = lista.at(i);
        if (opcao == QLatin1String("--tempo-real")) {
            a.tempoReal = true;
            continue;
        }
        const auto *achada = std::find_if(std::begin(opcoes), std::end(opcoes),
                                          [&opcao](const auto &o) { return opcao == QLatin1String(o.first); });
        if (achada == std::end(opcoes)) {
            erro = QStringLiteral("opção desconhecida: %1").arg(opcao);
            return std::nullopt;
        }
        if (i + 1 == lista.size()) {
            erro = QStringLiteral("falta o valor de %1").arg(opcao);
            return std::nullopt;
        }
        *achada->second = lista.at(++i);
        pessoa = pessoa || achada - std::begin(opcoes) > 4;
    }
    if (a.config.isEmpty() || a.valores.isEmpty()) {
        erro = QStringLiteral("uso: ") + QLatin1String(UsoReplay);
        return std::nullopt;
    }
    if (pessoa && a.banco.isEmpty()) {
        erro = QStringLiteral("os dados do avaliado só valem com --banco");
        return std::nullopt;
    }
    a.sexo = a.sexo.toUpper();
    if (!a.sexo.isEmpty() && a.sexo != QLatin1String("F") && a.sexo != QLatin1String("M")) {
        erro = QStringLiteral("sexo inválido: %1 (informe F ou M)").arg(a.sexo);
        return std::nullopt;
    }
    if (!a.idade.isEmpty() && !(numeros::LeInteiro(a.idade).value_or(-1) >= 0)) {
        erro = QStringLiteral("idade inválida: %1").arg(a.idade);
        return std::nullopt;
    }
    return a;
}

// The header of the saved evaluation: now, the person of the options
// (names in upper case, as the windows enter them); the save numbers it.
CabecalhoAvaliacao Cabecalho(const Argumentos &a)
{
    CabecalhoAvaliacao c;
    c.Data = QDateTime::currentDateTime();
    c.Pessoa.nome = a.avaliado.toUpper();
    c.Pessoa.avaliador = a.avaliador.toUpper();
    c.Pessoa.grupo = a.grupo.toUpper();
    c.Pessoa.idade = a.idade;
    c.Pessoa.sexo = a.sexo;
    c.Pessoa.peso = a.peso;
    return c;
}

} // namespace

int ComandoReplay(const QStringList &argumentos)
{
    QString erro;
    const auto args = LeArgumentos(argumentos, erro);
    if (!args)
        return Falha(erro);

    const QFileInfo infoConfig(args->config);
    if (!infoConfig.isFile() || !infoConfig.isReadable())
        return Falha(QStringLiteral("não foi possível ler o arquivo de configuração %1").arg(args->config));
    QFile arquivoValores(args->valores);
    if (!QFileInfo(args->valores).isFile() || !arquivoValores.open(QIODevice::ReadOnly))
        return Falha(QStringLiteral("não foi possível ler o arquivo de valores %1").arg(args->valores));

    const auto peso = numeros::LeDecimalOuPonto(args->peso);
    if (!peso || !(*peso > 0))
        return Falha(QStringLiteral("peso inválido: %1 (informe um valor maior que 0 kg)").arg(args->peso));

    const Gravacao gravacao = LeGravacao(arquivoValores.readAll());
    if (gravacao.linhaInvalida > 0)
        return Falha(QStringLiteral("a linha %1 do arquivo de valores não é um número").arg(gravacao.linhaInvalida));

    // The settings as the start fixes them, in memory: the user's file is
    // never written, and the journal keeps exactly these. The replay always
    // takes the demonstration path.
    AjustesVyrax ajustes(RegistroIni::NaMemoria({{SecaoDados, RegistroIni::DoArquivo(args->config).Secao(SecaoDados)}}));
    if (!CarregaConfiguracao(ajustes, NomesContracao{}).Demonstracao)
        ajustes.Grava(ajuste::Demo, QStringLiteral("Demo1"));
    const ConfiguracaoTeste configuracao = CarregaConfiguracao(ajustes, NomesContracao{});
    if (!configuracao.ValoresInvalidos.isEmpty())
        return Falha(QStringLiteral("valor não numérico na configuração: %1")
                         .arg(configuracao.ValoresInvalidos.join(QStringLiteral(", "))));
    if (configuracao.esquema == Esquema::Nenhum)
        return Falha(QStringLiteral("Falha nas definições dos Parametros. Nenhum esquema corresponde aos lados, "
                                    "contrações e ordem da configuração."));
    if (configuracao.Frequencia <= 0)
        return Falha(QStringLiteral("frequência de amostragem inválida: %1").arg(configuracao.Frequencia));
    // The scheme decided here is stored as an evaluation start stores it.
    ajustes.Grava(ajuste::Esquema, TextoEsquema(configuracao.esquema));

    QTextStream erroSaida(stderr);
    PainelReplay painel(erroSaida);
    Avaliacao avaliacao(painel);
    painel.avaliacao = &avaliacao;

    std::unique_ptr<Tfdados> dados;
    std::unique_ptr<DiarioAvaliacao> diario;
    std::optional<ResultadoSalvamento> salvamento;
    const CabecalhoAvaliacao cabecalho = Cabecalho(*args);
    if (!args->banco.isEmpty()) {
        dados = std::make_unique<Tfdados>(Tfdados::Arquivo{args->banco});
        if (!dados->BancoOK())
            return Falha(dados->Erro());
        // Journaled as the window journals a test; a folder that cannot be
        // written leaves the replay unprotected, not stopped.
        QString erroDiario;
        diario = DiarioAvaliacao::Cria(DiarioAvaliacao::Pasta(dados->Pasta()),
                                       {QStringLiteral("vyrax-cli"), cabecalho, ajustes.Registro().Secao(SecaoDados),
                                        NomesContracao{}, *peso},
                                       &erroDiario);
        if (!diario)
            erroSaida << "vyrax-cli replay: esta avaliação não está protegida contra falhas: " << erroDiario << '\n';
        avaliacao.motor.DefineDiario(diario.get());
    }
    avaliacao.Inicia(configuracao, *peso);
    avaliacao.aquisicao.DefineGravacao(gravacao.valores);
    avaliacao.aquisicao.IniciaLeitura();
    // At the recording's sampling rate when asked, as the demonstration
    // replays it: one value per pass, as many passes as are due.
    QElapsedTimer ritmo;
    ritmo.start();
    for (qint64 entregues = 0; !avaliacao.motor.Encerrada() && avaliacao.aquisicao.LendoInterface(); ++entregues) {
        if (args->tempoReal)
            while (entregues >= ritmo.elapsed() * configuracao.Frequencia / 1000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        avaliacao.aquisicao.ColetaAmostras();
    }
    if (!painel.Fim())
        return Falha(QStringLiteral("a aquisição parou sem encerrar a avaliação"));
    erroSaida << "FIM: " << TextoFim(*painel.Fim()) << '\n';
    erroSaida.flush();

    // Saved as the main window saves: with the records the engine holds
    // once the step that ended the test has returned.
    painel.EscreveTabela();
    if (dados) {
        const MotorAvaliacao &motor = avaliacao.motor;
        salvamento = SalvaAvaliacaoBanco(*dados, ajustes, motor.Configuracao(), cabecalho, avaliacao.motor.Amostras(),
                                         motor.NumAmostras(), {}, [&diario](int numero) {
                                             if (diario)
                                                 diario->Confirmando(numero);
                                         });
    }

    if (salvamento) {
        if (!salvamento->Salva) {
            QTextStream(stderr) << "vyrax-cli replay: " << salvamento->Erro << '\n';
            if (diario && !diario->Falhou())
                QTextStream(stderr) << "vyrax-cli replay: a avaliação foi mantida em " << diario->Arquivo()
                                    << "; salve-a com: vyrax-cli recupera --banco " << args->banco << '\n';
            return 1;
        }
        if (diario)
            diario->Remove();
        QTextStream(stdout) << salvamento->Avaliacao << '\n';
    }
    const std::string &texto = painel.tabela.texto();
    if (salvamento && args->saida.isEmpty())
        return 0;
    if (args->saida.isEmpty()) {
        std::fwrite(texto.data(), 1, texto.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QSaveFile saida(args->saida);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(texto.data(), qint64(texto.size())) != qint64(texto.size())
        || !saida.commit()) {
        QTextStream(stderr) << "vyrax-cli replay: não foi possível gravar " << args->saida << ": "
                            << saida.errorString() << '\n';
        return 1;
    }
    return 0;
}
