// vyrax-simulador: the acquisition interface, simulated.
//
// Registers a simulated port (default SIM1) that the programs find in their
// port list, optionally also serves on a pseudo-terminal, and takes control
// commands on standard input while it runs (see InterfaceForca.h and
// EncoderPosicao.h). One process is one device: the load cell's interface,
// the position encoder, or the interface of the potentiometer.

#include "EncoderPosicao.h"
#include "InterfaceForca.h"
#include "ServidorSimulado.h"
#include "Versao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <string_view>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Options that are control commands with a value, in the order applied.
const char *const OpcoesComando[] = {"perfil", "arquivo", "constante", "pico", "duracao", "descanso", "sentido",
                                     "ruido", "deriva", "semente", "sem-peso", "indice", "lixo", "checksum", "perda", "erro-fluxo", "erro",
                                     "silencio", "endereco"};
// The encoder understands only these.
const char *const OpcoesEncoder[] = {"checksum"};

// A potentiometer interface reads 100000 at 0 degrees and 1000 counts per
// degree, standing at 0 until told otherwise ("constante 90").
const char *const PotenciometroPadrao[] = {"sem-peso 100000", "indice 1000", "constante 0"};

// The newline is appended and the stream flushed at once, so each line reaches a reading pipe
// immediately instead of waiting in the stdio buffer.
void Escreve(FILE *destino, const QString &texto)
{
    std::fputs(qPrintable(texto + QLatin1Char('\n')), destino);
    std::fflush(destino);
}

} // namespace

// Startup runs in a fixed order: parse and check the options, turn them into the same text
// commands that standard input takes, apply them all to one device at a single instant, then
// register the socket and/or open the pseudo-terminal, and only then serve until a stop signal.
int main(int argc, char *argv[])
{
    QCoreApplication aplicacao(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vyrax-simulador"));
    QCoreApplication::setApplicationVersion(TextoVersao());

    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral(
        "Interface de aquisição simulada. Comandos de controle pela entrada padrão, "
        "um por linha, com as mesmas palavras das opções (\"perda 10\", \"silencio 2\", \"constante 10\", \"liga\", \"sair\"); "
        "o encoder entende \"oscila <graus> <s>\", \"pulsos <A> <B>\" (contadores da próxima resposta), \"checksum <n>\", "
        "\"desliga\" e \"liga\"."));
    opcoes.addHelpOption();
    opcoes.addVersionOption();
    // With the default "forca", value() is never empty, so the device type check below always has
    // a word to test.
    opcoes.addOption({QStringLiteral("dispositivo"),
                      QStringLiteral("forca (interface da célula de carga, padrão), encoder (encoder de posição, pedidos \"TP\") "
                                     "ou potenciometro (interface do potenciômetro: as \"forças\" são graus, 100000 a 0 grau, "
                                     "1000 contagens por grau)."),
                      QStringLiteral("tipo"), QStringLiteral("forca")});
    opcoes.addOption({QStringLiteral("porta"), QStringLiteral("Nome da porta simulada (padrão SIM1)."), QStringLiteral("nome"), QStringLiteral("SIM1")});
    opcoes.addOption({QStringLiteral("pty"), QStringLiteral("Atende também num pseudo-terminal (sem linha DTR).")});
    opcoes.addOption({QStringLiteral("sem-soquete"), QStringLiteral("Não registra a porta simulada (só com --pty).")});
    opcoes.addOption({QStringLiteral("log"), QStringLiteral("Arquivo do registro dos quadros em hexadecimal (padrão: saída de erros)."), QStringLiteral("arquivo")});
    // Options with no default here are applied only when given. The device keeps its own defaults
    // otherwise.
    opcoes.addOption({QStringLiteral("perfil"),
                      QStringLiteral("celula (padrão: esforços suaves com o ruído e a deriva de um amplificador de célula de carga), "
                                     "esforcos (os mesmos esforços, sem ruído nem deriva: o repouso é exatamente a leitura sem carga) "
                                     "ou sequencia (leitura = número da amostra)."),
                      QStringLiteral("perfil")});
    opcoes.addOption({QStringLiteral("arquivo"), QStringLiteral("Forças em kgf, uma por amostra, repetidas."), QStringLiteral("caminho")});
    opcoes.addOption({QStringLiteral("constante"), QStringLiteral("O mesmo valor em toda amostra (kgf, ou graus no potenciômetro)."), QStringLiteral("valor")});
    opcoes.addOption({QStringLiteral("amplitude"), QStringLiteral("Encoder: amplitude da oscilação em graus (padrão 45; 0: parado)."), QStringLiteral("graus")});
    opcoes.addOption({QStringLiteral("periodo"), QStringLiteral("Encoder: período da oscilação em s (padrão 4)."), QStringLiteral("s")});
    opcoes.addOption({QStringLiteral("pico"), QStringLiteral("Pico dos esforços em kgf (padrão 20)."), QStringLiteral("kgf")});
    opcoes.addOption({QStringLiteral("duracao"), QStringLiteral("Duração de cada esforço em s (padrão 3)."), QStringLiteral("s")});
    opcoes.addOption({QStringLiteral("descanso"), QStringLiteral("Descanso entre esforços em s (padrão 2)."), QStringLiteral("s")});
    opcoes.addOption({QStringLiteral("sentido"), QStringLiteral("alternado, agonista ou antagonista."), QStringLiteral("sentido")});
    opcoes.addOption({QStringLiteral("ruido"), QStringLiteral("Perfil celula: desvio padrão do ruído gaussiano em contagens (padrão 3)."), QStringLiteral("contagens")});
    opcoes.addOption({QStringLiteral("deriva"), QStringLiteral("Perfil celula: amplitude da deriva lenta da leitura sem carga em contagens (padrão 4)."), QStringLiteral("contagens")});
    opcoes.addOption({QStringLiteral("semente"), QStringLiteral("Perfil celula: semente do ruído (a mesma semente dá as mesmas leituras)."), QStringLiteral("n")});
    opcoes.addOption({QStringLiteral("sem-peso"), QStringLiteral("Leitura sem carga (padrão 500000)."), QStringLiteral("contagens")});
    opcoes.addOption({QStringLiteral("indice"), QStringLiteral("Contagens por kgf (padrão 5000)."), QStringLiteral("contagens")});
    // These two are plain switches and are later turned into the commands "sem-transdutor 1" and
    // "leitura-imediata 1".
    opcoes.addOption({QStringLiteral("sem-transdutor"), QStringLiteral("Leituras de 16777215: nenhum transdutor responde.")});
    opcoes.addOption({QStringLiteral("leitura-imediata"),
                      QStringLiteral("Responde a um pedido de leitura na hora, com a conversão em andamento, em vez de esperar a próxima conversão.")});
    opcoes.addOption({QStringLiteral("lixo"), QStringLiteral("Lixo antes de cada n-ésimo quadro."), QStringLiteral("n")});
    opcoes.addOption({QStringLiteral("checksum"), QStringLiteral("Checksum errado a cada n-ésimo quadro (no encoder, a cada n-ésima resposta)."), QStringLiteral("n")});
    opcoes.addOption({QStringLiteral("perda"), QStringLiteral("Perde cada n-ésimo quadro."), QStringLiteral("n")});
    opcoes.addOption({QStringLiteral("erro-fluxo"), QStringLiteral("Cada n-ésimo quadro do fluxo é uma resposta de erro do dispositivo."), QStringLiteral("n")});
    opcoes.addOption({QStringLiteral("erro"), QStringLiteral("Responde aos pedidos com o erro de dispositivo 2 a 7."), QStringLiteral("codigo")});
    opcoes.addOption({QStringLiteral("silencio"), QStringLiteral("Fica mudo por s segundos a partir do início."), QStringLiteral("s")});
    opcoes.addOption({QStringLiteral("endereco"), QStringLiteral("Byte de endereço das respostas, em hexadecimal (padrão C0)."), QStringLiteral("hex")});

    // parse() is used rather than process(), so errors come back here and end with status 2
    // instead of Qt exiting on its own. Stray positional arguments are rejected too, and the
    // message names the first of them.
    if (!opcoes.parse(aplicacao.arguments()) || !opcoes.positionalArguments().isEmpty()) {
        const QString motivo = opcoes.positionalArguments().isEmpty()
            ? opcoes.errorText()
            : QStringLiteral("Argumento inesperado: %1").arg(opcoes.positionalArguments().first());
        Escreve(stderr, QStringLiteral("vyrax-simulador: %1\n").arg(motivo) + opcoes.helpText());
        return 2;
    }
    if (opcoes.isSet(QStringLiteral("help"))) {
        Escreve(stdout, opcoes.helpText());
        return 0;
    }
    if (opcoes.isSet(QStringLiteral("version"))) {
        Escreve(stdout, QStringLiteral("vyrax-simulador ") + TextoVersao());
        return 0;
    }
    // Without the socket and without a pseudo-terminal, nothing could reach the device.
    if (opcoes.isSet(QStringLiteral("sem-soquete")) && !opcoes.isSet(QStringLiteral("pty"))) {
        Escreve(stderr, QStringLiteral("vyrax-simulador: --sem-soquete só faz sentido com --pty."));
        return 2;
    }

    FILE *registro = stderr;
    if (opcoes.isSet(QStringLiteral("log"))) {
        // Opened for appending, so successive runs add to the same log. An unopenable log ends the
        // run with status 1.
        registro = std::fopen(QFile::encodeName(opcoes.value(QStringLiteral("log"))).constData(), "a");
        if (!registro) {
            Escreve(stderr, QStringLiteral("vyrax-simulador: não foi possível abrir o registro \"%1\".").arg(opcoes.value(QStringLiteral("log"))));
            return 1;
        }
    }

    const QString tipo = opcoes.value(QStringLiteral("dispositivo"));
    if (tipo != QLatin1String("forca") && tipo != QLatin1String("encoder") && tipo != QLatin1String("potenciometro")) {
        Escreve(stderr, QStringLiteral("vyrax-simulador: dispositivo desconhecido \"%1\" (forca, encoder ou potenciometro).").arg(tipo));
        return 2;
    }
    const bool encoder = tipo == QLatin1String("encoder");
    InterfaceForca interface;
    EncoderPosicao posicao;
    // Both devices are constructed, but only the one bound here is used, through the Dispositivo
    // base. The potentiometer is an InterfaceForca that is given different startup commands.
    Dispositivo &dispositivo = encoder ? static_cast<Dispositivo &>(posicao) : interface;
    // The lambda captures the FILE pointer by value and prefixes each logged line with the time of
    // day to the millisecond, for example "14:03:07.250 ".
    dispositivo.DefineDiario([registro](const QString &linha) {
        Escreve(registro, QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + linha);
    });
    // Every startup command is applied at this one instant, so timed settings such as "silencio 2"
    // count from the same start.
    const auto agora = Dispositivo::Relogio::now();
    QStringList comandos;
    // The potentiometer's defaults are queued first. Options queued after them override them, so
    // "--constante 90" applies after "constante 0" and wins.
    if (tipo == QLatin1String("potenciometro"))
        for (const char *padrao : PotenciometroPadrao)
            comandos << QString::fromLatin1(padrao);
    // Commands are applied in OpcoesComando's order, not in the order given on the command line.
    for (const char *nome : OpcoesComando) {
        if (!opcoes.isSet(QString::fromLatin1(nome)))
            continue;
        // Any option other than "checksum" is refused for the encoder with status 2, before any
        // command is applied.
        if (encoder && std::find(std::begin(OpcoesEncoder), std::end(OpcoesEncoder), std::string_view(nome)) == std::end(OpcoesEncoder)) {
            Escreve(stderr, QStringLiteral("vyrax-simulador: --%1 não vale para o encoder.").arg(QString::fromLatin1(nome)));
            return 2;
        }
        // The option becomes a control command, name then value: "--perda 10" becomes "perda 10".
        comandos << QString::fromLatin1(nome) + QLatin1Char(' ') + opcoes.value(QString::fromLatin1(nome));
    }
    // "--amplitude" and "--periodo" are valid only for the encoder. A missing one takes its
    // default, so "--periodo 2" alone becomes "oscila 45 2".
    const bool oscilacao = opcoes.isSet(QStringLiteral("amplitude")) || opcoes.isSet(QStringLiteral("periodo"));
    if (oscilacao && !encoder) {
        Escreve(stderr, QStringLiteral("vyrax-simulador: --amplitude e --periodo valem só para o encoder."));
        return 2;
    }
    if (oscilacao)
        comandos << QStringLiteral("oscila %1 %2").arg(opcoes.isSet(QStringLiteral("amplitude")) ? opcoes.value(QStringLiteral("amplitude")) : QStringLiteral("45"),
                                                      opcoes.isSet(QStringLiteral("periodo")) ? opcoes.value(QStringLiteral("periodo")) : QStringLiteral("4"));
    if (opcoes.isSet(QStringLiteral("sem-transdutor")))
        comandos << QStringLiteral("sem-transdutor 1");
    if (opcoes.isSet(QStringLiteral("leitura-imediata")))
        comandos << QStringLiteral("leitura-imediata 1");
    // The first command whose reply is not empty ends startup with status 2, and the device never
    // starts serving.
    for (const QString &comando : std::as_const(comandos)) {
        const QString erro = dispositivo.Comando(comando, agora);
        if (!erro.isEmpty()) {
            Escreve(stderr, QStringLiteral("vyrax-simulador: ") + erro);
            return 2;
        }
    }

    // The server holds the device chosen above, which is declared earlier in main and so outlives
    // it.
    ServidorSimulado servidor(dispositivo);
    if (!opcoes.isSet(QStringLiteral("sem-soquete"))) {
        const QString erro = servidor.Registra(opcoes.value(QStringLiteral("porta")));
        if (!erro.isEmpty()) {
            Escreve(stderr, QStringLiteral("vyrax-simulador: ") + erro);
            return 1;
        }
        // The registered port is announced on standard output as "porta NAME PATH", with the name
        // in upper case.
        Escreve(stdout, QStringLiteral("porta %1 %2").arg(opcoes.value(QStringLiteral("porta")).toUpper(), servidor.CaminhoSoquete()));
    }
    // The pseudo-terminal can be served alongside the registered socket, or alone when
    // "--sem-soquete" is given.
    if (opcoes.isSet(QStringLiteral("pty"))) {
        const QString erro = servidor.AbrePty();
        if (!erro.isEmpty()) {
            Escreve(stderr, QStringLiteral("vyrax-simulador: ") + erro);
            return 1;
        }
        Escreve(stdout, QStringLiteral("pty %1").arg(servidor.CaminhoPty()));
    }

    // Ctrl+C and kill end the run cleanly, so the socket is unregistered.
    sigset_t sinais;
    // SIGINT, SIGTERM and SIGHUP must be blocked before signalfd so that they arrive as readable
    // data on the descriptor instead of ending the process at once.
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGHUP);
    sigprocmask(SIG_BLOCK, &sinais, nullptr);
    const int fdSinais = signalfd(-1, &sinais, SFD_CLOEXEC);
    servidor.VigiaParada(fdSinais);
    // Each line read from standard input is taken as a control command, and each reply is written
    // to standard output.
    servidor.VigiaControle(STDIN_FILENO, [](const QString &resposta) { Escreve(stdout, resposta); });
    servidor.Executa();
    // Only a log file opened here is closed. Standard error is left open.
    if (registro != stderr)
        std::fclose(registro);
    return 0;
}
