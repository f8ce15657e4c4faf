/*
 * Shows one table in a read-only grid and drives insert, alter, delete and locate on it, keeping
 * the grid's selection and the table's current row in step in both directions. TfCadastro holds
 * the whole flow; each of the six catalogues only passes a Descricao and supplies its edit window
 * through CriaEdicao, and some also override CompletaInsercao, AposExcluir or LinhaProtegida.
 * Insert and alter open a fresh edit window over the current row, post through InsereLinha or
 * GravaLinha, then Reabre reloads the table and returns to its first row. Locate walks the table
 * with the grid suspended through m_gradeSuspensa. However the window finishes, done emits
 * ListasAlteradas.
 */
#include "Cadastro.h"

#include "AjudaJanela.h"
#include "Janelas.h"
#include "AjustesVyrax.h"
#include "EdicaoCadastro.h"
#include "Mensagens.h"
#include "SlotsCalibracao.h"
#include "ModeloTabela.h"
#include "TabelaDados.h"
#include "Tfdados.h"

#include "ui_Cadastro.h"

#include <QApplication>
#include <QHeaderView>

namespace {

// Turns each value of the row into text with TextoCampo, in column order. This is the same
// conversion the grid uses for display, so the search compares what the user sees. A row with no
// values gives an empty list.
QStringList TextosDaLinha(const Registro &linha)
{
    QStringList textos;
    for (int i = 0; i < linha.Quantidade(); ++i)
        textos << TextoCampo(linha.Valor(i));
    return textos;
}

// The grid: the fields of the catalogue under their titles, written as the
// user reads them.
class ModeloCadastro : public ModeloTabela {
public:
    ModeloCadastro(Tfdados &dados, const TfCadastro::Descricao &descricao, QObject *pai)
        : ModeloTabela(dados, descricao.tabela, descricao.colunas, pai), m_titulos(descricao.titulos)
    {
    }

    // Only DisplayRole goes through TextoCampo. Every other role returns the base model's value
    // unchanged.
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        const QVariant valor = ModeloTabela::data(indice, papel);
        return papel == Qt::DisplayRole ? QVariant(TextoCampo(valor)) : valor;
    }

    // Horizontal display titles come from m_titulos by column index; for example, column 1 of
    // TfCadAvaliados shows "Nome" over the field "NomeAval". Vertical headers and columns past the
    // end of the list fall back to the base model.
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao < m_titulos.size())
            return m_titulos.at(secao);
        return ModeloTabela::headerData(secao, orientacao, papel);
    }

private:
    QStringList m_titulos;
};

} // namespace

// m_tabela is bound by dereferencing dados.Tabela(descricao.tabela), so a table of that name must
// exist. A null estado selects m_estadoProprio, which lives as long as the window. Tfcadeqp passes
// its caller's state, so a search survives closing and reopening that window.
TfCadastro::TfCadastro(const Descricao &descricao, Tfdados &dados, Mensagens &mensagens,
                       EstadoLocalizar *estado, QWidget *pai)
    : QDialog(pai), ui(std::make_unique<Ui::Cadastro>()), m_tabela(*dados.Tabela(descricao.tabela)),
      m_mensagens(mensagens),
      m_descricao(descricao), m_estado(estado ? estado : &m_estadoProprio)
{
    ui->setupUi(this);
    setObjectName(descricao.nomeClasse);
    setWindowTitle(descricao.titulo);
    setWindowFlag(Qt::Tool);
    FixaTamanho(this);
    CentraNaTela(this);

    // The model is parented to the dialog, so it is freed along with it.
    ui->DBGrid1->setModel(new ModeloCadastro(dados, descricao, this));
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Grid to table: the table moves only when the selected row differs from RecNo. Without this
    // check, the table's Moveu, then MostraLinhaAtual, then setCurrentIndex would echo back into
    // another MoveTo.
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && atual.row() != m_tabela.RecNo())
                    m_tabela.MoveTo(atual.row());
            });
    // Table to grid: every move of the table reselects its row and refreshes the buttons.
    connect(&m_tabela, &TabelaDados::Moveu, this, &TfCadastro::MostraLinhaAtual);

    connect(ui->btins, &QPushButton::clicked, this, &TfCadastro::btinsClick);
    connect(ui->btedt, &QPushButton::clicked, this, &TfCadastro::btedtClick);
    connect(ui->btexc, &QPushButton::clicked, this, &TfCadastro::btexcClick);
    connect(ui->btloc, &QPushButton::clicked, this, &TfCadastro::btlocClick);
    connect(ui->btlocnext, &QPushButton::clicked, this, &TfCadastro::btlocnextClick);
    connect(ui->btFechar, &QPushButton::clicked, this, &TfCadastro::btFecharClick);

    // Runs in the base constructor, so the LinhaProtegida called from here is always the base
    // version; TfCadGrupos calls AtualizaBotoes again for this reason.
    m_tabela.First();
    MostraLinhaAtual();
}

TfCadastro::~TfCadastro() = default;

void TfCadastro::MostraLinhaAtual()
{
    // While LocalizarProximo steps through the rows, each Moveu is ignored. Only the row where the
    // search ends is shown.
    if (m_gradeSuspensa)
        return;
    const int linha = m_tabela.RecNo();
    // A negative RecNo leaves the selection as it is, but the buttons are still refreshed.
    if (linha >= 0)
        ui->DBGrid1->setCurrentIndex(ui->DBGrid1->model()->index(linha, 0));
    AtualizaBotoes();
}

void TfCadastro::AtualizaBotoes()
{
    const bool alteravel = !LinhaProtegida();
    ui->btedt->setEnabled(alteravel);
    ui->btexc->setEnabled(alteravel);
}

void TfCadastro::btinsClick()
{
    // A new edit window is made for each click and freed when the click returns.
    const std::unique_ptr<TfEdicao> edicao = CriaEdicao();
    // CompletaInsercao runs only after the user confirms and before the post. Reabre follows
    // whether the row was posted, cancelled or refused.
    InsereLinha(m_tabela, m_descricao.campoChave, *edicao, m_descricao.tituloInserir, m_mensagens,
                [this] { CompletaInsercao(); });
    Reabre();
}

void TfCadastro::btedtClick()
{
    // Checked again here because the slot is public and can be invoked while the button is
    // disabled.
    if (m_tabela.IsEmpty() || LinhaProtegida())
        return;
    if (!m_tabela.Edit())
        return MostraErro(m_tabela.Erro());
    const std::unique_ptr<TfEdicao> edicao = CriaEdicao();
    // On Accepted, GravaLinha posts the row, or drops it and shows the refusal. On Cancel, any
    // values a half-finished confirm already set are discarded.
    if (edicao->Mostra(m_descricao.tituloAlterar, QStringLiteral("&Alterar")) == QDialog::Accepted)
        GravaLinha(m_tabela, m_mensagens, this);
    else
        m_tabela.Cancel();
    Reabre();
}

void TfCadastro::btexcClick()
{
    // Only Tfcadeqp passes a mensagemSemLinhas; the other catalogues ignore the click on an empty
    // table without a message.
    if (m_tabela.IsEmpty()) {
        if (!m_descricao.mensagemSemLinhas.isEmpty())
            m_mensagens.Caixa(this, QStringLiteral("Atenção"), m_descricao.mensagemSemLinhas,
                              Icone::Exclamacao, Botoes::Ok);
        return;
    }
    if (LinhaProtegida())
        return;
    const Botao resposta = m_mensagens.Caixa(this, QStringLiteral("Atenção"),
                                             QStringLiteral("Confirma a exclusão?"),
                                             Icone::Pergunta, Botoes::YesNo);
    if (resposta != Botao::Yes)
        return;
    // A refused delete shows the table's error and skips AposExcluir.
    if (!m_tabela.Delete())
        return MostraErro(m_tabela.Erro());
    AposExcluir();
}

void TfCadastro::AposExcluir()
{
    // Only Tfcadeqp, Tfcadtransdutor and Tfcadartic pass a setting here. Tfcadcontracao overrides
    // this method, and the other catalogues return at once.
    if (!m_descricao.configuracao)
        return;
    // The row now current after the delete supplies the name, or an empty string when the table is
    // left empty. For example, Tfcadeqp writes that row's "Equipamento" to ajuste::Equipamento.
    const QString atual = m_tabela.IsEmpty() ? QString()
                                             : m_tabela.Campo(m_descricao.campoNome).toString();
    AjustesVyrax().Grava(*m_descricao.configuracao, atual);
}

void TfCadastro::btlocClick()
{
    // The prompt is prefilled with the previous search, and whatever text comes back becomes the
    // new search. The search then restarts from the first row.
    const QString texto = m_mensagens.Entrada(this, QStringLiteral("Palavra a localizar:"),
                                              QStringLiteral("Pesquisar"), m_estado->Busca());
    m_estado->NovaBusca(texto);
    m_tabela.First();
    LocalizarProximo();
}

void TfCadastro::btlocnextClick()
{
    LocalizarProximo();
}

void TfCadastro::LocalizarProximo()
{
    // The grid follows only the row where the search stops.
    m_gradeSuspensa = true;
    // Tests rows from the current one on, each through TextosDaLinha and TextoLinhaLocalizar. When
    // no row matches, the loop leaves the table at Eof.
    while (!m_tabela.Eof()) {
        if (m_estado->Confere(TextoLinhaLocalizar(TextosDaLinha(m_tabela.Atual()))))
            break;
        m_tabela.Next();
    }
    // Cleared before MostraLinhaAtual; otherwise that call would return at once and the grid would
    // not follow the row found.
    m_gradeSuspensa = false;
    MostraLinhaAtual();
}

void TfCadastro::btFecharClick()
{
    close();
}

void TfCadastro::done(int resultado)
{
    // Emits after the dialog has finished, on every path through done: accept, reject or close.
    QDialog::done(resultado);
    emit ListasAlteradas();
}

void TfCadastro::Reabre()
{
    // Atualiza reloads the table before First, so the grid shows the rows as posted. The selection
    // returns to the top, not to the row just edited.
    m_tabela.Atualiza();
    m_tabela.First();
    MostraLinhaAtual();
}

void TfCadastro::MostraErro(const QString &texto)
{
    m_mensagens.Caixa(this, QApplication::applicationDisplayName(), texto, Icone::Erro, Botoes::Ok);
}

// ---- the six catalogues ----

Tfcadeqp::Tfcadeqp(Tfdados &dados, Mensagens &mensagens, EstadoLocalizar &estadoDaExecucao,
                   QWidget *pai)
    : TfCadastro({QStringLiteral("Tfcadeqp"), QStringLiteral("Cadastro de Transdutor"), QStringLiteral("TBeqp"),
                  QStringLiteral("Cod"), QStringLiteral("Novo Transdutor"),
                  QStringLiteral("Alterar Transdutor"), {QStringLiteral("Equipamento")},
                  {QStringLiteral("Transdutor")}, QStringLiteral("Equipamento"),
                  &ajuste::Equipamento,
                  QStringLiteral("Nenhum Equipamento para ser excluido. ")},
                 dados, mensagens, &estadoDaExecucao, pai)
{
}

std::unique_ptr<TfEdicao> Tfcadeqp::CriaEdicao()
{
    // The edit window works on this catalogue's table, and its messages are parented to this
    // window.
    return std::make_unique<Tfnovoeqp>(m_tabela, m_mensagens, this);
}

void Tfcadeqp::CompletaInsercao()
{
    // The new transducer's calibration slots are filled in on the pending row, so they are posted
    // together with it.
    PreencheSlotsVazios(m_tabela);
}

Tfcadtransdutor::Tfcadtransdutor(Tfdados &dados, Mensagens &mensagens, QWidget *pai)
    : TfCadastro({QStringLiteral("Tfcadtransdutor"), QStringLiteral("Cadastro de Acessórios"), QStringLiteral("TBtrans"),
                  QStringLiteral("Cod"), QStringLiteral("Novo Acessório"),
                  QStringLiteral("Alterar Acessório"), {QStringLiteral("Transdutor")},
                  {QStringLiteral("Acessório")}, QStringLiteral("Transdutor"),
                  &ajuste::Transdutor, {}},
                 dados, mensagens, nullptr, pai)
{
}

std::unique_ptr<TfEdicao> Tfcadtransdutor::CriaEdicao()
{
    return std::make_unique<Tfnovotransdutor>(m_tabela, m_mensagens, this);
}

Tfcadartic::Tfcadartic(Tfdados &dados, Mensagens &mensagens, QWidget *pai)
    : TfCadastro({QStringLiteral("Tfcadartic"), QStringLiteral("Cadastro de Articulação"), QStringLiteral("TBartc"),
                  QStringLiteral("Cod"), QStringLiteral("Nova Articulação"),
                  QStringLiteral("Alterar Articulação"), {QStringLiteral("Articulacao")},
                  {QStringLiteral("Articulação")}, QStringLiteral("Articulacao"),
                  &ajuste::Articulacao, {}},
                 dados, mensagens, nullptr, pai)
{
}

std::unique_ptr<TfEdicao> Tfcadartic::CriaEdicao()
{
    return std::make_unique<Tfnovaartic>(m_tabela, m_mensagens, this);
}

Tfcadcontracao::Tfcadcontracao(Tfdados &dados, Mensagens &mensagens, QWidget *pai)
    : TfCadastro({QStringLiteral("Tfcadcontracao"), QStringLiteral("Cadastro de Contrações"), QStringLiteral("TBcontracao"),
                  QStringLiteral("Cod"), QStringLiteral("Novas Contrações"),
                  QStringLiteral("Alterar Contrações"),
                  {QStringLiteral("PrimeiraAgo"), QStringLiteral("SegundaAnt")},
                  {QStringLiteral("Agônica"), QStringLiteral("Antagônica")}, {}, nullptr, {}},
                 dados, mensagens, nullptr, pai)
{
}

std::unique_ptr<TfEdicao> Tfcadcontracao::CriaEdicao()
{
    return std::make_unique<Tfnovacontracao>(m_tabela, m_mensagens, this);
}

void Tfcadcontracao::AposExcluir()
{
    // Replaces the base behaviour entirely: both contraction settings are cleared, and the lists
    // are refreshed at once instead of waiting for the window to close.
    AjustesVyrax ajustes;
    ajustes.Grava(ajuste::ContracaoContraria, QString());
    ajustes.Grava(ajuste::IniciaContracao, QString());
    emit ListasAlteradas();
}

TfCadAvaliados::TfCadAvaliados(Tfdados &dados, Mensagens &mensagens, QWidget *pai)
    : TfCadastro({QStringLiteral("TfCadAvaliados"), QStringLiteral("Cadastro de Avaliados"), QStringLiteral("TBavaliados"),
                  QStringLiteral("Avaliado"), QStringLiteral("Novo Avaliado"),
                  QStringLiteral("Alterar Avaliado"),
                  {QStringLiteral("Avaliado"), QStringLiteral("NomeAval"), QStringLiteral("Apelido"),
                   QStringLiteral("Nascimento"), QStringLiteral("Sexo"),
                   QStringLiteral("Modalidade"), QStringLiteral("Posicao"),
                   QStringLiteral("Observacao")},
                  {QStringLiteral("Avaliado"), QStringLiteral("Nome"), QStringLiteral("Apelido"),
                   QStringLiteral("Nascimento"), QStringLiteral("Sexo"),
                   QStringLiteral("Modalidade"), QStringLiteral("Posição"),
                   QStringLiteral("Observação")},
                  {}, {}, {}},
                 dados, mensagens, nullptr, pai)
{
}

std::unique_ptr<TfEdicao> TfCadAvaliados::CriaEdicao()
{
    return std::make_unique<Tfnovoavaliado>(m_tabela, m_mensagens, this);
}

TfCadGrupos::TfCadGrupos(Tfdados &dados, Mensagens &mensagens, QWidget *pai)
    : TfCadastro({QStringLiteral("TfCadGrupos"), QStringLiteral("Cadastro de Grupos"), QStringLiteral("TBgrupos"),
                  QStringLiteral("Grupo"), QStringLiteral("Novo Grupo"),
                  QStringLiteral("Alterar Grupo"),
                  {QStringLiteral("Grupo"), QStringLiteral("Nome"), QStringLiteral("Temporada"),
                   QStringLiteral("Observacao")},
                  {QStringLiteral("Grupo"), QStringLiteral("Nome"), QStringLiteral("Temporada"),
                   QStringLiteral("Observação")},
                  {}, {}, {}},
                 dados, mensagens, nullptr, pai)
{
    ui->btedt->setObjectName(QStringLiteral("btAlterar"));
    ui->btexc->setObjectName(QStringLiteral("btExcluir"));
    ui->btFechar->setObjectName(QStringLiteral("BitBtn1"));
    // Applies the group rule now that LinhaProtegida dispatches to this class; during the base
    // constructor it did not.
    AtualizaBotoes();
}

std::unique_ptr<TfEdicao> TfCadGrupos::CriaEdicao()
{
    return std::make_unique<Tfnovogrupo>(m_tabela, m_mensagens, this);
}

bool TfCadGrupos::LinhaProtegida() const
{
    // An empty table, or a row whose Grupo is 0 or negative, is protected. Group 0 disables
    // Alterar and Excluir, while group 3 enables them.
    return m_tabela.IsEmpty() || m_tabela.Campo(QStringLiteral("Grupo")).toLongLong() <= 0;
}
