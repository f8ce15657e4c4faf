/*
 * Picks the folders a program reads from and writes to, by looking only at the path of its own
 * folder. A folder counts as installed when it is named "bin" and has share/vyrax beside it. For
 * example, /usr/bin becomes /usr/share/vyrax once cleanPath folds the "..". A set VYRAX_DADOS
 * always wins, because DadosDoUsuario returns it first.
 */
#include "Pastas.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pastas {

namespace {

QString Compartilhada(const QString &pastaPrograma)
{
    return QDir::cleanPath(pastaPrograma + QStringLiteral("/../share/vyrax"));
}

} // namespace

bool Instalado(const QString &pastaPrograma)
{
    return QDir(pastaPrograma).dirName() == QLatin1String("bin") && QFileInfo(Compartilhada(pastaPrograma)).isDir();
}

QString Recursos(const QString &pastaPrograma)
{
    return Instalado(pastaPrograma) ? Compartilhada(pastaPrograma) : pastaPrograma;
}

QString DadosDoUsuario()
{
    const QString pasta = qEnvironmentVariable("VYRAX_DADOS");
    if (!pasta.isEmpty())
        return pasta;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("vyrax"));
}

QString Dados(const QString &pastaPrograma)
{
    if (!qEnvironmentVariableIsEmpty("VYRAX_DADOS") || Instalado(pastaPrograma))
        return DadosDoUsuario();
    return pastaPrograma;
}

} // namespace pastas
