#pragma once
// The arithmetic of a two-point calibration of the force transducer: a mean
// of raw readings without load, a mean with a known load, and the correction
// index in raw counts per kgf between them. Conversion of a raw reading:
// kgf = ((raw − SemPeso) / IndiceCorrecao) − ValorZerado.

#include <QString>

#include <cstdint>

// A raw reading of 16 000 000 or more: no transducer answers.
constexpr std::uint32_t LeituraSemTransdutor = 16'000'000;
inline bool SemTransdutor(std::uint32_t bruto) { return bruto >= LeituraSemTransdutor; }

// Five seconds of readings at the frequency (250 at 50 Hz, 3000 at 600 Hz).
inline int LeiturasPorSerie(int frequenciaHz) { return frequenciaHz * 5; }

// The mean of a series, as the window writes it: through its shortest
// decimal text and back, so it carries at most 15 significant digits.
class SerieLeituras {
public:
    // False (and the reading is not counted) for a reading without transducer.
    bool Adiciona(std::uint32_t bruto);
    int Quantidade() const { return m_quantidade; }
    double Media() const;

private:
    double m_soma = 0;
    int m_quantidade = 0;
};

// A load or an index typed as 0 or as no number counts as 1.
double UmQuandoZero(const QString &texto);

// (comPeso − semPeso) / carga, the load counting 1 when 0. An index of 0
// fails the calibration and becomes 1.
struct Indice {
    double valor = 1;
    bool ok = false;
};
Indice CalculaIndice(double semPeso, double comPeso, double carga);

// The live corrected load of the parameters window: the index as its field
// shows it (1 when empty or 0).
double CargaCorrigida(std::uint32_t bruto, double semPeso, const QString &indiceTexto, double valorZerado);
