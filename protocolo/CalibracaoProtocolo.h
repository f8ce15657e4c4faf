#pragma once
// The arithmetic of the tool's calibrations, without windows: the load cell
// (raw counts per kg) and the potentiometer (raw counts per degree) are both
// calibrated by averaging a stream without load (or at 0 degrees) and with a
// known load (or at a known angle).

#include <QString>

#include <cstdint>
#include <optional>

// The potentiometer's calibration (settings section "Calibracao").
struct CalibracaoPotenciometro {
    int potCarga = 90;             // degrees of the second point
    int potCalZero = 0;            // raw reading at 0 degrees
    int potCalPeso = 0;            // raw reading at potCarga
    double potIndiceCorrecao = 0;  // raw counts per degree
};

// One measurement of a calibration: the samples of `Amostras` stream frames
// are added up; the frame after the last asks for the stream to stop.
class MedicaoMedia {
public:
    void Reinicia(int amostras);
    // False when the measurement already has all its samples (stop the stream).
    bool Adiciona(std::int32_t bruto);
    int Amostras() const { return m_amostras; }
    int Contadas() const { return m_contadas; }
    // Mean of the samples counted, rounded half to even; none without samples.
    // A measurement ended early (a click, a lost stream) averages what it got.
    std::optional<int> Media() const;

private:
    int m_amostras = 0;
    int m_contadas = 0;
    double m_soma = 0;
};

// Samples one measurement takes: seconds times the rate.
int AmostrasCalibracao(int segundos, int taxaHz);

// Counts per unit between the two averages; none when the unit count is 0
// (the division has no result).
std::optional<double> IndiceDe(int comCarga, int semCarga, double carga);

// The position of a potentiometer reading in degrees; the uncalibrated
// difference when the index is 0.
double PosicaoPotenciometro(std::int32_t bruto, const CalibracaoPotenciometro &cal);

// What "Carga:" holds when it is left: empty means 0; text that is no number
// reads as 0; a load below 0 or above 1000 kg is refused (Valida false).
struct CargaDigitada {
    double Valor = 0;
    bool Valida = true;
};
CargaDigitada LeCarga(const QString &texto);
constexpr double CargaMaxima = 1000;
