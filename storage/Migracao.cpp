/*
 * Migra opens both databases, makes the destination when it does not exist yet, and refuses a
 * destination holding evaluations unless told to replace it. In one destination transaction it
 * empties and copies each table in schema order with copia, which reads the origin by rowid and
 * appends through Insercao. Soma then counts and hashes both sides, and the transaction is
 * confirmed only when every table agrees. soma turns each value into bytes by its field type, so
 * equal rows from SQLite and PostgreSQL hash the same.
 */
#include "Migracao.h"

#include "Leitura.h"
#include "Tfdados.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>

namespace migracao {

namespace {

// Quoted field names in schema order, so SELECT column c is t.campos[c], as the Valor(c, ...)
// loops expect.
QString colunas(const esquema::Tabela &t)
{
    QStringList nomes;
    for (const esquema::Campo &c : t.campos)
        nomes << esquema::Aspas(c.nome);
    return nomes.join(',');
}

// Every value as the same bytes whatever the engine it was read from.
void soma(QCryptographicHash &hash, const QVariant &valor, esquema::Tipo tipo)
{
    if (valor.isNull()) {
        // A null hashes as "\N" and empty text as no bytes, so the two stay different.
        hash.addData("\\N");
    } else {
        switch (tipo) {
        case esquema::Tipo::Inteiro:
            hash.addData(QByteArray::number(valor.toLongLong()));
            break;
        case esquema::Tipo::Decimal:
            // The shortest text that reads back as the same double, so 0.1 hashes as "0.1"
            // whatever engine returned it.
            hash.addData(QByteArray::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest));
            break;
        case esquema::Tipo::Texto:
            hash.addData(valor.toString().toUtf8());
            break;
        case esquema::Tipo::Data:
            hash.addData(valor.toDate().toString(Qt::ISODate).toLatin1());
            break;
        }
    }
    // The tab after every value keeps "1","23" and "12","3" from giving the same bytes.
    hash.addData(QByteArrayView("\t", 1));
}

// The rows of one table of the origin appended to the destination, in the order they were written.
bool copia(Tfdados &origem, Tfdados &destino, const esquema::Tabela &t, qint64 *linhas, QString *erro)
{
    // rowid is the order of writing on both engines, and appending in it keeps the destination's
    // rows in the same order.
    Leitura leitura(origem, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(colunas(t), esquema::Aspas(t.nome)));
    Insercao insercao(destino, t.nome, true);
    QVariantList valores(t.campos.size());
    *linhas = 0;
    while (leitura.Proxima()) {
        for (int c = 0; c < t.campos.size(); ++c)
            valores[c] = leitura.Valor(c, t.campos[c]);
        if (insercao.Insere(Registro(t, valores)) < 0) {
            *erro = insercao.Erro();
            return false;
        }
        ++*linhas;
    }
    // !leitura means the statement was refused; Falhou means a read failed midway. Proxima
    // returning false with neither is the plain end.
    if (!leitura || leitura.Falhou()) {
        *erro = QStringLiteral("Não foi possível ler a tabela %1 da origem: %2").arg(t.nome, leitura.Erro());
        return false;
    }
    if (!insercao.Conclui()) {
        *erro = insercao.Erro();
        return false;
    }
    return true;
}

} // namespace

bool Soma(Tfdados &dados, const esquema::Tabela &tabela, qint64 *linhas, QByteArray *resultado, QString *erro)
{
    // Both sides come in key order (ties in write order), so rows match one for one even when
    // their rowids differ.
    Leitura leitura(dados, QStringLiteral("SELECT %1 FROM %2%3")
                               .arg(colunas(tabela), esquema::Aspas(tabela.nome), esquema::ClausulaOrdem(tabela)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    *linhas = 0;
    while (leitura.Proxima()) {
        for (int c = 0; c < tabela.campos.size(); ++c)
            soma(hash, leitura.Valor(c, tabela.campos[c]), tabela.campos[c].tipo);
        // The newline ends each row, so values cannot shift from one row into the next.
        hash.addData(QByteArrayView("\n", 1));
        ++*linhas;
    }
    if (!leitura || leitura.Falhou()) {
        *erro = QStringLiteral("Não foi possível ler a tabela %1: %2").arg(tabela.nome, leitura.Erro());
        return false;
    }
    *resultado = hash.result();
    return true;
}

Resultado Migra(const QString &de, const QString &para, bool substituir)
{
    Resultado r;
    // recusa marks the input refused with nothing touched; falha keeps Recusada false.
    auto recusa = [&r](const QString &texto) {
        r.Recusada = true;
        r.Erro = texto;
        return r;
    };
    auto falha = [&r](const QString &texto) {
        r.Erro = texto;
        return r;
    };
    QString erro;
    const auto origem = banco::Le(de, &erro);
    if (!origem)
        return recusa(erro);
    const auto destino = banco::Le(para, &erro);
    if (!destino)
        return recusa(erro);
    // The same address on both sides would empty the origin before reading it.
    if (origem->Texto() == destino->Texto())
        return recusa(QStringLiteral("A origem e o destino são o mesmo banco de dados: %1.").arg(origem->Texto()));
    if (!origem->PostgreSQL() && !QFileInfo(origem->arquivo).isFile())
        return recusa(QStringLiteral("O banco de dados de origem %1 não foi encontrado.").arg(origem->arquivo));

    Tfdados dadosOrigem(Tfdados::Arquivo{de});
    if (!dadosOrigem.BancoOK())
        return recusa(dadosOrigem.Erro());
    // A destination not made yet is made now: a new file, or the tables of a
    // server's empty database (a database with tables is left to the check below).
    if (destino->PostgreSQL() || !QFileInfo::exists(destino->arquivo)) {
        QString ignorado;
        // On a server, CriaBanco fails when the database already has tables, which is allowed, so
        // its message is dropped. For a file, any failure stops the migration.
        if (!esquema::CriaBanco(para, destino->PostgreSQL() ? &ignorado : &erro) && !destino->PostgreSQL())
            return falha(erro);
    }
    Tfdados dadosDestino(Tfdados::Arquivo{para});
    if (!dadosDestino.BancoOK())
        return recusa(dadosDestino.Erro());
    // A negative count means the count could not be read.
    const qint64 avaliacoes = dadosDestino.NumeroRegistros(QStringLiteral("TBresultados"));
    if (avaliacoes < 0)
        return falha(dadosDestino.Erro());
    if (avaliacoes > 0 && !substituir)
        return recusa(QStringLiteral("O destino %1 já tem %2 avaliações; nada foi alterado. Use --substituir para "
                                     "trocar todo o seu conteúdo pelo da origem.")
                          .arg(destino->Texto())
                          .arg(avaliacoes));

    // The emptying and the copies are kept only through Confirma at the end. Every earlier return
    // leaves without it.
    Transacao transacao(dadosDestino, true);
    if (!transacao.Ativa())
        return falha(dadosDestino.Erro());
    for (const esquema::Tabela &t : esquema::Tabelas()) {
        qint64 linhas = 0;
        // An empty erro means EsvaziaTabela failed, so the destination's own error is reported.
        if (!dadosDestino.EsvaziaTabela(t.nome) || !copia(dadosOrigem, dadosDestino, t, &linhas, &erro))
            return falha(QStringLiteral("A cópia da tabela %1 falhou; o destino não foi alterado. %2")
                             .arg(t.nome, erro.isEmpty() ? dadosDestino.Erro() : erro));
        r.Linhas.append({t.nome, linhas});
    }
    // Checked inside the transaction: a copy that does not agree is never kept.
    for (const esquema::Tabela &t : esquema::Tabelas()) {
        qint64 linhasOrigem = 0, linhasDestino = 0;
        QByteArray somaOrigem, somaDestino;
        if (!Soma(dadosOrigem, t, &linhasOrigem, &somaOrigem, &erro)
            || !Soma(dadosDestino, t, &linhasDestino, &somaDestino, &erro))
            return falha(erro + QStringLiteral(" O destino não foi alterado."));
        // For example, 120 rows on both sides with one Decimal value different still fails here,
        // because the hashes differ.
        if (linhasOrigem != linhasDestino || somaOrigem != somaDestino)
            return falha(QStringLiteral("A cópia da tabela %1 não confere com a origem (%2 linhas na origem, %3 na "
                                        "cópia, ou valores diferentes); o destino não foi alterado.")
                             .arg(t.nome)
                             .arg(linhasOrigem)
                             .arg(linhasDestino));
    }
    if (!transacao.Confirma())
        return falha(QStringLiteral("Não foi possível concluir a cópia: %1").arg(dadosDestino.Erro()));
    r.Ok = true;
    return r;
}

} // namespace migracao
