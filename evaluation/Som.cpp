#include "Som.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

Som::Som(const QString &pasta, QObject *pai)
    : QObject(pai), m_pasta(pasta), m_tocador(QStandardPaths::findExecutable(QStringLiteral("aplay")))
{
}

Som::~Som()
{
    if (m_processo && m_processo->state() != QProcess::NotRunning) {
        m_processo->kill();
        m_processo->waitForFinished(200);
    }
}

bool Som::Toca(const QString &arquivo)
{
    ++m_pedidos[arquivo];
    const QString caminho = QDir(m_pasta).filePath(arquivo);
    if (m_tocador.isEmpty() || !QFileInfo(caminho).isFile())
        return false;
    if (!m_processo) {
        // Both channels go to the null device; a forwarded channel besides
        // an output file makes QProcess warn on every start.
        m_processo = new QProcess(this);
        m_processo->setStandardOutputFile(QProcess::nullDevice());
        m_processo->setStandardErrorFile(QProcess::nullDevice());
    }
    if (m_processo->state() != QProcess::NotRunning)
        return false;
    m_processo->start(m_tocador, {QStringLiteral("-q"), caminho});
    return true;
}
