#pragma once
// "Gráfico": one result chart as a picture, copied to the clipboard or saved
// as a JPEG file in the export folder.

#include <QDialog>
#include <QImage>

#include <memory>

class Mensagens;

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

    // The picture IM1 shows, of the chart picture's size (995 × 512).
    QImage &Imagem() { return m_imagem; }
    // Shows the picture as it now is.
    void Atualiza();

    void btSalvarClick();
    void btAreaTransfClick();

private:
    std::unique_ptr<Ui::Tfvisugrafico> ui;
    Mensagens &m_mensagens;
    QString m_pasta;
    QString m_nomeArquivo;
    QImage m_imagem;
};
