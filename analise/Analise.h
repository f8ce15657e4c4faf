#pragma once
// Force–time analysis of a stored evaluation: for every contraction the
// onset, the peak, the forces and rates of force development (RFD) at 50,
// 100 and 200 ms after the onset, the steepest RFD, the impulses, and a
// reliability mark per value; per direction and side the spread across the
// repetitions and the best ones; between the sides the symmetry. Works on
// force in newtons (kgf × 9,81), a contraction in the negative direction on
// its magnitude. No widgets: the windows, the report and vyrax-cli share it.

#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

class Tfdados;

namespace resultados {
struct BufferResultados;
}

namespace analise {

inline constexpr double Gravidade = 9.81;
inline constexpr double Ausente = std::numeric_limits<double>::quiet_NaN();
inline bool Tem(double valor) { return std::isfinite(valor); }

// How the onset threshold is set above the rest before a contraction.
struct MetodoInicio {
    enum Tipo { TresDP, CincoDP, Fixo };
    Tipo Qual = TresDP;
    double Newtons = 0; // Fixo: the threshold's height above the baseline

    // The name written on every output: "3 DP", "5 DP", "fixo 20 N".
    QString Nome(QChar decimal = QLatin1Char(',')) const;
    // The command line's spelling: "3dp", "5dp", "fixo:NEWTONS" (decimal comma
    // or point, more than 0). Empty when it is none of them.
    static std::optional<MetodoInicio> Le(const QString &texto);
    bool operator==(const MetodoInicio &) const = default;
};

// One stored sample as the analysis reads it.
struct Amostra {
    double Kgf = 0;        // signed: the reference direction is positive
    double TempoTotal = 0; // s, the evaluation's own time axis
    int Intervalo = 0;     // 0 inside a contraction
    int Numero = 0;        // Contracao_Numero
    int Texto = 0;         // index into Entrada::Textos
    int Lateral = 0;       // index into Entrada::Laterais
};

// What the analysis of one evaluation starts from.
struct Entrada {
    int Avaliacao = 0;
    double Frequencia = 0; // Hz
    double Peso = 0;       // kg
    QStringList Textos, Laterais;
    std::vector<Amostra> Amostras;
    // Set when the stored rows cannot be analysed; the analysis is then empty
    // and carries this text.
    QString Problema;
};

// The samples of a loaded result buffer, with the evaluation's frequency and
// body weight.
Entrada EntradaDoBuffer(const resultados::BufferResultados &ar, int avaliacao, double peso);
// Reads the evaluation's header and samples. False with *erro when the
// evaluation does not exist or cannot be read; a stored evaluation that
// cannot be analysed comes back true with Entrada::Problema set.
bool CarregaEntrada(Tfdados &dados, int avaliacao, Entrada &entrada, QString *erro);

// The figures of a contraction, in the order of the CSV columns.
enum Valor {
    Inicio,        // s, on the evaluation's time axis
    ForcaPico,     // N
    TempoPico,     // s from the onset
    Forca50, Forca100, Forca200,       // N
    Rfd50, Rfd100, Rfd200,             // N/s
    RfdPico,                           // N/s
    Impulso100, Impulso200, ImpulsoTotal, // N·s above the baseline
    NumValores
};
// The CSV column title of a value ("Forca_Pico_N").
const char *ColunaValor(int valor);
// The window's and the report's title of a value ("Pico (N)").
QString TituloValor(int valor);

struct Contracao {
    int Numero = 0;
    QString Texto, Lateral;
    int Sinal = 1;                     // direction of the force
    int Primeira = 0, Ultima = 0;      // its samples (indices into Entrada::Amostras)
    int InicioRepouso = 0;             // first rest sample before it (== Primeira: none)
    int AmostraPico = 0;
    double BaseMedia = 0, BaseDP = 0, BaseDuracao = 0; // N, N, s
    double Limiar = 0;                 // N
    double IndiceInicio = 0;           // onset as a fractional sample index
    double TempoRfdPico = Ausente;     // s from the onset to the middle of the steepest window
    double JanelaRfdPico = 0;          // s
    bool PassaLimiar = false;
    std::array<double, NumValores> Valores{};
    std::array<bool, NumValores> Confiavel{};
    QStringList Motivos; // why some value is "não confiável"

    bool TodaConfiavel() const;
};

// Spread of one value across the repetitions of a direction and side.
struct Resumo {
    int N = 0;
    double Media = Ausente, DP = Ausente, CV = Ausente; // CV in %
    double Melhor = Ausente;  // of the repetition with the highest peak
    double Melhores3 = Ausente; // mean over the three repetitions with the highest peaks
};

struct Grupo {
    QString Texto, Lateral;
    std::vector<int> Contracoes;  // indices into Analise::Contracoes, in order
    int MelhorContracao = -1;     // the one with the highest peak
    std::array<Resumo, NumValores> Resumos{};
};

// The values compared between the sides.
inline constexpr std::array<int, 3> ValoresSimetria{ForcaPico, Rfd100, Impulso200};

struct Simetria {
    QString Texto, LadoA, LadoB;
    // Per ValoresSimetria: weaker ÷ stronger × 100 of the means of the best
    // three, and 100 − that.
    std::array<double, 3> Indice{Ausente, Ausente, Ausente};
    std::array<double, 3> Assimetria{Ausente, Ausente, Ausente};
    std::array<QString, 3> MaisForte;
};

struct Analise {
    int Avaliacao = 0;
    MetodoInicio Metodo;
    double Frequencia = 0;
    QString Mensagem; // not empty: nothing was analysed, and why
    std::vector<Contracao> Contracoes;
    std::vector<Grupo> Grupos;
    std::vector<Simetria> Simetrias;

    bool Vazia() const { return Contracoes.empty(); }
    const Grupo *Procura(const QString &texto, const QString &lateral) const;
};

Analise Analisa(const Entrada &entrada, const MetodoInicio &metodo);

// The force in the contraction's direction of sample i, in newtons.
inline double ForcaNaDirecao(const Entrada &e, const Contracao &c, int i)
{
    return c.Sinal * e.Amostras[size_t(i)].Kgf * Gravidade;
}

} // namespace analise
