/*
 * Both functions show the same VersaoVyrax text; "--version" counts only as the first argument.
 */
#include "Versao.h"

#include "VersaoNumero.h"

#include <cstdio>
#include <cstring>

QString TextoVersao() { return QString::fromLatin1(VersaoVyrax); }

bool ImprimeVersao(int argc, char *argv[], const char *programa)
{
    if (argc < 2 || std::strcmp(argv[1], "--version") != 0)
        return false;
    std::printf("%s %s\n", programa, VersaoVyrax);
    return true;
}
