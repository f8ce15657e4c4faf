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
#include <QPixmap>

Tfvisugrafico::Tfvisugrafico(Mensagens &mensagens, const QString &pastaExportados, const QString &nomeArquivo,
                             QWidget *pai)
    : QDialog(pai, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Tfvisugrafico>()), m_mensagens(mensagens), m_pasta(pastaExportados),
      m_nomeArquivo(nomeArquivo), m_imagem(resultados::TamanhoImagem, QImage::Format_RGB32)
{
    ui->setupUi(this);
    PintaCorJanela(this);
    m_imagem.fill(Qt::white);
    privado::CriaPasta(m_pasta);
    connect(ui->btSalvar, &QToolButton::clicked, this, &Tfvisugrafico::btSalvarClick);
    connect(ui->btAreaTransf, &QToolButton::clicked, this, &Tfvisugrafico::btAreaTransfClick);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &QDialog::close);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tfvisugrafico::~Tfvisugrafico() = default;

void Tfvisugrafico::Atualiza() { ui->IM1->setPixmap(QPixmap::fromImage(m_imagem)); }

void Tfvisugrafico::btSalvarClick()
{
    const QString arquivo = m_mensagens.SalvarArquivo(this, QStringLiteral("Exportar como"),
                                                      QStringLiteral("Arquivos JPG (*.jpg)"),
                                                      QDir(m_pasta).filePath(m_nomeArquivo));
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!resultados::GravaJpeg(m_imagem, arquivo.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? arquivo : arquivo + ".jpg", &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"), QStringLiteral("Gráfico salvo com sucesso"),
                      Icone::Informacao, Botoes::Ok);
}

void Tfvisugrafico::btAreaTransfClick()
{
    QGuiApplication::clipboard()->setImage(m_imagem);
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"), QStringLiteral("Imagem copiada com sucesso."),
                      Icone::Informacao, Botoes::Ok);
}
