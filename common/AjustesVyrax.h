#pragma once
// The main program's settings: the file of the key "Morvek.Vyrax", section
// [Dados]. Every key of that file is named here, with the default its
// readers get when it is missing; no other code of the program spells a key.
//
// Values are text on disk: numbers with the decimal comma, booleans "1"/"0",
// whole numbers in decimal. A few readers show a default of their own (the
// parameters window shows "050" for a missing frequency, the engine uses
// 300): they pass it at the call.

#include "RegistroIni.h"

#include <QString>

// The main program's key and the section its settings live in.
inline const QString ChaveVyrax = QStringLiteral("Morvek.Vyrax");
inline const QString SecaoDados = QStringLiteral("Dados");

namespace ajuste {

// A key of [Dados] and the text its readers get when it is missing.
struct Chave {
    const char *nome;
    const char *padrao;
};

// The test: scheme, kind, repetitions, times.
inline constexpr Chave Esquema{"Esquema", "1"};
inline constexpr Chave STeste{"STeste", "TC"};
inline constexpr Chave Demo{"Demo", "Demo0"};
inline constexpr Chave NumeroRepeticao{"NumeroRepeticao", "5"};
inline constexpr Chave DuracaoTeste{"DuracaoTeste", "180"};
inline constexpr Chave DuracaoContracao{"DuracaoContracao", "100000"};
inline constexpr Chave InterrompeContracao{"InterrompeContracao", "100000"};
inline constexpr Chave DuracaoDaContracao{"DuracaoDaContracao", "10000"};
inline constexpr Chave TempoAmostragem{"TempoAmostragem", "20"};
inline constexpr Chave TempoIntervalo{"TempoIntervalo", "10"};
inline constexpr Chave TempoRegressivo{"TempoRegressivo", "5"};
inline constexpr Chave TempoTrocaDirEsq{"TempoTrocaDirEsq", "10"};
inline constexpr Chave Inicia{"Inicia", "1,000"};
inline constexpr Chave MCiclo{"MCiclo", "0,500"};
inline constexpr Chave Casas{"Casas", "1"};

// Sides and contraction pair.
inline constexpr Chave IniciaLateral{"IniciaLateral", "Direita"};
inline constexpr Chave LateralContraria{"LateralContraria", "Esquerda"};
inline constexpr Chave IniciaContracao{"IniciaContracao", ""};
inline constexpr Chave ContracaoContraria{"ContracaoContraria", ""};
inline constexpr Chave LDireita{"LDireita", "0"};
inline constexpr Chave LEsquerda{"LEsquerda", "0"};
inline constexpr Chave LSemLateralidade{"LSemLateralidade", "0"};
inline constexpr Chave LSequencial{"LSequencial", "1"};
inline constexpr Chave LIntercalada{"LIntercalada", "0"};
inline constexpr Chave Lista1{"lista1", "0"};
inline constexpr Chave Lista2{"lista2", "0"};
inline constexpr Chave ListaIndex{"ListaIndex", "0"};

// Fixture and torque.
inline constexpr Chave Articulacao{"Articulacao", "Nenhuma"};
inline constexpr Chave Equipamento{"Equipamento", ""};
inline constexpr Chave Transdutor{"Transdutor", "1"};
inline constexpr Chave CalcTorque{"CalcTorque", "0"};
inline constexpr Chave Alavanca{"Alavanca", "0"};
inline constexpr Chave AnguloForca{"AnguloForca", "0,000"};

// The interface and the active calibration (mirrored from the transducer's slot).
inline constexpr Chave Porta{"Porta", "COM1"};
inline constexpr Chave Frequencia{"Frequencia", "300"};
inline constexpr Chave SemPeso{"SemPeso", "0"};
inline constexpr Chave ComPeso{"ComPeso", "0"};
inline constexpr Chave IndiceCorrecao{"IndiceCorrecao", "1"};
inline constexpr Chave ValorZerado{"ValorZerado", "0"};
inline constexpr Chave Calibrado{"Calibrado", "0"};
inline constexpr Chave Tara{"Tara", "0"};
inline constexpr Chave SemPesoCalib{"SemPesoCalib", "0"};
inline constexpr Chave Carga{"Carga", "0,000"};
inline constexpr Chave LeituraSerial{"LeituraSerial", "000000000"};
// `Cal`n: the index of slot n (1 … 7) of the selected transducer; "1" when none.
const Chave &Cal(int slot);

// Signalling of thresholds during the test.
inline constexpr Chave Sinalizacao{"Sinalizacao", "0"};
inline constexpr Chave Sinalizador{"Sinalizador", "0,000"};
inline constexpr Chave SMax{"SMax", "0"};
inline constexpr Chave SMin{"SMin", "0"};
inline constexpr Chave MaxSinaliza{"MaxSinaliza", "0"};
inline constexpr Chave MinSinaliza{"MinSinaliza", "0"};
inline constexpr Chave ForcaSinaliza{"ForcaSinaliza", "1"};

// Charts, the browser and the report.
inline constexpr Chave Forca{"Forca", "kgf"};
inline constexpr Chave Escala{"Escala", "15"};
inline constexpr Chave MarcaPico{"MarcaPico", "0"};
inline constexpr Chave Grafico{"Grafico", "1"};
inline constexpr Chave GraficoEstatico{"GraficoEstatico", "0"};
inline constexpr Chave SobreL{"SobreL", "3"};
inline constexpr Chave GraficoBarra{"GraficoBarra", "0"};
inline constexpr Chave Titulo{"Titulo", ""};
inline constexpr Chave Ordenacao{"Ordenacao", ""};
inline constexpr Chave TGeral{"TGeral", ""};
inline constexpr Chave TGrafico{"TGrafico", ""};
inline constexpr Chave TituloRelatorio{"TituloRelatorio", ""};
inline constexpr Chave RelatorioAtivo{"RelatorioAtivo", "0"};
inline constexpr Chave Laboratorio{"Laboratorio", ""};
inline constexpr Chave TabIntervalo{"TabIntervalo", "1"};

// The people and the new-evaluation window.
inline constexpr Chave Avaliador{"Avaliador", ""};
inline constexpr Chave Avaliado{"Avaliado", ""};
inline constexpr Chave Peso{"Peso", ""};
inline constexpr Chave UltimaConfig{"UltimaConfig", "0"};

// The backup reminder.
inline constexpr Chave BackupCont{"BackupCont", "0"};

// The evaluation database: a file's path or a server's address
// ("postgresql://usuário@servidor:porta/banco"); empty for vyrax.db in the
// data folder. $VYRAX_BANCO comes before it. Never a password.
inline constexpr Chave Banco{"Banco", ""};

} // namespace ajuste

class AjustesVyrax {
public:
    // The program's own file, read now.
    AjustesVyrax();
    // Another file with the same keys (a replay's settings, tests).
    AjustesVyrax(RegistroIni registro);

    const RegistroIni &Registro() const { return m_registro; }
    QString Arquivo() const { return m_registro.Arquivo(); }

    QString Texto(const ajuste::Chave &chave) const;
    QString Texto(const ajuste::Chave &chave, const QString &padrao) const;
    // The stored text as a decimal integer; the default when missing or not an integer.
    long long Inteiro(const ajuste::Chave &chave) const;
    long long Inteiro(const ajuste::Chave &chave, long long padrao) const;
    // Read as an integer; true when not 0.
    bool Booleano(const ajuste::Chave &chave) const;
    bool Existe(const ajuste::Chave &chave) const;
    // A decimal number; when the text is not a number the default is
    // written back and read again (the start-up repair).
    double DecimalReparando(const ajuste::Chave &chave);

    // Each write saves the file at once; false when it could not be written
    // (see UltimoErro()).
    bool Grava(const ajuste::Chave &chave, const QString &texto);
    bool Grava(const ajuste::Chave &chave, long long valor);
    bool Grava(const ajuste::Chave &chave, int valor) { return Grava(chave, static_cast<long long>(valor)); }
    bool GravaBooleano(const ajuste::Chave &chave, bool valor);

    QString UltimoErro() const { return m_registro.UltimoErro(); }

private:
    RegistroIni m_registro;
};
