/*
 * Writes one fixed evaluation to a test database through GravacaoAvaliacao: a header, ten sample
 * rows, four contraction summaries and, optionally, two deficit rows, and then confirms the whole
 * write. AmostraFixa builds each sample row from its force in kgf, deriving the seven other units
 * from the fixed weight of 72.5 kg and a lever of 0.35 m, and negating all of them on "N" rows.
 * OpcoesFixa changes only the evaluation number, whether deficits are written, and the header's
 * antagonist and second-side texts. BancoTeste provides the database, either a new file in a
 * temporary folder or a given server address.
 */
#pragma once
// A small stored evaluation written row by row, the same every time: the
// golden export files are made from it. Scheme "1", right then left side,
// two contractions per side (flexion, extension), a rest between them.

#include "EsquemaBanco.h"
#include "Tfdados.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

// Antagonica and L2 go only into the header; the sample and summary rows keep their fixed
// "EXTENSÃO" and "Esquerda".
struct OpcoesFixa {
    int Avaliacao = 12;
    bool ComDeficit = true;
    QString Antagonica = QStringLiteral("EXTENSÃO");
    QString L2 = QStringLiteral("Esquerda");
};

// One sample row: the fields not named are left empty, as the save leaves
// the contraction figures of rows inside a contraction.
inline Registro AmostraFixa(int avaliacao, int n, double kgf, const QString &pulso, int intervalo,
                            const QString &direcao, const QString &lado, int ciclo, int valida)
{
    Registro r = GravacaoAvaliacao::NovaAmostra();
    r.Define("Avaliacao", avaliacao);
    r.Define("Am_Geral", n);
    // For n = 1 this gives 1.5 and 2. Am_Contracao runs 1, 2, 3 and then repeats.
    r.Define("Am_Ciclo", n % 7 + 0.5); // halves: the text table rounds them to even
    r.Define("Am_Contracao", n % 3 + 1);
    r.Define("Ciclo", ciclo);
    r.Define("Contracao_Numero", valida);
    r.Define("Contracao_Texto", direcao);
    r.Define("Lateral", lado);
    r.Define("Intervalo", intervalo);
    r.Define("Contracao_Valida", valida);
    r.Define("Angulo", 60.5);
    r.Define("Articulacao", QStringLiteral("ARTICULAÇÃO DO JOELHO ESQ")); // 25 characters: wider than a cell
    r.Define("Equipamento", QStringLiteral("CÉLULA 1"));
    r.Define("Transdutor", QStringLiteral("BARRA"));
    // For row 5 this gives 0.1 of total time and 0.04 of contraction time.
    r.Define("Tempo_Total", n / 50.0);
    r.Define("Tempo_Amostra", 50);
    r.Define("Tempo_Contracao", (n % 3) / 50.0);
    r.Define("Pulso", pulso);
    const double peso = 72.5, alavanca = 0.35;
    // Using the weight of 72.5 and lever of 0.35: a force of 12.3456 kgf gives 121.110336 N, about
    // 0.1703 kgf/kg and 4.32096 kgfm.
    const double valores[8] = {kgf, kgf * 9.81, kgf / peso, kgf * 9.81 / peso,
                               kgf * alavanca, kgf * alavanca * 9.81, kgf * alavanca / peso, kgf * alavanca * 9.81 / peso};
    const char *nomes[8] = {"KGF", "N", "KGF/KG", "N/KG", "KGFM", "NM", "KGFM/KG", "NM/KG"};
    for (int i = 0; i < 8; ++i)
        r.Define(QLatin1String(nomes[i]), pulso == QLatin1String("N") ? -valores[i] : valores[i]);
    r.Define("Esquema", QStringLiteral("1"));
    return r;
}

inline bool GravaAvaliacaoFixa(Tfdados &dados, const OpcoesFixa &o = {})
{
    GravacaoAvaliacao g(dados);
    Registro c = GravacaoAvaliacao::NovoCabecalho();
    c.Define("Avaliacao", o.Avaliacao);
    c.Define("Tipo_do_Teste", QStringLiteral("Teste Contínuo"));
    c.Define("Avaliado", QStringLiteral("JOÃO DA SILVA"));
    c.Define("Apelido", QStringLiteral("JOTA"));
    c.Define("Modalidade", QStringLiteral("FUTEBOL"));
    c.Define("Posicao", QStringLiteral("GOLEIRO"));
    c.Define("Grupo", QStringLiteral("INDIVIDUAL"));
    c.Define("Temporada", QStringLiteral("2024"));
    c.Define("Articulacao", QStringLiteral("JOELHO"));
    c.Define("Data", QDate(2024, 3, 5));
    c.Define("Idade", 31);
    c.Define("Sexo", QStringLiteral("M"));
    c.Define("Peso", 72.5);
    c.Define("Avaliador", QStringLiteral("DRA. ANA"));
    c.Define("Esquema", QStringLiteral("1"));
    c.Define("Exercicio", QStringLiteral("EXT"));
    c.Define("Agonica", QStringLiteral("FLEXÃO"));
    c.Define("Antagonica", o.Antagonica);
    c.Define("L1", QStringLiteral("Direita"));
    c.Define("L2", o.L2);
    c.Define("Obs", QString());
    c.Define("Lateral", QStringLiteral("Sequencial"));
    c.Define("Equipamento", QStringLiteral("CÉLULA 1"));
    c.Define("Alavanca", QStringLiteral("0,350"));
    c.Define("Transdutor", QStringLiteral("BARRA"));
    c.Define("Angulo", QStringLiteral("60,5"));
    g.Cabecalho(c);

    const int a = o.Avaliacao;
    const QString flexao = QStringLiteral("FLEXÃO"), extensao = QStringLiteral("EXTENSÃO");
    const QString dir = QStringLiteral("Direita"), esq = QStringLiteral("Esquerda");
    int n = 0;
    const auto amostra = [&](double kgf, const char *pulso, int intervalo, const QString &direcao,
                             const QString &lado, int ciclo, int valida) {
        // ++n numbers the rows from 1 in the order they are written, and that number becomes each
        // row's Am_Geral.
        return AmostraFixa(a, ++n, kgf, QLatin1String(pulso), intervalo, direcao, lado, ciclo, valida);
    };
    // Right side: a flexion peak of 12,3456 kgf, a rest, an extension of 8,0005 kgf.
    for (double kgf : {1.5, 12.3456, 6.25})
        g.Amostra(amostra(kgf, "P", 0, flexao, dir, 1, 1));
    // The rest between flexion and extension: zero force and Intervalo 1.
    g.Amostra(amostra(0.0, "P", 1, flexao, dir, 1, 1));
    for (double kgf : {2.0, 8.0005, 4.0})
        g.Amostra(amostra(kgf, "N", 0, extensao, dir, 1, 2));
    // Left side.
    for (double kgf : {3.0, 10.0625})
        g.Amostra(amostra(kgf, "P", 0, flexao, esq, 1, 3));
    // The last row is built apart from the others so its closing figures can be added before it is
    // written.
    Registro fim = amostra(5.5, "N", 0, extensao, esq, 1, 4);
    // The closing figures of a contraction, on its last row.
    fim.Define("KGF_MAX", 7.0);
    fim.Define("KGF_MED", 6.25);
    fim.Define("Amostra_Forca_Maxima", 9.5);
    fim.Define("Tempo_Forca_Maxima", 0.18);
    fim.Define("Duracao_Contracao", 3.5);
    g.Amostra(fim);

    // One summary per contraction. The left extension's maximum is 7.0, the KGF_MAX of the last
    // row, not that row's 5.5 sample.
    const struct {
        int ciclo, contracao;
        // These references point to the local strings declared above, which stay alive for as long
        // as the array does.
        const QString &direcao, &lado;
        double maximo;
    } contracoes[] = {{1, 1, flexao, dir, 12.3456}, {1, 2, extensao, dir, 8.0005},
                      {1, 1, flexao, esq, 10.0625}, {1, 2, extensao, esq, 7.0}};
    // am goes up by 3 before each use, giving 5, 8, 11 and 14. TEMPO_FORCA_MAX is therefore 0.1,
    // 0.16, 0.22 and 0.28, and DURACAO_CONTRACAO is 0.3125, 0.5, 0.6875 and 0.875.
    int am = 2;
    for (const auto &k : contracoes) {
        Registro r = GravacaoAvaliacao::NovaRepeticao();
        r.Define("Avaliacao", a);
        r.Define("Am_Geral", am += 3);
        r.Define("Ciclo", k.ciclo);
        r.Define("Contracao", k.contracao);
        r.Define("Contracao_Texto", k.direcao);
        r.Define("Lateral", k.lado);
        const double m = k.maximo;
        const char *campos[] = {"KGF", "N", "KGFM", "NM", "KGFKG", "NKG", "KGFMKG", "NMKG"};
        // The factors are the same derivations used for the samples, but in these fields' order,
        // with the moment fields before the per-kilogram ones. Every mean is half its maximum.
        const double fatores[] = {1, 9.81, 0.35, 0.35 * 9.81, 1 / 72.5, 9.81 / 72.5, 0.35 / 72.5, 0.35 * 9.81 / 72.5};
        for (int i = 0; i < 8; ++i) {
            r.Define(QLatin1String(campos[i]) + QStringLiteral("_MAX"), m * fatores[i]);
            r.Define(QLatin1String(campos[i]) + QStringLiteral("_MED"), m * fatores[i] / 2);
        }
        r.Define("TEMPO_FORCA_MAX", 0.02 * am);
        r.Define("DURACAO_CONTRACAO", 0.0625 * am);
        r.Define("Esquema", QStringLiteral("1"));
        g.Repeticao(r);
    }
    if (o.ComDeficit)
        for (int cont = 1; cont <= 2; ++cont) {
            Registro d = GravacaoAvaliacao::NovoDeficit();
            d.Define("Avaliacao", a);
            d.Define("Cont", cont);
            d.Define("Lateral", cont == 1 ? dir : esq);
            d.Define("Contracao", flexao);
            const char *campos[] = {"FMaxKgf", "FMaxNm", "FInicialKgf", "FInicialNm", "FFinalKgf", "FFinalNm",
                                    "IndiceFadiga", "RelAgAn", "RelAnAg", "RelMaxAgDirMaxAgEsq",
                                    "RelMaxAgEsqMaxAgDir", "RelMaxAnDirMaxAnEsq", "RelMaxAnEsqMaxAnDir"};
            for (int i = 0; i < 13; ++i)
                d.Define(QLatin1String(campos[i]), cont * 1.1 + i * 0.0005); // halves of the third decimal
            g.Deficit(d);
        }
    // The function's result is whatever Confirma reports.
    return g.Confirma();
}

// A fresh database in a temporary folder, or on the empty database of a
// server's address.
struct BancoTeste {
    // pasta is declared before endereco, so the folder already exists when endereco's initialiser
    // asks it for a file path.
    QTemporaryDir pasta;
    QString endereco;
    std::unique_ptr<Tfdados> dados;
    // An empty server address means a file named Tfdados::NomeArquivo inside the temporary folder;
    // any other address is used as given.
    explicit BancoTeste(const QString &servidor = {})
        : endereco(servidor.isEmpty() ? pasta.filePath(Tfdados::NomeArquivo) : servidor)
    {
        QString erro;
        esquema::CriaBanco(endereco, &erro);
        // Tfdados is opened only after CriaBanco has created the schema at the address.
        dados = std::make_unique<Tfdados>(Tfdados::Arquivo{endereco});
    }
    // The file or the address, as --banco takes it.
    QString Arquivo() const { return endereco; }
};
