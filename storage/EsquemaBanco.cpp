#include "EsquemaBanco.h"

#include "ArquivosPrivados.h"
#include "CamposRepeticao.h"
#include "Postgres.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace esquema {

int Tabela::Indice(const QString &campo) const
{
    // Names are nearly always spelled as declared: look them up before lowering.
    const auto exato = indices.constFind(campo);
    if (exato != indices.cend())
        return *exato;
    // -1 when neither spelling is a field: "AVALIACAO" finds "Avaliacao" through the lowered entry
    // that monta stores.
    return indices.value(campo.toLower(), -1);
}

const Campo *Tabela::Procura(const QString &campo) const
{
    const int i = Indice(campo);
    // The pointer is into the table's own field list; for tables from Tabelas it lasts as long as
    // the program.
    return i < 0 ? nullptr : &campos[i];
}

QStringList Tabela::NomesCampos() const
{
    QStringList nomes;
    for (const Campo &c : campos)
        nomes << c.nome;
    return nomes;
}

namespace {

// The display format of the decimal fields given three decimal places.
const QString TresDecimais = QStringLiteral("####0.000");

// A text field declared without a size holds 20 characters.
Campo texto(const QString &nome, int tamanho = 20) { return {nome, Tipo::Texto, tamanho, {}}; }
Campo inteiro(const QString &nome) { return {nome, Tipo::Inteiro, 0, {}}; }
Campo data(const QString &nome) { return {nome, Tipo::Data, 0, {}}; }
Campo decimal(const QString &nome, const QString &formato = {}) { return {nome, Tipo::Decimal, 0, formato}; }

// Appends one decimal field per name, all with the same format.
void decimais(QList<Campo> &campos, const QStringList &nomes, const QString &formato = {})
{
    for (const QString &n : nomes)
        campos << decimal(n, formato);
}

// Each field is indexed under its declared name and its lowered name; a later field whose name
// lowers to the same text takes over that lowered entry.
Tabela monta(const QString &nome, const QString &chave, bool detalhe, QList<Campo> campos)
{
    Tabela t{nome, chave, detalhe, std::move(campos), {}};
    for (int i = 0; i < t.campos.size(); ++i) {
        t.indices.insert(t.campos[i].nome, i);
        t.indices.insert(t.campos[i].nome.toLower(), i);
    }
    return t;
}

Tabela resultados()
{
    QList<Campo> c{inteiro("Avaliacao"),  texto("Tipo_do_Teste", 50), texto("Avaliado", 50),
                   texto("Apelido", 50),   texto("Modalidade", 50),    texto("Posicao", 50),
                   texto("Grupo", 50),     texto("Temporada", 50),     texto("Articulacao", 50),
                   data("Data"),           inteiro("Idade"),           texto("Sexo", 10),
                   decimal("Peso"),        texto("Avaliador", 50),     texto("Esquema", 10),
                   texto("Exercicio", 5),  texto("Agonica"),           texto("Antagonica"),
                   texto("L1"),            texto("L2"),                texto("Obs", 255),
                   texto("Lateral", 30),   texto("Equipamento", 30),   texto("Alavanca", 30),
                   texto("Transdutor", 30), texto("Angulo", 30)};
    // Keyed by Avaliacao, one row per evaluation, so not a detail table.
    return monta("TBresultados", "Avaliacao", false, c);
}

// The 24 force and torque values of a sample with their maxima and means,
// in the stored order: KGF, KGF_MAX, KGF_MED, N, N_MAX, ...
QStringList valoresAmostra()
{
    QStringList nomes;
    // Eight groups of three give the 24 names: "KGF/KG" adds KGF/KG, KGF/KG_MAX and KGF/KG_MED.
    for (const char *g : {"KGF", "N", "KGF/KG", "N/KG", "KGFM", "NM", "KGFM/KG", "NM/KG"})
        nomes << QString::fromLatin1(g) << QString::fromLatin1(g) + "_MAX" << QString::fromLatin1(g) + "_MED";
    return nomes;
}

Tabela dados()
{
    QList<Campo> c;
    decimais(c, {"Avaliacao", "Am_Geral", "Am_Ciclo", "Am_Contracao", "Ciclo", "Contracao_Numero"});
    c << texto("Contracao_Texto", 25) << texto("Lateral", 25);
    decimais(c, {"Intervalo", "Contracao_Valida", "Angulo"});
    c << texto("Articulacao", 25) << texto("Equipamento", 25) << texto("Transdutor", 25);
    decimais(c, {"Tempo_Total", "Tempo_Amostra", "Tempo_Contracao"});
    c << texto("Pulso", 10);
    decimais(c, valoresAmostra(), TresDecimais);
    decimais(c, {"Amostra_Forca_Maxima", "Tempo_Forca_Maxima", "Duracao_Contracao"});
    c << texto("Esquema", 10);
    // No key and detail: criaTabela makes Avaliacao NOT NULL and ComandosCriacao adds its index.
    return monta("TBdados", {}, true, c);
}

Tabela repeticao()
{
    QList<Campo> c;
    // Text fields take their declared size; the others are decimals, with three decimals only
    // where Estatistica is set.
    for (const CampoRepeticao &f : CamposRepeticao) {
        const QString nome = QString::fromLatin1(f.Nome);
        if (f.Tipo == TipoCampoRepeticao::Texto)
            c << texto(nome, f.Tamanho);
        else
            c << decimal(nome, f.Estatistica ? TresDecimais : QString());
    }
    return monta("TBrepeticao", {}, true, c);
}

Tabela deficit()
{
    QList<Campo> c;
    decimais(c, {"Avaliacao", "Cont"});
    c << texto("Lateral", 25) << texto("Contracao", 25);
    decimais(c,
             {"FMaxKgf", "FMaxNm", "FInicialKgf", "FInicialNm", "FFinalKgf", "FFinalNm", "IndiceFadiga",
              "RelAgAn", "RelAnAg", "RelMaxAgDirMaxAgEsq", "RelMaxAgEsqMaxAgDir", "RelMaxAnDirMaxAnEsq",
              "RelMaxAnEsqMaxAnDir"},
             TresDecimais);
    return monta("TBdeficit", {}, true, c);
}

Tabela equipamentos()
{
    QList<Campo> c{decimal("Cod"), texto("Equipamento", 50)};
    // Six groups of seven add 42 decimals after Cod and Equipamento: Cal1 to Cal7, Sp1 to Sp7, and
    // on to T7.
    for (const char *grupo : {"Cal", "Sp", "Cp", "C", "Vz", "T"})
        for (int n = 1; n <= 7; ++n)
            c << decimal(QString::fromLatin1(grupo) + QString::number(n));
    return monta("TBeqp", "Cod", false, c);
}

// The absolute report tables rep1 to rep4 share this field list; the per-weight ones below differ
// in value names, in where Esquema stands and in its size.
Tabela relatorioAbsoluto(const QString &nome)
{
    QList<Campo> c{decimal("Ciclo")};
    decimais(c, {"KGF_MAX", "KGF_MED", "N_MAX", "N_MED", "KGFM_MAX", "KGFM_MED", "NM_MAX", "NM_MED", "TEMPO_F_MAX"},
             TresDecimais);
    c << texto("Articulacao", 30) << texto("Lateral", 30) << texto("Contracao_Texto", 30) << texto("Esquema", 10)
      << decimal("Contracao_Numero");
    return monta(nome, {}, false, c);
}

Tabela relatorioPorPeso(const QString &nome)
{
    QList<Campo> c{decimal("Ciclo")};
    decimais(c,
             {"KGFKG_MAX", "KGFKG_MED", "NKG_MAX", "NKG_MED", "KGFMKG_MAX", "KGFMKG_MED", "NMKG_MAX", "NMKG_MED",
              "DURACAO"},
             TresDecimais);
    c << texto("Articulacao", 30) << texto("Lateral", 30) << texto("Contracao_Texto", 30)
      << decimal("Contracao_Numero") << texto("Esquema", 30);
    return monta(nome, {}, false, c);
}

// This order is the order of the CREATE statements.
QList<Tabela> montaTabelas()
{
    return {
        resultados(),
        dados(),
        monta("TBavaliados", "Avaliado", false,
              {inteiro("Avaliado"), texto("NomeAval", 50), texto("Apelido", 15), data("Nascimento"), texto("Sexo", 1),
               texto("Modalidade", 50), texto("Posicao", 50), texto("Observacao", 50)}),
        monta("TBgrupos", "Grupo", false,
              {inteiro("Grupo"), texto("Nome", 50), texto("Temporada", 50), texto("Observacao", 50)}),
        monta("TBtrans", "Cod", false, {decimal("Cod"), texto("Transdutor", 50)}),
        equipamentos(),
        monta("TBartc", "Cod", false, {texto("Articulacao", 50), decimal("Cod")}),
        monta("TBcontracao", "Cod", false, {decimal("Cod"), texto("PrimeiraAgo", 16), texto("SegundaAnt", 16)}),
        repeticao(),
        deficit(),
        relatorioAbsoluto("rep1"),
        relatorioAbsoluto("rep2"),
        relatorioAbsoluto("rep3"),
        relatorioAbsoluto("rep4"),
        relatorioPorPeso("rep11"),
        relatorioPorPeso("rep22"),
        relatorioPorPeso("rep33"),
        relatorioPorPeso("rep44"),
    };
}

// SQLite types; a text field of size 50 becomes VARCHAR(50).
QString tipoSql(const Campo &c)
{
    switch (c.tipo) {
    case Tipo::Inteiro:
        return QStringLiteral("INTEGER");
    case Tipo::Decimal:
        return QStringLiteral("REAL");
    case Tipo::Data:
        return QStringLiteral("DATE");
    case Tipo::Texto:
        return QStringLiteral("VARCHAR(%1)").arg(c.tamanho);
    }
    return {};
}

// TBtrans on SQLite gives CREATE TABLE "TBtrans" ("Cod" REAL NOT NULL UNIQUE, "Transdutor"
// VARCHAR(50)).
QString criaTabela(const Tabela &t, banco::Motor motor)
{
    const bool servidor = motor == banco::Motor::PostgreSQL;
    QStringList colunas;
    for (const Campo &c : t.campos) {
        QString coluna = Aspas(c.nome) + ' ' + (servidor ? postgres::TipoSql(c) : tipoSql(c));
        // Keys are always given by the writer (last + 1); detail rows always name their evaluation.
        if (c.nome == t.chave)
            coluna += QStringLiteral(" NOT NULL UNIQUE");
        else if (t.detalhe && c.nome == QLatin1String("Avaliacao"))
            coluna += QStringLiteral(" NOT NULL");
        colunas << coluna;
    }
    // PostgreSQL has no implicit rowid, so one is made; ClausulaOrdem and the detail indexes name
    // it on both engines.
    if (servidor)
        colunas << QStringLiteral("rowid BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Aspas(t.nome), colunas.join(QStringLiteral(", ")));
}

} // namespace

const QList<Tabela> &Tabelas()
{
    // A function-local static is built on first call, once, even with several threads; later calls
    // share it.
    static const QList<Tabela> tabelas = montaTabelas();
    return tabelas;
}

const Tabela *Procura(const QString &nome)
{
    // Linear search; the first table whose name matches in any case.
    for (const Tabela &t : Tabelas())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Inner double quotes are doubled: ab"c becomes "ab""c".
QString Aspas(const QString &identificador)
{
    QString dentro = identificador;
    dentro.replace('"', QStringLiteral("\"\""));
    return '"' + dentro + '"';
}

QString ClausulaOrdem(const Tabela &tabela, const QStringList &campos)
{
    QStringList ordem;
    // No fields asked: the key if the table has one, else rowid only. TBresultados with none gives
    // ' ORDER BY "Avaliacao", rowid' with its leading space.
    for (const QString &campo : campos.isEmpty() && !tabela.chave.isEmpty() ? QStringList{tabela.chave} : campos)
        ordem << Aspas(campo);
    // rowid last settles rows equal on the chosen fields, so every listing has a fixed order.
    ordem << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
}

QStringList ComandosCriacao(banco::Motor motor)
{
    const bool servidor = motor == banco::Motor::PostgreSQL;
    QStringList comandos;
    if (!servidor)
        comandos << QStringLiteral("PRAGMA application_id = %1").arg(IdAplicacao)
                 << QStringLiteral("PRAGMA user_version = %1").arg(Versao);
    for (const Tabela &t : Tabelas()) {
        comandos << criaTabela(t, motor);
        // SQLite's index holds each row's rowid after the key; the server's is
        // given it, so that an evaluation's rows come in the order of writing
        // from the index alone, with no sort.
        if (t.detalhe)
            comandos << QStringLiteral("CREATE INDEX %1 ON %2 (\"Avaliacao\"%3)")
                            .arg(Aspas(t.nome + "_Avaliacao"), Aspas(t.nome),
                                 servidor ? QStringLiteral(", rowid") : QString());
    }
    // Creation time as UTC ISO text, stored in the version table's Criacao.
    const QString criacao = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (servidor)
        comandos << QStringLiteral("CREATE TABLE %1 (\"Versao\" INTEGER NOT NULL, \"Criacao\" VARCHAR(30), "
                                   "\"Aplicacao\" INTEGER NOT NULL)")
                        .arg(Aspas(TabelaVersao))
                 << QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', %4)")
                        .arg(Aspas(TabelaVersao))
                        .arg(Versao)
                        .arg(criacao)
                        .arg(IdAplicacao);
    else
        comandos << QStringLiteral("CREATE TABLE %1 (\"Versao\" INTEGER NOT NULL, \"Criacao\" VARCHAR(30))")
                        .arg(Aspas(TabelaVersao))
                 << QStringLiteral("INSERT INTO %1 VALUES (%2, '%3')")
                        .arg(Aspas(TabelaVersao))
                        .arg(Versao)
                        .arg(criacao);
    // Group 0 is always present in a new database.
    comandos << QStringLiteral("INSERT INTO \"TBgrupos\" (\"Grupo\", \"Nome\") VALUES (0, 'INDIVIDUAL')");
    return comandos;
}

namespace {

// The tables on the empty database of a server, in one transaction.
bool criaNoServidor(const QString &texto, QString *erro)
{
    auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    const auto endereco = banco::Le(texto, erro);
    if (!endereco)
        return false;
    if (!postgres::Disponivel(erro))
        return false;
    // A unique connection name keeps this connection apart from any other registered with
    // QSqlDatabase.
    const QString conexao = QStringLiteral("vyrax-criacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problema;
    bool ocupado = false;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(postgres::Driver, conexao);
        if (!postgres::Abre(banco, *endereco, erro)) {
            // The handle is released before the connection is removed.
            banco = QSqlDatabase();
            QSqlDatabase::removeDatabase(conexao);
            return false;
        }
        QSqlQuery q(banco);
        // Any table in the current schema means the database is in use: nothing is created.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                   "WHERE table_schema = current_schema()"))
            || !q.next())
            problema = postgres::TextoErro(q.lastError().databaseText());
        else if (q.value(0).toLongLong() > 0)
            ocupado = true;
        else if (!q.exec(QStringLiteral("BEGIN")))
            problema = postgres::TextoErro(q.lastError().databaseText());
        else {
            for (const QString &comando : ComandosCriacao(banco::Motor::PostgreSQL))
                if (!q.exec(comando)) {
                    problema = postgres::TextoErro(q.lastError().databaseText());
                    break;
                }
            // COMMIT when all succeeded, else ROLLBACK; a failed ROLLBACK does not replace the
            // first error.
            if (!q.exec(QLatin1String(problema.isEmpty() ? "COMMIT" : "ROLLBACK")) && problema.isEmpty())
                problema = postgres::TextoErro(q.lastError().databaseText());
        }
        q.finish();
        banco.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    if (ocupado)
        return falha(QStringLiteral("O banco de dados %1 já tem tabelas; nada foi alterado.").arg(endereco->Texto()));
    if (!problema.isEmpty())
        return falha(QStringLiteral("Não foi possível criar as tabelas no banco de dados %1: %2")
                         .arg(endereco->Texto(), problema));
    return true;
}

} // namespace

// A server address goes to criaNoServidor; anything else is a SQLite file path.
bool CriaBanco(const QString &arquivo, QString *erro)
{
    auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    if (banco::EhServidor(arquivo))
        return criaNoServidor(arquivo, erro);
    const QFileInfo info(arquivo);
    // An existing file is never overwritten.
    if (info.exists())
        return falha(QStringLiteral("O banco de dados %1 já existe; nada foi alterado.").arg(arquivo));
    QString motivo;
    if (!privado::CriaPasta(info.absolutePath(), &motivo))
        return falha(motivo);
    // Made empty and private first: SQLite opens it as an empty database and
    // gives its journal the same mode.
    if (!privado::CriaArquivo(info.absoluteFilePath(), &motivo))
        return falha(motivo);

    const QString conexao = QStringLiteral("vyrax-criacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problema;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        banco.setDatabaseName(info.absoluteFilePath());
        if (!banco.open()) {
            problema = banco.lastError().text();
        } else {
            QSqlQuery q(banco);
            // One transaction: a failure leaves no half-made schema behind.
            banco.transaction();
            for (const QString &comando : ComandosCriacao()) {
                if (!q.exec(comando)) {
                    problema = q.lastError().text();
                    break;
                }
            }
            // A failed commit is also a failure, rolled back and reported.
            if (problema.isEmpty() && !banco.commit())
                problema = banco.lastError().text();
            if (!problema.isEmpty())
                banco.rollback();
            q.finish();
            banco.close();
        }
    }
    QSqlDatabase::removeDatabase(conexao);
    if (problema.isEmpty())
        return true;
    // The file made above is removed, so a later attempt does not find it and refuse as already
    // existing.
    QFile::remove(info.absoluteFilePath());
    return falha(QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(arquivo, problema));
}

} // namespace esquema
