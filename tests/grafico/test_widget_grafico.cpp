/*
 * Checks that WidgetGrafico paints only when its model changes. An event filter counts Paint
 * events while the test first waits idle, then appends 500 points to a new line series, then
 * changes the Y axis. The expected counts are 0, then 1, then 2.
 */
#include "WidgetGrafico.h"

#include <QTest>

using namespace grafico;

namespace {

class ContaPinturas : public QObject {
public:
    int Pinturas = 0;

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++Pinturas;
        // Returning false lets the widget still handle every paint, so the filter only counts.
        return false;
    }
};

} // namespace

class TesteWidgetGrafico : public QObject {
    Q_OBJECT
private slots:
    void theWidgetRepaintsOnlyWhenTheModelChanged()
    {
        WidgetGrafico w;
        w.resize(400, 250);
        ContaPinturas contador;
        w.installEventFilter(&contador);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(100);
        QVERIFY(contador.Pinturas >= 1);

        contador.Pinturas = 0;
        QTest::qWait(200);
        QCOMPARE(contador.Pinturas, 0);

        // Many points between two ticks of the clock make one repaint.
        Serie &s = w.Modelo().NovaSerie(TipoSerie::Linha);
        for (int i = 0; i < 500; ++i)
            s.AdicionaY(i % 17);
        QTRY_COMPARE_WITH_TIMEOUT(contador.Pinturas, 1, 500);
        QTest::qWait(100);
        QCOMPARE(contador.Pinturas, 1);

        // A fixed Y maximum is a model change of its own and must bring the second repaint.
        w.Modelo().EixoY.Maximo = 80;
        w.Modelo().EixoY.Automatico = false;
        QTRY_COMPARE_WITH_TIMEOUT(contador.Pinturas, 2, 500);
    }
};

QTEST_MAIN(TesteWidgetGrafico)
#include "test_widget_grafico.moc"
