/*
 * A browser window over the stored evaluations. The upper grid shows TBresultados. The lower grid
 * shows either the samples (TBdados) or, in the means view, the contractions of the selected
 * evaluation. The grid's current row and the table cursor are kept in step both ways, and
 * m_selecionada holds the evaluation that contractions, charts, the report, the analysis and the
 * progress use. The contraction sort lives in m_ordem and m_ordenacao and is mirrored into the
 * settings for chart titles. Header clicks open the filter dialog, sample charts (plain, replayed
 * or overlaid), bar charts or a sort. Slow steps run behind a Tfload wait window whose progress
 * bar follows callbacks.
 */
#include "Tfconsulta.h"
#include "ui_Tfconsulta.h"

#include "ArquivosPrivados.h"
#include "CamposRepeticao.h"
#include "Exportacao.h"
#include "RelatorioAnalise.h"
#include "TfAnalise.h"
#include "TfProgresso.h"
#include "Janelas.h"
#include "Mensagens.h"
#include "ModeloTabela.h"
#include "Numeros.h"
#include "PaginasRelatorio.h"
#include "AjustesVyrax.h"
#include "Tfcriterios.h"
#include "Tfdados.h"
#include "Tfload.h"
#include "Tfrelatorio.h"
#include "Tfvisugrafico.h"
#include "WidgetGrafico.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace resultados;

namespace {

// Local copies of the shared palette, used by the row colour callbacks.
const QColor Verde = cores::Verde, Marinho = cores::Marinho, Vermelho = cores::Vermelho;
// The sorted column of the contraction grid.
const QColor FundoOrdenado{224, 224, 224};

// A grid's view of a table model: column titles, numbers with the decimal
// comma (three decimals where the field says so) and a text colour per row.
class ProxyGrade : public QIdentityProxyModel {
public:
    // The base constructor only takes the source as QObject parent, so setSourceModel is still
    // needed.
    ProxyGrade(QAbstractItemModel *fonte, QStringList titulos, QList<int> tresCasas, std::function<QColor(int)> cor)
        : QIdentityProxyModel(fonte), m_titulos(std::move(titulos)), m_tresCasas(std::move(tresCasas)),
          m_cor(std::move(cor))
    {
        setSourceModel(fonte);
    }
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        // The colour comes from the row alone, so every column of a row shares it.
        if (papel == Qt::ForegroundRole)
            return m_cor(indice.row());
        if (papel == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        const QVariant valor = QIdentityProxyModel::data(indice, papel);
        // Only display text is reformatted. Null values and all other roles pass through
        // unchanged.
        if (papel != Qt::DisplayRole || valor.isNull())
            return valor;
        if (valor.typeId() == QMetaType::QDate)
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        // Columns listed in m_tresCasas get three fixed decimals; all other doubles go through
        // numeros::Curto.
        if (valor.typeId() == QMetaType::Double)
            return m_tresCasas.contains(indice.column()) ? numeros::Fixo(valor.toDouble(), 3)
                                                         : numeros::Curto(valor.toDouble());
        return valor;
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        // Sections beyond the title list fall back to the source model's header.
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao < m_titulos.size())
            return m_titulos[secao];
        return QIdentityProxyModel::headerData(secao, orientacao, papel);
    }

private:
    QStringList m_titulos;
    QList<int> m_tresCasas;
    std::function<QColor(int)> m_cor;
};

// Fields and titles are aligned by index, and a header click's column index is looked up in both.
const QStringList CamposMestre{"Avaliacao", "Tipo_do_Teste", "Avaliado", "Apelido", "Modalidade", "Posicao",
                               "Grupo", "Temporada", "Articulacao", "Angulo", "Alavanca", "Data",
                               "Idade", "Sexo", "Peso", "Avaliador", "Obs"};
const QStringList TitulosMestre{"Avaliação", "Tipo do teste", "Avaliado", "Apelido", "Modalidade", "Posição",
                                "Grupo", "Temporada", "Articulação", "Ângulo", "Alavanca", "Data",
                                "Idade", "Sexo", "Peso", "Avaliador", "Observação"};
// There are 11 fields but only 9 titles. The last two (Pulso, Intervalo) are hidden in the grid
// and fall back to the source header.
const QStringList CamposAmostras{"Am_Geral", "KGF", "N", "KGF/KG", "N/KG", "KGFM", "NM", "KGFM/KG", "NM/KG",
                                 "Pulso", "Intervalo"};
const QStringList TitulosAmostras{"Amostra Geral", "Força (kgf)", "Força (N)", "Força (kgf / kg)", "Força (N / kg)",
                                  "Torque (kgfm)", "Torque (Nm)", "Torque (kgfm / kg)", "Torque (Nm / kg)"};
// The contraction grid shows the listed contraction fields; column 1
// (Contracao) is hidden but counted.
const auto &ColunasContracoes = CamposRepeticaoListados;

// The sort keys of the contraction grid: column, field, the name kept in "Ordenacao".
struct Ordenavel {
    int coluna;
    const char *campo;
    const char *nome;
};
// Column 1 is not here because it is hidden in the grid.
constexpr Ordenavel Ordenaveis[] = {{0, "Ciclo", "Ciclo"}, {2, "Contracao_Texto", "Sentido da Tensão"},
                                    {3, "Lateral", "Lateral"}};

// Every column at least as wide as its title in the header's own font
// ("Força (kgf / kg)" must not show as "orça (kgf / kg").
void AlargaAosTitulos(QHeaderView *cabecalho)
{
    // Columns only ever grow here; hidden sections are skipped.
    for (int i = 0; i < cabecalho->count(); ++i)
        if (!cabecalho->isSectionHidden(i))
            cabecalho->resizeSection(i, std::max(cabecalho->sectionSize(i), cabecalho->sectionSizeHint(i)));
}

const QString Realizacao = QStringLiteral("realização");
const QString OrdenadoPorRealizacao = QStringLiteral("Ordenado por realização");

} // namespace

Tfconsulta::Tfconsulta(Tfdados &dados, Mensagens &mensagens, Visao visao, QWidget *pai)
    : QDialog(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Tfconsulta>()), m_dados(dados), m_mensagens(mensagens), m_visao(visao)
{
    // FormCreate.
    ui->setupUi(this);
    PintaCorJanela(this);
    // The overlay scale defaults to 15 when the setting is missing or not a number.
    m_escala = numeros::LeDecimal(AjustesVyrax().Texto(ajuste::Escala)).value_or(15);
    // The export folder is made up front, since charts, reports and exports all default to it.
    privado::CriaPasta(PastaExportados());

    TabelaDados &resultados = m_dados.TBresultados();
    m_mestre = new ModeloTabela(m_dados, QStringLiteral("TBresultados"), CamposMestre, this);
    // Rows alternate colour by evaluation number: odd numbers are navy, even numbers green.
    ui->GridMestre->setModel(new ProxyGrade(m_mestre, TitulosMestre, {}, [this](int linha) {
        return m_mestre->Linha(linha).Valor(QStringLiteral("Avaliacao")).toLongLong() % 2 ? Marinho : Verde;
    }));
    ui->GridMestre->horizontalHeader()->setDefaultSectionSize(100);
    ui->GridMestre->horizontalHeader()->resizeSection(CamposMestre.indexOf("Obs"), 1000);
    ui->GridMestre->verticalHeader()->hide();

    m_amostras = new ModeloTabela(m_dados, QStringLiteral("TBdados"), CamposAmostras, this);
    m_amostras->SegueMestre(resultados);
    // Columns 1 to 8 (force and torque) show three decimals; column 0 uses the short format.
    ui->GridDados->setModel(new ProxyGrade(m_amostras, TitulosAmostras, {1, 2, 3, 4, 5, 6, 7, 8}, [this](int linha) {
        const Registro r = m_amostras->Linha(linha);
        // Red when Intervalo is nonzero. Otherwise green when Pulso is "P", else navy.
        if (r.Valor(QStringLiteral("Intervalo")).toDouble() != 0)
            return Vermelho;
        return r.Valor(QStringLiteral("Pulso")).toString() == QLatin1String("P") ? Verde : Marinho;
    }));
    // Pulso and Intervalo are hidden but stay in the model, because the colour callback above
    // reads them.
    ui->GridDados->setColumnHidden(CamposAmostras.indexOf("Pulso"), true);
    ui->GridDados->setColumnHidden(CamposAmostras.indexOf("Intervalo"), true);
    ui->GridDados->verticalHeader()->hide();
    ui->GridDados->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; color: white; background: palette(highlight); }"));
    AlargaAosTitulos(ui->GridMestre->horizontalHeader());
    AlargaAosTitulos(ui->GridDados->horizontalHeader());

    m_contracoes = new QStandardItemModel(this);
    ui->GridSQL->setModel(m_contracoes);
    ui->GridSQL->verticalHeader()->hide();

    // GGeral stays hidden except during a replay, but its chart model also serves the plain sample
    // chart.
    GGeral = new grafico::WidgetGrafico(this);
    GGeral->setObjectName(QStringLiteral("GGeral"));
    GGeral->hide();
    ui->Label14->hide();

    // The two views differ in their lower grid (the main window's actions).
    const bool medias = m_visao == Visao::Medias;
    ui->GridDados->setVisible(!medias);
    ui->GridSQL->setVisible(medias);
    ui->Label15->setVisible(!medias);
    ui->CheckSobrepor->setVisible(!medias);

    connect(ui->SpeedButton2, &QToolButton::clicked, this, &QDialog::close);
    connect(ui->GridMestre, &QTableView::clicked, this, &Tfconsulta::GridMestreCellClick);
    // These two connections keep the grid's current row and the table cursor together. Each checks
    // whether the other already matches, so one move does not echo back.
    connect(ui->GridMestre->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && m_dados.TBresultados().RecNo() != atual.row())
                    m_dados.TBresultados().MoveTo(atual.row());
            });
    connect(&resultados, &TabelaDados::Moveu, this, [this] {
        const int linha = m_dados.TBresultados().RecNo();
        if (linha >= 0 && ui->GridMestre->currentIndex().row() != linha)
            ui->GridMestre->setCurrentIndex(ui->GridMestre->model()->index(linha, 0));
    });
    connect(ui->GridMestre->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfconsulta::GridMestreTitleClick);
    connect(ui->GridDados->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfconsulta::GridDadosTitleClick);
    connect(ui->GridSQL->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfconsulta::GridRepTitleClick);
    connect(ui->btImprimir, &QToolButton::clicked, this, &Tfconsulta::btImprimirClick);
    connect(ui->btExpExcel, &QToolButton::clicked, this, &Tfconsulta::btExpExcelClick);
    connect(ui->btExpTxt, &QToolButton::clicked, this, &Tfconsulta::btExpTxtClick);
    connect(ui->btAnalise, &QToolButton::clicked, this, &Tfconsulta::btAnaliseClick);
    connect(ui->btProgresso, &QToolButton::clicked, this, &Tfconsulta::btProgressoClick);
    // The replay and the overlay exclude each other.
    connect(ui->CheckSimulacao, &QCheckBox::toggled, this, [this](bool marcada) {
        ui->SpinEdit2->setEnabled(marcada);
        ui->Label15->setEnabled(marcada);
        ui->CheckSobrepor->setChecked(false);
    });
    connect(ui->CheckSobrepor, &QCheckBox::toggled, this, [this] { ui->CheckSimulacao->setChecked(false); });
    // The same filter watches the grid and the dialog itself, so Escape is caught wherever the
    // focus is.
    ui->GridMestre->installEventFilter(this);
    installEventFilter(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tfconsulta::~Tfconsulta() = default;

QString Tfconsulta::PastaExportados() const { return QDir(m_dados.Pasta()).filePath(QStringLiteral("Exportados")); }

void Tfconsulta::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    const bool medias = m_visao == Visao::Medias;
    ui->CheckSimulacao->setVisible(!medias);
    ui->SpinEdit2->setVisible(!medias);
    ui->SpinEdit2->setEnabled(ui->CheckSimulacao->isChecked());
    ui->Label15->setEnabled(ui->CheckSimulacao->isChecked());
    // The most recent evaluation is the one selected.
    m_dados.TBresultados().Last();
    GridMestreCellClick();
}

void Tfconsulta::gravaTexto(const ajuste::Chave &chave, const QString &valor)
{
    AjustesVyrax().Grava(chave, valor);
}

void Tfconsulta::selecionaAtual(bool reiniciaOrdem)
{
    m_selecionada = m_dados.TBresultados().Campo(QStringLiteral("Avaliacao")).toInt();
    // An empty order means realization order. The title and sort name are saved for the charts to
    // read.
    if (reiniciaOrdem) {
        m_ordem = {};
        m_ordenacao = Realizacao;
        gravaTexto(ajuste::Titulo, OrdenadoPorRealizacao);
        gravaTexto(ajuste::Ordenacao, Realizacao);
    }
    carregaContracoes();
}

void Tfconsulta::carregaContracoes()
{
    QString erro;
    // Any read error is shown only after the grid has been rebuilt.
    const QList<Registro> linhas = LeContracoes(m_dados, m_selecionada, m_ordem, &erro);
    // clear() also drops the header labels, so they are set again on each reload.
    m_contracoes->clear();
    QStringList titulos;
    for (const CampoRepeticao *c : ColunasContracoes)
        titulos << QString::fromUtf8(c->TituloGrade);
    m_contracoes->setHorizontalHeaderLabels(titulos);
    // The shaded column is found by sort name. "realização" matches no entry, so no column is
    // shaded.
    int colunaOrdenada = -1;
    for (const Ordenavel &o : Ordenaveis)
        if (m_ordenacao == QString::fromUtf8(o.nome))
            colunaOrdenada = o.coluna;
    for (const Registro &r : linhas) {
        QList<QStandardItem *> itens;
        // Rows alternate colour by the parity of the rounded Ciclo value.
        const QColor cor = qRound(r.Valor(QStringLiteral("Ciclo")).toDouble()) % 2 ? Marinho : Verde;
        for (int c = 0; c < int(ColunasContracoes.size()); ++c) {
            const CampoRepeticao &campo = *ColunasContracoes[std::size_t(c)];
            const QVariant valor = r.Valor(QLatin1String(campo.Nome));
            // Fields marked Figura get three decimals; other doubles use the short format.
            auto *item = new QStandardItem(valor.typeId() == QMetaType::Double
                                               ? (campo.Figura ? numeros::Fixo(valor.toDouble(), 3) : numeros::Curto(valor.toDouble()))
                                               : valor.toString());
            item->setTextAlignment(Qt::AlignCenter);
            // The maxima in red, the sorted column shaded.
            item->setForeground(campo.Estatistica && !campo.Media ? Vermelho : cor);
            if (c == colunaOrdenada)
                item->setBackground(FundoOrdenado);
            itens << item;
        }
        m_contracoes->appendRow(itens);
    }
    // Column 1 stays in the model, so sortable columns keep the indices 0, 2 and 3 used in
    // Ordenaveis.
    ui->GridSQL->setColumnHidden(1, true);
    QFont sublinhado = ui->GridSQL->horizontalHeader()->font();
    sublinhado.setUnderline(true);
    // The underlined titles are exactly the sortable columns of Ordenaveis.
    for (int c : {0, 2, 3})
        m_contracoes->horizontalHeaderItem(c)->setFont(sublinhado);
    AlargaAosTitulos(ui->GridSQL->horizontalHeader());
    if (!erro.isEmpty())
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
}

void Tfconsulta::GridMestreCellClick() { selecionaAtual(true); }

bool Tfconsulta::eventFilter(QObject *objeto, QEvent *evento)
{
    // Escape is consumed before QDialog can reject, so the browser stays open. The simulacao loop
    // polls this flag between samples.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        // KeyPreview: Escape asks the running replay to pause and never closes the browser.
        m_escapePedido = true;
        return true;
    }
    if (objeto == ui->GridMestre && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // On an empty table every key press is warned about and swallowed, arrows included.
        if (m_dados.TBresultados().IsEmpty()) {
            m_mensagens.Caixa(this, QStringLiteral("Atenção"),
                              QStringLiteral("Não é possível realizar esta operação em um arquivo vazio."),
                              Icone::Erro, Botoes::Ok);
            return true;
        }
        if (tecla == Qt::Key_Delete) {
            ExcluiAvaliacao();
            return true;
        }
    }
    // On key release the cursor has already moved, so the new evaluation is loaded.
    if (objeto == ui->GridMestre && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down)
            GridMestreCellClick();
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfconsulta::ExcluiAvaliacao()
{
    // Only the samples view hides its grid while deleting; in the means view nothing is hidden.
    QTableView *grade = m_visao == Visao::Avaliacoes ? ui->GridDados : nullptr;
    if (grade)
        grade->hide();
    const int numero = m_dados.TBresultados().Campo(QStringLiteral("Avaliacao")).toInt();
    if (m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Deseja excluir esta avaliação ?"),
                          Icone::Pergunta, Botoes::YesNo)
        != Botao::Yes) {
        if (grade)
            grade->show();
        return;
    }
    {
        Tfload espera(this);
        // A 0..0 range makes the bar a busy indicator.
        espera.BarraLoad()->setRange(0, 0); // one transaction: no steps to count
        espera.show();
        espera.repaint();
        // The evaluation and its rows in the three detail tables go together, or nothing goes.
        if (!m_dados.ExcluiAvaliacao(numero))
            m_mensagens.Caixa(this, QStringLiteral("Atenção"),
                              QStringLiteral("A avaliação %1 não foi excluída.\r%2").arg(numero).arg(m_dados.Erro()),
                              Icone::Erro, Botoes::Ok);
    }
    // After the deletion the table is reread and the first evaluation is selected, without
    // resetting the stored sort.
    m_dados.TBresultados().Atualiza();
    m_dados.TBresultados().First();
    selecionaAtual(false);
    if (grade)
        grade->show();
}

void Tfconsulta::GridMestreTitleClick(int coluna)
{
    {
        // value() gives empty strings for a column past the lists.
        Tfcriterios criterios(m_dados.TBresultados(), m_mensagens, CamposMestre.value(coluna),
                              TitulosMestre.value(coluna), this);
        criterios.exec();
    }
    ui->GridMestre->setFocus();
}

bool Tfconsulta::temAmostras()
{
    // Rows in the samples model are required even in the means view, where that grid is hidden.
    if (m_dados.TBresultados().IsEmpty() || m_amostras->rowCount() == 0) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"),
                          QStringLiteral("Pelo menos uma avaliação deve ser selecionada !"), Icone::Erro, Botoes::Ok);
        ui->GridMestre->setFocus();
        return false;
    }
    return true;
}

void Tfconsulta::mostraGrafico(const std::function<void(QPainter &)> &pinta, const QString &sufixo)
{
    // The image file name is built from m_selecionada, so callers update it before charting.
    Tfvisugrafico janela(m_mensagens, PastaExportados(), NomeArquivoGrafico(m_selecionada, sufixo), this);
    janela.DefinePintura(pinta);
    janela.exec();
    // The chart widget is hidden again after the viewer closes, since a replay left it shown.
    GGeral->hide();
    ui->GridMestre->setFocus();
}

void Tfconsulta::GridDadosTitleClick(int coluna)
{
    // Columns without a chart description are ignored.
    const std::optional<ColunaAmostra> descricao = DescreveColunaAmostra(coluna);
    if (!descricao)
        return;
    ui->GridDados->hide();
    graficoAmostras(*descricao);
    ui->GridDados->show();
}

void Tfconsulta::graficoAmostras(const ColunaAmostra &coluna)
{
    const int numero = m_dados.TBresultados().Campo(QStringLiteral("Avaliacao")).toInt();
    if (!temAmostras())
        return;
    const bool sobrepor = ui->CheckSobrepor->isChecked();
    QString erro;
    {
        Tfload espera(this);
        espera.show();
        const bool lido = CarregaAmostras(m_dados, numero, ar, &erro, [&espera](int feitos, int total) {
            espera.BarraLoad()->setRange(0, total);
            espera.BarraLoad()->setValue(feitos);
            espera.BarraLoad()->repaint();
        }, CamposGraficoAmostras(coluna, sobrepor));
        if (!lido) {
            m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
            return;
        }
    }
    // m_selecionada changes only after the samples loaded.
    m_selecionada = numero;
    const CabecalhoResultado cab = LeCabecalho(m_dados, numero);
    gravaTexto(ajuste::TGeral, coluna.TGeral);

    if (sobrepor) {
        m_sobreposicao.Reinicia(EscalaMax(ar, m_escala));
        m_sobreposicao.DefineLegenda(EntradasLegenda(ar.Amostra(ar.Contador - 1).Contracao_Valida, cab.Esquema));
        m_sobreposicao.Alimenta(ar, cab, coluna.Grandeza);
        // The painter lambda captures cab by reference. This holds because mostraGrafico runs the
        // viewer modally and returns before cab goes out of scope.
        return mostraGrafico([&](QPainter &p) { m_sobreposicao.Pinta(p, cab, coluna.TituloColuna); }, coluna.TGeral);
    }
    if (ui->CheckSimulacao->isChecked()) {
        if (!simulacao(coluna, cab))
            return;
    } else {
        MontaGraficoAmostras(GGeral->Modelo(), ar, cab, coluna);
    }
    mostraGrafico([this](QPainter &p) { grafico::Desenha(GGeral->Modelo(), p, QRectF(QPointF(0, 0), QSizeF(TamanhoImagem))); },
                  coluna.TGeral);
}

// Seeds the series at (0, 0), shows the chart over the grid and adds one sample per wait of
// SpinEdit2 milliseconds. A nested event loop keeps the window live, so Escape can set the pause
// flag.
bool Tfconsulta::simulacao(const ColunaAmostra &coluna, const CabecalhoResultado &cab)
{
    grafico::Grafico &g = GGeral->Modelo();
    PreparaGraficoAmostras(g);
    g.DefineTitulo(coluna.Titulo1 + '\n' + coluna.Titulo2);
    grafico::Serie &serie = g.SerieN(0);
    serie.Adiciona(0, 0, cores::Verde);
    GGeral->setGeometry(11, 68, 995, 540);
    GGeral->show();
    GGeral->raise();
    ui->Label14->show();
    m_escapePedido = false;
    int ultimo = -1;
    // A pause answered "No" takes the same sample again: every sample is drawn.
    for (int i = 0; i < ar.Contador;) {
        if (m_escapePedido) {
            m_escapePedido = false;
            if (m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Deseja parar a exibição do gráfico ?"),
                                  Icone::Pergunta, Botoes::YesNo)
                == Botao::Yes)
                break;
            continue;
        }
        serie.Adiciona(i + 1, ar.Amostra(i).Valores[size_t(coluna.Grandeza)], CorAmostra(ar, i, cab));
        // ultimo is the last sample drawn; it stays −1 when the replay stops before the first.
        ultimo = i++;
        QEventLoop espera;
        QTimer::singleShot(ui->SpinEdit2->value(), &espera, &QEventLoop::quit);
        espera.exec();
    }
    if (const std::optional<QColor> cor = CorFinalReplay(ar, ultimo, cab))
        serie.ColoreUltimo(*cor);
    ui->Label14->hide();
    // Answering "No" hides the chart and returns false, so no viewer opens.
    if (m_mensagens.Caixa(this, QStringLiteral("Vyrax"), QStringLiteral("Reprodução concluída, deseja visualizar o gráfico ?"),
                          Icone::Pergunta, Botoes::YesNo)
        != Botao::Yes) {
        GGeral->hide();
        return false;
    }
    return true;
}

void Tfconsulta::GridRepTitleClick(int coluna)
{
    AjustesVyrax().Grava(ajuste::GraficoBarra, coluna);
    // The clicked column is saved even for columns 20 and 21, which have no chart.
    if (coluna == 20 || coluna == 21) {
        m_mensagens.Caixa(this, QStringLiteral("Mensagem"), QStringLiteral("Tipo de Gráfico não disponível."),
                          Icone::Informacao, Botoes::Ok);
        return;
    }
    if (!temAmostras())
        return;
    m_selecionada = m_dados.TBresultados().Campo(QStringLiteral("Avaliacao")).toInt();
    // A sortable column only re-sorts: the new order and its title are saved, the grid reloads,
    // and no chart is drawn.
    for (const Ordenavel &o : Ordenaveis) {
        if (o.coluna != coluna)
            continue;
        m_ordem = OrdenaPor(m_dados, m_selecionada, QLatin1String(o.campo));
        m_ordenacao = QString::fromUtf8(o.nome);
        gravaTexto(ajuste::Titulo, QStringLiteral("Ordenado por ") + m_ordenacao.trimmed());
        gravaTexto(ajuste::Ordenacao, m_ordenacao);
        carregaContracoes();
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Dados ordenados por ") + m_ordenacao,
                          Icone::Informacao, Botoes::Ok);
        return;
    }
    const std::optional<ColunaBarra> descricao = DescreveColunaBarra(coluna);
    if (!descricao)
        return;
    QString erro;
    // Contractions are loaded in the current sort order, and the bar chart's title is the one
    // saved by the last sort.
    if (!CarregaContracoes(m_dados, m_selecionada, m_ordem, ar, &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    const CabecalhoResultado cab = LeCabecalho(m_dados, m_selecionada);
    const QString titulo = AjustesVyrax().Texto(ajuste::Titulo, OrdenadoPorRealizacao);
    gravaTexto(ajuste::TGrafico, descricao->TGrafico);
    MontaGraficoBarras(GBarra, ar, cab, *descricao, titulo, m_marcasBarras);
    mostraGrafico([this](QPainter &p) { grafico::Desenha(GBarra, p, QRectF(QPointF(0, 0), QSizeF(TamanhoImagem))); },
                  descricao->TGrafico);
}

void Tfconsulta::btImprimirClick()
{
    // m_selecionada 0 means nothing has been selected since the window opened.
    if (m_dados.TBresultados().IsEmpty() || m_selecionada == 0) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Nenhuma Avaliação selecionada."), Icone::Erro,
                          Botoes::Ok);
        return;
    }
    const int numero = m_selecionada;
    AjustesVyrax ajustes;
    const ConfiguracaoRelatorio configuracao = ConfiguracaoDoRelatorio(ajustes, numero);
    QTableView *grade = m_visao == Visao::Avaliacoes ? ui->GridDados : ui->GridSQL;
    grade->hide();
    ConteudoRelatorio conteudo;
    QString erro;
    bool feito;
    {
        Tfload espera(this);
        espera.show();
        feito = MontaRelatorio(m_dados, numero, configuracao, conteudo, &erro, [&espera](int feitos, int total) {
            espera.BarraLoad()->setRange(0, total);
            espera.BarraLoad()->setValue(feitos);
            espera.BarraLoad()->repaint();
        });
    }
    if (!feito) {
        grade->show();
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    // The document refers to conteudo, which stays alive until previa.exec() returns.
    const bandas::Documento documento = DocumentoRelatorio(conteudo);
    // The analysis page, added on request.
    Tfrelatorio previa(documento, m_mensagens, PastaExportados(), numero, this,
                       analise::RelatorioAnalise(m_dados, numero));
    previa.exec();
    grade->show();
}

void Tfconsulta::btAnaliseClick()
{
    if (m_dados.TBresultados().IsEmpty() || m_selecionada == 0) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Nenhuma Avaliação selecionada."), Icone::Erro,
                          Botoes::Ok);
        return;
    }
    analise::Entrada entrada;
    QString erro;
    if (!analise::CarregaEntrada(m_dados, m_selecionada, entrada, &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    TfAnalise janela(std::move(entrada), m_mensagens, PastaExportados(), this);
    // An empty analysis result is reported with its message, and the window is never shown.
    if (janela.Resultado().Vazia()) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), janela.Resultado().Mensagem, Icone::Exclamacao, Botoes::Ok);
        return;
    }
    janela.exec();
}

void Tfconsulta::btProgressoClick()
{
    if (m_dados.TBresultados().IsEmpty() || m_selecionada == 0) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Nenhuma Avaliação selecionada."), Icone::Erro,
                          Botoes::Ok);
        return;
    }
    const QString avaliado = LeCabecalho(m_dados, m_selecionada).Avaliado;
    analise::Progresso progresso;
    QString erro;
    // The progress covers all evaluations stored under the same person name. When no group
    // results, the warnings are joined into one message.
    if (!analise::CalculaProgresso(m_dados, avaliado, {}, progresso, &erro)) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    if (progresso.Grupos.empty()) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), progresso.Avisos.join(QLatin1Char('\n')), Icone::Exclamacao,
                          Botoes::Ok);
        return;
    }
    TfProgresso janela(std::move(progresso), m_mensagens, PastaExportados(), this);
    janela.exec();
}

void Tfconsulta::btExpExcelClick() { exporta(FormatoExportacao::Csv); }
void Tfconsulta::btExpTxtClick() { exporta(FormatoExportacao::Txt); }

void Tfconsulta::exporta(FormatoExportacao formato)
{
    if (m_dados.TBresultados().IsEmpty()) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), QStringLiteral("Nenhuma Avaliação selecionada."), Icone::Erro,
                          Botoes::Ok);
        return;
    }
    // Export takes the evaluation under the table cursor, which may differ from m_selecionada.
    const int numero = m_dados.TBresultados().Campo(QStringLiteral("Avaliacao")).toInt();
    const bool csv = formato == FormatoExportacao::Csv;
    QString arquivo = m_mensagens.SalvarArquivo(
        this, QString(), csv ? QStringLiteral("Arquivos do Microsoft Excel (*.csv)") : QStringLiteral("Arquivos de Texto (*.txt)"),
        QDir(PastaExportados()).filePath(NomeArquivoExportacao(numero, formato)));
    if (arquivo.isEmpty())
        return;
    const QString extensao = csv ? QStringLiteral(".csv") : QStringLiteral(".txt");
    // The extension is added only when none was typed: "dados" becomes "dados.csv", but
    // "dados.xlsx" is kept.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += extensao;

    QTableView *grade = m_visao == Visao::Avaliacoes ? ui->GridDados : ui->GridSQL;
    grade->hide();
    QString erro;
    bool feito;
    {
        Tfload espera(this);
        espera.setWindowTitle(QStringLiteral("Exportando..."));
        espera.show();
        // The contractions as the grid shows them (the CSV follows its sort).
        feito = ExportaArquivo(m_dados, numero, formato, arquivo, &erro, numero == m_selecionada ? m_ordem : OrdemContracoes{},
                               QDateTime::currentDateTime(),
                               [&espera](int feitos, int total) {
                                   espera.BarraLoad()->setRange(0, total);
                                   espera.BarraLoad()->setValue(feitos);
                                   espera.BarraLoad()->repaint();
                               },
                               ui->cbPseudonimizar->isChecked() ? Identificacao::Pseudonimizada : Identificacao::Nominal);
    }
    grade->show();
    if (!feito) {
        m_mensagens.Caixa(this, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
        return;
    }
    if (!csv) {
        m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"),
                          QStringLiteral("O arquivo de texto da Avaliação %1, foi salvo com sucesso!").arg(numero),
                          Icone::Informacao, Botoes::Ok);
        return;
    }
    m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"),
                      QStringLiteral("O exportação para o Excel foi concluída com sucesso"), Icone::Informacao,
                      Botoes::Ok);
    // Only a CSV that exists on disk is offered to the desktop's spreadsheet program.
    if (!QFileInfo::exists(arquivo))
        return;
    // Without xdg-open Qt finds no program to open the file and only writes
    // a warning nobody sees: the person is told where the file is instead.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()
        || !QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)))
        m_mensagens.Caixa(this, QStringLiteral("Vyrax - PRO"),
                          QStringLiteral("Não há neste computador um programa para abrir a planilha.\r"
                                         "O arquivo foi gravado em:\r%1")
                              .arg(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath())),
                          Icone::Informacao, Botoes::Ok);
}
