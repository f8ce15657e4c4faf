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
//
// With a password the database entry is encrypted with AES-256 in the WinZip
// form, which common archive tools open with the password; an archive without
// one is an ordinary zip, as archives always were. The archive and the
// restored database are readable by their owner only.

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

// An empty `senha` writes the archive unencrypted. The password is used
// for this archive only and kept nowhere.
Resultado FazBackup(Tfdados &dados, const QString &arquivoZip, const QString &senha = {},
                    const Progresso &progresso = {});

// True when the archive's database entry is encrypted (a password must be
// asked before restoring it); false for an archive without one or that is
// not a readable archive (the restore tells why).
bool ProtegidoComSenha(const QString &arquivoZip);

// `senha` opens an encrypted archive and is ignored for one without a
// password; a missing or wrong one refuses the restore with nothing changed.
Resultado RestauraBackup(Tfdados &dados, const QString &arquivoZip, const QString &senha = {},
                         const Progresso &progresso = {});

} // namespace copia
