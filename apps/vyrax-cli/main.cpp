#include "Comandos.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

void uso()
{
    QTextStream(stderr) << "uso: vyrax-cli init --banco ARQ\n     " << UsoReplay
                        << "\n     vyrax-cli grafico --exemplo NOME --saida ARQ.png  (--exemplo ajuda lista os nomes)\n     "
                        << UsoExport << "\n     " << UsoReport
                        << "\n     vyrax-cli backup --banco ARQ --saida ARQ.zip [--senha-arquivo ARQ]"
                           "\n     vyrax-cli restore --banco ARQ --entrada ARQ.zip [--senha-arquivo ARQ]\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing text needs a GUI application; without a display it draws offscreen.
    // The other commands keep running where there is no GUI at all.
    const bool desenha = argc > 1 && (qstrcmp(argv[1], "grafico") == 0 || qstrcmp(argv[1], "report") == 0);
    if (desenha && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = desenha ? std::make_unique<QGuiApplication>(argc, argv)
                                                          : std::make_unique<QCoreApplication>(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    if (argumentos.isEmpty()) {
        uso();
        return 2;
    }
    const QString comando = argumentos.takeFirst();
    if (comando == QLatin1String("init"))
        return ComandoInit(argumentos);
    if (comando == QLatin1String("replay"))
        return ComandoReplay(argumentos);
    if (comando == QLatin1String("grafico"))
        return ComandoGrafico(argumentos);
    if (comando == QLatin1String("backup"))
        return ComandoBackup(argumentos);
    if (comando == QLatin1String("restore"))
        return ComandoRestore(argumentos);
    if (comando == QLatin1String("export"))
        return ComandoExport(argumentos);
    if (comando == QLatin1String("report"))
        return ComandoReport(argumentos);
    QTextStream(stderr) << "vyrax-cli: comando desconhecido: " << comando << '\n';
    uso();
    return 2;
}
