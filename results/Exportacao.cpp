/*
 * Writes one evaluation's data into a device as a semicolon-separated CSV or as a fixed-width text
 * table, in Windows-1252 with decimal commas. Exporta reads the TBresultados row, where the
 * subject may be replaced by a pseudonym code, and finds the exported sample columns. It then runs
 * exportaCsv or exportaTxt, and both stream all cells through one Escrita buffer. Number cells are
 * formatted with std::to_chars straight into space reserved in that buffer. A write the device
 * refuses is kept and reported only at the final flush. ExportaArquivo wraps all this in a
 * QSaveFile that is committed only when the whole export succeeds.
 */
#include "Exportacao.h"

#include "ArquivosPrivados.h"
#include "CamposAmostra.h"
#include "CamposRepeticao.h"
#include "AmostrasAvaliacao.h"
#include "ErrosSistema.h"
#include "Pseudonimos.h"
#include "Tfdados.h"
#include "Windows1252.h"

#include <QIODevice>
#include <QSaveFile>
#include <QSqlRecord>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>
#include <cstdint>
#include <cstring>

namespace resultados {

namespace {

// How a sample field is written in each file.
enum class CelulaTxt { Inteiro, Texto, SeisCasas, TresCasas };

// One exported TBdados field: its name, its CSV title, whether the CSV always writes it with three
// decimals, its header cell in the text table and how its text cell is written.
struct ColunaExportada {
    const char *Campo;
    const char *TituloCsv;
    bool CsvFormatado; // "0.000"; otherwise as stored
    const char *CabecalhoTxt; // the header cell between the bars, blanks included
    CelulaTxt Txt;
};

using C = CelulaTxt;
// Entries are found by Campo. A field marked for export in CamposAmostra but missing here makes
// colunasAmostra fail the whole export.
constexpr ColunaExportada ColunasExportadas[] = {
    {"Am_Geral", "Amostra Geral", false, "   Amostra Geral     ", C::Inteiro},
    {"Am_Ciclo", "Amostra do Ciclo", false, "  Amostra do Ciclo    ", C::Inteiro},
    {"Am_Contracao", "Amostra da Contração", false, " Amostra da Contração ", C::Inteiro},
    {"Ciclo", "Ciclo", false, "        Ciclo         ", C::Inteiro},
    {"Contracao_Numero", "Contração", false, "     Contração N      ", C::Inteiro},
    {"Contracao_Texto", "Contração", false, "     Contração S      ", C::Texto},
    {"Lateral", "Lateral", false, "       Lateral        ", C::Texto},
    {"Intervalo", "Intervalo", false, "      Intervalo       ", C::Inteiro},
    {"Contracao_Valida", "Contracao válida", false, "  Contrações válidas  ", C::Inteiro},
    {"Angulo", "Angulo", false, "       Angulo         ", C::Texto},
    {"Articulacao", "Articulação", false, "     Articulação      ", C::Texto},
    {"Equipamento", "Transdutor", false, "     Transdutor       ", C::Texto},
    {"Transdutor", "Ace´ssório", false, "      Acessório       ", C::Texto},
    {"Tempo_Total", "Tempo total", false, "     Tempo total      ", C::SeisCasas},
    {"Tempo_Amostra", "Tempo da amostra", false, "   Tempo da amostra   ", C::SeisCasas},
    {"Tempo_Contracao", "Tempo da contração", false, "  Tempo da contração  ", C::SeisCasas},
    {"Pulso", "Pulso", false, "        Pulso         ", C::Texto},
    {"KGF", "Força (kgf)", true, "       F (kgf)        ", C::TresCasas},
    {"KGF_MAX", "Força Max (kgf)", true, "      F Max (kgf)     ", C::TresCasas},
    {"KGF_MED", "Força Med (kgf)", true, "      F Med (kgf)     ", C::TresCasas},
    {"N", "Força (N)", true, "        F (N)         ", C::TresCasas},
    {"N_MAX", "Força Max(N)", true, "      F Max (N)       ", C::TresCasas},
    {"N_MED", "Força Med(N)", true, "      F Med (N)       ", C::TresCasas},
    {"KGF/KG", "Força (kgf / kg)", true, "     F (kgf / kg)     ", C::TresCasas},
    {"KGF/KG_MAX", "Força Max (kgf / kg)", true, "   F Max (kgf / kg)   ", C::TresCasas},
    {"KGF/KG_MED", "Força Med (kgf / kg)", true, "   F Med (kgf / kg)   ", C::TresCasas},
    {"N/KG", "Força (N / kg)", true, "      F (N / kg)      ", C::TresCasas},
    {"N/KG_MAX", "Força Max(N / kg)", true, "    F Max (N / kg)    ", C::TresCasas},
    {"N/KG_MED", "Força Med(N / kg)", true, "    F Med (N / kg)    ", C::TresCasas},
    {"KGFM", "Torque (kgfm)", true, "       F (kgfm)       ", C::TresCasas},
    {"KGFM_MAX", "Torque Max (kgfm)", true, "      F Max (kgfm)    ", C::TresCasas},
    {"KGFM_MED", "Torque Med (kgfm)", true, "      F Med (kgfm)    ", C::TresCasas},
    {"NM", "Torque (Nm)", true, "        F (Nm)        ", C::TresCasas},
    {"NM_MAX", "Torque Max (Nm)", true, "      F Max (Nm)      ", C::TresCasas},
    {"NM_MED", "Torque Med (Nm)", true, "      F Med (Nm)      ", C::TresCasas},
    {"KGFM/KG", "Torque (kgfm / kg)", true, "     F (kgfm / kg)    ", C::TresCasas},
    {"KGFM/KG_MAX", "Torque Max (kgfm / kg)", true, "   F Max (kgfm / kg)  ", C::TresCasas},
    {"KGFM/KG_MED", "Torque Med (kgfm / kg)", true, "   F Med (kgfm / kg)  ", C::TresCasas},
    {"NM/KG", "Torque (Nm / kg)", true, "     F (Nm / kg)      ", C::TresCasas},
    {"NM/KG_MAX", "Torque Max (Nm / kg)", true, "    F Max (Nm /kg)    ", C::TresCasas},
    {"NM/KG_MED", "Torque Med (Nm / kg)", true, "    F Med (Nm / kg)   ", C::TresCasas},
    {"Amostra_Forca_Maxima", "Amostra força max", true, "    Amostra F max     ", C::Inteiro},
    {"Tempo_Forca_Maxima", "Tempo força max (s)", true, "    Tempo F max (s)   ", C::SeisCasas},
    {"Duracao_Contracao", "Duração contração (s)", true, " Duração contração (s)", C::Inteiro},
};

// The exported sample fields in the order of the field table, each with how it is written.
struct ColunaLida {
    const ColunaExportada *Exportada;
    bool Texto; // a text field of TBdados
};

// Builds the column list in the order of CamposAmostra and skips fields without NaExportacao. The
// Texto flag comes from the TBdados schema type and decides whether a cell is read as text or as a
// number. On failure, the columns already added stay in the vector.
bool colunasAmostra(std::vector<ColunaLida> &colunas, QString *erro)
{
    const esquema::Tabela &tabela = *esquema::Procura(QStringLiteral("TBdados"));
    for (const CampoAmostra &campo : CamposAmostra) {
        if (!(campo.Usos & NaExportacao))
            continue;
        const ColunaExportada *achada = nullptr;
        // The loop does not stop at a match, so if names repeat, the last matching entry is kept.
        for (const ColunaExportada &c : ColunasExportadas)
            if (qstrcmp(c.Campo, campo.Nome) == 0)
                achada = &c;
        const esquema::Campo *definicao = tabela.Procura(QLatin1String(campo.Nome));
        if (!achada || !definicao) {
            if (erro)
                *erro = QStringLiteral("O campo %1 não tem formato de exportação.").arg(QLatin1String(campo.Nome));
            return false;
        }
        colunas.push_back({achada, definicao->tipo == esquema::Tipo::Texto});
    }
    return true;
}

// Writes through a buffer into the device; the first refused write is kept.
// Cells are formatted straight into the buffer: an export of 144 000 rows
// writes millions of them.
class Escrita {
public:
    // The buffer holds a block plus slack. Linha flushes only once a block is full, so a row begun
    // below the block limit normally fits in the slack without an early flush.
    explicit Escrita(QIODevice &saida) : m_saida(saida), m_buffer(TamanhoBloco + Folga) {}
    void operator<<(const QByteArray &bytes) { Bytes(bytes.constData(), bytes.size()); }
    void operator<<(const char *texto) { Bytes(texto, qsizetype(std::strlen(texto))); }
    void operator<<(char c) { *Reserva(1) = c, ++m_usado; }
    void Texto(const QString &texto) { *this << ParaWindows1252(texto); }
    void Bytes(const char *bytes, qsizetype n)
    {
        std::memcpy(Reserva(n), bytes, size_t(n));
        m_usado += n;
    }
    // Room for n more bytes at the returned position; Avanca(end) takes what was written there.
    char *Reserva(qsizetype n)
    {
        // When n bytes do not fit, the buffer is flushed first. It is grown when n exceeds its
        // whole size, so a reservation always returns one piece of contiguous space.
        if (m_usado + n > qsizetype(m_buffer.size())) {
            Esvazia();
            if (n > qsizetype(m_buffer.size()))
                m_buffer.resize(size_t(n));
        }
        return m_buffer.data() + m_usado;
    }
    // fim must lie within the space handed out by the last Reserva. m_usado becomes its offset
    // from the buffer start.
    void Avanca(const char *fim) { m_usado = fim - m_buffer.data(); }
    void Linha()
    {
        Bytes("\r\n", 2);
        // Flushing only at row ends sends the device chunks of about one block and never splits a
        // flush inside a row.
        if (m_usado >= TamanhoBloco)
            Esvazia();
    }
    bool Esvazia()
    {
        // After the first refused write, later data is thrown away, but m_usado is still reset, so
        // the buffer keeps working and Esvazia returns false from then on.
        if (!m_falhou && m_usado > 0 && m_saida.write(m_buffer.data(), m_usado) != m_usado)
            m_falhou = true;
        m_usado = 0;
        return !m_falhou;
    }
    bool Falhou() const { return m_falhou; }
    QString Erro() const { return ExplicaTextoErroSistema(m_saida.errorString()); }

private:
    // 1 MiB per block, with 64 KiB of slack above it.
    static constexpr qsizetype TamanhoBloco = 1 << 20;
    static constexpr qsizetype Folga = 64 << 10; // a whole row past the block
    QIODevice &m_saida;
    std::vector<char> m_buffer;
    qsizetype m_usado = 0;
    bool m_falhou = false;
};

// The number cells, written at p (room for MaximoNumero bytes); each returns its end.
constexpr qsizetype MaximoNumero = 400;

// The decimals of a fixed cell, at most six.
constexpr std::uint64_t PotenciasDez[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// valor × 10^casas rounded to the nearest whole number, ties to the even one,
// computed exactly from the double's bits (the rounding std::to_chars does);
// false when |valor| is too large for this path.
bool Escalado(double valor, int casas, std::uint64_t &escalado)
{
    // |valor| = mantissa × 2^-deslocamento, the mantissa a whole number under 2^53.
    const auto bits = std::bit_cast<std::uint64_t>(valor);
    // Values from 2^40 up are refused here, so the escalated result, below 2^40 × 10^6, fits in 64
    // bits.
    const int expoente = int(bits >> 52 & 0x7FF); // biased; 0 for subnormals
    if (expoente > 1062) // 2^40 and above
        return false;
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (expoente > 0)
        mantissa |= std::uint64_t(1) << 52;
    // A normal value equals mantissa × 2^(expoente − 1075). Subnormals use exponent 1. For 1.5
    // with casas 3: expoente 1023, deslocamento 52, mantissa 1.5 × 2^52, and the product shifted
    // right by 52 gives 1500 with no remainder.
    const int deslocamento = 1075 - std::max(expoente, 1);
    // A mantissa below 2^53 times at most 10^6 (below 2^20) stays below 2^73, so the 128-bit
    // product cannot overflow.
    const unsigned __int128 produto = (unsigned __int128)mantissa * PotenciasDez[casas]; // under 2^73
    // Since the product is below 2^73, a shift of 75 or more leaves less than half a unit, which
    // rounds to 0. This branch also keeps the shifts below the 128-bit width. Because expoente is
    // at most 1062, deslocamento is at least 13, so metade's shift is never negative.
    if (deslocamento >= 75) { // under a half
        escalado = 0;
        return true;
    }
    escalado = std::uint64_t(produto >> deslocamento);
    const unsigned __int128 resto = produto & (((unsigned __int128)1 << deslocamento) - 1);
    const unsigned __int128 metade = (unsigned __int128)1 << (deslocamento - 1);
    // Ties go to the even result. 0.0625 with casas 3 is exactly 62.5. The remainder equals metade
    // and 62 is even, so it stays 62 and is written "0,062".
    if (resto > metade || (resto == metade && escalado % 2 == 1))
        ++escalado;
    return true;
}

// "0.000" with the decimal comma. A negative value that rounds to zero is
// written as zero; a negative infinity keeps its sign.
char *EscreveFixo(char *p, double valor, int casas)
{
    // Every sample figure takes the whole-number path: millions of cells.
    std::uint64_t escalado = 0;
    // The exact integer path needs 1 to 6 decimals, a finite value and a magnitude below 2^40.
    // Anything else goes to the general to_chars path below.
    if (casas >= 1 && casas <= 6 && std::isfinite(valor) && Escalado(valor, casas, escalado)) {
        // The sign is written only when the rounded figure is not zero, so −0.0004 with three
        // decimals comes out as "0,000".
        if (valor < 0 && escalado != 0)
            *p++ = '-';
        const std::uint64_t inteiro = escalado / PotenciasDez[casas];
        p = std::to_chars(p, p + MaximoNumero, inteiro).ptr;
        *p++ = ',';
        std::uint64_t decimais = escalado - inteiro * PotenciasDez[casas];
        // The decimals are filled from right to left, keeping their leading zeros. escalado 1005
        // with casas 3 gives inteiro 1 and decimals "005", so "1,005".
        for (int i = casas - 1; i >= 0; --i, decimais /= 10)
            p[i] = char('0' + decimais % 10);
        return p + casas;
    }
    // Fallback path: to_chars fixed with the same number of decimals, its point turned into a
    // comma. A finite value whose digits are all zero loses its '-'. Infinities pass the isfinite
    // test as false and keep the sign to_chars gave them.
    char *fim = std::to_chars(p, p + MaximoNumero, valor, std::chars_format::fixed, casas).ptr;
    bool soZeros = true;
    for (char *c = p; c < fim; ++c) {
        if (*c == '.')
            *c = ',';
        else if (*c >= '1' && *c <= '9')
            soZeros = false;
    }
    if (*p == '-' && soZeros && std::isfinite(valor)) {
        std::memmove(p, p + 1, size_t(fim - p - 1));
        --fim;
    }
    return fim;
}

// 15 significant digits, whole numbers without decimals, "1,5E-05" and "1E20".
char *EscreveCurto(char *p, double valor)
{
    // Both +0 and −0 become "0", so a negative zero never shows a sign.
    if (valor == 0) { // -0 too
        *p = '0';
        return p + 1;
    }
    // Counters and whole numbers below 10^15 are written as integers by either path.
    if (std::fabs(valor) < 1e15 && valor == std::trunc(valor))
        return std::to_chars(p, p + MaximoNumero, static_cast<long long>(valor)).ptr;
    // The general format with 15 significant digits drops trailing zeros, so 2.5 is written "2,5".
    // Only the point and the exponent mark are rewritten.
    const char *fim = std::to_chars(p, p + MaximoNumero, valor, std::chars_format::general, 15).ptr;
    char *escrito = p;
    for (const char *c = p; c < fim; ++c) {
        if (*c == '.') {
            *escrito++ = ',';
        } else if (*c == 'e') {
            *escrito++ = 'E';
            // Only a '+' right after the exponent mark is dropped. A '-' there is kept.
            if (c + 1 < fim && c[1] == '+')
                ++c;
        } else {
            *escrito++ = *c;
        }
    }
    return escrito;
}

// Rounds to the nearest whole number, halves to the even one (the
// processor's default rounding).
long long inteiro(double valor) { return std::llrint(valor); }

// llrint uses the current rounding mode. Under the default mode, 2.5 gives 2 and 3.5 gives 4.
char *EscreveInteiro(char *p, double valor) { return std::to_chars(p, p + MaximoNumero, inteiro(valor)).ptr; }

// A number cell right-aligned in `largura` columns (wider ones as they are).
template <typename Formata>
void Alinhado(Escrita &e, int largura, Formata &&formata)
{
    // Every formatter writes at most MaximoNumero bytes into this stack buffer.
    char numero[MaximoNumero];
    const char *fim = formata(numero);
    const qsizetype tamanho = fim - numero;
    // The cell takes max(length, width) bytes. A 5-character number in width 20 gets 15 leading
    // blanks. A value wider than the column is written whole, which pushes the following columns
    // to the right.
    char *p = e.Reserva(std::max<qsizetype>(tamanho, largura));
    if (tamanho < largura) {
        std::memset(p, ' ', size_t(largura - tamanho));
        p += largura - tamanho;
    }
    std::memcpy(p, numero, size_t(tamanho));
    e.Avanca(p + tamanho);
}

// Same right alignment for bytes already converted. An empty array gives a cell of blanks only.
void Alinhado(Escrita &e, const QByteArray &texto, int largura)
{
    char *p = e.Reserva(std::max<qsizetype>(texto.size(), largura));
    if (texto.size() < largura) {
        std::memset(p, ' ', size_t(largura - texto.size()));
        p += largura - texto.size();
    }
    std::memcpy(p, texto.constData(), size_t(texto.size()));
    e.Avanca(p + texto.size());
}

// The stored value of a field as the CSV writes it "as stored".
QByteArray comoGuardado(const QVariant &valor)
{
    // A null value gives an empty cell. Doubles use the short form, integers plain digits, dates
    // dd/MM/yyyy, and anything else its text in Windows-1252.
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
        return TextoCurto(valor.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QByteArray::number(valor.toLongLong());
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
    default:
        return ParaWindows1252(valor.toString());
    }
}

// Lets a caller write return falha(erro, text): the text is stored only when erro is given, and
// the result is always false.
bool falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
    return false;
}

// Walks the evaluation's sample rows in table order, with the exported fields.
class LeituraAmostras {
public:
    // AmostrasDaAvaliacao returns the rest of the query, or an empty string with the reason in
    // m_erro. The query object is only built when that rest exists.
    LeituraAmostras(Tfdados &dados, int avaliacao, const std::vector<ColunaLida> &colunas)
        : m_textos(colunas.size())
    {
        qint64 faixa = 0;
        const QString resto = AmostrasDaAvaliacao(dados, avaliacao, &faixa, &m_erro);
        if (resto.isEmpty())
            return;
        // The SELECT list is built in the order of colunas, so column index c of the query is
        // colunas[c].
        m_comando = std::make_unique<Leitura>(dados, sql(colunas) + resto, avaliacao);
        if (!*m_comando)
            m_erro = m_comando->Erro();
    }
    // Proxima, Falhou, Nulo, Numero and Texto dereference the query, so they may only be called
    // after Preparada returned true.
    bool Preparada() const { return m_comando && *m_comando; }
    bool Proxima() { return m_comando->Proxima(); }
    bool Falhou() const { return m_comando->Falhou(); }
    QString Erro() const { return m_comando ? m_comando->Erro() : m_erro; }
    bool Nulo(int c) const { return m_comando->Nulo(c); }
    double Numero(int c) const { return m_comando->Numero(c); }
    // A text column as Windows-1252, converted once per distinct value.
    const QByteArray &Texto(int c)
    {
        // Each column has its own TextosRepetidos, so a value that repeats across rows is
        // converted to Windows-1252 once.
        return *m_textos[size_t(c)].Le(*m_comando, c, [](QStringView texto) { return ParaWindows1252(texto); });
    }

private:
    static QString sql(const std::vector<ColunaLida> &colunas)
    {
        QStringList nomes;
        for (const ColunaLida &c : colunas)
            nomes << esquema::Aspas(QLatin1String(c.Exportada->Campo));
        return QStringLiteral("SELECT ") + nomes.join(QStringLiteral(", "));
    }

    std::unique_ptr<Leitura> m_comando;
    std::vector<TextosRepetidos<QByteArray>> m_textos;
    QString m_erro;
};

// Each blank line of the CSV is a single semicolon.
void linhaVazia(Escrita &e, int vezes)
{
    for (int i = 0; i < vezes; ++i) {
        e << ';';
        e.Linha();
    }
}

// Each title is followed by ';', and one blank line follows the header row.
template <typename Titulos>
void cabecalhoCsv(Escrita &e, const Titulos &titulos)
{
    for (const char *t : titulos) {
        e.Texto(QString::fromUtf8(t));
        e << ';';
    }
    e.Linha();
    linhaVazia(e, 1);
}

// Lets a braced list of literal titles call the template, which cannot deduce a type from a plain
// initializer list.
void cabecalhoCsv(Escrita &e, std::initializer_list<const char *> titulos) { cabecalhoCsv<>(e, titulos); }

// The contraction fields of the CSV, in their listed order.
constexpr auto ContracoesCsv = [] {
    std::size_t n = 0;
    for (const CampoRepeticao *c : CamposRepeticaoListados)
        n += c->TituloCsv != nullptr;
    return n;
}();
// Keeps those fields in the order of CamposRepeticaoListados. This order sets both the CSV header
// and the cells of each row.
constexpr auto CamposContracoesCsv = [] {
    std::array<const CampoRepeticao *, ContracoesCsv> campos{};
    std::size_t i = 0;
    for (const CampoRepeticao *c : CamposRepeticaoListados)
        if (c->TituloCsv)
            campos[i++] = c;
    return campos;
}();

// The CSV has these sections in order: identification, contractions, deficit rows when present,
// then samples. Two blank lines follow each of the first three sections. passo runs once per
// contraction and once per sample row, which matches the count PassosExportacao gives for CSV.
bool exportaCsv(Tfdados &dados, const Registro &avaliacao, Escrita &e, const std::vector<ColunaLida> &colunas,
                const OrdemContracoes &ordem, const std::function<void()> &passo, QString *erro)
{
    static const char *const identificacao[][2] = {
        {"Avaliação", "Avaliacao"}, {"Tipo do Teste", "Tipo_do_Teste"}, {"Avaliado", "Avaliado"},
        {"Apelido", "Apelido"},     {"Modalidade", "Modalidade"},       {"Posição", "Posicao"},
        {"Grupo", "Grupo"},         {"Temporada", "Temporada"},         {"Exercício", "Exercicio"},
        {"Data", "Data"},           {"Idade", "Idade"},                 {"Sexo", "Sexo"},
        {"Peso", "Peso"},           {"Avaliador", "Avaliador"},         {"Alavanca", "Alavanca"}};
    // Each identification row is the label, then the stored value of its TBresultados field, each
    // followed by ';'.
    for (const auto &[rotulo, campo] : identificacao) {
        e.Texto(QString::fromUtf8(rotulo));
        e << ';';
        e << comoGuardado(avaliacao.Valor(QLatin1String(campo)));
        e << ';';
        e.Linha();
    }
    linhaVazia(e, 2);

    const int numero = avaliacao.Valor(QStringLiteral("Avaliacao")).toInt();
    QString falhou;
    // A failed read is detected by a non-empty message, not by an empty list. An evaluation with
    // no contractions still gets the header.
    const QList<Registro> contracoes = LeContracoes(dados, numero, ordem, &falhou);
    if (!falhou.isEmpty())
        return falha(erro, falhou);
    std::array<const char *, ContracoesCsv> titulos{};
    for (std::size_t i = 0; i < ContracoesCsv; ++i)
        titulos[i] = CamposContracoesCsv[i]->TituloCsv;
    cabecalhoCsv(e, titulos);
    for (const Registro &r : contracoes) {
        // Texts as they are, figures with three decimals, the cycle as stored.
        for (const CampoRepeticao *c : CamposContracoesCsv) {
            const QVariant valor = r.Valor(QLatin1String(c->Nome));
            // Text fields are written as they are, figures with three decimals, and other fields
            // in the stored form.
            if (c->Tipo == TipoCampoRepeticao::Texto)
                e.Texto(valor.toString());
            else if (c->Figura)
                e << TextoFixo(valor.toDouble(), 3);
            else
                e << comoGuardado(valor);
            e << ';';
        }
        e.Linha();
        passo();
    }
    linhaVazia(e, 2);

    // With no deficit rows, neither the header nor the block's blank lines are written.
    const QList<Registro> deficit = dados.Linhas(QStringLiteral("TBdeficit"), {{QStringLiteral("Avaliacao"), numero}});
    if (!deficit.isEmpty()) {
        cabecalhoCsv(e, {"Nº", "Lateral", "Contração", "F. Max(kgf)", "F. Max(Nm)", "F.I.(kgf)", "F.I.(Nm)",
                         "F.F.(kgf)", "F.F.(Nm)", "I. Fadiga", "Rel Ag An", "Rel An Ag", "MAgD/MAgE", "MAgE/MAgD",
                         "MAnD/MAnE", "ManE/MAnD"});
        for (const Registro &r : deficit) {
            // Cont is rounded to the nearest whole number before being written and compared with
            // 1.
            const long long cont = inteiro(r.Valor(QStringLiteral("Cont")).toDouble());
            e << QByteArray::number(cont);
            e << ';';
            e.Texto(r.Valor(QStringLiteral("Lateral")).toString());
            e << ';';
            e.Texto(r.Valor(QStringLiteral("Contracao")).toString());
            e << ';';
            for (const char *campo : {"FMaxKgf", "FMaxNm", "FInicialKgf", "FInicialNm", "FFinalKgf", "FFinalNm",
                                      "IndiceFadiga", "RelAgAn", "RelAnAg"}) {
                e << TextoFixo(r.Valor(QLatin1String(campo)).toDouble(), 3);
                e << ';';
            }
            // The side-to-side ratios belong to the whole evaluation: written once.
            if (cont == 1)
                for (const char *campo :
                     {"RelMaxAgDirMaxAgEsq", "RelMaxAgEsqMaxAgDir", "RelMaxAnDirMaxAnEsq", "RelMaxAnEsqMaxAnDir"}) {
                    e << TextoFixo(r.Valor(QLatin1String(campo)).toDouble(), 3);
                    e << ';';
                }
            // Rows whose Cont is not 1 end after RelAnAg, so the last four header columns are
            // blank on those rows.
            e.Linha();
        }
        linhaVazia(e, 2);
    }

    for (const ColunaLida &c : colunas) {
        e.Texto(QString::fromUtf8(c.Exportada->TituloCsv));
        e << ';';
    }
    e.Linha();
    linhaVazia(e, 1);
    LeituraAmostras leitura(dados, numero, colunas);
    if (!leitura.Preparada())
        return falha(erro, leitura.Erro());
    while (leitura.Proxima()) {
        for (int c = 0; c < int(colunas.size()); ++c) {
            // Text columns are written converted. CsvFormatado numbers always get three decimals.
            // Other numbers use the short form, and a null leaves an empty cell between the
            // semicolons.
            if (colunas[size_t(c)].Texto)
                e << leitura.Texto(c);
            else if (colunas[size_t(c)].Exportada->CsvFormatado)
                e.Avanca(EscreveFixo(e.Reserva(MaximoNumero), leitura.Numero(c), 3));
            else if (!leitura.Nulo(c))
                e.Avanca(EscreveCurto(e.Reserva(MaximoNumero), leitura.Numero(c)));
            e << ';';
        }
        e.Linha();
        passo();
    }
    // Proxima returns false both at the end and on an error. Falhou tells the two apart.
    if (leitura.Falhou())
        return falha(erro, leitura.Erro());
    return true;
}

// The text export has title lines, a ruler, a header row and a ruler, then one row per sample.
// There are no contraction or deficit sections, so passo counts only samples, as PassosExportacao
// does for Txt.
bool exportaTxt(Tfdados &dados, const Registro &avaliacao, Escrita &e, const std::vector<ColunaLida> &colunas,
                const QDateTime &agora, const std::function<void()> &passo, QString *erro)
{
    const int numero = avaliacao.Valor(QStringLiteral("Avaliacao")).toInt();
    const auto linha = [&e](const QString &texto) {
        e.Texto(texto);
        e.Linha();
    };
    // The time and date come from agora, so the caller controls what the title shows.
    linha(QStringLiteral("Vyrax - PRO  ") + agora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ")
          + agora.toString(QStringLiteral("dd/MM/yyyy")));
    linha({});
    linha(QStringLiteral("Avaliação %1").arg(numero));
    linha(QStringLiteral("Contrações / Laterais"));
    linha({});
    linha(QStringLiteral("Agonica: ") + avaliacao.Valor(QStringLiteral("Agonica")).toString());
    const QString antagonica = avaliacao.Valor(QStringLiteral("Antagonica")).toString();
    // The Antagonica and Segunda Lateral lines are left out when those fields are empty.
    if (!antagonica.isEmpty())
        linha(QStringLiteral("Antagonica: ") + antagonica);
    linha(QStringLiteral("Primeira Lateral: ") + avaliacao.Valor(QStringLiteral("L1")).toString());
    const QString l2 = avaliacao.Valor(QStringLiteral("L2")).toString();
    if (!l2.isEmpty())
        linha(QStringLiteral("Segunda Lateral: ") + l2);
    linha({});

    // The ruler is one 21-dash segment plus 43 segments of 22 dashes, so it is fixed at 44 columns
    // however many columns are exported.
    QByteArray regua = " --------------------- ";
    for (int i = 0; i < 43; ++i)
        regua += "---------------------- ";
    QString cabecalho = QStringLiteral("|");
    for (const ColunaLida &c : colunas)
        cabecalho += QString::fromUtf8(c.Exportada->CabecalhoTxt) + '|';
    e << regua;
    e.Linha();
    linha(cabecalho);
    e << regua;
    e.Linha();

    LeituraAmostras leitura(dados, numero, colunas);
    if (!leitura.Preparada())
        return falha(erro, leitura.Erro());
    while (leitura.Proxima()) {
        for (int c = 0; c < int(colunas.size()); ++c) {
            // Each cell is "| ", the value right-aligned in 19 columns for the first cell and 20
            // for the others, then a blank.
            const int largura = c == 0 ? 19 : 20;
            e.Bytes("| ", 2);
            const ColunaLida &coluna = colunas[size_t(c)];
            switch (coluna.Exportada->Txt) {
            case CelulaTxt::Inteiro:
                // Integer cells round half to even. Text cells write a text field as it is, a null
                // number as blanks and any other number in the short form. The timing columns use
                // six decimals and the figures three.
                Alinhado(e, largura, [numero = leitura.Numero(c)](char *p) { return EscreveInteiro(p, numero); });
                break;
            case CelulaTxt::Texto:
                if (coluna.Texto)
                    Alinhado(e, leitura.Texto(c), largura);
                else if (leitura.Nulo(c))
                    Alinhado(e, QByteArray(), largura);
                else
                    Alinhado(e, largura, [numero = leitura.Numero(c)](char *p) { return EscreveCurto(p, numero); });
                break;
            case CelulaTxt::SeisCasas:
                Alinhado(e, largura, [numero = leitura.Numero(c)](char *p) { return EscreveFixo(p, numero, 6); });
                break;
            case CelulaTxt::TresCasas:
                Alinhado(e, largura, [numero = leitura.Numero(c)](char *p) { return EscreveFixo(p, numero, 3); });
                break;
            }
            e << ' ';
        }
        e.Linha();
        passo();
    }
    if (leitura.Falhou())
        return falha(erro, leitura.Erro());
    return true;
}

} // namespace

// The name holds the evaluation number and ends in csv for the CSV format and txt for the text
// one.
QString NomeArquivoExportacao(int avaliacao, FormatoExportacao formato)
{
    return QStringLiteral("Vyrax-PRO_Avaliação_%1.%2")
        .arg(avaliacao)
        .arg(formato == FormatoExportacao::Csv ? QStringLiteral("csv") : QStringLiteral("txt"));
}

// Public wrappers that format into a stack buffer and copy the result into a QByteArray.
QByteArray TextoFixo(double valor, int casas)
{
    char texto[MaximoNumero];
    return QByteArray(texto, EscreveFixo(texto, valor, casas) - texto);
}

QByteArray TextoCurto(double valor)
{
    char texto[MaximoNumero];
    return QByteArray(texto, EscreveCurto(texto, valor) - texto);
}

// Counts the steps passo will take: sample rows, plus contraction rows for CSV. A count query that
// returns no row adds nothing.
qint64 PassosExportacao(Tfdados &dados, int avaliacao, FormatoExportacao formato)
{
    const QVariantMap iguais{{QStringLiteral("avaliacao"), avaliacao}};
    qint64 passos = 0;
    const QList<QSqlRecord> amostras =
        dados.Consulta(QStringLiteral("SELECT count(*) FROM \"TBdados\" WHERE \"Avaliacao\" = :avaliacao"), iguais);
    if (!amostras.isEmpty())
        passos += amostras.first().value(0).toLongLong();
    if (formato == FormatoExportacao::Txt)
        return passos;
    const QList<QSqlRecord> contracoes =
        dados.Consulta(QStringLiteral("SELECT count(*) FROM \"TBrepeticao\" WHERE \"Avaliacao\" = :avaliacao"), iguais);
    if (!contracoes.isEmpty())
        passos += contracoes.first().value(0).toLongLong();
    return passos;
}

bool Exporta(Tfdados &dados, int avaliacao, FormatoExportacao formato, QIODevice &saida, QString *erro,
             const OrdemContracoes &ordem, const QDateTime &agora, const Progresso &progresso,
             Identificacao identificacao)
{
    // Only the first TBresultados row of the evaluation is used.
    QList<Registro> linhas = dados.Linhas(QStringLiteral("TBresultados"), {{QStringLiteral("Avaliacao"), avaliacao}});
    if (linhas.isEmpty())
        return falha(erro, QStringLiteral("A avaliação %1 não existe.").arg(avaliacao));
    // Pseudonymised exports replace the subject with a code read from the data folder and null the
    // nickname, which comoGuardado then writes as an empty cell. Only the in-memory row changes.
    if (identificacao == Identificacao::Pseudonimizada) {
        const Pseudonimos pseudonimos(dados.Pasta());
        if (!pseudonimos.Ok())
            return falha(erro, pseudonimos.Erro());
        Registro &cabecalho = linhas.first();
        cabecalho.Define(QStringLiteral("Avaliado"), pseudonimos.CodigoDaAvaliacao(dados, cabecalho));
        cabecalho.Define(QStringLiteral("Apelido"), QVariant());
    }
    std::vector<ColunaLida> colunas;
    if (!colunasAmostra(colunas, erro))
        return false;

    // The steps are counted with two extra queries, and only when a progress callback was given.
    const int total = progresso ? int(PassosExportacao(dados, avaliacao, formato)) : 0;
    int feitos = 0;
    // Progress is reported every 1024 steps and at the last one, where feitos equals total.
    const std::function<void()> passo = [&] {
        ++feitos;
        if (progresso && (feitos % 1024 == 0 || feitos == total))
            progresso(feitos, total);
    };
    Escrita escrita(saida);
    const bool lida = formato == FormatoExportacao::Csv
                          ? exportaCsv(dados, linhas.first(), escrita, colunas, ordem, passo, erro)
                          : exportaTxt(dados, linhas.first(), escrita, colunas, agora, passo, erro);
    // When an export fails partway, blocks already flushed stay in the device. It is up to the
    // caller to discard them, as ExportaArquivo does by not committing.
    if (!lida)
        return false;
    // The final flush also reports any write refused earlier, because Esvazia keeps returning
    // false after the first failure.
    if (!escrita.Esvazia())
        return falha(erro, QStringLiteral("Erro ao gravar a exportação: %1").arg(escrita.Erro()));
    return true;
}

bool ExportaArquivo(Tfdados &dados, int avaliacao, FormatoExportacao formato, const QString &arquivo, QString *erro,
                    const OrdemContracoes &ordem, const QDateTime &agora, const Progresso &progresso,
                    Identificacao identificacao)
{
    // A QSaveFile writes to a temporary file and replaces the target only on commit. An early
    // return without commit leaves any existing file untouched.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || !privado::Restringe(saida))
        return falha(erro, QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, ExplicaTextoErroSistema(saida.errorString())));
    if (!Exporta(dados, avaliacao, formato, saida, erro, ordem, agora, progresso, identificacao))
        return false;
    if (!saida.commit())
        return falha(erro, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, ExplicaTextoErroSistema(saida.errorString())));
    return true;
}

} // namespace resultados
