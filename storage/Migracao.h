#pragma once
// Moving a clinic's data between a SQLite file and a PostgreSQL server (either
// way): every table copied in the order its rows were written, checked row by
// row before anything is kept.

#include "EsquemaBanco.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class Tfdados;

namespace migracao {

struct Resultado {
    bool Ok = false;
    // The input was refused (no origin, a destination holding evaluations
    // without `substituir`): nothing was touched.
    bool Recusada = false;
    QString Erro;
    // Rows of each table copied, in the table order.
    QList<QPair<QString, qint64>> Linhas;
};

// Copies every table of `de` into `para` (made empty when it does not exist
// yet: a missing file, a server's database without tables) in one
// transaction, then counts and sums both sides' rows table by table and keeps
// the copy only when they agree. A destination holding evaluations is
// refused unless `substituir`; then everything it held is replaced.
Resultado Migra(const QString &de, const QString &para, bool substituir);

// The rows of a table in key order (the order of writing for a table without
// a key): how many, and a SHA-256 of their values, the same whatever the
// engine behind. False with *erro when they cannot be read.
bool Soma(Tfdados &dados, const esquema::Tabela &tabela, qint64 *linhas, QByteArray *soma, QString *erro);

} // namespace migracao
