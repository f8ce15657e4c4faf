#include "Comandos.h"

#include "EsquemaBanco.h"

#include <QFileInfo>
#include <QTextStream>

// vyrax-cli init --banco ARQ: makes the empty database the program opens.
// An existing file is never touched.
int ComandoInit(const QStringList &argumentos)
{
    QTextStream erros(stderr);
    if (argumentos.size() != 2 || argumentos[0] != QLatin1String("--banco") || argumentos[1].isEmpty()) {
        erros << "uso: " << UsoInit << '\n';
        return 2;
    }
    // A file already there is a wrong name given, not a failure to write.
    const bool existe = QFileInfo::exists(argumentos[1]);
    QString erro;
    if (!esquema::CriaBanco(argumentos[1], &erro)) {
        erros << "vyrax-cli init: " << erro << '\n';
        return existe ? 2 : 1;
    }
    QTextStream(stdout) << "Banco de dados criado: " << argumentos[1] << '\n';
    return 0;
}
