#pragma once
// Backup and restore of the evaluation database as ordinary zip archives
// holding the database file by name, without folders.
//
// A backup archives a compacted, consistent copy taken from the open
// database (VACUUM INTO): the live file is never copied while a write may be
// under way and is never closed. The archive is written under a temporary
// name, read back and checked, and only then takes the chosen name, so a
// full disk or a failure leaves no half archive behind.
//
// A restore extracts the database into a temporary file first and checks it
// (an archive of this program, a database of this program and version, an
// integrity check); then the current database is archived in the "Backups"
// folder (no archive, no restore), and only then the live file is replaced,
// and put back if the restored one will not open. Entries that are not database files are never
// extracted. A damaged or foreign archive never touches the current data.

#include <QDateTime>
#include <QString>

#include <functional>

class Tfdados;

namespace copia {

struct Resultado {
    bool Ok = false;
    QString Erro; // why, in Portuguese, when not Ok
    // A restore: the archive of the database it replaced, which undoes it.
    QString ArquivoAnterior;
};

// The folder of the archives of a database folder, and the name of the
// archive a restore keeps of the database it replaces
// ("Antes-da-restauracao-ddmmyy-hhmmss.zip").
QString PastaBackups(const QString &pastaBanco);
QString NomeAntesDaRestauracao(const QDateTime &quando);

// Progress of a long step, 0 to 100.
using Progresso = std::function<void(int)>;

// The checks a chosen archive name must pass before anything is touched:
// an empty text when it may be written, else the message for the user
// ("Caminho não encontrado ou inválido!", or the name and its ".zip"
// extension, compared case-sensitively).
QString ConfereDestino(const QString &arquivoZip);

// Removes the work folders of a backup or a restore (".vyrax-backup-*",
// ".vyrax-restauracao-*") in `pasta` that no running process holds: what a
// killed backup or restore left behind. Gives how many went.
int RemovePastasAbandonadas(const QString &pasta);

Resultado FazBackup(Tfdados &dados, const QString &arquivoZip, const Progresso &progresso = {});
Resultado RestauraBackup(Tfdados &dados, const QString &arquivoZip, const Progresso &progresso = {});

} // namespace copia
