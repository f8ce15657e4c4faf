// vyrax-cli grafico: draws one example of each kind of chart the program
// shows into a PNG picture, so the chart component can be looked at without
// a database or an evaluation.

#include "Comandos.h"

#include "Grafico.h"

#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

using namespace grafico;

namespace {

const QColor Verde(0, 155, 39);
const QColor Vermelho(Qt::red);
const QColor Azul(Qt::blue);
const QColor Marinho(0, 0, 128);
const QColor Amarelo(230, 190, 0);

// Force of an effort that rises, holds and falls over `duracao` samples.
double Esforco(int i, int duracao, double pico)
{
    return pico * std::pow(std::sin(std::numbers::pi * i / duracao), 2);
}

// The last two seconds at 600 Hz of alternating efforts, with the peak of
// every batch of a tenth of a second as marks.
void CurvaAoVivo(Grafico &g)
{
    g.DefineTitulo(QStringLiteral("Gráfico de F (kgf) Geral"));
    g.DefineEixoY(-80, 80);
    g.EixoX.Formato = QStringLiteral("#,##0");
    Serie &curva = g.NovaSerie(TipoSerie::Linha);
    Serie &picos = g.NovaSerie(TipoSerie::Pontos);
    picos.DefineCor(Qt::black);
    double maiorPositivo = 0;
    double maiorNegativo = 0;
    for (int i = 0; i < 1200; ++i) {
        const int fase = i / 300;
        const double f = fase % 2 == 0 ? Esforco(i % 300, 300, 52 + fase * 3) : -Esforco(i % 300, 300, 38);
        const bool pausa = std::fabs(f) < 2;
        curva.AdicionaY(f, pausa ? Azul : (f > 0 ? Verde : Vermelho));
        maiorPositivo = std::max(maiorPositivo, f);
        maiorNegativo = std::min(maiorNegativo, f);
        if ((i + 1) % 60 == 0) {
            picos.Adiciona(i, maiorPositivo);
            picos.Adiciona(i, maiorNegativo);
        }
    }
}

// Every contraction as its own curve from the origin; the legend names the first ones.
void Sobreposicao(Grafico &g)
{
    g.DefineTitulo(QStringLiteral("Flexão D Força (kgf)"));
    g.DefineLegenda(true);
    g.DefineEixoY(0, 65);
    g.EixoX.Formato = QStringLiteral("0");
    for (int n = 0; n < 102; ++n) {
        Serie &s = g.NovaSerie(TipoSerie::Linha);
        s.DefineEspessura(2);
        s.Adiciona(0, 0);
        if (n >= 12)
            continue;
        s.DefineTitulo(QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0')));
        const int duracao = 700 + 37 * n;
        for (int i = 1; i < duracao; ++i)
            s.AdicionaY(Esforco(i, duracao, 55 - 2.5 * n) * (1 + 0.03 * std::sin(i * 0.05)));
        s.AdicionaY(0);
    }
}

// Peaks per contraction coloured by side and direction, with value marks and
// the legend series that carry no bars.
void Barras(Grafico &g)
{
    g.DefineTitulo(QStringLiteral("Força Max (kgf)\nOrdenado por realização"));
    g.DefineLegenda(true);
    g.EixoY.Formato = QStringLiteral("#,##0.0");
    Serie &barras = g.NovaSerie(TipoSerie::Barras);
    barras.DefineFormatoMarcas(QStringLiteral("#,##0.0"));
    barras.DefineLarguraBarra(1);
    const QColor cores[] = {Verde, Vermelho, Marinho, Amarelo};
    for (int i = 0; i < 12; ++i) {
        barras.Adiciona(i + 1, 48.3 - 1.7 * i + (i % 2 ? -9.45 : 0) + (i % 4 >= 2 ? -4.2 : 0), cores[i % 4]);
        barras.DefineRotulo(i, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    const QString titulos[] = {QStringLiteral("Flexão Direita"), QStringLiteral("Extensão Direita"),
                               QStringLiteral("Flexão Esquerda"), QStringLiteral("Extensão Esquerda")};
    for (int n = 0; n < 4; ++n) {
        Serie &legenda = g.NovaSerie(TipoSerie::Barras);
        legenda.DefineTitulo(titulos[n]);
        legenda.DefineCor(cores[n]);
    }
}

// A whole evaluation of 144000 samples, coloured by direction and rest, with
// one lone spike that must show.
void SerieLonga(Grafico &g)
{
    g.DefineTitulo(QStringLiteral("Gráfico Geral\n Força (kgf)"));
    g.EixoX.Formato = QStringLiteral("#,##0");
    Serie &s = g.NovaSerie(TipoSerie::Linha);
    s.DefineEspessura(2);
    for (int i = 0; i < 144000; ++i) {
        const int ciclo = i / 6000;
        const int dentro = i % 6000;
        double f = 0;
        QColor cor = Azul;
        if (dentro < 2400) {
            f = Esforco(dentro, 2400, 40 + 10 * std::sin(ciclo * 0.7)) + 0.4 * std::sin(i * 0.9);
            cor = Verde;
        } else if (dentro >= 3000 && dentro < 5400) {
            f = -Esforco(dentro - 3000, 2400, 30 + 6 * std::cos(ciclo * 0.5)) + 0.4 * std::sin(i * 0.9);
            cor = Vermelho;
        }
        s.Adiciona(i + 1, i == 100001 ? 75 : f, cor);
    }
}

// The calibration tool's plot: one orange curve over the sample number, with axis titles.
void Ferramenta(Grafico &g)
{
    g.EixoX.Titulo = QStringLiteral("Amostra");
    g.EixoX.Formato = QStringLiteral("0.0");
    g.EixoY.Titulo = QStringLiteral("Força");
    Serie &s = g.NovaSerie(TipoSerie::Linha);
    s.DefineCor(QColor(255, 128, 0));
    for (int i = 1; i <= 600; ++i)
        s.Adiciona(i, 12.5 + Esforco(i % 200, 200, 7.25) + 0.05 * std::sin(i * 1.3));
}

const std::map<QString, std::function<void(Grafico &)>> &Exemplos()
{
    static const std::map<QString, std::function<void(Grafico &)>> exemplos = {
        {QStringLiteral("curva"), CurvaAoVivo},
        {QStringLiteral("sobreposicao"), Sobreposicao},
        {QStringLiteral("barras"), Barras},
        {QStringLiteral("longa"), SerieLonga},
        {QStringLiteral("ferramenta"), Ferramenta},
    };
    return exemplos;
}

QString NomesExemplos()
{
    QStringList nomes;
    for (const auto &[nome, monta] : Exemplos())
        nomes << nome;
    return nomes.join(QStringLiteral(", "));
}

int Falha(const QString &mensagem, int codigo = 2)
{
    QTextStream(stderr) << "vyrax-cli grafico: " << mensagem << '\n';
    return codigo;
}

} // namespace

// vyrax-cli grafico --exemplo NOME --saida ARQ.png
int ComandoGrafico(const QStringList &argumentos)
{
    QString exemplo;
    QString saida;
    for (qsizetype i = 0; i + 1 < argumentos.size(); i += 2) {
        if (argumentos[i] == QLatin1String("--exemplo"))
            exemplo = argumentos[i + 1];
        else if (argumentos[i] == QLatin1String("--saida"))
            saida = argumentos[i + 1];
        else
            return Falha(QStringLiteral("opção desconhecida: ") + argumentos[i]);
    }
    if (exemplo == QLatin1String("ajuda")) {
        QTextStream(stdout) << "exemplos: " << NomesExemplos() << '\n';
        return 0;
    }
    if (argumentos.size() % 2 != 0 || exemplo.isEmpty() || saida.isEmpty())
        return Falha(QStringLiteral("uso: %1 (NOME: %2)").arg(QString::fromUtf8(UsoGrafico), NomesExemplos()));
    const auto achado = Exemplos().find(exemplo);
    if (achado == Exemplos().end())
        return Falha(QStringLiteral("exemplo desconhecido: ") + exemplo + QStringLiteral(" (exemplos: ") +
                     NomesExemplos() + u')');

    Grafico g;
    achado->second(g);
    // The size of the chart window's picture.
    QImage imagem(995, 512, QImage::Format_RGB32);
    {
        QPainter p(&imagem);
        Desenha(g, p, QRectF(imagem.rect()));
    }
    if (!imagem.save(saida, "PNG"))
        return Falha(QStringLiteral("não foi possível gravar ") + saida, 1);
    QTextStream(stdout) << "Gráfico gravado: " << saida << '\n';
    return 0;
}
