// The new-evaluation window on a real database: lists and their reactions,
// the age, the checks of "&Iniciar Avaliação" and what it keeps.

#include "AmbienteTeste.h"
#include "Tfnovaavaliacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

namespace {

// A missing list aborts the whole run with qFatal, naming the list, instead of handing a null
// pointer to the test.
QComboBox *Lista(QWidget *janela, const char *nome)
{
    auto *lista = janela->findChild<QComboBox *>(QLatin1String(nome));
    if (!lista)
        qFatal("lista %s não existe", nome);
    return lista;
}

// Item texts in list order, so a whole list can be compared at once, including its sorting.
QStringList Itens(QComboBox *lista)
{
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->itemText(i);
    return itens;
}

// As the user picks an entry of a drop-down list.
void Escolhe(QComboBox *lista, const QString &texto)
{
    // An unknown text stops the run, because an index of -1 would silently clear the choice
    // instead of picking an entry.
    const int indice = lista->findText(texto);
    if (indice < 0)
        qFatal("%s não está na lista", qPrintable(texto));
    lista->setCurrentIndex(indice);
    // setCurrentIndex does not emit activated, since Qt sends that signal only on user
    // interaction. Emitting it by hand triggers whatever the window does when a person or group is
    // picked.
    emit lista->activated(indice);
}

// Gives the object name of the focused control, or an empty string when no control has focus, so
// it can be compared directly with a field name.
QString Foco(QWidget *janela)
{
    return janela->focusWidget() ? janela->focusWidget()->objectName() : QString();
}

// Inserts person 1, ANA, nicknamed NINA. Tests that depend on the age pass a birth date relative
// to today.
void InsereAna(AmbienteTeste &a, const QDate &nascimento = QDate(1990, 1, 1))
{
    a.Insere("TBavaliados", {{"Avaliado", 1}, {"NomeAval", "ANA"}, {"Apelido", "NINA"},
                             {"Nascimento", nascimento}, {"Sexo", "F"}, {"Modalidade", "VOLEI"},
                             {"Posicao", "LEVANTADORA"}});
}

} // namespace

class TestNovaAvaliacao : public QObject {
    Q_OBJECT
private slots:
    // The message boxes are expected to carry this name as their title.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Vyrax-PRO")); }

    void anEmptyPersonTableStopsAtThePersonCheck();
    void eachFailedCheckNamesItsFieldAndTheSettingsAreWrittenAnyway_data();
    void eachFailedCheckNamesItsFieldAndTheSettingsAreWrittenAnyway();
    void aSuccessfulStartKeepsTheTextsShownAndTheShortestWeight();
    void theAgeCountsTwoDecimalsOfNinetySixAsAFurtherYear_data();
    void theAgeCountsTwoDecimalsOfNinetySixAsAFurtherYear();
    void nameNicknameAndNumberFollowEachOther();
    void keepingTheDataBringsBackTheLastEvaluatorWeightAndPerson();
    void withoutKeepingTheDataTheFieldsStartEmpty();
    void individualInEitherCaseChoosesGroupZero();
    void aNewPersonIsInsertedAndChosen();
    void aNewGroupIsInsertedAndChosen();
    void enterMovesToTheNextControl();
    void theParametersAndChartButtonsOpenWhatTheCallerGives();
    void closingWritesTheKeepDataChoice();
    void theExerciseFieldTakesFiveCharactersAndLooksIt();
};

void TestNovaAvaliacao::anEmptyPersonTableStopsAtThePersonCheck()
{
    AmbienteTeste a;
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    // With no person inserted, the number, name and nickname lists are all empty.
    QCOMPARE(Lista(&janela, "cpAvaliado")->count(), 0);
    QCOMPARE(Lista(&janela, "cpNome")->count(), 0);
    QCOMPARE(Lista(&janela, "cpApelido")->count(), 0);
    // Even with no group inserted, the group list has two entries, one spelling of INDIVIDUAL is
    // current, and toUpper makes the check independent of that spelling.
    QCOMPARE(Itens(Lista(&janela, "cpGrupo")).size(), 2);
    QCOMPARE(Lista(&janela, "cpGrupo")->currentText().toUpper(), QStringLiteral("INDIVIDUAL"));

    Campo(&janela, "cpPeso")->setText(QStringLiteral("70"));
    // The weight is filled in, so the first failing check is the missing person: exactly one box
    // appears, focus moves to cpAvaliado, and result 0 shows the dialog was not accepted.
    Clica(&janela, "b1");
    QCOMPARE(a.mensagens.TextosDasCaixas(), QStringList{"O nome do Avaliado deve ser informado..."});
    QCOMPARE(a.mensagens.Exibidas().constFirst().titulo, QStringLiteral("Vyrax-PRO"));
    QCOMPARE(Foco(&janela), QStringLiteral("cpAvaliado"));
    QCOMPARE(janela.result(), 0);
}

void TestNovaAvaliacao::eachFailedCheckNamesItsFieldAndTheSettingsAreWrittenAnyway_data()
{
    QTest::addColumn<bool>("comGrupo");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");

    // Each row breaks exactly one check. The weights "0", "," and "0,0" all count as not informed,
    // just like an empty field.
    QTest::newRow("sem grupo") << false << "F" << "70" << "O nome do Grupo deve ser informado..." << "cpGrupo";
    QTest::newRow("sexo vazio") << true << "" << "70" << "O Sexo deve ser F ou M!" << "cpSexo";
    QTest::newRow("peso vazio") << true << "F" << "" << "O Peso deve ser informado..." << "cpPeso";
    QTest::newRow("peso zero") << true << "F" << "0" << "O Peso deve ser informado..." << "cpPeso";
    QTest::newRow("peso só vírgula") << true << "F" << "," << "O Peso deve ser informado..." << "cpPeso";
    QTest::newRow("peso 0,0") << true << "F" << "0,0" << "O Peso deve ser informado..." << "cpPeso";
}

void TestNovaAvaliacao::eachFailedCheckNamesItsFieldAndTheSettingsAreWrittenAnyway()
{
    QFETCH(bool, comGrupo);
    QFETCH(QString, sexo);
    QFETCH(QString, peso);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    AmbienteTeste a;
    // The person row takes its sex from the data row; an empty sex makes the sex check fail.
    a.Insere("TBavaliados", {{"Avaliado", 1}, {"NomeAval", "ANA"}, {"Nascimento", QDate(1990, 1, 1)},
                             {"Sexo", sexo}});
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    Escolhe(Lista(&janela, "cpNome"), "ANA");
    if (!comGrupo)
        Lista(&janela, "cpGrupo")->setCurrentIndex(-1);
    Campo(&janela, "cpPeso")->setText(peso);
    Campo(&janela, "cpAvaliador")->setText(QStringLiteral("JOSE"));
    // Keep-data is ticked so the test can show that the settings are stored even when the start
    // fails.
    janela.findChild<QCheckBox *>("CheckBox1")->setChecked(true);

    Clica(&janela, "b1");
    // A single-element list proves that the checks stop at the first failure, with one box per
    // click.
    QCOMPARE(a.mensagens.TextosDasCaixas(), QStringList{mensagem});
    QCOMPARE(Foco(&janela), campo);
    QCOMPARE(janela.result(), 0);
    QCOMPARE(Campo(&janela, "cpPeso")->text(), peso);
    QCOMPARE(AmbienteTeste::Ajuste("Avaliado"), QStringLiteral("ANA"));
    // The weight is stored exactly as typed, including "," and "0,0", and the ticked box is stored
    // as "1".
    QCOMPARE(AmbienteTeste::Ajuste("Peso"), peso);
    QCOMPARE(AmbienteTeste::Ajuste("Avaliador"), QStringLiteral("JOSE"));
    QCOMPARE(AmbienteTeste::Ajuste("UltimaConfig"), QStringLiteral("1"));
}

void TestNovaAvaliacao::aSuccessfulStartKeepsTheTextsShownAndTheShortestWeight()
{
    AmbienteTeste a;
    InsereAna(a);
    a.Insere("TBgrupos", {{"Grupo", 1}, {"Nome", "EQUIPE"}, {"Temporada", "2024"}});
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    // Number 17 and the date 15 June 2024 appear as "17" and "15/06/2024", which is the dd/MM/yyyy
    // format.
    janela.DefineAvaliacao(17, QDate(2024, 6, 15));
    QCOMPARE(Campo(&janela, "cpAvaliacao")->text(), QStringLiteral("17"));
    QCOMPARE(Campo(&janela, "cpData")->text(), QStringLiteral("15/06/2024"));

    Escolhe(Lista(&janela, "cpApelido"), "NINA");
    Escolhe(Lista(&janela, "cpGrupo"), "EQUIPE");
    QTest::keyClicks(Campo(&janela, "cpAvaliador"), QStringLiteral("jose"));
    // Of the dot, the comma and the letter typed, only one decimal separator and no letter remain,
    // which leaves "72,50".
    QTest::keyClicks(Campo(&janela, "cpPeso"), QStringLiteral("72.,50a"));
    QTest::keyClicks(Campo(&janela, "cpExercicio"), QStringLiteral("ext"));
    janela.findChild<QPlainTextEdit *>("cpObs")->setPlainText(QStringLiteral("sem dor"));
    QCOMPARE(Campo(&janela, "cpPeso")->text(), QStringLiteral("72,50"));

    Clica(&janela, "b1");
    QCOMPARE(a.mensagens.Exibidas().size(), 0);
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    // A successful start shortens the weight by dropping the trailing zero, so "72,50" becomes
    // "72,5". Dados keeps that shorter form too.
    QCOMPARE(Campo(&janela, "cpPeso")->text(), QStringLiteral("72,5"));
    // Picking the nickname alone fills in ANA, her position and her modality from her row. The
    // season comes from the EQUIPE row, and the typed texts come back uppercased, so "jose"
    // becomes JOSE, "ext" becomes EXT and "sem dor" becomes SEM DOR.
    const DadosNovaAvaliacao &d = janela.Dados();
    QCOMPARE(d.peso, QStringLiteral("72,5"));
    QCOMPARE(d.apelido, QStringLiteral("NINA"));
    QCOMPARE(d.nome, QStringLiteral("ANA"));
    QCOMPARE(d.avaliador, QStringLiteral("JOSE"));
    QCOMPARE(d.grupo, QStringLiteral("EQUIPE"));
    QCOMPARE(d.temporada, QStringLiteral("2024"));
    // The age depends on today's date, so it is only checked to be non-empty and equal to the age
    // field.
    QVERIFY(!d.idade.isEmpty());
    QCOMPARE(d.idade, Campo(&janela, "cpIdade")->text());
    QCOMPARE(d.sexo, QStringLiteral("F"));
    QCOMPARE(d.exercicio, QStringLiteral("EXT"));
    QCOMPARE(d.obs, QStringLiteral("SEM DOR"));
    QCOMPARE(d.posicao, QStringLiteral("LEVANTADORA"));
    QCOMPARE(d.modalidade, QStringLiteral("VOLEI"));
}

void TestNovaAvaliacao::theAgeCountsTwoDecimalsOfNinetySixAsAFurtherYear_data()
{
    // The two rows bracket the point where the shown age turns from 0 to 1. Birth dates are
    // counted back from today, so the result does not depend on the day the test runs.
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("idade");
    QTest::newRow("349 dias") << 349 << "0";
    QTest::newRow("350 dias") << 350 << "1";
}

void TestNovaAvaliacao::theAgeCountsTwoDecimalsOfNinetySixAsAFurtherYear()
{
    QFETCH(int, dias);
    QFETCH(QString, idade);
    AmbienteTeste a;
    InsereAna(a, QDate::currentDate().addDays(-dias));
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    Escolhe(Lista(&janela, "cpNome"), "ANA");
    QCOMPARE(Campo(&janela, "cpIdade")->text(), idade);
}

void TestNovaAvaliacao::nameNicknameAndNumberFollowEachOther()
{
    AmbienteTeste a;
    InsereAna(a);
    a.Insere("TBavaliados", {{"Avaliado", 2}, {"NomeAval", "BRUNO"}, {"Nascimento", QDate(2000, 1, 1)},
                             {"Sexo", "M"}});
    a.Insere("TBavaliados", {{"Avaliado", 3}, {"NomeAval", "ALICE"}, {"Apelido", "LI"},
                             {"Nascimento", QDate(2001, 1, 1)}, {"Sexo", "F"}});
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    QComboBox *numero = Lista(&janela, "cpAvaliado");
    QComboBox *nome = Lista(&janela, "cpNome");
    QComboBox *apelido = Lista(&janela, "cpApelido");
    // The numbers are ascending and the names alphabetical. Only persons with a nickname appear in
    // the nickname list, so BRUNO adds nothing there.
    QCOMPARE(Itens(numero), (QStringList{"1", "2", "3"}));
    QCOMPARE(Itens(nome), (QStringList{"ALICE", "ANA", "BRUNO"}));
    QCOMPARE(Itens(apelido), (QStringList{"LI", "NINA"}));
    // With keep-data off, no person is chosen when the window opens.
    QCOMPARE(numero->currentIndex(), -1);

    // Picking number 2 selects BRUNO and his sex M, and clears the nickname to -1 because BRUNO
    // has none.
    Escolhe(numero, "2");
    QCOMPARE(nome->currentText(), QStringLiteral("BRUNO"));
    QCOMPARE(apelido->currentIndex(), -1);
    QCOMPARE(Campo(&janela, "cpSexo")->text(), QStringLiteral("M"));

    // Any of the three lists drives the other two: a nickname picks the number and name, and a
    // name picks the number, the nickname and the sex.
    Escolhe(apelido, "LI");
    QCOMPARE(numero->currentText(), QStringLiteral("3"));
    QCOMPARE(nome->currentText(), QStringLiteral("ALICE"));

    Escolhe(nome, "ANA");
    QCOMPARE(numero->currentText(), QStringLiteral("1"));
    QCOMPARE(apelido->currentText(), QStringLiteral("NINA"));
    QCOMPARE(Campo(&janela, "cpSexo")->text(), QStringLiteral("F"));
}

void TestNovaAvaliacao::keepingTheDataBringsBackTheLastEvaluatorWeightAndPerson()
{
    AmbienteTeste a;
    InsereAna(a, QDate::currentDate().addDays(-350));
    // The settings are written before the window is constructed, because the window takes its
    // starting values from them. UltimaConfig set to true is what turns the restore on.
    RegistroIni ajustes = AmbienteTeste::Configuracao();
    ajustes.WriteBool("Dados", "UltimaConfig", true);
    ajustes.WriteString("Dados", "Peso", "80,5");
    ajustes.WriteString("Dados", "Avaliador", "JOSE");
    ajustes.WriteString("Dados", "Avaliado", "ANA");

    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    QVERIFY(janela.findChild<QCheckBox *>("CheckBox1")->isChecked());
    QCOMPARE(Campo(&janela, "cpPeso")->text(), QStringLiteral("80,5"));
    QCOMPARE(Campo(&janela, "cpAvaliador")->text(), QStringLiteral("JOSE"));
    QCOMPARE(Lista(&janela, "cpNome")->currentText(), QStringLiteral("ANA"));
    QCOMPARE(Lista(&janela, "cpAvaliado")->currentText(), QStringLiteral("1"));
    // The restored name fills the person fields just as a pick does. A birth 350 days ago gives
    // age 1, matching the age rows above.
    QCOMPARE(Campo(&janela, "cpIdade")->text(), QStringLiteral("1"));
    QCOMPARE(Campo(&janela, "cpSexo")->text(), QStringLiteral("F"));
}

void TestNovaAvaliacao::withoutKeepingTheDataTheFieldsStartEmpty()
{
    AmbienteTeste a;
    InsereAna(a);
    // The same values as the test above, but without UltimaConfig, so the window ignores them and
    // starts empty.
    RegistroIni ajustes = AmbienteTeste::Configuracao();
    ajustes.WriteString("Dados", "Peso", "80,5");
    ajustes.WriteString("Dados", "Avaliador", "JOSE");
    ajustes.WriteString("Dados", "Avaliado", "ANA");

    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    QVERIFY(!janela.findChild<QCheckBox *>("CheckBox1")->isChecked());
    QCOMPARE(Campo(&janela, "cpPeso")->text(), QString());
    QCOMPARE(Campo(&janela, "cpAvaliador")->text(), QString());
    QCOMPARE(Lista(&janela, "cpNome")->currentIndex(), -1);
}

void TestNovaAvaliacao::individualInEitherCaseChoosesGroupZero()
{
    AmbienteTeste a;
    // Group 0 exists in a fresh environment. Its season is set to 2022 by direct SQL, and Alterada
    // names the table touched outside Insere.
    QVERIFY(a.dados->Executa("UPDATE TBgrupos SET Temporada = '2022' WHERE Grupo = 0"));
    a.dados->Alterada("TBgrupos");
    a.Insere("TBgrupos", {{"Grupo", 1}, {"Nome", "EQUIPE"}, {"Temporada", "2024"}});
    // Two groups share the name EQUIPE and differ only in season.
    a.Insere("TBgrupos", {{"Grupo", 2}, {"Nome", "EQUIPE"}, {"Temporada", "2023"}});
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    QComboBox *grupo = Lista(&janela, "cpGrupo");
    QComboBox *temporada = Lista(&janela, "cpTemporada");

    // "Individual" gives group 0's single season, 2022. EQUIPE gives both of its seasons in
    // ascending order with the latest one current. The uppercase "INDIVIDUAL" entry gives no
    // season at all.
    Escolhe(grupo, "Individual");
    QCOMPARE(Itens(temporada), QStringList{"2022"});
    QCOMPARE(temporada->currentText(), QStringLiteral("2022"));

    Escolhe(grupo, "EQUIPE");
    QCOMPARE(Itens(temporada), (QStringList{"2023", "2024"}));
    QCOMPARE(temporada->currentText(), QStringLiteral("2024"));

    Escolhe(grupo, "INDIVIDUAL");
    QCOMPARE(temporada->count(), 0);
}

void TestNovaAvaliacao::aNewPersonIsInsertedAndChosen()
{
    AmbienteTeste a;
    InsereAna(a);
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    QString titulo;
    // The handler is queued before the click, because the edit dialog is modal and the click
    // returns only once the dialog closes.
    NaJanelaModal([&](QDialog *edicao) {
        titulo = edicao->windowTitle();
        Campo(edicao, "cpNome")->setText(QStringLiteral("BRUNO"));
        Campo(edicao, "cpNascimento")->setText(QStringLiteral("02/03/2004"));
        Campo(edicao, "cpSexo")->setText(QStringLiteral("M"));
        Clica(edicao, "btinserir");
    });
    Clica(&janela, "btNovoAvaliado");

    QCOMPARE(titulo, QStringLiteral("Novo Avaliado"));
    // The new person is stored after ANA, so number 2 appears in the lists and is selected along
    // with the name and the sex that were typed.
    QCOMPARE(a.dados->Valores("TBavaliados", "NomeAval"), (QVariantList{"ANA", "BRUNO"}));
    QCOMPARE(Lista(&janela, "cpAvaliado")->currentText(), QStringLiteral("2"));
    QCOMPARE(Lista(&janela, "cpNome")->currentText(), QStringLiteral("BRUNO"));
    QCOMPARE(Campo(&janela, "cpSexo")->text(), QStringLiteral("M"));
}

void TestNovaAvaliacao::aNewGroupIsInsertedAndChosen()
{
    AmbienteTeste a;
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    // A failing QCOMPARE here returns only from the lambda, but the failure is still recorded for
    // the test.
    NaJanelaModal([](QDialog *edicao) {
        QCOMPARE(edicao->windowTitle(), QStringLiteral("Novo Grupo"));
        Campo(edicao, "cpNome")->setText(QStringLiteral("EQUIPE B"));
        Campo(edicao, "cpTemporada")->setText(QStringLiteral("2025"));
        Clica(edicao, "btInserir");
    });
    Clica(&janela, "btNovoGrupo");

    // The new group takes number 1, the next number after group 0.
    QCOMPARE(a.dados->Valores("TBgrupos", "Grupo"), (QVariantList{0, 1}));
    QCOMPARE(Lista(&janela, "cpGrupo")->currentText(), QStringLiteral("EQUIPE B"));
}

void TestNovaAvaliacao::enterMovesToTheNextControl()
{
    AmbienteTeste a;
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    // The window must be shown so that it has focus. The focus starts on cpAvaliador.
    janela.show();
    QCOMPARE(Foco(&janela), QStringLiteral("cpAvaliador"));
    QTest::keyClick(Campo(&janela, "cpAvaliador"), Qt::Key_Return);
    QCOMPARE(Foco(&janela), QStringLiteral("cpAvaliado"));
    Campo(&janela, "cpPeso")->setFocus();
    // Return and Enter both move to the next control. The window stays open and shows no box, so
    // neither key starts the evaluation.
    QTest::keyClick(Campo(&janela, "cpPeso"), Qt::Key_Enter);
    QCOMPARE(Foco(&janela), QStringLiteral("cpExercicio"));
    QVERIFY(janela.isVisible());
    QCOMPARE(a.mensagens.Exibidas().size(), 0);
}

void TestNovaAvaliacao::theParametersAndChartButtonsOpenWhatTheCallerGives()
{
    AmbienteTeste a;
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    auto *parametros = janela.findChild<QPushButton *>("btParametros");
    // The parameters button stays disabled until DefineJanelas supplies something for it to open.
    QVERIFY(!parametros->isEnabled());

    int abertos = 0;
    // The callbacks add 1 and 10, so two clicks totalling 11 mean that each button ran its own
    // callback once.
    janela.DefineJanelas([&] { abertos += 1; }, [&] { abertos += 10; });
    Clica(&janela, "btParametros");
    Clica(&janela, "btGraficos");
    QCOMPARE(abertos, 11);
}

void TestNovaAvaliacao::closingWritesTheKeepDataChoice()
{
    AmbienteTeste a;
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    janela.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    Clica(&janela, "Cancelar");
    // Cancelling rejects the dialog, yet the keep-data choice is still written as "1".
    QCOMPARE(janela.result(), int(QDialog::Rejected));
    QCOMPARE(AmbienteTeste::Ajuste("UltimaConfig"), QStringLiteral("1"));
}

void TestNovaAvaliacao::theExerciseFieldTakesFiveCharactersAndLooksIt()
{
    AmbienteTeste a;
    Tfnovaavaliacao janela(*a.dados, a.mensagens);
    janela.show();
    QLineEdit *exercicio = Campo(&janela, "cpExercicio");
    QTest::keyClicks(exercicio, QStringLiteral("flex"));
    // The Ã is sent as one key event carrying its text, so it arrives as a single character.
    QTest::sendKeyEvent(QTest::Click, exercicio, Qt::Key_Atilde, QStringLiteral("ã"), Qt::NoModifier);
    QTest::keyClicks(exercicio, QStringLiteral("o de joelho sentado"));
    // The field keeps only the first five characters, "flex" plus Ã, and uppercases them, accented
    // letter included, which gives "FLEXÃ".
    QCOMPARE(exercicio->text(), QStringLiteral("FLEXÃ"));
    // As wide as five characters, not as the fields of twenty and more.
    QVERIFY(exercicio->width() <= exercicio->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 12);
    QVERIFY(exercicio->width() < Campo(&janela, "cpAvaliador")->width() / 2);
}

QTEST_MAIN(TestNovaAvaliacao)
#include "test_novaavaliacao.moc"
