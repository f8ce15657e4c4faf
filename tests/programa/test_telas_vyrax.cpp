// Every window of vyrax opened on the screen the test runs on (a laptop's
// 1366×768, a 1920×1080 monitor, 1366×768 at a device pixel ratio of 2):
// the window and every part of it lie inside the available area, nothing
// is cut by the widget it sits in, and no text is wider than its control.

#include "AvaliacaoFixa.h"
#include "CabeNaTela.h"
#include "Cadastro.h"
#include "ConteudoRelatorio.h"
#include "EdicaoCadastro.h"
#include "EsquemaBanco.h"
#include "JanelasTempo.h"
#include "MensagensRoteiro.h"
#include "PaginasRelatorio.h"
#include "ProgramaVyrax.h"
#include "AjustesVyrax.h"
#include "Som.h"
#include "TfConfCOM.h"
#include "TfConfGrafico.h"
#include "TfParametros.h"
#include "Tfbackup.h"
#include "Tfconsulta.h"
#include "Tfcriterios.h"
#include "Tfinicio.h"
#include "Tfload.h"
#include "Tfnovaavaliacao.h"
#include "Tfrelatorio.h"
#include "Tfsplash.h"
#include "Tfvisugrafico.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace resultados;

namespace {

// References to the fixtures a window factory may need. Every one lives in the test object or in
// the running program for the whole test run, so a factory may keep them.
struct Ambiente {
    Tfdados &dados;
    MensagensRoteiro &mensagens;
    TfPrincipal &principal;
    TPorta &porta;
    EstadoLocalizar &localizar;
    Som &som;
    const bandas::Documento &relatorio;
    QString pasta;
};

using Fabrica = std::function<std::unique_ptr<QWidget>(Ambiente &)>;

} // namespace

// Lets a std::function of this type travel through a QTest data column.
Q_DECLARE_METATYPE(Fabrica)

class TesteTelasVyrax : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWindowShowsWholeOnTheScreen_data();
    void everyWindowShowsWholeOnTheScreen();

private:
    // Holds the config, data and ports folders. Being declared first, it is destroyed after every
    // other member.
    QTemporaryDir m_pasta;
    MensagensRoteiro m_mensagens;
    // Built in initTestCase, only after the environment variables point at the temporary folders.
    // It is reset in cleanupTestCase before the remaining members are destroyed.
    std::unique_ptr<ProgramaVyrax> m_vyrax;
    TPorta m_porta;
    EstadoLocalizar m_localizar;
    std::unique_ptr<Som> m_som;
    // Kept for the whole run, together with m_relatorio, which DocumentoRelatorio builds from it.
    std::unique_ptr<ConteudoRelatorio> m_conteudo;
    bandas::Documento m_relatorio;
};

void TesteTelasVyrax::initTestCase()
{
    // Logs the available screen and its pixel ratio, so a failure shows which screen setup it came
    // from.
    const QScreen *tela = QGuiApplication::primaryScreen();
    qInfo("tela %dx%d, razão de pixels %g", tela->availableGeometry().width(), tela->availableGeometry().height(),
          tela->devicePixelRatio());
    QDir pasta(m_pasta.path());
    QVERIFY(pasta.mkpath(QStringLiteral("config")) && pasta.mkpath(QStringLiteral("dados")) &&
            pasta.mkpath(QStringLiteral("portas")));
    qputenv("VYRAX_CONFIG_DIR", pasta.filePath(QStringLiteral("config")).toUtf8());
    qputenv("VYRAX_DADOS", pasta.filePath(QStringLiteral("dados")).toUtf8());
    qputenv("VYRAX_PORTAS_DIR", pasta.filePath(QStringLiteral("portas")).toUtf8());
    QString erro;
    // The database has to exist before the program starts, or Inicia fails.
    QVERIFY2(esquema::CriaBanco(pasta.filePath(QStringLiteral("dados/") + Tfdados::NomeArquivo), &erro), qPrintable(erro));
    m_vyrax = std::make_unique<ProgramaVyrax>(m_mensagens);
    QVERIFY(m_vyrax->Inicia());
    Tfdados &dados = *m_vyrax->Principal()->ModuloDados();

    // Long names as a clinic types them.
    QVERIFY(GravaAvaliacaoFixa(dados));
    TabelaDados &eqp = dados.TBeqp();
    QVERIFY(eqp.Append());
    eqp.SetCampo(QStringLiteral("Cod"), 1);
    eqp.SetCampo(QStringLiteral("Equipamento"), QStringLiteral("CÉLULA 200 KGF Nº1"));
    QVERIFY(eqp.Post());
    RegistroIni(ChaveVyrax).WriteString(SecaoDados, QStringLiteral("Equipamento"), QStringLiteral("CÉLULA 200 KGF Nº1"));

    // The sound files are looked for in the temporary folder.
    m_som = std::make_unique<Som>(m_pasta.path());
    m_conteudo = std::make_unique<ConteudoRelatorio>();
    // Builds the report for evaluation 12, the same number used by the chart file name and the
    // report preview rows.
    QVERIFY2(MontaRelatorio(dados, 12, {QStringLiteral("LABORATÓRIO DE FORÇA"), 15}, *m_conteudo, &erro), qPrintable(erro));
    m_relatorio = DocumentoRelatorio(*m_conteudo);
}

void TesteTelasVyrax::cleanupTestCase()
{
    m_vyrax.reset();
}

void TesteTelasVyrax::everyWindowShowsWholeOnTheScreen_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::addColumn<bool>("fixa"); // a form the window manager must not offer to resize
    // Adds one row. fixa defaults to false, for windows that may be resized.
    const auto linha = [](const char *nome, Fabrica fabrica, bool fixa = false) { QTest::newRow(nome) << fabrica << fixa; };
    // A null window tells the test function to check the program's own main window.
    linha("main window", [](Ambiente &) { return std::unique_ptr<QWidget>(); });
    linha("parameters from the main window", [](Ambiente &a) {
        return std::make_unique<TfParametros>(a.dados, a.mensagens, a.porta, a.localizar, &a.principal);
    });
    // The parameters window is opened over a shown new-evaluation window. The connection deletes
    // that parent once the parameters window is destroyed, so it does not stay open into later
    // rows.
    linha("parameters from the new evaluation", [](Ambiente &a) -> std::unique_ptr<QWidget> {
        auto *nova = new Tfnovaavaliacao(a.dados, a.mensagens, &a.principal);
        nova->show();
        auto janela = std::make_unique<TfParametros>(a.dados, a.mensagens, a.porta, a.localizar, nova);
        QObject::connect(janela.get(), &QObject::destroyed, nova, &QObject::deleteLater);
        return janela;
    });
    linha("new evaluation", [](Ambiente &a) { return std::make_unique<Tfnovaavaliacao>(a.dados, a.mensagens, &a.principal); }, true);
    linha("subjects", [](Ambiente &a) { return std::make_unique<TfCadAvaliados>(a.dados, a.mensagens, &a.principal); }, true);
    linha("groups", [](Ambiente &a) { return std::make_unique<TfCadGrupos>(a.dados, a.mensagens, &a.principal); }, true);
    linha("transducers", [](Ambiente &a) {
        return std::make_unique<Tfcadeqp>(a.dados, a.mensagens, a.localizar, &a.principal);
    }, true);
    linha("accessories", [](Ambiente &a) { return std::make_unique<Tfcadtransdutor>(a.dados, a.mensagens, &a.principal); }, true);
    linha("joints", [](Ambiente &a) { return std::make_unique<Tfcadartic>(a.dados, a.mensagens, &a.principal); }, true);
    linha("contraction pairs", [](Ambiente &a) { return std::make_unique<Tfcadcontracao>(a.dados, a.mensagens, &a.principal); }, true);
    linha("new subject", [](Ambiente &a) {
        return std::make_unique<Tfnovoavaliado>(a.dados.TBavaliados(), a.mensagens, &a.principal);
    }, true);
    linha("new group", [](Ambiente &a) { return std::make_unique<Tfnovogrupo>(a.dados.TBgrupos(), a.mensagens, &a.principal); }, true);
    linha("new transducer", [](Ambiente &a) { return std::make_unique<Tfnovoeqp>(a.dados.TBeqp(), a.mensagens, &a.principal); }, true);
    linha("new accessory", [](Ambiente &a) {
        return std::make_unique<Tfnovotransdutor>(a.dados.TBtrans(), a.mensagens, &a.principal);
    }, true);
    linha("new joint", [](Ambiente &a) { return std::make_unique<Tfnovaartic>(a.dados.TBartc(), a.mensagens, &a.principal); }, true);
    linha("new contraction pair", [](Ambiente &a) {
        return std::make_unique<Tfnovacontracao>(a.dados.TBcontracao(), a.mensagens, &a.principal);
    }, true);
    linha("communication", [](Ambiente &a) {
        // The communication window gets a fixed port name, SIM1, from the lambda.
        return std::make_unique<TfConfCOM>(a.mensagens, &a.principal, [] { return QStringLiteral("SIM1"); });
    });
    linha("backup", [](Ambiente &a) { return std::make_unique<Tfbackup>(a.dados, a.mensagens, [] {}, &a.principal); });
    linha("start", [](Ambiente &a) { return std::make_unique<Tfinicio>(&a.principal); });
    linha("wait", [](Ambiente &a) { return std::make_unique<Tfload>(&a.principal); });
    linha("splash", [](Ambiente &) { return std::make_unique<Tfsplash>(); });
    linha("countdown", [](Ambiente &a) { return std::make_unique<Tftemporegressivo>(a.mensagens, a.som, &a.principal); });
    linha("rest", [](Ambiente &a) {
        auto janela = std::make_unique<Tftempointervalo>(a.mensagens, a.som, &a.principal);
        // The rest and change-of-side rows differ only in the type and the first number, so each
        // window type is measured with the same texts.
        janela->Configura({DadosJanela::Tipo::Intervalo, 75, QStringLiteral("Esquerda"), QStringLiteral("EXTENSÃO"), 2, 4, 3, 6});
        return janela;
    });
    linha("change of side", [](Ambiente &a) {
        auto janela = std::make_unique<Tftempointervalo>(a.mensagens, a.som, &a.principal);
        janela->Configura({DadosJanela::Tipo::TrocaLado, 10, QStringLiteral("Esquerda"), QStringLiteral("EXTENSÃO"), 2, 4, 3, 6});
        return janela;
    });
    linha("browser", [](Ambiente &a) {
        return std::make_unique<Tfconsulta>(a.dados, a.mensagens, Tfconsulta::Visao::Avaliacoes, &a.principal);
    });
    linha("averages", [](Ambiente &a) {
        return std::make_unique<Tfconsulta>(a.dados, a.mensagens, Tfconsulta::Visao::Medias, &a.principal);
    });
    linha("search bar", [](Ambiente &a) {
        return std::make_unique<Tfcriterios>(a.dados.TBresultados(), a.mensagens, QStringLiteral("Avaliado"),
                                             QStringLiteral("Avaliado"), &a.principal);
    });
    linha("chart", [](Ambiente &a) {
        // The chart window is given the temporary folder and the name of a chart file to show from
        // it.
        return std::make_unique<Tfvisugrafico>(a.mensagens, a.pasta, QStringLiteral("Gráfico_12.jpg"), &a.principal);
    });
    linha("chart settings", [](Ambiente &a) { return std::make_unique<TfConfGrafico>(a.mensagens, &a.principal); });
    linha("report preview", [](Ambiente &a) {
        return std::make_unique<Tfrelatorio>(a.relatorio, a.mensagens, a.pasta, 12, &a.principal);
    });
}

void TesteTelasVyrax::everyWindowShowsWholeOnTheScreen()
{
    QFETCH(Fabrica, fabrica);
    QFETCH(bool, fixa);
    // Built anew for each row from the members and the running program.
    Ambiente ambiente{*m_vyrax->Principal()->ModuloDados(), m_mensagens, *m_vyrax->Principal(), m_porta,
                      m_localizar, *m_som, m_relatorio, m_pasta.path()};
    // propria owns a window the factory made and destroys it when the row ends. The main window
    // belongs to the program and is never destroyed here.
    std::unique_ptr<QWidget> propria = fabrica(ambiente);
    QWidget *janela = propria ? propria.get() : m_vyrax->Principal();
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    QTest::qWait(100); // layouts settle, maximised windows take the screen
    // A fixed form must have equal minimum and maximum sizes, so the window manager cannot offer
    // to resize it.
    if (fixa)
        QCOMPARE(janela->minimumSize(), janela->maximumSize());
    // cabe::Falhas lists every part that does not fit. They are joined one per line into the
    // failure message.
    const QStringList falhas = cabe::Falhas(janela);
    QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("\n") + falhas.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TesteTelasVyrax)
#include "test_telas_vyrax.moc"
