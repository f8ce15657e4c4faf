#pragma once
// Where the evaluation database is: a SQLite file, named by its path, or a
// PostgreSQL database on a server, named by an address
// "postgresql://usuário@servidor:porta/banco[?sslmode=...]".
//
// The password never travels in the address nor in the settings: libpq reads
// it from ~/.pgpass or PGPASSWORD.

#include <QString>

#include <optional>

namespace banco {

enum class Motor { SQLite, PostgreSQL };

struct Endereco {
    Motor motor = Motor::SQLite;
    QString arquivo;    // SQLite: the file's absolute path
    QString usuario;    // PostgreSQL: empty for libpq's default (the account's name)
    QString servidor;
    int porta = 5432;
    QString nome;
    QString sslmode = QStringLiteral("prefer");

    bool PostgreSQL() const { return motor == Motor::PostgreSQL; }
    // How messages name it: the file's path, or the address without a password.
    QString Texto() const;
};

// True when the text is meant as a server address (postgresql:// or postgres://).
bool EhServidor(const QString &texto);

// The file or the address of that text; nothing (and a message in Portuguese
// in *erro) for an address that cannot be used.
std::optional<Endereco> Le(const QString &texto, QString *erro);

} // namespace banco
