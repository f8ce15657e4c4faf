#pragma once
// Saving an evaluation: the header row in TBresultados, every sample and the
// closing row in TBdados, every completed contraction in TBrepeticao and the
// deficit rows in TBdeficit, all in one transaction: either the whole
// evaluation is stored or nothing is, and a failure says why.

#include "ConfiguracaoTeste.h"
#include "DadosNovaAvaliacao.h"
#include "RegistroAmostra.h"
#include "TabelaRegistros.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class AjustesVyrax;
class Tfdados;

// What the header row needs beyond the engine.
struct CabecalhoAvaliacao {
    int Avaliacao = 0; // the number shown when the evaluation began; the save stores the next free one
    QDateTime Data;
    DadosNovaAvaliacao Pessoa;
};

struct ResultadoSalvamento {
    bool Salva = false;
    int Avaliacao = 0; // the number stored
    QString Erro; // why nothing was stored, in Portuguese
    int LinhasDeficit = 0;
    int LinhasRepeticao = 0;
    // Rows of TBresultados after the save (for ContadoresBanco::AvaliacaoSalva).
    qint64 LinhasResultados = 0;
};

// Saves records 0 .. numAmostras - 1 as evaluation last + 1 (taken inside
// the write transaction), the closing row (from the last record
// and record numAmostras), the repetition rows, the header and the deficit
// rows. Reads the settings "Esquema", "Equipamento", "Alavanca",
// "LSequencial", "LIntercalada", "Transdutor", "AnguloForca",
// "Articulacao" and "NumeroRepeticao" from ajustes. When torque is not
// computed the twelve torque values of the saved records are set to 0 in
// memory, as they are stored; nothing else in the records changes.
// progresso(feitas, numAmostras) is called every few hundred samples and at
// the end; confirmando(number) just before the commit, when everything is
// written. Either may be empty.
ResultadoSalvamento SalvaAvaliacaoBanco(Tfdados &dados, const AjustesVyrax &ajustes, const ConfiguracaoTeste &cfg,
                                        const CabecalhoAvaliacao &cabecalho, TabelaRegistros &amostras,
                                        int numAmostras, const std::function<void(int, int)> &progresso = {},
                                        const std::function<void(int)> &confirmando = {});
