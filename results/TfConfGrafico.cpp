/*
 * A tool dialog that edits the chart settings. It loads the stored ConfiguracaoGrafico, fills the
 * controls and places two miniature layout pictures under the layout radio buttons. A 250 ms timer
 * watches the unit radio buttons and converts the scale text from the last accepted value kept in
 * m_escalaValida; EscalaExit checks typed scales. done() writes the settings only when
 * m_confirmado was set by the button or by Escape, and it first applies any pending scale edit and
 * unit switch.
 */
#include "TfConfGrafico.h"
#include "ui_TfConfGrafico.h"

#include "Janelas.h"
#include "Mensagens.h"
#include "AjustesVyrax.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

namespace {

// The example pictures: the chart layouts in miniature (1 the live curve
// with its bars, 2 four overlays, 3 two curves, 4 two overlays, 5 one overlay).
QPixmap Exemplo(int qual, qreal razaoPixels)
{
    // Drawn at the screen's pixel ratio, so it stays sharp on a dense screen.
    QPixmap figura(QSize(200, 80) * razaoPixels);
    // The pixmap has the logical size 200×80 at any ratio. At ratio 2 it holds 400×160 pixels, and
    // the painter still draws in logical units.
    figura.setDevicePixelRatio(razaoPixels);
    figura.fill(Qt::white);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    const auto quadro = [&p](QRectF r, int curvas) {
        p.setPen(QColor(80, 80, 80));
        p.drawRect(r.adjusted(2, 2, -2, -2));
        for (int c = 0; c < curvas; ++c) {
            // Hues step by 67 degrees, so the three curves of one frame get hues 0, 67 and 134.
            p.setPen(QPen(QColor::fromHsv((c * 67) % 360, 220, 200), 1.5));
            QPainterPath curva(QPointF(r.left() + 4, r.bottom() - 4));
            curva.cubicTo(r.left() + r.width() * 0.3, r.top() + 6 + c * 4, r.left() + r.width() * 0.6,
                          r.top() + 8 + c * 3, r.right() - 4, r.bottom() - 4);
            p.drawPath(curva);
        }
    };
    // Layouts 1 and 3 draw one curve per frame; the overlay layouts draw three.
    const int curvas = qual == 1 || qual == 3 ? 1 : 3;
    // Layout 2 is a 2×2 grid of 100×40 frames, and layouts 3 and 4 are two 100×80 frames side by
    // side. Layout 1's single frame is only 56 high to leave room for the bars at y 62 to 78.
    if (qual == 2)
        for (int i = 0; i < 4; ++i)
            quadro(QRectF((i % 2) * 100, (i / 2) * 40, 100, 40), curvas);
    else if (qual == 3 || qual == 4)
        for (int i = 0; i < 2; ++i)
            quadro(QRectF(i * 100, 0, 100, 80), curvas);
    else
        quadro(QRectF(0, 0, 200, qual == 1 ? 56 : 80), curvas);
    // Eight bars 23 units apart that alternate green and red.
    if (qual == 1)
        for (int b = 0; b < 8; ++b)
            p.fillRect(QRectF(10 + b * 23, 62, 14, 16), b % 2 ? QColor(200, 0, 0) : QColor(0, 128, 0));
    return figura;
}

} // namespace

TfConfGrafico::TfConfGrafico(Mensagens &mensagens, QWidget *pai)
    : QDialog(pai, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfConfGrafico>()), m_mensagens(mensagens), Timer1(new QTimer(this))
{
    ui->setupUi(this);
    setFixedSize(272, 455);
    PintaCorJanela(this);
    ui->RadioButton2->setChecked(true);
    // The validator only limits characters to digits and commas; whether the text is a number is
    // checked in EscalaExit.
    ui->Escala->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), ui->Escala));

    m_config = resultados::LeConfiguracaoGrafico(AjustesVyrax());
    ui->SpinEdit1->setValue(m_config.SobreL);
    ui->Pico->setChecked(m_config.MarcaPico);
    ui->Escala->setText(m_config.Escala);
    // m_escalaValida is the last accepted scale. Unit conversion starts from it, and a rejected
    // edit falls back to it.
    m_escalaValida = m_config.Escala;
    (m_config.ForcaKgf ? ui->ForcaKGF : ui->ForcaN)->setChecked(true);
    (m_config.Grafico == 1 ? ui->Grafico1 : ui->Grafico2)->setChecked(true);
    // Label3's text records the unit the scale is in, and Timer1Timer compares it with the radio
    // buttons. It must match the loaded unit before the timer starts, or the scale would be
    // converted at once.
    mostraUnidade(m_config.ForcaKgf);

    // All five pictures are made, but only the two chosen for the stored scheme are moved and
    // shown.
    QLabel *exemplos[] = {ui->G1, ui->G2, ui->G3, ui->G4, ui->G5};
    for (int i = 0; i < 5; ++i) {
        exemplos[i]->setPixmap(Exemplo(i + 1, devicePixelRatio()));
        exemplos[i]->resize(200, 80);
        exemplos[i]->hide();
    }
    // Each picture right under its radio button, never over the next one.
    const auto abaixo = [this](const QRadioButton *botao) {
        // The position is in dialog coordinates: the panel's top, plus the button's bottom inside
        // the panel, plus a 3-unit gap.
        return QPoint(35, ui->pnGraficos->y() + botao->geometry().bottom() + 3);
    };
    const auto [superior, inferior] = resultados::ExemplosGrafico(Esquema::DoTexto(m_config.Esquema));
    // ExemplosGrafico returns 1-based layout numbers, hence the −1 to index the array.
    exemplos[superior - 1]->move(abaixo(ui->Grafico1));
    exemplos[superior - 1]->show();
    exemplos[inferior - 1]->move(abaixo(ui->Grafico2));
    exemplos[inferior - 1]->show();

    connect(Timer1, &QTimer::timeout, this, &TfConfGrafico::Timer1Timer);
    Timer1->start(250);
    connect(ui->Escala, &QLineEdit::editingFinished, this, &TfConfGrafico::EscalaExit);
    connect(ui->LMDButton1, &QPushButton::clicked, this, &TfConfGrafico::LMDButton1Click);

    CentraNaTela(this);
    // The window is moved 15 units up after centring.
    move(x(), y() - 15);
}

TfConfGrafico::~TfConfGrafico() = default;

void TfConfGrafico::mostraUnidade(bool kgf)
{
    // kgf is shown in green and N in red, on both the unit label and the scale field.
    const QString cor = kgf ? QStringLiteral("color: green;") : QStringLiteral("color: red;");
    ui->Label3->setText(kgf ? QStringLiteral("(kgf)") : QStringLiteral("(N)"));
    ui->Label3->setStyleSheet(cor);
    ui->Escala->setStyleSheet(cor);
}

void TfConfGrafico::Timer1Timer()
{
    const bool kgf = ui->ForcaKGF->isChecked();
    // Nothing happens while the checked unit matches the label. For example, the label reads "(N)"
    // and kgf gets checked: the scale is converted and the label changes to "(kgf)".
    if (kgf == (ui->Label3->text() == QLatin1String("(kgf)")))
        return;
    // The conversion starts from the last accepted scale, not from the field, so an unfinished
    // edit is dropped. When no conversion comes back, the text stays as it is but the label still
    // switches unit.
    if (const std::optional<QString> convertida = resultados::ConverteEscala(m_escalaValida, !kgf)) {
        ui->Escala->setText(*convertida);
        m_escalaValida = *convertida;
    }
    mostraUnidade(kgf);
}

void TfConfGrafico::EscalaExit()
{
    // A text that is no number is never stored: the scale goes back to the last good one.
    if (const std::optional<QString> formatada = resultados::FormataEscala(ui->Escala->text())) {
        // The formatted text replaces what was typed and becomes the new fallback.
        ui->Escala->setText(*formatada);
        m_escalaValida = *formatada;
        return;
    }
    ui->Escala->setText(m_escalaValida);
    m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("A escala do gráfico deve ser um número."),
                      Icone::Exclamacao, Botoes::Ok);
    ui->Escala->setFocus();
}

void TfConfGrafico::LMDButton1Click()
{
    // done() reads this flag. Closing the window in any other way leaves it false and writes
    // nothing.
    m_confirmado = true;
    accept();
}

void TfConfGrafico::keyPressEvent(QKeyEvent *evento)
{
    // Escape is "Confirma" here.
    if (evento->key() == Qt::Key_Escape)
        return LMDButton1Click();
    QDialog::keyPressEvent(evento);
}

void TfConfGrafico::done(int resultado)
{
    // The timer is stopped first so it cannot fire while the message boxes below run their own
    // event loops.
    Timer1->stop();
    if (m_confirmado) {
        // These two calls make a pending scale edit and a pending unit switch reach m_escalaValida
        // and the unit label before the values are copied.
        EscalaExit();
        Timer1Timer();
        resultados::ConfiguracaoGrafico c = m_config;
        c.SobreL = ui->SpinEdit1->value();
        // A value outside 1..100 is stored as 3 and shown as 3; for example, 0 becomes 3.
        if (c.SobreL < 1 || c.SobreL > 100)
            ui->SpinEdit1->setValue(c.SobreL = 3);
        c.MarcaPico = ui->Pico->isChecked();
        c.Escala = m_escalaValida;
        c.ForcaKgf = ui->ForcaKGF->isChecked();
        c.Grafico = ui->Grafico1->isChecked() ? 1 : 2;
        // A local settings object is used so that UltimoErro can report why the write failed.
        AjustesVyrax ajustes;
        if (!resultados::GravaConfiguracaoGrafico(ajustes, c))
            m_mensagens.Caixa(this, QStringLiteral("Atenção"),
                              QStringLiteral("Não foi possível gravar as configurações do gráfico.\r%1")
                                  .arg(ajustes.UltimoErro()),
                              Icone::Erro, Botoes::Ok);
    }
    // The dialog closes even when the settings could not be written.
    QDialog::done(resultado);
}
