/*
 * Reads and writes the protocol window's settings and the load and potentiometer calibration in
 * the settings store named by Chave. Each reader opens its own RegistroIni and starts from a
 * default-constructed struct. For every key it takes the stored value, or that struct's default
 * when the key is missing. Decimals kept as text become 0 when they are absent or can't be parsed.
 * Each writer writes its keys in a fixed chain and returns true only if every write succeeded. No
 * state is kept between calls, so reads and writes may come in any order.
 */
#include "AjustesProtocolo.h"

#include "Numeros.h"
#include "RegistroIni.h"
#include "TextosProtocolo.h"

namespace ajustes_protocolo {

namespace {

// Section names. The sample count alone lives under "Paremetros", spelled as here, so LeJanela and
// GravaJanela must both use this constant or the stored count is not found.
const QString Parametros = QStringLiteral("Parametros");
const QString Paremetros = QStringLiteral("Paremetros");
const QString Calibracao = QStringLiteral("Calibracao");

// Reads a decimal kept as text in Calibracao. A missing key gives "0", and text that
// numeros::LeDecimal rejects also gives 0, so callers can't tell an unreadable entry from a real
// zero.
double Decimal(const RegistroIni &registro, const QString &nome)
{
    return numeros::LeDecimal(registro.ReadString(Calibracao, nome, QStringLiteral("0"))).value_or(0);
}

} // namespace

AjustesJanelaProtocolo LeJanela()
{
    const RegistroIni registro(Chave);
    const AjustesJanelaProtocolo padrao;
    AjustesJanelaProtocolo a;
    // Every integer key falls back to the matching field of the default-constructed struct, then
    // is narrowed from ReadInteger's result to int.
    const auto inteiro = [&registro](const QString &secao, const QString &nome, int valor) {
        return int(registro.ReadInteger(secao, nome, valor));
    };
    a.Com = inteiro(Parametros, QStringLiteral("COM"), padrao.Com);
    a.Amostras = inteiro(Paremetros, QStringLiteral("Amostras"), padrao.Amostras);
    a.LeituraManual = registro.ReadBool(Parametros, QStringLiteral("LeituraManual"), padrao.LeituraManual);
    a.LeituraAuto = registro.ReadBool(Parametros, QStringLiteral("LeituraAuto"), padrao.LeituraAuto);
    a.EixoY = registro.ReadBool(Parametros, QStringLiteral("EixoY"), padrao.EixoY);
    a.EixoYMax = registro.ReadString(Parametros, QStringLiteral("EixoYMax"), {});
    a.EixoYMin = registro.ReadString(Parametros, QStringLiteral("EixoYMin"), {});
    a.EncCom = inteiro(Parametros, QStringLiteral("encCOM"), padrao.EncCom);
    a.PotCom = inteiro(Parametros, QStringLiteral("potCOM"), padrao.PotCom);
    a.PosInicial = inteiro(Parametros, QStringLiteral("PosInicial"), padrao.PosInicial);
    a.Sentido = inteiro(Parametros, QStringLiteral("Sentido"), padrao.Sentido);
    a.ComDecimais = registro.ReadBool(Parametros, QStringLiteral("rbDecimais"), padrao.ComDecimais);
    a.Decimais = inteiro(Parametros, QStringLiteral("Decimais"), padrao.Decimais);
    a.Arredondamento = inteiro(Parametros, QStringLiteral("Arredondamento"), padrao.Arredondamento);
    // The stored format is text anyone can edit: only a number format is taken.
    const QString formato = registro.ReadString(Parametros, QStringLiteral("StrFmt"), FormatoForcaPadrao);
    // For example, if the stored text is rejected by FormatoNumerico::Le, the force format falls
    // back to FormatoForcaPadrao, the same value used when the key is missing.
    a.FormatoForca = FormatoNumerico::Le(formato) ? formato : FormatoForcaPadrao;
    return a;
}

// The && chain stops at the first write that fails. Keys after it keep whatever was stored before,
// and the call returns false.
bool GravaJanela(const AjustesJanelaProtocolo &a)
{
    RegistroIni registro(Chave);
    // In this order: a new file gets its sections in the order they are first written.
    return registro.WriteInteger(Parametros, QStringLiteral("COM"), a.Com)
        && registro.WriteInteger(Paremetros, QStringLiteral("Amostras"), a.Amostras)
        && registro.WriteBool(Parametros, QStringLiteral("LeituraManual"), a.LeituraManual)
        && registro.WriteBool(Parametros, QStringLiteral("LeituraAuto"), a.LeituraAuto)
        && registro.WriteBool(Parametros, QStringLiteral("EixoY"), a.EixoY)
        && registro.WriteString(Parametros, QStringLiteral("EixoYMax"), a.EixoYMax)
        && registro.WriteString(Parametros, QStringLiteral("EixoYMin"), a.EixoYMin)
        && registro.WriteInteger(Parametros, QStringLiteral("encCOM"), a.EncCom)
        && registro.WriteInteger(Parametros, QStringLiteral("potCOM"), a.PotCom)
        && registro.WriteInteger(Parametros, QStringLiteral("PosInicial"), a.PosInicial)
        && registro.WriteInteger(Parametros, QStringLiteral("Sentido"), a.Sentido)
        && registro.WriteBool(Parametros, QStringLiteral("rbDecimais"), a.ComDecimais)
        && registro.WriteInteger(Parametros, QStringLiteral("Decimais"), a.Decimais)
        && registro.WriteInteger(Parametros, QStringLiteral("Arredondamento"), a.Arredondamento)
        && registro.WriteString(Parametros, QStringLiteral("StrFmt"), a.FormatoForca);
}

CalibracaoCarga LeCalibracaoCarga()
{
    const RegistroIni registro(Chave);
    const CalibracaoCarga padrao;
    CalibracaoCarga cal;
    // Only Carga and IndiceCorrecao are stored as text and parsed through Decimal. The rest are
    // integers with the struct's defaults.
    cal.Carga = Decimal(registro, QStringLiteral("Carga"));
    cal.CalSeg = int(registro.ReadInteger(Calibracao, QStringLiteral("CalSeg"), padrao.CalSeg));
    cal.CalZero = int(registro.ReadInteger(Calibracao, QStringLiteral("CalZero"), padrao.CalZero));
    cal.CalPeso = int(registro.ReadInteger(Calibracao, QStringLiteral("CalPeso"), padrao.CalPeso));
    cal.TaxaCalibracao = int(registro.ReadInteger(Calibracao, QStringLiteral("CalibracaoTx"), padrao.TaxaCalibracao));
    cal.IndiceCorrecao = Decimal(registro, QStringLiteral("IndiceCorrecao"));
    return cal;
}

// The correction index is written as indiceMostrado, the text the caller shows, and not from
// cal.IndiceCorrecao. LeCalibracaoCarga later parses that text back, so what is displayed is what
// gets reloaded.
bool GravaCalibracaoCarga(const CalibracaoCarga &cal, const QString &indiceMostrado)
{
    RegistroIni registro(Chave);
    return registro.WriteString(Calibracao, QStringLiteral("Carga"), numeros::Curto(cal.Carga))
        && registro.WriteInteger(Calibracao, QStringLiteral("CalSeg"), cal.CalSeg)
        && registro.WriteInteger(Calibracao, QStringLiteral("CalZero"), cal.CalZero)
        && registro.WriteInteger(Calibracao, QStringLiteral("CalPeso"), cal.CalPeso)
        && registro.WriteInteger(Calibracao, QStringLiteral("CalibracaoTx"), cal.TaxaCalibracao)
        && registro.WriteString(Calibracao, QStringLiteral("IndiceCorrecao"), indiceMostrado);
}

CalibracaoPotenciometro LeCalibracaoPotenciometro()
{
    const RegistroIni registro(Chave);
    const CalibracaoPotenciometro padrao;
    CalibracaoPotenciometro pot;
    pot.potCarga = int(registro.ReadInteger(Calibracao, QStringLiteral("potCarga"), padrao.potCarga));
    pot.potCalZero = int(registro.ReadInteger(Calibracao, QStringLiteral("potCalZero"), padrao.potCalZero));
    pot.potCalPeso = int(registro.ReadInteger(Calibracao, QStringLiteral("potCalPeso"), padrao.potCalPeso));
    // Parsed like the other decimals, so a missing or unparseable entry reloads as 0.
    pot.potIndiceCorrecao = Decimal(registro, QStringLiteral("potIndiceCorrecao"));
    return pot;
}

// Uses the same chain that stops at the first failed write. potCarga and potIndiceCorrecao go
// through numeros::Curto and are stored as text; the zero and weight points are stored as
// integers.
bool GravaCalibracaoPotenciometro(const CalibracaoPotenciometro &pot)
{
    RegistroIni registro(Chave);
    return registro.WriteString(Calibracao, QStringLiteral("potCarga"), numeros::Curto(pot.potCarga))
        && registro.WriteInteger(Calibracao, QStringLiteral("potCalZero"), pot.potCalZero)
        && registro.WriteInteger(Calibracao, QStringLiteral("potCalPeso"), pot.potCalPeso)
        && registro.WriteString(Calibracao, QStringLiteral("potIndiceCorrecao"), numeros::Curto(pot.potIndiceCorrecao));
}

} // namespace ajustes_protocolo
