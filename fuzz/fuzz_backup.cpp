// A restore from whatever file the user picks: anything that is not a backup
// of this program is refused and the current database stays as it was.

#include "CopiaSeguranca.h"
#include "EsquemaBanco.h"
#include "Tfdados.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    static int argc = 1;
    static char nome[] = "fuzz_backup";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir pasta;
    static std::unique_ptr<Tfdados> banco = [] {
        esquema::CriaBanco(pasta.filePath(Tfdados::NomeArquivo), nullptr);
        return std::make_unique<Tfdados>(pasta.path());
    }();
    if (!banco->BancoOK())
        std::abort();
    const QString arquivo = pasta.filePath(QStringLiteral("escolhido.zip"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(dados), qint64(tamanho));
    }
    const copia::Resultado r = copia::RestauraBackup(*banco, arquivo);
    // A made-up archive is refused, and the database stays open either way.
    if (!banco->BancoOK() || (!r.Ok && r.Erro.isEmpty()))
        std::abort();
    return 0;
}
