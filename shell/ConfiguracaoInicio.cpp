#include "ConfiguracaoInicio.h"

#include "AjustesVyrax.h"

// Copies the stored start-up values into a ConfiguracaoInicio, using repairing reads for the three
// decimal values.
ConfiguracaoInicio LeConfiguracaoInicio(AjustesVyrax &ajustes)
{
    ConfiguracaoInicio config;
    config.Porta = ajustes.Texto(ajuste::Porta);
    config.TempoIntervalo = ajustes.Inteiro(ajuste::TempoIntervalo, 50);
    config.Avaliador = ajustes.Texto(ajuste::Avaliador);
    config.SemPeso = ajustes.DecimalReparando(ajuste::SemPeso);
    config.IndiceCorrecao = ajustes.DecimalReparando(ajuste::IndiceCorrecao);
    config.ValorZerado = ajustes.DecimalReparando(ajuste::ValorZerado);
    config.Frequencia = ajustes.Inteiro(ajuste::Frequencia);
    config.BackupCont = ajustes.Inteiro(ajuste::BackupCont);
    // This is a write, made on every call to this function.
    ajustes.Grava(ajuste::GraficoEstatico, 1);
    return config;
}
