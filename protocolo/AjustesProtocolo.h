#pragma once
// The tool's settings file `Morvek.Protocolo.ini`: the only code that names
// its sections and keys, with their defaults and the formats they are
// stored in (whole numbers and 1/0 booleans; decimals with the comma).
//
//   [Parametros]  COM, LeituraManual, LeituraAuto, EixoY, EixoYMax, EixoYMin,
//                 encCOM, potCOM, PosInicial, Sentido, rbDecimais, Decimais,
//                 Arredondamento, StrFmt (the force format, "%10.1f")
//   [Paremetros]  Amostras (spelled so in the stored settings)
//   [Calibracao]  Carga, CalSeg, CalZero, CalPeso, CalibracaoTx, IndiceCorrecao,
//                 potCarga, potCalZero, potCalPeso, potIndiceCorrecao
//
// Values that hold garbage read as their defaults; list positions are
// checked against their lists by the window.

#include "AquisicaoProtocolo.h"
#include "CalibracaoProtocolo.h"

#include <QString>

// What the main window shows from the settings and writes back when it closes.
struct AjustesJanelaProtocolo {
    int Com = 0;      // positions in their lists
    int Amostras = 2; // the rate: 150 Hz
    bool LeituraManual = true;
    bool LeituraAuto = false;
    bool EixoY = false;
    QString EixoYMax;
    QString EixoYMin;
    int EncCom = 1;
    int PotCom = 2;
    int PosInicial = 90; // degrees
    int Sentido = 0;
    bool ComDecimais = true; // else rounded to a step
    int Decimais = 1;
    int Arredondamento = 1;
    QString FormatoForca; // a number format only; anything else reads as "%10.1f"
};

namespace ajustes_protocolo {

inline const QString Chave = QStringLiteral("Morvek.Protocolo");

AjustesJanelaProtocolo LeJanela();
bool GravaJanela(const AjustesJanelaProtocolo &ajustes);

CalibracaoCarga LeCalibracaoCarga();
// "Salvar Calibração". `indiceMostrado`: the index as its box shows it
// (three decimals; empty after a calibration was begun again).
bool GravaCalibracaoCarga(const CalibracaoCarga &cal, const QString &indiceMostrado);

CalibracaoPotenciometro LeCalibracaoPotenciometro();
bool GravaCalibracaoPotenciometro(const CalibracaoPotenciometro &pot);

} // namespace ajustes_protocolo
