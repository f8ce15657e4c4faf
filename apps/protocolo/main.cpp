#include "MensagensQt.h"
#include "TfrmPrincipal.h"

#include <QApplication>
#include <QLocale>

// The technician's tool: vyrax starts it from its own folder and waits for it;
// it also runs on its own.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setApplicationName(QStringLiteral("Protocolo"));
    MensagensQt mensagens;
    TfrmPrincipal janela(mensagens, QCoreApplication::applicationDirPath());
    janela.showMaximized();
    return app.exec();
}
