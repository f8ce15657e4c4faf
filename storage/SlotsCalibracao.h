#pragma once
// The calibration slots of a transducer (a TBeqp row): seven per row, one per
// sampling frequency, each with its correction index `Cal`n, no-load and
// load readings `Sp`n and `Cp`n, state `C`n (1 calibrated, 2 not), tare `Vz`n
// and tare state `T`n (1 applied, 2 not).
//
// The calibration of the selected transducer at the selected frequency is the
// active one: it is mirrored into the settings, where every evaluation start
// reads it. The writers below change a slot and its mirror together; each
// slot write is one post, so a slot is never left half written.

#include <QString>
#include <QStringList>

#include <array>

class AjustesVyrax;
class TabelaDados;

// The frequency selector's texts, slot 1 to 7.
inline const QStringList TextosFrequencia{QStringLiteral("050"), QStringLiteral("100"), QStringLiteral("150"),
                                          QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400"),
                                          QStringLiteral("600")};

// Slot of a selector text or a frequency number ("300" and "0300" give 5); 0
// for a frequency the interface does not know.
int SlotDaFrequencia(const QString &texto);
int FrequenciaDoSlot(int slot);

// "Cal" and 5 give "Cal5".
QString CampoSlot(const char *grupo, int slot);

// The field groups of a slot and the value a new transducer gets in them.
struct GrupoSlot {
    const char *prefixo;
    int inicial;
};
inline constexpr std::array<GrupoSlot, 6> GruposSlot{
    {{"Cal", 1}, {"Cp", 0}, {"Sp", 0}, {"C", 2}, {"Vz", 0}, {"T", 2}}};

// The row being inserted or edited: every empty slot field gets its initial value.
void PreencheSlotsVazios(TabelaDados &tbeqp);

// What a full calibration measured: no-load and load means, and the index.
struct MedidaCalibracao {
    double SemPeso = 0;
    double ComPeso = 0;
    double Indice = 1;
};

// The refresh cycle's copy of the current row's slot into the settings:
// `Cal`n, `Calibrado`, `ValorZerado`, `Tara`, `ComPeso`, `SemPeso`, each as
// the shortest text of its number. An empty `Vz`n or `T`n is first given 0 or
// 2 and posted. False when that post failed (see tbeqp.Erro()).
bool EspelhaSlot(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot);
// No transducer: every `Cal`n setting reads "1".
void EspelhaSemTransdutor(AjustesVyrax &ajustes);

// "Calibrar" that succeeded: the slot gets the index with one decimal, the
// means with four and state 1; then the active calibration and `Frequencia`
// are written. Nothing is written to the settings when the post fails.
bool GravaCalibracao(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot, const MedidaCalibracao &medida);
// "Remover Calibração": index 1, readings 0, state 2, and the settings alike.
bool RemoveCalibracao(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot);
// "Zerar" and "Editar": a new no-load reading with the index `indiceTexto`,
// state 1. `SemPeso` is written once the slot is.
bool GravaZero(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot, double semPeso, const QString &indiceTexto);
// "Tara": the tare in kgf, state 1; "Remover Tara": 0 and state 2.
bool GravaTara(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot, const QString &valorTexto);
bool RemoveTara(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot);
