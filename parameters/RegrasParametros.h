#pragma once
// The rules of the parameters window without the window: the checks run when
// the pointer moves over "&Confirmar", what "&Confirmar" writes and in which
// order, the sides and the contraction pair it stores and the scheme they
// decide, and the corrections of the single fields.

#include "ConfiguracaoTeste.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AjustesVyrax;

// What the window's fields hold, as their texts.
struct ValoresParametros {
    QString TempoRegressivo = QStringLiteral("5");
    QString TempoIntervalo = QStringLiteral("10");
    QString NumeroRepeticao = QStringLiteral("5");
    QString DuracaoTeste = QStringLiteral("3600");
    QString DuracaoContracao = QStringLiteral("100000");
    QString InterrompeContracao = QStringLiteral("100000");
    QString TempoAmostragem = QStringLiteral("20");
    QString DuracaoDaContracao = QStringLiteral("10000");
    int Casas = 1;
    bool Intermitente = false;
    bool CalcTorque = false;
    QString Frequencia = QStringLiteral("050");
    bool Sinalizacao = false;
    bool SMin = false;
    bool SMax = false;
    bool ForcaN = false; // the thresholds are in N
    QString Sinalizador = QStringLiteral("0,000");
    QString MaxSinaliza = QStringLiteral("0,000");
    QString MinSinaliza = QStringLiteral("0,000");
    QString Alavanca = QStringLiteral("0,000");
    QString AnguloForca = QStringLiteral("0,000");
    // "Iniciar com contração": its text and its one or two entries.
    QString InicioContracao;
    QStringList ItensContracao;
    bool Lista1 = false;
    bool Lista2 = false;
    int ListaIndex = 0;
    bool Direita = false;
    bool Esquerda = false;
    bool SemLateralidade = false;
    QString IniciaLateral; // "Inicia com lateral"
    bool Intercalada = false;
    bool Sequencial = true;
    QString TempoTrocaDirEsq = QStringLiteral("10");
    QString Carga = QStringLiteral("0,000");
    QString LeituraSerial;
    QString IndiceCorrecao = QStringLiteral("1,0");
    QString Articulacao;
    QString Equipamento;
    QString Transdutor;
    QString Inicia = QStringLiteral("1,000");
    QString MCiclo = QStringLiteral("0,500");
    QString CargaCorrigida = QStringLiteral("0,000");
    QString ValorDeZero = QStringLiteral("0,000");
};

// The fields a check can send the focus to.
enum class CampoParametro {
    TempoRegressivo, TempoIntervalo, NumeroRepeticao, DuracaoTeste, DuracaoContracao, TempoAmostragem,
    InterrompeContracao, Sinalizador, MinSinaliza, MaxSinaliza, Selecionada, Lateralidade, IniciaLateral,
    Casas, Carga, Frequencia,
};

struct FalhaParametro {
    CampoParametro campo;
    QString mensagem;
    QString titulo;
    QString seVazio;   // the text an empty field gets; empty for none
    bool ligaSinalizacao = false;
};

// The chain of checks: the first that fails, with an error icon.
std::optional<FalhaParametro> PrimeiraFalha(const ValoresParametros &v);
// The checks that always run after the chain, each with its own message.
QList<FalhaParametro> FalhasFinais(const ValoresParametros &v);

// "&Confirmar" step 1: countdown and rest interval 0 → 5, repetitions 0 → 1,
// sampling time 0 → 20, change time 0 → "5".
void SubstituiZeros(ValoresParametros &v);

struct Laterais {
    QString Inicia;
    QString Contraria;
};
// The sides stored from "Inicia com lateral" and the side boxes; "Sem
// Lateralidade" as the only side stands for itself when a contraction list
// takes part. Empty when the text names no side (the stored sides stay).
std::optional<Laterais> LateraisEscolhidas(const ValoresParametros &v);

struct ParEscolhido {
    QString Inicia;
    std::optional<QString> Contraria; // not written when empty
};
// The pair stored from "Iniciar com contração": the entry shown first and
// the other one as the opposite contraction; a typed name alone; an empty
// text clears the starting contraction only. Empty when the text matches
// neither entry.
std::optional<ParEscolhido> ParDaEscolha(const QString &texto, const QStringList &itens);

// What "&Confirmar" decided.
struct Confirmacao {
    Esquema esquema = Esquema::Nenhum;
    // No scheme, or an intermittent test with alternating sides: the user is
    // asked to fix the parameters.
    bool falhaParametros = false;
};

// "&Confirmar" after the zero replacements: every setting in the window's
// order, the sides and the pair, the scheme read back and written when one
// matches.
Confirmacao GravaParametros(AjustesVyrax &ajustes, const ValoresParametros &v);

// ---- single fields ----

// A decimal field on leaving: three decimals (0 when not a number).
QString TresDecimais(const QString &texto);
// The lever arm stored: the field when greater than 0, else "1,000".
QString AlavancaGravada(const QString &texto);
// The signalling thresholds converted to the other unit: kgf → N multiplies
// by 9.81, N → kgf divides; three decimals.
QString ConverteLimiar(const QString &texto, bool paraNewton);

// The filters: "Filtro para contração válida" must stay above "Filtro para
// mudança de ciclo". The corrected text, three decimals, when it is not.
std::optional<QString> CorrigeInicia(const QString &inicia, const QString &mCiclo);
std::optional<QString> CorrigeMCiclo(const QString &inicia, const QString &mCiclo);

// The change time holds a pasted letter or sign it must not keep.
bool TempoTrocaSujo(const QString &texto);

// The start entries after a row is chosen in one of the two contraction
// lists: the other list's name first when its box is checked, the chosen
// list's name last (and shown).
struct InicioContracao {
    QStringList itens;
    QString texto;
};
InicioContracao InicioDoPar(bool daPrimeiraLista, const QString &agonica, const QString &antagonica,
                            bool lista1, bool lista2);
