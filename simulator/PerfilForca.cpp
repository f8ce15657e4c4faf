#include "PerfilForca.h"

#include "Numeros.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

// The drift of the no-load reading: a slow swing, as the bridge warms and
// the room's temperature wanders.
constexpr double PeriodoDerivaS = 90.0;

// splitmix64: a well-mixed 64-bit number from any counter, so the noise of
// sample n depends only on the seed and n.
std::uint64_t Mistura(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Uniform in (0, 1].
double Uniforme(std::uint64_t x) { return (double(Mistura(x) >> 11) + 1.0) * 0x1.0p-53; }

} // namespace

double PerfilForca::Kgf(std::uint64_t n, int frequenciaHz) const
{
    if (tipo == Tipo::Arquivo)
        return valoresKgf.empty() ? 0.0 : valoresKgf[n % valoresKgf.size()];
    if (tipo == Tipo::Sequencia || frequenciaHz <= 0 || duracaoS <= 0)
        return 0.0;
    const double t = double(n) / frequenciaHz;
    const double ciclo = duracaoS + std::max(descansoS, 0.0);
    const auto esforco = std::uint64_t(t / ciclo);
    const double dentro = t - double(esforco) * ciclo;
    if (dentro >= duracaoS)
        return 0.0;
    // An amplifier's effort rises and falls without corners (sin²); the
    // deterministic profile keeps its half sine.
    const double seno = std::sin(std::numbers::pi * dentro / duracaoS);
    const double modulo = picoKgf * (tipo == Tipo::Celula ? seno * seno : seno);
    switch (sentido) {
    case Sentido::Agonista: return modulo;
    case Sentido::Antagonista: return -modulo;
    case Sentido::Alternado: break;
    }
    return esforco % 2 == 0 ? modulo : -modulo;
}

double PerfilForca::DesvioContagens(std::uint64_t n, int frequenciaHz) const
{
    if (tipo != Tipo::Celula || frequenciaHz <= 0)
        return 0.0;
    const double t = double(n) / frequenciaHz;
    const double deriva = derivaContagens * std::sin(2 * std::numbers::pi * t / PeriodoDerivaS);
    if (ruidoContagens <= 0)
        return deriva;
    // Box-Muller over two numbers drawn from (seed, n).
    const std::uint64_t chave = Mistura(semente) ^ (n * 2);
    const double u1 = Uniforme(chave);
    const double u2 = Uniforme(chave + 1);
    return deriva + ruidoContagens * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

QString PerfilForca::CarregaArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Não foi possível ler o arquivo de forças \"%1\".").arg(caminho);
    const QString texto = QString::fromUtf8(arquivo.readAll());
    std::vector<double> valores;
    int linha = 0;
    for (const QString &registro : texto.split(QLatin1Char('\n'))) {
        ++linha;
        for (const QString &campo : registro.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
            const std::optional<double> valor = numeros::LeDecimalOuPonto(campo);
            if (!valor)
                return QStringLiteral("Valor inválido \"%1\" na linha %2 de \"%3\".").arg(campo).arg(linha).arg(caminho);
            valores.push_back(*valor);
        }
    }
    if (valores.empty())
        return QStringLiteral("O arquivo de forças \"%1\" não tem valores.").arg(caminho);
    valoresKgf = std::move(valores);
    tipo = Tipo::Arquivo;
    return {};
}
