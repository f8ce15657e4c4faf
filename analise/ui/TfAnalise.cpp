/*
 * Shows the force–time analysis of one evaluation kept by the dialog. The input never changes;
 * recalcula reruns Analisa with the method taken from the selector and spin box. It then refills
 * the contractions, summary and symmetry tables, restores the selected row and redraws the curve.
 * Every method change goes through recalcula. The curve follows the current row of the
 * contractions table, and export writes the current analysis as CSV with a decimal comma.
 */
#include "TfAnalise.h"
#include "ui_TfAnalise.h"

#include "ArquivosAnalise.h"
#include "CelulasAnalise.h"
#include "GraficosAnalise.h"
#include "Janelas.h"
#include "Numeros.h"

#include <QDir>
#include <QHeaderView>

using namespace analise;

namespace {

// Times and impulses get three decimals, RFD values none, and any other value one.
int Casas(int valor)
{
    switch (valor) {
    case Inicio:
    case TempoPico: return 3;
    case Impulso100:
    case Impulso200:
    case ImpulsoTotal: return 3;
    case Rfd50:
    case Rfd100:
    case Rfd200:
    case RfdPico: return 0;
    default: return 1;
    }
}

// Resets a table to the given headers and no rows; clear() also drops the previous items.
void Prepara(QTableWidget *grade, const QStringList &titulos)
{
    grade->clear();
    grade->setColumnCount(int(titulos.size()));
    grade->setHorizontalHeaderLabels(titulos);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->setRowCount(0);
}

} // namespace

TfAnalise::TfAnalise(Entrada entrada, Mensagens &mensagens, const QString &pastaExportados, QWidget *pai)
    : QDialog(pai), ui(std::make_unique<Ui::TfAnalise>()), m_entrada(std::move(entrada)), m_mensagens(mensagens),
      m_pasta(pastaExportados)
{
    ui->setupUi(this);
    PintaCorJanela(this);
    setWindowTitle(QStringLiteral("Análise da avaliação %1").arg(m_entrada.Avaliacao));
    // The newton threshold is editable only while the fixed method is chosen, and the selector's
    // handler keeps it in step.
    ui->spNewtons->setEnabled(false);
    ui->spDivisao->setSizes({230, 420});
    ui->spInferior->setSizes({620, 640});
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &QDialog::close);
    connect(ui->btExportar, &QToolButton::clicked, this, &TfAnalise::btExportarClick);
    // A method change recomputes at once.
    connect(ui->cbMetodo, &QComboBox::currentIndexChanged, this, [this] {
        ui->spNewtons->setEnabled(ui->cbMetodo->currentIndex() == MetodoInicio::Fixo);
        recalcula();
    });
    // A threshold change recomputes only while Fixo is selected.
    connect(ui->spNewtons, &QDoubleSpinBox::valueChanged, this, [this] {
        if (ui->cbMetodo->currentIndex() == MetodoInicio::Fixo)
            recalcula();
    });
    // Redraws the curve whenever the selected contraction changes.
    connect(ui->GridContracoes, &QTableWidget::currentCellChanged, this, [this] { mostraCurva(); });
    // The first analysis uses whatever method the selector starts on.
    recalcula();
}

TfAnalise::~TfAnalise() = default;

void TfAnalise::DefineMetodo(const MetodoInicio &metodo)
{
    // The threshold is set before the index, so the index change, which recomputes, already sees
    // it. Choosing the index already selected fires no signal and recomputes nothing.
    if (metodo.Qual == MetodoInicio::Fixo)
        ui->spNewtons->setValue(metodo.Newtons);
    ui->cbMetodo->setCurrentIndex(metodo.Qual);
}

void TfAnalise::SelecionaContracao(int indice) { ui->GridContracoes->setCurrentCell(indice, 0); }

void TfAnalise::recalcula()
{
    const MetodoInicio metodo{MetodoInicio::Tipo(ui->cbMetodo->currentIndex()), ui->spNewtons->value()};
    // Remembers the selected row before refilling clears it; no selection (-1) becomes 0.
    const int selecionada = std::max(0, ui->GridContracoes->currentRow());
    m_analise = Analisa(m_entrada, metodo);
    ui->lbCabecalho->setText(m_analise.Mensagem.isEmpty()
                                 ? QStringLiteral("%1 contrações a %2 Hz").arg(m_analise.Contracoes.size()).arg(m_analise.Frequencia)
                                 : m_analise.Mensagem);
    preencheContracoes();
    preencheResumos();
    preencheSimetria();
    // Restores that row clamped to the last contraction, e.g. row 7 with 5 contractions selects
    // row 4. An empty analysis sets no row.
    if (!m_analise.Vazia())
        ui->GridContracoes->setCurrentCell(std::min(selecionada, int(m_analise.Contracoes.size()) - 1), 0);
    mostraCurva();
}

void TfAnalise::preencheContracoes()
{
    QStringList titulos{QStringLiteral("Nº"), QStringLiteral("Contração"), QStringLiteral("Lateral")};
    for (int v = 0; v < NumValores; ++v)
        titulos << TituloValor(v);
    titulos << QStringLiteral("Confiável");
    QTableWidget *grade = ui->GridContracoes;
    // Blocks signals during the rebuild, so currentCellChanged does not redraw for half-filled
    // rows; recalcula draws the curve once at the end.
    const QSignalBlocker bloqueio(grade);
    Prepara(grade, titulos);
    grade->setRowCount(int(m_analise.Contracoes.size()));
    for (int linha = 0; linha < grade->rowCount(); ++linha) {
        const Contracao &c = m_analise.Contracoes[size_t(linha)];
        grade->setItem(linha, 0, Celula(QString::number(c.Numero)));
        grade->setItem(linha, 1, Celula(c.Texto));
        grade->setItem(linha, 2, Celula(c.Lateral));
        for (int v = 0; v < NumValores; ++v) {
            QTableWidgetItem *item = Celula(Numero(c.Valores[size_t(v)], Casas(v)));
            // An unreliable value is grey and italic. Its hint lists every reason of the
            // contraction, not only the one for this value.
            if (!c.Confiavel[size_t(v)]) {
                item->setForeground(Qt::gray);
                QFont fonte = item->font();
                fonte.setItalic(true);
                item->setFont(fonte);
                item->setToolTip(QStringLiteral("não confiável: ") + c.Motivos.join(QStringLiteral("; ")));
            }
            grade->setItem(linha, 3 + v, item);
        }
        QTableWidgetItem *confiavel = Celula(c.TodaConfiavel() ? QStringLiteral("sim") : QStringLiteral("não confiável"));
        confiavel->setToolTip(c.Motivos.join(QLatin1Char('\n')));
        confiavel->setForeground(c.TodaConfiavel() ? QColor(0, 128, 0) : QColor(160, 0, 0));
        // The verdict goes in the column after the NumValores value columns, which start at column
        // 3.
        grade->setItem(linha, 3 + NumValores, confiavel);
    }
    grade->resizeColumnsToContents();
}

void TfAnalise::preencheResumos()
{
    // The untitled third column names the statistic of each row.
    QStringList titulos{QStringLiteral("Sentido"), QStringLiteral("Lateral"), QString()};
    for (int v = ForcaPico; v < NumValores; ++v)
        titulos << TituloValor(v);
    QTableWidget *grade = ui->GridResumo;
    Prepara(grade, titulos);
    const QStringList estatisticas{QStringLiteral("média"), QStringLiteral("DP"), QStringLiteral("CV (%)"),
                                   QStringLiteral("melhor"), QStringLiteral("3 melhores")};
    // Each group gets five rows, one per statistic; direction and side, with the repetition count,
    // appear only on the first.
    for (const Grupo &g : m_analise.Grupos)
        for (int e = 0; e < estatisticas.size(); ++e) {
            const int linha = grade->rowCount();
            grade->insertRow(linha);
            grade->setItem(linha, 0, Celula(e == 0 ? g.Texto : QString()));
            grade->setItem(linha, 1, Celula(e == 0 ? QStringLiteral("%1 (%2)").arg(g.Lateral).arg(g.Contracoes.size()) : QString()));
            grade->setItem(linha, 2, Celula(estatisticas[e]));
            for (int v = ForcaPico; v < NumValores; ++v) {
                const Resumo &r = g.Resumos[size_t(v)];
                // The values follow the order of estatisticas. CV always has one decimal, and the
                // others use the value's own decimals.
                const double valores[] = {r.Media, r.DP, r.CV, r.Melhor, r.Melhores3};
                // Value columns start at 3 for ForcaPico, so values before ForcaPico are left out
                // of the summary.
                grade->setItem(linha, 3 + v - ForcaPico, Celula(Numero(valores[e], e == 2 ? 1 : Casas(v))));
            }
        }
    grade->resizeColumnsToContents();
}

void TfAnalise::preencheSimetria()
{
    QStringList titulos{QStringLiteral("Sentido"), QStringLiteral("Lados")};
    // Each symmetry value takes three columns: index, asymmetry and stronger side. The index title
    // drops the last space-separated word of the value's title, so "Pico (N)" would give "IS
    // Pico".
    for (int v : ValoresSimetria)
        titulos << QStringLiteral("IS %1").arg(TituloValor(v).section(QLatin1Char(' '), 0, -2)) << QStringLiteral("Assimetria (%)")
                << QStringLiteral("Mais forte");
    QTableWidget *grade = ui->GridSimetria;
    Prepara(grade, titulos);
    grade->setRowCount(int(m_analise.Simetrias.size()));
    for (int linha = 0; linha < grade->rowCount(); ++linha) {
        const Simetria &s = m_analise.Simetrias[size_t(linha)];
        grade->setItem(linha, 0, Celula(s.Texto));
        grade->setItem(linha, 1, Celula(s.LadoA + QStringLiteral(" × ") + s.LadoB));
        for (size_t k = 0; k < ValoresSimetria.size(); ++k) {
            // Value k fills columns 2 + 3k, 3 + 3k and 4 + 3k, e.g. 5, 6 and 7 for k = 1.
            grade->setItem(linha, 2 + int(k) * 3, Celula(Numero(s.Indice[k], 1)));
            grade->setItem(linha, 3 + int(k) * 3, Celula(Numero(s.Assimetria[k], 1)));
            grade->setItem(linha, 4 + int(k) * 3, Celula(s.MaisForte[k]));
        }
    }
    // With one side only, a single row spanning every column says so; an empty analysis leaves the
    // table empty.
    if (m_analise.Simetrias.empty() && !m_analise.Vazia()) {
        grade->setRowCount(1);
        grade->setItem(0, 0, Celula(QStringLiteral("Só um lado foi avaliado.")));
        grade->setSpan(0, 0, 1, grade->columnCount());
    }
    grade->resizeColumnsToContents();
}

void TfAnalise::mostraCurva()
{
    // The current row goes to MontaCurva as is, -1 when nothing is selected.
    MontaCurva(ui->imCurva->Modelo(), m_entrada, m_analise, ui->GridContracoes->currentRow());
}

void TfAnalise::btExportarClick()
{
    // Suggests the analysis's file name inside the export folder. The CSV bytes are built before
    // the dialog opens, even if it is then cancelled.
    ExportaCsv(this, m_mensagens, QStringLiteral("Exportar análise"), QDir(m_pasta).filePath(NomeArquivoAnalise(m_analise.Avaliacao)),
               CsvAnalise(m_analise, Decimal::Virgula));
}
