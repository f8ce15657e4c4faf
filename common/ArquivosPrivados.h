#pragma once
// Files that hold patients' data (the database and its side files, the
// journal of an evaluation, backup archives, exports, chart pictures, PDF
// reports, the tool's run logs) are readable and writable by their owner
// only, and the folders made for them are open to their owner only, whatever
// the umask of the session that runs the program. Everything that creates
// such a file or folder goes through these routines.

#include <QString>

class QFileDevice;

namespace privado {

// Makes `pasta` and any missing parent; each folder made here is 0700,
// folders that exist already are left as they are. False with the reason in
// *erro.
bool CriaPasta(const QString &pasta, QString *erro = nullptr);

// Makes a new empty file 0600 (its folder must exist). False when it exists
// already or cannot be made, with the reason in *erro.
bool CriaArquivo(const QString &arquivo, QString *erro = nullptr);

// Makes an open file 0600: a QFile just opened, or a QSaveFile before its
// commit (the commit keeps the mode of the temporary file it renames).
bool Restringe(QFileDevice &arquivo);

// An existing file or folder that other accounts may read or write.
enum class Aperto {
    JaPrivado, // nothing to do
    Apertado,  // it was open to others and now is not
    Impossivel // still open to others: Motivo says why
};
struct ResultadoAperto {
    Aperto Estado = Aperto::JaPrivado;
    QString Motivo; // in Portuguese, when Impossivel
};

// Takes the group's and others' permissions away from `caminho` when this
// account owns it. A missing file is JaPrivado.
ResultadoAperto Aperta(const QString &caminho);

} // namespace privado
