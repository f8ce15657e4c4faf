// What only a database on a server has: an address, a connection that can be
// refused, other stations saving at the same moment.

#include "AjustesVyrax.h"
#include "EnderecoBanco.h"
#include "EsquemaBanco.h"
#include "ServidorAntigo.h"
#include "ServidorPostgres.h"
#include "Tfdados.h"

#include <QCryptographicHash>
#include <QDate>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>
#include <QSqlRecord>
#include <QtTest>

class TesteBancoServidor : public QObject {
    Q_OBJECT

    ServidorPostgres servidor;

    // vyrax-cli with an environment of its own; its exit code, and its errors in *erros.
    int cli(const QStringList &argumentos, QString *erros = nullptr, const QProcessEnvironment &ambiente = {},
            const QString &programa = QStringLiteral(VYRAX_CLI))
    {
        QProcess p;
        if (!ambiente.isEmpty())
            p.setProcessEnvironment(ambiente);
        p.start(programa, argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        if (erros)
            *erros = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // Five evaluations with their samples, contractions and deficit rows, a
    // row in every catalogue and in a report work table, texts with accents.
    static void preenche(Tfdados &dados)
    {
        for (int n = 1; n <= 5; ++n) {
            GravacaoAvaliacao g(dados);
            Registro c = GravacaoAvaliacao::NovoCabecalho();
            c.Define("Avaliacao", n);
            c.Define("Avaliado", QStringLiteral("JOÃO %1").arg(n));
            c.Define("Data", QDate(2024, 3, n));
            c.Define("Peso", 70.5 + n / 3.0);
            g.Cabecalho(c);
            for (int a = 1; a <= 300; ++a) {
                Registro r = GravacaoAvaliacao::NovaAmostra();
                r.Define("Avaliacao", n);
                r.Define("Am_Geral", a);
                r.Define("KGF/KG", a / 7.0);
                r.Define("N", a % 5 ? QVariant(a * 9.80665) : QVariant());
                r.Define("Lateral", a % 2 ? QStringLiteral("Direita") : QStringLiteral("Esquerda"));
                g.Amostra(r);
                if (a % 60 == 0) {
                    Registro rep = GravacaoAvaliacao::NovaRepeticao();
                    rep.Define("Avaliacao", n);
                    rep.Define("Contracao_Texto", QStringLiteral("FLEXÃO"));
                    rep.Define("KGF_MAX", a / 3.0);
                    g.Repeticao(rep);
                }
            }
            Registro d = GravacaoAvaliacao::NovoDeficit();
            d.Define("Avaliacao", n);
            d.Define("IndiceFadiga", -1.0 / 3);
            g.Deficit(d);
            QVERIFY2(g.Confirma(), qPrintable(g.Erro()));
        }
        const QList<std::pair<const char *, QVariantMap>> catalogos{
            {"TBavaliados", {{"Avaliado", 1}, {"NomeAval", "MARIA DA CONCEIÇÃO"}, {"Nascimento", QDate(1990, 5, 3)}}},
            {"TBgrupos", {{"Grupo", 1}, {"Nome", "EQUIPE"}}},
            {"TBtrans", {{"Cod", 1}, {"Transdutor", "BARRA"}}},
            {"TBeqp", {{"Cod", 1}, {"Equipamento", "CÉLULA"}, {"Cal3", 5000.25}}},
            {"TBartc", {{"Cod", 1}, {"Articulacao", "JOELHO"}}},
            {"TBcontracao", {{"Cod", 1}, {"PrimeiraAgo", "FLEXÃO"}, {"SegundaAnt", "EXTENSÃO"}}},
            {"rep1", {{"Ciclo", 1}, {"KGF_MAX", 12.5}}}};
        for (const auto &[tabela, valores] : catalogos) {
            TabelaDados &t = *dados.Tabela(QLatin1String(tabela));
            QVERIFY(t.Append());
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                QVERIFY(t.SetCampo(it.key(), it.value()));
            QVERIFY2(t.Post(), qPrintable(t.Erro()));
        }
    }

    // Every table of both, row by row.
    static void comparaTudo(const QString &a, const QString &b)
    {
        Tfdados um(Tfdados::Arquivo{a}), outro(Tfdados::Arquivo{b});
        QVERIFY2(um.BancoOK() && outro.BancoOK(), qPrintable(um.Erro() + outro.Erro()));
        for (const esquema::Tabela &t : esquema::Tabelas()) {
            const QList<Registro> linhas = um.Linhas(t.nome), copiadas = outro.Linhas(t.nome);
            QCOMPARE(copiadas.size(), linhas.size());
            for (int i = 0; i < linhas.size(); ++i)
                for (int c = 0; c < t.campos.size(); ++c) {
                    const QVariant v = linhas[i].Valor(c), w = copiadas[i].Valor(c);
                    QVERIFY2(v.isNull() == w.isNull() && v == w,
                             qPrintable(QStringLiteral("%1 row %2 %3: %4 / %5")
                                            .arg(t.nome).arg(i).arg(t.campos[c].nome, v.toString(), w.toString())));
                }
        }
    }

    // vyrax-cli as on a computer without Qt's PostgreSQL driver (the package
    // libqt6sql6-psql not installed): a copy of the program whose qt.conf
    // points at a plugin folder holding every plugin but that driver.
    QTemporaryDir semDriver;
    QString cliSemDriver()
    {
        const QString programa = semDriver.filePath(QStringLiteral("vyrax-cli"));
        if (QFileInfo::exists(programa))
            return programa;
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
        QDir destino(semDriver.path());
        destino.mkpath(QStringLiteral("plugins/sqldrivers"));
        for (const QString &pasta : plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (pasta != QLatin1String("sqldrivers"))
                QFile::link(plugins.filePath(pasta), destino.filePath(QStringLiteral("plugins/") + pasta));
        const QDir drivers(plugins.filePath(QStringLiteral("sqldrivers")));
        for (const QString &driver : drivers.entryList(QDir::Files))
            if (!driver.contains(QLatin1String("psql")))
                QFile::link(drivers.filePath(driver), destino.filePath(QStringLiteral("plugins/sqldrivers/") + driver));
        QFile conf(destino.filePath(QStringLiteral("qt.conf")));
        if (!conf.open(QIODevice::WriteOnly)
            || conf.write("[Paths]\nPlugins=" + destino.filePath(QStringLiteral("plugins")).toUtf8() + '\n') < 0)
            return {};
        conf.close();
        return QFile::copy(QStringLiteral(VYRAX_CLI), programa) ? programa : QString();
    }

    // A SQLite file holding what preenche writes.
    static bool criaPreenchido(const QString &arquivo, QString *erro)
    {
        if (!esquema::CriaBanco(arquivo, erro))
            return false;
        Tfdados dados(Tfdados::Arquivo{arquivo});
        preenche(dados);
        return true;
    }

    static QByteArray resumo(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }

    QString tabelas(const QString &endereco)
    {
        QString saida;
        servidor.Sql(endereco.section('/', -1),
                     "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY 1", &saida);
        return saida;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(servidor.Inicia(&erro), qPrintable(erro));
    }

    void addressesAreReadWithTheirSslModeAndShownWithoutPassword_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("sslmode");
        QTest::newRow("all parts") << "postgresql://clinica@servidor.local:5433/vyrax"
                                   << "postgresql://clinica@servidor.local:5433/vyrax" << "prefer";
        QTest::newRow("default port") << "postgres://clinica@10.0.0.5/vyrax" << "postgresql://clinica@10.0.0.5:5432/vyrax"
                                      << "prefer";
        QTest::newRow("required tls") << "postgresql://clinica@servidor/vyrax?sslmode=require"
                                      << "postgresql://clinica@servidor:5432/vyrax?sslmode=require" << "require";
        QTest::newRow("no tls") << "postgresql://clinica@servidor/vyrax?sslmode=disable"
                                << "postgresql://clinica@servidor:5432/vyrax?sslmode=disable" << "disable";
        QTest::newRow("a file") << "/tmp/vyrax.db" << "/tmp/vyrax.db" << "prefer";
    }
    void addressesAreReadWithTheirSslModeAndShownWithoutPassword()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        QFETCH(QString, sslmode);
        QString erro;
        const auto endereco = banco::Le(texto, &erro);
        QVERIFY2(endereco, qPrintable(erro));
        QCOMPARE(endereco->Texto(), mostrado);
        QCOMPARE(endereco->sslmode, sslmode);
        QCOMPARE(endereco->PostgreSQL(), banco::EhServidor(texto));
    }

    // $VYRAX_BANCO, else the settings' "Banco" line, else the file of the data folder.
    void theProgramsDatabaseComesFromTheEnvironmentThenTheSettings()
    {
        QTemporaryDir pasta;
        qputenv("VYRAX_CONFIG_DIR", pasta.path().toLocal8Bit());
        qputenv("VYRAX_DADOS", pasta.path().toLocal8Bit());
        qunsetenv("VYRAX_BANCO");
        QCOMPARE(Tfdados::BancoPadrao(), QDir(Tfdados::PastaDados()).filePath(Tfdados::NomeArquivo));
        const QString endereco = servidor.Endereco(QStringLiteral("clinica"));
        QVERIFY(AjustesVyrax().Grava(ajuste::Banco, endereco));
        QCOMPARE(Tfdados::BancoPadrao(), endereco);
        qputenv("VYRAX_BANCO", "/outro/vyrax.db");
        QCOMPARE(Tfdados::BancoPadrao(), QStringLiteral("/outro/vyrax.db"));
        qunsetenv("VYRAX_BANCO");
        qunsetenv("VYRAX_CONFIG_DIR");
        qunsetenv("VYRAX_DADOS");
    }

    void initOnAServerNeedsAnEmptyDatabaseAndNeverTouchesAnother()
    {
        QString erro;
        const QString endereco = servidor.NovoBanco(&erro);
        QCOMPARE(cli({"init", "--banco", endereco}, &erro), 0);
        Tfdados dados(Tfdados::Arquivo{endereco});
        QVERIFY2(dados.BancoOK(), qPrintable(dados.Erro()));
        QCOMPARE(dados.Valores("TBgrupos", "Nome"), QVariantList{"INDIVIDUAL"});
        const QString antes = tabelas(endereco);
        QVERIFY(cli({"init", "--banco", endereco}, &erro) != 0);
        QVERIFY2(erro.contains(QStringLiteral("já tem tabelas; nada foi alterado")), qPrintable(erro));
        QCOMPARE(tabelas(endereco), antes);
    }

    // Another program's database on the same server: refused as a foreign
    // file is, by the program and by init, and left as it was.
    void anotherProgramsDatabaseIsRefusedAndLeftAlone()
    {
        QString erro;
        const QString endereco = servidor.NovoBanco(&erro);
        QVERIFY(servidor.Sql(endereco.section('/', -1), "CREATE TABLE clientes (id int, nome text)", nullptr, &erro));
        Tfdados dados(Tfdados::Arquivo{endereco});
        QVERIFY(!dados.BancoOK());
        QCOMPARE(dados.Erro(), QStringLiteral("O banco de dados %1 não é um banco de dados do Vyrax.").arg(endereco));
        QCOMPARE(cli({"export", "--banco", endereco, "--avaliacao", "1", "--formato", "csv", "--saida", "/tmp/x.csv"},
                     &erro),
                 2);
        QVERIFY2(erro.contains(QStringLiteral("não é um banco de dados do Vyrax")), qPrintable(erro));
        QVERIFY(cli({"init", "--banco", endereco}, &erro) != 0);
        QCOMPARE(tabelas(endereco), QStringLiteral("clientes"));
    }

    // Bad input from the person (the address) or the server's answer: a
    // message in Portuguese that says what to check, a non-zero exit, no
    // change and no crash.
    void aConnectionThatCannotBeMadeSaysWhatToCheck_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        const int porta = servidor.Porta();
        const QString local = QStringLiteral("postgresql://vyrax@127.0.0.1:%1/").arg(porta);
        QTest::newRow("no database name") << "postgresql://vyrax@127.0.0.1:5432/" << ServidorPostgres::Senha
                                          << "falta o nome do banco";
        QTest::newRow("no server") << "postgresql:///vyrax" << ServidorPostgres::Senha << "falta o servidor";
        QTest::newRow("password in the address") << "postgresql://vyrax:segredo@127.0.0.1/vyrax"
                                                 << ServidorPostgres::Senha << "a senha não vai no endereço";
        QTest::newRow("unknown sslmode") << local + "postgres?sslmode=talvez" << ServidorPostgres::Senha
                                         << "sslmode deve ser disable, prefer, require ou verify-full";
        QTest::newRow("unknown option") << local + "postgres?timeout=3" << ServidorPostgres::Senha
                                        << "a opção \"timeout\" não é conhecida";
        QTest::newRow("port not a number") << "postgresql://vyrax@127.0.0.1:porta/vyrax" << ServidorPostgres::Senha
                                           << "não é válido";
        QTest::newRow("wrong password") << local + "postgres" << "errada"
                                        << "a senha do usuário vyrax foi recusada pelo servidor";
        QTest::newRow("no password") << local + "postgres" << "" << "o servidor pede uma senha";
        QTest::newRow("nobody listening") << "postgresql://vyrax@127.0.0.1:1/vyrax" << ServidorPostgres::Senha
                                          << "o servidor 127.0.0.1 não respondeu na porta 1";
        QTest::newRow("unknown database") << local + "naoexiste" << ServidorPostgres::Senha
                                          << "o banco de dados não existe no servidor";
        QTest::newRow("tls required, server without it") << local + "postgres?sslmode=require" << ServidorPostgres::Senha
                                                        << "o servidor não oferece conexão cifrada (TLS)";
    }
    void aConnectionThatCannotBeMadeSaysWhatToCheck()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(QStringLiteral("PGPASSWORD"));
        if (!senha.isEmpty())
            ambiente.insert(QStringLiteral("PGPASSWORD"), senha);
        // No ~/.pgpass of the account running the tests may answer instead.
        ambiente.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent"));
        QString erro;
        for (const QStringList &comando :
             {QStringList{"export", "--banco", endereco, "--avaliacao", "1", "--formato", "csv", "--saida", "/tmp/x.csv"},
              QStringList{"init", "--banco", endereco}}) {
            const int codigo = cli(comando, &erro, ambiente);
            QVERIFY2(codigo > 0, qPrintable(comando.first() + ": " + QString::number(codigo)));
            QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        }
        QCOMPARE(tabelas(servidor.Endereco(QStringLiteral("postgres"))), QString());
    }

    // What the layer cannot use: a server older than version 13 (a peer that
    // answers as PostgreSQL 12.4 would), or a computer without Qt's driver
    // for PostgreSQL. Every command that takes a database says so in
    // Portuguese with a non-zero exit, and neither side is changed: the old
    // server was sent no write, the new database keeps no table, the file
    // keeps its bytes.
    void aServerOrDriverTheProgramCannotUseIsRefusedAndNothingChanges_data()
    {
        QTest::addColumn<bool>("antigo");
        QTest::addColumn<QStringList>("comando");
        QTest::addColumn<QString>("mensagem");
        for (const bool antigo : {true, false}) {
            const QString mensagem =
                antigo ? QStringLiteral("o servidor é da versão 12 do PostgreSQL e o Vyrax precisa da versão 13 ou "
                                        "mais nova; o banco não foi alterado")
                       : QStringLiteral("O suporte ao PostgreSQL não está instalado neste computador: instale os "
                                        "pacotes libqt6sql6-psql e libpq5");
            const QString caso = antigo ? QStringLiteral("server 12.4: ") : QStringLiteral("no driver: ");
            auto linha = [&](const char *nome, const QStringList &comando) {
                QTest::newRow(qPrintable(caso + QLatin1String(nome))) << antigo << comando << mensagem;
            };
            linha("init", {"init", "--banco", "@servidor"});
            linha("export", {"export", "--banco", "@servidor", "--avaliacao", "1", "--formato", "csv", "--saida",
                             "@pasta/x.csv"});
            linha("migra to it", {"migra", "--de", "@arquivo", "--para", "@servidor"});
            linha("migra from it", {"migra", "--de", "@servidor", "--para", "@arquivo", "--substituir"});
        }
    }
    void aServerOrDriverTheProgramCannotUseIsRefusedAndNothingChanges()
    {
        QFETCH(bool, antigo);
        QFETCH(QStringList, comando);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath("vyrax.db");
        QString erro;
        QVERIFY2(criaPreenchido(arquivo, &erro), qPrintable(erro));
        const QByteArray antes = resumo(arquivo);
        ServidorAntigo velho;
        const QString endereco = antigo ? velho.Endereco() : servidor.NovoBanco(&erro);
        QVERIFY2(!endereco.isEmpty(), qPrintable(erro));
        const QString programa = antigo ? QStringLiteral(VYRAX_CLI) : cliSemDriver();
        QVERIFY(!programa.isEmpty());
        comando.replaceInStrings(QStringLiteral("@servidor"), endereco)
            .replaceInStrings(QStringLiteral("@arquivo"), arquivo)
            .replaceInStrings(QStringLiteral("@pasta"), pasta.path());
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(QStringLiteral("QT_PLUGIN_PATH"));

        const int codigo = cli(comando, &erro, ambiente, programa);
        QVERIFY2(codigo > 0, qPrintable(QString::number(codigo) + ": " + erro));
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        QVERIFY2(!erro.contains(QLatin1String("Administrador")), qPrintable(erro));
        QCOMPARE(resumo(arquivo), antes);
        QVERIFY(!QFileInfo::exists(pasta.filePath("x.csv")));
        if (antigo) {
            for (const QByteArray &consulta : velho.Consultas())
                QVERIFY2(!QRegularExpression(QStringLiteral("^\\s*(CREATE|INSERT|UPDATE|DELETE|DROP|ALTER|TRUNCATE|COPY)\\b"),
                                             QRegularExpression::CaseInsensitiveOption)
                              .match(QString::fromUtf8(consulta))
                              .hasMatch(),
                         consulta.constData());
        } else {
            QCOMPARE(tabelas(endereco), QString());
        }
    }

    // A clinic's file to a server and back: every table, value for value; a
    // destination holding evaluations only with --substituir.
    void migraCopiesEveryTableBothWaysAndChecksTheCopy()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath("vyrax.db");
        QString erro;
        QVERIFY2(criaPreenchido(arquivo, &erro), qPrintable(erro));
        const QString servidorDestino = servidor.NovoBanco(&erro);
        QCOMPARE(cli({"migra", "--de", arquivo, "--para", servidorDestino}, &erro), 0);
        comparaTudo(arquivo, servidorDestino);

        const QString devolta = pasta.filePath("devolta/vyrax.db");
        QCOMPARE(cli({"migra", "--de", servidorDestino, "--para", devolta}, &erro), 0);
        comparaTudo(arquivo, devolta);

        // Into a database that already holds evaluations: refused, then replaced.
        QString antes;
        servidor.Sql(servidorDestino.section('/', -1), "SELECT count(*) FROM \"TBdados\"", &antes);
        QCOMPARE(cli({"migra", "--de", arquivo, "--para", servidorDestino}, &erro), 2);
        QVERIFY2(erro.contains(QStringLiteral("já tem 5 avaliações; nada foi alterado")), qPrintable(erro));
        QString depois;
        servidor.Sql(servidorDestino.section('/', -1), "SELECT count(*) FROM \"TBdados\"", &depois);
        QCOMPARE(depois, antes);
        QCOMPARE(cli({"migra", "--de", arquivo, "--para", servidorDestino, "--substituir"}, &erro), 0);
        comparaTudo(arquivo, servidorDestino);

        QCOMPARE(cli({"migra", "--de", pasta.filePath("nenhum.db"), "--para", servidorDestino}, &erro), 2);
        QVERIFY2(erro.contains(QStringLiteral("não foi encontrado")), qPrintable(erro));
        QCOMPARE(cli({"migra", "--de", arquivo}, &erro), 2);
    }

    // A server that takes only TLS: refused with the reason by an address
    // that asks for none, opened by one that prefers or requires it.
    void aServerRequiringTlsRefusesAnAddressWithoutIt()
    {
        ServidorPostgres cifrado;
        QString erro;
        QVERIFY2(cifrado.Inicia(&erro) && cifrado.ExigeTls(&erro), qPrintable(erro));
        const QString endereco = cifrado.NovoBanco(&erro);
        QVERIFY2(!endereco.isEmpty(), qPrintable(erro));
        QCOMPARE(cli({"init", "--banco", endereco + "?sslmode=disable"}, &erro), 1);
        QVERIFY2(erro.contains(QStringLiteral("o servidor só aceita conexões cifradas (TLS) e o endereço as recusa "
                                              "(sslmode=disable)")),
                 qPrintable(erro));
        QCOMPARE(cli({"init", "--banco", endereco + "?sslmode=require"}, &erro), 0);
        Tfdados dados(Tfdados::Arquivo{endereco});
        QVERIFY2(dados.BancoOK(), qPrintable(dados.Erro()));
        QString usado;
        QVERIFY(cifrado.Sql("postgres", "SELECT bool_and(ssl) FROM pg_stat_ssl JOIN pg_stat_activity USING (pid) "
                                        "WHERE application_name = 'vyrax'", &usado));
        QCOMPARE(usado, QStringLiteral("t"));
    }

    // Four stations saving 25 evaluations each at the same moment: 100
    // numbers, none twice, every sample of every evaluation there.
    void stationsSavingAtTheSameMomentNeverShareANumber()
    {
        QString erro;
        const QString endereco = servidor.NovoBanco(&erro);
        QVERIFY2(esquema::CriaBanco(endereco, &erro), qPrintable(erro));
        std::vector<std::unique_ptr<QProcess>> estacoes;
        for (int e = 1; e <= 4; ++e) {
            estacoes.push_back(std::make_unique<QProcess>());
            estacoes.back()->start(QStringLiteral(ESTACAO), {endereco, QStringLiteral("ESTACAO %1").arg(e), "25"});
        }
        QSet<int> numeros;
        for (auto &p : estacoes) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            const QList<QByteArray> linhas = p->readAllStandardOutput().trimmed().split('\n');
            QCOMPARE(linhas.size(), 25);
            for (const QByteArray &l : linhas)
                numeros.insert(l.toInt());
        }
        QCOMPARE(numeros.size(), 100);
        QCOMPARE(*std::min_element(numeros.begin(), numeros.end()), 1);
        QCOMPARE(*std::max_element(numeros.begin(), numeros.end()), 100);
        Tfdados dados(Tfdados::Arquivo{endereco});
        QCOMPARE(dados.NumeroRegistros("TBresultados"), 100);
        QCOMPARE(dados.NumeroRegistros("TBdados"), 100 * 200);
        // Each evaluation's samples came from the station that numbered it, in order.
        for (const QSqlRecord &r : dados.Consulta(
                 "SELECT r.\"Avaliacao\", count(*), min(d.\"Am_Geral\"), max(d.\"Am_Geral\"), "
                 "count(DISTINCT d.\"Lateral\"), bool_and(d.\"Lateral\" = r.\"Avaliado\") FROM \"TBresultados\" r "
                 "JOIN \"TBdados\" d ON d.\"Avaliacao\" = r.\"Avaliacao\" GROUP BY r.\"Avaliacao\"")) {
            QCOMPARE(r.value(1).toInt(), 200);
            QCOMPARE(r.value(2).toInt(), 1);
            QCOMPARE(r.value(3).toInt(), 200);
            QVERIFY(r.value(5).toBool());
        }
    }
};

QTEST_GUILESS_MAIN(TesteBancoServidor)
#include "test_banco_servidor.moc"
