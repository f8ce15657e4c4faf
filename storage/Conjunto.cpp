/*
 * Keeps the ordered row ids of one table, optionally narrowed to rows where one field equals a
 * value, and reads whole rows on demand in pages of TamanhoPagina, caching up to eight pages.
 * Carrega fills m_ids from a SELECT rowid built by clausulas and ligaFiltro. Linha maps an index
 * to a page, reads that page through lePagina when it is absent, and answers from the cache. On
 * SQLite a page comes through the raw sqlite3 handle, and on other open connections through
 * QSqlQuery; both place each returned row by finding its rowid in m_ids. The ids follow a new
 * filter or order only after the next Carrega.
 */
#include "Conjunto.h"

#include "Leitura.h"
#include "Sqlite.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

using esquema::Aspas;

namespace {

// Pages kept at once; with 256 rows each, at most 2048 rows sit in memory.
constexpr int PaginasGuardadas = 8;

QString erroDe(const QSqlQuery &consulta) { return consulta.lastError().text(); }

} // namespace

Conjunto::Conjunto(const esquema::Tabela &tabela)
    : m_tabela(&tabela)
{
}

void Conjunto::DefineFiltro(const QString &campo, const QVariant &valor)
{
    m_campoFiltro = campo;
    m_valorFiltro = valor;
}

void Conjunto::LimpaFiltro()
{
    m_campoFiltro.clear();
    m_valorFiltro.clear();
}

void Conjunto::DefineOrdem(const QStringList &campos) { m_ordem = campos; }

// Builds the text after the table name, shared by Carrega and Procura so both walk the rows in the
// same order; the filter is a named parameter bound later by ligaFiltro, never spliced into the
// SQL.
QString Conjunto::clausulas() const
{
    QString sql;
    if (Filtrado())
        sql += QStringLiteral(" WHERE %1 = :filtro").arg(Aspas(m_campoFiltro));
    return sql + esquema::ClausulaOrdem(*m_tabela, m_ordem);
}

void Conjunto::ligaFiltro(QSqlQuery &consulta) const
{
    if (!Filtrado())
        return;
    const esquema::Campo *campo = m_tabela->Procura(m_campoFiltro);
    // The filter value is converted to the field's type and then to its stored form, so a number
    // or date given as text compares as the column stores it; an unknown field gets the value as
    // given.
    consulta.bindValue(QStringLiteral(":filtro"),
                       campo ? Registro::ParaBanco(*campo, Registro::Converte(*campo, m_valorFiltro)) : m_valorFiltro);
}

bool Conjunto::Carrega(const QSqlDatabase &banco, QString *erro)
{
    // Emptied first, so a failed read leaves an empty set rather than stale ids and pages.
    Esvazia();
    if (!banco.isOpen()) {
        if (erro)
            *erro = QStringLiteral("O banco de dados está fechado.");
        return false;
    }
    // A server's ids by the hundred thousand come straight through libpq
    // when the filter is a number (an evaluation's rows).
    const esquema::Campo *campoFiltro = Filtrado() ? m_tabela->Procura(m_campoFiltro) : nullptr;
    const QVariant numero = campoFiltro && campoFiltro->tipo == esquema::Tipo::Decimal
                                ? Registro::Converte(*campoFiltro, m_valorFiltro)
                                : QVariant();
    // This path is taken off SQLite only when there is no filter or the filter is a non-null
    // decimal; a text, date or null filter goes through QSqlQuery below. Leitura takes positional
    // placeholders, hence :filtro becomes ?.
    if (!sqlite::Conexao(banco) && (!Filtrado() || (numero.isValid() && !numero.isNull()))) {
        const QString sql = QStringLiteral("SELECT rowid FROM %1%2").arg(Aspas(m_tabela->nome), clausulas());
        Leitura leitura(banco, QString(sql).replace(QStringLiteral(":filtro"), QStringLiteral("?")),
                        Filtrado() ? std::optional<double>(numero.toDouble()) : std::nullopt);
        while (leitura.Proxima())
            m_ids << leitura.Inteiro(0);
        // Success needs the Leitura to be valid and not to have failed while stepping; otherwise
        // its error is reported and the ids read so far stay.
        if (leitura && !leitura.Falhou())
            return true;
        if (erro)
            *erro = leitura.Erro();
        return false;
    }
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(QStringLiteral("SELECT rowid FROM %1%2").arg(Aspas(m_tabela->nome), clausulas()))) {
        if (erro)
            *erro = erroDe(consulta);
        return false;
    }
    ligaFiltro(consulta);
    if (!consulta.exec()) {
        if (erro)
            *erro = erroDe(consulta);
        return false;
    }
    while (consulta.next())
        m_ids << consulta.value(0).toLongLong();
    return true;
}

void Conjunto::Esvazia()
{
    m_ids.clear();
    m_paginas.clear();
    m_paginasRecentes.clear();
    m_paginasLidas = 0;
}

void Conjunto::guardaPagina(int pagina, QList<Registro> linhas)
{
    // Eviction is first in, first out: the page read earliest goes, whether or not Linha used it
    // since. PaginasLidas counts reads, so a page evicted and asked for again counts twice.
    if (m_paginasRecentes.size() >= PaginasGuardadas)
        m_paginas.remove(m_paginasRecentes.takeFirst());
    m_paginas.insert(pagina, std::move(linhas));
    m_paginasRecentes << pagina;
    ++m_paginasLidas;
}

// A server's page comes through Qt's driver: 256 rows are few.
bool Conjunto::lePaginaServidor(const QSqlDatabase &banco, int pagina, const QString &sql, QString *erro)
{
    const int inicio = pagina * TamanhoPagina;
    const int fim = std::min(Quantidade(), inicio + TamanhoPagina);
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    if (!consulta.exec(sql)) {
        if (erro)
            *erro = erroDe(consulta);
        return false;
    }
    const QList<esquema::Campo> &campos = m_tabela->campos;
    // Every slot starts as an empty Registro; a slot whose rowid no longer comes back stays empty,
    // and Linha turns that into nullptr.
    QList<Registro> linhas(fim - inicio);
    while (consulta.next()) {
        // The IN list returns rows in no promised order; each rowid is searched in m_ids from
        // inicio onward and placed at its offset within the page, and one outside this page is
        // skipped.
        const int posicao = int(m_ids.indexOf(consulta.value(0).toLongLong(), inicio)) - inicio;
        if (posicao < 0 || posicao >= linhas.size())
            continue;
        QVariantList valores;
        valores.reserve(campos.size());
        for (int c = 0; c < campos.size(); ++c)
            valores << Registro::DoBanco(campos[c], consulta.value(c + 1));
        linhas[posicao] = Registro(*m_tabela, std::move(valores));
    }
    guardaPagina(pagina, std::move(linhas));
    return true;
}

bool Conjunto::lePagina(const QSqlDatabase &banco, int pagina, QString *erro)
{
    const int inicio = pagina * TamanhoPagina;
    // The last page may be short: with 600 ids, page 2 spans indices 512 to 599, so 88 slots.
    const int fim = std::min(Quantidade(), inicio + TamanhoPagina);
    QStringList colunas{QStringLiteral("rowid")};
    for (const esquema::Campo &c : m_tabela->campos)
        colunas << Aspas(c.nome);
    QStringList ids;
    // The ids are integers taken from m_ids, so they are written straight into the IN list.
    for (int i = inicio; i < fim; ++i)
        ids << QString::number(m_ids[i]);
    const QString consulta = QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
                                 .arg(colunas.join(','), Aspas(m_tabela->nome), ids.join(','));
    sqlite3 *conexao = sqlite::Conexao(banco);
    // Without a sqlite3 handle an open connection is a server's and goes through Qt's driver; a
    // closed one fails.
    if (!conexao && banco.isOpen())
        return lePaginaServidor(banco, pagina, consulta, erro);
    if (!conexao) {
        if (erro)
            *erro = QStringLiteral("O banco de dados está fechado.");
        return false;
    }
    const QByteArray sql = consulta.toUtf8();
    sqlite3_stmt *comando = nullptr;
    if (sqlite3_prepare_v2(conexao, sql.constData(), int(sql.size()), &comando, nullptr) != SQLITE_OK) {
        if (erro)
            *erro = QString::fromUtf8(sqlite3_errmsg(conexao));
        // sqlite3_finalize accepts the null statement a failed prepare leaves.
        sqlite3_finalize(comando);
        return false;
    }
    const QList<esquema::Campo> &campos = m_tabela->campos;
    QList<Registro> linhas(fim - inicio);
    int resultado;
    while ((resultado = sqlite3_step(comando)) == SQLITE_ROW) {
        const int posicao = int(m_ids.indexOf(sqlite3_column_int64(comando, 0), inicio)) - inicio;
        if (posicao < 0 || posicao >= linhas.size())
            continue;
        QVariantList valores;
        valores.reserve(campos.size());
        for (int c = 0; c < campos.size(); ++c)
            valores << sqlite::Le(comando, c + 1, campos[c]);
        linhas[posicao] = Registro(*m_tabela, std::move(valores));
    }
    sqlite3_finalize(comando);
    // The loop stops on any code other than SQLITE_ROW; only SQLITE_DONE means every row came, and
    // otherwise the page is not cached.
    if (resultado != SQLITE_DONE) {
        if (erro)
            *erro = QString::fromUtf8(sqlite3_errmsg(conexao));
        return false;
    }
    guardaPagina(pagina, std::move(linhas));
    return true;
}

const Registro *Conjunto::Linha(const QSqlDatabase &banco, int indice, QString *erro)
{
    if (indice < 0 || indice >= Quantidade())
        return nullptr;
    // Page and slot come from integer division: index 600 with pages of 256 is page 2, slot 600 %
    // 256 = 88.
    const int pagina = indice / TamanhoPagina;
    if (!m_paginas.contains(pagina) && !lePagina(banco, pagina, erro))
        return nullptr;
    const Registro &linha = m_paginas[pagina][indice % TamanhoPagina];
    // A row deleted behind our back since the ids were read has no table.
    return linha.Tabela() ? &linha : nullptr;
}

namespace {

bool confere(const esquema::Campo &campo, const QVariant &armazenado, const QVariant &procurado, bool chaveParcial,
             bool semCaixa)
{
    // Null matches only null: a null target finds rows whose field is null, and a non-null target
    // never matches a null field.
    if (procurado.isNull() || armazenado.isNull())
        return procurado.isNull() && armazenado.isNull();
    switch (campo.tipo) {
    case esquema::Tipo::Texto: {
        const QString texto = armazenado.toString();
        const QString alvo = procurado.toString();
        const Qt::CaseSensitivity caixa = semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // With chaveParcial the stored text need only begin with the target, so "Sil" matches
        // "Silva"; semCaixa makes either comparison ignore case.
        return chaveParcial ? texto.startsWith(alvo, caixa) : texto.compare(alvo, caixa) == 0;
    }
    case esquema::Tipo::Data:
        // Dates compare by calendar day through QDate.
        return armazenado.toDate() == procurado.toDate();
    case esquema::Tipo::Inteiro:
    case esquema::Tipo::Decimal:
        // Whole and decimal fields both compare as doubles, exactly.
        return armazenado.toDouble() == procurado.toDouble();
    }
    return false;
}

} // namespace

int Conjunto::Procura(const QSqlDatabase &banco, const QStringList &campos, const QVariantList &valores,
                      bool chaveParcial, bool semCaixa, QString *erro)
{
    QList<const esquema::Campo *> definicoes;
    QVariantList alvos;
    QStringList colunas{QStringLiteral("rowid")};
    // Each name is resolved against the table; one unknown field fails the whole search with -1
    // before any query runs.
    for (int i = 0; i < campos.size(); ++i) {
        const esquema::Campo *campo = m_tabela->Procura(campos[i]);
        if (!campo) {
            if (erro)
                *erro = QStringLiteral("Campo %1 não existe na tabela %2.").arg(campos[i], m_tabela->nome);
            return -1;
        }
        definicoes << campo;
        // Text is compared as typed (a prefix longer than the field never matches).
        alvos << (campo->tipo == esquema::Tipo::Texto ? QVariant(valores.value(i).toString())
                                                       : Registro::Converte(*campo, valores.value(i)));
        colunas << Aspas(campo->nome);
    }
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    // Only rowid and the searched columns are read, with the same filter and order as Carrega, so
    // matches come in grid order.
    if (!consulta.prepare(
            QStringLiteral("SELECT %1 FROM %2%3").arg(colunas.join(','), Aspas(m_tabela->nome), clausulas()))) {
        if (erro)
            *erro = erroDe(consulta);
        return -1;
    }
    ligaFiltro(consulta);
    if (!consulta.exec()) {
        if (erro)
            *erro = erroDe(consulta);
        return -1;
    }
    // Rows are tested in query order and the first full match wins; a row's fields are checked
    // until one differs.
    while (consulta.next()) {
        bool todos = true;
        for (int i = 0; i < definicoes.size() && todos; ++i)
            todos = confere(*definicoes[i], Registro::DoBanco(*definicoes[i], consulta.value(i + 1)),
                            alvos[i], chaveParcial, semCaixa);
        if (todos)
            return IndiceDe(consulta.value(0).toLongLong());
    }
    return -1;
}
