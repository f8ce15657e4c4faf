// The journal of a running evaluation: replayed through the engine it
// rebuilds the records the live test held, whole or up to a damaged tail,
// and nothing of it is trusted without its checks.

#include "Avaliacoes.h"
#include "CamposAmostra.h"
#include "RecuperacaoAvaliacao.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QtTest>

namespace {

// An intermittent scheme "1" test with its rest windows, journaled as it runs.
struct Corrida {
    PainelSalva painel;
    // Members are built in declaration order, so painel exists before avaliacao is constructed
    // with it; swapping these two declarations would hand avaliacao a panel not yet built.
    Avaliacao avaliacao{painel};
    // The recorded efforts fed to acquisition, held as a member so they live as long as the
    // evaluation that is given them.
    std::vector<double> valores = Gravacao(3);
    // Null when Cria failed; the reason is then in erro, which the tests print through QVERIFY2.
    std::unique_ptr<DiarioAvaliacao> diario;
    QString erro;

    // Runs the whole test inside the constructor: loads the configuration, opens the journal in
    // pasta, attaches it to the engine so the engine holds it before Inicia, then collects batches
    // until the test ends.
    Corrida(const QString &pasta, const RegistroIni &registro)
    {
        const ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        // The start record: a name, the environment's header, the registry's data section,
        // contraction names and 72.5, the same value given to Inicia below.
        diario = DiarioAvaliacao::Cria(pasta, {QStringLiteral("teste"), Ambiente::Cabecalho(), registro.Secao(SecaoDados),
                                               NomesContracao{}, 72.5},
                                       &erro);
        avaliacao.motor.DefineDiario(diario.get());
        avaliacao.Inicia(cfg, 72.5);
        avaliacao.aquisicao.DefineGravacao(valores);
        avaliacao.aquisicao.IniciaLeitura();
        // Stops on the first of the two conditions; leaving because the interface stopped does not
        // prove the engine ended, so the tests check Encerrada themselves.
        while (!avaliacao.motor.Encerrada() && avaliacao.aquisicao.LendoInterface())
            avaliacao.aquisicao.ColetaAmostras();
    }
};

// Every field the save stores, as text, of records 0 .. n - 1.
QStringList Campos(const TabelaRegistros &amostras, int n)
{
    // One line per record, its stored fields joined with ';'; an n of 0 or less gives an empty
    // list.
    QStringList linhas;
    for (int i = 0; i < n; ++i) {
        const RegistroAmostra &r = amostras[std::size_t(i)];
        QStringList v;
        for (const CampoAmostra &f : CamposAmostra) {
            // Fields whose origin is not the record itself are skipped, so only what the record
            // carries is compared.
            if (f.Origem != OrigemCampo::Registro)
                continue;
            switch (f.Tipo) {
            case TipoCampoAmostra::Inteiro: v << QString::number(r.*f.Inteiro); break;
            // Seventeen significant digits let a double be read back exactly, so a difference in
            // the last bit still shows in the text.
            case TipoCampoAmostra::Real: v << QString::number(r.*f.Real, 'g', 17); break;
            case TipoCampoAmostra::Texto: v << r.*f.Texto; break;
            case TipoCampoAmostra::Sinal: v << QString(QLatin1Char(r.*f.Sinal)); break;
            }
        }
        linhas << v.join(u';');
    }
    return linhas;
}

} // namespace

class TesteDiario : public QObject {
    Q_OBJECT
private slots:
    // A full run with rest windows: the journal must read as complete, hold at least one
    // closed-window event, and rebuild the same count and records as the live engine.
    void aJournalReplayedRebuildsTheRecordsOfTheLiveTest()
    {
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro({{"STeste", "TI"}, {"NumeroRepeticao", "3"}});
        Corrida corrida(ambiente.pasta.filePath(QStringLiteral("Recuperacao")), registro);
        QVERIFY2(corrida.diario, qPrintable(corrida.erro));
        const MotorAvaliacao &vivo = corrida.avaliacao.motor;
        QVERIFY(vivo.Encerrada());

        // Read from the file on disk, so what is checked is what was written, not what the engine
        // holds in memory.
        const LeituraDiario lido = LeDiario(corrida.diario->Arquivo());
        QCOMPARE(int(lido.estado), int(LeituraDiario::Estado::Completo));
        QCOMPARE(lido.Inicio.Cabecalho.Pessoa.nome, QStringLiteral("MARIA SOUZA"));
        QVERIFY(std::count_if(lido.Eventos.begin(), lido.Eventos.end(), [](const EventoDiario &e) {
                    return e.tipo == EventoDiario::Tipo::JanelaFechada;
                }) > 0);
        Reconstrucao reconstrucao(lido);
        QCOMPARE(reconstrucao.NumAmostras(), vivo.NumAmostras());
        // NumAmostras() + 1 takes in the record still in progress at the end, so a rebuild that
        // lost the unfinished record fails here.
        QCOMPARE(Campos(reconstrucao.Amostras(), vivo.NumAmostras() + 1), Campos(vivo.Amostras(), vivo.NumAmostras() + 1));

        // Stored as the live save stores it, with its own number.
        const ResultadoSalvamento r = reconstrucao.Salva(*ambiente.dados);
        QVERIFY2(r.Salva, qPrintable(r.Erro));
        // Each counted sample plus the closing row: with n samples TBdados holds n + 1 rows, the
        // total the live save writes.
        QCOMPARE(ambiente.Linhas("TBdados"), qint64(vivo.NumAmostras() + 1));
    }

    // Forty truncations of one complete journal, seeded with 20 so every run cuts at the same
    // places.
    void aDamagedTailRecoversEverythingBeforeTheDamage()
    {
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro({{"STeste", "TI"}, {"NumeroRepeticao", "3"}});
        Corrida corrida(ambiente.pasta.filePath(QStringLiteral("Recuperacao")), registro);
        QVERIFY(corrida.diario);
        const MotorAvaliacao &vivo = corrida.avaliacao.motor;
        QFile original(corrida.diario->Arquivo());
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();

        QRandomGenerator acaso(20);
        for (int vez = 0; vez < 40; ++vez) {
            // bounded(1, size) yields 1 .. size - 1, so each cut keeps at least one byte and drops
            // at least one; a 500-byte journal is cut somewhere in 1 .. 499.
            const qsizetype corte = acaso.bounded(qsizetype(1), bytes.size());
            QByteArray danificado = bytes.left(corte);
            // Half of the cuts also leave garbage where the next block was being written.
            if (vez % 2)
                danificado += QByteArray(int(acaso.bounded(1, 64)), char(acaso.bounded(256)));
            const QString arquivo = ambiente.pasta.filePath(QStringLiteral("cortado.diario"));
            QFile f(arquivo);
            // Truncate makes the file hold only this round's bytes, not the tail of a longer
            // earlier cut.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(danificado);
            f.close();
            const LeituraDiario lido = LeDiario(arquivo);
            if (lido.estado == LeituraDiario::Estado::Vazio)
                continue; // cut inside the header or the start
            // Any cut past the start must read as damaged; the cut offset is printed on failure so
            // the case can be found again.
            QVERIFY2(lido.estado == LeituraDiario::Estado::Danificado, qPrintable(QString::number(corte)));
            // The valid prefix may not reach into the appended garbage: it ends at or before the
            // cut.
            QVERIFY(lido.BytesValidos <= corte);
            Reconstrucao reconstrucao(lido);
            const int n = reconstrucao.NumAmostras();
            QVERIFY(n <= vivo.NumAmostras());
            // The kept part is the live test's: the last record may still miss
            // the summary of a contraction the lost samples would have closed.
            QCOMPARE(Campos(reconstrucao.Amostras(), std::max(0, n - 1)), Campos(vivo.Amostras(), std::max(0, n - 1)));
            // The force of every kept sample, the last included, matches; only the last record's
            // contraction summary may differ.
            for (int i = 0; i < n; ++i)
                QCOMPARE(reconstrucao.Amostras()[std::size_t(i)].KGF, vivo.Amostras()[std::size_t(i)].KGF);
        }
    }

    // Two files that are not journals must be refused and kept; an empty file, or one cut inside
    // the header, reads as empty and is removed.
    void whatIsNotAJournalOfOursIsRefusedAndLeftInPlace_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("fica");
        QTest::newRow("foreign file") << QByteArray("uma planilha qualquer\n1;2;3\n")
                                      << int(LeituraDiario::Estado::Estranho) << true;
        QTest::newRow("other format version")
            << QByteArray("VYRAX-DIARIO-AVALIACAO\0\0\x02\0\0\0\0\0\0\0", 32) << int(LeituraDiario::Estado::Estranho)
            << true;
        QTest::newRow("empty journal") << QByteArray() << int(LeituraDiario::Estado::Vazio) << false;
        QTest::newRow("header cut short") << QByteArray("VYRAX-DIARIO") << int(LeituraDiario::Estado::Vazio) << false;
    }

    // Each content is written as a journal in the recovery folder; the scan still lists it, but
    // recovery stores nothing, returns a message, and keeps or removes the file as the row says.
    void whatIsNotAJournalOfOursIsRefusedAndLeftInPlace()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, estado);
        QFETCH(bool, fica);
        Ambiente ambiente;
        const QString pasta = DiarioAvaliacao::Pasta(ambiente.pasta.path());
        QVERIFY(QDir().mkpath(pasta));
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("x.diario"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();

        QCOMPARE(int(LeDiario(arquivo).estado), estado);
        // Listed as pending despite its content: the refusal comes from RecuperaDiario, not from
        // the scan.
        QCOMPARE(DiariosPendentes(pasta), QStringList{arquivo});
        const Recuperada r = RecuperaDiario(*ambiente.dados, arquivo);
        QVERIFY(r.estado != Recuperada::Estado::Salva);
        QVERIFY(!r.Mensagem.isEmpty());
        QCOMPARE(QFile::exists(arquivo), fica);
        QCOMPARE(ambiente.Linhas("TBresultados"), 0);
    }

    // A program killed between the save's commit and the removal of its
    // journal: the next recovery must not store the evaluation twice. The
    // mark beside the journal alone proves nothing, since a commit that did
    // not go through leaves the number free or to another station.
    void aJournalWhoseCommitWentThroughIsNotStoredTwice_data()
    {
        // salva commits with the journal told the number, so recovery finds it stored; marca
        // writes only the mark, so number 1 is still free and used; outra stores another
        // evaluation as 1 first, so this one goes in as 2.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("avaliacao");
        QTest::addColumn<qint64>("resultados");
        QTest::newRow("commit went through") << "salva" << int(Recuperada::Estado::JaSalva) << 1 << qint64(1);
        QTest::newRow("commit did not happen") << "marca" << int(Recuperada::Estado::Salva) << 1 << qint64(1);
        QTest::newRow("number taken by another station") << "outra" << int(Recuperada::Estado::Salva) << 2 << qint64(2);
    }

    void aJournalWhoseCommitWentThroughIsNotStoredTwice()
    {
        QFETCH(QString, caso);
        QFETCH(int, estado);
        QFETCH(int, avaliacao);
        QFETCH(qint64, resultados);
        Ambiente ambiente;
        const RegistroIni registro = ambiente.Registro({{"STeste", "TI"}, {"NumeroRepeticao", "3"}});
        const QString pasta = DiarioAvaliacao::Pasta(ambiente.pasta.path());
        Corrida corrida(pasta, registro);
        QVERIFY2(corrida.diario, qPrintable(corrida.erro));
        const QString arquivo = corrida.diario->Arquivo();
        MotorAvaliacao &motor = corrida.avaliacao.motor;
        const ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        if (caso == QLatin1String("salva")) {
            const ResultadoSalvamento r =
                SalvaAvaliacaoBanco(*ambiente.dados, registro, cfg, Ambiente::Cabecalho(), motor.Amostras(),
                                    motor.NumAmostras(), {}, [&](int numero) { corrida.diario->Confirmando(numero); });
            QVERIFY2(r.Salva, qPrintable(r.Erro));
        } else {
            if (caso == QLatin1String("outra")) {
                CabecalhoAvaliacao outro = Ambiente::Cabecalho();
                outro.Pessoa.nome = QStringLiteral("JOAO PEREIRA");
                QVERIFY(SalvaAvaliacaoBanco(*ambiente.dados, registro, cfg, outro, motor.Amostras(), motor.NumAmostras())
                            .Salva);
            }
            MarcaConfirmacao(arquivo, 1);
        }
        corrida.diario.reset(); // the program is gone, the journal stays
        // All three cases leave the same mark, 1; only the database tells them apart.
        QCOMPARE(LeMarcaConfirmacao(arquivo), 1);
        // A mark left alone by a save that stopped between removing its
        // journal and removing the mark goes with the next scan.
        const QString solta = QDir(pasta).filePath(QStringLiteral("Avaliacao-outra.diario"));
        MarcaConfirmacao(solta, 7);
        QVERIFY(QFile::exists(ArquivoConfirmacao(solta)));
        QCOMPARE(DiariosPendentes(pasta), QStringList{arquivo});
        QVERIFY(!QFile::exists(ArquivoConfirmacao(solta)));

        const Recuperada r = RecuperaDiario(*ambiente.dados, arquivo);
        QCOMPARE(int(r.estado), estado);
        QCOMPARE(r.Avaliacao, avaliacao);
        QVERIFY(r.Mensagem.contains(QString::number(avaliacao)));
        QCOMPARE(ambiente.Linhas("TBresultados"), resultados);
        // Each stored evaluation brings NumAmostras() + 1 data rows; in the outra case two
        // evaluations of the same samples give 2 × (n + 1).
        QCOMPARE(ambiente.Linhas("TBdados"), resultados * (motor.NumAmostras() + 1));
        QVERIFY(!QFile::exists(arquivo));
        QVERIFY(!QFile::exists(ArquivoConfirmacao(arquivo)));
    }

    // While a DiarioAvaliacao holds its file the scan skips it; once the object is destroyed the
    // same file is listed.
    void aJournalHeldByARunningProgramIsNotOffered()
    {
        Ambiente ambiente;
        const QString pasta = DiarioAvaliacao::Pasta(ambiente.pasta.path());
        QString erro;
        auto diario = DiarioAvaliacao::Cria(pasta, {QStringLiteral("teste"), Ambiente::Cabecalho(), {}, {}, 70}, &erro);
        QVERIFY2(diario, qPrintable(erro));
        QVERIFY(DiariosPendentes(pasta).isEmpty());
        diario.reset();
        QCOMPARE(DiariosPendentes(pasta).size(), 1);
    }

    void aFolderThatCannotBeWrittenGivesNoJournalAndSaysWhy()
    {
        Ambiente ambiente;
        // A file where the folder should be.
        const QString bloqueio = ambiente.pasta.filePath(QStringLiteral("Recuperacao"));
        QFile f(bloqueio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString erro;
        // Cria fails when a plain file takes the folder's path, and the error names that path.
        QVERIFY(!DiarioAvaliacao::Cria(bloqueio, {QStringLiteral("teste"), Ambiente::Cabecalho(), {}, {}, 70}, &erro));
        QVERIFY2(erro.contains(QStringLiteral("Recuperacao")), qPrintable(erro));
    }
};

// Qt Test main without a GUI application; the .moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TesteDiario)
#include "test_diario.moc"
