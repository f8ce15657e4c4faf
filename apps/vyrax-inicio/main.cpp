// vyrax-inicio: what the desktop menu starts. On a person's first start it
// makes the empty database in their data folder, the work an installer does
// (as "vyrax-cli init" does), and then becomes vyrax from its own folder with
// the same arguments. vyrax itself never creates a database: should the
// creation fail, vyrax starts anyway and says that the database is missing.

#include "EsquemaBanco.h"
#include "Pastas.h"
#include "Tfdados.h"
#include "Versao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (ImprimeVersao(argc, argv, "vyrax-inicio"))
        return 0;
    QByteArray programa;
    {
        QCoreApplication app(argc, argv);
        const QString pasta = QCoreApplication::applicationDirPath();
        const QString banco = QDir(pastas::Dados(pasta)).filePath(Tfdados::NomeArquivo);
        QString erro;
        if (!QFileInfo::exists(banco) && !esquema::CriaBanco(banco, &erro))
            std::fprintf(stderr, "vyrax-inicio: %s\n", qPrintable(erro));
        programa = QFile::encodeName(QDir(pasta).filePath(QStringLiteral("vyrax")));
    }
    argv[0] = programa.data();
    execv(programa.constData(), argv);
    std::fprintf(stderr, "vyrax-inicio: não foi possível iniciar %s: %s\n", programa.constData(), std::strerror(errno));
    return 1;
}
