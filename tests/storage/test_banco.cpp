/*
 * Checks the data module Tfdados and its helpers against both SQLite and a PostgreSQL server.
 * Every slot runs once per engine through the global motor column, and init creates a fresh empty
 * database with esquema::CriaBanco before each case. The cases cover the schema (tables, columns,
 * types, indexes) and the refusal of missing or damaged databases without touching them. They also
 * cover the table cursors (keys, editing, locating, following the master row), transactional
 * saving through GravacaoAvaliacao, deletion, compaction, the paged grid model and batched reading
 * with Leitura. Helpers open a second Tfdados to change the database behind the one under test.
 * Schema text or file bytes are compared before and after to show that nothing was written.
 */
#include "EsquemaBanco.h"
#include "Leitura.h"
#include "ModeloTabela.h"
#include "ServidorPostgres.h"
#include "Tfdados.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TesteBanco : public QObject {
    Q_OBJECT

private:
    // Holds the SQLite file for the whole run; criaBanco removes the file before each sqlite case.
    QTemporaryDir pasta;
    // Started once in initTestCase; for each server case, NovoBanco gives a new empty database on
    // it.
    ServidorPostgres servidor;
    // The database of the current case: the file, or a server's database.
    QString endereco;

    // The same path inside the temporary folder is used by every sqlite case.
    QString arquivo() const { return pasta.filePath(Tfdados::NomeArquivo); }
    // Decided from endereco rather than the motor column, so the helpers follow whatever database
    // the case points at.
    bool noServidor() const { return banco::EhServidor(endereco); }

    // The server's tables and columns, to show that a refused database was left alone.
    QString esquemaDoServidor()
    {
        QString saida;
        // The database name is the last part of the address after '/'. The output is the query's
        // rows as text, and it is empty when the database has no public columns.
        servidor.Sql(endereco.section('/', -1),
                     "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = 'public' "
                     "ORDER BY 1, 2",
                     &saida);
        return saida;
    }

    // A fresh empty database in the temporary folder, or on the server.
    void criaBanco()
    {
        // The engine of the global row currently running.
        QFETCH_GLOBAL(QString, motor);
        QString erro;
        if (motor == QLatin1String("postgresql")) {
            // An empty address means the server could not make a database, and the case stops with
            // that error.
            endereco = servidor.NovoBanco(&erro);
            QVERIFY2(!endereco.isEmpty(), qPrintable(erro));
        } else {
            endereco = arquivo();
            // Removed so that the file left by the previous case is not reused.
            QFile::remove(arquivo());
        }
        QVERIFY2(esquema::CriaBanco(endereco, &erro), qPrintable(erro));
    }

    // Each call opens a new connection at the current address; resetting the pointer closes it.
    std::unique_ptr<Tfdados> abre() { return std::make_unique<Tfdados>(Tfdados::Arquivo{endereco}); }

    // Changes the database behind the data module's back, through a second one.
    void altera(const QString &sql)
    {
        // A separate module, so the change is made outside the one under test; it closes at the
        // end of this scope, before the case opens its own.
        Tfdados outro(Tfdados::Arquivo{endereco});
        QVERIFY2(outro.Executa(sql), qPrintable(outro.Erro()));
    }

    // Saves one evaluation in a single transaction. It writes a header, samples numbered 1 to
    // amostras with KGF/KG equal to i/10, a repetition row at every tenth sample, and one deficit
    // row. For example, amostras 30 gives 30 samples, 3 repetitions and 1 deficit. It returns
    // numero if Confirma commits, or -1 otherwise.
    static qint64 gravaAvaliacao(Tfdados &dados, qint64 numero, int amostras)
    {
        GravacaoAvaliacao gravacao(dados);
        Registro cabecalho = GravacaoAvaliacao::NovoCabecalho();
        cabecalho.Define("Avaliacao", numero);
        cabecalho.Define("Avaliado", "FULANO");
        gravacao.Cabecalho(cabecalho);
        // One record is reused for every sample, and its fields are overwritten on each pass.
        Registro amostra = GravacaoAvaliacao::NovaAmostra();
        for (int i = 1; i <= amostras; ++i) {
            amostra.Define("Avaliacao", numero);
            amostra.Define("Am_Geral", i);
            amostra.Define("KGF/KG", i / 10.0);
            gravacao.Amostra(amostra);
            // Repetitions fall at samples 10, 20 and so on, so their count is amostras divided by
            // 10, rounded down.
            if (i % 10 == 0) {
                Registro repeticao = GravacaoAvaliacao::NovaRepeticao();
                repeticao.Define("Avaliacao", numero);
                repeticao.Define("Am_Geral", i);
                gravacao.Repeticao(repeticao);
            }
        }
        Registro deficit = GravacaoAvaliacao::NovoDeficit();
        deficit.Define("Avaliacao", numero);
        deficit.Define("Cont", 1);
        gravacao.Deficit(deficit);
        return gravacao.Confirma() ? numero : -1;
    }

private slots:
    // Every case on both engines.
    void initTestCase_data()
    {
        // Global data: every slot below runs once per row, first on sqlite and then on postgresql.
        QTest::addColumn<QString>("motor");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }
    void initTestCase()
    {
        QVERIFY(pasta.isValid());
        QString erro;
        // The server is started before any case; if it fails to start, the run stops.
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
    }
    // Runs before each case on each engine, so every case starts with a newly created empty
    // schema.
    void init() { criaBanco(); }

    void initCreatesEveryTableWithItsFieldsInOrder_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<QStringList>("alguns");
        // Each row gives the column count of a table and a few names it must contain. The list
        // must also equal the schema definition's field names in order.
        QTest::newRow("TBresultados") << "TBresultados" << 26
                                      << QStringList{"Avaliacao", "Tipo_do_Teste", "Data", "Obs", "Angulo"};
        QTest::newRow("TBdados") << "TBdados" << 46
                                 << QStringList{"Avaliacao", "KGF/KG", "KGF/KG_MAX", "NM/KG_MED", "Esquema"};
        QTest::newRow("TBavaliados") << "TBavaliados" << 8 << QStringList{"Avaliado", "NomeAval", "Observacao"};
        QTest::newRow("TBgrupos") << "TBgrupos" << 4 << QStringList{"Grupo", "Nome", "Temporada", "Observacao"};
        QTest::newRow("TBtrans") << "TBtrans" << 2 << QStringList{"Cod", "Transdutor"};
        QTest::newRow("TBeqp") << "TBeqp" << 44 << QStringList{"Cod", "Equipamento", "Cal1", "T7"};
        QTest::newRow("TBartc") << "TBartc" << 2 << QStringList{"Articulacao", "Cod"};
        QTest::newRow("TBcontracao") << "TBcontracao" << 3 << QStringList{"Cod", "PrimeiraAgo", "SegundaAnt"};
        QTest::newRow("TBrepeticao") << "TBrepeticao" << 25
                                     << QStringList{"Avaliacao", "KGFKG_MAX", "NMKG_MED", "DURACAO_CONTRACAO"};
        QTest::newRow("TBdeficit") << "TBdeficit" << 17 << QStringList{"Avaliacao", "Cont", "RelMaxAnEsqMaxAnDir"};
        // The repetition tables rep1 to rep4, and rep11 to rep44 below, each have 15 columns.
        for (const char *rep : {"rep1", "rep2", "rep3", "rep4"})
            QTest::newRow(rep) << rep << 15 << QStringList{"Ciclo", "TEMPO_F_MAX", "Contracao_Numero"};
        for (const char *rep : {"rep11", "rep22", "rep33", "rep44"})
            QTest::newRow(rep) << rep << 15 << QStringList{"Ciclo", "DURACAO", "Esquema"};
    }
    void initCreatesEveryTableWithItsFieldsInOrder()
    {
        QFETCH(QString, tabela);
        QFETCH(int, quantidade);
        QFETCH(QStringList, alguns);
        auto dados = abre();
        QVERIFY(dados->BancoOK());
        QStringList nomes;
        if (noServidor()) {
            // On the server the rowid column is left out, so the count matches SQLite's
            // table_info, which does not list the implicit rowid.
            for (const QSqlRecord &r : dados->Consulta(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                                      "WHERE table_name = :t AND column_name <> 'rowid' "
                                                                      "ORDER BY ordinal_position"),
                                                       {{"t", tabela}}))
                nomes << r.value(0).toString();
        } else {
            for (const QSqlRecord &r : dados->Consulta(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabela)))
                nomes << r.value("name").toString();
        }
        QCOMPARE(nomes.size(), quantidade);
        // The created columns must come in the same order as the names given by esquema::Procura.
        QCOMPARE(nomes, esquema::Procura(tabela)->NomesCampos());
        for (const QString &campo : alguns)
            QVERIFY2(nomes.contains(campo), qPrintable(campo));
    }

    // Stored files rely on the contraction table's columns: their order, their
    // SQL types and the three decimals of the maxima and means.
    void theContractionTableKeepsItsStoredColumns()
    {
        // There are six leading columns, then 8 quantities with _MAX and 8 with _MED, then three
        // trailing columns: 25 in all, the column count of TBrepeticao.
        QStringList esperadas{"Avaliacao REAL", "Am_Geral REAL", "Ciclo REAL", "Contracao REAL",
                              "Contracao_Texto VARCHAR(20)", "Lateral VARCHAR(20)"};
        for (const char *sufixo : {"_MAX", "_MED"})
            for (const char *g : {"KGF", "N", "KGFM", "NM", "KGFKG", "NKG", "KGFMKG", "NMKG"})
                esperadas << QStringLiteral("%1%2 REAL").arg(QLatin1String(g), QLatin1String(sufixo));
        esperadas << "TEMPO_FORCA_MAX REAL" << "DURACAO_CONTRACAO REAL" << "Esquema VARCHAR(10)";
        auto dados = abre();
        QStringList criadas;
        if (noServidor()) {
            // The server's names for the same types.
            esperadas.replaceInStrings(QStringLiteral(" REAL"), QStringLiteral(" double precision"));
            esperadas.replaceInStrings(QStringLiteral(" VARCHAR"), QStringLiteral(" character varying"));
            for (const QSqlRecord &r : dados->Consulta(
                     QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM "
                                    "information_schema.columns WHERE table_name = 'TBrepeticao' AND column_name <> "
                                    "'rowid' ORDER BY ordinal_position")))
                criadas << r.value(0).toString() + ' ' + r.value(1).toString()
                               + (r.value(2).isNull() ? QString() : QStringLiteral("(%1)").arg(r.value(2).toInt()));
        } else {
            for (const QSqlRecord &r : dados->Consulta(QStringLiteral("PRAGMA table_info(\"TBrepeticao\")")))
                criadas << r.value("name").toString() + ' ' + r.value("type").toString();
        }
        QCOMPARE(criadas, esperadas);
        for (const esquema::Campo &c : esquema::Procura(QStringLiteral("TBrepeticao"))->campos) {
            // TEMPO_FORCA_MAX ends in _MAX but is excluded by name, so its format must be empty.
            const bool estatistica = (c.nome.endsWith(QLatin1String("_MAX")) || c.nome.endsWith(QLatin1String("_MED")))
                                     && c.nome != QLatin1String("TEMPO_FORCA_MAX");
            // The statistics carry the three-decimal format ####0.000, and every other field
            // carries none.
            QCOMPARE(c.formato, estatistica ? QStringLiteral("####0.000") : QString());
        }
    }

    void theEighteenTablesComeInTheirFixedOrder()
    {
        QStringList nomes;
        // Read from the schema definition, not from a database, so the check is the same on both
        // engines.
        for (const esquema::Tabela &t : esquema::Tabelas())
            nomes << t.nome;
        QCOMPARE(nomes, (QStringList{"TBresultados", "TBdados", "TBavaliados", "TBgrupos", "TBtrans", "TBeqp",
                                     "TBartc", "TBcontracao", "TBrepeticao", "TBdeficit", "rep1", "rep2", "rep3",
                                     "rep4", "rep11", "rep22", "rep33", "rep44"}));
    }

    void detailTablesHaveAnIndexOnAvaliacao()
    {
        auto dados = abre();
        for (const char *tabela : {"TBdados", "TBrepeticao", "TBdeficit"}) {
            if (noServidor()) {
                // Indexes ending on rowid alone are excluded, which must leave exactly one index
                // per detail table.
                const auto indices = dados->Consulta(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE tablename = :t "
                                                                    "AND indexdef NOT LIKE '%(rowid)'"),
                                                     {{"t", QString::fromLatin1(tabela)}});
                QCOMPARE(indices.size(), 1);
                // With the rowid after it, as SQLite's index holds it.
                QVERIFY2(indices[0].value(0).toString().endsWith(QLatin1String("(\"Avaliacao\", rowid)")),
                         qPrintable(indices[0].value(0).toString()));
                continue;
            }
            // On SQLite each detail table must have exactly one index, over the single column
            // Avaliacao.
            const auto indices = dados->Consulta(QStringLiteral("PRAGMA index_list(\"%1\")").arg(tabela));
            QCOMPARE(indices.size(), 1);
            const auto colunas = dados->Consulta(
                QStringLiteral("PRAGMA index_info(\"%1\")").arg(indices[0].value("name").toString()));
            QCOMPARE(colunas.size(), 1);
            QCOMPARE(colunas[0].value("name").toString(), QStringLiteral("Avaliacao"));
        }
    }

    void initCommandCreatesTheFolderAndRefusesToOverwrite()
    {
        if (noServidor())
            QSKIP("a file's folder; the server's init is initOnAServerNeedsAnEmptyDatabase");
        // Neither folder exists yet, which shows that init creates them.
        const QString novo = pasta.filePath("novo/dentro/vyrax.db");
        QProcess cli;
        cli.start(VYRAX_CLI, {"init", "--banco", novo});
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(QFile::exists(novo));
        // The bytes of the created file, kept to show that the second init leaves it unchanged.
        const QByteArray antes = [&] {
            QFile f(novo);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        cli.start(VYRAX_CLI, {"init", "--banco", novo});
        QVERIFY(cli.waitForFinished());
        // Exit code 2 and a "já existe" message when the file is already there.
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError()).contains(QStringLiteral("já existe")));
        QFile f(novo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    void aMissingDatabaseFailsWithItsCreationCommand()
    {
        if (noServidor()) {
            QString erro;
            // A new empty database replaces the one init created, so opening it finds no tables.
            endereco = servidor.NovoBanco(&erro);
            auto dados = abre();
            QVERIFY(!dados->BancoOK());
            QVERIFY2(dados->Erro().contains(QStringLiteral("está vazio")), qPrintable(dados->Erro()));
            // The message names the creation command with this very address.
            QVERIFY(dados->Erro().contains(QStringLiteral("vyrax-cli init --banco ") + endereco));
            QVERIFY2(esquemaDoServidor().isEmpty(), "opening never creates a table");
            return;
        }
        // On SQLite the file is removed, so opening must fail without creating it again.
        QFile::remove(arquivo());
        auto dados = abre();
        QVERIFY(!dados->BancoOK());
        QVERIFY(dados->Erro().contains(QStringLiteral("não foi encontrado")));
        QVERIFY(dados->Erro().contains(QStringLiteral("vyrax-cli init")));
        QVERIFY2(!QFile::exists(arquivo()), "opening never creates the file");
    }

    void aDamagedDatabaseIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("noServidor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("other version") << "PRAGMA user_version = 2" << "UPDATE \"VersaoBanco\" SET \"Versao\" = 2"
                                       << "versão 2";
        QTest::newRow("version row missing") << "DELETE FROM VersaoBanco" << "DELETE FROM \"VersaoBanco\""
                                             << "versão desconhecida";
        QTest::newRow("table missing") << "DROP TABLE rep44" << "DROP TABLE rep44" << "A tabela rep44 não existe";
        QTest::newRow("field missing") << "ALTER TABLE TBdados DROP COLUMN \"NM/KG_MED\""
                                       << "ALTER TABLE \"TBdados\" DROP COLUMN \"NM/KG_MED\""
                                       << "O campo NM/KG_MED da tabela TBdados não existe";
        QTest::newRow("foreign database") << "PRAGMA application_id = 0"
                                          << "UPDATE \"VersaoBanco\" SET \"Aplicacao\" = 0"
                                          << "não é um banco de dados do Vyrax";
    }
    void aDamagedDatabaseIsRefusedAndLeftAlone()
    {
        QFETCH(QString, comando);
        // The column shares its name with the member function, hence this-> below.
        QFETCH(QString, noServidor);
        QFETCH(QString, mensagem);
        if (this->noServidor()) {
            altera(noServidor);
            const QString antes = esquemaDoServidor();
            auto dados = abre();
            QVERIFY(!dados->BancoOK());
            QVERIFY2(dados->Erro().contains(mensagem), qPrintable(dados->Erro()));
            // A refused database leaves the tables closed.
            QVERIFY(!dados->TBresultados().Ativa());
            // The module is closed before comparing, so anything written on closing would show up
            // in the comparison.
            dados.reset();
            QCOMPARE(esquemaDoServidor(), antes);
            return;
        }
        altera(comando);
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file's bytes after the damage, compared once the refused module has closed.
        const QByteArray antes = f.readAll();
        f.close();

        auto dados = abre();
        QVERIFY(!dados->BancoOK());
        QVERIFY2(dados->Erro().contains(mensagem), qPrintable(dados->Erro()));
        QVERIFY(!dados->TBresultados().Ativa());
        dados.reset();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    void aFileThatIsNotADatabaseIsRefused()
    {
        if (noServidor())
            QSKIP("a file; a server's foreign database is a row of aDamagedDatabaseIsRefusedAndLeftAlone");
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("isto não é um banco de dados, só texto qualquer que ocupa mais de cem bytes no disco..........");
        f.close();
        auto dados = abre();
        QVERIFY(!dados->BancoOK());
        QVERIFY2(dados->Erro().contains(QStringLiteral("não é um banco de dados do Vyrax")), qPrintable(dados->Erro()));
    }

    void groupIndividualIsRestoredWheneverTheTablesOpen()
    {
        // Group 0 is deleted behind the module's back before opening.
        altera("DELETE FROM \"TBgrupos\"");
        auto dados = abre();
        QVERIFY(dados->BancoOK());
        // Opening has put group 0, named INDIVIDUAL, back.
        QVERIFY(dados->TBgrupos().Locate("Grupo", 0));
        QCOMPARE(dados->TBgrupos().Campo("Nome").toString(), QStringLiteral("INDIVIDUAL"));

        QVERIFY(dados->TBgrupos().Delete());
        QVERIFY(dados->TBgrupos().IsEmpty());
        QVERIFY(dados->FechaTabelas());
        // With the tables closed, BancoOK reports false until AbreTabelas reopens them, which
        // restores group 0 once more.
        QVERIFY(!dados->BancoOK());
        QVERIFY(dados->AbreTabelas());
        QCOMPARE(dados->TBgrupos().RecordCount(), 1);
        QCOMPARE(dados->TBgrupos().Campo("Grupo").toLongLong(), 0);
    }

    void keysAreTheLastPlusOneAndTheLastIsReusedAfterItsDeletion()
    {
        auto dados = abre();
        TabelaDados &eqp = dados->TBeqp();
        // The next key of an empty table is 1; after that it is the last key plus one.
        QCOMPARE(eqp.ProximaChave(), 1);
        for (const char *nome : {"CELULA A", "CELULA B", "CELULA C"}) {
            const qint64 cod = eqp.ProximaChave();
            QVERIFY(eqp.Append());
            QVERIFY(eqp.SetCampo("Cod", cod));
            QVERIFY(eqp.SetCampo("Equipamento", nome));
            QVERIFY2(eqp.Post(), qPrintable(eqp.Erro()));
        }
        QCOMPARE(eqp.ProximaChave(), 4);
        eqp.Last();
        QCOMPARE(eqp.Campo("Equipamento").toString(), QStringLiteral("CELULA C"));
        QVERIFY(eqp.Delete());
        // after deleting the last row the one before it is current
        QCOMPARE(eqp.Campo("Equipamento").toString(), QStringLiteral("CELULA B"));
        // After row 3 is deleted the last key is 2, so 3 is handed out again.
        QCOMPARE(eqp.ProximaChave(), 3);
        // group 0 is there
        QCOMPARE(dados->ProximaChave("TBgrupos"), 1);
        // TBresultados is empty, so its next key is 1.
        QCOMPARE(dados->ProximaChave("TBresultados"), 1);
    }

    void anAlteredRowIsWrittenInPlaceAndStaysCurrent()
    {
        auto dados = abre();
        TabelaDados &acessorios = dados->TBtrans();
        for (int cod = 1; cod <= 3; ++cod) {
            QVERIFY(acessorios.Append());
            acessorios.SetCampo("Cod", cod);
            acessorios.SetCampo("Transdutor", QStringLiteral("ACESSORIO %1").arg(cod));
            QVERIFY(acessorios.Post());
        }
        QVERIFY(acessorios.Locate("Cod", 2));
        QVERIFY(acessorios.Edit());
        QVERIFY(acessorios.SetCampo("Transdutor", "BARRA"));
        QVERIFY(acessorios.Post());
        // RecNo counts from zero: the second row is 1, and it stays current after Post.
        QCOMPARE(acessorios.RecNo(), 1);
        QCOMPARE(acessorios.Campo("Transdutor").toString(), QStringLiteral("BARRA"));
        // Valores reads the column from the table in row order, showing that the change replaced
        // row 2 rather than adding a row.
        QCOMPARE(dados->Valores("TBtrans", "Transdutor"),
                 (QVariantList{"ACESSORIO 1", "BARRA", "ACESSORIO 3"}));

        QVERIFY(acessorios.Edit());
        QVERIFY(acessorios.SetCampo("Transdutor", "DESCARTADO"));
        // Cancel drops the unposted change, and the cursor shows the stored value again.
        acessorios.Cancel();
        QCOMPARE(acessorios.Campo("Transdutor").toString(), QStringLiteral("BARRA"));
    }

    void aDuplicateKeyIsRefusedAndTheRowStaysInEditing()
    {
        auto dados = abre();
        TabelaDados &grupos = dados->TBgrupos();
        QVERIFY(grupos.Append());
        QVERIFY(grupos.SetCampo("Grupo", 0));
        QVERIFY(grupos.SetCampo("Nome", "OUTRO"));
        // Group 0 already exists, so Post fails, sets Erro and leaves the row in the insert state,
        // to be corrected or cancelled.
        QVERIFY(!grupos.Post());
        QVERIFY(!grupos.Erro().isEmpty());
        QCOMPARE(grupos.EstadoAtual(), TabelaDados::Estado::Inserindo);
        grupos.Cancel();
        // After Cancel only group 0 remains.
        QCOMPARE(grupos.RecordCount(), 1);
    }

    void textLongerThanItsFieldIsCutWhenWritten_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tamanho");
        // Each row gives a field and the length its text is cut to; Agonica has no declared size
        // and is cut at 20.
        QTest::newRow("Exercicio 5") << "TBresultados" << "Exercicio" << 5;
        QTest::newRow("Agonica without size: 20") << "TBresultados" << "Agonica" << 20;
        QTest::newRow("Obs 255") << "TBresultados" << "Obs" << 255;
        QTest::newRow("Sexo 1") << "TBavaliados" << "Sexo" << 1;
    }
    void textLongerThanItsFieldIsCutWhenWritten()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QFETCH(int, tamanho);
        auto dados = abre();
        TabelaDados &t = *dados->Tabela(tabela);
        // 300 accented characters, longer than any size tested. The expected cut is counted in
        // characters, as QString::left counts them.
        const QString longo = QStringLiteral("ÁÉÍÓÚ").repeated(60);
        QVERIFY(t.Append());
        // The table's key field, taken from its definition, is set to 1 so the row can be posted.
        QVERIFY(t.SetCampo(t.Definicao().chave, 1));
        QVERIFY(t.SetCampo(campo, longo));
        QVERIFY2(t.Post(), qPrintable(t.Erro()));
        const QVariantList gravado = dados->Valores(tabela, campo);
        QCOMPARE(gravado.size(), 1);
        QCOMPARE(gravado[0].toString(), longo.left(tamanho));
    }

    void valuesComeBackInTheirFieldTypes()
    {
        auto dados = abre();
        TabelaDados &pessoas = dados->TBavaliados();
        QVERIFY(pessoas.Append());
        QVERIFY(pessoas.SetCampo("Avaliado", "7"));
        QVERIFY(pessoas.SetCampo("Nascimento", "05/03/1990"));
        // 31/02 is refused, and the earlier valid date stays in the field, as checked after Post.
        QVERIFY2(!pessoas.SetCampo("Nascimento", "31/02/1990"), "an impossible date is refused");
        // Non-numeric text for a number field and an unknown field name are each refused, and the
        // row can still be posted.
        QVERIFY(!pessoas.SetCampo("Avaliado", "sete"));
        QVERIFY(!pessoas.SetCampo("NaoExiste", 1));
        QVERIFY(pessoas.Post());
        QCOMPARE(pessoas.Campo("Nascimento").toDate(), QDate(1990, 3, 5));
        QCOMPARE(pessoas.Campo("Avaliado").toLongLong(), 7);

        // Inserts straight into TBdados outside the table cursors; Insere returns a positive value
        // on success.
        Insercao eqp(*dados, "TBdados");
        Registro amostra = eqp.NovaLinha();
        QVERIFY(amostra.Define("Avaliacao", 1));
        QVERIFY2(amostra.Define("Angulo", "12,5"), "numbers typed with the decimal comma");
        QVERIFY(amostra.Define("KGF/KG_MAX", 0.125));
        QVERIFY(eqp.Insere(amostra) > 0);
        const QList<Registro> lidas = dados->Linhas("TBdados");
        QCOMPARE(lidas.size(), 1);
        QCOMPARE(lidas[0].Valor("Angulo").toDouble(), 12.5);
        QCOMPARE(lidas[0].Valor("KGF/KG_MAX").toDouble(), 0.125);
        // A field that was never defined comes back empty, not as zero.
        QVERIFY(lidas[0].Vazio("KGF_MAX"));
    }

    void locateFindsByPrefixAndIgnoringCaseOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("procura");
        QTest::addColumn<int>("opcoes");
        QTest::addColumn<QString>("achado");
        // opcoes holds OpcaoLocate flags combined as an int. An empty achado means there must be
        // no match, and the cursor must stay on ANA.
        QTest::newRow("exact") << "JOÃO SILVA" << 0 << "JOÃO SILVA";
        QTest::newRow("exact misses a prefix") << "JOÃO" << 0 << "";
        QTest::newRow("prefix") << "JOÃO" << int(OpcaoLocate::ChaveParcial) << "JOÃO SILVA";
        QTest::newRow("case matters by default") << "joão silva" << 0 << "";
        // Under SemCaixa the lower-case ã and the upper-case Ã compare equal.
        QTest::newRow("case ignored, accents too") << "joão silva" << int(OpcaoLocate::SemCaixa) << "JOÃO SILVA";
        QTest::newRow("both") << "ma" << int(OpcaoLocate::ChaveParcial | OpcaoLocate::SemCaixa) << "MARIA";
    }
    void locateFindsByPrefixAndIgnoringCaseOnlyWhenAsked()
    {
        QFETCH(QString, procura);
        QFETCH(int, opcoes);
        QFETCH(QString, achado);
        auto dados = abre();
        TabelaDados &pessoas = dados->TBavaliados();
        int numero = 1;
        for (const char *nome : {"ANA", "JOÃO SILVA", "MARIA"}) {
            QVERIFY(pessoas.Append());
            pessoas.SetCampo("Avaliado", numero++);
            pessoas.SetCampo("NomeAval", nome);
            QVERIFY(pessoas.Post());
        }
        // Starts from the first row, so a failed Locate must leave the cursor on ANA.
        pessoas.First();
        const bool encontrou = pessoas.Locate("NomeAval", procura, OpcoesLocate(opcoes));
        QCOMPARE(encontrou, !achado.isEmpty());
        QCOMPARE(pessoas.Campo("NomeAval").toString(), encontrou ? achado : QStringLiteral("ANA"));
    }

    void detailTablesFollowTheCurrentEvaluation()
    {
        auto dados = abre();
        // Evaluation 1 has 30 samples and 3 repetitions, and evaluation 2 has 50 samples and 5
        // repetitions; each has one deficit.
        QCOMPARE(gravaAvaliacao(*dados, 1, 30), 1);
        QCOMPARE(gravaAvaliacao(*dados, 2, 50), 2);
        TabelaDados &resultados = dados->TBresultados();
        resultados.First();
        QCOMPARE(dados->TBdados().RecordCount(), 30);
        QCOMPARE(dados->TBrepeticao().RecordCount(), 3);
        QCOMPARE(dados->TBdeficit().RecordCount(), 1);
        // Moving the master row to evaluation 2 refreshes the detail cursors.
        resultados.Next();
        QCOMPARE(dados->TBdados().RecordCount(), 50);
        QCOMPARE(dados->TBrepeticao().RecordCount(), 5);
        dados->TBdados().Last();
        QCOMPARE(dados->TBdados().Campo("Am_Geral").toDouble(), 50.0);
        // The 50th sample's KGF/KG is 50 / 10 = 5.
        QCOMPARE(dados->TBdados().Campo("KGF/KG").toDouble(), 5.0);
    }

    void aFailedSaveLeavesNothingBehind()
    {
        auto dados = abre();
        // A disk that fills up half-way through the samples.
        if (noServidor())
            QVERIFY(dados->Executa("CREATE FUNCTION falha() RETURNS trigger AS $$ BEGIN IF NEW.\"Am_Geral\" = 700 THEN "
                                   "RAISE EXCEPTION 'disco cheio'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                    && dados->Executa("CREATE TRIGGER falha BEFORE INSERT ON \"TBdados\" FOR EACH ROW "
                                      "EXECUTE FUNCTION falha()"));
        else
            QVERIFY(dados->Executa("CREATE TRIGGER falha BEFORE INSERT ON TBdados WHEN NEW.Am_Geral = 700 "
                                   "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
        // Sample 700 raises an error, so the save returns -1, and the header and everything else
        // of the evaluation must be undone.
        QCOMPARE(gravaAvaliacao(*dados, 1, 1000), -1);
        for (const char *tabela : {"TBresultados", "TBdados", "TBrepeticao", "TBdeficit"})
            QVERIFY2(dados->NumeroRegistros(tabela) == 0, tabela);
        // The cursor also shows no row left over from the failed save.
        QVERIFY(dados->TBresultados().IsEmpty());

        // Dropping a trigger needs different syntax on each engine: PostgreSQL names the table,
        // SQLite does not.
        QVERIFY(dados->Executa(noServidor() ? "DROP TRIGGER falha ON \"TBdados\"" : "DROP TRIGGER falha"));
        // the database is usable afterwards
        QCOMPARE(gravaAvaliacao(*dados, 1, 1000), 1);
        QCOMPARE(dados->NumeroRegistros("TBdados"), 1000);
    }

    void aSaveNotConfirmedIsUndone()
    {
        auto dados = abre();
        {
            // Leaving this scope without Confirma must undo the header.
            GravacaoAvaliacao gravacao(*dados);
            Registro cabecalho = GravacaoAvaliacao::NovoCabecalho();
            cabecalho.Define("Avaliacao", 1);
            QVERIFY(gravacao.Cabecalho(cabecalho));
            // visible inside the transaction
            QCOMPARE(dados->NumeroRegistros("TBresultados"), 1);
        }
        // Once the uncommitted save is gone, the count and the cursor both see no row.
        QCOMPARE(dados->NumeroRegistros("TBresultados"), 0);
        QVERIFY(dados->TBresultados().IsEmpty());
    }

    void deletingAnEvaluationRemovesItsDetailRowsOnly()
    {
        auto dados = abre();
        gravaAvaliacao(*dados, 1, 40);
        gravaAvaliacao(*dados, 2, 20);
        // Deleting evaluation 1 removes its header and detail rows; the 20 samples, 2 repetitions
        // and 1 deficit of evaluation 2 remain.
        QVERIFY2(dados->ExcluiAvaliacao(1), qPrintable(dados->Erro()));
        QCOMPARE(dados->NumeroRegistros("TBresultados"), 1);
        QCOMPARE(dados->NumeroRegistros("TBdados"), 20);
        QCOMPARE(dados->NumeroRegistros("TBrepeticao"), 2);
        QCOMPARE(dados->NumeroRegistros("TBdeficit"), 1);
        QCOMPARE(dados->Valores("TBdados", "Avaliacao").constFirst().toDouble(), 2.0);
        QCOMPARE(dados->TBresultados().Campo("Avaliacao").toLongLong(), 2);
        // the cursors see the deletion
        QCOMPARE(dados->TBdados().RecordCount(), 20);
        // The next key follows the highest key left, 2, so it is 3.
        QCOMPARE(dados->ProximaChave("TBresultados"), 3);
    }

    // The fill level of the closing check is taken from this count (ContadoresBanco).
    void theEvaluationCountIsExactBeyondOneByte()
    {
        auto dados = abre();
        // One transaction around all the inserts; 258 rows pass 255, which shows the count is not
        // held in one byte.
        Transacao transacao(*dados);
        Insercao insercao(*dados, "TBresultados");
        Registro linha = insercao.NovaLinha();
        for (int n = 1; n <= 258; ++n) {
            linha.Define("Avaliacao", n);
            QVERIFY(insercao.Insere(linha) > 0);
        }
        QVERIFY(transacao.Confirma());
        QCOMPARE(dados->NumeroRegistros("TBresultados"), 258);
        // The file size and file list apply only to a file database.
        if (noServidor())
            return;
        QVERIFY(dados->TamanhoArquivo() > 0);
        // The database is exactly one file, the one at arquivo().
        QCOMPARE(dados->ArquivosBanco(), QStringList{arquivo()});
    }

    void compactingKeepsEveryRowAndTheCursorsUsable()
    {
        auto dados = abre();
        gravaAvaliacao(*dados, 1, 300);
        gravaAvaliacao(*dados, 2, 300);
        QVERIFY(dados->ExcluiAvaliacao(1));
        // Compacts after a deletion; the cursors must still work without reopening.
        QVERIFY2(dados->CompactaTabelas(), qPrintable(dados->Erro()));
        QCOMPARE(dados->NumeroRegistros("TBdados"), 300);
        dados->TBresultados().First();
        QCOMPARE(dados->TBdados().RecordCount(), 300);
        dados->TBdados().Last();
        QCOMPARE(dados->TBdados().Campo("Am_Geral").toDouble(), 300.0);
    }

    void theGridModelReadsOnlyThePagesItShows()
    {
        auto dados = abre();
        gravaAvaliacao(*dados, 1, 2000);
        // Shows two columns of TBdados and follows the current TBresultados row.
        ModeloTabela modelo(*dados, "TBdados", {"Am_Geral", "KGF/KG"});
        modelo.SegueMestre(dados->TBresultados());
        QCOMPARE(modelo.rowCount(), 2000);
        QCOMPARE(modelo.columnCount(), 2);
        QCOMPARE(modelo.headerData(1, Qt::Horizontal).toString(), QStringLiteral("KGF/KG"));
        // No page is read until a cell is asked for.
        QCOMPARE(modelo.PaginasLidas(), 0);
        QCOMPARE(modelo.data(modelo.index(0, 0)).toDouble(), 1.0);
        // The first and the last row of the first page come from a single page read.
        QCOMPARE(modelo.data(modelo.index(Conjunto::TamanhoPagina - 1, 0)).toDouble(), double(Conjunto::TamanhoPagina));
        QCOMPARE(modelo.PaginasLidas(), 1);
        // Row 1999 is sample 2000, with KGF/KG 200, on a later page. Reading it adds only one page
        // read, so the pages in between are never read.
        QCOMPARE(modelo.data(modelo.index(1999, 1)).toDouble(), 200.0);
        QCOMPARE(modelo.PaginasLidas(), 2);

        // A second evaluation with 10 samples, selected below.
        gravaAvaliacao(*dados, 2, 10);
        dados->TBresultados().Last();
        // the grid follows the selected evaluation
        QCOMPARE(modelo.rowCount(), 10);
    }

    // The reader of many rows: every row in order across many batches, and a
    // read left halfway (outside a transaction or inside one) leaves the
    // connection to the next statement, the transaction still its caller's.
    void manyRowsAreReadInOrderAndAReadLeftHalfwayFreesTheConnection()
    {
        auto dados = abre();
        QCOMPARE(gravaAvaliacao(*dados, 1, 10000), 1);
        const QString sql = QStringLiteral("SELECT \"Am_Geral\", \"KGF/KG\" FROM \"TBdados\" WHERE \"Avaliacao\" = ? "
                                           "ORDER BY rowid");
        {
            // Evaluation 1 is bound to the ?; its rows come back as samples 1 to 10000 in rowid
            // order.
            Leitura leitura(*dados, sql, 1);
            int linhas = 0;
            while (leitura.Proxima()) {
                ++linhas;
                QCOMPARE(leitura.Numero(0), double(linhas));
                QCOMPARE(leitura.Numero(1), linhas / 10.0);
            }
            QVERIFY2(!leitura.Falhou(), qPrintable(leitura.Erro()));
            QCOMPARE(linhas, 10000);
        }
        {
            // Dropped after half the rows, with no transaction open.
            Leitura metade(*dados, sql, 1);
            for (int i = 0; i < 5000; ++i)
                QVERIFY(metade.Proxima());
        }
        // Saving right after the abandoned read shows the connection is free for a write.
        QCOMPARE(gravaAvaliacao(*dados, 2, 10), 2);
        {
            // A read abandoned inside this transaction must leave it active for the delete and the
            // commit that follow.
            Transacao transacao(*dados, true);
            QVERIFY(transacao.Ativa());
            {
                Leitura metade(*dados, sql, 1);
                for (int i = 0; i < 5000; ++i)
                    QVERIFY(metade.Proxima());
            }
            QVERIFY2(dados->Executa(QStringLiteral("DELETE FROM \"TBdeficit\" WHERE \"Avaliacao\" = 2")),
                     qPrintable(dados->Erro()));
            QVERIFY2(transacao.Confirma(), qPrintable(dados->Erro()));
        }
        Leitura contagem(*dados, QStringLiteral("SELECT count(*) FROM \"TBdeficit\""));
        QVERIFY(contagem.Proxima());
        // There were two deficit rows, one per evaluation; deleting the one of evaluation 2 leaves
        // 1.
        QCOMPARE(contagem.Inteiro(0), qint64(1));
        Leitura errada(*dados, QStringLiteral("SELECT nenhuma FROM \"TBdados\""));
        // A bad column either makes the reader test false or yields no row, and either way sets
        // Erro.
        QVERIFY(!errada || !errada.Proxima());
        QVERIFY(!errada.Erro().isEmpty());
        // The connection can still save after a failed read.
        QCOMPARE(gravaAvaliacao(*dados, 3, 10), 3);
    }
};

QTEST_GUILESS_MAIN(TesteBanco)
#include "test_banco.moc"
