#pragma once
// The main window's "A&valiações" and "&Médias" open the evaluation browser,
// its "&Gráfico" the chart settings.

#include <functional>

class Mensagens;
class QWidget;
class Tfdados;
class TfPrincipal;

void LigaResultados(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens);

// Opens the chart settings modally over pai (the new-evaluation window's "&Gráfico").
void AbreConfGrafico(Mensagens &mensagens, QWidget *pai);
