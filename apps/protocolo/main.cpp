#include "MensagensQt.h"
#include "Pastas.h"
#include "TfrmPrincipal.h"
#include "Versao.h"

#include <QApplication>
#include <QLocale>

// The technician's tool: vyrax starts it from its own folder and waits for it;
// it also runs on its own.
int main(int argc, char *argv[])
{
    if (ImprimeVersao(argc, argv, "protocolo"))
        return 0;
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setApplicationName(QStringLiteral("Protocolo"));
    MensagensQt mensagens;
    // "Salvar" writes beside a built tool; an installed one may not write in
    // the system's folder even when it could (root), so it saves in the data folder.
    const QString pasta = QCoreApplication::applicationDirPath();
    TfrmPrincipal janela(mensagens, pastas::Instalado(pasta) ? pastas::DadosDoUsuario() : pasta);
    janela.showMaximized();
    return app.exec();
}
