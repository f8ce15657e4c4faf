/*
 * Holds the points of each chart series and answers queries on them. X values stay implicit while
 * points arrive evenly spaced. Per-point colours are byte indices into a palette until that
 * palette passes 256 colours. A min/max envelope per block of Bloco points lets extreme queries
 * skip whole blocks. Points are kept by absolute number (m_primeiroAbsoluto plus index), so labels
 * and blocks keep their place when the oldest points are dropped. Every change to a series bumps
 * the counter owned by its Grafico through the pointer given at construction, and Grafico::Versao
 * also bumps it when the public axes differ from the copies it saw last.
 */
#include "Grafico.h"

#include "Numeros.h"

#include <algorithm>
#include <cmath>

namespace grafico {

namespace {

// Distinct colours for series that are given none, in the order they are created.
const QRgb PaletaSeries[] = {
    qRgb(220, 40, 40),  qRgb(0, 155, 39),  qRgb(30, 90, 200),  qRgb(240, 170, 0),
    qRgb(140, 60, 170), qRgb(0, 150, 150), qRgb(120, 80, 40),  qRgb(230, 100, 170),
    qRgb(90, 90, 90),   qRgb(150, 190, 0), qRgb(0, 0, 128),    qRgb(200, 100, 0),
};

} // namespace

// Bars show value marks by default, and point series start with radius 3 instead of width 1.
Serie::Serie(TipoSerie tipo, QColor cor, quint64 *versao)
    : m_tipo(tipo), m_versao(versao), m_cor(cor), m_marcas(tipo == TipoSerie::Barras),
      m_espessura(tipo == TipoSerie::Pontos ? 3 : 1)
{
}

void Serie::Adiciona(double x, double y, QColor cor)
{
    const qint64 n = m_primeiroAbsoluto + m_y.Tamanho(); // the new point's absolute number
    // Once a point goes back in X, the series stays non-increasing until it empties or is cleared.
    if (m_y.Tamanho() > 0 && x < X(Contagem() - 1))
        m_xCrescente = false;
    if (!m_xExplicito) {
        // The first point sets the origin and the second sets the step. For 10, 12, 14, m_x0 is 10
        // and m_passo is 2, and 10 + 2*2 = 14 stays implicit. A next X of 17 instead of 16
        // switches to stored values. A zero or negative step switches at the second point.
        if (n == 0)
            m_x0 = x;
        else if (n == 1)
            m_passo = x - m_x0;
        // Only a value the formula gives back exactly stays implicit.
        if (!(m_passo > 0 || n == 0) || m_x0 + double(n) * m_passo != x)
            tornaXExplicito();
    }
    // tornaXExplicito already copied the earlier X values, so only the new one is appended here.
    if (m_xExplicito)
        m_x.Adiciona(x);
    m_y.Adiciona(y);
    // The colour queue in use must keep one entry per point, aligned with m_y.
    if (m_coresLargasAtivas)
        m_coresLargas.Adiciona(0);
    else if (!m_paleta.empty())
        m_cores.Adiciona(0);
    if (cor.isValid())
        defineCorPonto(Contagem() - 1, cor);

    // The envelope of the block this point falls in; NaN is never an extreme.
    const auto posicao = quint8(n % Bloco);
    // With Bloco 64, point 130 sits at position 2 of block 2, and position 0 starts a fresh
    // envelope.
    if (posicao == 0)
        m_aberto = Envelope{SemValor, SemValor};
    if (!std::isnan(y)) {
        if (m_aberto.Minimo == SemValor || y < m_abertoMinimo) {
            m_aberto.Minimo = posicao;
            m_abertoMinimo = y;
        }
        if (m_aberto.Maximo == SemValor || y > m_abertoMaximo) {
            m_aberto.Maximo = posicao;
            m_abertoMaximo = y;
        }
    }
    // The last position closes the block. The base is taken from the first block closed while none
    // are kept.
    if (posicao == Bloco - 1) {
        if (m_blocos.Tamanho() == 0)
            m_baseBloco = n / Bloco;
        m_blocos.Adiciona(m_aberto);
    }
    muda();
}

void Serie::tornaXExplicito()
{
    m_x.Limpa();
    // Reserving to m_y's capacity lets both queues grow alike.
    m_x.Reserva(qsizetype(m_y.Capacidade()));
    // m_xExplicito is still false here, so X(i) computes each value from the formula.
    for (int i = 0; i < Contagem(); ++i)
        m_x.Adiciona(X(i));
    m_xExplicito = true;
}

void Serie::defineCorPonto(int i, QColor cor)
{
    // An invalid colour is stored as 0, which every reader takes as the series colour.
    const QRgb rgb = cor.isValid() ? cor.rgb() : 0;
    if (m_coresLargasAtivas) {
        m_coresLargas[i] = rgb;
        return;
    }
    // The palette is only built for the first real colour: entry 0 is the series colour, and every
    // earlier point is back-filled with 0.
    if (m_paleta.empty()) {
        if (rgb == 0)
            return;
        m_paleta.push_back(0);
        m_cores.Reserva(qsizetype(m_y.Capacidade()));
        for (int k = 0; k < Contagem(); ++k)
            m_cores.Adiciona(0);
    }
    const auto achada = std::find(m_paleta.begin(), m_paleta.end(), rgb);
    if (achada != m_paleta.end()) {
        m_cores[i] = quint8(achada - m_paleta.begin());
        return;
    }
    // Indices 0 to 255 fit in a quint8 entry.
    if (m_paleta.size() < 256) {
        m_cores[i] = quint8(m_paleta.size());
        m_paleta.push_back(rgb);
        return;
    }
    // More colours than a byte tells apart: each point keeps its own.
    m_coresLargas.Reserva(qsizetype(m_y.Capacidade()));
    for (int k = 0; k < Contagem(); ++k)
        m_coresLargas.Adiciona(m_paleta[m_cores[k]]);
    m_cores = {};
    m_paleta = {};
    m_coresLargasAtivas = true;
    m_coresLargas[i] = rgb;
}

void Serie::AdicionaY(double y, QColor cor)
{
    Adiciona(Contagem() == 0 ? 0 : X(Contagem() - 1) + 1, y, cor);
}

void Serie::RemovePrimeiro()
{
    if (Contagem() == 0)
        return;
    // Labels are keyed by absolute number, so only the oldest point's label goes.
    if (!m_rotulos.isEmpty())
        m_rotulos.remove(m_primeiroAbsoluto);
    m_y.RemovePrimeiro();
    if (m_xExplicito)
        m_x.RemovePrimeiro();
    if (m_coresLargasAtivas)
        m_coresLargas.RemovePrimeiro();
    else if (!m_paleta.empty())
        m_cores.RemovePrimeiro();
    ++m_primeiroAbsoluto;
    // A block goes once its last point has gone.
    while (m_blocos.Tamanho() > 0 && (m_baseBloco + 1) * Bloco <= m_primeiroAbsoluto) {
        m_blocos.RemovePrimeiro();
        ++m_baseBloco;
    }
    // An empty series cannot be out of order.
    if (Contagem() == 0)
        m_xCrescente = true;
    muda();
}

void Serie::Limpa()
{
    m_y.Limpa();
    m_x.Limpa();
    m_xExplicito = false;
    // Zeroing origin and step lets the next points be detected as evenly spaced again.
    m_x0 = m_passo = 0;
    m_cores.Limpa();
    m_coresLargas = {};
    m_paleta.clear();
    m_coresLargasAtivas = false;
    m_blocos.Limpa();
    m_baseBloco = 0;
    m_aberto = Envelope{SemValor, SemValor};
    m_primeiroAbsoluto = 0;
    m_xCrescente = true;
    m_rotulos.clear();
    muda();
}

void Serie::Reserva(int n)
{
    m_y.Reserva(n);
    if (m_xExplicito)
        m_x.Reserva(n);
    if (m_coresLargasAtivas)
        m_coresLargas.Reserva(n);
    else if (!m_paleta.empty())
        m_cores.Reserva(n);
    // One envelope per Bloco points, plus one for a partial block.
    m_blocos.Reserva(n / Bloco + 1);
}

size_t Serie::Memoria() const
{
    // Byte colour indices count one byte each.
    return m_y.Capacidade() * sizeof(double) + m_x.Capacidade() * sizeof(double) + m_cores.Capacidade()
           + m_coresLargas.Capacidade() * sizeof(QRgb) + m_paleta.capacity() * sizeof(QRgb)
           + m_blocos.Capacidade() * sizeof(Envelope);
}

QColor Serie::CorPonto(int i) const
{
    QRgb rgb = 0;
    if (m_coresLargasAtivas)
        rgb = m_coresLargas[i];
    else if (!m_paleta.empty())
        rgb = m_paleta[m_cores[i]];
    // A stored 0 means no colour of its own, so the series colour applies.
    return rgb ? QColor(rgb) : m_cor;
}

void Serie::ColoreUltimo(QColor cor)
{
    if (Contagem() == 0)
        return;
    defineCorPonto(Contagem() - 1, cor);
    muda();
}

void Serie::DefineCor(QColor cor)
{
    m_cor = cor;
    muda();
}

void Serie::DefineTitulo(const QString &titulo)
{
    m_titulo = titulo;
    muda();
}

void Serie::DefineRotulo(int i, const QString &texto)
{
    if (i < 0 || i >= Contagem())
        return;
    m_rotulos.insert(m_primeiroAbsoluto + i, texto);
    muda();
}

void Serie::DefineMarcas(bool visiveis)
{
    m_marcas = visiveis;
    muda();
}

void Serie::DefineFormatoMarcas(const QString &formato)
{
    m_formatoMarcas = formato;
    muda();
}

void Serie::DefineVisivel(bool visivel)
{
    m_visivel = visivel;
    muda();
}

void Serie::DefineEspessura(qreal espessura)
{
    m_espessura = espessura;
    muda();
}

void Serie::DefineLarguraBarra(double fracao)
{
    m_larguraBarra = std::clamp(fracao, 0.05, 1.0);
    muda();
}

Extremos Serie::ExtremosY(int primeiro, int ultimo) const
{
    Extremos total;
    // PontoMinimo below 0 marks that no value has been taken yet.
    const auto considera = [&](double y, qint64 ponto) {
        if (std::isnan(y))
            return;
        if (total.PontoMinimo < 0) {
            total = Extremos{y, y, ponto, ponto};
            return;
        }
        if (y < total.Minimo) {
            total.Minimo = y;
            total.PontoMinimo = ponto;
        }
        if (y > total.Maximo) {
            total.Maximo = y;
            total.PontoMaximo = ponto;
        }
    };
    // The bounds are clamped to the kept points and turned into absolute numbers, so block
    // alignment can be tested on them.
    qint64 a = m_primeiroAbsoluto + std::max(primeiro, 0);
    const qint64 b = m_primeiroAbsoluto + std::min(ultimo, Contagem() - 1);
    while (a <= b) {
        // A whole block inside the run has all its points kept and is closed.
        if (a % Bloco == 0 && a + Bloco - 1 <= b) {
            const Envelope e = m_blocos[a / Bloco - m_baseBloco];
            if (e.Minimo != SemValor) {
                const double minimo = m_y[a + e.Minimo - m_primeiroAbsoluto];
                const double maximo = m_y[a + e.Maximo - m_primeiroAbsoluto];
                // A strict comparison keeps an earlier equal extreme, because blocks are read in
                // order.
                if (total.PontoMinimo < 0 || minimo < total.Minimo) {
                    const bool vazio = total.PontoMinimo < 0;
                    total.Minimo = minimo;
                    total.PontoMinimo = a + e.Minimo;
                    if (vazio) {
                        total.Maximo = maximo;
                        total.PontoMaximo = a + e.Maximo;
                    }
                }
                if (maximo > total.Maximo) {
                    total.Maximo = maximo;
                    total.PontoMaximo = a + e.Maximo;
                }
            }
            a += Bloco;
            continue;
        }
        considera(m_y[a - m_primeiroAbsoluto], a);
        ++a;
    }
    // The result is turned back into indices counted from the oldest kept point.
    if (total.PontoMinimo >= 0) {
        total.PontoMinimo -= m_primeiroAbsoluto;
        total.PontoMaximo -= m_primeiroAbsoluto;
    }
    return total;
}

int Serie::PrimeiroComXMaiorOuIgual(double x) const
{
    const int n = Contagem();
    int baixo = 0;
    int alto = n;
    // Evenly spaced points: the index is computed, then checked against X itself.
    if (!m_xExplicito && m_passo > 0) {
        // With m_x0 0, step 0.5, 10 points dropped and x 7.2, ceil(14.4) - 10 gives 5. X(5) = 7.5
        // and X(4) = 7.0, so 5 stands. The two loops correct any rounding error in the estimate.
        const double estimado = std::ceil((x - m_x0) / m_passo) - double(m_primeiroAbsoluto);
        // A NaN or infinite estimate falls through to bisection.
        if (std::isfinite(estimado)) {
            int k = int(std::clamp(estimado, 0.0, double(n)));
            while (k > 0 && X(k - 1) >= x)
                --k;
            while (k < n && X(k) < x)
                ++k;
            return k;
        }
    }
    // This bisection relies on X never decreasing.
    while (baixo < alto) {
        const int meio = baixo + (alto - baixo) / 2;
        if (X(meio) < x)
            baixo = meio + 1;
        else
            alto = meio;
    }
    return baixo;
}

Grafico::Grafico() = default;

Serie &Grafico::NovaSerie(TipoSerie tipo)
{
    // Colours cycle through the fixed palette, so the thirteenth series reuses the first colour.
    const QColor cor(PaletaSeries[m_series.size() % std::size(PaletaSeries)]);
    // The Serie constructor is private, so the object is made here, where friendship gives access.
    m_series.push_back(std::unique_ptr<Serie>(new Serie(tipo, cor, &m_versao)));
    ++m_versao;
    return *m_series.back();
}

void Grafico::RemoveSeries()
{
    m_series.clear();
    ++m_versao;
}

void Grafico::LimpaPontos()
{
    for (auto &serie : m_series)
        serie->Limpa();
    ++m_versao;
}

void Grafico::DefineEixoY(double minimo, double maximo)
{
    EixoY.Automatico = false;
    EixoY.Minimo = minimo;
    EixoY.Maximo = maximo;
}

void Grafico::EixoYAutomatico()
{
    EixoY.Automatico = true;
}

void Grafico::DefineTitulo(const QString &titulo)
{
    m_titulo = titulo;
    ++m_versao;
}

void Grafico::DefineLegenda(bool visivel)
{
    m_legenda = visivel;
    ++m_versao;
}

void Grafico::DefineFundo(QColor cor)
{
    m_fundo = cor;
    ++m_versao;
}

quint64 Grafico::Versao() const
{
    // The axes are public fields changed without a setter, so a change is found by comparing with
    // the copies seen last. Those copies are mutable, so this const method can update them.
    if (EixoX != m_eixoXVisto || EixoY != m_eixoYVisto) {
        m_eixoXVisto = EixoX;
        m_eixoYVisto = EixoY;
        ++m_versao;
    }
    return m_versao;
}

QString FormataNumero(double valor, const QString &formato)
{
    // Axis labels and value marks share one formatting routine.
    return numeros::ComPadrao(valor, formato);
}

} // namespace grafico
