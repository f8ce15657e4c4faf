/*
 * Runs the live display of an evaluation on the main window's frames. The constructor fills the
 * four named frames with their forms, ties each Rotulo slot to its label and builds the nine chart
 * widgets in GraficoId order. The engine hooks only record text and colour in m_valores through
 * Define and Colore, which mark a slot as changed; Refresca, run every 40 ms by m_refresco or
 * called directly, copies the changed slots to their labels. Zera must run before each evaluation
 * because it sets m_cfg, the scale, the peak marks and the signalling that the hooks and
 * MontaGraficos read; MontaGraficos then titles and places the charts, and resize events place
 * them again.
 */
#include "DisplayAvaliacao.h"
#include "ui_DisplayBarra.h"
#include "ui_DisplayBase.h"
#include "ui_DisplayTopo.h"

#include "Grafico.h"
#include "Numeros.h"
#include "RegistroAmostra.h"
#include "Som.h"
#include "TiposFuncoes.h"
#include "WidgetGrafico.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cmath>

namespace {

// The neutral colour of the values (the window text), and the others the display uses.
const QColor CorNeutra(0x1B, 0x26, 0x31);
const QColor CorMarinho(0, 0, 128);
const QColor CorVerde(0, 150, 0);
const QColor CorVermelha(210, 0, 0);
const QColor CorAzul(30, 90, 220);
const QColor CorDireita(210, 30, 30);
const QColor CorEsquerda(240, 200, 0);

// Each per-contraction chart gets this many line series; RodizioCurvas decides which one receives
// the current contraction.
constexpr int SeriesPorGrafico = RodizioCurvas::Series;
// Labels are refreshed at most 25 times a second, however fast samples arrive.
constexpr int RefrescoMs = 40;

// The constructor uses this order as the GraficoId order, and these object names are what Grafico
// and WidgetDoGrafico search for.
const char *const NomesGraficos[] = {"GLinha",        "GLFlexaoDireita", "GLFlexaoEsquerda",
                                     "GLExtensaoDireita", "GLExtensaoEsquerda", "GBMaxFlexao",
                                     "GBMedFlexao",   "GBMaxExtensao",   "GBMedExtensao"};

// Colours of successive per-contraction curves.
const QColor CoresCurvas[] = {QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),
                              QColor(255, 127, 14), QColor(148, 103, 189), QColor(23, 190, 207),
                              QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
                              QColor(188, 189, 34)};

// Suffix for chart titles: a space and the side's first letter, so "Direita" gives " D"; empty
// when there is no side or it is "Sem Lateralidade".
QString Letra(const QString &lado)
{
    if (lado.isEmpty() || lado == QLatin1String("Sem Lateralidade"))
        return {};
    return QLatin1Char(' ') + lado.left(1);
}

QFont FonteValor(int pixels)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(pixels);
    fonte.setBold(true);
    return fonte;
}

} // namespace

// The main window must already contain the frames pnDisplayTop, pnDisplayBottom, pnDisplayBarra
// and pnGrafico and the label Relogio, because each one is looked up by object name.
DisplayAvaliacao::DisplayAvaliacao(QMainWindow &principal, Som &som)
    : m_principal(principal), m_som(som), m_topo(std::make_unique<Ui::DisplayTopo>()),
      m_base(std::make_unique<Ui::DisplayBase>()), m_barra(std::make_unique<Ui::DisplayBarra>()),
      m_refresco(new QTimer(this))
{
    auto *topo = principal.findChild<QFrame *>(QStringLiteral("pnDisplayTop"));
    auto *base = principal.findChild<QFrame *>(QStringLiteral("pnDisplayBottom"));
    auto *barra = principal.findChild<QFrame *>(QStringLiteral("pnDisplayBarra"));
    auto *pnGrafico = principal.findChild<QFrame *>(QStringLiteral("pnGrafico"));
    // The logo may be absent; MostraLogo checks for null before using it.
    m_logo = principal.findChild<QLabel *>(QStringLiteral("ImLogo"));
    m_topo->setupUi(topo);
    m_base->setupUi(base);
    m_barra->setupUi(barra);

    m_valores[LForcaKgf].rotulo = m_topo->LForcaKgf;
    m_valores[LForcaN].rotulo = m_topo->LForcaN;
    m_valores[LForcaMaximaN].rotulo = m_topo->LForcaMaximaN;
    m_valores[LTForcaMax].rotulo = m_topo->LTForcaMax;
    m_valores[LForcaMaxKGF].rotulo = m_topo->LForcaMaxKGF;
    m_valores[TorqueNm].rotulo = m_base->TorqueNm;
    m_valores[TorqueKgfmkg].rotulo = m_base->TorqueKgfmkg;
    m_valores[TorqueKgfm].rotulo = m_base->TorqueKgfm;
    m_valores[LForcaKgfKg].rotulo = m_base->LForcaKgfKg;
    m_valores[LForcaNKg].rotulo = m_base->LForcaNKg;
    m_valores[l133].rotulo = m_barra->l133;
    m_valores[Label4].rotulo = m_barra->Label4;
    m_valores[LNumeroContracao].rotulo = m_barra->LNumeroContracao;
    m_valores[esq].rotulo = m_barra->esq;
    // The clock is not part of the three forms, so it is looked up on the main window itself.
    m_valores[Relogio].rotulo = principal.findChild<QLabel *>(QStringLiteral("Relogio"));

    // The value panels: white cards with a small title and a large figure.
    for (QFrame *area : {topo, base})
        for (QFrame *painel : area->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
            painel->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #7FA7C9; "
                                                 "border-radius: 4px; }")
                                      .arg(painel->objectName()));
    // Titles are recognised by the "tit_" prefix anywhere in the main window, not only in the
    // display frames.
    for (QLabel *titulo : principal.findChildren<QLabel *>()) {
        if (!titulo->objectName().startsWith(QLatin1String("tit_")))
            continue;
        QFont fonte(QStringLiteral("Arial"));
        fonte.setPixelSize(12);
        fonte.setBold(true);
        titulo->setFont(fonte);
        titulo->setStyleSheet(QStringLiteral("color: #173F69;"));
    }
    // "pixelsBase" is the size Ajusta starts from and shrinks; labels without it (the status line
    // and the clock) are never resized.
    for (Rotulo r : {LForcaKgf, LForcaN, LForcaMaximaN, LTForcaMax, LForcaMaxKGF}) {
        m_valores[r].rotulo->setFont(FonteValor(44));
        m_valores[r].rotulo->setProperty("pixelsBase", 44);
    }
    for (Rotulo r : {TorqueNm, TorqueKgfmkg, TorqueKgfm, LForcaKgfKg, LForcaNKg}) {
        m_valores[r].rotulo->setFont(FonteValor(32));
        m_valores[r].rotulo->setProperty("pixelsBase", 32);
    }
    QFont fonteBarra(QStringLiteral("Arial"));
    fonteBarra.setPixelSize(14);
    fonteBarra.setBold(true);
    for (QLabel *rotulo : barra->findChildren<QLabel *>())
        rotulo->setFont(fonteBarra);

    // The colours the window opens with: figures of the current contraction
    // neutral, those of the last contraction navy.
    for (Rotulo r : {LForcaKgf, LForcaN, LForcaNKg, LForcaKgfKg, LTForcaMax, LForcaMaximaN, LForcaMaxKGF})
        Colore(r, CorNeutra);
    for (Rotulo r : {TorqueKgfm, TorqueNm, TorqueKgfmkg})
        Colore(r, CorMarinho);
    for (Rotulo r : {l133, Label4, LNumeroContracao, esq})
        Colore(r, CorMarinho);
    Colore(Relogio, CorMarinho);

    // The charts share one surface beside the logo; their places follow the scheme.
    m_pnGraficos = new QWidget(pnGrafico);
    // The name lets the surface be identified from outside; the event filter tells it apart by
    // pointer.
    m_pnGraficos->setObjectName(QStringLiteral("pnGraficos"));
    m_pnGraficos->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pnGraficos->hide();
    // Index 1 with stretch 1 puts the surface after the layout's first item, where it takes the
    // spare space; if pnGrafico has no box layout the surface is only a child of that frame.
    if (auto *layout = qobject_cast<QBoxLayout *>(pnGrafico->layout()))
        layout->insertWidget(1, m_pnGraficos, 1);
    for (int i = 0; i < NumGraficos; ++i) {
        auto *widget = new grafico::WidgetGrafico(m_pnGraficos);
        widget->setObjectName(QString::fromLatin1(NomesGraficos[i]));
        widget->hide();
        m_graficos[std::size_t(i)] = widget;
        grafico::Grafico &g = widget->Modelo();
        // Indices from GBMaxFlexao on are the four bar charts, 1 to 4 are the per-contraction
        // charts, and 0 is the live chart, whose series 0 is the curve and series 1 the peak marks
        // used by AcrescentaMarcas.
        const bool barras = i >= GBMaxFlexao;
        const bool porContracao = i >= GLFlexaoDireita && i <= GLExtensaoEsquerda;
        if (barras) {
            grafico::Serie &s = g.NovaSerie(grafico::TipoSerie::Barras);
            s.DefineMarcas(true);
            s.DefineFormatoMarcas(QStringLiteral("0.0"));
        } else if (porContracao) {
            // The modulo reuses the ten colours when a chart has more series than colours.
            for (int k = 0; k < SeriesPorGrafico; ++k)
                g.NovaSerie(grafico::TipoSerie::Linha).DefineCor(CoresCurvas[k % std::size(CoresCurvas)]);
        } else {
            g.NovaSerie(grafico::TipoSerie::Linha).DefineCor(CorVerde);
            grafico::Serie &marcas = g.NovaSerie(grafico::TipoSerie::Pontos);
            marcas.DefineCor(QColor(120, 0, 160));
            marcas.DefineMarcas(false);
        }
        g.DefineLegenda(false);
    }
    // A resize of the chart surface places the charts again; a resize of the top frame places the
    // value panels again.
    m_pnGraficos->installEventFilter(this);
    topo->installEventFilter(this);

    m_refresco->setInterval(RefrescoMs);
    connect(m_refresco, &QTimer::timeout, this, &DisplayAvaliacao::Refresca);
    // The timer runs for the object's whole life; when nothing has changed, Refresca touches no
    // label.
    m_refresco->start();
    PosicionaPaineis();
}

DisplayAvaliacao::~DisplayAvaliacao() = default;

grafico::Grafico &DisplayAvaliacao::G(GraficoId id) const { return m_graficos[std::size_t(id)]->Modelo(); }

// Any value outside the three known cases falls back to green.
QColor DisplayAvaliacao::CorDe(Cor cor)
{
    switch (cor) {
    case Cor::Verde: return CorVerde;
    case Cor::Vermelho: return CorVermelha;
    case Cor::Azul: return CorAzul;
    }
    return CorVerde;
}

void DisplayAvaliacao::Define(Rotulo r, const QString &texto)
{
    Valor &v = m_valores[std::size_t(r)];
    // Writing the same text again marks nothing, so repeated identical readings cost no label
    // update.
    if (v.texto == texto)
        return;
    v.texto = texto;
    v.mudou = true;
}

void DisplayAvaliacao::Colore(Rotulo r, const QColor &cor)
{
    Valor &v = m_valores[std::size_t(r)];
    if (v.cor == cor)
        return;
    v.cor = cor;
    v.mudou = true;
}

void DisplayAvaliacao::Refresca()
{
    for (Valor &v : m_valores) {
        // Slots never tied to a label are skipped, and a slot is cleared before its label is
        // written.
        if (!v.mudou || !v.rotulo)
            continue;
        v.mudou = false;
        // A slot whose text was never defined keeps the label's own text but still receives its
        // colour.
        if (!v.texto.isNull()) {
            v.rotulo->setText(v.texto);
            Ajusta(*v.rotulo);
        }
        QPalette paleta = v.rotulo->palette();
        paleta.setColor(QPalette::WindowText, v.cor);
        v.rotulo->setPalette(paleta);
    }
}

// A figure wider than its panel (an uncalibrated transducer reads in the
// hundreds of thousands) is drawn smaller instead of being cut.
void DisplayAvaliacao::Ajusta(QLabel &rotulo)
{
    // Only labels with a positive "pixelsBase" are fitted.
    const int base = rotulo.property("pixelsBase").toInt();
    if (base <= 0)
        return;
    QFont fonte = rotulo.font();
    // Measuring at the base size first lets a figure that fits again grow back to full size.
    fonte.setPixelSize(base);
    const int largura = QFontMetrics(fonte).horizontalAdvance(rotulo.text());
    const int cabe = rotulo.contentsRect().width();
    // For example, base 44, text 400 px wide and 200 px of room give 44*200/400 = 22 px; the
    // result never falls below 10, and a label not yet laid out (width 0) is left as it is.
    if (largura > cabe && cabe > 0)
        fonte.setPixelSize(std::max(10, base * cabe / largura));
    // The font is set only when its size really changes.
    if (fonte.pixelSize() != rotulo.font().pixelSize())
        rotulo.setFont(fonte);
}

// Returns the pending text, which may not be on screen yet, or the label's own text when the slot
// was never defined; empty when no label has that name.
QString DisplayAvaliacao::Texto(const QString &rotulo) const
{
    for (const Valor &v : m_valores)
        if (v.rotulo && v.rotulo->objectName() == rotulo)
            return v.texto.isNull() ? v.rotulo->text() : v.texto;
    return {};
}

QColor DisplayAvaliacao::CorTexto(const QString &rotulo) const
{
    for (const Valor &v : m_valores)
        if (v.rotulo && v.rotulo->objectName() == rotulo)
            return v.cor;
    return {};
}

grafico::Grafico *DisplayAvaliacao::Grafico(const QString &nome) const
{
    QWidget *w = WidgetDoGrafico(nome);
    // The cast holds because WidgetDoGrafico only returns entries of m_graficos.
    return w ? &static_cast<grafico::WidgetGrafico *>(w)->Modelo() : nullptr;
}

QWidget *DisplayAvaliacao::WidgetDoGrafico(const QString &nome) const
{
    for (grafico::WidgetGrafico *w : m_graficos)
        if (w->objectName() == nome)
            return w;
    return nullptr;
}

// ---- start, end -------------------------------------------------------------

void DisplayAvaliacao::Zera(const ConfiguracaoTeste &cfg, int tamanhoLote, int janelaPontos)
{
    m_cfg = cfg;
    // With "N" the chart values are multiplied by FatorNewton; the labels always show both kgf and
    // N.
    m_fatorUnidade = cfg.Forca == QLatin1String("N") ? FatorNewton : 1.0;
    // With 0 the live curve keeps two seconds of samples, so 600 Hz gives 1200 points.
    m_janelaPontos = janelaPontos > 0 ? janelaPontos : 2 * cfg.Frequencia;
    m_escala.Zera(cfg);
    m_marcas.Zera(cfg, tamanhoLote);
    m_sinalizacao.Zera(cfg);
    m_barrasFlexao = 0;
    m_barrasExtensao = 0;
    for (RodizioCurvas &c : m_curvas)
        c.Zera();

    // Figures in kgf start with three decimals and those in N with one, written with a decimal
    // comma.
    for (Rotulo r : {LForcaKgf, LForcaMaxKGF, TorqueNm, TorqueKgfm, LTForcaMax})
        Define(r, QStringLiteral("0,000"));
    for (Rotulo r : {LForcaN, LForcaMaximaN, TorqueKgfmkg, LForcaKgfKg, LForcaNKg})
        Define(r, QStringLiteral("0,0"));
    Colore(LForcaKgf, CorMarinho);
    Colore(LForcaN, CorMarinho);
    Define(Label4, QStringLiteral("1"));
    Define(LNumeroContracao, QStringLiteral("1"));
    Define(Relogio, QStringLiteral("00:00:00"));
    Define(l133, QStringLiteral("Aguardando..."));
    Colore(l133, CorMarinho);

    // Every chart is emptied; the X axes follow the data, and the Y axes are fixed except on the
    // bar charts below.
    for (grafico::WidgetGrafico *w : m_graficos) {
        grafico::Grafico &g = w->Modelo();
        g.LimpaPontos();
        g.EixoX.Automatico = true;
        g.EixoX.Formato = QStringLiteral("0");
        g.EixoY.Formato = QStringLiteral("#,##0.000");
        g.EixoY.Automatico = false;
    }
    // The live chart starts symmetric around zero; the per-contraction charts run from 0 to the
    // scale plus 5, so a scale of 50 gives 0 to 55.
    G(GLinha).EixoY.Minimo = -m_escala.Escala();
    G(GLinha).EixoY.Maximo = m_escala.Escala();
    for (GraficoId id : {GLFlexaoDireita, GLFlexaoEsquerda, GLExtensaoDireita, GLExtensaoEsquerda}) {
        G(id).EixoY.Minimo = 0;
        G(id).EixoY.Maximo = m_escala.Escala() + 5;
    }
    for (GraficoId id : {GBMaxFlexao, GBMedFlexao, GBMaxExtensao, GBMedExtensao}) {
        G(id).EixoY.Automatico = true;
        G(id).EixoY.Formato = QStringLiteral("#,##0.0");
    }
    // Applied at once so the reset shows without waiting for the timer.
    Refresca();
}

void DisplayAvaliacao::MontaGraficos()
{
    const QString unidade = m_cfg.Forca == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("kgf");
    const QString sufixo = QStringLiteral(" (") + unidade + QLatin1Char(')');
    const QString &a = m_cfg.IniciaContracao;
    // When the test has no opposite contraction, the extension titles repeat the starting
    // contraction's name.
    const QString &b = m_cfg.ContracaoContraria.isEmpty() ? m_cfg.IniciaContracao : m_cfg.ContracaoContraria;
    const bool e5i = m_cfg.esquema == Esquema::E5i;
    QString lados = Letra(m_cfg.IniciaLateral);
    // In E5i the bar titles carry both sides, so "Direita" and "Esquerda" give " D / E".
    if (e5i)
        lados = Letra(m_cfg.IniciaLateral) + QStringLiteral(" /") + Letra(m_cfg.LateralContraria);
    G(GBMaxFlexao).DefineTitulo(QStringLiteral("F Max ") + a + lados + sufixo);
    G(GBMedFlexao).DefineTitulo(QStringLiteral("F Med ") + a + lados + sufixo);
    G(GBMaxExtensao).DefineTitulo(QStringLiteral("F Max ") + b + lados + sufixo);
    G(GBMedExtensao).DefineTitulo(QStringLiteral("F Med ") + b + lados + sufixo);
    // E5i titles spell the side out; the other schemes use a single letter.
    const QString dir = e5i ? QStringLiteral(" Direita") : QStringLiteral(" D");
    const QString esqu = e5i ? QStringLiteral(" Esquerda") : QStringLiteral(" E");
    // Without laterality only the right-hand titles lose their side; the left-hand charts keep
    // theirs.
    const bool semLado = m_cfg.IniciaLateral == QLatin1String("Sem Lateralidade");
    G(GLFlexaoDireita).DefineTitulo(a + (semLado ? QString() : dir) + sufixo);
    G(GLFlexaoEsquerda).DefineTitulo(a + esqu + sufixo);
    G(GLExtensaoDireita).DefineTitulo(b + (semLado ? QString() : dir) + sufixo);
    G(GLExtensaoEsquerda).DefineTitulo(b + esqu + sufixo);
    G(GLinha).DefineTitulo(QStringLiteral("Gráfico de F (") + unidade + QStringLiteral(") Geral"));
    for (grafico::WidgetGrafico *w : m_graficos)
        w->Modelo().EixoY.Titulo = unidade;

    // Placing is done here as well because showing the surface may cause no resize event.
    MostraLogo(false);
    m_pnGraficos->show();
    PosicionaGraficos();
}

void DisplayAvaliacao::OcultaGraficos()
{
    m_pnGraficos->hide();
    MostraLogo(true);
}

void DisplayAvaliacao::MostraLogo(bool visivel)
{
    if (m_logo)
        m_logo->setVisible(visivel);
    // Showing the logo hides the chart surface, but hiding the logo does not show it;
    // MontaGraficos does that.
    if (visivel)
        m_pnGraficos->hide();
}

void DisplayAvaliacao::MostraBarra(bool visivel)
{
    // Looked up by name on every call; nothing happens if the frame is missing.
    if (auto *barra = m_principal.findChild<QFrame *>(QStringLiteral("pnDisplayBarra")))
        barra->setVisible(visivel);
}

void DisplayAvaliacao::MostraFim()
{
    Define(l133, QStringLiteral(" FIM"));
    // The counter is read from its pending text and shown one lower, so "5" becomes "4"; shown
    // immediately.
    const int numero = m_valores[LNumeroContracao].texto.toInt();
    Define(LNumeroContracao, QString::number(numero - 1));
    Refresca();
}

void DisplayAvaliacao::MostraCancelada()
{
    Define(l133, QStringLiteral("*"));
    // Refreshed immediately so the cancelled state shows without waiting for the timer.
    Colore(l133, Qt::black);
    Refresca();
}

// ---- layout -----------------------------------------------------------------

bool DisplayAvaliacao::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only resizes are acted on; every event is still passed to the base filter.
    if (evento->type() == QEvent::Resize) {
        if (objeto == m_pnGraficos)
            PosicionaGraficos();
        else
            PosicionaPaineis();
    }
    return QObject::eventFilter(objeto, evento);
}

void DisplayAvaliacao::PosicionaPaineis()
{
    // The columns follow the width of the frame holding the panels; with a width of 1370, w = 100
    // and the columns fall at x 0, 300, 590, 880 and 1170. Only x changes, so each panel keeps its
    // height.
    const int largura = m_topo->pnForcaKgf->parentWidget()->width();
    const int w = (largura - 970) / 4;
    const auto coluna = [](QFrame *cima, QFrame *baixo, int x) {
        cima->move(x, cima->y());
        baixo->move(x, baixo->y());
    };
    coluna(m_topo->pnForcaKgf, m_base->pnTorqueMaxNm, 0);
    coluna(m_topo->pnForcaMaxN, m_base->pnForcaMedN, largura - 200);
    int x = w + 200;
    coluna(m_topo->pnForcaN, m_base->pnTorqueMedNm, x);
    x += w + 190;
    coluna(m_topo->pnForcaMax, m_base->pnTContracao, x);
    x += w + 190;
    coluna(m_topo->pnForcaMaxKgf, m_base->pnForcaMedKgf, x);
}

void DisplayAvaliacao::PosicionaGraficos()
{
    // Everything is hidden first, so only the scheme's charts are shown; a configuration without a
    // scheme shows none.
    for (grafico::WidgetGrafico *w : m_graficos)
        w->hide();
    if (m_cfg.esquema == Esquema::Nenhum)
        return;
    const int W = m_pnGraficos->width();
    const int H = m_pnGraficos->height();
    const auto poe = [this](GraficoId id, int x, int y, int w, int h) {
        grafico::WidgetGrafico *g = m_graficos[std::size_t(id)];
        g->setGeometry(x, y, w, h);
        g->show();
    };
    const Esquema e = m_cfg.esquema;
    const bool primeiroEsquerda = m_cfg.IniciaLateral == QLatin1String("Esquerda");
    // Any setting other than 2 puts the bar charts in the top half (quarters when the scheme has
    // two directions, halves otherwise) and the live curve in the bottom half.
    if (m_cfg.Grafico != 2) {
        if (e.DuasDirecoes()) {
            poe(GBMaxFlexao, 0, 0, W / 4, H / 2);
            poe(GBMaxExtensao, W / 4, 0, W / 4, H / 2);
            poe(GBMedFlexao, W / 2, 0, W / 4, H / 2);
            poe(GBMedExtensao, W / 2 + W / 4, 0, W / 4, H / 2);
        } else {
            poe(GBMaxFlexao, 0, 0, W / 2, H / 2);
            poe(GBMedFlexao, W / 2, 0, W / 2, H / 2);
        }
        poe(GLinha, 0, H / 2, W, H / 2);
        return;
    }
    switch (e) {
    case Esquema::E1:
    case Esquema::E5i:
        poe(GLFlexaoDireita, 0, 0, W / 2, H / 2);
        poe(GLFlexaoEsquerda, W / 2, 0, W / 2, H / 2);
        poe(GLExtensaoDireita, 0, H / 2, W / 2, H / 2);
        poe(GLExtensaoEsquerda, W / 2, H / 2, W / 2, H / 2);
        break;
    // E2 shows only the starting side: its flexion chart on the left and its extension chart on
    // the right.
    case Esquema::E2:
        poe(primeiroEsquerda ? GLFlexaoEsquerda : GLFlexaoDireita, 0, 0, W / 2, H);
        poe(primeiroEsquerda ? GLExtensaoEsquerda : GLExtensaoDireita, W / 2, 0, W / 2, H);
        break;
    case Esquema::E4s:
    case Esquema::E4i:
        poe(GLFlexaoDireita, 0, 0, W / 2, H);
        poe(GLFlexaoEsquerda, W / 2, 0, W / 2, H);
        break;
    case Esquema::E5s:
        // E5s gives the whole surface to the starting side's flexion chart.
        poe(primeiroEsquerda ? GLFlexaoEsquerda : GLFlexaoDireita, 0, 0, W, H);
        break;
    case Esquema::Nenhum: break;
    }
}

// ---- engine hooks -----------------------------------------------------------

void DisplayAvaliacao::MostraForca(double kgf)
{
    // The sign is dropped: the labels show the magnitude, in kgf with three decimals and in N with
    // one.
    const double forca = std::fabs(kgf);
    Define(LForcaKgf, numeros::Fixo(forca, 3));
    Define(LForcaN, numeros::Fixo(forca * FatorNewton, 1));

    const SinalizacaoForca::Sinal sinal = m_sinalizacao.Forca(forca);
    // SinalizacaoForca decides the number of beeps for this reading; a label whose colour entry is
    // empty keeps its current colour.
    for (int i = 0; i < sinal.toques; ++i)
        m_som.Toca(QStringLiteral("bass.wav"));
    for (auto [r, rotulo] : {std::pair{SinalizacaoForca::Kgf, LForcaKgf}, std::pair{SinalizacaoForca::Newton, LForcaN}}) {
        if (const std::optional<SinalizacaoForca::CorRotulo> cor = sinal.cores[r])
            Colore(rotulo, *cor == SinalizacaoForca::CorRotulo::Vermelha ? CorVermelha
                           : *cor == SinalizacaoForca::CorRotulo::Verde  ? CorVerde
                                                                         : CorNeutra);
    }

    // MarcasPico returns a batch of peak marks only on some samples; it is called on every sample.
    if (const std::optional<MarcasPico::Lote> lote = m_marcas.Amostra(m_escala))
        AcrescentaMarcas(*lote);
}

void DisplayAvaliacao::MostraRamo(const QString &texto) { Define(esq, texto); }
void DisplayAvaliacao::MostraContracao(const QString &texto) { Define(l133, texto); }
void DisplayAvaliacao::MostraCiclos(int ciclos) { Define(Label4, QString::number(ciclos)); }
void DisplayAvaliacao::MostraNumeroContracao(int numero) { Define(LNumeroContracao, QString::number(numero)); }

void DisplayAvaliacao::AtualizaRelogio(int minutos, int segundos)
{
    // The hours field is always "00".
    Define(Relogio, QStringLiteral("00:") + FormataNumero(2, 0, minutos) + QLatin1Char(':')
                        + FormataNumero(2, 0, segundos));
}

void DisplayAvaliacao::PontoGrafico(double kgf, Cor cor)
{
    // Only chart setting 1 feeds the live curve.
    if (m_cfg.Grafico != 1)
        return;
    const double valor = kgf * m_fatorUnidade;
    grafico::Grafico &g = G(GLinha);
    grafico::Serie &curva = g.SerieN(0);
    curva.AdicionaY(valor, CorDe(CorPontoAoVivo(m_cfg, cor)));
    // With GraficoEstatico 1 the oldest points are dropped, so the curve scrolls and keeps
    // m_janelaPontos points.
    if (m_cfg.GraficoEstatico == 1)
        while (curva.Contagem() > m_janelaPontos)
            curva.RemovePrimeiro();
    // When EscalaAoVivo returns a new limit, the Y axis widens symmetrically to it.
    if (const std::optional<double> limite = m_escala.Ponto(valor)) {
        g.EixoY.Minimo = -*limite;
        g.EixoY.Maximo = *limite;
    }
}

void DisplayAvaliacao::AcrescentaMarcas(const MarcasPico::Lote &lote)
{
    grafico::Grafico &g = G(GLinha);
    grafico::Serie &marcas = g.SerieN(1);
    const grafico::Serie &curva = g.SerieN(0);
    // Marks go one place past the last curve point, or at 0 when the curve is empty; a negative
    // peak is drawn mirrored below zero.
    const double x = curva.Contagem() > 0 ? curva.X(curva.Contagem() - 1) + 1 : 0;
    marcas.Adiciona(x, lote.positivo, QColor(120, 0, 160));
    if (lote.negativo)
        marcas.Adiciona(x, -*lote.negativo, QColor(120, 0, 160));
    // The batch says how many of the oldest marks to drop, and the loop stops early when no marks
    // are left.
    for (int i = lote.remover; i > 0 && marcas.Contagem() > 0; --i)
        marcas.RemovePrimeiro();
}

DisplayAvaliacao::GraficoId DisplayAvaliacao::GraficoContracao(bool contraria, const QString &lateral) const
{
    // Any side other than "Esquerda", "Sem Lateralidade" included, maps to the right-hand charts.
    const bool esquerda = lateral == QLatin1String("Esquerda");
    if (contraria)
        return esquerda ? GLExtensaoEsquerda : GLExtensaoDireita;
    return esquerda ? GLFlexaoEsquerda : GLFlexaoDireita;
}

void DisplayAvaliacao::PontoContracao(double kgf, bool contraria, const QString &lateral)
{
    if (m_cfg.Grafico != 2)
        return;
    const GraficoId id = GraficoContracao(contraria, lateral);
    const double valor = kgf * m_fatorUnidade;
    // id minus GLFlexaoDireita gives 0 to 3, the chart's rotation in m_curvas, whose Atual picks
    // the series that receives the point.
    G(id).SerieN(m_curvas[std::size_t(id - GLFlexaoDireita)].Atual()).AdicionaY(valor, QColor());
    // A new top is applied to all four per-contraction charts, so they keep one common scale.
    if (const std::optional<double> topo = m_escala.PontoContracao(valor))
        for (GraficoId c : {GLFlexaoDireita, GLFlexaoEsquerda, GLExtensaoDireita, GLExtensaoEsquerda})
            G(c).EixoY.Maximo = *topo;
}

void DisplayAvaliacao::ContracaoCompleta(const ResumoContracao &r)
{
    // The mean goes to TorqueNm with three decimals and, times FatorNewton, to TorqueKgfmkg; the
    // contraction time goes to TorqueKgfm.
    Define(TorqueNm, numeros::Fixo(r.Media, 3));
    Define(TorqueKgfmkg, numeros::Fixo(r.Media * FatorNewton, 1));
    Define(TorqueKgfm, numeros::Fixo(r.TempoContracao, 3));
    // With CalcTorque the peak and the mean are multiplied by FatorNewton and by the lever arm;
    // without it both show "0".
    if (m_cfg.CalcTorque) {
        Define(LForcaKgfKg, numeros::Fixo(r.Pico * FatorNewton * m_cfg.Alavanca, 1));
        Define(LForcaNKg, numeros::Fixo(r.Media * FatorNewton * m_cfg.Alavanca, 1));
    } else {
        Define(LForcaKgfKg, QStringLiteral("0"));
        Define(LForcaNKg, QStringLiteral("0"));
    }

    // Bars of the peak and the mean, red on the right side and yellow on the left.
    const double fator = m_fatorUnidade;
    const QColor cor = r.Lateral == QLatin1String("Esquerda") ? CorEsquerda : CorDireita;
    // Flexion and extension bars are counted separately, and the count, formatted as two digits,
    // labels the new bar.
    int &contagem = r.Contraria ? m_barrasExtensao : m_barrasFlexao;
    ++contagem;
    const QString rotulo = FormataNumero(2, 0, contagem);
    for (auto [id, valor] : {std::pair{r.Contraria ? GBMaxExtensao : GBMaxFlexao, r.Pico},
                             std::pair{r.Contraria ? GBMedExtensao : GBMedFlexao, r.Media}}) {
        grafico::Serie &barras = G(id).SerieN(0);
        barras.AdicionaY(valor * fator, cor);
        barras.DefineRotulo(barras.Contagem() - 1, rotulo);
    }

    // The bars are added under every chart setting; only setting 2 rotates the per-contraction
    // curves.
    if (m_cfg.Grafico != 2)
        return;
    // The next curve of that chart; only the last SobreL stay drawn.
    const GraficoId id = GraficoContracao(r.Contraria, r.Lateral);
    grafico::Grafico &g = G(id);
    // Proxima moves the rotation on and returns the series to clear, so that only the last SobreL
    // curves stay drawn.
    for (int serie : m_curvas[std::size_t(id - GLFlexaoDireita)].Proxima(m_cfg.SobreL))
        g.SerieN(serie).Limpa();
}

void DisplayAvaliacao::MostraPico(double pico, double tempoPico, bool negativo, bool valorAtualizado)
{
    // The peak figures change only when the engine reports a new value; the time and the colours
    // change on every call.
    if (valorAtualizado) {
        Define(LForcaMaximaN, numeros::Fixo(pico * FatorNewton, 1));
        Define(LForcaMaxKGF, numeros::Fixo(pico, 3));
    }
    Define(LTForcaMax, numeros::Fixo(tempoPico, 3));
    // A negative peak turns the three peak labels red; otherwise they are green.
    const QColor cor = negativo ? CorVermelha : CorVerde;
    for (Rotulo r : {LForcaMaximaN, LForcaMaxKGF, LTForcaMax})
        Colore(r, cor);
}

void DisplayAvaliacao::ColoreUltimoPonto(Cor cor)
{
    // An empty curve has no last point, so nothing is coloured.
    grafico::Serie &curva = G(GLinha).SerieN(0);
    if (curva.Contagem() > 0)
        curva.ColoreUltimo(CorDe(cor));
}

void DisplayAvaliacao::ColoreSerie(Cor cor)
{
    // The colour applies to the whole live series.
    G(GLinha).SerieN(0).DefineCor(CorDe(cor));
}
