/*
 * Paints one evaluation's analysis page for the band layer. RelatorioAnalise wraps a single title
 * band of page height whose painter calls Pinta with the shared input and analysis. Pinta writes
 * the heading and method line, then a table with one row per direction and side, then one symmetry
 * line per pair of sides. Below these come up to four best-repetition curves in a two-by-two grid.
 * Positions are absolute: the text grows down from y = 58, while the charts always start at
 * TopoCurvas.
 */
#include "RelatorioAnalise.h"

#include "GraficosAnalise.h"
#include "Grafico.h"
#include "Numeros.h"

#include <QFontMetricsF>
#include <QPainter>

namespace analise {

namespace {

using bandas::LarguraBanda;

// These are the band height, the y where the curves start and the curve count. Two rows of 285
// starting at 210 end the second chart at 775, under 790.
constexpr double AlturaPagina = 790;
constexpr double TopoCurvas = 210;
constexpr int CurvasNaPagina = 4;

QFont Fonte(int pixels, bool negrito = false)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(negrito);
    f.setStyleStrategy(QFont::PreferNoShaping); // the PDF's text reads as written
    return f;
}

// Draws one line clipped to the width with an ellipsis, in a top-aligned box one line plus 2 high,
// so a long name never runs into the next column.
void Texto(QPainter &p, double x, double y, double largura, const QString &s, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    const QFontMetricsF medidas(p.font());
    p.drawText(QRectF(x, y, largura, medidas.height() + 2), int(alinhamento | Qt::AlignTop) | Qt::TextSingleLine,
               medidas.elidedText(s, Qt::ElideRight, largura));
}

// An absent value prints as "—"; any other value prints with the given decimals.
QString Numero(double valor, int casas) { return Tem(valor) ? numeros::Fixo(valor, casas) : QStringLiteral("—"); }

struct Coluna {
    QString Titulo;
    double Largura;
};

// The widths sum to 718, the width of two 359-wide charts side by side. Each cell is drawn 2
// narrower than its column, and the order must match the cells of each row.
const std::array<Coluna, 10> Colunas{{{QStringLiteral("Sentido"), 96},
                                      {QStringLiteral("Lateral"), 80},
                                      {QStringLiteral("Rep."), 30},
                                      {QStringLiteral("Pico (N)"), 66},
                                      {QStringLiteral("CV (%)"), 56},
                                      {QStringLiteral("Pico 3m"), 64},
                                      {QStringLiteral("RFD 0–100 3m"), 88},
                                      {QStringLiteral("RFD pico 3m"), 76},
                                      {QStringLiteral("Imp. 0–200 3m"), 92},
                                      {QStringLiteral("Confiáveis"), 70}}};

void Pinta(QPainter &p, const Entrada &e, const Analise &a)
{
    p.setPen(Qt::black);
    p.setFont(Fonte(14, true));
    Texto(p, 0, 0, LarguraBanda, QStringLiteral("Análise força–tempo"));
    p.setFont(Fonte(10));
    // An empty analysis prints only its message under the heading, with no table, symmetry or
    // curves.
    if (a.Vazia()) {
        Texto(p, 0, 24, LarguraBanda, a.Mensagem);
        return;
    }
    Texto(p, 0, 22, LarguraBanda,
          QStringLiteral("Início da contração: %1 · %2 Hz · %3 contrações")
              .arg(a.Metodo.Nome())
              .arg(a.Frequencia)
              .arg(a.Contracoes.size()));
    Texto(p, 0, 36, LarguraBanda,
          QStringLiteral("Pico e CV de todas as repetições; 3m: média das 3 repetições de maior pico; "
                         "RFD em N/s, impulso em N·s."));
    double y = 58;
    p.setFont(Fonte(10, true));
    double x = 0;
    for (const Coluna &c : Colunas) {
        // The first column is left-aligned and the rest are centred, the same as in the rows
        // below.
        Texto(p, x, y, c.Largura - 2, c.Titulo, x == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
        x += c.Largura;
    }
    y += 16;
    p.drawLine(QPointF(0, y), QPointF(LarguraBanda, y));
    y += 3;
    p.setFont(Fonte(10));
    for (const Grupo &g : a.Grupos) {
        int confiaveis = 0;
        // Counts the group's repetitions whose every value is reliable.
        for (int i : g.Contracoes)
            confiaveis += a.Contracoes[size_t(i)].TodaConfiavel() ? 1 : 0;
        // Mean and CV of the peak cover all repetitions; the other figures come from the best
        // three.
        const QStringList celulas{g.Texto,
                                  g.Lateral,
                                  QString::number(g.Contracoes.size()),
                                  Numero(g.Resumos[ForcaPico].Media, 1),
                                  Numero(g.Resumos[ForcaPico].CV, 1),
                                  Numero(g.Resumos[ForcaPico].Melhores3, 1),
                                  Numero(g.Resumos[Rfd100].Melhores3, 0),
                                  Numero(g.Resumos[RfdPico].Melhores3, 0),
                                  Numero(g.Resumos[Impulso200].Melhores3, 3),
                                  QStringLiteral("%1 de %2").arg(confiaveis).arg(g.Contracoes.size())};
        x = 0;
        for (size_t k = 0; k < Colunas.size(); ++k) {
            Texto(p, x, y, Colunas[k].Largura - 2, celulas[qsizetype(k)], k == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
            x += Colunas[k].Largura;
        }
        y += 15;
    }
    p.drawLine(QPointF(0, y + 2), QPointF(LarguraBanda, y + 2));
    y += 10;
    for (const Simetria &s : a.Simetrias) {
        Texto(p, 0, y, LarguraBanda,
              QStringLiteral("Simetria %1 (%2 × %3): pico %4 %, RFD 0–100 %5 %, impulso 0–200 %6 % (o mais fraco ÷ o mais forte)")
                  .arg(s.Texto, s.LadoA, s.LadoB, Numero(s.Indice[0], 1), Numero(s.Indice[1], 1), Numero(s.Indice[2], 1)));
        y += 15;
    }
    if (a.Simetrias.empty())
        Texto(p, 0, y, LarguraBanda, QStringLiteral("Só um lado foi avaliado: sem simetria."));

    // The curve of the best repetition of each direction and side.
    for (size_t k = 0; k < a.Grupos.size() && k < CurvasNaPagina; ++k) {
        grafico::Grafico g;
        MontaCurva(g, e, a, a.Grupos[k].MelhorContracao);
        g.DefineTitulo(QStringLiteral("%1 %2 · melhor: contração %3")
                           .arg(a.Grupos[k].Texto, a.Grupos[k].Lateral)
                           .arg(a.Contracoes[size_t(a.Grupos[k].MelhorContracao)].Numero));
        grafico::Desenha(g, p, QRectF(double(k % 2) * 359, TopoCurvas + double(k / 2) * 285, 359, 280));
    }
}

} // namespace

bandas::Relatorio RelatorioAnalise(std::shared_ptr<const Entrada> entrada, std::shared_ptr<const Analise> analise)
{
    bandas::Relatorio r;
    r.Nome = QStringLiteral("RA");
    r.NovaPagina = true;
    // The painter's lambda holds both shared pointers, so the data stay alive as long as the
    // report keeps the band.
    r.Titulos.push_back({AlturaPagina, [entrada, analise](QPainter &p, const bandas::Sistema &) {
                             Pinta(p, *entrada, *analise);
                         }});
    return r;
}

bandas::Relatorio RelatorioAnalise(Tfdados &dados, int avaliacao)
{
    auto entrada = std::make_shared<Entrada>();
    QString erro;
    // A read failure is kept in the input's Problema instead of ending here, so a page is still
    // built for the evaluation.
    if (!CarregaEntrada(dados, avaliacao, *entrada, &erro))
        entrada->Problema = erro;
    // A default-constructed MetodoInicio selects the default onset method.
    auto analisada = std::make_shared<const Analise>(Analisa(*entrada, {}));
    return RelatorioAnalise(std::move(entrada), std::move(analisada));
}

} // namespace analise
