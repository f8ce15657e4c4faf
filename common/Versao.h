#pragma once
// The one version of the programs and of the package: the number on the
// build's project(...) line.

#include <QString>

// "2.0.3.8", as the title bars and --version show it.
QString TextoVersao();

// True when the first argument is "--version"; then "programa VERSÃO" has
// gone to standard output. Looked at before any window system is needed, so
// it answers on a machine without a display.
bool ImprimeVersao(int argc, char *argv[], const char *programa);
