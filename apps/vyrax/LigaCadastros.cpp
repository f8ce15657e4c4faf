/*
 * Ties the main window's two registry actions to factories that build the person or the group
 * registry window over the parent widget DefineJanela passes in.
 */
#include "LigaCadastros.h"

#include "Cadastro.h"
#include "TfPrincipal.h"
#include "Tfdados.h"

#include <QAction>

void LigaCadastros(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens)
{
    // Both lambdas capture dados and mensagens by reference, so both must outlive the actions of
    // the main window.
    principal.DefineJanela(principal.findChild<QAction *>(QStringLiteral("CadAvaliados")),
                           [&dados, &mensagens](QWidget *pai) {
                               return std::make_unique<TfCadAvaliados>(dados, mensagens, pai);
                           });
    principal.DefineJanela(principal.findChild<QAction *>(QStringLiteral("CadGrupos")),
                           [&dados, &mensagens](QWidget *pai) {
                               return std::make_unique<TfCadGrupos>(dados, mensagens, pai);
                           });
}
