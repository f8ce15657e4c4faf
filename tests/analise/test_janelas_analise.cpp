// The windows "Análise" and "Progresso": opened from the browser, the method
// selector recomputes, "Exportar" writes the bytes of the command line, and
// both fit a 1366 × 768 screen. With VYRAX_CAPTURAS set to a folder the
// windows are also saved there as pictures, to be looked at.

#include "../resultados/AvaliacaoFixa.h"
#include "ArquivosAnalise.h"
#include "Gravacoes.h"
#include "MensagensRoteiro.h"
#include "TfAnalise.h"
#include "TfProgresso.h"
#include "Tfconsulta.h"
#include "Tfrelatorio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QDoubleSpinBox>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace analise;

namespace {

// Two sides, both directions, three repetitions each, at 300 Hz with noisy rests.
Entrada Completa()
{
    // Builds 12 efforts from 2 sides × 3 repetitions × 2 signs. The peak starts at 400 on the
    // right and 340 on the left, gains 20 per repetition and loses 60 when the sign is negative.
    // For example, left side, repetition 2, negative sign: 340 + 40 − 60 = 320.
    std::vector<Esforco> esforcos;
    for (const char *lado : {"Direita", "Esquerda"})
        for (int r = 0; r < 3; ++r)
            for (int sinal : {1, -1}) {
                const double pico = (QLatin1String(lado) == QLatin1String("Direita") ? 400 : 340) + 20 * r + (sinal < 0 ? -60 : 0);
                esforcos.push_back({0.8, 0.8, Exponencial(pico, 0.09 + 0.01 * r), 1.2, sinal, QLatin1String(lado)});
            }
    // The recording is made at 300 Hz. Evaluation number 7 appears later in the name the export
    // suggests.
    Entrada e = Grava(300, esforcos);
    e.Avaliacao = 7;
    // Texto index 0 is FLEXÃO and index 1 is EXTENSÃO. The loop below picks the index from the
    // sign of each sample's force, so negative samples become EXTENSÃO.
    e.Textos = QStringList{QStringLiteral("FLEXÃO")};
    // The engine names a contraction by its direction.
    e.Textos << QStringLiteral("EXTENSÃO");
    for (Amostra &a : e.Amostras)
        a.Texto = a.Kgf < 0 ? 1 : 0;
    return e;
}

// Stores the recording as evaluation 1 of the database, as the save lays its rows.
bool GravaEntrada(Tfdados &dados, const Entrada &e)
{
    // Writes one header and then one sample row per recorded sample. The result of Confirma is the
    // result of the whole store.
    GravacaoAvaliacao g(dados);
    Registro c = GravacaoAvaliacao::NovoCabecalho();
    for (const auto &[campo, valor] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"Avaliacao", 1}, {"Tipo_do_Teste", "Teste Contínuo"}, {"Avaliado", "ANA"}, {"Esquema", "1"},
             {"Articulacao", "JOELHO"}, {"Agonica", "FLEXÃO"}, {"Antagonica", "EXTENSÃO"}, {"L1", "Direita"},
             {"L2", "Esquerda"}, {"Peso", 61.5}, {"Data", QDate(2024, 5, 2)}})
        c.Define(QLatin1String(campo), valor);
    g.Cabecalho(c);
    int n = 0;
    for (const Amostra &a : e.Amostras) {
        Registro r = GravacaoAvaliacao::NovaAmostra();
        r.Define("Avaliacao", 1);
        // Am_Geral counts the samples from 1 upward.
        r.Define("Am_Geral", ++n);
        r.Define("Contracao_Numero", a.Numero);
        r.Define("Contracao_Texto", e.Textos[a.Texto]);
        r.Define("Lateral", e.Laterais[a.Lateral]);
        r.Define("Intervalo", a.Intervalo);
        r.Define("Tempo_Total", a.TempoTotal);
        // Each row stores the recording's frequency in Tempo_Amostra, which the analysis needs
        // when it reads the rows back.
        r.Define("Tempo_Amostra", e.Frequencia);
        r.Define("KGF", a.Kgf);
        // The force in newtons is kgf × 9,81, and Pulso marks negative samples with "N" and all
        // others with "P".
        r.Define("N", a.Kgf * 9.81);
        r.Define("Pulso", a.Kgf < 0 ? QStringLiteral("N") : QStringLiteral("P"));
        g.Amostra(r);
    }
    return g.Confirma();
}

// Does nothing unless VYRAX_CAPTURAS is set, so ordinary runs leave no pictures behind.
void Captura(QWidget &janela, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("VYRAX_CAPTURAS");
    if (!pasta.isEmpty())
        janela.grab().save(QDir(pasta).filePath(nome));
}

// A file that cannot be opened gives an empty array, so a missing export never equals non-empty
// expected bytes.
QByteArray Conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `dentro` on the modal window the click opens, then closes it.
template <typename Janela>
bool AbreModal(QToolButton *botao, const std::function<void(Janela &)> &dentro)
{
    bool aberta = false;
    // The zero-delay timer runs only when an event loop spins. If the click opens a modal window
    // with its own event loop, the timer runs inside it while click() is still waiting.
    QTimer::singleShot(0, [&] {
        // Only a modal window of the requested type counts. A message box shown instead leaves
        // aberta false.
        if (auto *janela = qobject_cast<Janela *>(QApplication::activeModalWidget())) {
            aberta = true;
            dentro(*janela);
            // Closing the window ends its loop and lets click() return.
            janela->close();
        }
    });
    botao->click();
    return aberta;
}

} // namespace

class TesteJanelasAnalise : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;

private slots:
    // Points VYRAX_CONFIG_DIR at the temporary folder before any window is built.
    void initTestCase() { qputenv("VYRAX_CONFIG_DIR", m_pasta.path().toLocal8Bit()); }

    void theMethodSelectorRecomputesAndExportWritesTheCommandLinesFile()
    {
        MensagensRoteiro mensagens;
        TfAnalise janela(Completa(), mensagens, m_pasta.path());
        janela.show();
        // 12 contractions come from 2 sides × 3 repetitions × 2 directions, and there is one
        // symmetry per direction.
        QCOMPARE(janela.Resultado().Contracoes.size(), size_t(12));
        QCOMPARE(janela.Resultado().Simetrias.size(), size_t(2));
        auto *grade = janela.findChild<QTableWidget *>("GridContracoes");
        QCOMPARE(grade->rowCount(), 12);
        QCOMPARE(grade->horizontalHeaderItem(3)->text(), QStringLiteral("Início (s)"));
        janela.SelecionaContracao(3);
        Captura(janela, QStringLiteral("analise.png"));

        auto *metodo = janela.findChild<QComboBox *>("cbMetodo");
        auto *newtons = janela.findChild<QDoubleSpinBox *>("spNewtons");
        // The newtons box is enabled only while the fixed method is selected.
        QVERIFY(!newtons->isEnabled());
        metodo->setCurrentIndex(MetodoInicio::Fixo);
        QVERIFY(newtons->isEnabled());
        newtons->setValue(40);
        // Changing the value recomputes at once: each threshold becomes the contraction's baseline
        // mean plus 40 N.
        QCOMPARE(janela.Resultado().Metodo, (MetodoInicio{MetodoInicio::Fixo, 40}));
        for (const Contracao &c : janela.Resultado().Contracoes)
            QCOMPARE(c.Limiar, c.BaseMedia + 40);
        QCOMPARE(grade->currentRow(), 3); // the selection stays
        Captura(janela, QStringLiteral("analise-fixo.png"));

        const QString arquivo = m_pasta.filePath(QStringLiteral("analise"));
        // Scripts the answer to the file dialog. The answer has no extension, and the export adds
        // ".csv".
        mensagens.RespondeArquivo(arquivo);
        janela.btExportarClick();
        // The window must write the same bytes that CsvAnalise gives with a decimal comma.
        QCOMPARE(Conteudo(arquivo + QStringLiteral(".csv")), CsvAnalise(janela.Resultado(), Decimal::Virgula));
        // The name offered in the dialog comes from evaluation 7 and the folder given to the
        // window.
        QCOMPARE(mensagens.Exibidas().last().padrao, QDir(m_pasta.path()).filePath(QStringLiteral("Análise 7.csv")));
    }

    void bothWindowsFitTheSmallestScreen()
    {
        MensagensRoteiro mensagens;
        TfAnalise analise(Completa(), mensagens, m_pasta.path());
        TfProgresso progresso(Progresso{}, mensagens, m_pasta.path());
        for (QDialog *janela : std::initializer_list<QDialog *>{&analise, &progresso}) {
            // The top 60 of the 768 pixels are kept free. Both the current size and the minimum
            // size hint are checked, so the layout cannot force a window to grow past the screen.
            QVERIFY(janela->width() <= 1366 && janela->height() <= 768 - 60);
            QVERIFY(janela->minimumSizeHint().width() <= 1366 && janela->minimumSizeHint().height() <= 768 - 60);
        }
    }

    void theReportPreviewAddsTheAnalysisPageOnlyOnRequest()
    {
        BancoTeste banco;
        QVERIFY(GravaEntrada(*banco.dados, Completa()));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        bool vista = false;
        // The timer runs inside the preview's modal loop, started by the click on btImprimir
        // below.
        QTimer::singleShot(0, &consulta, [&] {
            auto *previa = qobject_cast<Tfrelatorio *>(QApplication::activeModalWidget());
            if (!previa)
                return;
            vista = true;
            auto *caixa = previa->findChild<QCheckBox *>("CheckAnalise");
            // The analysis page is off by default. Ticking the box adds exactly one report, "RA",
            // at the end, and unticking it removes that report again.
            QVERIFY(caixa && !caixa->isChecked());
            const size_t antes = previa->Documento().Relatorios.size();
            QVERIFY(antes > 0);
            QVERIFY(previa->Documento().Relatorios.back().Nome != QLatin1String("RA"));
            caixa->setChecked(true);
            QCOMPARE(previa->Documento().Relatorios.size(), antes + 1);
            QCOMPARE(previa->Documento().Relatorios.back().Nome, QStringLiteral("RA"));
            const QString pdf = m_pasta.filePath(QStringLiteral("relatorio.pdf"));
            QString erro;
            QVERIFY2(bandas::GravaPdf(previa->Documento(), pdf, &erro), qPrintable(erro));
            QProcess texto;
            // pdftotext must be on the path. Without it the text read back is empty and the checks
            // below fail.
            texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            texto.waitForFinished();
            const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
            QVERIFY(lido.contains(QStringLiteral("Análise força–tempo")));
            QVERIFY(lido.contains(QStringLiteral("Simetria FLEXÃO (Direita × Esquerda)")));
            const QString pasta = qEnvironmentVariable("VYRAX_CAPTURAS");
            if (!pasta.isEmpty())
                QFile::copy(pdf, QDir(pasta).filePath(QStringLiteral("relatorio.pdf")));
            caixa->setChecked(false);
            QCOMPARE(previa->Documento().Relatorios.size(), antes);
            // Rejecting the preview ends its loop, so the click returns and vista can be checked.
            previa->reject();
        });
        consulta.findChild<QToolButton *>("btImprimir")->click();
        QVERIFY(vista);
    }

    void theBrowserOpensTheAnalysisAndTheProgressOfTheSelectedEvaluation()
    {
        BancoTeste banco;
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 1}));
        QVERIFY(GravaAvaliacaoFixa(*banco.dados, {.Avaliacao = 2}));
        MensagensRoteiro mensagens;
        Tfconsulta consulta(*banco.dados, mensagens, Tfconsulta::Visao::Medias);
        consulta.show();
        // The browser starts with the last saved evaluation selected.
        QCOMPARE(consulta.AvaliacaoSelecionada(), 2);

        QVERIFY(AbreModal<TfAnalise>(consulta.findChild<QToolButton *>("btAnalise"), [](TfAnalise &j) {
            QCOMPARE(j.Resultado().Avaliacao, 2);
            // The fixed evaluation gives 4 contractions.
            QCOMPARE(j.Resultado().Contracoes.size(), size_t(4));
        }));
        QVERIFY(AbreModal<TfProgresso>(consulta.findChild<QToolButton *>("btProgresso"), [&](TfProgresso &j) {
            QCOMPARE(j.Resultado().Avaliado, QStringLiteral("JOÃO DA SILVA"));
            QCOMPARE(j.Resultado().Grupos.size(), size_t(1));
            QCOMPARE(j.findChild<QTableWidget *>("GridProgresso")->rowCount(), 8); // 2 evaluations × 2 directions × 2 sides
            Captura(j, QStringLiteral("progresso.png"));
            const QString arquivo = m_pasta.filePath(QStringLiteral("progresso.csv"));
            mensagens.RespondeArquivo(arquivo);
            j.btExportarClick();
            QCOMPARE(Conteudo(arquivo), CsvProgresso(j.Resultado(), Decimal::Virgula));
        }));

        // An evaluation that cannot be analysed says why and opens nothing.
        QVERIFY(banco.dados->Executa(QStringLiteral("UPDATE TBresultados SET Peso = -1 WHERE Avaliacao = 2")));
        // Because the weight is negative, the browser shows a message box and opens no analysis
        // window, so AbreModal returns false.
        QVERIFY(!AbreModal<TfAnalise>(consulta.findChild<QToolButton *>("btAnalise"), [](TfAnalise &) {}));
        QCOMPARE(mensagens.TextosDasCaixas().last(),
                 QStringLiteral("A avaliação 2 tem peso corporal zero ou negativo: a análise não foi feita."));
    }
};

QTEST_MAIN(TesteJanelasAnalise)
#include "test_janelas_analise.moc"
