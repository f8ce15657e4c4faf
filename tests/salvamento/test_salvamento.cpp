/*
 * Tests the routine that stores one evaluation, SalvaAvaliacaoBanco. It checks that each sample
 * lands in TBdados column by column, that closed contractions give TBrepeticao and TBdeficit rows,
 * that TBresultados gets the header row, and that any failure leaves none of the evaluation
 * behind. The tables Numeros, Textos and ColunasRepeticao pair stored column names with record
 * members, so each check can walk a table instead of naming fields. Registros builds synthetic
 * samples, and the Ambiente and Execucao fixtures supply the database and a recorded run. The
 * shared PostgreSQL server is started once in initTestCase, and one test stops and restarts it.
 */
#include "Avaliacoes.h"
#include "CamposAmostra.h"
#include "Motores.h"

#include <QSqlRecord>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QtTest>

namespace {

// Every TBdados column that comes from the record, named here on its own so
// that a field wired to the wrong member shows.
struct Coluna {
    // TBdados column name, matched exactly with qstrcmp by ValorColuna.
    const char *nome;
    // Reads the member from a record; integer members are widened to double so every column is
    // compared as a double.
    double (*valor)(const RegistroAmostra &);
    // True for columns that are only filled on a sample that closes a contraction (nonzero
    // KGF_MAX); on any other sample the test expects the cell to be empty, not zero.
    bool resumo;
};

// The second names in ColunasRepeticao and the field lists in the closing-row checks are looked up
// here through ValorColuna, so renaming an entry here means renaming it there too.
const Coluna Numeros[] = {
    {"Am_Geral", [](const RegistroAmostra &r) { return double(r.Am_Geral); }, false},
    {"Am_Ciclo", [](const RegistroAmostra &r) { return double(r.Am_Ciclo); }, false},
    {"Am_Contracao", [](const RegistroAmostra &r) { return double(r.Am_Contracao); }, false},
    {"Ciclo", [](const RegistroAmostra &r) { return double(r.Ciclo); }, false},
    {"Contracao_Numero", [](const RegistroAmostra &r) { return double(r.Contracao_Numero); }, false},
    {"Intervalo", [](const RegistroAmostra &r) { return double(r.Intervalo); }, false},
    {"Contracao_Valida", [](const RegistroAmostra &r) { return double(r.Contracao_Valida); }, false},
    {"Tempo_Total", [](const RegistroAmostra &r) { return r.Tempo_Total; }, false},
    {"Tempo_Amostra", [](const RegistroAmostra &r) { return r.Tempo_Amostra; }, false},
    {"Tempo_Contracao", [](const RegistroAmostra &r) { return r.Tempo_Contracao; }, false},
    {"KGF", [](const RegistroAmostra &r) { return r.KGF; }, false},
    {"KGF_MAX", [](const RegistroAmostra &r) { return r.KGF_MAX; }, true},
    {"KGF_MED", [](const RegistroAmostra &r) { return r.KGF_MED; }, true},
    {"N", [](const RegistroAmostra &r) { return r.N; }, false},
    {"N_MAX", [](const RegistroAmostra &r) { return r.N_MAX; }, true},
    {"N_MED", [](const RegistroAmostra &r) { return r.N_MED; }, true},
    {"KGF/KG", [](const RegistroAmostra &r) { return r.KGF_KG; }, false},
    {"KGF/KG_MAX", [](const RegistroAmostra &r) { return r.KGF_KG_MAX; }, true},
    {"KGF/KG_MED", [](const RegistroAmostra &r) { return r.KGF_KG_MED; }, true},
    {"N/KG", [](const RegistroAmostra &r) { return r.N_KG; }, false},
    {"N/KG_MAX", [](const RegistroAmostra &r) { return r.N_KG_MAX; }, true},
    {"N/KG_MED", [](const RegistroAmostra &r) { return r.N_KG_MED; }, true},
    {"KGFM", [](const RegistroAmostra &r) { return r.KGFM; }, false},
    {"KGFM_MAX", [](const RegistroAmostra &r) { return r.KGFM_MAX; }, true},
    {"KGFM_MED", [](const RegistroAmostra &r) { return r.KGFM_MED; }, true},
    {"NM", [](const RegistroAmostra &r) { return r.NM; }, false},
    {"NM_MAX", [](const RegistroAmostra &r) { return r.NM_MAX; }, true},
    {"NM_MED", [](const RegistroAmostra &r) { return r.NM_MED; }, true},
    {"KGFM/KG", [](const RegistroAmostra &r) { return r.KGFM_KG; }, false},
    {"KGFM/KG_MAX", [](const RegistroAmostra &r) { return r.KGFM_KG_MAX; }, true},
    {"KGFM/KG_MED", [](const RegistroAmostra &r) { return r.KGFM_KG_MED; }, true},
    {"NM/KG", [](const RegistroAmostra &r) { return r.NM_KG; }, false},
    {"NM/KG_MAX", [](const RegistroAmostra &r) { return r.NM_KG_MAX; }, true},
    {"NM/KG_MED", [](const RegistroAmostra &r) { return r.NM_KG_MED; }, true},
    {"Amostra_Forca_Maxima", [](const RegistroAmostra &r) { return double(r.Amostra_Forca_Maxima); }, true},
    {"Tempo_Forca_Maxima", [](const RegistroAmostra &r) { return r.Tempo_Forca_Maxima; }, true},
    {"Duracao_Contracao", [](const RegistroAmostra &r) { return r.Duracao_Contracao; }, true},
};

// Text columns as pointers to members, read with r.*membro. Pulso is absent because it is a single
// char stored as a one-character string and is checked on its own.
const std::pair<const char *, QString RegistroAmostra::*> Textos[] = {
    {"Contracao_Texto", &RegistroAmostra::Contracao_Texto}, {"Lateral", &RegistroAmostra::Lateral},
    {"Articulacao", &RegistroAmostra::Articulacao},         {"Equipamento", &RegistroAmostra::Equipamento},
    {"Transdutor", &RegistroAmostra::Transdutor}};

// The repetition columns and the sample values they copy.
const std::pair<const char *, const char *> ColunasRepeticao[] = {
    {"Am_Geral", "Am_Geral"},     {"Ciclo", "Ciclo"},           {"Contracao", "Contracao_Numero"},
    {"KGF_MAX", "KGF_MAX"},       {"N_MAX", "N_MAX"},           {"KGFM_MAX", "KGFM_MAX"},
    {"NM_MAX", "NM_MAX"},         {"KGFKG_MAX", "KGF/KG_MAX"},  {"NKG_MAX", "N/KG_MAX"},
    {"KGFMKG_MAX", "KGFM/KG_MAX"}, {"NMKG_MAX", "NM/KG_MAX"},   {"KGF_MED", "KGF_MED"},
    {"N_MED", "N_MED"},           {"KGFM_MED", "KGFM_MED"},     {"NM_MED", "NM_MED"},
    {"KGFKG_MED", "KGF/KG_MED"},  {"NKG_MED", "N/KG_MED"},      {"KGFMKG_MED", "KGFM/KG_MED"},
    {"NMKG_MED", "NM/KG_MED"},    {"TEMPO_FORCA_MAX", "Tempo_Forca_Maxima"},
    {"DURACAO_CONTRACAO", "Duracao_Contracao"}};

// Linear search of Numeros by name. An unknown name yields NaN, which never equals a stored value,
// so a misspelt name makes the check fail instead of passing unnoticed.
double ValorColuna(const RegistroAmostra &r, const char *nome)
{
    for (const Coluna &c : Numeros)
        if (qstrcmp(c.nome, nome) == 0)
            return c.valor(r);
    return qQNaN();
}

// Records by hand: a contraction closes on every tenth sample.
TabelaRegistros Registros(int quantidade)
{
    // Entries past quantidade keep their default values; several tests rely on the entry at index
    // quantidade being the record after the last sample.
    TabelaRegistros v;
    for (int i = 0; i < quantidade; ++i) {
        RegistroAmostra &r = v[std::size_t(i)];
        // Sample numbers are 1-based: index 0 is sample 1.
        r.Am_Geral = i + 1;
        // KGF cycles through 1..7. For example, i=0 gives 1, i=6 gives 7 and i=7 gives 1 again.
        r.KGF = 1 + i % 7;
        // Torque follows force. KGF 7 gives 0.35*7 = 2.45, which is why the closing samples below
        // carry KGF_MAX 7 with KGFM_MAX 2.45.
        r.KGFM = 0.35 * r.KGF;
        r.Pulso = 'P';
        r.Lateral = QStringLiteral("Direita");
        r.Contracao_Texto = QStringLiteral("Flexão");
        // Indices 9, 19, 29, … close a contraction. Registros(1000) therefore gives 100 closing
        // samples, the 100 repetition rows expected later, while Registros(3) gives none.
        if (i % 10 == 9) {
            r.KGF_MAX = 7;
            r.KGFM_MAX = 2.45;
        }
    }
    return v;
}

// Collects field names in CamposAmostra order. uso 0 takes every field; otherwise a field is kept
// when its Usos bits overlap the mask.
QStringList Nomes(unsigned uso)
{
    QStringList nomes;
    for (const CampoAmostra &f : CamposAmostra)
        if (uso == 0 || (f.Usos & uso))
            nomes << QLatin1String(f.Nome);
    return nomes;
}

} // namespace

// The test cases share one PostgreSQL server through the servidor member. Most cases use the
// default Ambiente database; the engine-parameterised case and the server-stop case use
// BancoDoMotor.
class TesteSalvamento : public QObject {
    Q_OBJECT

    ServidorPostgres servidor;

    // Database location for the named engine on the shared server, used by the
    // engine-parameterised test and the server-stop test.
    QString banco(const QString &motor) { return BancoDoMotor(servidor, motor); }

private slots:
    // Runs before any test; if the server cannot start, the whole suite stops with the server's
    // error text.
    void initTestCase()
    {
        QString erro;
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
    }

    // Pins the sample field list to the TBdados schema and to the column sets that the replay
    // output and the exports read.
    void theFieldListIsTheSampleTableInItsOrderAndServesEachReader()
    {
        // CamposAmostra must list every TBdados column, in the table's order, or this comparison
        // fails.
        QCOMPARE(Nomes(0), esquema::Procura(QStringLiteral("TBdados"))->NomesCampos());
        // The replay's text output, as it has always been.
        QCOMPARE(Nomes(NaSaidaReplay).join(u';'),
                 QStringLiteral("Am_Geral;Am_Ciclo;Am_Contracao;Ciclo;Contracao_Numero;Contracao_Texto;Lateral;"
                                "Intervalo;Contracao_Valida;Tempo_Total;Tempo_Amostra;Tempo_Contracao;Pulso;KGF;"
                                "KGF_MAX;KGF_MED;N;N_MAX;N_MED;KGF/KG;KGF/KG_MAX;KGF/KG_MED;N/KG;N/KG_MAX;N/KG_MED;"
                                "KGFM;KGFM_MAX;KGFM_MED;NM;NM_MAX;NM_MED;KGFM/KG;KGFM/KG_MAX;KGFM/KG_MED;NM/KG;"
                                "NM/KG_MAX;NM/KG_MED;Amostra_Forca_Maxima;Tempo_Forca_Maxima;Duracao_Contracao"));
        // The 44 sample columns of the exports.
        const QStringList exportacao = Nomes(NaExportacao);
        // Only the count of the export columns is pinned in full. The first 17 (mid(0,17) takes
        // indices 0..16) and the last three (indices 41..43) are spelled out, and the 24 in
        // between are checked only through the total.
        QCOMPARE(exportacao.size(), 44);
        QCOMPARE(exportacao.mid(0, 17),
                 (QStringList{"Am_Geral", "Am_Ciclo", "Am_Contracao", "Ciclo", "Contracao_Numero", "Contracao_Texto",
                              "Lateral", "Intervalo", "Contracao_Valida", "Angulo", "Articulacao", "Equipamento",
                              "Transdutor", "Tempo_Total", "Tempo_Amostra", "Tempo_Contracao", "Pulso"}));
        QCOMPARE(exportacao.mid(41), (QStringList{"Amostra_Forca_Maxima", "Tempo_Forca_Maxima", "Duracao_Contracao"}));
    }

    // ColunaMotor supplies the motor column, so this test runs once per database engine.
    void theSavedRowsAreTheEngineRecords_data() { ColunaMotor(); }
    void theSavedRowsAreTheEngineRecords()
    {
        QFETCH(QString, motor);
        // The fixture opens the database of the fetched engine; BancoOK is checked first so an
        // unreachable database reports its own error.
        Ambiente ambiente(banco(motor));
        QVERIFY2(ambiente.dados->BancoOK(), qPrintable(ambiente.dados->Erro()));
        const RegistroIni registro = ambiente.Registro();
        // Execucao replays the recording from Gravacao(6) and saves it. antes holds the records as
        // they were before the save, for comparison.
        Execucao execucao(ambiente, registro, Gravacao(6));
        QVERIFY(execucao.resultado);
        QVERIFY2(execucao.resultado->Salva, qPrintable(execucao.resultado->Erro));
        const int n = execucao.numAmostras;
        // The recording must be long enough to hold its 24 contractions. The loop below runs to i
        // == n inclusive, so the record after the last sample must also be left untouched by the
        // save.
        QVERIFY(n > 500);
        // With torque computed the save changes no record.
        for (int i = 0; i <= n; ++i)
            QCOMPARE(execucao.avaliacao.motor.Amostras()[std::size_t(i)].KGFM, execucao.antes[std::size_t(i)].KGFM);

        // One row per sample plus one closing row, hence n + 1.
        const QList<::Registro> linhas = ambiente.dados->Linhas(QStringLiteral("TBdados"), {{"Avaliacao", 1}});
        QCOMPARE(linhas.size(), n + 1);
        int resumos = 0;
        for (int i = 0; i < n; ++i) {
            const RegistroAmostra &r = execucao.antes[std::size_t(i)];
            const ::Registro &linha = linhas[i];
            // A sample is a summary sample exactly when its KGF_MAX is nonzero, the same rule
            // onlyANonZeroMaximumMakesARepetitionRow pins with edge values.
            const bool resumo = r.KGF_MAX != 0;
            resumos += resumo;
            for (const Coluna &c : Numeros) {
                // Summary columns on ordinary samples must be NULL, so a stored 0 here fails the
                // test.
                if (c.resumo && !resumo) {
                    QVERIFY2(linha.Vazio(c.nome), c.nome);
                    continue;
                }
                // Exact == rather than a fuzzy compare: each stored double must come back bit for
                // bit.
                QVERIFY2(linha.Valor(c.nome).toDouble() == c.valor(r), qPrintable(QStringLiteral("%1 of sample %2")
                                                                                  .arg(c.nome).arg(i)));
            }
            for (const auto &[nome, membro] : Textos)
                QCOMPARE(linha.Valor(nome).toString(), r.*membro);
            // Pulso is a char member and is stored as a one-character string.
            QCOMPARE(linha.Valor("Pulso").toString(), QString(QLatin1Char(r.Pulso)));
            QCOMPARE(linha.Valor("Avaliacao").toDouble(), 1.0);
            // Per-evaluation values such as Avaliacao, Angulo and Esquema are repeated on every
            // sample row.
            QCOMPARE(linha.Valor("Angulo").toDouble(), 60.5);
            QCOMPARE(linha.Valor("Esquema").toString(), QStringLiteral("1"));
        }
        // 24 = six repetitions × two sides × two contractions, following the comment on the
        // deficit rows below.
        QCOMPARE(resumos, 24);

        // The closing row: counters from the last sample, values from the record after it.
        const RegistroAmostra &ultimo = execucao.antes[std::size_t(n - 1)];
        // Index n is one past the last sample; the closing row draws its measured values from it.
        const RegistroAmostra &seguinte = execucao.antes[std::size_t(n)];
        const ::Registro &fecho = linhas.last();
        // Counters on the closing row continue from the last sample. Its general number is n + 1,
        // and its cycle and contraction counters are the last sample's plus one.
        QCOMPARE(fecho.Valor("Am_Geral").toDouble(), double(n + 1));
        QCOMPARE(fecho.Valor("Am_Ciclo").toDouble(), double(ultimo.Am_Ciclo + 1));
        QCOMPARE(fecho.Valor("Am_Contracao").toDouble(), double(ultimo.Am_Contracao + 1));
        QCOMPARE(fecho.Valor("Intervalo").toDouble(), 1.0);
        // These values are copied unchanged from the last sample.
        for (const char *campo : {"Ciclo", "Contracao_Numero", "Contracao_Valida", "Tempo_Amostra"})
            QCOMPARE(fecho.Valor(campo).toDouble(), ValorColuna(ultimo, campo));
        // These values come from the record after the last sample, not from the last sample
        // itself.
        for (const char *campo : {"Tempo_Total", "Tempo_Contracao", "KGF", "KGF_MAX", "N/KG_MED", "NM/KG"})
            QCOMPARE(fecho.Valor(campo).toDouble(), ValorColuna(seguinte, campo));
        QCOMPARE(fecho.Valor("Contracao_Texto").toString(), ultimo.Contracao_Texto);
        QCOMPARE(fecho.Valor("Pulso").toString(), QString(QLatin1Char(ultimo.Pulso)));
        QCOMPARE(fecho.Valor("Angulo").toDouble(), 60.5);
        // Unlike every sample row, which carries Esquema "1", the closing row leaves the summary
        // columns and Esquema empty.
        for (const char *campo : {"Amostra_Forca_Maxima", "Tempo_Forca_Maxima", "Duracao_Contracao", "Esquema"})
            QVERIFY2(fecho.Vazio(campo), campo);

        // One repetition row per closed contraction, in the order of the samples.
        const QList<::Registro> repeticoes = ambiente.dados->Linhas(QStringLiteral("TBrepeticao"), {{"Avaliacao", 1}});
        // The row count and the count returned by the save must both equal the number of closing
        // samples.
        QCOMPARE(repeticoes.size(), resumos);
        QCOMPARE(execucao.resultado->LinhasRepeticao, resumos);
        // k advances only on closing samples, so the repetition rows must come back in sample
        // order for each pair to line up.
        int k = 0;
        for (int i = 0; i < n; ++i) {
            const RegistroAmostra &r = execucao.antes[std::size_t(i)];
            if (r.KGF_MAX == 0)
                continue;
            const ::Registro &rep = repeticoes[k++];
            // Repetition columns drop the slash of the sample names (KGFKG_MAX against
            // KGF/KG_MAX), and ColunasRepeticao carries that mapping.
            for (const auto &[coluna, amostra] : ColunasRepeticao)
                QVERIFY2(rep.Valor(coluna).toDouble() == ValorColuna(r, amostra), coluna);
            QCOMPARE(rep.Valor("Contracao_Texto").toString(), r.Contracao_Texto);
            QCOMPARE(rep.Valor("Lateral").toString(), r.Lateral);
            QCOMPARE(rep.Valor("Esquema").toString(), QStringLiteral("1"));
        }

        // Six repetitions per side and contraction: the four deficit rows.
        QCOMPARE(execucao.resultado->LinhasDeficit, 4);
        // Four rows = two sides × two contractions.
        const QList<::Registro> deficit = ambiente.dados->Linhas(QStringLiteral("TBdeficit"), {{"Avaliacao", 1}});
        QCOMPARE(deficit.size(), 4);
        for (const ::Registro &d : deficit) {
            // The newton-metre columns must equal the kgf columns times 9.81, under QCOMPARE's
            // fuzzy comparison for doubles.
            QCOMPARE(d.Valor("FMaxNm").toDouble(), d.Valor("FMaxKgf").toDouble() * 9.81);
            QCOMPARE(d.Valor("FFinalNm").toDouble(), d.Valor("FFinalKgf").toDouble() * 9.81);
        }
        // Exactly one header row is written for the evaluation.
        QCOMPARE(execucao.resultado->LinhasResultados, 1);
    }

    // LSequencial and LIntercalada select the stored Lateral text. Both empty gives Intercalada,
    // both "1" gives Intercalada because the second setting wins, and both "0" leaves it empty.
    void theHeaderRowTakesThePersonTheTestAndTheSettingsOfTheSave_data()
    {
        QTest::addColumn<QString>("sequencial");
        QTest::addColumn<QString>("intercalada");
        QTest::addColumn<QString>("lateral");
        QTest::newRow("no laterality settings") << "" << "" << "Intercalada";
        QTest::newRow("sequential") << "1" << "0" << "Sequencial";
        QTest::newRow("intercalated") << "0" << "1" << "Intercalada";
        QTest::newRow("both: the second wins") << "1" << "1" << "Intercalada";
        QTest::newRow("neither") << "0" << "0" << "";
    }
    void theHeaderRowTakesThePersonTheTestAndTheSettingsOfTheSave()
    {
        QFETCH(QString, sequencial);
        QFETCH(QString, intercalada);
        QFETCH(QString, lateral);
        Ambiente ambiente;
        // Empty settings for the lever, transducer, joint and angle make the save fall back to its
        // own defaults, which are checked at the end.
        const RegistroIni registro =
            ambiente.Registro({{"LSequencial", sequencial}, {"LIntercalada", intercalada}, {"STeste", "TI"},
                               {"Alavanca", ""}, {"Transdutor", ""}, {"Articulacao", ""}, {"AnguloForca", ""}});
        ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        // Three samples, none of which closes a contraction, are enough for a header row.
        auto amostras = Registros(3);
        // The header proposes evaluation 7, but on an empty database the save takes 1.
        const ResultadoSalvamento r =
            SalvaAvaliacaoBanco(*ambiente.dados, registro, cfg, Ambiente::Cabecalho(7), amostras, 3);
        QVERIFY2(r.Salva, qPrintable(r.Erro));
        const QList<::Registro> cabecalho = ambiente.dados->Linhas(QStringLiteral("TBresultados"));
        QCOMPARE(cabecalho.size(), 1);
        const ::Registro &c = cabecalho[0];
        // The number shown at the start (7) gives way to the next free one, taken inside the save.
        QCOMPARE(c.Valor("Avaliacao").toLongLong(), 1);
        // The number returned in the result must match the one stored.
        QCOMPARE(r.Avaliacao, 1);
        QCOMPARE(c.Valor("Lateral").toString(), lateral);
        QCOMPARE(c.Valor("Tipo_do_Teste").toString(), QStringLiteral("Teste Intermitente"));
        QCOMPARE(c.Valor("Avaliado").toString(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(c.Valor("Data").toDate(), QDate(2024, 3, 5));
        QCOMPARE(c.Valor("Idade").toLongLong(), 31);
        QCOMPARE(c.Valor("Peso").toDouble(), 72.5);
        QCOMPARE(c.Valor("Exercicio").toString(), QStringLiteral("EXTEN"));
        QCOMPARE(c.Valor("Agonica").toString(), QStringLiteral("Flexão"));
        QCOMPARE(c.Valor("Antagonica").toString(), QStringLiteral("Extensão"));
        QCOMPARE(c.Valor("L1").toString(), QStringLiteral("Direita"));
        QCOMPARE(c.Valor("L2").toString(), QStringLiteral("Esquerda"));
        QCOMPARE(c.Valor("Esquema").toString(), QStringLiteral("1"));
        QCOMPARE(c.Valor("Equipamento").toString(), QStringLiteral("CELULA 1"));
        // The save's own defaults for the settings that are missing.
        QCOMPARE(c.Valor("Alavanca").toString(), QStringLiteral("1.000"));
        QCOMPARE(c.Valor("Transdutor").toString(), QStringLiteral("1"));
        QCOMPARE(c.Valor("Articulacao").toString(), QStringLiteral("Nenhuma"));
        // The angle default is stored with a comma as its decimal separator, while the lever
        // default uses a point; both spellings are pinned.
        QCOMPARE(c.Valor("Angulo").toString(), QStringLiteral("0,000"));
    }

    // With zero samples the save still writes the header and a closing row. That row is built from
    // record 0 (Tempo_Total 0.25, KGF 3), its counters start at 1, and Pulso stays empty because
    // there is no last sample.
    void aTestStoppedBeforeAnySampleStoresTheHeaderAndTheClosingRowOnly()
    {
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro();
        TabelaRegistros amostras;
        amostras[0].Tempo_Total = 0.25;
        amostras[0].KGF = 3;
        QList<std::pair<int, int>> progresso;
        const ResultadoSalvamento r = SalvaAvaliacaoBanco(
            *ambiente.dados, registro, CarregaConfiguracao(registro, NomesContracao{}), Ambiente::Cabecalho(), amostras,
            0, [&](int feitas, int total) { progresso.append({feitas, total}); });
        QVERIFY2(r.Salva, qPrintable(r.Erro));
        QCOMPARE(ambiente.Linhas("TBresultados"), 1);
        QCOMPARE(ambiente.Linhas("TBrepeticao"), 0);
        QCOMPARE(ambiente.Linhas("TBdeficit"), 0);
        const QList<::Registro> linhas = ambiente.dados->Linhas(QStringLiteral("TBdados"));
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas[0].Valor("Am_Geral").toDouble(), 1.0);
        QCOMPARE(linhas[0].Valor("Am_Ciclo").toDouble(), 1.0);
        QCOMPARE(linhas[0].Valor("Intervalo").toDouble(), 1.0);
        QCOMPARE(linhas[0].Valor("Tempo_Total").toDouble(), 0.25);
        QCOMPARE(linhas[0].Valor("KGF").toDouble(), 3.0);
        QVERIFY(linhas[0].Vazio("Pulso"));
        // Progress is reported once, as (0, 0), even when there are no samples.
        QCOMPARE(progresso, (QList<std::pair<int, int>>{{0, 0}}));
    }

    // Exercises the nonzero rule at its edges. KGF_MED set with KGF_MAX 0 is not a summary, so
    // KGF_MED is not stored. -0.0 compares equal to 0 and counts as zero. 1e-300 is nonzero and is
    // stored exactly.
    void onlyANonZeroMaximumMakesARepetitionRow()
    {
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro();
        TabelaRegistros amostras;
        amostras[0].KGF_MED = 3;          // closed a contraction with a maximum of exactly 0
        amostras[1].KGF_MAX = -0.0;
        amostras[2].KGF_MAX = 1e-300;
        const ResultadoSalvamento r = SalvaAvaliacaoBanco(*ambiente.dados, registro,
                                                          CarregaConfiguracao(registro, NomesContracao{}),
                                                          Ambiente::Cabecalho(), amostras, 3);
        QVERIFY2(r.Salva, qPrintable(r.Erro));
        QCOMPARE(r.LinhasRepeticao, 1);
        const QVariantList geral = ambiente.dados->Valores(QStringLiteral("TBrepeticao"), QStringLiteral("KGF_MAX"));
        QCOMPARE(geral, QVariantList{1e-300});
        const QList<::Registro> linhas = ambiente.dados->Linhas(QStringLiteral("TBdados"));
        QVERIFY(linhas[0].Vazio("KGF_MED"));
        QVERIFY(linhas[1].Vazio("KGF_MAX"));
        QCOMPARE(linhas[2].Valor("KGF_MAX").toDouble(), 1e-300);
    }

    // With CalcTorque "0", the save clears every torque field in the engine's records and in the
    // database while leaving force untouched.
    void withoutTorqueEveryStoredTorqueIsZero()
    {
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro({{"CalcTorque", "0"}});
        Execucao execucao(ambiente, registro, Gravacao(6));
        QVERIFY(execucao.resultado && execucao.resultado->Salva);
        const int n = execucao.numAmostras;
        double torqueAntes = 0, torqueDepois = 0;
        for (int i = 0; i < n; ++i) {
            torqueAntes += std::fabs(execucao.antes[std::size_t(i)].KGFM);
            const RegistroAmostra &r = execucao.avaliacao.motor.Amostras()[std::size_t(i)];
            for (double v : {r.KGFM, r.KGFM_MAX, r.KGFM_MED, r.NM, r.NM_MAX, r.NM_MED, r.KGFM_KG, r.KGFM_KG_MAX,
                             r.KGFM_KG_MED, r.NM_KG, r.NM_KG_MAX, r.NM_KG_MED})
                torqueDepois += std::fabs(v);
            // the force stays
            QCOMPARE(r.KGF, execucao.antes[std::size_t(i)].KGF);
        }
        // Guards against a vacuous pass: the run must have produced torque before the save cleared
        // it.
        QVERIFY2(torqueAntes > 0, "the engine computes torque from the lever arm");
        QCOMPARE(torqueDepois, 0.0);
        // Column names containing '/' need quoting. SQLite's TOTAL yields 0.0 even when no rows
        // exist.
        const QString soma = QStringLiteral("SELECT TOTAL(ABS(\"KGFM\")) + TOTAL(ABS(\"NM/KG_MAX\")) "
                                            "+ TOTAL(ABS(\"KGFM/KG_MED\")) + TOTAL(ABS(\"NM\")) FROM \"TBdados\"");
        QCOMPARE(ambiente.dados->Consulta(soma).value(0).value(0).toDouble(), 0.0);
        QCOMPARE(ambiente.dados->Consulta("SELECT TOTAL(ABS(KGFM_MAX)) + TOTAL(ABS(NMKG_MED)) FROM TBrepeticao")
                     .value(0)
                     .value(0)
                     .toDouble(),
                 0.0);
        QVERIFY(ambiente.dados->Consulta("SELECT TOTAL(ABS(KGF)) FROM TBdados").value(0).value(0).toDouble() > 0);

        // A torque left in the record after the last sample is not stored
        // either, and that record is not changed.
        Ambiente outro;
        // Registros(20) leaves index 20 as the record after the last sample. Torque put there must
        // not reach the closing row, and the record itself keeps its value.
        auto amostras = Registros(20);
        amostras[20].KGFM = 5;
        amostras[20].NM_KG_MAX = 2;
        const ResultadoSalvamento r =
            SalvaAvaliacaoBanco(*outro.dados, registro, CarregaConfiguracao(registro, NomesContracao{}),
                                Ambiente::Cabecalho(), amostras, 20);
        QVERIFY(r.Salva);
        const QList<::Registro> linhas = outro.dados->Linhas(QStringLiteral("TBdados"));
        QCOMPARE(linhas.last().Valor("KGFM").toDouble(), 0.0);
        QCOMPARE(linhas.last().Valor("NM/KG_MAX").toDouble(), 0.0);
        QCOMPARE(amostras[20].KGFM, 5.0);
    }

    // Each failure mode comes with a substring the error must contain. The "closed" case expects
    // an empty substring, which every message contains, so only the common prefix is checked for
    // it.
    void anUnusableDatabaseStoresNothingAndSaysWhy_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("explicacao");
        QTest::newRow("closed") << "fechado" << "";
        QTest::newRow("read-only") << "leitura" << "não pode ser gravado";
        QTest::newRow("locked by another program") << "travado" << "em uso por outro programa";
        QTest::newRow("full") << "cheio" << "o disco está cheio";
    }
    void anUnusableDatabaseStoresNothingAndSaysWhy()
    {
        QFETCH(QString, como);
        QFETCH(QString, explicacao);
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro();
        const ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        // An evaluation stored before the database became unusable.
        auto anterior = Registros(50);
        // The earlier evaluation leaves 1 header row and 51 TBdados rows (50 samples plus the
        // closing row); the failed save must leave exactly these.
        QVERIFY(SalvaAvaliacaoBanco(*ambiente.dados, registro, cfg, Ambiente::Cabecalho(), anterior, 50).Salva);
        CabecalhoAvaliacao cabecalho = Ambiente::Cabecalho();
        // The next evaluation is proposed with the following number.
        cabecalho.Avaliacao += 1;

        // Another program holding the file: a second connection of its own.
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro-programa"));
        // A busy timeout of 0 makes the locked case fail at once instead of waiting.
        outro.setDatabaseName(ambiente.dados->ArquivoBanco());
        outro.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (como == QLatin1String("fechado")) {
            // Closes the fixture's tables so the save meets a closed database.
            QVERIFY(ambiente.dados->FechaTabelas());
        } else if (como == QLatin1String("leitura")) {
            // query_only makes every write on this connection fail.
            QVERIFY(ambiente.dados->Executa(QStringLiteral("PRAGMA query_only = 1")));
        } else if (como == QLatin1String("travado")) {
            QVERIFY(outro.open());
            // The exclusive transaction on the second connection holds the lock for as long as the
            // save runs.
            QVERIFY(QSqlQuery(outro).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            // No page may be added: what a full disk does to SQLite.
            const QList<QSqlRecord> paginas = ambiente.dados->Consulta(QStringLiteral("PRAGMA page_count"));
            // Capping the page count at the current size lets reads work but makes any growth
            // fail. 2000 samples are enough to need new pages.
            QVERIFY(ambiente.dados->Executa(
                QStringLiteral("PRAGMA max_page_count = %1").arg(paginas.value(0).value(0).toLongLong())));
        }
        auto amostras = Registros(2000);
        const ResultadoSalvamento r = SalvaAvaliacaoBanco(*ambiente.dados, registro, cfg, cabecalho, amostras, 2000);
        // Releases the lock and the connection before any check, because a failing QVERIFY returns
        // from the test and would skip this cleanup.
        if (outro.isOpen()) {
            QSqlQuery(outro).exec(QStringLiteral("ROLLBACK"));
            outro.close();
        }
        // The handle is dropped before removeDatabase so that no copy of the connection is still
        // held when it is removed.
        outro = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outro-programa"));
        QVERIFY(!r.Salva);
        QVERIFY2(r.Erro.startsWith(QStringLiteral("A avaliação não foi salva: ")), qPrintable(r.Erro));
        QVERIFY(r.Erro.size() > 30);
        QVERIFY2(r.Erro.contains(explicacao), qPrintable(r.Erro));
        // A fresh Tfdados on the same folder shows what is on disk: still only the earlier
        // evaluation, and a file that passes SQLite's integrity check.
        Tfdados depois(ambiente.pasta.path());
        QCOMPARE(depois.NumeroRegistros(QStringLiteral("TBresultados")), 1);
        QCOMPARE(depois.NumeroRegistros(QStringLiteral("TBdados")), 51);
        QCOMPARE(depois.Consulta(QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString(),
                 QStringLiteral("ok"));
    }

    // Failures injected at three points: a trigger present from the start, a trigger created from
    // inside the progress callback, and a ROLLBACK issued under the save.
    void anInterruptedSaveLeavesNoPartOfTheEvaluation_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("a row refused at sample 700") << "gatilho" << "disco cheio";
        QTest::newRow("the database fails during the progress display") << "progresso" << "disco cheio";
        QTest::newRow("the transaction ended during the progress display") << "rollback" << "transação";
    }
    void anInterruptedSaveLeavesNoPartOfTheEvaluation()
    {
        QFETCH(QString, como);
        QFETCH(QString, mensagem);
        Ambiente ambiente;
        Tfdados &dados = *ambiente.dados;
        // Aborts every TBdados insert from sample 700 on with the message "disco cheio", so the
        // failure comes mid-save.
        const QString gatilho = QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON TBdados WHEN NEW.Am_Geral >= 700 "
                                               "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        if (como == QLatin1String("gatilho"))
            QVERIFY(dados.Executa(gatilho));
        // Runs on each progress report. The progresso case installs the trigger and the rollback
        // case ends the transaction, both while rows are still being written.
        const auto progresso = [&](int, int) {
            if (como == QLatin1String("progresso"))
                dados.Executa(gatilho);
            else if (como == QLatin1String("rollback"))
                dados.Executa(QStringLiteral("ROLLBACK"));
        };
        const RegistroIni registro = ambiente.Registro();
        auto amostras = Registros(1000);
        const ResultadoSalvamento r =
            SalvaAvaliacaoBanco(dados, registro, CarregaConfiguracao(registro, NomesContracao{}), Ambiente::Cabecalho(),
                                amostras, 1000, progresso);
        QVERIFY(!r.Salva);
        QVERIFY2(r.Erro.contains(mensagem), qPrintable(r.Erro));
        // All four tables must be empty, so the header and every row belong to one transaction
        // that is undone as a whole.
        for (const char *tabela : {"TBresultados", "TBdados", "TBrepeticao", "TBdeficit"})
            QVERIFY2(ambiente.Linhas(tabela) == 0, tabela);

        // The database is usable afterwards.
        dados.Executa(QStringLiteral("DROP TRIGGER IF EXISTS falha"));
        // The same records are saved again without the trigger. 1000 samples give 1001 TBdados
        // rows and 100 repetition rows (one per ten samples).
        const ResultadoSalvamento outra = SalvaAvaliacaoBanco(
            dados, registro, CarregaConfiguracao(registro, NomesContracao{}), Ambiente::Cabecalho(), amostras, 1000);
        QVERIFY2(outra.Salva, qPrintable(outra.Erro));
        QCOMPARE(ambiente.Linhas("TBdados"), 1001);
        QCOMPARE(ambiente.Linhas("TBrepeticao"), 100);
    }

    // A server stopped while the samples go out: nothing of the evaluation is
    // stored, and the evaluation, still whole in memory, is saved complete
    // once the server is back (what "Repetir" does).
    void aServerStoppedDuringTheSaveKeepsNothingAndTheEvaluationSavesAgain()
    {
        // This test needs the PostgreSQL engine, because it stops the server.
        Ambiente ambiente(banco(QStringLiteral("postgresql")));
        Tfdados &dados = *ambiente.dados;
        QVERIFY2(dados.BancoOK(), qPrintable(dados.Erro()));
        const RegistroIni registro = ambiente.Registro();
        const ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        auto anterior = Registros(50);
        QVERIFY(SalvaAvaliacaoBanco(dados, registro, cfg, Ambiente::Cabecalho(), anterior, 50).Salva);

        // 20000 samples ensure that progress is reported while rows are still going out, so the
        // server stops mid-save.
        auto amostras = Registros(20000);
        bool parou = false;
        const ResultadoSalvamento r =
            SalvaAvaliacaoBanco(dados, registro, cfg, Ambiente::Cabecalho(2), amostras, 20000, [&](int, int) {
                // parou makes the server stop only once, however many progress reports follow.
                if (!parou)
                    parou = servidor.Para(true);
            });
        QVERIFY(parou);
        QVERIFY(!r.Salva);
        QVERIFY2(r.Erro.contains(QStringLiteral("servidor")), qPrintable(r.Erro));

        QString erro;
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
        // The same samples are saved again with the header proposing 2. Evaluation 1 is taken by
        // the earlier save, so 2 is the number expected back.
        const ResultadoSalvamento outra = SalvaAvaliacaoBanco(dados, registro, cfg, Ambiente::Cabecalho(2), amostras, 20000);
        QVERIFY2(outra.Salva, qPrintable(outra.Erro));
        QCOMPARE(outra.Avaliacao, 2);
        QCOMPARE(ambiente.Linhas("TBresultados"), 2);
        // 51 rows from the earlier evaluation plus 20000 samples and one closing row.
        QCOMPARE(ambiente.Linhas("TBdados"), 51 + 20001);
        QCOMPARE(dados.Valores(QStringLiteral("TBdados"), QStringLiteral("Am_Geral"), {{"Avaliacao", 2}}).size(), 20001);
    }

    // With 1234 samples, progress comes at 500 and 1000 and once more at the end with the full
    // count.
    void progressIsReportedEveryFewHundredSamplesAndAtTheEnd()
    {
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro();
        auto amostras = Registros(1234);
        QList<int> feitas;
        const ResultadoSalvamento r = SalvaAvaliacaoBanco(
            *ambiente.dados, registro, CarregaConfiguracao(registro, NomesContracao{}), Ambiente::Cabecalho(), amostras,
            1234, [&](int f, int total) {
                QCOMPARE(total, 1234);
                feitas << f;
            });
        QVERIFY(r.Salva);
        QCOMPARE(feitas, (QList<int>{500, 1000, 1234}));
    }
};

// Builds a test executable without a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TesteSalvamento)
#include "test_salvamento.moc"
