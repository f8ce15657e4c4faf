/*
 * Binds the main window's evaluation, averages and chart actions to factories for their dialogs,
 * and opens the chart settings modally for other windows.
 */
#include "LigaResultados.h"

#include "TfConfGrafico.h"
#include "TfPrincipal.h"
#include "Tfconsulta.h"

#include <QAction>

void LigaResultados(TfPrincipal &principal, Tfdados &dados, Mensagens &mensagens)
{
    // Makes one factory per view: the outer lambda fixes the view, and the inner one, which
    // DefineJanela keeps, copies it while holding dados and mensagens by reference.
    const auto consulta = [&dados, &mensagens](Tfconsulta::Visao visao) {
        return [&dados, &mensagens, visao](QWidget *pai) -> std::unique_ptr<QDialog> {
            return std::make_unique<Tfconsulta>(dados, mensagens, visao, pai);
        };
    };
    principal.DefineJanela(principal.findChild<QAction *>(QStringLiteral("VisualizarAvaliacao")),
                           consulta(Tfconsulta::Visao::Avaliacoes));
    principal.DefineJanela(principal.findChild<QAction *>(QStringLiteral("VisualizarAvaliacaoMedias")),
                           consulta(Tfconsulta::Visao::Medias));
    principal.DefineJanela(principal.findChild<QAction *>(QStringLiteral("ConfigGrafico")),
                           [&mensagens](QWidget *pai) { return std::make_unique<TfConfGrafico>(mensagens, pai); });
}

void AbreConfGrafico(Mensagens &mensagens, QWidget *pai)
{
    TfConfGrafico janela(mensagens, pai);
    janela.exec();
}
