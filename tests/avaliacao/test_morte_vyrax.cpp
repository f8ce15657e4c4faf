// vyrax killed with SIGKILL at random moments of an evaluation against the
// real simulator at 600 Hz: during the countdown, the test, a rest window,
// the save question and the save itself. After each kill the next start of
// the program recovers what the run journaled: the stored samples are the
// run's own records up to the journal's last flush (the whole evaluation
// once the test had ended), the database passes its integrity check, and
// no evaluation is ever half present or stored twice.
//
// The program is vyrax-roteiro: vyrax's own start, windows and evaluation
// with the scripted message service and a robot in place of the person
// (the real vyrax asks a person through real message boxes).

#include "AjustesVyrax.h"
#include "DiarioAvaliacao.h"
#include "EsquemaBanco.h"
#include "ProgramaSimulador.h"
#include "Tfdados.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <ctime>

namespace {

qint64 AgoraMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// One record of the live engine as the program wrote it down.
struct RegistroVivo {
    double kgf = 0;
    double tempoTotal = 0;
    int ciclo = 0;
    qint64 ms = 0; // when it was written down (monotonic clock)
};

QList<RegistroVivo> LeRegistros(const QString &arquivo)
{
    QList<RegistroVivo> registros;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return registros;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.split(';');
        if (campos.size() != 5 || campos[0].toInt() != registros.size())
            break; // a line cut by the kill
        registros.append({campos[1].toDouble(), campos[2].toDouble(), campos[3].toInt(), campos[4].toLongLong()});
    }
    return registros;
}

// What one run of the program said, and whether it was killed.
struct Execucao {
    QStringList linhas;
    bool morto = false;
    qint64 msMorte = 0;
    qint64 duracaoSalvaMs = -1; // from "fase salvando" to the success box, in a run not killed
    int codigo = -1;
    bool Disse(const QString &linha) const { return linhas.contains(linha); }
    bool DisseInicio(const QString &inicio) const
    {
        return std::any_of(linhas.cbegin(), linhas.cend(), [&](const QString &l) { return l.startsWith(inicio); });
    }
};

} // namespace

class TesteMorteVyrax : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<ProgramaSimulador> m_simulador;

    bool IniciaSimulador()
    {
        m_simulador.reset();
        m_simulador = std::make_unique<ProgramaSimulador>(
            QStringLiteral(SIMULADOR), QStringLiteral("SIM1"),
            QStringList{"--duracao", "0.5", "--descanso", "0.3", "--pico", "12"});
        return m_simulador->Pronto();
    }

    QString Dados() const { return m_pasta.filePath(QStringLiteral("dados")); }
    QString Banco() const { return QDir(Dados()).filePath(Tfdados::NomeArquivo); }
    QString ArquivoRegistros() const { return m_pasta.filePath(QStringLiteral("registros.txt")); }

    // Runs vyrax-roteiro; with `fase` it is killed `atrasoMs` after it said
    // it reached that phase (unless it ended first).
    Execucao Executa(const QStringList &opcoes, const QString &fase = {}, int atrasoMs = 0)
    {
        Execucao e;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ROTEIRO), opcoes);
        if (!p.waitForStarted())
            return e;
        QElapsedTimer relogio;
        relogio.start();
        qint64 salvando = -1;
        bool chegou = false;
        while (!chegou && relogio.elapsed() < 120000) {
            if (!p.canReadLine() && !p.waitForReadyRead(100)) {
                if (p.state() == QProcess::NotRunning)
                    break;
                continue;
            }
            while (p.canReadLine()) {
                const QString linha = QString::fromUtf8(p.readLine()).trimmed();
                e.linhas << linha;
                if (linha == QLatin1String("fase salvando"))
                    salvando = relogio.elapsed();
                if (linha.endsWith(QLatin1String("foi salva com sucesso!")) && salvando >= 0)
                    e.duracaoSalvaMs = relogio.elapsed() - salvando;
                if (!fase.isEmpty() && linha == QStringLiteral("fase ") + fase) {
                    chegou = true;
                    break;
                }
            }
        }
        if (chegou) {
            QThread::msleep(ulong(atrasoMs));
            if (p.state() == QProcess::Running) {
                ::kill(pid_t(p.processId()), SIGKILL);
                e.morto = true;
                e.msMorte = AgoraMs();
            }
        }
        if (!p.waitForFinished(120000))
            p.kill();
        p.waitForFinished();
        for (const QByteArray &linha : p.readAllStandardOutput().split('\n'))
            if (!linha.trimmed().isEmpty())
                e.linhas << QString::fromUtf8(linha).trimmed();
        e.codigo = e.morto ? -1 : p.exitCode();
        return e;
    }

    QStringList Diarios() const
    {
        return QDir(DiarioAvaliacao::Pasta(Dados())).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        QDir pasta(m_pasta.path());
        QVERIFY(pasta.mkpath(QStringLiteral("config")) && pasta.mkpath(QStringLiteral("dados"))
                && pasta.mkpath(QStringLiteral("portas")));
        qputenv("VYRAX_CONFIG_DIR", pasta.filePath(QStringLiteral("config")).toUtf8());
        qputenv("VYRAX_DADOS", Dados().toUtf8());
        qputenv("VYRAX_PORTAS_DIR", pasta.filePath(QStringLiteral("portas")).toUtf8());
        QString erro;
        QVERIFY2(esquema::CriaBanco(Banco(), &erro), qPrintable(erro));
        {
            Tfdados dados(Dados());
            TabelaDados &avaliados = dados.TBavaliados();
            QVERIFY(avaliados.Append());
            avaliados.SetCampo(QStringLiteral("Avaliado"), 1);
            avaliados.SetCampo(QStringLiteral("NomeAval"), QStringLiteral("ANA"));
            avaliados.SetCampo(QStringLiteral("Nascimento"), QDate(1990, 1, 1));
            avaliados.SetCampo(QStringLiteral("Sexo"), QStringLiteral("F"));
            QVERIFY(avaliados.Post());
        }
        // Scheme "2" with rests: a 2 s countdown, three cycles of pulling and
        // pushing with a 1 s rest after each, about 7 s at 600 Hz.
        RegistroIni registro(ChaveVyrax);
        const QList<QPair<const char *, const char *>> ajustes{
            {"Porta", "SIM1"},           {"TempoRegressivo", "2"},    {"TempoIntervalo", "1"},
            {"TempoTrocaDirEsq", "1"},   {"Frequencia", "600"},       {"DuracaoTeste", "60"},
            {"SemPeso", "500000"},       {"IndiceCorrecao", "5000"},  {"UltimaConfig", "0"},
            {"IniciaLateral", "Direita"}, {"LateralContraria", ""},   {"IniciaContracao", "FLEXAO"},
            {"ContracaoContraria", "EXTENSAO"}, {"LSequencial", "1"}, {"LIntercalada", "0"},
            {"NumeroRepeticao", "3"},    {"STeste", "TI"}};
        for (const auto &[nome, valor] : ajustes)
            QVERIFY(registro.WriteString(SecaoDados, QLatin1String(nome), QLatin1String(valor)));
        QVERIFY(IniciaSimulador());
    }

    void killedAtRandomMomentsTheNextStartRecoversWhatWasJournaled()
    {
        const QStringList fases{"contagem", "teste", "intervalo", "pergunta", "salvando"};
        const quint32 semente = qEnvironmentVariableIsSet("VYRAX_SEMENTE_MORTES")
                                    ? quint32(qEnvironmentVariableIntValue("VYRAX_SEMENTE_MORTES"))
                                    : 20260113u;
        qInfo("semente dos momentos: %u (VYRAX_SEMENTE_MORTES repete)", semente);
        QRandomGenerator acaso(semente);
        const QStringList registros{QStringLiteral("--registros"), ArquivoRegistros()};

        // A whole run first: it is saved, leaves no journal, and tells how
        // long its save takes. Now and then (more often beside other tests)
        // the interface is lost in the first second of the test and the run
        // ends early; once that happened the same simulator kept doing it, so
        // it is reported and the run repeated with a fresh simulator, as the
        // kills below need a run that reaches its rests.
        Execucao inteira;
        qint64 avaliacoes = 0;
        for (int vez = 0; vez < 3; ++vez) {
            inteira = Executa(registros);
            QVERIFY2(inteira.codigo == 0 && inteira.Disse(QStringLiteral("fim")), qPrintable(inteira.linhas.join(u'|')));
            ++avaliacoes;
            QVERIFY2(inteira.Disse(QStringLiteral("caixa Avaliação %1 foi salva com sucesso!").arg(avaliacoes)),
                     qPrintable(inteira.linhas.join(u'|')));
            if (inteira.Disse(QStringLiteral("fase intervalo")))
                break;
            qWarning("a corrida inteira terminou antes dos intervalos: %s", qPrintable(inteira.linhas.join(u'|')));
            QVERIFY(IniciaSimulador());
        }
        QVERIFY2(inteira.Disse(QStringLiteral("fase intervalo")), qPrintable(inteira.linhas.join(u'|')));
        QVERIFY(Diarios().isEmpty());
        const qint64 duracaoSalva = std::max<qint64>(inteira.duracaoSalvaMs, 50);
        qInfo("a gravação de %lld amostras levou %lld ms", qint64(LeRegistros(ArquivoRegistros()).size()),
              inteira.duracaoSalvaMs);

        const int Mortes = 20;
        int mortes = 0, recuperadas = 0, salvasAntes = 0;
        for (int tentativa = 0; mortes < Mortes && tentativa < 2 * Mortes; ++tentativa) {
            const QString fase = fases.at(mortes % fases.size());
            const int limite = fase == QLatin1String("contagem")    ? 2000
                               : fase == QLatin1String("teste")     ? 2500
                               : fase == QLatin1String("intervalo") ? 1000
                               : fase == QLatin1String("pergunta")  ? 500
                                                                    : int(duracaoSalva) + 20;
            const int atraso = int(acaso.bounded(limite));
            const Execucao e = Executa(registros, fase, atraso);
            if (!e.morto) {
                qInfo("tentativa %d (%s + %d ms): terminou antes da morte", tentativa, qPrintable(fase), atraso);
                QVERIFY2(e.codigo == 0, qPrintable(e.linhas.join(u'|')));
                ++avaliacoes;
                continue;
            }
            ++mortes;
            const QList<RegistroVivo> vivos = LeRegistros(ArquivoRegistros());
            const bool salvaAntes = e.DisseInicio(QStringLiteral("caixa Avaliação "));
            const bool terminou = e.Disse(QStringLiteral("fase pergunta"));
            const QStringList diariosDeixados = Diarios();

            // The next start.
            const Execucao inicio = Executa({QStringLiteral("--so-inicia")});
            QVERIFY2(inicio.codigo == 0, qPrintable(inicio.linhas.join(u'|')));
            QVERIFY2(Diarios().isEmpty(), qPrintable(Diarios().join(u' ')));

            Tfdados dados(Tfdados::Arquivo{Banco()});
            QVERIFY2(dados.BancoOK(), qPrintable(dados.Erro()));
            QCOMPARE(dados.Consulta(QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString(),
                     QStringLiteral("ok"));
            for (const char *tabela : {"TBdados", "TBrepeticao", "TBdeficit"})
                QCOMPARE(dados.Consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Avaliacao NOT IN "
                                                       "(SELECT Avaliacao FROM TBresultados)")
                                            .arg(QLatin1String(tabela)))
                             .value(0)
                             .value(0)
                             .toLongLong(),
                         0);
            const qint64 agora = dados.NumeroRegistros(QStringLiteral("TBresultados"));
            const bool recuperou = inicio.DisseInicio(QStringLiteral("caixa Foi encontrada uma avaliação"));
            qInfo("morte %d: %s + %d ms, %lld registros vivos, diário %s, %s", mortes, qPrintable(fase), atraso,
                  qint64(vivos.size()), diariosDeixados.isEmpty() ? "nenhum" : "deixado",
                  salvaAntes ? "salva antes da morte" : recuperou ? "recuperada" : "nada a recuperar");
            // One evaluation at most per run, never both saved and recovered.
            QVERIFY2(agora - avaliacoes <= 1, qPrintable(QStringLiteral("%1 avaliações novas").arg(agora - avaliacoes)));
            QVERIFY2(!(salvaAntes && recuperou), qPrintable(inicio.linhas.join(u'|')));
            if (agora == avaliacoes) {
                // Nothing stored: the run had not yet journaled a sample, or
                // its journal had not reached a flush.
                QVERIFY2(!terminou, "a test that had ended was lost");
                QVERIFY2(vivos.isEmpty() || vivos.first().ms > e.msMorte - 1500,
                         qPrintable(QStringLiteral("%1 registros perdidos").arg(vivos.size())));
                continue;
            }
            avaliacoes = agora;
            if (recuperou) {
                ++recuperadas;
                QVERIFY2(inicio.DisseInicio(QStringLiteral("caixa Avaliação %1 foi recuperada e salva").arg(agora)),
                         qPrintable(inicio.linhas.join(u'|')));
            } else {
                ++salvasAntes;
            }

            // The evaluation stored is whole: its header, its samples with the
            // closing row, a repetition row for each contraction summary.
            const QVariantMap esta{{"Avaliacao", agora}};
            QCOMPARE(dados.Linhas(QStringLiteral("TBresultados"), esta).size(), 1);
            QCOMPARE(dados.Valores(QStringLiteral("TBresultados"), QStringLiteral("Avaliado"), esta).value(0).toString(),
                     QStringLiteral("ANA"));
            const QList<QSqlRecord> linhas = dados.Consulta(
                QStringLiteral("SELECT KGF, Tempo_Total, Ciclo, KGF_MAX FROM TBdados WHERE Avaliacao = %1 ORDER BY rowid")
                    .arg(agora));
            QVERIFY(!linhas.isEmpty());
            const qsizetype amostras = linhas.size() - 1;
            qsizetype resumos = 0;
            for (qsizetype i = 0; i < amostras; ++i)
                resumos += linhas[i].value(3).toDouble() != 0;
            QCOMPARE(dados.Linhas(QStringLiteral("TBrepeticao"), esta).size(), resumos);

            // Its samples are the run's records, none differing; a test that
            // had ended is stored whole, one that was running loses at most
            // what came after its journal's last flush.
            for (qsizetype i = 0; i < std::min(amostras, vivos.size()); ++i) {
                const QSqlRecord &l = linhas[i];
                QVERIFY2(l.value(0).toDouble() == vivos[i].kgf && l.value(1).toDouble() == vivos[i].tempoTotal
                             && l.value(2).toInt() == vivos[i].ciclo,
                         qPrintable(QStringLiteral("avaliação %1, amostra %2: %3;%4;%5 guardada, %6;%7;%8 viva")
                                        .arg(agora).arg(i)
                                        .arg(l.value(0).toDouble()).arg(l.value(1).toDouble()).arg(l.value(2).toInt())
                                        .arg(vivos[i].kgf).arg(vivos[i].tempoTotal).arg(vivos[i].ciclo)));
            }
            if (terminou || salvaAntes) {
                QCOMPARE(amostras, vivos.size());
            } else {
                const auto antigos = std::count_if(vivos.cbegin(), vivos.cend(),
                                                   [&](const RegistroVivo &r) { return r.ms <= e.msMorte - 1500; });
                QVERIFY2(amostras >= antigos,
                         qPrintable(QStringLiteral("%1 amostras guardadas, %2 registros mais de 1,5 s antes da morte")
                                        .arg(amostras).arg(antigos)));
            }
        }
        QCOMPARE(mortes, Mortes);
        qInfo("%d mortes: %d avaliações recuperadas, %d salvas antes da morte", mortes, recuperadas, salvasAntes);
        QVERIFY(recuperadas > 0);
    }

    void cleanupTestCase() { m_simulador.reset(); }
};

QTEST_GUILESS_MAIN(TesteMorteVyrax)
#include "test_morte_vyrax.moc"
