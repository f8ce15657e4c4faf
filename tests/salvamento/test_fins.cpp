// Every way a test ends stores the same rows whether the save runs inside
// the engine step that ended it (the reference: the count and the record in
// progress of that moment) or once the step has returned, as the main window
// and the replay save.

#include "Avaliacoes.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// The rows of one table, every column as text, in the order they were written.
QStringList Linhas(Tfdados &dados, const char *tabela)
{
    QStringList linhas;
    for (const QSqlRecord &r :
         dados.Consulta(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(tabela)))) {
        QStringList valores;
        for (int c = 0; c < r.count(); ++c)
            valores << (r.isNull(c) ? QStringLiteral("<nulo>") : r.value(c).toString());
        linhas << valores.join(u';');
    }
    return linhas;
}

// Efforts of one sign (schemes "4s" and "4i" count them), cut at `amostras` values.
std::vector<double> EsforcosSemFim(int amostras)
{
    std::vector<double> v(5, 0.05);
    while (int(v.size()) < amostras)
        Esforco(v, 12);
    v.resize(std::size_t(amostras));
    return v;
}

enum class Conducao { Gravacao, Teclas, InterfaceMuda };

} // namespace

class TesteFins : public QObject {
    Q_OBJECT
private slots:
    void everyEndingStoresTheRowsOfASaveMadeWhenItEnded_data()
    {
        QTest::addColumn<Ajustes>("ajustes");
        QTest::addColumn<int>("conducao");
        QTest::addColumn<int>("amostras"); // 0: Gravacao(6)
        QTest::addColumn<int>("motivo");
        QTest::addColumn<QString>("etiqueta");

        const int gravacao = int(Conducao::Gravacao);
        QTest::newRow("scheme 1: cycles of both sides complete") << Ajustes{} << gravacao << 0
                                                                  << int(MotivoFim::Esquema) << "FIM 1.s";
        QTest::newRow("scheme 4s: the last contraction of the second side")
            << Ajustes{{"ContracaoContraria", ""}, {"NumeroRepeticao", "3"}} << gravacao << 2000
            << int(MotivoFim::Esquema) << "FIM 4.s";
        QTest::newRow("scheme 4i: the last contraction")
            << Ajustes{{"ContracaoContraria", ""}, {"LSequencial", "0"}, {"LIntercalada", "1"},
                       {"NumeroRepeticao", "2"}}
            << gravacao << 3000 << int(MotivoFim::Esquema) << "FIM 4.i";
        QTest::newRow("scheme 2: the cycle counter passes the repetitions inside the step")
            << Ajustes{{"LateralContraria", "<vazio>"}} << gravacao << 0 << int(MotivoFim::Esquema) << "FIM 2.s";
        QTest::newRow("scheme 2 with rests: the cycle counter passes the repetitions inside the step")
            << Ajustes{{"LateralContraria", "<vazio>"}, {"STeste", "TI"}} << gravacao << 0 << int(MotivoFim::Esquema)
            << "FIM 2.s";
        QTest::newRow("scheme 5s: the cycles of one side complete")
            << Ajustes{{"LateralContraria", "<vazio>"}, {"ContracaoContraria", ""}, {"NumeroRepeticao", "3"}} << gravacao
            << 2000 << int(MotivoFim::Esquema) << "FIM 5.s";
        // Only a test asked for no repetitions meets the counter at a batch's
        // end before a sample: its evaluation holds the closing row alone.
        QTest::newRow("cycle counter past the repetitions at a batch's end")
            << Ajustes{{"LateralContraria", "<vazio>"}, {"NumeroRepeticao", "0"}} << gravacao << 0
            << int(MotivoFim::Ciclos) << "";
        QTest::newRow("test duration") << Ajustes{{"DuracaoTeste", "3"}} << gravacao << 0 << int(MotivoFim::Duracao)
                                       << "";
        QTest::newRow("sample limit") << Ajustes{{"ContracaoContraria", ""}, {"NumeroRepeticao", "9000"},
                                                 {"DuracaoTeste", "99999"}}
                                      << gravacao << LimiteAmostras + 500 << int(MotivoFim::Limite) << "";
        QTest::newRow("end of the recording") << Ajustes{} << gravacao << 700 << int(MotivoFim::Valores) << "";
        QTest::newRow("rest window cancelled") << Ajustes{{"STeste", "TI"}} << gravacao << 0
                                               << int(MotivoFim::Cancelada) << "";
        QTest::newRow("shift+escape") << Ajustes{} << int(Conducao::Teclas) << 0 << int(MotivoFim::Teclas) << "";
        QTest::newRow("interface silent") << Ajustes{{"Demo", "Demo0"}} << int(Conducao::InterfaceMuda) << 0
                                          << int(MotivoFim::InterfaceMuda) << "";
    }

    void everyEndingStoresTheRowsOfASaveMadeWhenItEnded()
    {
        QFETCH(Ajustes, ajustes);
        QFETCH(int, conducao);
        QFETCH(int, amostras);
        QFETCH(int, motivo);
        QFETCH(QString, etiqueta);

        Ambiente referencia, depois;
        RegistroIni registro = referencia.Registro(ajustes);
        // "<vazio>": a setting stored empty (without it the default applies).
        for (const auto &[nome, valor] : ajustes)
            if (valor == QLatin1String("<vazio>"))
                QVERIFY(registro.WriteString(SecaoDados, nome, QString()));
        const ConfiguracaoTeste cfg = CarregaConfiguracao(registro, NomesContracao{});
        std::vector<double> valores = amostras > 0 ? EsforcosSemFim(amostras) : Gravacao(6);

        PainelSalva painel;
        Avaliacao avaliacao(painel);
        MotorAvaliacao &motor = avaliacao.motor;
        std::optional<FimAvaliacao> fim;
        int contadas = -1;
        painel.cancela = motivo == int(MotivoFim::Cancelada);
        painel.aoFimCom = [&](const FimAvaliacao &f) {
            fim = f;
            contadas = motor.NumAmostras();
            const ResultadoSalvamento r = SalvaAvaliacaoBanco(*referencia.dados, registro, cfg, Ambiente::Cabecalho(),
                                                              motor.Amostras(), motor.NumAmostras());
            QVERIFY2(r.Salva, qPrintable(r.Erro));
        };
        avaliacao.Inicia(cfg, 72.5);
        if (conducao == int(Conducao::InterfaceMuda)) {
            // Raw readings of a live test (no calibration: counts are kgf);
            // the interface then falls silent between two batches.
            for (double v : valores)
                avaliacao.aquisicao.RecebeLeitura(std::uint32_t(std::lround(std::max(0.0, v * 100))));
            motor.Encerra({MotivoFim::InterfaceMuda, {}});
        } else {
            if (conducao == int(Conducao::Teclas))
                painel.teclasApos = 900;
            avaliacao.aquisicao.DefineGravacao(valores);
            avaliacao.aquisicao.IniciaLeitura();
            while (!motor.Encerrada() && avaliacao.aquisicao.LendoInterface())
                avaliacao.aquisicao.ColetaAmostras();
        }
        QVERIFY(fim);
        QCOMPARE(int(fim->motivo), motivo);
        QCOMPARE(fim->Etiqueta, etiqueta);
        QVERIFY(contadas > 0 || motivo == int(MotivoFim::Ciclos));

        // The host's save, once the step has returned.
        QCOMPARE(motor.NumAmostras(), contadas);
        const ResultadoSalvamento r =
            SalvaAvaliacaoBanco(*depois.dados, registro, cfg, Ambiente::Cabecalho(), motor.Amostras(), motor.NumAmostras());
        QVERIFY2(r.Salva, qPrintable(r.Erro));

        for (const char *tabela : {"TBresultados", "TBdados", "TBrepeticao", "TBdeficit"})
            QCOMPARE(Linhas(*depois.dados, tabela), Linhas(*referencia.dados, tabela));
        QCOMPARE(depois.Linhas("TBdados"), qint64(contadas + 1));

        // No sample row of a contraction beyond the scheme, and a closing row
        // with the time of the record that was in progress.
        const QList<::Registro> linhas = depois.dados->Linhas(QStringLiteral("TBdados"), {{"Avaliacao", 1}});
        const ::Registro &fecho = linhas.last();
        const RegistroAmostra &emCurso = motor.Amostras()[std::size_t(contadas)];
        QCOMPARE(fecho.Valor("Tempo_Total").toDouble(), emCurso.Tempo_Total);
        if (motivo == int(MotivoFim::Esquema) || motivo == int(MotivoFim::Cancelada))
            QVERIFY2(emCurso.Tempo_Total > 0, "the closing row reads the sample that ended the test");
        const int repeticoes = cfg.NumeroRepeticao;
        for (int i = 0; i < contadas; ++i)
            QVERIFY2(motor.Amostras()[std::size_t(i)].Ciclo <= repeticoes + 1, qPrintable(QString::number(i)));
    }
};

QTEST_GUILESS_MAIN(TesteFins)
#include "test_fins.moc"
