// Saving the largest evaluation: 144000 samples, a contraction closing every
// 600 samples with its repetition row, the closing row and the header, in
// one transaction, into a SQLite file and into a PostgreSQL server on this
// machine (started by the program, as the tests start theirs). Reading back
// from both is measured by bench_servidor. Run by hand:
// build/bin/bench_salvamento [samples]

#include "Medicao.h"

#include <algorithm>
#include <vector>
#include "EsquemaBanco.h"
#include "AjustesVyrax.h"
#include "SalvamentoAvaliacao.h"
#include "Tfdados.h"
#include "ServidorPostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace {

// Every message goes through this stream; it is flushed after each save line so the line shows
// while the next save runs.
QTextStream saida(stdout);

// Rows are written by index into the table as constructed, so quantidade must fit within it.
TabelaRegistros Amostras(int quantidade)
{
    TabelaRegistros v;
    const QString flexao = QStringLiteral("FLEXAO"), direita = QStringLiteral("Direita"),
                  joelho = QStringLiteral("JOELHO"), celula = QStringLiteral("CELULA 1"),
                  acessorio = QStringLiteral("ACESSORIO 1");
    for (int i = 0; i < quantidade; ++i) {
        RegistroAmostra &r = v[std::size_t(i)];
        // Counters for i = 1250: Am_Geral 1251, Am_Ciclo 51, Am_Contracao 51, Ciclo 2, contraction
        // 3.
        r.Am_Geral = i + 1;
        r.Am_Ciclo = i % 1200 + 1;
        r.Am_Contracao = i % 600 + 1;
        r.Ciclo = i / 1200 + 1;
        r.Contracao_Numero = r.Contracao_Valida = i / 600 + 1;
        r.Contracao_Texto = flexao;
        r.Lateral = direita;
        r.Articulacao = joelho;
        r.Equipamento = celula;
        r.Transdutor = acessorio;
        // At 600 samples per second, i = 1250 gives 2.083 s in total and 0.083 s into its
        // contraction.
        r.Tempo_Total = i / 600.0;
        r.Tempo_Amostra = 600;
        r.Tempo_Contracao = (i % 600) / 600.0;
        r.Pulso = 'P';
        // KGF runs through 10 to 46 as i % 37 does; the other columns divide it by 70 and scale it
        // by 0.35.
        r.KGF = 10.0 + i % 37;
        r.N = r.KGF * FatorNewton;
        r.KGF_KG = r.KGF / 70;
        r.N_KG = r.N / 70;
        r.KGFM = r.KGF * 0.35;
        r.NM = r.N * 0.35;
        r.KGFM_KG = r.KGFM / 70;
        r.NM_KG = r.NM / 70;
        // Only the last sample of each 600-sample contraction (i = 599, 1199, …) carries the
        // maximum and mean figures; for i = 599 the maximum is placed at sample 299.
        if (i % 600 == 599) {
            r.KGF_MAX = r.N_MAX = r.KGF_KG_MAX = r.N_KG_MAX = r.KGFM_MAX = r.NM_MAX = r.KGFM_KG_MAX = r.NM_KG_MAX = 46;
            r.KGF_MED = r.N_MED = r.KGF_KG_MED = r.N_KG_MED = r.KGFM_MED = r.NM_MED = r.KGFM_KG_MED = r.NM_KG_MED = 28;
            r.Amostra_Forca_Maxima = i - 300;
            r.Tempo_Forca_Maxima = 0.5;
            r.Duracao_Contracao = 1;
        }
    }
    return v;
}

// Three saves; the median in seconds, or a negative number after a failure.
double Salva(Tfdados &dados, const RegistroIni &registro, TabelaRegistros &amostras, int quantidade,
             const char *onde)
{
    ConfiguracaoTeste cfg;
    cfg.CalcTorque = true;
    CabecalhoAvaliacao cabecalho;
    cabecalho.Pessoa.nome = QStringLiteral("FULANO DE TAL");
    cabecalho.Data = QDateTime::currentDateTime();
    std::vector<double> tempos;
    for (int rodada = 1; rodada <= 3; ++rodada) {
        int relatos = 0;
        // Each round saves under its own evaluation number (1, 2, 3) in the same database.
        cabecalho.Avaliacao = rodada;
        QElapsedTimer parede;
        parede.start();
        // std::clock gives the process's CPU time, so it also counts any other threads doing the
        // save.
        const std::clock_t cpu = std::clock();
        const ResultadoSalvamento r = SalvaAvaliacaoBanco(dados, registro, cfg, cabecalho, amostras, quantidade,
                                                          [&relatos](int, int) { ++relatos; });
        const double ms = parede.nsecsElapsed() / 1e6;
        const double msCpu = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
        if (!r.Salva) {
            saida << r.Erro << '\n';
            // The first failure stops the rounds and returns -1, which main treats as a failed
            // run.
            return -1;
        }
        saida << QString::asprintf("%s: save %d samples + %d repetitions (evaluation %d, %d progress reports): "
                                   "%8.1f ms wall %8.1f ms cpu\n",
                                   onde, quantidade, r.LinhasRepeticao, r.Avaliacao, relatos, ms, msCpu);
        saida.flush();
        tempos.push_back(ms / 1000);
    }
    // The middle of the three sorted times: 0.9, 1.4 and 0.8 give 0.9.
    std::sort(tempos.begin(), tempos.end());
    return tempos[1];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument sets the sample count; text that is not a number converts to 0.
    const int quantidade = argc > 1 ? QString(argv[1]).toInt() : LimiteAmostras;
    QTemporaryDir pasta;
    QString erro;
    if (!esquema::CriaBanco(pasta.filePath(Tfdados::NomeArquivo), &erro)) {
        saida << erro << '\n';
        return 1;
    }
    // The server writes to its disk as a clinic's would (fsync on).
    ServidorPostgres servidor;
    servidor.DefineRapido(false);
    QString endereco;
    // Each step runs only if the one before it succeeded, and erro holds the message of whichever
    // step failed; an empty address from NovoBanco counts as a failure.
    if (!servidor.Inicia(&erro) || (endereco = servidor.NovoBanco(&erro)).isEmpty()
        || !esquema::CriaBanco(endereco, &erro)) {
        saida << "PostgreSQL: " << erro << '\n';
        return 1;
    }
    RegistroIni registro = RegistroIni::DoArquivo(pasta.filePath(QStringLiteral("config.ini")));
    registro.WriteString(SecaoDados, QStringLiteral("Esquema"), QStringLiteral("1"));
    registro.WriteString(SecaoDados, QStringLiteral("NumeroRepeticao"), QStringLiteral("6"));
    // Both backends save the same table and the same settings, so their figures can be compared.
    TabelaRegistros amostras = Amostras(quantidade);
    Tfdados dados(pasta.path());
    Tfdados servido(Tfdados::Arquivo{endereco});
    if (!servido.BancoOK()) {
        saida << servido.Erro() << '\n';
        return 1;
    }

    const double arquivo = Salva(dados, registro, amostras, quantidade, "SQLite");
    const double rede = Salva(servido, registro, amostras, quantidade, "PostgreSQL");
    // If either save fails, the program exits with 1 before reporting either figure.
    if (arquivo < 0 || rede < 0)
        return 1;
    Relata("salvar 144000 amostras com as repetições (mediana)", arquivo, "s", "< 1", arquivo < 1);
    Relata("salvar 144000 amostras num servidor PostgreSQL local (mediana)", rede, "s", "< 2", rede < 2);
    // Megabytes here are 1e6 bytes.
    saida << QString::asprintf("database file: %.1f MB\n", dados.TamanhoArquivo() / 1e6);

    return 0;
}
