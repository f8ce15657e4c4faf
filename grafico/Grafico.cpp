#include "Grafico.h"

#include "Numeros.h"

#include <algorithm>
#include <bit>

namespace grafico {

namespace {

// Distinct colours for series that are given none, in the order they are created.
const QRgb PaletaSeries[] = {
    qRgb(220, 40, 40),  qRgb(0, 155, 39),  qRgb(30, 90, 200),  qRgb(240, 170, 0),
    qRgb(140, 60, 170), qRgb(0, 150, 150), qRgb(120, 80, 40),  qRgb(230, 100, 170),
    qRgb(90, 90, 90),   qRgb(150, 190, 0), qRgb(0, 0, 128),    qRgb(200, 100, 0),
};

void Junta(Extremos &total, const Extremos &parte)
{
    if (total.PontoMinimo < 0) {
        total = parte;
        return;
    }
    if (parte.Minimo < total.Minimo) {
        total.Minimo = parte.Minimo;
        total.PontoMinimo = parte.PontoMinimo;
    }
    if (parte.Maximo > total.Maximo) {
        total.Maximo = parte.Maximo;
        total.PontoMaximo = parte.PontoMaximo;
    }
}

} // namespace

Serie::Serie(TipoSerie tipo, QColor cor, quint64 *versao)
    : m_tipo(tipo), m_versao(versao), m_cor(cor), m_marcas(tipo == TipoSerie::Barras),
      m_espessura(tipo == TipoSerie::Pontos ? 3 : 1)
{
}

void Serie::Adiciona(double x, double y, QColor cor)
{
    const qint64 n = m_primeiroAbsoluto + m_pontos.Tamanho();
    if (m_pontos.Tamanho() > 0 && x < m_pontos[m_pontos.Tamanho() - 1].X)
        m_xCrescente = false;
    m_pontos.Adiciona(Ponto{x, y, cor.isValid() ? cor.rgb() : 0, cor.isValid()});

    // Every block whose last point this is gets its extremes from its two halves.
    for (int k = 1; ((n + 1) & ((qint64(1) << k) - 1)) == 0; ++k) {
        if (int(m_niveis.size()) < k) {
            m_niveis.emplace_back();
            m_baseNivel.push_back(0);
        }
        Extremos bloco;
        const qint64 metade = qint64(1) << (k - 1);
        for (qint64 filho = (n >> k) * 2; filho <= (n >> k) * 2 + 1; ++filho) {
            // A half whose points were all deleted meanwhile no longer counts.
            if (k == 1) {
                if (filho < m_primeiroAbsoluto)
                    continue;
                const Ponto &p = m_pontos[filho - m_primeiroAbsoluto];
                Junta(bloco, Extremos{p.Y, p.Y, filho, filho});
            } else {
                const Anel<Extremos> &abaixo = m_niveis[size_t(k - 2)];
                if (filho < m_baseNivel[size_t(k - 2)] || (filho + 1) * metade - 1 < m_primeiroAbsoluto)
                    continue;
                Junta(bloco, abaixo[filho - m_baseNivel[size_t(k - 2)]]);
            }
        }
        Anel<Extremos> &nivel = m_niveis[size_t(k - 1)];
        if (nivel.Tamanho() == 0)
            m_baseNivel[size_t(k - 1)] = n >> k;
        nivel.Adiciona(bloco);
    }
    muda();
}

void Serie::AdicionaY(double y, QColor cor)
{
    Adiciona(m_pontos.Tamanho() == 0 ? 0 : m_pontos[m_pontos.Tamanho() - 1].X + 1, y, cor);
}

void Serie::RemovePrimeiro()
{
    if (m_pontos.Tamanho() == 0)
        return;
    if (!m_rotulos.isEmpty())
        m_rotulos.remove(m_primeiroAbsoluto);
    m_pontos.RemovePrimeiro();
    ++m_primeiroAbsoluto;
    // A block is wholly gone exactly when the oldest point crosses its end.
    for (int k = 1; k <= int(m_niveis.size()) && (m_primeiroAbsoluto & ((qint64(1) << k) - 1)) == 0; ++k) {
        Anel<Extremos> &nivel = m_niveis[size_t(k - 1)];
        qint64 &base = m_baseNivel[size_t(k - 1)];
        while (nivel.Tamanho() > 0 && base < (m_primeiroAbsoluto >> k)) {
            nivel.RemovePrimeiro();
            ++base;
        }
    }
    if (m_pontos.Tamanho() == 0)
        m_xCrescente = true;
    muda();
}

void Serie::Limpa()
{
    m_pontos.Limpa();
    for (Anel<Extremos> &nivel : m_niveis)
        nivel.Limpa();
    m_primeiroAbsoluto = 0;
    m_xCrescente = true;
    m_rotulos.clear();
    muda();
}

QColor Serie::CorPonto(int i) const
{
    const Ponto &p = m_pontos[i];
    return p.CorPropria ? QColor(p.Cor) : m_cor;
}

void Serie::ColoreUltimo(QColor cor)
{
    if (m_pontos.Tamanho() == 0)
        return;
    Ponto &p = m_pontos[m_pontos.Tamanho() - 1];
    p.Cor = cor.isValid() ? cor.rgb() : 0;
    p.CorPropria = cor.isValid();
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
    qint64 a = m_primeiroAbsoluto + std::max(primeiro, 0);
    const qint64 b = m_primeiroAbsoluto + std::min(ultimo, Contagem() - 1);
    while (a <= b) {
        // The largest block that starts at a and ends inside the run.
        const int alinhado = a == 0 ? 63 : std::countr_zero(quint64(a));
        const int cabe = std::bit_width(quint64(b - a + 1)) - 1;
        const int k = std::min({alinhado, cabe, int(m_niveis.size())});
        if (k == 0) {
            const double y = m_pontos[a - m_primeiroAbsoluto].Y;
            Junta(total, Extremos{y, y, a, a});
        } else {
            Junta(total, m_niveis[size_t(k - 1)][(a >> k) - m_baseNivel[size_t(k - 1)]]);
        }
        a += qint64(1) << k;
    }
    if (total.PontoMinimo >= 0) {
        total.PontoMinimo -= m_primeiroAbsoluto;
        total.PontoMaximo -= m_primeiroAbsoluto;
    }
    return total;
}

int Serie::PrimeiroComXMaiorOuIgual(double x) const
{
    int baixo = 0;
    int alto = Contagem();
    while (baixo < alto) {
        const int meio = baixo + (alto - baixo) / 2;
        if (m_pontos[meio].X < x)
            baixo = meio + 1;
        else
            alto = meio;
    }
    return baixo;
}

Grafico::Grafico() = default;

Serie &Grafico::NovaSerie(TipoSerie tipo)
{
    const QColor cor(PaletaSeries[m_series.size() % std::size(PaletaSeries)]);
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
    if (EixoX != m_eixoXVisto || EixoY != m_eixoYVisto) {
        m_eixoXVisto = EixoX;
        m_eixoYVisto = EixoY;
        ++m_versao;
    }
    return m_versao;
}

QString FormataNumero(double valor, const QString &formato)
{
    return numeros::ComPadrao(valor, formato);
}

} // namespace grafico
