#pragma once
// The fields of a sample row: every TBdados column in the table's order, with
// its kind, where its value comes from and how the closing row fills it. The
// save, the replay's text output and the exports all walk this one list and
// pick their fields with the Usos flags, so a field's name, order and source
// are written down once.

#include "RegistroAmostra.h"

#include <array>

enum class TipoCampoAmostra { Inteiro, Real, Texto, Sinal };

// Where the value of a field comes from.
enum class OrigemCampo {
    Registro,  // the member of RegistroAmostra
    Avaliacao, // the evaluation number
    Angulo,    // the joint angle of the test
    Esquema,   // the scheme code
};

// What the closing row after the last sample holds in a field. Fields of the
// evaluation (number, angle) hold the evaluation's value unless Vazio.
enum class Fechamento {
    Ultimo,       // the last sample's value
    UltimoMaisUm, // the last sample's value + 1
    Seguinte,     // the value of the record after the last sample
    Um,           // 1
    Total,        // the number of samples + 1
    Vazio,        // left empty
};

// Who lists a field besides the save, which writes them all.
enum UsoCampo : unsigned {
    NaSaidaReplay = 1, // the text table of "vyrax-cli replay"
    NaExportacao = 2,  // the sample part of the CSV and TXT exports
};

struct CampoAmostra {
    const char *Nome; // the TBdados column ("KGF/KG")
    TipoCampoAmostra Tipo;
    OrigemCampo Origem;
    // The member of the record, of the field's kind (only with OrigemCampo::Registro).
    int RegistroAmostra::*Inteiro = nullptr;
    double RegistroAmostra::*Real = nullptr;
    QString RegistroAmostra::*Texto = nullptr;
    char RegistroAmostra::*Sinal = nullptr;
    // A contraction figure: written only on the row whose KGF_MAX is not 0.
    bool Resumo = false;
    // A torque figure: 0 everywhere when torque is not computed.
    bool Torque = false;
    Fechamento NoFechamento = Fechamento::Ultimo;
    unsigned Usos = 0;
};

namespace campos_amostra {

constexpr unsigned Todos = NaSaidaReplay | NaExportacao;

constexpr CampoAmostra Inteiro(const char *nome, int RegistroAmostra::*membro, Fechamento fechamento,
                               bool resumo = false)
{
    return {nome, TipoCampoAmostra::Inteiro, OrigemCampo::Registro, membro, nullptr, nullptr, nullptr,
            resumo, false, fechamento, Todos};
}

constexpr CampoAmostra Real(const char *nome, double RegistroAmostra::*membro, Fechamento fechamento,
                            bool resumo = false, bool torque = false)
{
    return {nome, TipoCampoAmostra::Real, OrigemCampo::Registro, nullptr, membro, nullptr, nullptr,
            resumo, torque, fechamento, Todos};
}

constexpr CampoAmostra Texto(const char *nome, QString RegistroAmostra::*membro, unsigned usos = Todos)
{
    return {nome, TipoCampoAmostra::Texto, OrigemCampo::Registro, nullptr, nullptr, membro, nullptr,
            false, false, Fechamento::Ultimo, usos};
}

// A force or torque figure with its contraction maximum and mean; the
// closing row takes all three from the record after the last sample.
constexpr std::array<CampoAmostra, 3> Trio(const char *nome, const char *maximo, const char *media,
                                           double RegistroAmostra::*valor, double RegistroAmostra::*valorMaximo,
                                           double RegistroAmostra::*valorMedia, bool torque)
{
    return {Real(nome, valor, Fechamento::Seguinte, false, torque),
            Real(maximo, valorMaximo, Fechamento::Seguinte, true, torque),
            Real(media, valorMedia, Fechamento::Seguinte, true, torque)};
}

constexpr auto Monta()
{
    using R = RegistroAmostra;
    using F = Fechamento;
    const std::array<CampoAmostra, 18> inicio{{
        {"Avaliacao", TipoCampoAmostra::Real, OrigemCampo::Avaliacao, nullptr, nullptr, nullptr, nullptr, false,
         false, F::Ultimo, 0},
        Inteiro("Am_Geral", &R::Am_Geral, F::Total),
        Inteiro("Am_Ciclo", &R::Am_Ciclo, F::UltimoMaisUm),
        Inteiro("Am_Contracao", &R::Am_Contracao, F::UltimoMaisUm),
        Inteiro("Ciclo", &R::Ciclo, F::Ultimo),
        Inteiro("Contracao_Numero", &R::Contracao_Numero, F::Ultimo),
        Texto("Contracao_Texto", &R::Contracao_Texto),
        Texto("Lateral", &R::Lateral),
        Inteiro("Intervalo", &R::Intervalo, F::Um),
        Inteiro("Contracao_Valida", &R::Contracao_Valida, F::Ultimo),
        {"Angulo", TipoCampoAmostra::Real, OrigemCampo::Angulo, nullptr, nullptr, nullptr, nullptr, false, false,
         F::Ultimo, NaExportacao},
        Texto("Articulacao", &R::Articulacao, NaExportacao),
        Texto("Equipamento", &R::Equipamento, NaExportacao),
        Texto("Transdutor", &R::Transdutor, NaExportacao),
        Real("Tempo_Total", &R::Tempo_Total, F::Seguinte),
        Real("Tempo_Amostra", &R::Tempo_Amostra, F::Ultimo),
        Real("Tempo_Contracao", &R::Tempo_Contracao, F::Seguinte),
        {"Pulso", TipoCampoAmostra::Sinal, OrigemCampo::Registro, nullptr, nullptr, nullptr, &R::Pulso, false,
         false, F::Ultimo, Todos},
    }};
    const std::array<std::array<CampoAmostra, 3>, 8> valores{{
        Trio("KGF", "KGF_MAX", "KGF_MED", &R::KGF, &R::KGF_MAX, &R::KGF_MED, false),
        Trio("N", "N_MAX", "N_MED", &R::N, &R::N_MAX, &R::N_MED, false),
        Trio("KGF/KG", "KGF/KG_MAX", "KGF/KG_MED", &R::KGF_KG, &R::KGF_KG_MAX, &R::KGF_KG_MED, false),
        Trio("N/KG", "N/KG_MAX", "N/KG_MED", &R::N_KG, &R::N_KG_MAX, &R::N_KG_MED, false),
        Trio("KGFM", "KGFM_MAX", "KGFM_MED", &R::KGFM, &R::KGFM_MAX, &R::KGFM_MED, true),
        Trio("NM", "NM_MAX", "NM_MED", &R::NM, &R::NM_MAX, &R::NM_MED, true),
        Trio("KGFM/KG", "KGFM/KG_MAX", "KGFM/KG_MED", &R::KGFM_KG, &R::KGFM_KG_MAX, &R::KGFM_KG_MED, true),
        Trio("NM/KG", "NM/KG_MAX", "NM/KG_MED", &R::NM_KG, &R::NM_KG_MAX, &R::NM_KG_MED, true),
    }};
    const std::array<CampoAmostra, 4> fim{{
        Inteiro("Amostra_Forca_Maxima", &R::Amostra_Forca_Maxima, F::Vazio, true),
        Real("Tempo_Forca_Maxima", &R::Tempo_Forca_Maxima, F::Vazio, true),
        Real("Duracao_Contracao", &R::Duracao_Contracao, F::Vazio, true),
        {"Esquema", TipoCampoAmostra::Texto, OrigemCampo::Esquema, nullptr, nullptr, nullptr, nullptr, false, false,
         F::Vazio, 0},
    }};

    std::array<CampoAmostra, inicio.size() + 3 * valores.size() + fim.size()> todos{};
    std::size_t i = 0;
    for (const CampoAmostra &c : inicio)
        todos[i++] = c;
    for (const auto &trio : valores)
        for (const CampoAmostra &c : trio)
            todos[i++] = c;
    for (const CampoAmostra &c : fim)
        todos[i++] = c;
    return todos;
}

} // namespace campos_amostra

// The 46 fields, position i being column i of TBdados.
inline constexpr auto CamposAmostra = campos_amostra::Monta();
