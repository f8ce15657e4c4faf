#pragma once
// The fields of a contraction row: every TBrepeticao column in the table's
// order, with its kind, where the save takes its value from and how the
// browser grid, the CSV export and the printed report list it. The schema,
// the save, the result buffer, the exports, the report and the grid all
// walk this one list, so a field's name, order and source are written down
// once.

#include <array>
#include <cstddef>

enum class TipoCampoRepeticao { Numero, Texto };

// Where the save takes the value of a field from.
enum class OrigemRepeticao {
    Avaliacao, // the evaluation number
    Esquema,   // the scheme code
    Amostra,   // a field of the sample row that closes the contraction (DaAmostra)
};

// The report's work tables a field is copied into: "rep1" … "rep4" hold the
// absolute figures, "rep11" … "rep44" the figures per kilogram.
enum class TabelaRelatorio { Nenhuma, Ambas, Absoluta, PorPeso };

struct CampoRepeticao {
    const char *Nome; // the TBrepeticao column ("KGFKG_MAX")
    TipoCampoRepeticao Tipo = TipoCampoRepeticao::Numero;
    int Tamanho = 0; // characters of a text field
    OrigemRepeticao Origem = OrigemRepeticao::Amostra;
    const char *DaAmostra = nullptr; // the TBdados field ("KGF/KG_MAX")
    // One of the sixteen maxima and means: three decimals in the schema, the
    // statistics of the result charts.
    bool Estatistica = false;
    // A figure of the contraction: three decimals in the grid and the CSV.
    bool Figura = false;
    // Position in the listings (grid, CSV, result buffer, report), -1 when unlisted.
    int Ordem = -1;
    const char *TituloGrade = nullptr; // the browser grid's column
    const char *TituloCsv = nullptr;   // the CSV export's column; nullptr: not exported
    TabelaRelatorio Relatorio = TabelaRelatorio::Nenhuma;
    const char *NoRelatorio = nullptr; // the work tables' column
    // The report page's column header; nullptr when the page does not show the field.
    const char *TituloRelatorio = nullptr;
    const char *UnidadeRelatorio = nullptr;
    // The report's bar chart of the figure, per group.
    const char *TituloBarra = nullptr;
    const char *FormatoBarra = nullptr;
    bool Media = false; // a mean (else, among the statistics, a maximum)
};

namespace campos_repeticao {

// A force or torque quantity: its maximum and its mean with their titles.
struct Grandeza {
    const char *Maximo, *Media;               // TBrepeticao
    const char *AmostraMaximo, *AmostraMedia; // TBdados
    const char *GradeMaximo, *GradeMedia;
    const char *CsvMaximo, *CsvMedia;
    TabelaRelatorio Relatorio;
    const char *RelatorioMaximo, *RelatorioMedia, *Unidade;
    const char *BarraMaximo = nullptr, *BarraMedia = nullptr, *FormatoBarra = nullptr;
};

constexpr CampoRepeticao Valor(const Grandeza &g, bool media, int ordem)
{
    CampoRepeticao c;
    c.Nome = media ? g.Media : g.Maximo;
    c.DaAmostra = media ? g.AmostraMedia : g.AmostraMaximo;
    c.Estatistica = true;
    c.Figura = true;
    c.Ordem = ordem;
    c.TituloGrade = media ? g.GradeMedia : g.GradeMaximo;
    c.TituloCsv = media ? g.CsvMedia : g.CsvMaximo;
    c.Relatorio = g.Relatorio;
    c.NoRelatorio = c.Nome;
    c.TituloRelatorio = media ? g.RelatorioMedia : g.RelatorioMaximo;
    c.UnidadeRelatorio = g.Unidade;
    c.TituloBarra = media ? g.BarraMedia : g.BarraMaximo;
    c.FormatoBarra = g.FormatoBarra;
    c.Media = media;
    return c;
}

constexpr auto Monta()
{
    using O = OrigemRepeticao;
    using T = TabelaRelatorio;
    constexpr auto N = TipoCampoRepeticao::Numero;
    constexpr auto X = TipoCampoRepeticao::Texto;
    const std::array<CampoRepeticao, 6> inicio{{
        {"Avaliacao", N, 0, O::Avaliacao},
        {"Am_Geral", N, 0, O::Amostra, "Am_Geral"},
        {"Ciclo", N, 0, O::Amostra, "Ciclo", false, false, 0, "Ciclo", "Ciclo", T::Ambas, "Ciclo", "Ciclo", ""},
        {"Contracao", N, 0, O::Amostra, "Contracao_Numero", false, false, 1, "Contracao", nullptr, T::Ambas,
         "Contracao_Numero"},
        {"Contracao_Texto", X, 20, O::Amostra, "Contracao_Texto", false, false, 2, "Sentido da Tensão", "Contração",
         T::Ambas, "Contracao_Texto"},
        {"Lateral", X, 20, O::Amostra, "Lateral", false, false, 3, "Lateral", "Lateral", T::Ambas, "Lateral"},
    }};
    const std::array<Grandeza, 8> grandezas{{
        {"KGF_MAX", "KGF_MED", "KGF_MAX", "KGF_MED", "Força Max (kgf)", "Força Med (kgf)", "F max (kgf)",
         "F med (kgf)", T::Absoluta, "F max", "F med", "(kgf)", "Força max (kgf)", "Força med (kgf)", "#.#"},
        {"N_MAX", "N_MED", "N_MAX", "N_MED", "Força Max (N)", "Força Med (N)", "F max (N)", "F med (N)",
         T::Absoluta, "F max", "F med", "(N)", "Força max (N)", "Força med (N)", "#"},
        {"KGFM_MAX", "KGFM_MED", "KGFM_MAX", "KGFM_MED", "Torque Max (kgfm)", "Torque Med (kgfm)", "T max (kgfm)",
         "T med (kgfm)", T::Absoluta, "T max", "T med", "(kgfm)", "Torque max (kgfm)", "Torque med (kgfm)", "#.#"},
        {"NM_MAX", "NM_MED", "NM_MAX", "NM_MED", "Torque Max (Nm)", "Torque Med (Nm)", "T max (Nm)", "T med (Nm)",
         T::Absoluta, "T max", "T med", "(Nm)", "Torque max (Nm)", "Torque med (Nm)", "#"},
        {"KGFKG_MAX", "KGFKG_MED", "KGF/KG_MAX", "KGF/KG_MED", "Força Max (kgf / kg)", "Força Med (kgf / kg)",
         "F max (kgf / kg)", "F med (kgf / kg)", T::PorPeso, "F max", "F med", "(kgf / kg)"},
        {"NKG_MAX", "NKG_MED", "N/KG_MAX", "N/KG_MED", "Força Max (N / kg)", "Força Med (N / kg)",
         "F max (N / kg)", "F med (N / kg)", T::PorPeso, "F max", "F med", "(N / kg)"},
        {"KGFMKG_MAX", "KGFMKG_MED", "KGFM/KG_MAX", "KGFM/KG_MED", "Torque Max (kgfm /kg)", "Torque Med (kgfm /kg)",
         "T max (kgfm / kg)", "T med (kgfm / kg)", T::PorPeso, "T max", "T med", "(kgfm /kg)"},
        {"NMKG_MAX", "NMKG_MED", "NM/KG_MAX", "NM/KG_MED", "Torque Max (Nm /kg)", "Torque Med (Nm /kg)",
         "T max (Nm / kg)", "T med (Nm / kg)", T::PorPeso, "T max", "T med", "(Nm /kg)"},
    }};
    const std::array<CampoRepeticao, 3> fim{{
        {"TEMPO_FORCA_MAX", N, 0, O::Amostra, "Tempo_Forca_Maxima", false, true, 20, "Tempo de força maxima (s)",
         "Tempo da força máx (s)", T::Absoluta, "TEMPO_F_MAX", "Tempo F max", "(ms)"},
        {"DURACAO_CONTRACAO", N, 0, O::Amostra, "Duracao_Contracao", false, true, 21, "Duração da cotração (s)",
         "Duração da contração (s)", T::PorPeso, "DURACAO", "Duração", "(ms)"},
        {"Esquema", X, 10, O::Esquema},
    }};

    // The stored order holds every maximum before the means; the listings
    // put each maximum beside its mean.
    std::array<CampoRepeticao, inicio.size() + 2 * grandezas.size() + fim.size()> todos{};
    std::size_t i = 0;
    for (const CampoRepeticao &c : inicio)
        todos[i++] = c;
    for (bool media : {false, true})
        for (std::size_t g = 0; g < grandezas.size(); ++g)
            todos[i++] = Valor(grandezas[g], media, int(inicio.size() - 2 + 2 * g + (media ? 1 : 0)));
    for (const CampoRepeticao &c : fim)
        todos[i++] = c;
    return todos;
}

} // namespace campos_repeticao

// The 25 fields, position i being column i of TBrepeticao.
inline constexpr auto CamposRepeticao = campos_repeticao::Monta();

namespace campos_repeticao {

constexpr std::size_t ContaListados()
{
    std::size_t n = 0;
    for (const CampoRepeticao &c : CamposRepeticao)
        n += c.Ordem >= 0;
    return n;
}

constexpr auto Listados()
{
    std::array<const CampoRepeticao *, ContaListados()> lista{};
    for (const CampoRepeticao &c : CamposRepeticao)
        if (c.Ordem >= 0)
            lista[std::size_t(c.Ordem)] = &c;
    return lista;
}

} // namespace campos_repeticao

// The listed fields in the order the grid, the CSV, the result buffer and
// the report show them: cycle, contraction, type, side, each maximum beside
// its mean, the time of the peak and the duration.
inline constexpr auto CamposRepeticaoListados = campos_repeticao::Listados();
