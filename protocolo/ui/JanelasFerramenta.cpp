/*
 * Builds the countdown dialog and the operator-screen mock-up window, and draws the pixmaps they
 * show. The countdown starts its one-second timer in the constructor, so an exec() right after
 * construction runs it, and TempoTimer ends the modal loop with accept() at zero. The mock-up
 * paints its two posture figures and its sensor lamps once at construction. An event filter keeps
 * a toolbar label sized to the toolbar.
 */
#include "JanelasFerramenta.h"
#include "ui_TfrmAplicativo.h"
#include "ui_TfrmTpoRegressivo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

// ---- countdown ----------------------------------------------------------------

TfrmTpoRegressivo::TfrmTpoRegressivo(std::uint8_t segundos, QWidget *pai)
    : QDialog(pai, Qt::Tool), Tempo(new QTimer(this)), ui(std::make_unique<Ui::TfrmTpoRegressivo>()),
      m_restante(segundos)
{
    ui->setupUi(this);
    // The fixed size also makes the centring below exact: on a 1920 x 1080 available area at the
    // origin, the dialog lands at (860, 465).
    setFixedSize(200, 150);
    QFont fonte = ui->cpSegundos->font();
    fonte.setPixelSize(64);
    fonte.setBold(true);
    ui->cpSegundos->setFont(fonte);
    ui->cpSegundos->setText(QString::number(m_restante));
    Tempo->setObjectName(QStringLiteral("Tempo"));
    Tempo->setInterval(1000);
    Tempo->setTimerType(Qt::PreciseTimer);
    connect(Tempo, &QTimer::timeout, this, &TfrmTpoRegressivo::TempoTimer);
    // The timer starts here, before exec(), so the first tick comes one second after construction.
    Tempo->start();
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().topLeft()
             + QPoint((tela->availableGeometry().width() - width()) / 2, (tela->availableGeometry().height() - height()) / 2));
}

TfrmTpoRegressivo::~TfrmTpoRegressivo() = default;

void TfrmTpoRegressivo::TempoTimer()
{
    // Counting stops at zero: a dialog built with 0 seconds shows 0 and closes on the first tick.
    if (m_restante > 0)
        --m_restante;
    ui->cpSegundos->setText(QString::number(m_restante));
    if (m_restante > 0)
        return;
    // Stopping keeps later ticks from running on a hidden dialog.
    Tempo->stop();
    accept();
}

// ---- IHM ------------------------------------------------------------------------

namespace {

const QColor Fundo(0x00, 0x40, 0x80); // 8404992: BGR 80 40 00

// A seated figure at the knee-extension chair: the shank hangs (flexion) or
// is raised (extension), the arrow shows the pull.
QPixmap Figura(bool extensao)
{
    QPixmap figura(260, 220);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 210, 220), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(60, 180, 60, 120);   // chair leg
    p.drawLine(40, 120, 150, 120);  // seat
    p.drawLine(40, 120, 40, 40);    // back rest
    p.setPen(QPen(QColor(255, 200, 120), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(70, 30), 14, 14); // head
    p.drawLine(70, 45, 70, 105);            // trunk
    p.drawLine(70, 105, 150, 105);          // thigh
    const QPointF joelho(150, 105);
    const QPointF pe = extensao ? QPointF(225, 80) : QPointF(160, 185);
    p.drawLine(joelho, pe);
    p.setPen(QPen(QColor(255, 128, 0), 4));
    p.setBrush(QColor(255, 128, 0));
    const QPointF ponta = extensao ? QPointF(240, 40) : QPointF(120, 200);
    p.drawLine(pe, ponta);
    QPainterPath seta;
    // d is the unit vector of the arrow shaft and n is its normal. For extension the shaft runs
    // from (225,80) to (240,40), so d is about (0.35, -0.94). The head's tip sits 6 px beyond
    // ponta, and its base is 10 px back and 7 px to either side.
    const QPointF d = (ponta - pe) / std::hypot(ponta.x() - pe.x(), ponta.y() - pe.y());
    const QPointF n(-d.y(), d.x());
    seta.moveTo(ponta + d * 6);
    seta.lineTo(ponta - d * 10 + n * 7);
    seta.lineTo(ponta - d * 10 - n * 7);
    seta.closeSubpath();
    p.drawPath(seta);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 200, 260, 20), Qt::AlignCenter, extensao ? QStringLiteral("Extensão") : QStringLiteral("Flexão"));
    return figura;
}

} // namespace

QPixmap Led(QColor cor)
{
    QPixmap led(22, 22);
    led.fill(Qt::transparent);
    QPainter p(&led);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre at (8,8) lies up and to the left of the lamp's centre at (11,11), which
    // gives the highlight.
    QRadialGradient brilho(QPointF(8, 8), 12);
    brilho.setColorAt(0, cor.lighter(170));
    brilho.setColorAt(1, cor.darker(130));
    p.setBrush(brilho);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QRectF(2, 2, 18, 18));
    return led;
}

TfrmAplicativo::TfrmAplicativo(QWidget *pai)
    : QMainWindow(pai), ui(std::make_unique<Ui::TfrmAplicativo>()), Label1(new QLabel(this))
{
    ui->setupUi(this);
    // This window plays no part in deciding when the application quits.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, Fundo);
    cores.setColor(QPalette::WindowText, Qt::white);
    ui->pnCentral->setAutoFillBackground(true);
    ui->pnCentral->setPalette(cores);
    ui->imFlexao->setPixmap(Figura(false));
    ui->imExtensao->setPixmap(Figura(true));
    QFont grande = font();
    grande.setPixelSize(28);
    grande.setBold(true);
    for (QLabel *painel : {ui->pnForca, ui->pnPosicao, ui->pnVelocidade}) {
        painel->setFont(grande);
        painel->setFrameShape(QFrame::Panel);
        painel->setFrameShadow(QFrame::Sunken);
        painel->setMinimumHeight(90);
    }
    QFont relogio = grande;
    relogio.setPixelSize(36);
    ui->lbRelogio->setFont(relogio);
    ui->imLedForca->setPixmap(Led(Qt::green));
    ui->imLedPosicao->setPixmap(Led(Qt::red));
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label goes in front of the Fim action, and the filter below sets its width.
    ui->ToolBar1->insertWidget(ui->Fim, Label1);
    ui->ToolBar1->installEventFilter(this);
    connect(ui->Fim, &QAction::triggered, this, &QWidget::close);
}

TfrmAplicativo::~TfrmAplicativo() = default;

bool TfrmAplicativo::eventFilter(QObject *objeto, QEvent *evento)
{
    // The label takes whatever the toolbar has beyond 515 pixels: an 800-pixel toolbar gives 285,
    // and one of 500 pixels or less gives 0.
    if (objeto == ui->ToolBar1 && evento->type() == QEvent::Resize)
        Label1->setFixedWidth(std::max(0, ui->ToolBar1->width() - 515));
    // The event is passed on, so the toolbar still handles its own resize.
    return QMainWindow::eventFilter(objeto, evento);
}
