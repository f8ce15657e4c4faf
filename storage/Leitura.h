#pragma once
// Reading many rows of one statement straight through the engine's client
// library (SQLite or libpq): the result loads and the exports read hundreds of
// thousands of rows, where QSqlQuery's per-value cost would show.
//
// The statement takes at most one parameter, a number, written "?" wherever
// it is used. Texts are read as views valid until the next row.

#include "EsquemaBanco.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <optional>

class QSqlDatabase;
class Tfdados;

class Leitura {
public:
    Leitura(Tfdados &dados, const QString &sql, std::optional<double> parametro = {});
    Leitura(const QSqlDatabase &banco, const QString &sql, std::optional<double> parametro = {});
    ~Leitura();
    Leitura(const Leitura &) = delete;
    Leitura &operator=(const Leitura &) = delete;

    // The statement was accepted.
    explicit operator bool() const { return m_motor != nullptr; }
    // The next row; false at the end or on a failure (see Falhou).
    bool Proxima();
    bool Falhou() const { return !m_erro.isEmpty(); }
    QString Erro() const { return m_erro; }

    bool Nulo(int coluna) const;
    double Numero(int coluna) const;
    qint64 Inteiro(int coluna) const;
    QStringView Texto(int coluna) const;
    // A text column's bytes as stored, UTF-8, without conversion; valid until
    // the next row or the next read of the column.
    QByteArrayView Utf8(int coluna) const;
    // A column as the field's type (what Registro holds; null when empty).
    QVariant Valor(int coluna, const esquema::Campo &campo) const;

    struct Motor;

private:
    std::unique_ptr<Motor> m_motor;
    QString m_erro;
};
