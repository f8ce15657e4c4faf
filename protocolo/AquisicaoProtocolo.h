#pragma once
// The measuring core of the tool, without windows: the sample table of a
// run, the calibration of the load cell it converts with, the stop limit,
// the extremes, and the end-of-run step. The window feeds it the raw
// readings and shows what it returns.

#include "TabelaAmostras.h"

#include <cstdint>
#include <optional>

// The load-cell calibration in use (settings section "Calibracao").
struct CalibracaoCarga {
    double Carga = 0;          // kg
    int CalSeg = 4;            // seconds averaged per point
    int CalZero = 0;           // raw reading without load
    int CalPeso = 0;           // raw reading with the load
    double IndiceCorrecao = 0; // raw counts per kg
    int TaxaCalibracao = 150;  // Hz the calibration was made at
    // What a stored calibration must hold to convert readings.
    bool Completa() const { return CalZero >= 1 && CalPeso > 0; }
};

// Samples between two screen refreshes (and two encoder polls) at a rate.
int PassoAtualizacaoDe(int taxaHz);

// Streamed samples dropped at the start of a run so the kept ones line up.
int AmostrasDescartadas(int taxaHz);

// The stop limit of "Parar com:": a number of samples, or seconds times the
// rate, else the whole table; never more than the table holds.
struct ParadaAutomatica {
    bool Ativa = false;
    bool PorAmostras = true; // else by seconds
    int Amostras = 0;
    int Segundos = 0;
};
int LimiteDe(const ParadaAutomatica &parada, int taxaHz);

class AquisicaoProtocolo {
public:
    TabelaAmostras Tabela;
    CalibracaoCarga Calibracao;
    // Clear while a calibration measurement uses the stream.
    bool CalibracaoValida = false;
    int TaxaAmostragem = 150;
    int LimiteAmostras = TabelaAmostras::Ultimo;
    double ForcaMaxima = -99999999;
    double ForcaMinima = 999999999;
    std::uint8_t ContaEncoder = 0;
    std::uint8_t ContaGrafico = 0;

    // Force in kg of a raw reading; the uncalibrated difference when the index is 0.
    double Forca(std::int32_t bruto) const;

    // A new run: empties the table (Tempo and GrauTempo too, so nothing of an
    // earlier run reaches the grid or the log file), sets the limit, resets the
    // extremes and counters, and for a streamed run starts the count below 0
    // so the first samples are dropped.
    void PreparaCorrida(int limite, bool transmitida);

    enum class Destino { Descartada, Guardada, AlemDoLimite };
    // A streamed sample: counted; kept in record NumAmostras when the count
    // is 1 .. LimiteAmostras.
    Destino AmostraTransmitida(std::int32_t bruto);
    // A manually read sample: kept in the next record (Tempo is not
    // written). False when the table is full.
    bool AmostraLida(std::int32_t bruto);
    // A re-read rewrites the last kept sample; false when none is kept yet.
    bool AmostraRelida(std::int32_t bruto);
    // True when the force is a new maximum / minimum of the run (and stores it).
    bool NovoMaximo(double forca);
    bool NovoMinimo(double forca);

    struct Medias {
        double Amostra = 0;
        double Forca = 0;
    };
    // End of a run: the count clamped to the limit, the angular velocity of
    // every kept record, and the means; nothing when no sample was kept.
    std::optional<Medias> Finaliza();

private:
    void Grava(int k, std::int32_t bruto);
};
