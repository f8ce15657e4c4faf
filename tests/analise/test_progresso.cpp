// Stored evaluations read back for the analysis, and a person's progress
// across evaluations: the comparisons stay within one joint, contraction pair
// and test, and a change counts only when it is larger than MDC95.

#include "../resultados/AvaliacaoFixa.h"
#include "ArquivosAnalise.h"
#include "Gravacoes.h"

#include <QtTest>

using namespace analise;

class TesteProgresso : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    // Rebuilt for every test. init removes the previous file and creates a new schema, and cleanup
    // drops the connection before the next init removes that file.
    std::unique_ptr<Tfdados> m_dados;

private slots:
    void init()
    {
        const QString banco = m_pasta.filePath(QStringLiteral("avaliacoes.db"));
        QFile::remove(banco);
        QString erro;
        QVERIFY2(esquema::CriaBanco(banco, &erro), qPrintable(erro));
        m_dados = std::make_unique<Tfdados>(Tfdados::Arquivo{banco});
        QVERIFY2(m_dados->BancoOK(), qPrintable(m_dados->Erro()));
    }
    void cleanup() { m_dados.reset(); }

    void aStoredEvaluationIsReadThroughTheResultBuffer()
    {
        QVERIFY(GravaAvaliacaoFixa(*m_dados));
        Entrada e;
        QString erro;
        // A fixed evaluation saved with default options is read back as number 12, at 50 Hz and
        // 72,5 kg.
        QVERIFY2(CarregaEntrada(*m_dados, 12, e, &erro), qPrintable(erro));
        QCOMPARE(e.Frequencia, 50.0);
        QCOMPARE(e.Peso, 72.5);
        // Uses the default options. An empty message means the analysis ran without complaint.
        const Analise a = Analisa(e, {});
        QVERIFY2(a.Mensagem.isEmpty(), qPrintable(a.Mensagem));
        QCOMPARE(a.Contracoes.size(), size_t(4));
        QCOMPARE(a.Contracoes[0].Numero, 1);
        QCOMPARE(a.Contracoes[0].Lateral, QStringLiteral("Direita"));
        QCOMPARE(a.Contracoes[1].Texto, QStringLiteral("EXTENSÃO"));
        QCOMPARE(a.Contracoes[1].Sinal, -1);
        // The peak in newtons is the stored kgf × 9,81.
        QCOMPARE(a.Contracoes[1].Valores[ForcaPico], 8.0005 * 9.81);
        // At 50 Hz the first sample falls at 1/50 = 0,02 s.
        QCOMPARE(a.Contracoes[0].Valores[Inicio], 0.02); // the first sample, on the stored time axis
        QCOMPARE(a.Simetrias.size(), size_t(2)); // flexion and extension were both tested on both sides
        // The first contraction has no rest before it.
        QVERIFY(!a.Contracoes[0].Confiavel[Inicio]);
    }

    void badStoredEvaluationsGiveAMessage()
    {
        QVERIFY(GravaAvaliacaoFixa(*m_dados));
        Entrada e;
        QString erro;
        // An unknown number fails already at load, with the message in erro.
        QVERIFY(!CarregaEntrada(*m_dados, 99, e, &erro));
        QCOMPARE(erro, QStringLiteral("A avaliação 99 não existe."));

        QVERIFY(m_dados->Executa(QStringLiteral("UPDATE TBresultados SET Peso = 0 WHERE Avaliacao = 12")));
        // A zero weight still loads; it is Analisa that refuses it.
        QVERIFY(CarregaEntrada(*m_dados, 12, e, &erro));
        QVERIFY(Analisa(e, {}).Mensagem.contains(QStringLiteral("peso corporal zero ou negativo")));

        // Rows without the sampling frequency were not written by this version.
        QVERIFY(m_dados->Executa(QStringLiteral("UPDATE TBresultados SET Peso = 70 WHERE Avaliacao = 12")));
        QVERIFY(m_dados->Executa(QStringLiteral("UPDATE TBdados SET Tempo_Amostra = NULL WHERE Avaliacao = 12")));
        // Loading still succeeds, but the analysis comes back empty with a message.
        QVERIFY(CarregaEntrada(*m_dados, 12, e, &erro));
        const Analise a = Analisa(e, {});
        QVERIFY(a.Vazia());
        QVERIFY2(a.Mensagem.contains(QStringLiteral("outra versão")), qPrintable(a.Mensagem));
    }

    void evaluationsOfDifferentJointsAreNeverCompared()
    {
        // Saves three evaluations without deficit. Evaluation 13 is then moved to the shoulder,
        // and evaluation 12 is dated 1 April.
        for (int n : {12, 13, 14}) {
            OpcoesFixa o;
            o.Avaliacao = n;
            o.ComDeficit = false;
            QVERIFY(GravaAvaliacaoFixa(*m_dados, o));
        }
        QVERIFY(m_dados->Executa(QStringLiteral("UPDATE TBresultados SET Articulacao = 'OMBRO' WHERE Avaliacao = 13")));
        QVERIFY(m_dados->Executa(QStringLiteral("UPDATE TBresultados SET Data = '2024-04-01' WHERE Avaliacao = 12")));
        Progresso p;
        QString erro;
        QVERIFY2(CalculaProgresso(*m_dados, QStringLiteral("JOÃO DA SILVA"), {}, p, &erro), qPrintable(erro));
        // The result is two groups: the shoulder with 13 alone, and the knee with 14 before 12.
        // The order follows the date, not the number.
        QCOMPARE(p.Grupos.size(), size_t(2));
        for (const GrupoProgresso &g : p.Grupos) {
            QList<int> numeros;
            for (const PontoProgresso &ponto : g.Series.front().Pontos)
                numeros << ponto.Avaliacao;
            // By date: 14 (5 March) before 12 (1 April).
            const QList<int> esperados = g.Qual.Articulacao == QLatin1String("OMBRO") ? QList<int>{13} : QList<int>{14, 12};
            QCOMPARE(numeros, esperados);
        }
        QCOMPARE(p.Grupos[1].Qual.Descricao(), QStringLiteral("JOELHO · FLEXÃO/EXTENSÃO · Teste Contínuo"));
        // A person with no evaluations fails, and the message gives the name.
        QVERIFY(!CalculaProgresso(*m_dados, QStringLiteral("NINGUÉM"), {}, p, &erro));
        QCOMPARE(erro, QStringLiteral("Não há avaliações de NINGUÉM."));
    }

    void aChangeCountsWhenItIsLargerThanMdc95()
    {
        // Builds an evaluation at 100 Hz with one ramp effort per listed peak. Each set of three
        // peaks is 30 apart, so its SD is 30.
        const auto avaliacao = [](int numero, QDate data, std::initializer_list<double> picos) {
            std::vector<Esforco> esforcos;
            for (double pico : picos)
                esforcos.push_back({1.0, 0, Rampa(pico * 4, pico), 1.0});
            Entrada e = Grava(100, esforcos);
            e.Avaliacao = numero;
            return AvaliacaoAnalisada{{"JOELHO", "FLEXÃO", "EXTENSÃO", "Teste Contínuo"}, data, Analisa(e, {})};
        };
        // The evaluations are passed out of order. MontaProgresso orders them by date, so
        // evaluation 1 comes first.
        const Progresso p = MontaProgresso(QStringLiteral("ANA"), {},
                                           {avaliacao(3, QDate(2024, 3, 1), {420, 450, 480}),
                                            avaliacao(1, QDate(2024, 1, 1), {300, 330, 360}),
                                            avaliacao(2, QDate(2024, 2, 1), {400, 430, 460})});
        QCOMPARE(p.Grupos.size(), size_t(1));
        const std::vector<PontoProgresso> &pontos = p.Grupos[0].Series[0].Pontos;
        QCOMPARE(pontos.size(), size_t(3));
        QCOMPARE(pontos[0].Avaliacao, 1);
        // The first point has nothing before it, so it has no change.
        QVERIFY(!Tem(pontos[0].Medidas[0].Variacao));
        // SD 30 in both: typical error 30, MDC95 = 1,96 × √2 × 30 ≈ 83,2 N.
        const Medida &segunda = pontos[1].Medidas[0];
        // The mean goes from 330 to 430, a change of 100. The pooled error is √((2·900 + 2·900)/4)
        // = 30. Since 100 > 83,156, the change counts.
        QCOMPARE(segunda.Variacao, 100.0);
        QCOMPARE(segunda.ErroTipico, 30.0);
        QCOMPARE(segunda.Mdc95, 1.96 * std::sqrt(2.0) * 30);
        QVERIFY(segunda.AlemMdc);
        // From 430 to 450 the change is 20, which is under 83,156.
        QCOMPARE(pontos[2].Medidas[0].Variacao, 20.0);
        QVERIFY(!pontos[2].Medidas[0].AlemMdc);

        const QList<QByteArray> linhas = CsvProgresso(p, Decimal::Virgula).split('\n');
        // Splitting leaves an empty text after the final newline, which makes the fifth element.
        QCOMPARE(linhas.size(), 5); // heading, three rows, the end
        QVERIFY(linhas[0].startsWith("Avaliado;Articulacao;Agonica;Antagonica;Tipo_do_Teste;Contracao_Texto;Lateral;"
                                     "Avaliacao;Data;Repeticoes;Forca_Pico_N;Forca_Pico_N_DP;Forca_Pico_N_Variacao;"
                                     "Forca_Pico_N_MDC95;Forca_Pico_N_Alem_MDC95;RFD_0_100_Ns"));
        // Evaluation 2 shows mean 430, SD 30, change 100 and MDC95 83,156, all with decimal
        // commas.
        QVERIFY2(linhas[2].startsWith("ANA;JOELHO;FLEXÃO;EXTENSÃO;Teste Contínuo;FLEXÃO;Direita;2;2024-02-01;3;"
                                      "430,000;30,000;100,000;83,156;sim;"),
                 linhas[2].constData());
    }

    void typicalErrorNeedsTwoRepetitionsSomewhere()
    {
        // With one repetition on each side there are no degrees of freedom, so there is no result.
        QVERIFY(!Tem(ErroTipico(Ausente, 1, Ausente, 1)));
        // When only one side has repetitions, the error is that side's SD.
        QCOMPARE(ErroTipico(Ausente, 1, 4.0, 3), 4.0);
        // Pooled by degrees of freedom: (1·9 + 3·25) / 4.
        QCOMPARE(ErroTipico(3.0, 2, 5.0, 4), std::sqrt((9.0 + 75.0) / 4));
    }
};

QTEST_GUILESS_MAIN(TesteProgresso)
#include "test_progresso.moc"
