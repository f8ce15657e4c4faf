/*
 * Runs the dialog that starts a new evaluation. The user picks a person by number, name or
 * nickname, then a group and its season, and types weight, evaluator, exercise and notes.
 * cpAtualizar fills the person and group lists from the TBavaliados and TBgrupos rows. A choice in
 * any person list finds that row, shows it in all three lists with age and sex, and keeps it in
 * m_avaliado. The group and season handlers keep the chosen group row's key in m_grupoAtual. On OK
 * the inputs go to the settings, are checked, and are copied into m_resultado before the dialog is
 * accepted.
 */
#include "Tfnovaavaliacao.h"

#include "AjudaJanela.h"
#include "Janelas.h"
#include "AjustesVyrax.h"
#include "EdicaoCadastro.h"
#include "IdadeAtual.h"
#include "Mensagens.h"
#include "Tfdados.h"
#include "Validacoes.h"

#include "ui_Tfnovaavaliacao.h"

#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

const QString kAvaliados = QStringLiteral("TBavaliados");
const QString kGrupos = QStringLiteral("TBgrupos");
// Lookups compare this without case, which matches the "Individual" entry that cpAtualizar(2) adds
// to the group list.
const QString kIndividual = QStringLiteral("INDIVIDUAL");

// Every name lookup in the dialog goes through this, so "ana" and "ANA" count as the same person
// or group.
bool Iguais(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A drop-down list with nothing chosen yet.
void Preenche(QComboBox *lista, const QStringList &itens)
{
    lista->clear();
    lista->addItems(itens);
    // Index -1 shows no choice, so currentText() is empty until the user or Seleciona picks an
    // item.
    lista->setCurrentIndex(-1);
}

// The sorted lists order names as the user reads them, ignoring case.
void PreencheOrdenada(QComboBox *lista, QStringList itens)
{
    // A stable sort keeps the table order of names that differ only in case, so "Ana" read before
    // "ANA" stays first.
    std::stable_sort(itens.begin(), itens.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    Preenche(lista, itens);
}

void Seleciona(QComboBox *lista, const QString &texto)
{
    // findText matches exact text and case and gives -1 when absent, so a missing text clears the
    // selection instead of leaving the old one.
    lista->setCurrentIndex(lista->findText(texto));
}

QString Texto(const Registro &linha, const QString &campo)
{
    return linha.Valor(campo).toString();
}

} // namespace

Tfnovaavaliacao::Tfnovaavaliacao(Tfdados &dados, Mensagens &mensagens, QWidget *pai)
    : QDialog(pai), ui(std::make_unique<Ui::Tfnovaavaliacao>()), m_dados(dados),
      m_mensagens(mensagens)
{
    ui->setupUi(this);
    // The Qt::Tool flag makes the dialog a tool window.
    setWindowFlag(Qt::Tool);
    FixaTamanho(this);
    CentraNaTela(this);
    ForcaMaiusculas(ui->cpAvaliador);
    ForcaMaiusculas(ui->cpExercicio);
    // Five characters are kept: the field is as wide as five, so nobody types more expecting them kept.
    ui->cpExercicio->setFixedWidth(ui->cpExercicio->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 12);
    ForcaMaiusculas(ui->cpObs);
    // This accepts only digits and commas, in any number, so "72,5" can be typed but the dot of
    // "72.5" is refused. The real format check is ValidaNovaAvaliacao in b1Click.
    ui->cpPeso->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), ui->cpPeso));
    EnterAvanca(this);
    // Empty functions disable both side-window buttons until DefineJanelas is given real ones.
    DefineJanelas({}, {});

    connect(ui->cpNome, &QComboBox::activated, this, &Tfnovaavaliacao::cpNomeChange);
    connect(ui->cpApelido, &QComboBox::activated, this, &Tfnovaavaliacao::cpApelidoChange);
    connect(ui->cpAvaliado, &QComboBox::activated, this, &Tfnovaavaliacao::cpAvaliadoChange);
    connect(ui->cpGrupo, &QComboBox::activated, this, &Tfnovaavaliacao::cpGrupoChange);
    connect(ui->cpTemporada, &QComboBox::activated, this, &Tfnovaavaliacao::cpTemporadaChange);
    connect(ui->btNovoAvaliado, &QToolButton::clicked, this, &Tfnovaavaliacao::btNovoAvaliadoClick);
    connect(ui->btNovoGrupo, &QToolButton::clicked, this, &Tfnovaavaliacao::btNovoGrupoClick);
    connect(ui->b1, &QPushButton::clicked, this, &Tfnovaavaliacao::b1Click);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda calls whatever function is stored when the button is clicked, so a later
    // DefineJanelas takes effect without reconnecting.
    connect(ui->btParametros, &QPushButton::clicked, this, [this] { m_abreParametros(); });
    connect(ui->btGraficos, &QPushButton::clicked, this, [this] { m_abreGraficos(); });

    // FormCreate
    const AjustesVyrax ajustes;
    ui->CheckBox1->setChecked(ajustes.Booleano(ajuste::UltimaConfig));
    // The remembered name is read before the lists are filled, so each cpAtualizar call below can
    // select it again.
    m_nomeLembrado = ajustes.Texto(ajuste::Avaliado);
    cpAtualizar(1);
    cpAtualizar(2);
    // The group list holds "Individual" in mixed case, so a case-insensitive match is needed to
    // make it the starting group.
    for (int i = 0; i < ui->cpGrupo->count(); ++i) {
        if (Iguais(ui->cpGrupo->itemText(i), kIndividual)) {
            ui->cpGrupo->setCurrentIndex(i);
            break;
        }
    }
    // Weight and evaluator come back only when the box is checked; otherwise the fields start
    // empty.
    const bool manter = ui->CheckBox1->isChecked();
    ui->cpPeso->setText(manter ? ajustes.Texto(ajuste::Peso) : QString());
    ui->cpAvaliador->setText(manter ? ajustes.Texto(ajuste::Avaliador) : QString());
}

Tfnovaavaliacao::~Tfnovaavaliacao() = default;

void Tfnovaavaliacao::DefineAvaliacao(qint64 numero, const QDate &data)
{
    ui->cpAvaliacao->setText(QString::number(numero));
    // The date is shown with a two-digit day and month and a four-digit year, separated by
    // slashes.
    ui->cpData->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
}

void Tfnovaavaliacao::DefineJanelas(std::function<void()> parametros, std::function<void()> graficos)
{
    m_abreParametros = std::move(parametros);
    m_abreGraficos = std::move(graficos);
    // An empty std::function converts to false, so a window that was not given leaves its button
    // disabled.
    ui->btParametros->setEnabled(bool(m_abreParametros));
    ui->btGraficos->setEnabled(bool(m_abreGraficos));
}

void Tfnovaavaliacao::showEvent(QShowEvent *evento)
{
    // The base class runs first; then focus goes to the evaluator field each time the dialog is
    // shown.
    QDialog::showEvent(evento);
    ui->cpAvaliador->setFocus();
}

// A tipo of 1 refills the three person lists, 2 the group list and 3 the seasons of the current
// group. Any other value returns at once and skips the reselection of the remembered name at the
// end.
void Tfnovaavaliacao::cpAtualizar(int tipo)
{
    switch (tipo) {
    case 1: {
        QStringList numeros, nomes, apelidos;
        for (const Registro &linha : m_dados.Linhas(kAvaliados)) {
            numeros << Texto(linha, QStringLiteral("Avaliado"));
            nomes << Texto(linha, QStringLiteral("NomeAval"));
            const QString apelido = Texto(linha, QStringLiteral("Apelido"));
            // Numbers and names take one entry per row, but empty nicknames are skipped, so
            // cpApelido can hold fewer items than the other two lists.
            if (!apelido.isEmpty())
                apelidos << apelido;
        }
        // Numbers keep table order; only names and nicknames are sorted.
        Preenche(ui->cpAvaliado, numeros);
        PreencheOrdenada(ui->cpNome, nomes);
        PreencheOrdenada(ui->cpApelido, apelidos);
        // The refilled lists show no selection, so no person stays chosen until one is picked
        // again.
        m_avaliado.reset();
        break;
    }
    case 2: {
        // "Individual" is sorted with the group names, so it lands in its alphabetical place
        // rather than first.
        QStringList grupos{QStringLiteral("Individual")};
        for (const QVariant &nome : m_dados.Valores(kGrupos, QStringLiteral("Nome")))
            grupos << nome.toString();
        PreencheOrdenada(ui->cpGrupo, grupos);
        break;
    }
    case 3: {
        const QString grupo = ui->cpGrupo->currentText();
        QStringList temporadas;
        QString temporadaAtual;
        for (const Registro &linha : m_dados.Linhas(kGrupos)) {
            if (!Iguais(Texto(linha, QStringLiteral("Nome")), grupo))
                continue;
            temporadas << Texto(linha, QStringLiteral("Temporada"));
            // Among the rows of the chosen name, the season of the row keyed m_grupoAtual is
            // selected; with no such row temporadaAtual stays empty and Seleciona clears the
            // choice.
            if (linha.Valor(QStringLiteral("Grupo")).toLongLong() == m_grupoAtual)
                temporadaAtual = temporadas.constLast();
        }
        PreencheOrdenada(ui->cpTemporada, temporadas);
        Seleciona(ui->cpTemporada, temporadaAtual);
        break;
    }
    default:
        return;
    }

    if (!ui->CheckBox1->isChecked() || m_nomeLembrado.isEmpty())
        return;
    // MatchFixedString without MatchCaseSensitive ignores case.
    const int indice = ui->cpNome->findText(m_nomeLembrado, Qt::MatchFixedString);
    if (indice < 0)
        return;
    ui->cpNome->setCurrentIndex(indice);
    // setCurrentIndex does not emit activated, so the handler is called by hand to show the
    // person.
    cpNomeChange();
}

// Scans the whole table and returns the first row whose field equals the value without case. An
// empty value never matches, so an empty list choice cannot pick a row whose nickname is empty.
std::optional<Registro> Tfnovaavaliacao::ProcuraAvaliado(const QString &campo,
                                                         const QVariant &valor) const
{
    const QString procurado = valor.toString();
    for (const Registro &linha : m_dados.Linhas(kAvaliados)) {
        if (!procurado.isEmpty() && Iguais(Texto(linha, campo), procurado))
            return linha;
    }
    return std::nullopt;
}

// This keeps the three person lists in step whichever one was used. The name is remembered so that
// a later refill by cpAtualizar can select it again.
void Tfnovaavaliacao::MostraAvaliado(const Registro &avaliado)
{
    m_avaliado = avaliado;
    m_nomeLembrado = Texto(avaliado, QStringLiteral("NomeAval"));
    Seleciona(ui->cpAvaliado, Texto(avaliado, QStringLiteral("Avaliado")));
    Seleciona(ui->cpNome, m_nomeLembrado);
    Seleciona(ui->cpApelido, Texto(avaliado, QStringLiteral("Apelido")));
    const int idade = IdadeAtual(avaliado.Valor(QStringLiteral("Nascimento")).toDate());
    // A negative age from IdadeAtual shows as an empty field.
    ui->cpIdade->setText(idade < 0 ? QString() : QString::number(idade));
    ui->cpSexo->setText(Texto(avaliado, QStringLiteral("Sexo")));
}

void Tfnovaavaliacao::cpNomeChange()
{
    // With no matching row nothing changes, and the previously shown person stays.
    if (const auto avaliado = ProcuraAvaliado(QStringLiteral("NomeAval"), ui->cpNome->currentText()))
        MostraAvaliado(*avaliado);
}

void Tfnovaavaliacao::cpApelidoChange()
{
    if (const auto avaliado = ProcuraAvaliado(QStringLiteral("Apelido"), ui->cpApelido->currentText()))
        MostraAvaliado(*avaliado);
}

void Tfnovaavaliacao::cpAvaliadoChange()
{
    if (const auto avaliado = ProcuraAvaliado(QStringLiteral("Avaliado"), ui->cpAvaliado->currentText()))
        MostraAvaliado(*avaliado);
}

void Tfnovaavaliacao::cpGrupoChange()
{
    const QString grupo = ui->cpGrupo->currentText();
    if (grupo == kIndividual) {
        // Group key 0 is kept and the season list is emptied.
        m_grupoAtual = 0;
        ui->cpTemporada->clear();
        return;
    }
    // "Individual" is not the exact text, so it finds group 0 by name.
    for (const Registro &linha : m_dados.Linhas(kGrupos)) {
        if (Iguais(Texto(linha, QStringLiteral("Nome")), grupo)) {
            // The first row with this name gives the key, and cpAtualizar(3) then lists that
            // name's seasons and selects this row's season.
            m_grupoAtual = linha.Valor(QStringLiteral("Grupo")).toLongLong();
            cpAtualizar(3);
            return;
        }
    }
}

void Tfnovaavaliacao::cpTemporadaChange()
{
    const QString grupo = ui->cpGrupo->currentText();
    const QString temporada = ui->cpTemporada->currentText();
    for (const Registro &linha : m_dados.Linhas(kGrupos)) {
        if (Iguais(Texto(linha, QStringLiteral("Nome")), grupo)
            && Iguais(Texto(linha, QStringLiteral("Temporada")), temporada)) {
            // The season narrows the key to the row matching both name and season; with no match
            // the previous key stays.
            m_grupoAtual = linha.Valor(QStringLiteral("Grupo")).toLongLong();
            return;
        }
    }
}

void Tfnovaavaliacao::btNovoAvaliadoClick()
{
    TabelaDados &tabela = m_dados.TBavaliados();
    Tfnovoavaliado janela(tabela, m_mensagens, this);
    const qint64 chave = InsereLinha(tabela, QStringLiteral("Avaliado"), janela,
                                     QStringLiteral("Novo Avaliado"), m_mensagens);
    // A key of 0 leaves the lists as they were.
    if (chave == 0)
        return;
    // This runs before cpAtualizar(1) so that the refill reads the table after the insert.
    tabela.Atualiza();
    cpAtualizar(1);
    // Seleciona emits no activated signal, so cpAvaliadoChange is called to show the new person.
    Seleciona(ui->cpAvaliado, QString::number(chave));
    cpAvaliadoChange();
}

void Tfnovaavaliacao::btNovoGrupoClick()
{
    TabelaDados &tabela = m_dados.TBgrupos();
    Tfnovogrupo janela(tabela, m_mensagens, this);
    const qint64 chave = InsereLinha(tabela, QStringLiteral("Grupo"), janela,
                                     QStringLiteral("Novo Grupo"), m_mensagens);
    if (chave == 0)
        return;
    tabela.Atualiza();
    cpAtualizar(2);
    // The list holds names, not keys, so the new group's name is looked up by its key before
    // selecting it.
    const QVariantList nomes = m_dados.Valores(kGrupos, QStringLiteral("Nome"), {{QStringLiteral("Grupo"), chave}});
    if (!nomes.isEmpty())
        Seleciona(ui->cpGrupo, nomes.constFirst().toString());
}

void Tfnovaavaliacao::b1Click()
{
    // Kept for the next evaluation even when a check below fails.
    AjustesVyrax ajustes;
    // The name is saved before validation, so the next dialog can select it again when CheckBox1
    // is on.
    ajustes.Grava(ajuste::Avaliado, ui->cpNome->currentText());
    ajustes.GravaBooleano(ajuste::UltimaConfig, ui->CheckBox1->isChecked());
    ajustes.Grava(ajuste::Peso, ui->cpPeso->text());
    ajustes.Grava(ajuste::Avaliador, ui->cpAvaliador->text());

    const ResultadoNovaAvaliacao resultado =
        ValidaNovaAvaliacao(ui->cpAvaliado->currentText(), ui->cpGrupo->currentText(),
                            ui->cpSexo->text(), ui->cpPeso->text());
    if (resultado.falha) {
        QWidget *campo = nullptr;
        switch (resultado.falha->campo) {
        case CampoInvalido::Avaliado: campo = ui->cpAvaliado; break;
        case CampoInvalido::Grupo: campo = ui->cpGrupo; break;
        case CampoInvalido::Sexo: campo = ui->cpSexo; break;
        // Any other failing field is taken to be the weight.
        default: campo = ui->cpPeso; break;
        }
        // Returning without accept() keeps the dialog open, with the message pointing at the
        // failing field.
        return AvisaNoCampo(m_mensagens, this, resultado.falha->mensagem, campo);
    }
    // The weight text returned by the check replaces what was typed, and that text goes into
    // m_resultado.
    ui->cpPeso->setText(resultado.peso);

    // With no person chosen, Posicao and Modalidade are read from an empty Registro.
    const Registro avaliado = m_avaliado.value_or(Registro());
    // This is an aggregate initialisation, so the values must keep the order of the result type's
    // members.
    m_resultado = {ui->cpPeso->text(),
                   ui->cpApelido->currentText(),
                   ui->cpNome->currentText(),
                   ui->cpAvaliador->text(),
                   ui->cpGrupo->currentText(),
                   ui->cpTemporada->currentText(),
                   ui->cpIdade->text(),
                   ui->cpSexo->text(),
                   ui->cpExercicio->text(),
                   ui->cpObs->toPlainText(),
                   Texto(avaliado, QStringLiteral("Posicao")),
                   Texto(avaliado, QStringLiteral("Modalidade"))};
    accept();
}

void Tfnovaavaliacao::done(int resultado)
{
    // accept() and reject() both end in done(), so the checkbox state is saved even when the
    // dialog is cancelled.
    AjustesVyrax().GravaBooleano(ajuste::UltimaConfig, ui->CheckBox1->isChecked());
    QDialog::done(resultado);
}
