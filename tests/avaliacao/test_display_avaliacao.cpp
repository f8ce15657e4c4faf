// The live display's peak marks: one mark of the positive maximum per batch,
// and one of the negative maximum only in the schemes with contrary
// contractions; the oldest marks go once two seconds have been processed.

#include "DisplayAvaliacao.h"
#include "Grafico.h"
#include "MensagensRoteiro.h"
#include "Som.h"
#include "TfPrincipal.h"

#include <QTemporaryDir>
#include <QtTest>

class TesteDisplayAvaliacao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void peakMarksFollowTheSchemesDirections_data();
    void peakMarksFollowTheSchemesDirections();

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
};

void TesteDisplayAvaliacao::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
}

void TesteDisplayAvaliacao::peakMarksFollowTheSchemesDirections_data()
{
    QTest::addColumn<int>("esquema");
    QTest::addColumn<int>("marcasPorLote");
    QTest::newRow("1") << int(Esquema::E1) << 2;
    QTest::newRow("2") << int(Esquema::E2) << 2;
    QTest::newRow("5i") << int(Esquema::E5i) << 2;
    QTest::newRow("4s") << int(Esquema::E4s) << 1;
    QTest::newRow("4i") << int(Esquema::E4i) << 1;
    QTest::newRow("5s") << int(Esquema::E5s) << 1;
}

void TesteDisplayAvaliacao::peakMarksFollowTheSchemesDirections()
{
    QFETCH(int, esquema);
    QFETCH(int, marcasPorLote);
    MensagensRoteiro mensagens;
    TfPrincipal principal(mensagens);
    Som som(m_pasta->path());
    DisplayAvaliacao display(principal, som);

    ConfiguracaoTeste cfg;
    cfg.esquema = Esquema::Codigo(esquema);
    cfg.IniciaContracao = QStringLiteral("Flexão");
    cfg.ContracaoContraria = QStringLiteral("Extensão");
    cfg.IniciaLateral = QStringLiteral("Direita");
    cfg.LateralContraria = QStringLiteral("Esquerda");
    cfg.Frequencia = 50;
    cfg.MarcaPico = 1;
    cfg.Grafico = 1;
    const int lote = 5;
    display.Zera(cfg, lote);
    display.MontaGraficos();

    // Two seconds of samples (100), then one batch more.
    const grafico::Serie &marcas = display.Grafico(QStringLiteral("GLinha"))->SerieN(1);
    for (int i = 1; i <= 2 * cfg.Frequencia + lote; ++i) {
        const double kgf = i % 20 < 10 ? 4.0 : -3.0;
        // The engine's order: the force labels, then the chart point.
        display.MostraForca(kgf);
        display.PontoGrafico(kgf, kgf > 0 ? Cor::Verde : Cor::Vermelho);
        if (i == lote) {
            QCOMPARE(marcas.Contagem(), marcasPorLote);
            QCOMPARE(marcas.Y(0), 4.0);
        }
        if (i == 3 * lote && marcasPorLote == 2)
            QCOMPARE(marcas.Y(5), -3.0);
    }
    // The batch after two seconds added its marks and took the oldest away.
    QCOMPARE(marcas.Contagem(), 2 * cfg.Frequencia / lote * marcasPorLote);
}

QTEST_MAIN(TesteDisplayAvaliacao)
#include "test_display_avaliacao.moc"
