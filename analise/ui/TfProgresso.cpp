/*
 * Shows a progress already computed. The condition selector gets one entry per group, and the list
 * of left-out evaluations is shown only when it is not empty. mostra rebuilds the table and the
 * chart whenever the condition or the value changes. The table lists every point of every series
 * of the chosen condition with all three followed values, while the chart plots only the value
 * chosen in cbValor. Export writes every condition as CSV with a decimal comma.
 */
#include "TfProgresso.h"
#include "ui_TfProgresso.h"

#include "ArquivosAnalise.h"
#include "CelulasAnalise.h"
#include "GraficosAnalise.h"
#include "Janelas.h"
#include "Numeros.h"

#include <QDir>
#include <QHeaderView>

using namespace analise;

TfProgresso::TfProgresso(Progresso progresso, Mensagens &mensagens, const QString &pastaExportados, QWidget *pai)
    : QDialog(pai), ui(std::make_unique<Ui::TfProgresso>()), m_progresso(std::move(progresso)), m_mensagens(mensagens),
      m_pasta(pastaExportados)
{
    ui->setupUi(this);
    PintaCorJanela(this);
    setWindowTitle(QStringLiteral("Progresso de %1").arg(m_progresso.Avaliado));
    ui->lbCabecalho->setText(QStringLiteral("Início da contração: %1").arg(m_progresso.Metodo.Nome()));
    // The selector's index is the index in Grupos, which mostra relies on.
    for (const GrupoProgresso &g : m_progresso.Grupos)
        ui->cbCondicao->addItem(g.Qual.Descricao());
    ui->lbAvisos->setText(m_progresso.Avisos.join(QLatin1Char('\n')));
    ui->lbAvisos->setVisible(!m_progresso.Avisos.isEmpty());
    ui->spDivisao->setSizes({280, 380});
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &QDialog::close);
    connect(ui->btExportar, &QToolButton::clicked, this, &TfProgresso::btExportarClick);
    // The signals are connected after the selector is filled, so adding items does not call
    // mostra; it is called once below instead.
    connect(ui->cbCondicao, &QComboBox::currentIndexChanged, this, &TfProgresso::mostra);
    connect(ui->cbValor, &QComboBox::currentIndexChanged, this, &TfProgresso::mostra);
    mostra();
}

TfProgresso::~TfProgresso() = default;

void TfProgresso::SelecionaCondicao(int indice) { ui->cbCondicao->setCurrentIndex(indice); }
void TfProgresso::SelecionaValor(int valor) { ui->cbValor->setCurrentIndex(valor); }

void TfProgresso::mostra()
{
    QTableWidget *grade = ui->GridProgresso;
    grade->clear();
    grade->setRowCount(0);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    QStringList titulos{QStringLiteral("Data"), QStringLiteral("Avaliação"), QStringLiteral("Sentido"),
                        QStringLiteral("Lateral"), QStringLiteral("Repetições")};
    // Each value takes five columns: mean, SD, change, MDC95 and the verdict. TituloProgresso
    // takes the position in ValoresProgresso, not the value.
    for (size_t k = 0; k < ValoresProgresso.size(); ++k) {
        const QString nome = TituloProgresso(int(k));
        titulos << nome << QStringLiteral("DP") << QStringLiteral("Variação") << QStringLiteral("MDC95")
                << QStringLiteral("> MDC95");
    }
    grade->setColumnCount(int(titulos.size()));
    grade->setHorizontalHeaderLabels(titulos);
    const int indice = ui->cbCondicao->currentIndex();
    // With no condition to show, only the headers remain and the chart is emptied.
    if (indice < 0 || size_t(indice) >= m_progresso.Grupos.size()) {
        ui->imProgresso->Modelo().RemoveSeries();
        return;
    }
    const GrupoProgresso &grupo = m_progresso.Grupos[size_t(indice)];
    // Rows go series by series, each series in date order, so one direction and side stay
    // together.
    for (const SerieProgresso &s : grupo.Series)
        for (const PontoProgresso &p : s.Pontos) {
            const int linha = grade->rowCount();
            grade->insertRow(linha);
            grade->setItem(linha, 0, Celula(p.Data.toString(QStringLiteral("dd/MM/yyyy"))));
            grade->setItem(linha, 1, Celula(QString::number(p.Avaliacao)));
            grade->setItem(linha, 2, Celula(s.Texto));
            grade->setItem(linha, 3, Celula(s.Lateral));
            // The repetition count shown is the peak force's count.
            grade->setItem(linha, 4, Celula(QString::number(p.Medidas[0].N)));
            for (size_t k = 0; k < ValoresProgresso.size(); ++k) {
                const Medida &m = p.Medidas[k];
                // Impulse 0–200 gets three decimals, while peak and RFD get one.
                const int casas = ValoresProgresso[k] == Impulso200 ? 3 : 1;
                const int coluna = 5 + int(k) * 5;
                grade->setItem(linha, coluna, Celula(Numero(m.Media, casas)));
                grade->setItem(linha, coluna + 1, Celula(Numero(m.DP, casas)));
                // A rise gets an explicit "+", and a fall already carries its minus sign.
                QTableWidgetItem *variacao = Celula(Tem(m.Variacao) ? (m.Variacao > 0 ? QStringLiteral("+") : QString())
                                                                          + numeros::Fixo(m.Variacao, casas)
                                                                    : QStringLiteral("—"));
                grade->setItem(linha, coluna + 2, variacao);
                grade->setItem(linha, coluna + 3, Celula(Numero(m.Mdc95, casas)));
                // Shows "—" when MDC95 is absent: on the first point, or when no error could be
                // pooled.
                QTableWidgetItem *alem = Celula(Tem(m.Mdc95) ? (m.AlemMdc ? QStringLiteral("sim") : QStringLiteral("não"))
                                                             : QStringLiteral("—"));
                // A change beyond MDC95 is bold in both the change and verdict cells, green when
                // it rises and red when it falls.
                if (m.AlemMdc) {
                    const QColor cor = m.Variacao > 0 ? QColor(0, 128, 0) : QColor(192, 0, 0);
                    alem->setForeground(cor);
                    variacao->setForeground(cor);
                    QFont negrito = alem->font();
                    negrito.setBold(true);
                    alem->setFont(negrito);
                    variacao->setFont(negrito);
                }
                grade->setItem(linha, coluna + 4, alem);
            }
        }
    grade->resizeColumnsToContents();
    // The chart uses the same group and the value position chosen in cbValor.
    MontaGraficoProgresso(ui->imProgresso->Modelo(), grupo, ui->cbValor->currentIndex());
}

void TfProgresso::btExportarClick()
{
    // Suggests the progress file name inside the export folder; the export covers all conditions,
    // not just the one shown.
    ExportaCsv(this, m_mensagens, QStringLiteral("Exportar progresso"), QDir(m_pasta).filePath(NomeArquivoProgresso(m_progresso.Avaliado)),
               CsvProgresso(m_progresso, Decimal::Virgula));
}
