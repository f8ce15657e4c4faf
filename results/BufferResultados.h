#pragma once
// The result buffer `ar`: the in-memory copy of one stored evaluation that the
// result charts and the printed report draw from. Element 0 is a sentinel
// standing before the first item; item i (from 0) lies in element i + 1, so
// "the item before" never needs a bounds check.
//
// A contraction load fills the contractions from TBrepeticao (in the order
// the contraction grid shows), a sample load the samples from TBdados (in
// table order); each load frees what the other kind held, so a window keeps
// one copy of an evaluation. Samples are numbers, their few texts (sides,
// directions, pulse marks) indices into one list of the buffer: 144 000 of
// them take about 15 MB. No widgets: the windows, the report and the command
// line load the same way.

#include "Esquema.h"
#include "Registro.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class Tfdados;

namespace resultados {

// The largest evaluation the save stores: 144000 samples and the closing row.
inline constexpr int MaximoItens = 144001;

// The 16 contraction statistics, in the order of the contraction grid's
// value columns (grid column = 4 + index).
enum Estatistica {
    KGF_MAX, KGF_MED, N_MAX, N_MED, KGFM_MAX, KGFM_MED, NM_MAX, NM_MED,
    KGFKG_MAX, KGFKG_MED, NKG_MAX, NKG_MED, KGFMKG_MAX, KGFMKG_MED, NMKG_MAX, NMKG_MED,
    NumEstatisticas
};
// The TBrepeticao field of each statistic.
const char *CampoEstatistica(int estatistica);

// The 8 sample quantities, in the order of the sample grid's value columns
// (grid column = 1 + index).
enum Grandeza { KGF, N, KGF_KG, N_KG, KGFM, NM, KGFM_KG, NM_KG, NumGrandezas };
// The TBdados field of each quantity ("KGF/KG").
const char *CampoGrandeza(int grandeza);

// One contraction (TBrepeticao).
struct dd {
    int Ciclo = 0;
    int Contracao = 0;
    QString Contracao_Texto;
    QString Lateral;
    std::array<double, NumEstatisticas> Estatisticas{};
    int TEMPO_FORCA_MAX = 0;   // rounded to a whole number
    int DURACAO_CONTRACAO = 0; // rounded to a whole number
    QString Esquema;
};

// One sample (TBdados). The texts are indices into BufferResultados::Textos.
struct AmostraResultado {
    std::array<double, NumGrandezas> Valores{};
    double Tempo_Total = 0;   // s
    double Tempo_Amostra = 0; // the sampling frequency in Hz
    int Ciclo = 0;
    int Intervalo = 0; // not 0 for a rest sample
    int Contracao_Valida = 0;
    int Contracao_Numero = 0;
    quint16 Lateral = 0;
    quint16 Contracao_Texto = 0;
    quint16 Pulso = 0; // "P", "N" or empty

    bool Descanso() const { return Intervalo != 0; }
};

struct BufferResultados {
    int Contador = 0;                       // items of the last load
    std::vector<dd> Elementos;              // contraction load: sentinel + items
    std::vector<AmostraResultado> Amostras; // sample load: sentinel + items
    QStringList Textos{QString()};          // the samples' distinct texts; 0 is the empty one

    const dd &Item(int i) const { return Elementos[size_t(i) + 1]; }
    dd &Item(int i) { return Elementos[size_t(i) + 1]; }
    const dd &Sentinela() const { return Elementos[0]; }
    const AmostraResultado &Amostra(int i) const { return Amostras[size_t(i) + 1]; }
    AmostraResultado &Amostra(int i) { return Amostras[size_t(i) + 1]; }
    const QString &Texto(quint16 indice) const { return Textos[indice]; }
    // The index of a text in Textos, added when new.
    quint16 IndiceTexto(QStringView texto);
    // Clears the previous load and makes room for n contractions.
    void Prepara(int n);
    // Clears the previous load and makes room for n samples.
    void PreparaAmostras(int n);
};

// The values of an evaluation's TBresultados row the charts and exports read.
struct CabecalhoResultado {
    int Avaliacao = 0;
    QString Agonica, Antagonica, L1, L2, Tipo_do_Teste, Avaliado;
    ::Esquema Esquema;
    bool Valido = false; // the evaluation exists
    // "Teste Contínuo" is "TC", anything else "TI".
    bool Intermitente() const { return Tipo_do_Teste != QStringLiteral("Teste Contínuo"); }
};
CabecalhoResultado LeCabecalho(Tfdados &dados, int avaliacao);

// Progress of a load: (items done, items in all).
using Progresso = std::function<void(int, int)>;

// What a sample load reads besides Contracao_Texto and Intervalo: bit g for
// quantity g (Grandeza), LeLados for Lateral, Pulso and Contracao_Valida,
// LeTempos for Ciclo, Contracao_Numero, Tempo_Total and Tempo_Amostra. What
// is not read stays 0 (an empty text).
inline constexpr unsigned Grandezas(std::initializer_list<int> grandezas)
{
    unsigned bits = 0;
    for (int g : grandezas)
        bits |= 1u << g;
    return bits;
}
inline constexpr unsigned LeLados = 1u << NumGrandezas;
inline constexpr unsigned LeTempos = 1u << (NumGrandezas + 1);
inline constexpr unsigned TodosCampos = (1u << (NumGrandezas + 2)) - 1;

// Loads the sample rows of the evaluation, in table order, with the fields
// of `campos`. False with a message in *erro on a database failure or when
// the evaluation holds more rows than an evaluation can have (MaximoItens):
// such a table is damaged, and nothing is drawn from it.
bool CarregaAmostras(Tfdados &dados, int avaliacao, BufferResultados &ar, QString *erro,
                     const Progresso &progresso = {}, unsigned campos = TodosCampos);

// The order of the contraction rows: execution order (empty field), or by
// one field with the contraction number after it.
struct OrdemContracoes {
    QString Campo;          // "", "Ciclo", "Contracao_Texto" or "Lateral"
    bool Descendente = false;
    bool operator==(const OrdemContracoes &) const = default;
};

// The sort the contraction grid takes for a field: ascending, unless the
// first row would then not be a first contraction, when it is descending.
OrdemContracoes OrdenaPor(Tfdados &dados, int avaliacao, const QString &campo);

// The TBrepeticao rows of the evaluation in that order (empty with *erro on failure).
QList<Registro> LeContracoes(Tfdados &dados, int avaliacao, const OrdemContracoes &ordem, QString *erro);

// Loads the contraction rows in that order; the sentinel takes the direction
// and side of the first, so the first bar is its own predecessor.
bool CarregaContracoes(Tfdados &dados, int avaliacao, const OrdemContracoes &ordem, BufferResultados &ar,
                       QString *erro, const Progresso &progresso = {});

} // namespace resultados
