/*
 * Maps errno codes to Portuguese sentences from one table, searched in order. The table serves
 * both a numeric code and a message text, the latter matched against what strerror gives for each
 * code on this machine.
 */
#include "ErrosSistema.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

struct Explicacao {
    int codigo;
    const char *texto;
};

// Order matters for ExplicaTextoErroSistema: the first entry whose strerror text occurs in the
// message wins.
const Explicacao Explicacoes[] = {
    {ENOSPC, "o disco está cheio"},
    {EDQUOT, "a cota de disco do usuário acabou"},
    {EFBIG, "o arquivo passou do tamanho máximo permitido"},
    {EACCES, "sem permissão de acesso"},
    {EPERM, "operação não permitida"},
    {EROFS, "o disco ou a pasta é somente leitura"},
    {ENOENT, "o arquivo ou a pasta não existe"},
    {ENOTDIR, "o caminho não é uma pasta"},
    {EISDIR, "o caminho é uma pasta, não um arquivo"},
    {EEXIST, "o arquivo já existe"},
    {ENAMETOOLONG, "o nome do arquivo é longo demais"},
    {EIO, "erro de leitura ou gravação no disco"},
    {EBUSY, "o dispositivo ou o arquivo está em uso"},
    {ETXTBSY, "o arquivo está em uso"},
    {EMFILE, "arquivos abertos demais"},
    {ENFILE, "arquivos abertos demais no sistema"},
    {ENOMEM, "memória insuficiente"},
    {ENODEV, "o dispositivo não existe"},
    {ENXIO, "o dispositivo não responde ou foi desconectado"},
    {ETIMEDOUT, "o tempo de espera acabou"},
    {EAGAIN, "o recurso está temporariamente ocupado"},
    {ECONNREFUSED, "a conexão foi recusada"},
    {EINVAL, "argumento inválido"},
};

} // namespace

// Linear search; an unlisted code gets a generic sentence with its number, e.g. 9999 gives "erro
// 9999 do sistema".
QString ExplicaErroSistema(int codigo)
{
    for (const Explicacao &e : Explicacoes)
        if (e.codigo == codigo)
            return QString::fromUtf8(e.texto);
    return QStringLiteral("erro %1 do sistema").arg(codigo);
}

QString ExplicaTextoErroSistema(const QString &original)
{
    // strerror is asked in the current locale, the same source as the text being searched, and the
    // comparison ignores case.
    for (const Explicacao &e : Explicacoes)
        if (original.contains(QString::fromLocal8Bit(std::strerror(e.codigo)), Qt::CaseInsensitive))
            return QString::fromUtf8(e.texto);
    return QStringLiteral("erro do sistema ao acessar o arquivo");
}
