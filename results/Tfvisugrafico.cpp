/*
 * Shows one chart in a maximised tool window. The chart also lives as a fixed-size picture that
 * the buttons copy to the clipboard or save as a JPEG. DefinePintura stores a painting function
 * and runs it once into that picture. The event filter on the display area runs the same function
 * again at the area's size on every paint. The saved and copied picture therefore keeps its fixed
 * size, while the screen copy is redrawn rather than stretched. Until DefinePintura is called, the
 * picture is plain white.
 */
#include "Tfvisugrafico.h"
#include "ui_Tfvisugrafico.h"

#include "ArquivosPrivados.h"
#include "GraficosResultado.h"
#include "Janelas.h"
#include "Jpeg.h"
#include "Mensagens.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

Tfvisugrafico::Tfvisugrafico(Mensagens &mensagens, const QString &pastaExportados, const QString &nomeArquivo,
                             QWidget *pai)
    : QDialog(pai, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Tfvisugrafico>()), m_mensagens(mensagens), m_pasta(pastaExportados),
      m_nomeArquivo(nomeArquivo), m_imagem(resultados::TamanhoImagem, QImage::Format_RGB32)
{
    ui->setupUi(this);
    PintaCorJanela(this);
    // A new QImage holds undefined pixels, so it is whitened before anything can copy or save it.
    m_imagem.fill(Qt::white);
    privado::CriaPasta(m_pasta);
    connect(ui->btSalvar, &QToolButton::clicked, this, &Tfvisugrafico::btSalvarClick);
    connect(ui->btAreaTransf, &QToolButton::clicked, this, &Tfvisugrafico::btAreaTransfClick);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &QDialog::close);
    // The display area's paint events come here; it has no painting of its own.
    ui->IM1->installEventFilter(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tfvisugrafico::~Tfvisugrafico() = default;

void Tfvisugrafico::DefinePintura(Pintura pinta)
{
    // The function is kept for the on-screen redraws; the picture is drawn only now.
    m_pinta = std::move(pinta);
    m_imagem.fill(Qt::white);
    {
        // The painter lives in its own block so it has finished with the picture before the area
        // repaints from it.
        QPainter p(&m_imagem);
        p.setRenderHint(QPainter::Antialiasing);
        m_pinta(p);
    }
    ui->IM1->update();
}

bool Tfvisugrafico::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != ui->IM1 || evento->type() != QEvent::Paint)
        return QDialog::eventFilter(objeto, evento);
    // The chart drawn again at the area's size, its proportions kept, so
    // it stays sharp however large the window (and the pixel ratio) is.
    QPainter p(ui->IM1);
    p.fillRect(ui->IM1->rect(), Qt::white);
    const QSizeF tamanho(m_imagem.size());
    // Scale that fits the whole picture inside the area. For a 1990 × 600 area and a 995 × 512
    // picture it is min(2, 1.171875) = 1.171875.
    const double escala = std::min(ui->IM1->width() / tamanho.width(), ui->IM1->height() / tamanho.height());
    // Centres the scaled chart. In that example the x offset is (1990 − 1166.02) / 2 ≈ 412 and the
    // y offset is 0.
    p.translate((ui->IM1->width() - tamanho.width() * escala) / 2, (ui->IM1->height() - tamanho.height() * escala) / 2);
    p.scale(escala, escala);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the painting function from drawing past the picture's own bounds into the margins.
    p.setClipRect(QRectF(QPointF(0, 0), tamanho));
    if (m_pinta)
        m_pinta(p);
    else
        p.drawImage(QPointF(0, 0), m_imagem);
    // Returning true stops the area from painting itself over the chart.
    return true;
}

void Tfvisugrafico::btSalvarClick()
{
    const QString arquivo = m_mensagens.SalvarArquivo(this, QStringLiteral("Exportar como"),
                                                      QStringLiteral("Arquivos JPG (*.jpg)"),
                                                      QDir(m_pasta).filePath(m_nomeArquivo));
    if (arquivo.isEmpty())
        return;
    QString erro;
    // ".jpg" is appended when missing, ignoring case: "x.JPG" is kept, and "x.png" becomes
    // "x.png.jpg".
    if (!resultados::GravaJpeg(m_imagem, arquivo.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? arquivo : arquivo + ".jpg", &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"), QStringLiteral("Gráfico salvo com sucesso"),
                      Icone::Informacao, Botoes::Ok);
}

void Tfvisugrafico::btAreaTransfClick()
{
    // The clipboard gets the fixed-size picture, not the scaled on-screen view.
    QGuiApplication::clipboard()->setImage(m_imagem);
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"), QStringLiteral("Imagem copiada com sucesso."),
                      Icone::Informacao, Botoes::Ok);
}
