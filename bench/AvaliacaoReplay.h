#pragma once
// The largest evaluation as a person's test makes it: scheme "1", six
// repetitions per side and contraction (so it has deficit rows), about 144000
// samples at 600 Hz, saved by "vyrax-cli replay --banco" from a synthetic
// recording. Needs VYRAX_CLI, the path of vyrax-cli.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace avaliacao_replay {

// Efforts of 4200 samples, each followed by a rest, that end the scheme
// just under the sample limit.
inline QByteArray Gravacao()
{
    QByteArray v = "0,05\n0,05\n0,05\n";
    for (int lado = 0; lado < 2; ++lado)
        for (int r = 0; r < 6; ++r)
            for (int sinal : {1, -1}) {
                for (int i = 1; i < 4200; ++i)
                    v += QByteArray::number(sinal * (30 + r) * std::sin(M_PI * i / 4200), 'f', 3).replace('.', ',')
                         + '\n';
                for (int i = 0; i < 1967; ++i)
                    v += "0,2\n";
            }
    return v;
}

inline bool Executa(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(VYRAX_CLI), argumentos);
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        QTextStream(stdout) << "vyrax-cli " << argumentos.join(' ') << ": " << p.readAllStandardError() << Qt::endl;
        return false;
    }
    return true;
}

inline bool Escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// Creates the database `banco` (a file or a server's address) and saves the
// evaluation into it as evaluation 1; the settings and recording go to `pasta`.
inline bool Grava(const QString &pasta, const QString &banco)
{
    const QString config = pasta + QStringLiteral("/config.ini"), valores = pasta + QStringLiteral("/valores.txt");
    return Escreve(config, "[Dados]\nIniciaLateral=Direita\nLateralContraria=Esquerda\nIniciaContracao=Flexão\n"
                           "ContracaoContraria=Extensão\nLSequencial=1\nLIntercalada=0\nNumeroRepeticao=6\n"
                           "Frequencia=600\nEsquema=1\nDuracaoTeste=600\nAlavanca=0,35\n")
           && Escreve(valores, Gravacao()) && Executa({"init", "--banco", banco})
           && Executa({"replay", "--config", config, "--valores", valores, "--banco", banco, "--peso", "80"});
}

} // namespace avaliacao_replay
