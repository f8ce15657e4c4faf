/*
 * Reads or creates the pseudonym secret file in the data folder and turns person records into
 * codes with it. The constructor reads the file when it exists and creates it otherwise; any
 * failure leaves the secret empty, so Ok() is false and Erro() holds the reason. Codigo hashes the
 * trimmed name, the trimmed nickname and the ISO birth date with HMAC-SHA-256 under the secret.
 * CodigoDaAvaliacao first looks the person up in the registry table and then calls Codigo with
 * that record's fields.
 */
#include "Pseudonimos.h"

#include "ArquivosPrivados.h"
#include "Registro.h"
#include "Tfdados.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace resultados {

namespace {

// First line of the file; the second is the secret in hexadecimal.
const QByteArray Cabecalho = "vyrax-segredo-pseudonimos 1";
// 32 bytes make the 64 hexadecimal digits of the file's second line.
constexpr int BytesSegredo = 32;

} // namespace

Pseudonimos::Pseudonimos(const QString &pastaDados)
{
    const QString arquivo = QDir(pastaDados).filePath(ArquivoSegredoPseudonimos);
    if (QFileInfo::exists(arquivo) ? Le(arquivo) : Cria(arquivo))
        return;
    // Every failed path of Le and Cria returns before storing a secret. This line keeps the secret
    // empty, which is all that Ok() tests.
    m_segredo.clear();
}

bool Pseudonimos::Le(const QString &arquivo)
{
    const auto falha = [this, &arquivo](const QString &porque) {
        m_erro = QStringLiteral("O arquivo secreto da pseudonimização %1 %2. Nada foi exportado.").arg(arquivo, porque);
        return false;
    };
    // The file mode comes from stat because the permission bits are needed, and a directory or
    // device is refused before anything is opened.
    struct stat estado {};
    if (::stat(QFile::encodeName(arquivo).constData(), &estado) != 0 || !S_ISREG(estado.st_mode))
        return falha(QStringLiteral("não é um arquivo comum"));
    // 077 masks the group and other permission bits. Mode 0644 gives 044 and is refused; mode 0600
    // gives 0 and passes.
    if (estado.st_mode & 077)
        return falha(QStringLiteral("pode ser lido por outras contas deste computador, e com ele os códigos podem ser "
                                    "ligados às pessoas. Deixe-o legível só pela sua conta (chmod 600) e exporte de "
                                    "novo"));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("não pode ser lido: %1").arg(f.errorString()));
    // A valid file is the header line plus 64 digits, well under the 4096 bytes read.
    const QList<QByteArray> linhas = f.read(4096).split('\n');
    const QByteArray segredo = linhas.size() >= 2 ? QByteArray::fromHex(linhas[1]) : QByteArray();
    // fromHex skips characters that are not hex digits, so the decoded bytes are encoded again and
    // compared with the line. A line with a stray character still fails even if it has 64
    // characters.
    if (linhas.size() < 2 || linhas[0] != Cabecalho || linhas[1].size() != 2 * BytesSegredo
        || segredo.size() != BytesSegredo || segredo.toHex() != linhas[1].toLower())
        return falha(QStringLiteral("está danificado. Restaure-o de uma cópia: um segredo novo daria códigos "
                                    "diferentes às mesmas pessoas"));
    m_segredo = segredo;
    return true;
}

bool Pseudonimos::Cria(const QString &arquivo)
{
    // Eight 32-bit words from the system generator give the 32 bytes of the secret.
    std::array<quint32, BytesSegredo / 4> sorteio{};
    QRandomGenerator::system()->fillRange(sorteio.data(), sorteio.size());
    const QByteArray segredo(reinterpret_cast<const char *>(sorteio.data()), BytesSegredo);
    QString motivo;
    // If creation fails but the file is now there, another process made it first. That file is
    // read so both use one secret.
    if (!privado::CriaArquivo(arquivo, &motivo)) {
        // Made by another export meanwhile: that one is the secret.
        if (QFileInfo::exists(arquivo))
            return Le(arquivo);
        m_erro = QStringLiteral("Não foi possível criar o arquivo secreto da pseudonimização: %1").arg(motivo);
        return false;
    }
    QFile f(arquivo);
    const QByteArray conteudo = Cabecalho + '\n' + segredo.toHex() + '\n';
    // The write, the flush and the fsync must all succeed before the secret is kept, so a secret
    // that codes were made from is on disk.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.flush()
        || ::fsync(f.handle()) != 0) {
        m_erro = QStringLiteral("Não foi possível gravar o arquivo secreto da pseudonimização %1: %2")
                     .arg(arquivo, f.errorString());
        f.close();
        // A partly written file is removed. Otherwise the next run would find it and refuse it as
        // damaged.
        QFile::remove(arquivo);
        return false;
    }
    m_segredo = segredo;
    return true;
}

QString Pseudonimos::Codigo(const QString &nome, const QString &apelido, const QDate &nascimento) const
{
    // Unit separators keep ("AB", "C") and ("A", "BC") apart.
    const QByteArray registro = nome.trimmed().toUtf8() + '\x1f' + apelido.trimmed().toUtf8() + '\x1f'
        + nascimento.toString(Qt::ISODate).toLatin1();
    const QByteArray mac = QMessageAuthenticationCode::hash(registro, m_segredo, QCryptographicHash::Sha256);
    // Only the first 8 bytes of the MAC are kept, hex-encoded and uppercased. The result is "P"
    // followed by 16 digits, for example P0123456789ABCDEF.
    return QLatin1Char('P') + QString::fromLatin1(mac.left(8).toHex().toUpper());
}

QString Pseudonimos::CodigoDaAvaliacao(Tfdados &dados, const Registro &avaliacao) const
{
    const QString nome = avaliacao.Valor(QStringLiteral("Avaliado")).toString();
    const QString apelido = avaliacao.Valor(QStringLiteral("Apelido")).toString();
    // All registry rows with the evaluation's name, ordered by the Avaliado field, so first()
    // below is always the same row.
    QList<Registro> pessoas = dados.Linhas(QStringLiteral("TBavaliados"), {{QStringLiteral("NomeAval"), nome}},
                                           {QStringLiteral("Avaliado")});
    // The nickname narrows the match only when several people share the name. If none of them has
    // that nickname, all are kept and the first is used.
    if (pessoas.size() > 1) {
        const QList<Registro> mesmoApelido = dados.Linhas(
            QStringLiteral("TBavaliados"), {{QStringLiteral("NomeAval"), nome}, {QStringLiteral("Apelido"), apelido}},
            {QStringLiteral("Avaliado")});
        if (!mesmoApelido.isEmpty())
            pessoas = mesmoApelido;
    }
    // With no registry row, the invalid QDate gives an empty ISO string. The code then comes from
    // the name and nickname alone, so it differs from the code of that person while they were
    // registered.
    if (pessoas.isEmpty())
        return Codigo(nome, apelido, {});
    const Registro &pessoa = pessoas.first();
    return Codigo(pessoa.Valor(QStringLiteral("NomeAval")).toString(), pessoa.Valor(QStringLiteral("Apelido")).toString(),
                  pessoa.Valor(QStringLiteral("Nascimento")).toDate());
}

} // namespace resultados
