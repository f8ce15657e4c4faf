/*
 * Creates folders and files with owner-only modes through POSIX calls instead of Qt, so the mode
 * is given at creation and then set again explicitly, because the umask can strip bits from the
 * requested mode. Failures come back as Portuguese text with strerror's reason through Falha,
 * which always returns false so callers can return its result directly. Aperta checks an existing
 * path's ownership and mode bits, narrows them, and reads them again to confirm the file system
 * kept the change.
 */
#include "ArquivosPrivados.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace privado {

namespace {

constexpr mode_t ModoArquivo = 0600;
constexpr mode_t ModoPasta = 0700;
// The group's and others' rwx bits; a path counts as private when none of them is set.
constexpr mode_t DosOutros = 077;

bool Falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
    return false;
}

QString TextoErrno() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

bool CriaPasta(const QString &pasta, QString *erro)
{
    // The missing folders, from the deepest up to the first that exists.
    QStringList faltam;
    // Walks upward until a path exists: for /a/b/c with only /a present, faltam becomes [/a/b,
    // /a/b/c], shallowest first, so each mkdir finds its parent.
    for (QString atual = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()); !QFileInfo(atual).exists();
         atual = QFileInfo(atual).absolutePath()) {
        if (QDir(atual).isRoot())
            break;
        faltam.prepend(atual);
    }
    if (!QFileInfo(pasta).exists() && faltam.isEmpty())
        return Falha(erro, QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    for (const QString &p : faltam) {
        const QByteArray nome = QFile::encodeName(p);
        if (::mkdir(nome.constData(), ModoPasta) != 0) {
            if (errno == EEXIST && QFileInfo(p).isDir())
                continue; // made by someone else meanwhile: left as it is
            return Falha(erro, QStringLiteral("Não foi possível criar a pasta %1: %2").arg(p, TextoErrno()));
        }
        // The umask may have taken the owner's bits away too.
        if (::chmod(nome.constData(), ModoPasta) != 0)
            return Falha(erro, QStringLiteral("Não foi possível proteger a pasta %1: %2").arg(p, TextoErrno()));
    }
    // A path that already existed as a plain file leaves nothing to make in the walk and is caught
    // here.
    if (!QFileInfo(pasta).isDir())
        return Falha(erro, QStringLiteral("%1 não é uma pasta.").arg(pasta));
    return true;
}

bool CriaArquivo(const QString &arquivo, QString *erro)
{
    // O_EXCL makes the call fail when the file exists, so an existing file's contents and mode are
    // never taken over; the mode argument is still reduced by the umask, hence the fchmod.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ModoArquivo);
    if (fd < 0)
        return Falha(erro, QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, TextoErrno()));
    const bool protegido = ::fchmod(fd, ModoArquivo) == 0;
    // errno is read before close and remove, which may overwrite it.
    const QString motivo = protegido ? QString() : TextoErrno();
    ::close(fd);
    if (!protegido) {
        // A file that could not be made private is removed, so no readable file is left behind.
        QFile::remove(arquivo);
        return Falha(erro, QStringLiteral("Não foi possível proteger o arquivo %1: %2").arg(arquivo, motivo));
    }
    return true;
}

bool Restringe(QFileDevice &arquivo)
{
    // A device without an open file descriptor has handle -1 and gives false.
    const int fd = arquivo.handle();
    return fd >= 0 && ::fchmod(fd, ModoArquivo) == 0;
}

ResultadoAperto Aperta(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat estado {};
    // A failed stat (e.g. a missing path) and a mode without group or other bits both give the
    // default JaPrivado.
    if (::stat(nome.constData(), &estado) != 0 || (estado.st_mode & DosOutros) == 0)
        return {};
    if (estado.st_uid != ::geteuid())
        return {Aperto::Impossivel, QStringLiteral("pertence a outra conta deste computador")};
    // 07700 keeps the setuid, setgid, sticky and owner bits and clears the rest: 0644 becomes
    // 0600, a 0755 folder becomes 0700.
    if (::chmod(nome.constData(), estado.st_mode & 07700) != 0)
        return {Aperto::Impossivel, TextoErrno()};
    // Some file systems (memory sticks, shared folders) accept the change and keep nothing.
    if (::stat(nome.constData(), &estado) != 0 || (estado.st_mode & DosOutros) != 0)
        return {Aperto::Impossivel,
                QStringLiteral("a pasta onde está não guarda permissões de acesso (pasta compartilhada ou de outro "
                               "sistema)")};
    return {Aperto::Apertado, {}};
}

} // namespace privado
