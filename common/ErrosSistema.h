#pragma once
// What a failure of the operating system means for the person at the
// screen, in Portuguese. The system's own texts are English (and depend on
// the machine's language); a window shows these instead.

#include <QString>

// The explanation of an errno value, e.g. ENOSPC: "o disco está cheio".
QString ExplicaErroSistema(int codigo);

// The explanation of a system error text as Qt reports it (QFile's
// errorString(), which is strerror's text): the known causes are found in
// it and explained; any other text gives a plain Portuguese sentence.
QString ExplicaTextoErroSistema(const QString &original);
