#pragma once
// Evaluations for the save tests: a settings file, a database, a recording
// of efforts run through the engine, the save made where the main window
// makes it (when the engine reports the end).

#include "Aquisicao.h"
#include "EsquemaBanco.h"
#include "AjustesVyrax.h"
#include "SalvamentoAvaliacao.h"
#include "Tfdados.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Ajustes = std::map<QString, QString>;

// One effort of the given sign and peak over n samples, then a relaxed pause.
inline void Esforco(std::vector<double> &v, double pico, int n = 40)
{
    for (int i = 1; i < n; ++i)
        v.push_back(pico * std::sin(M_PI * i / n));
    v.insert(v.end(), 15, 0.2);
}

// Scheme "1" (or "5i"): each side has `repeticoes` agonist and antagonist efforts.
inline std::vector<double> Gravacao(int repeticoes)
{
    std::vector<double> v(5, 0.05);
    for (int lado = 0; lado < 2; ++lado)
        for (int r = 0; r < repeticoes; ++r) {
            Esforco(v, 10 + r);
            Esforco(v, -(8 + r));
        }
    return v;
}

struct PainelSalva final : PainelAvaliacao {
    std::function<void()> aoFim;
    std::function<void(const FimAvaliacao &)> aoFimCom;
    bool cancela = false;  // the first window is answered "Interromper Avaliação?" Yes
    int teclasApos = -1;   // Shift+Escape is held from this pass of the idle handler on
    RespostaJanela AbreJanela(const DadosJanela &) override
    {
        return cancela ? RespostaJanela::Cancelar : RespostaJanela::Continuar;
    }
    bool TeclasEncerramento() override { return teclasApos >= 0 && teclasApos-- == 0; }
    void SalvaAvaliacao(const FimAvaliacao &fim) override
    {
        if (aoFim)
            aoFim();
        if (aoFimCom)
            aoFimCom(fim);
    }
};

class Ambiente {
public:
    QTemporaryDir pasta;
    std::unique_ptr<Tfdados> dados;

    // A database in the temporary folder, or the empty database of a server's address.
    explicit Ambiente(const QString &servidor = {})
    {
        const QString endereco = servidor.isEmpty() ? pasta.filePath(Tfdados::NomeArquivo) : servidor;
        QString erro;
        esquema::CriaBanco(endereco, &erro);
        dados = std::make_unique<Tfdados>(Tfdados::Arquivo{endereco});
    }

    // Section "Dados" of a fresh settings file: a scheme "1" test with six
    // repetitions at 50 Hz, the changes given on top (an empty value removes).
    RegistroIni Registro(const Ajustes &mudancas = {}) const
    {
        Ajustes todos = {{"IniciaLateral", "Direita"}, {"LateralContraria", "Esquerda"},
                         {"IniciaContracao", "Flexão"}, {"ContracaoContraria", "Extensão"},
                         {"LSequencial", "1"},          {"LIntercalada", "0"},
                         {"NumeroRepeticao", "6"},      {"Frequencia", "50"},
                         {"Demo", "Demo1"},             {"Esquema", "1"},
                         {"Alavanca", "0,350"},         {"CalcTorque", "1"},
                         {"AnguloForca", "60,5"},       {"Articulacao", "JOELHO"},
                         {"Equipamento", "CELULA 1"},   {"Transdutor", "BARRA"}};
        for (const auto &[nome, valor] : mudancas)
            todos[nome] = valor;
        const QString arquivo = pasta.filePath(QStringLiteral("config-%1.ini").arg(++m_arquivos));
        RegistroIni registro = RegistroIni::DoArquivo(arquivo);
        for (const auto &[nome, valor] : todos)
            if (!valor.isEmpty())
                registro.WriteString(SecaoDados, nome, valor);
        return RegistroIni::DoArquivo(arquivo);
    }

    static CabecalhoAvaliacao Cabecalho(int numero = 1)
    {
        CabecalhoAvaliacao c;
        c.Avaliacao = numero;
        c.Data = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
        c.Pessoa.nome = QStringLiteral("MARIA SOUZA");
        c.Pessoa.peso = QStringLiteral("72,5");
        c.Pessoa.idade = QStringLiteral("31");
        c.Pessoa.sexo = QStringLiteral("F");
        c.Pessoa.exercicio = QStringLiteral("EXTENSORA");
        return c;
    }

    qint64 Linhas(const char *tabela) { return dados->NumeroRegistros(QLatin1String(tabela)); }

private:
    mutable int m_arquivos = 0;
};

// The engine run over a recording; the save is made when the engine ends,
// and the records are copied just before it.
struct Execucao {
    PainelSalva painel;
    Avaliacao avaliacao{painel};
    std::vector<double> valores;
    std::vector<RegistroAmostra> antes; // records 0 .. NumAmostras at the end
    int numAmostras = -1;
    std::optional<ResultadoSalvamento> resultado;

    Execucao(Ambiente &ambiente, const RegistroIni &registro, std::vector<double> gravacao)
        : valores(std::move(gravacao))
    {
        const ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        painel.aoFim = [&, cfg] {
            MotorAvaliacao &motor = avaliacao.motor;
            numAmostras = motor.NumAmostras();
            const TabelaRegistros &registros = motor.Amostras();
            antes.clear();
            for (int i = 0; i <= numAmostras; ++i)
                antes.push_back(registros[std::size_t(i)]);
            resultado = SalvaAvaliacaoBanco(*ambiente.dados, registro, cfg, Ambiente::Cabecalho(), motor.Amostras(),
                                            numAmostras);
        };
        avaliacao.Inicia(cfg, 72.5);
        avaliacao.aquisicao.DefineGravacao(valores);
        avaliacao.aquisicao.IniciaLeitura();
        while (!avaliacao.motor.Encerrada() && avaliacao.aquisicao.LendoInterface())
            avaliacao.aquisicao.ColetaAmostras();
    }
};
