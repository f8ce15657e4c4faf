// The settings file as the program finds it, garbage included: it is read,
// the test settings are taken from it with their defaults, and nothing else
// happens.

#include "ConfiguracaoTeste.h"
#include "AjustesVyrax.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    static QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Morvek.Vyrax.ini"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(dados), qint64(tamanho));
    }
    const AjustesVyrax registro(RegistroIni::DoArquivo(arquivo));
    CarregaConfiguracao(registro, NomesContracao{});
    CarregaConfiguracao(registro, NomesContracao{{}, {}, true});
    return 0;
}
