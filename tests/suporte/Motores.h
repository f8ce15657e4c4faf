#pragma once
// Cases that run on both engines: a "motor" column of a _data() table, and the
// database of each row (a file made by the case, or a new database on the
// test's own PostgreSQL server).

#include "ServidorPostgres.h"

#include <QtTest>

inline void ColunaMotor()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// Empty for a file, else the address of a new empty database of the server.
inline QString BancoDoMotor(ServidorPostgres &servidor, const QString &motor)
{
    if (motor != QLatin1String("postgresql"))
        return {};
    QString erro;
    const QString endereco = servidor.NovoBanco(&erro);
    if (endereco.isEmpty())
        qWarning("%s", qPrintable(erro));
    return endereco;
}
