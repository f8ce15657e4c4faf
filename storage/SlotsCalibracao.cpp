/*
 * Keeps the calibration of seven frequency slots in the current equipment record of a TabelaDados
 * and mirrors a slot into AjustesVyrax. Each slot's fields are named by a group prefix followed by
 * the slot number. Grava edits the record, sets the fields and posts, and cancels the edit on
 * failure. Each function that calls Grava changes the table first and writes the settings only
 * after that post succeeds, so a failed post leaves the settings unchanged. Slots 1 to 7 stand for
 * 50, 100, 150, 200, 300, 400 and 600 Hz.
 */
#include "SlotsCalibracao.h"

#include "AjustesVyrax.h"
#include "Numeros.h"
#include "TabelaDados.h"

#include <QVariantMap>

namespace {

bool Grava(TabelaDados &tbeqp, int slot, const QList<QPair<const char *, double>> &valores)
{
    // Needs a slot of at least 1, a current record and a successful Edit; otherwise nothing is
    // written.
    if (slot < 1 || tbeqp.IsEmpty() || !tbeqp.Edit())
        return false;
    for (const auto &[grupo, valor] : valores)
        tbeqp.SetCampo(CampoSlot(grupo, slot), valor);
    if (tbeqp.Post())
        return true;
    tbeqp.Cancel();
    return false;
}


} // namespace

// For example, "150" gives slot 3; text that is not an integer, or a frequency not in the table,
// gives 0.
int SlotDaFrequencia(const QString &texto)
{
    const std::optional<long long> hz = numeros::LeInteiro(texto);
    if (!hz)
        return 0;
    for (int slot = 1; slot <= 7; ++slot)
        if (FrequenciaDoSlot(slot) == *hz)
            return slot;
    return 0;
}

int FrequenciaDoSlot(int slot)
{
    static constexpr int hz[] = {50, 100, 150, 200, 300, 400, 600};
    return slot >= 1 && slot <= 7 ? hz[slot - 1] : 0;
}

QString CampoSlot(const char *grupo, int slot)
{
    // For example, ("Cal", 3) gives "Cal3".
    return QLatin1String(grupo) + QString::number(slot);
}

// Only null fields receive their group's initial value; this calls neither Edit nor Post, so
// saving is left to the caller.
void PreencheSlotsVazios(TabelaDados &tbeqp)
{
    for (const GrupoSlot &grupo : GruposSlot) {
        for (int slot = 1; slot <= 7; ++slot) {
            const QString campo = CampoSlot(grupo.prefixo, slot);
            if (tbeqp.Campo(campo).isNull())
                tbeqp.SetCampo(campo, grupo.inicial);
        }
    }
}

bool EspelhaSlot(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot)
{
    if (slot < 1 || tbeqp.IsEmpty())
        return false;
    const QString vz = CampoSlot("Vz", slot);
    const QString t = CampoSlot("T", slot);
    // A missing Vz or T is first given 0 or 2 and saved, so the values mirrored below exist in the
    // table.
    if (tbeqp.Campo(vz).isNull() || tbeqp.Campo(t).isNull()) {
        if (!tbeqp.Edit())
            return false;
        if (tbeqp.Campo(vz).isNull())
            tbeqp.SetCampo(vz, 0);
        if (tbeqp.Campo(t).isNull())
            tbeqp.SetCampo(t, 2);
        if (!tbeqp.Post()) {
            tbeqp.Cancel();
            return false;
        }
    }
    const auto texto = [&](const char *grupo) {
        const QVariant valor = tbeqp.Campo(CampoSlot(grupo, slot));
        // A null field is mirrored as "0".
        return valor.isNull() ? QStringLiteral("0") : numeros::Curto(valor.toDouble());
    };
    ajustes.Grava(ajuste::Cal(slot), texto("Cal"));
    ajustes.Grava(ajuste::Calibrado, texto("C"));
    ajustes.Grava(ajuste::ValorZerado, texto("Vz"));
    ajustes.Grava(ajuste::Tara, texto("T"));
    ajustes.Grava(ajuste::ComPeso, texto("Cp"));
    ajustes.Grava(ajuste::SemPeso, texto("Sp"));
    return true;
}

void EspelhaSemTransdutor(AjustesVyrax &ajustes)
{
    // Without a transducer every slot's Cal setting becomes 1.
    for (int slot = 1; slot <= 7; ++slot)
        ajustes.Grava(ajuste::Cal(slot), QStringLiteral("1"));
}

bool GravaCalibracao(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot, const MedidaCalibracao &medida)
{
    // The slot keeps the index as the field shows it, with one decimal.
    const QString indice = numeros::Fixo(medida.Indice, 1);
    // Rounding through text to 4 decimals stores the same value the settings receive, e.g.
    // 0.123456 becomes 0.1235.
    const double sp = numeros::LeDecimal(numeros::Fixo(medida.SemPeso, 4)).value_or(0);
    const double cp = numeros::LeDecimal(numeros::Fixo(medida.ComPeso, 4)).value_or(0);
    // C is set to 1 here and to 2 by RemoveCalibracao; an index text that cannot be read back is
    // stored as 1.
    if (!Grava(tbeqp, slot, {{"Cal", numeros::LeDecimal(indice).value_or(1)}, {"Sp", sp}, {"Cp", cp}, {"C", 1}}))
        return false;
    ajustes.Grava(ajuste::SemPeso, numeros::Fixo(medida.SemPeso, 4));
    ajustes.Grava(ajuste::SemPesoCalib, numeros::Fixo(medida.SemPeso, 4));
    ajustes.Grava(ajuste::ComPeso, numeros::Fixo(medida.ComPeso, 4));
    ajustes.Grava(ajuste::IndiceCorrecao, numeros::Fixo(medida.Indice, 4));
    ajustes.Grava(ajuste::Calibrado, QStringLiteral("1"));
    // QList::value returns an empty string for an index outside TextosFrequencia.
    ajustes.Grava(ajuste::Frequencia, TextosFrequencia.value(slot - 1));
    return true;
}

bool RemoveCalibracao(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot)
{
    if (!Grava(tbeqp, slot, {{"Cal", 1}, {"Sp", 0}, {"Cp", 0}, {"C", 2}}))
        return false;
    ajustes.Grava(ajuste::IndiceCorrecao, QStringLiteral("1,0"));
    ajustes.Grava(ajuste::Calibrado, QStringLiteral("2"));
    ajustes.Grava(ajuste::SemPeso, QStringLiteral("0,0000"));
    ajustes.Grava(ajuste::ComPeso, QStringLiteral("0,0000"));
    return true;
}

bool GravaZero(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot, double semPeso, const QString &indiceTexto)
{
    const double indice = numeros::LeDecimal(indiceTexto).value_or(1);
    const double sp = numeros::LeDecimal(numeros::Fixo(semPeso, 4)).value_or(0);
    // An index of 0, or text that cannot be read, is stored as 1.
    if (!Grava(tbeqp, slot, {{"Cal", indice == 0 ? 1 : indice}, {"Sp", sp}, {"C", 1}}))
        return false;
    ajustes.Grava(ajuste::SemPeso, numeros::Fixo(semPeso, 4));
    return true;
}

bool GravaTara(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot, const QString &valorTexto)
{
    // Unreadable text stores Vz as 0, while the settings keep the text exactly as given.
    if (!Grava(tbeqp, slot, {{"Vz", numeros::LeDecimal(valorTexto).value_or(0)}, {"T", 1}}))
        return false;
    ajustes.Grava(ajuste::ValorZerado, valorTexto);
    ajustes.Grava(ajuste::Tara, QStringLiteral("1"));
    return true;
}

bool RemoveTara(TabelaDados &tbeqp, AjustesVyrax &ajustes, int slot)
{
    if (!Grava(tbeqp, slot, {{"Vz", 0}, {"T", 2}}))
        return false;
    ajustes.Grava(ajuste::ValorZerado, QStringLiteral("0,000"));
    ajustes.Grava(ajuste::Tara, QStringLiteral("2"));
    return true;
}
