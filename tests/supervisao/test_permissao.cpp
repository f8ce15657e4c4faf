// A serial device that exists but refuses the user: the error of the open
// reaches the callers, and the supervision and the windows can say why and
// what to do ("sudo usermod -aG dialout NOME" and a new login).

#include "Auxiliares.h"
#include "SupervisaoInterface.h"
#include "untProtocolo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Checks how a serial device that exists but refuses the user is reported. TextoRecusa feeds
// several error numbers to TextoPortaRecusada and expects the remedy text only for EACCES and
// EPERM. The refused-device test sets a Pty's Escravo device to mode 0. A forked child then runs
// both opens, TestaPorta and one supervision tick, first dropping to uid 65534 when running as
// root. The child sends the results back through a pipe as seven '|'-separated fields. Two more
// tests check that an openable port without an interface, and a missing device, are not taken for
// refusals.
constexpr uid_t Ninguem = 65534;

// One parameter row: nome names the generated test, erro is the errno passed in, and recusada
// tells whether the remedy text is expected.
struct CasoErro {
    const char *nome;
    int erro;
    bool recusada;
};

class TextoRecusa : public ::testing::TestWithParam<CasoErro> {};

TEST_P(TextoRecusa, OnlyARefusalGetsTheDialoutRemedy)
{
    // A refusal must name the device, give the dialout command for the given user and ask for a
    // new login.
    const QString texto = TextoPortaRecusada(QStringLiteral("/dev/ttyUSB0"), GetParam().erro, QStringLiteral("maria"));
    if (!GetParam().recusada) {
        // Any other error, including 0 and the timeout code, must give an empty text.
        EXPECT_TRUE(texto.isEmpty()) << qPrintable(texto);
        return;
    }
    EXPECT_TRUE(texto.contains(QStringLiteral("Sem permissão para abrir a porta serial /dev/ttyUSB0")));
    EXPECT_TRUE(texto.contains(QStringLiteral("sudo usermod -aG dialout maria")));
    EXPECT_TRUE(texto.contains(QStringLiteral("entre novamente")));
}

// The name generator turns each row's nome into the instance suffix.
INSTANTIATE_TEST_SUITE_P(Erros, TextoRecusa,
                         ::testing::Values(CasoErro{"EACCES", EACCES, true}, CasoErro{"EPERM", EPERM, true},
                                           CasoErro{"ENOENT", ENOENT, false}, CasoErro{"EBUSY", EBUSY, false},
                                           CasoErro{"Timeout", TBlockSerial::ErroTimeout, false},
                                           CasoErro{"Nenhum", 0, false}),
                         [](const ::testing::TestParamInfo<CasoErro> &info) { return std::string(info.param.nome); });

// The main window as the supervision talks to it, keeping what it was shown.
class PainelGravado : public PainelSupervisao {
public:
    void AjustaLedSensor(int estado) override { led = estado; }
    void MostraPorta(const QString &t, const QString &d, int) override
    {
        texto = t;
        dica = d;
    }
    void Loga(const QString &linha) override { log << linha; }
    void AjustaBarraEspaco() override {}
    // A fixed interval, which the tests in this file never check.
    int IntervaloSupervisao() const override { return 1000; }
    void DefineIntervaloSupervisao(int) override {}
    QString PortaCOM() const override { return porta; }
    void DefinePortaCOM(const QString &p) override { porta = p; }

    int led = 0;
    QString texto, dica, porta;
    QStringList log;
};

// What a user without permission meets, found in a child process: root opens
// any device, so the child becomes "nobody" first when the tests run as root.
QString ComoOutroUsuario(const QString &dispositivo)
{
    // canal[0] is the parent's read end and canal[1] is the child's write end.
    int canal[2];
    if (::pipe(canal) != 0)
        return QStringLiteral("pipe falhou");
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        // The groups are dropped before the gid, and the gid before the uid, because a process
        // that is no longer root may not change the other two. Exit code 3 makes the parent report
        // the failure.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Ninguem) != 0 || ::setuid(Ninguem) != 0))
            ::_exit(3);
        TPorta porta;
        int erroPrincipal = 0;
        int erroFerramenta = 0;
        // Each of the three open paths records its own errno, so the parent can check each one.
        AbrePortaInterface(porta, dispositivo, &erroPrincipal);
        ferramenta::AbrePorta(porta, dispositivo, 115200, 8, 'N', 2, false, false, 4096, &erroFerramenta);
        int erroTeste = 0;
        // A successful test is sent as -1, so it cannot be mistaken for error 0.
        const bool testada = TestaPorta(dispositivo, &erroTeste);
        PainelGravado painel;
        SupervisaoInterface supervisao(painel, [&dispositivo] { return dispositivo; });
        supervisao.tmSensorTimer();
        // Seven fields in a fixed order, read back by index. The three-string arg fills %3 to %5
        // in one pass, and field 5 is 1 when the log mentions dialout.
        const QByteArray relato = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                      .arg(erroPrincipal)
                                      .arg(erroFerramenta)
                                      .arg(supervisao.PortaRecusada(), painel.texto, painel.dica)
                                      .arg(painel.log.join(u'\n').contains(QStringLiteral("dialout")))
                                      .arg(testada ? -1 : erroTeste)
                                      .toUtf8();
        // The write's result is not checked. A short write shows up as a wrong field count in the
        // parent.
        [[maybe_unused]] auto n = ::write(canal[1], relato.constData(), std::size_t(relato.size()));
        ::_exit(0);
    }
    ::close(canal[1]);
    QByteArray relato;
    char bloco[4096];
    // Reads until end of file, which only comes because the parent closed its own write end first
    // and the child's end closes when the child exits.
    for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
        relato.append(bloco, qsizetype(n));
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    // A child that could not drop its rights, or that crashed, yields a message instead of seven
    // fields, so the size check fails and prints it.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return QStringLiteral("o processo filho falhou (%1)").arg(estado);
    return QString::fromUtf8(relato);
}

TEST(PortaRecusada, TheOpenTheSupervisionAndTheRemedyTellARefusedDevice)
{
    Pty pty;
    const QByteArray caminho = QFile::encodeName(pty.Escravo());
    // Mode 0 removes all access, so only a process without root rights meets a refusal.
    ASSERT_EQ(::chmod(caminho.constData(), 0), 0);

    // The mode is restored right after the child returns, before any assertion can end the test.
    const QStringList relato = ComoOutroUsuario(pty.Escravo()).split(u'|');
    ::chmod(caminho.constData(), 0620);
    ASSERT_EQ(relato.size(), 7) << qPrintable(relato.join(u'|'));

    // The expected remedy names the child's account: nobody's when running as root, otherwise the
    // caller's own.
    const passwd *conta = ::getpwuid(::geteuid() == 0 ? Ninguem : ::geteuid());
    ASSERT_NE(conta, nullptr);
    EXPECT_EQ(relato[0].toInt(), EACCES) << "the main program's open";
    EXPECT_EQ(relato[1].toInt(), EACCES) << "the tool's open";
    // The refused device's path is kept by the supervision as PortaRecusada.
    EXPECT_EQ(relato[2], pty.Escravo()) << "the supervision remembers the refused port";
    EXPECT_EQ(relato[3], QStringLiteral(" Sem Acesso"));
    EXPECT_EQ(relato[4], TextoPortaRecusada(pty.Escravo(), EACCES, QString::fromLocal8Bit(conta->pw_name)));
    EXPECT_EQ(relato[5], QStringLiteral("1")) << "the communication log says it too";
    // Field 6 comes from TestaPorta, which the communication window uses for its list.
    EXPECT_EQ(relato[6].toInt(), EACCES) << "the communication window's list of ports";
}

TEST(PortaRecusada, AnOpenPortWithoutAnInterfaceIsNoRefusal)
{
    Pty pty;
    TPorta porta;
    int erro = -1;
    // A readable device opens with error 0. It is released before the supervision tries it.
    ASSERT_TRUE(AbrePortaInterface(porta, pty.Escravo(), &erro));
    EXPECT_EQ(erro, 0);
    porta.reset();

    PainelGravado painel;
    SupervisaoInterface supervisao(painel, [&pty] { return pty.Escravo(); });
    supervisao.tmSensorTimer();
    EXPECT_TRUE(supervisao.PortaRecusada().isEmpty());
    // A port that opens but gets no answer shows the usual not-identified label, not the refusal
    // one.
    EXPECT_EQ(painel.texto, QStringLiteral(" Não Ident."));
}

TEST(PortaRecusada, AMissingDeviceKeepsItsOwnError)
{
    TPorta porta;
    int erro = 0;
    // The path does not exist, so ENOENT comes back unchanged and no port object is left behind.
    EXPECT_FALSE(AbrePortaInterface(porta, QStringLiteral("/dev/vyrax-nao-existe"), &erro));
    EXPECT_EQ(erro, ENOENT);
    EXPECT_FALSE(porta);
}

} // namespace
