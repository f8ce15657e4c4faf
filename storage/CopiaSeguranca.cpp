/*
 * Backs up the current database into a zip archive and restores it from one through libzip,
 * optionally encrypting the single entry with AES-256. A backup copies the database into a locked
 * work folder beside the target, using VACUUM INTO for SQLite or a server dump for PostgreSQL,
 * zips it there, rereads and checks the archive, and then renames it into place. A restore
 * extracts the entry into a work folder beside the live data and checks it. It then archives the
 * current database as an undo copy, and only after that replaces the live data, by rename for
 * SQLite or by the server restore. Work folders left by ended processes are swept before each
 * operation, and errors come back as a Resultado carrying Portuguese text.
 */
#include "CopiaSeguranca.h"

#include "ArquivosPrivados.h"
#include "ErrosSistema.h"
#include "Postgres.h"
#include "Tfdados.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <iterator>
#include <memory>

namespace copia {

namespace {

Resultado Falha(const QString &texto) { return {false, texto}; }

// libzip's errors in Portuguese; a system cause (ZIP_ET_SYS) is explained too.
QString ExplicaZip(const zip_error_t *erro)
{
    // Indexed by libzip's ZIP_ER_* code; a code past the table's end is shown by its number.
    static const char *const Textos[] = {
        "sem erro", "arquivos zip de vários volumes não são aceitos", "não foi possível renomear o arquivo temporário",
        "não foi possível fechar o arquivo", "erro ao posicionar no arquivo", "erro de leitura",
        "erro de gravação", "os dados estão danificados (CRC não confere)", "o arquivo zip foi fechado",
        "o arquivo não existe", "o arquivo já existe", "não foi possível abrir o arquivo",
        "não foi possível criar o arquivo temporário", "erro na compressão dos dados", "memória insuficiente",
        "a entrada foi alterada", "método de compressão não aceito", "o arquivo termina antes do esperado",
        "argumento inválido", "não é um arquivo zip", "erro interno da biblioteca zip",
        "o arquivo zip está inconsistente (danificado)", "não foi possível remover o arquivo",
        "a entrada foi apagada", "criptografia não aceita", "o arquivo é somente leitura",
        "o arquivo pede uma senha", "senha errada", "operação não aceita", "o recurso ainda está em uso",
        "erro ao obter a posição no arquivo", "os dados comprimidos estão danificados", "operação cancelada"};
    const int codigo = zip_error_code_zip(erro);
    QString texto = codigo >= 0 && codigo < int(std::size(Textos))
                        ? QString::fromUtf8(Textos[codigo])
                        : QStringLiteral("erro %1 da biblioteca zip").arg(codigo);
    // Only a system-type error with a nonzero errno gets the system's explanation appended.
    if (zip_error_system_type(erro) == ZIP_ET_SYS && zip_error_code_system(erro) != 0)
        texto += QStringLiteral(": ") + ExplicaErroSistema(zip_error_code_system(erro));
    return texto;
}

QString TextoZip(zip_t *arquivo) { return ExplicaZip(zip_get_error(arquivo)); }

// zip_open reports failure as an int code rather than through an archive, so a zip_error_t is
// built from that code to reuse ExplicaZip.
QString TextoErroZip(int codigo)
{
    zip_error_t erro;
    zip_error_init_with_code(&erro, codigo);
    const QString texto = ExplicaZip(&erro);
    zip_error_fini(&erro);
    return texto;
}

// A file that could not be written, explained.
QString TextoArquivo(const QFileDevice &arquivo) { return ExplicaTextoErroSistema(arquivo.errorString()); }

struct FechaZip {
    // zip_discard frees the archive without writing anything; a successful zip_close frees it
    // itself, so the pointer must be released after one.
    void operator()(zip_t *arquivo) const { zip_discard(arquivo); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;

// libzip reports a fraction from 0 to 1; estado points to a Progresso, called only when set, with
// whole percent.
void ProgressoZip(zip_t *, double fracao, void *estado)
{
    const auto *progresso = static_cast<const Progresso *>(estado);
    if (*progresso)
        (*progresso)(int(fracao * 100));
}

bool Cifrada(zip_t *arquivo, const QString &nome)
{
    zip_stat_t estado;
    zip_stat_init(&estado);
    // False when the entry is missing, when libzip does not report its encryption method, or when
    // that method is none.
    return zip_stat(arquivo, nome.toUtf8().constData(), 0, &estado) == 0 && (estado.valid & ZIP_STAT_ENCRYPTION_METHOD)
        && estado.encryption_method != ZIP_EM_NONE;
}

// Reads entry `nome` of an open archive whole into `destino` (or only checks
// it when `destino` is empty): libzip checks the entry's CRC, and for an
// encrypted entry its authentication code, as it is read. The file written
// is private from the start: it becomes the live database.
Resultado LeEntrada(zip_t *arquivo, const QString &nome, const QString &destino)
{
    const QByteArray nomeUtf8 = nome.toUtf8();
    // An encrypted entry is opened with the archive's default password, which the caller sets
    // before this call.
    zip_file_t *entrada = zip_fopen(arquivo, nomeUtf8.constData(), 0);
    if (!entrada) {
        switch (zip_error_code_zip(zip_get_error(arquivo))) {
        case ZIP_ER_NOPASSWD:
            return Falha(QStringLiteral("o arquivo está protegido com senha e a senha não foi informada"));
        case ZIP_ER_WRONGPASSWD:
            return Falha(QStringLiteral("a senha informada não é a senha deste arquivo"));
        default:
            return Falha(QStringLiteral("não foi possível ler %1 no arquivo: %2").arg(nome, TextoZip(arquivo)));
        }
    }
    QFile saida(destino);
    QString motivo;
    // With a destination, the file is first created private and then opened; CriaArquivo's reason,
    // when it gives one, is preferred over QFile's.
    if (!destino.isEmpty() && (!privado::CriaArquivo(destino, &motivo) || !saida.open(QIODevice::WriteOnly))) {
        zip_fclose(entrada);
        return Falha(motivo.isEmpty() ? QStringLiteral("não foi possível gravar %1: %2").arg(destino, TextoArquivo(saida))
                                      : motivo);
    }
    // Reads in 64 KiB blocks; zip_fread returns the bytes read, 0 at the end and a negative value
    // on error.
    QByteArray bloco(1 << 16, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t lidos = zip_fread(entrada, bloco.data(), zip_uint64_t(bloco.size()));
        if (lidos < 0) {
            const QString texto = ExplicaZip(zip_file_get_error(entrada));
            // One wrong password in 65 536 passes the quick check and fails the authentication code.
            const bool cifrada = zip_error_code_zip(zip_file_get_error(entrada)) == ZIP_ER_CRC && Cifrada(arquivo, nome);
            zip_fclose(entrada);
            if (cifrada)
                return Falha(QStringLiteral("a senha informada não é a senha deste arquivo, ou o arquivo está danificado"));
            return Falha(QStringLiteral("%1 está danificado no arquivo: %2").arg(nome, texto));
        }
        if (lidos == 0)
            break;
        // A short write fails the whole extraction.
        if (!destino.isEmpty() && saida.write(bloco.constData(), lidos) != lidos) {
            zip_fclose(entrada);
            return Falha(QStringLiteral("não foi possível gravar %1: %2").arg(destino, TextoArquivo(saida)));
        }
    }
    zip_fclose(entrada);
    // Flushed and then fsynced, so the extracted file is on disk before it is renamed over the
    // live database; fsync needs the descriptor from handle().
    if (!destino.isEmpty() && (!saida.flush() || !saida.handle() || ::fsync(saida.handle()) != 0))
        return Falha(QStringLiteral("não foi possível gravar %1: %2").arg(destino, TextoArquivo(saida)));
    return {true, {}};
}

// The names begin with a dot, which hides the folders; RemovePastasAbandonadas finds them by these
// prefixes.
const QString PrefixoBackup = QStringLiteral(".vyrax-backup-");
const QString PrefixoRestauracao = QStringLiteral(".vyrax-restauracao-");
const QString NomeTrava = QStringLiteral(".trava");

// A work folder held by this process while it works: the lock goes with
// the process, however it ends.
class PastaTrabalho {
public:
    PastaTrabalho(const QString &pai, const QString &prefixo)
        : m_pasta(QDir(pai).filePath(prefixo + QStringLiteral("XXXXXX")))
    {
        // When QTemporaryDir could not make the folder, m_trava stays -1 and isValid is false.
        if (!m_pasta.isValid())
            return;
        // Close-on-exec keeps a child process from inheriting the descriptor, and so the lock.
        m_trava = ::open(QFile::encodeName(m_pasta.filePath(NomeTrava)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC,
                         0600);
        if (m_trava >= 0)
            ::flock(m_trava, LOCK_EX | LOCK_NB);
    }
    ~PastaTrabalho()
    {
        // The descriptor closes first; QTemporaryDir's destructor then removes the folder and all
        // it holds, on every return path of its users.
        if (m_trava >= 0)
            ::close(m_trava);
    }
    bool isValid() const { return m_pasta.isValid() && m_trava >= 0; }
    QString filePath(const QString &nome) const { return m_pasta.filePath(nome); }

private:
    QTemporaryDir m_pasta;
    int m_trava = -1;
};

// Renames over an existing file in one step.
bool Substitui(const QString &de, const QString &para)
{
    // On POSIX, std::rename replaces an existing target in one step, but both paths must be on one
    // file system, which is why work folders sit beside their targets.
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}

} // namespace

QString PastaBackups(const QString &pastaBanco)
{
    return QDir(pastaBanco).filePath(QStringLiteral("Backups"));
}

QString NomeAntesDaRestauracao(const QDateTime &quando)
{
    return QStringLiteral("Antes-da-restauracao-") + quando.toString(QStringLiteral("ddMMyy-HHmmss"))
           + QStringLiteral(".zip");
}

int RemovePastasAbandonadas(const QString &pasta)
{
    int removidas = 0;
    const QDir dir(pasta);
    const QStringList nomes = dir.entryList({PrefixoBackup + u'*', PrefixoRestauracao + u'*'},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &nome : nomes) {
        QDir trabalho(dir.filePath(nome));
        const QString trava = trabalho.filePath(NomeTrava);
        const int fd = ::open(QFile::encodeName(trava).constData(), O_RDONLY | O_CLOEXEC);
        bool livre = false;
        if (fd >= 0) {
            // A nonblocking lock that succeeds means no open of the file holds it, including one
            // made by this same process; the test lock is dropped by close before the removal.
            livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            // No lock yet: a folder only just made is left to its maker.
            livre = QFileInfo(trabalho.path()).lastModified().secsTo(QDateTime::currentDateTime()) > 60;
        }
        // removeRecursively can stop partway; only whole removals are counted.
        if (livre && trabalho.removeRecursively())
            ++removidas;
    }
    return removidas;
}

QString ConfereDestino(const QString &arquivoZip)
{
    const QFileInfo info(arquivoZip);
    // The folder must exist; the file itself need not yet.
    if (arquivoZip.trimmed().isEmpty() || !info.absoluteDir().exists())
        return QStringLiteral("Caminho não encontrado ou inválido!");
    const QString nome = info.fileName();
    // For example, "a.zip" passes, while ".zip" (only four characters) and "a.ZIP" do not.
    if (nome.size() <= 4 || !nome.endsWith(QLatin1String(".zip"), Qt::CaseSensitive))
        return QStringLiteral("Nome de arquivo inválido!\rArquivo deve ter extensão .zip");
    return {};
}

Resultado FazBackup(Tfdados &dados, const QString &arquivoZip, const QString &senha, const Progresso &progresso)
{
    if (const QString erro = ConfereDestino(arquivoZip); !erro.isEmpty())
        return Falha(erro);
    // Checked before any work, so a backup asked to be encrypted never comes out unencrypted.
    if (!senha.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        return Falha(QStringLiteral("esta instalação não consegue cifrar arquivos zip com AES-256 (a biblioteca libzip "
                                    "foi compilada sem criptografia); o backup não foi feito"));
    if (!dados.BancoOK())
        return Falha(QStringLiteral("o Banco de Dados não está aberto"));
    const QFileInfo destino(arquivoZip);

    // The compacted copy and the archive being written live beside the
    // chosen name until the archive is checked.
    RemovePastasAbandonadas(destino.absolutePath());
    // The sweep runs first; this folder is locked as soon as it is made, so a concurrent sweep
    // leaves it alone.
    PastaTrabalho trabalho(destino.absolutePath(), PrefixoBackup);
    if (!trabalho.isValid())
        return Falha(QStringLiteral("não foi possível criar uma pasta temporária em %1").arg(destino.absolutePath()));
    // A server's database is archived by the server's own tool, in the entry "vyrax.dump".
    const bool servidor = dados.Endereco().PostgreSQL();
    const QString entrada = servidor ? postgres::NomeDespejo : Tfdados::NomeArquivo;
    const QString copiaBanco = trabalho.filePath(entrada);
    QString erroCopia;
    // VACUUM INTO writes a compacted, consistent copy of the open SQLite database to a new file.
    if (servidor ? !postgres::Despeja(dados.Endereco(), copiaBanco, &erroCopia)
                 : !dados.Executa(QStringLiteral("VACUUM INTO :arquivo"), {{QStringLiteral("arquivo"), copiaBanco}}))
        return Falha(QStringLiteral("não foi possível copiar o Banco de Dados: %1")
                         .arg(servidor ? erroCopia : dados.Erro()));
    if (progresso)
        progresso(10);

    const QString parcial = trabalho.filePath(QStringLiteral("arquivo.zip"));
    int codigo = 0;
    // ZIP_TRUNCATE starts from an empty archive even if a file of that name is already in the
    // folder.
    Zip arquivo(zip_open(QFile::encodeName(parcial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!arquivo)
        return Falha(QStringLiteral("não foi possível criar o arquivo: %1").arg(TextoErroZip(codigo)));
    zip_source_t *fonte = zip_source_file(arquivo.get(), QFile::encodeName(copiaBanco).constData(), 0, -1);
    const QByteArray nome = entrada.toUtf8();
    if (!fonte)
        return Falha(QStringLiteral("não foi possível ler a cópia do Banco de Dados: %1").arg(TextoZip(arquivo.get())));
    // On success the archive owns fonte; on failure it does not, hence zip_source_free.
    const zip_int64_t indice = zip_file_add(arquivo.get(), nome.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (indice < 0) {
        zip_source_free(fonte);
        return Falha(QStringLiteral("não foi possível montar o arquivo: %1").arg(TextoZip(arquivo.get())));
    }
    // The entry's recorded mode is what archive tools give the file they extract.
    if (zip_file_set_external_attributes(arquivo.get(), zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100600) << 16)
        != 0)
        return Falha(QStringLiteral("não foi possível montar o arquivo: %1").arg(TextoZip(arquivo.get())));
    const QByteArray senhaUtf8 = senha.toUtf8();
    if (!senha.isEmpty()
        && zip_file_set_encryption(arquivo.get(), zip_uint64_t(indice), ZIP_EM_AES_256, senhaUtf8.constData()) != 0)
        return Falha(QStringLiteral("não foi possível cifrar o arquivo: %1").arg(TextoZip(arquivo.get())));
    // libzip's writing is mapped onto 10 to 90: its 50 percent shows as 10 + 50 * 8 / 10 = 50.
    Progresso etapa = [&progresso](int p) {
        if (progresso)
            progresso(10 + p * 8 / 10);
    };
    // Called about every 2 percent during zip_close; etapa is a local that outlives that call.
    zip_register_progress_callback_with_state(arquivo.get(), 0.02, ProgressoZip, nullptr, &etapa);
    // zip_close is where the entry is compressed, encrypted and written; on failure the archive
    // stays open and the Zip pointer discards it.
    if (zip_close(arquivo.get()) != 0)
        return Falha(QStringLiteral("não foi possível gravar o arquivo: %1").arg(TextoZip(arquivo.get())));
    arquivo.release();
    // libzip gives the file the umask's mode; it is still in the private work folder.
    if (privado::Aperta(parcial).Estado == privado::Aperto::Impossivel)
        return Falha(QStringLiteral("não foi possível proteger o arquivo gravado"));

    // Read back before it takes the chosen name.
    Zip conferido(zip_open(QFile::encodeName(parcial).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!conferido)
        return Falha(QStringLiteral("o arquivo gravado não pôde ser relido: %1").arg(TextoErroZip(codigo)));
    if (!senha.isEmpty())
        zip_set_default_password(conferido.get(), senhaUtf8.constData());
    zip_stat_t estado;
    zip_stat_init(&estado);
    // The entry's uncompressed size must equal the copy's size, a quick check made before the full
    // read.
    if (zip_stat(conferido.get(), nome.constData(), 0, &estado) != 0
        || estado.size != zip_uint64_t(QFileInfo(copiaBanco).size()))
        return Falha(QStringLiteral("o arquivo gravado não contém o Banco de Dados inteiro"));
    // Reading the whole entry with an empty destination checks its CRC and, when encrypted, the
    // password's authentication code.
    if (const Resultado lido = LeEntrada(conferido.get(), entrada, {}); !lido.Ok)
        return lido;
    // Closed before the rename, so nothing holds the file as it takes its name.
    conferido.reset();
    if (progresso)
        progresso(95);

    // Only a fully checked archive replaces a file already at the chosen name; until this step
    // that file is untouched.
    if (!Substitui(parcial, destino.absoluteFilePath()))
        return Falha(QStringLiteral("não foi possível gravar %1").arg(destino.absoluteFilePath()));
    if (progresso)
        progresso(100);
    return {true, {}};
}

bool ProtegidoComSenha(const QString &arquivoZip)
{
    int codigo = 0;
    Zip arquivo(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY, &codigo));
    // An archive that cannot be opened counts as unprotected; either kind of entry being encrypted
    // counts as protected.
    return arquivo && (Cifrada(arquivo.get(), Tfdados::NomeArquivo) || Cifrada(arquivo.get(), postgres::NomeDespejo));
}

Resultado RestauraBackup(Tfdados &dados, const QString &arquivoZip, const QString &senha, const Progresso &progresso)
{
    if (!QFileInfo(arquivoZip).isFile())
        return Falha(QStringLiteral("Arquivo não encontrado!"));
    int codigo = 0;
    // ZIP_CHECKCONS makes libzip check the archive's directory for consistency when opening it.
    Zip arquivo(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!arquivo)
        return Falha(QStringLiteral("o arquivo não é um arquivo zip válido ou está danificado (%1)").arg(TextoErroZip(codigo)));
    // A file's archive holds "vyrax.db", a server's "vyrax.dump": each goes back to its own kind.
    const bool servidor = dados.Endereco().PostgreSQL();
    const QString entrada = servidor ? postgres::NomeDespejo : Tfdados::NomeArquivo;
    const QString outra = servidor ? Tfdados::NomeArquivo : postgres::NomeDespejo;
    const QByteArray nome = entrada.toUtf8();
    // When the expected entry is missing but the other kind is present, the message names both
    // kinds instead of calling the archive foreign.
    if (zip_name_locate(arquivo.get(), nome.constData(), 0) < 0) {
        if (zip_name_locate(arquivo.get(), outra.toUtf8().constData(), 0) >= 0)
            return Falha(QStringLiteral("o arquivo guarda um Banco de Dados %1 e o atual está %2; para levar os dados "
                                        "de um para o outro, restaure-o onde foi feito e use vyrax-cli migra")
                             .arg(servidor ? QStringLiteral("em arquivo (SQLite)") : QStringLiteral("de um servidor PostgreSQL"),
                                  servidor ? QStringLiteral("num servidor PostgreSQL") : QStringLiteral("em arquivo (SQLite)")));
        return Falha(QStringLiteral("o arquivo não contém um Banco de Dados do Vyrax-PRO (%1)").arg(entrada));
    }
    const QByteArray senhaUtf8 = senha.toUtf8();
    // Set before any read: LeEntrada's zip_fopen uses this default password for encrypted entries.
    if (!senha.isEmpty())
        zip_set_default_password(arquivo.get(), senhaUtf8.constData());

    // Extracted beside the live file, so that the replacement is one rename.
    const QString pasta = servidor ? dados.Pasta() : QFileInfo(dados.ArquivoBanco()).absolutePath();
    RemovePastasAbandonadas(pasta);
    PastaTrabalho trabalho(pasta, PrefixoRestauracao);
    if (!trabalho.isValid())
        return Falha(QStringLiteral("não foi possível criar uma pasta temporária em %1").arg(pasta));
    const QString extraido = trabalho.filePath(entrada);
    if (const Resultado lido = LeEntrada(arquivo.get(), entrada, extraido); !lido.Ok)
        return lido;
    arquivo.reset();
    if (progresso)
        progresso(60);

    if (servidor) {
        QString erro;
        if (!postgres::ConfereDespejo(extraido, &erro))
            return Falha(QStringLiteral("o Banco de Dados do arquivo não pode ser usado: %1").arg(erro));
    } else {
        // The extracted file is opened as a database of its own and checked before anything live
        // is touched.
        Tfdados restaurado(Tfdados::Arquivo{extraido});
        if (!restaurado.BancoOK())
            return Falha(QStringLiteral("o Banco de Dados do arquivo não pode ser usado: %1").arg(restaurado.Erro()));
        const QList<QSqlRecord> integridade = restaurado.Consulta(QStringLiteral("PRAGMA integrity_check"));
        // integrity_check returns a single row holding "ok" when the database is sound; anything
        // else, including several rows of problems, fails.
        if (integridade.size() != 1 || integridade.first().value(0).toString() != QLatin1String("ok"))
            return Falha(QStringLiteral("o Banco de Dados do arquivo está danificado"));
    }
    if (progresso)
        progresso(80);

    // What is replaced can be put back: the current database is archived
    // first, and without that archive nothing is replaced.
    const QString pastaBackups = PastaBackups(dados.Pasta());
    const QString antes = QDir(pastaBackups).filePath(NomeAntesDaRestauracao(QDateTime::currentDateTime()));
    // The undo archive goes into the Backups folder beside the data, which is created private when
    // missing.
    if (!privado::CriaPasta(pastaBackups))
        return Falha(QStringLiteral("não foi possível criar a pasta %1; nada foi restaurado").arg(pastaBackups));
    // The undo archive keeps the protection of the archive being restored.
    if (const Resultado guardado = FazBackup(dados, antes, ProtegidoComSenha(arquivoZip) ? senha : QString());
        !guardado.Ok)
        return Falha(QStringLiteral("o Banco de Dados atual não pôde ser guardado em %1 antes da restauração, e "
                                    "nada foi restaurado: %2")
                         .arg(antes, guardado.Erro));
    if (progresso)
        progresso(90);

    // pg_restore drops and makes the tables again in one transaction: a
    // failure leaves the server's database as it was.
    if (servidor) {
        // Tables are closed for the restore and reopened whatever its result; a failed reopen
        // after a good restore points to the undo archive.
        dados.FechaTabelas();
        QString erro;
        const bool restaurado = postgres::Restaura(dados.Endereco(), extraido, &erro);
        if (!dados.AbreTabelas() || !restaurado)
            return Falha(restaurado ? QStringLiteral("o Banco de Dados restaurado não abriu: %1; o arquivo %2 desfaz a "
                                                     "restauração")
                                          .arg(dados.Erro(), antes)
                                    : QStringLiteral("a restauração falhou e os dados atuais foram mantidos: %1").arg(erro));
        if (progresso)
            progresso(100);
        // The third member carries the undo archive's path back to the caller.
        return {true, {}, antes};
    }

    // The current file is kept until the restored one opens.
    const QString atual = dados.ArquivoBanco();
    // The previous file goes into the work folder beside the live one, so both renames stay on one
    // file system and it goes away with the folder once the restore succeeds.
    const QString anterior = trabalho.filePath(QStringLiteral("anterior.db"));
    dados.FechaTabelas();
    // If even moving the live file aside fails, it is reopened where it was.
    if (!Substitui(atual, anterior)) {
        dados.AbreTabelas();
        return Falha(QStringLiteral("não foi possível substituir %1").arg(atual));
    }
    if (!Substitui(extraido, atual) || !dados.AbreTabelas()) {
        // The reason is read before the old file is put back and reopened.
        const QString motivo = dados.Erro();
        // The previous file is renamed back whether the failure was the rename or the open.
        Substitui(anterior, atual);
        dados.AbreTabelas();
        return Falha(QStringLiteral("o Banco de Dados restaurado não abriu; os dados atuais foram mantidos. %1").arg(motivo));
    }
    if (progresso)
        progresso(100);
    return {true, {}, antes};
}

} // namespace copia
