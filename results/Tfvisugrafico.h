#pragma once
// "Gráfico": one result chart, drawn to fill the window (maximised) with its
// buttons in a bar above it, and as a picture of the chart picture's size
// copied to the clipboard or saved as a JPEG file in the export folder.

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class Mensagens;
class QPainter;

namespace Ui {
class Tfvisugrafico;
}

class Tfvisugrafico : public QDialog {
    Q_OBJECT
public:
    // pastaExportados: where the save dialog starts (made when missing);
    // nomeArquivo: the file name it offers.
    Tfvisugrafico(Mensagens &mensagens, const QString &pastaExportados, const QString &nomeArquivo,
                  QWidget *pai = nullptr);
    ~Tfvisugrafico() override;

    // Paints the chart into a 995 × 512 area: into the picture that is
    // copied and saved, and again at the window's size whenever it shows.
    using Pintura = std::function<void(QPainter &)>;
    void DefinePintura(Pintura pinta);
    const QImage &Imagem() const { return m_imagem; }

    void btSalvarClick();
    void btAreaTransfClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::unique_ptr<Ui::Tfvisugrafico> ui;
    Mensagens &m_mensagens;
    QString m_pasta;
    QString m_nomeArquivo;
    QImage m_imagem;
    Pintura m_pinta;
};
