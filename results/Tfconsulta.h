#pragma once
// "Consultas": the evaluation browser. The list of stored evaluations, the
// samples ("A&valiações") or the contractions ("&Médias") of the selected
// one, and from there the search bar, the result charts, the exports and the
// deletion of an evaluation with its rows.

#include "BufferResultados.h"
#include "Exportacao.h"
#include "GraficosResultado.h"

#include <QDialog>

#include <memory>

class Mensagens;
class ModeloTabela;
class QStandardItemModel;
class Tfdados;
namespace ajuste {
struct Chave;
}
namespace grafico {
class WidgetGrafico;
}

namespace Ui {
class Tfconsulta;
}

class Tfconsulta : public QDialog {
    Q_OBJECT
public:
    enum class Visao { Avaliacoes, Medias };
    Tfconsulta(Tfdados &dados, Mensagens &mensagens, Visao visao, QWidget *pai = nullptr);
    ~Tfconsulta() override;

    // The folder of the saved charts and exports: "Exportados" beside the database.
    QString PastaExportados() const;
    // The evaluation selected (Label1); 0 when none.
    int AvaliacaoSelecionada() const { return m_selecionada; }

    void GridMestreCellClick();
    void GridMestreTitleClick(int coluna);
    void GridDadosTitleClick(int coluna);
    void GridRepTitleClick(int coluna);
    void btExpExcelClick();
    void btExpTxtClick();
    // The force–time analysis of the selected evaluation, and the progress of its person.
    void btAnaliseClick();
    void btProgressoClick();
    // Builds the selected evaluation's report and shows its print preview.
    void btImprimirClick();
    // Deletes the selected evaluation after asking (the Delete key).
    void ExcluiAvaliacao();

protected:
    void showEvent(QShowEvent *evento) override; // FormShow
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void selecionaAtual(bool reiniciaOrdem);
    void carregaContracoes();
    void mostraGrafico(const std::function<void(QPainter &)> &pinta, const QString &sufixo);
    void graficoAmostras(const resultados::ColunaAmostra &coluna);
    bool simulacao(const resultados::ColunaAmostra &coluna, const resultados::CabecalhoResultado &cab);
    void exporta(resultados::FormatoExportacao formato);
    void gravaTexto(const ajuste::Chave &chave, const QString &valor);
    bool temAmostras();

    std::unique_ptr<Ui::Tfconsulta> ui;
    Tfdados &m_dados;
    Mensagens &m_mensagens;
    Visao m_visao;
    ModeloTabela *m_mestre;
    ModeloTabela *m_amostras;
    QStandardItemModel *m_contracoes;
    grafico::WidgetGrafico *GGeral;
    double m_escala = 15;
    int m_selecionada = 0;
    resultados::OrdemContracoes m_ordem;
    QString m_ordenacao;
    bool m_marcasBarras = true;
    bool m_escapePedido = false;
    resultados::BufferResultados ar;
    grafico::Grafico GBarra;
    resultados::Sobreposicao m_sobreposicao;
};
