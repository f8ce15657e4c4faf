// vyrax as the kill tests drive it: the program's own start (ProgramaVyrax,
// with the recovery of what an earlier run left), its own windows and
// evaluation, with the message service's scripted double and a robot in
// place of the person. With no option it runs one evaluation and ends once
// it is saved; with --so-inicia it only starts (recovering what it finds)
// and ends.
//
// Standard output says where it is: "fase contagem", "fase teste", "fase
// intervalo", "fase pergunta" (the save question is on screen), "fase
// salvando", "caixa <first line of each message box>", "fim". With
// --registros ARQ every record of the live engine is appended to ARQ as it
// is made ("index;KGF;Tempo_Total;Ciclo;monotonic ms"), so that a test that
// kills the program knows what the run held.

#include "AvaliacaoPrincipal.h"
#include "MensagensReacao.h"
#include "ProgramaVyrax.h"
#include "RoboAvaliacao.h"
#include "TfPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The user reads the save question for this long before answering.
constexpr int LeituraPerguntaMs = 500;

qint64 AgoraMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void Diz(const QString &linha)
{
    std::fputs(qPrintable(linha + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The live records, appended straight to the file (no buffer a kill would lose).
class Registros {
public:
    explicit Registros(const QString &arquivo)
    {
        if (!arquivo.isEmpty())
            m_fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
                          0600);
    }
    ~Registros()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void Acompanha(const MotorAvaliacao &motor)
    {
        if (m_fd < 0)
            return;
        QByteArray linhas;
        const QByteArray agora = QByteArray::number(AgoraMs());
        for (; m_escritos < motor.NumAmostras(); ++m_escritos) {
            const RegistroAmostra &r = motor.Amostras()[std::size_t(m_escritos)];
            linhas += QByteArray::number(m_escritos) + ';' + QByteArray::number(r.KGF, 'g', 17) + ';'
                      + QByteArray::number(r.Tempo_Total, 'g', 17) + ';' + QByteArray::number(r.Ciclo) + ';' + agora
                      + '\n';
        }
        for (qsizetype feito = 0; feito < linhas.size();) {
            const ssize_t n = ::write(m_fd, linhas.constData() + feito, std::size_t(linhas.size() - feito));
            if (n <= 0)
                return;
            feito += n;
        }
    }

private:
    int m_fd = -1;
    int m_escritos = 0;
};

void Espera(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList argumentos = QApplication::arguments();
    const bool soInicia = argumentos.contains(QStringLiteral("--so-inicia"));
    const qsizetype r = argumentos.indexOf(QStringLiteral("--registros"));
    Registros registros(r > 0 ? argumentos.value(r + 1) : QString());

    MensagensReacao mensagens;
    AvaliacaoPrincipal *avaliacao = nullptr;
    mensagens.AntesDeResponder = [&](const QString &texto, Botoes botoes) {
        Diz(QStringLiteral("caixa ") + texto.section(QLatin1Char('\r'), 0, 0));
        if (texto.startsWith(QStringLiteral("Foi encontrada uma avaliação que não foi salva"))) {
            mensagens.Responde(Botao::Yes);
        } else if (texto == QStringLiteral("Salvar esta Avaliação?")) {
            registros.Acompanha(avaliacao->Motor().motor);
            Diz(QStringLiteral("fase pergunta"));
            Espera(LeituraPerguntaMs);
            Diz(QStringLiteral("fase salvando"));
            mensagens.Responde(Botao::Yes);
        } else if (botoes == Botoes::RetryCancel) {
            mensagens.Responde(Botao::Cancel);
        }
    };

    ProgramaVyrax vyrax(mensagens);
    if (!vyrax.Inicia())
        return vyrax.CodigoSaida();
    if (soInicia) {
        Diz(QStringLiteral("fim"));
        return 0;
    }
    TfPrincipal &principal = *vyrax.Principal();
    avaliacao = principal.findChild<AvaliacaoPrincipal *>();
    if (!avaliacao)
        return 3;

    RoboAvaliacao robo;
    robo.ContinuaIntervalos = false;
    robo.AoVer = [](const QString &janela) {
        if (janela == QLatin1String("Tftemporegressivo"))
            Diz(QStringLiteral("fase contagem"));
        else if (janela == QLatin1String("Tftempointervalo"))
            Diz(QStringLiteral("fase intervalo"));
    };
    QTimer acompanha;
    QObject::connect(&acompanha, &QTimer::timeout, [&] { registros.Acompanha(avaliacao->Motor().motor); });
    QObject::connect(avaliacao, &AvaliacaoPrincipal::AvaliacaoTerminada, [&] {
        Diz(QStringLiteral("fim"));
        QApplication::quit();
    });

    // "&Nova" once the supervision has identified the interface.
    QTimer interface;
    QObject::connect(&interface, &QTimer::timeout, [&] {
        if (principal.EstadoLedSensor(1) != 2)
            return;
        interface.stop();
        acompanha.start(20);
        principal.findChild<QAction *>(QStringLiteral("NovaAvaliacao"))->trigger();
        if (!avaliacao->EmAndamento()) {
            Diz(QStringLiteral("nao iniciou"));
            QApplication::exit(4);
            return;
        }
        Diz(QStringLiteral("fase teste"));
    });
    interface.start(50);
    return QApplication::exec();
}
