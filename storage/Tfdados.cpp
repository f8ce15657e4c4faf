/*
 * Owns one database session, either an SQLite file or a PostgreSQL server address, and one
 * TabelaDados cursor per schema table. Opening runs in order abreSessao, confereEsquema,
 * restauraIndividual, then each cursor's abre; every failure leaves its message in m_erro through
 * falha. Writes go through Transacao, which nests by savepoints while m_profundidade counts the
 * depth; TabelaAlterada signals for tables changed inside are held in m_pendentes until the
 * outermost level ends. Insercao binds rows straight into SQLite's prepared statement or, on a
 * server, into a postgres::Lote that can wait in m_lotes and is sent before the next query,
 * command or commit. GravacaoAvaliacao ties four insertions to one write transaction.
 */
#include "Tfdados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "AjustesVyrax.h"
#include "Pastas.h"
#include "Postgres.h"
#include "Sqlite.h"

#include <cmath>
#include <thread>

using esquema::Aspas;

namespace {

// A failure of Qt's driver in the user's words, from SQLite's own code or
// from libpq's message.
QString TextoDoErro(const QSqlError &erro)
{
    // A PostgreSQL error is recognised by the driver's prefix or by a five-character SQLSTATE
    // native code; otherwise a numeric native code is an SQLite result code, and anything else
    // shows Qt's own text.
    if (erro.driverText().startsWith(QLatin1String("QPSQL")) || erro.nativeErrorCode().size() == 5)
        return postgres::TextoErro(erro.databaseText().isEmpty() ? erro.text() : erro.databaseText());
    bool numero = false;
    const int codigo = erro.nativeErrorCode().toInt(&numero);
    return numero ? sqlite::TextoErro(codigo, erro.text()) : erro.text();
}


// The name written for group 0 when restauraIndividual has to recreate it.
const QString GrupoIndividual = QStringLiteral("INDIVIDUAL");

void ligaParametros(QSqlQuery &consulta, const QVariantMap &parametros)
{
    // Keys may come with or without the colon: "avaliacao" and ":avaliacao" both bind :avaliacao.
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        consulta.bindValue(it.key().startsWith(':') ? it.key() : ':' + it.key(), it.value());
}

} // namespace

Tfdados::Tfdados(const QString &pastaDados, QObject *parent)
    : Tfdados(Arquivo{QDir(QDir(pastaDados).absolutePath()).filePath(NomeArquivo)}, parent)
{
}

Tfdados::Tfdados(const Arquivo &arquivo, QObject *parent)
    : QObject(parent)
    , m_pasta(QFileInfo(arquivo.caminho).absolutePath())
    , m_arquivo(QFileInfo(arquivo.caminho).absoluteFilePath())
    , m_conexao(QStringLiteral("vyrax-dados-%1").arg(quintptr(this), 0, 16))
{
    // For a server address m_arquivo becomes the address's text, used in messages. When the
    // address cannot be read, the engine is still set to PostgreSQL, so postgres() holds and
    // abreSessao reports m_erroEndereco instead of looking for a file.
    if (banco::EhServidor(arquivo.caminho)) {
        m_arquivo = arquivo.caminho;
        m_pasta = PastaDados();
        if (const auto endereco = banco::Le(arquivo.caminho, &m_erroEndereco)) {
            m_endereco = *endereco;
            m_arquivo = m_endereco.Texto();
        } else {
            m_endereco.motor = banco::Motor::PostgreSQL;
        }
    } else {
        m_endereco.arquivo = m_arquivo;
    }
    for (const esquema::Tabela &t : esquema::Tabelas())
        m_tabelas.push_back(std::make_unique<TabelaDados>(*this, t));
    // Each cursor hears only of changes to its own table.
    connect(this, &Tfdados::TabelaAlterada, this, [this](const QString &nome) {
        if (TabelaDados *t = Tabela(nome))
            t->avisoDeAlteracao();
    });
    // Linked before AbreTabelas, so the detail cursors already carry their filter when they first
    // open.
    ligaMestreDetalhe();
    m_bancoOK = AbreTabelas();
}

Tfdados::~Tfdados()
{
    // Blocking the cursors' signals keeps their destruction from reaching listeners while this
    // object is being torn down; the connection is closed before it is removed.
    for (auto &t : m_tabelas)
        t->blockSignals(true);
    m_tabelas.clear();
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

QString Tfdados::PastaDados()
{
    // With an application the folder comes from pastas::Dados beside the executable; without one
    // it is VYRAX_DADOS, then the current folder.
    if (QCoreApplication::instance())
        return pastas::Dados(QCoreApplication::applicationDirPath());
    const QString pasta = qEnvironmentVariable("VYRAX_DADOS");
    return pasta.isEmpty() ? QDir::currentPath() : pasta;
}

QString Tfdados::BancoPadrao()
{
    // Precedence: VYRAX_BANCO, then the Banco setting (read only when an application exists), then
    // NomeArquivo in the data folder.
    if (const QString banco = qEnvironmentVariable("VYRAX_BANCO"); !banco.isEmpty())
        return banco;
    if (QCoreApplication::instance())
        if (const QString banco = AjustesVyrax().Texto(ajuste::Banco).trimmed(); !banco.isEmpty())
            return banco;
    return QDir(PastaDados()).filePath(NomeArquivo);
}

// A server has no local file, so its size reads 0.
qint64 Tfdados::TamanhoArquivo() const { return postgres() ? 0 : QFileInfo(m_arquivo).size(); }

QSqlDatabase Tfdados::Banco() const { return QSqlDatabase::database(m_conexao, false); }

bool Tfdados::falha(const QString &texto)
{
    // Returns false so that callers can write `return falha(...)`.
    m_erro = texto;
    return false;
}

TabelaDados *Tfdados::Tabela(const QString &nome)
{
    // The lookup ignores case; an unknown name gives nullptr.
    for (auto &t : m_tabelas)
        if (t->Nome().compare(nome, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

// Moving in TBresultados moves its three detail tables to the same evaluation.
void Tfdados::ligaMestreDetalhe()
{
    connect(&TBresultados(), &TabelaDados::Moveu, this, [this] {
        const QVariant avaliacao = TBresultados().Campo(QStringLiteral("Avaliacao"));
        // Moving between rows of the same evaluation leaves the detail filters as they are, so the
        // detail cursors are not filtered again.
        if (avaliacao == m_avaliacaoDetalhe)
            return;
        m_avaliacaoDetalhe = avaliacao;
        for (auto &t : m_tabelas)
            if (t->Definicao().detalhe)
                t->DefineFiltro(QStringLiteral("Avaliacao"), avaliacao);
    });
    // The detail tables start filtered on the stored value before TBresultados first moves.
    for (auto &t : m_tabelas)
        if (t->Definicao().detalhe)
            t->DefineFiltro(QStringLiteral("Avaliacao"), m_avaliacaoDetalhe);
}

bool Tfdados::abreSessao()
{
    if (postgres()) {
        // An address that could not be read is reported before any connection is tried.
        if (!m_erroEndereco.isEmpty())
            return falha(m_erroEndereco);
        if (!postgres::Disponivel(&m_erro))
            return false;
        // A reopen reuses the named connection instead of adding it a second time.
        QSqlDatabase banco = QSqlDatabase::contains(m_conexao)
                                 ? QSqlDatabase::database(m_conexao, false)
                                 : QSqlDatabase::addDatabase(postgres::Driver, m_conexao);
        return postgres::Abre(banco, m_endereco, &m_erro);
    }
    const QFileInfo arquivo(m_arquivo);
    // Opening never creates the file; the message names the command that does.
    if (!arquivo.exists())
        return falha(QStringLiteral("O banco de dados %1 não foi encontrado. Crie-o com: vyrax-cli init --banco %1")
                         .arg(m_arquivo));
    // SQLite writes its journal beside the file: both must be writable.
    if (!arquivo.isWritable() || !QFileInfo(m_pasta).isWritable())
        return falha(QStringLiteral("O banco de dados %1 não pode ser gravado: verifique as permissões do arquivo "
                                    "e da pasta.")
                         .arg(m_arquivo));
    QSqlDatabase banco = QSqlDatabase::contains(m_conexao)
                             ? QSqlDatabase::database(m_conexao, false)
                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
    banco.setDatabaseName(m_arquivo);
    if (!banco.open())
        return falha(QStringLiteral("Erro ao ativar sessão do banco de dados! %1").arg(banco.lastError().text()));
    // Our own wait replaces the driver's per-lock time-out.
    if (sqlite3 *conexao = sqlite::Conexao(banco))
        sqlite3_busy_handler(conexao, &Tfdados::esperaOcupado, this);
    return true;
}

int Tfdados::esperaOcupado(void *dados, int vezes)
{
    // 0 makes SQLite give up with SQLITE_BUSY; 1 makes it try the lock again.
    return static_cast<Tfdados *>(dados)->espera(vezes) ? 1 : 0;
}

// One budget for every kind of lock: a statement outside a transaction gets
// it whole; inside a transaction every wait (the write lock, the cache
// spills that need readers gone, the commit) draws on what is left of it.
bool Tfdados::espera(int vezes)
{
    using namespace std::chrono;
    // The first call for a lock outside a transaction starts a fresh budget; inside one,
    // iniciaTransacao reset it and the waits add up.
    if (vezes == 0 && m_profundidade == 0)
        m_esperado = {};
    const auto limite = milliseconds(m_esperaMaximaMs);
    if (m_esperado >= limite)
        return false;
    // The step doubles over 1, 2, 4, 8 and 16 ms for the first five calls, then stays at 25 ms,
    // clipped to what is left. With a 100 ms budget and 90 ms spent, the next sleep is at most 10
    // ms; after it m_esperado reaches the limit and the next call returns false.
    const auto passo = std::min<steady_clock::duration>(milliseconds(vezes < 5 ? 1 << vezes : 25), limite - m_esperado);
    const auto inicio = steady_clock::now();
    std::this_thread::sleep_for(passo);
    m_esperado += steady_clock::now() - inicio;
    // Reports the total waited so far in milliseconds.
    if (m_avisoEspera)
        m_avisoEspera(int(duration_cast<milliseconds>(m_esperado).count()));
    return true;
}

// On a server the identity and the version are the row of VersaoBanco, and
// the tables and fields are those of the current schema.
bool Tfdados::confereEsquemaServidor()
{
    const QList<QSqlRecord> tabelas = Consulta(QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"));
    // An empty list together with an error means the query failed, not that the schema is empty.
    if (tabelas.isEmpty() && !m_erro.isEmpty())
        return falha(QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(m_arquivo, m_erro));
    QStringList nomes;
    for (const QSqlRecord &r : tabelas)
        nomes << r.value(0).toString();
    if (nomes.isEmpty())
        return falha(QStringLiteral("O banco de dados %1 está vazio. Crie as tabelas com: vyrax-cli init --banco %1")
                         .arg(m_arquivo));
    const QList<QSqlRecord> versao =
        nomes.contains(esquema::TabelaVersao)
            ? Consulta(QStringLiteral("SELECT \"Versao\", \"Aplicacao\" FROM %1").arg(Aspas(esquema::TabelaVersao)))
            : QList<QSqlRecord>();
    // A missing version table, or one row with another application id, marks a foreign database;
    // zero or several rows fall through to the version check and show as "desconhecida".
    if (!nomes.contains(esquema::TabelaVersao)
        || (versao.size() == 1 && versao.constFirst().value(1).toInt() != esquema::IdAplicacao))
        return falha(QStringLiteral("O banco de dados %1 não é um banco de dados do Vyrax.").arg(m_arquivo));
    if (versao.size() != 1 || versao.constFirst().value(0).toInt() != esquema::Versao)
        return falha(QStringLiteral("O banco de dados %1 é da versão %2 e este programa usa a versão %3. "
                                    "O banco não foi alterado.")
                         .arg(m_arquivo, versao.size() == 1 ? versao.constFirst().value(0).toString()
                                                            : QStringLiteral("desconhecida"))
                         .arg(esquema::Versao));
    for (const esquema::Tabela &t : esquema::Tabelas()) {
        QStringList existentes;
        // information_schema's column names for each table; none at all means the table is
        // missing.
        for (const QSqlRecord &r : Consulta(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                           "WHERE table_schema = current_schema() AND table_name = :t"),
                                            {{QStringLiteral("t"), t.nome}}))
            existentes << r.value(0).toString();
        if (!confereCampos(t, existentes))
            return false;
    }
    return true;
}

bool Tfdados::confereCampos(const esquema::Tabela &t, const QStringList &existentes)
{
    // Only the presence of each schema field is checked; extra columns in the database are
    // accepted.
    if (existentes.isEmpty())
        return falha(QStringLiteral("A tabela %1 não existe no banco de dados %2.").arg(t.nome, m_arquivo));
    for (const esquema::Campo &c : t.campos)
        if (!existentes.contains(c.nome))
            return falha(QStringLiteral("O campo %1 da tabela %2 não existe no banco de dados %3.")
                             .arg(c.nome, t.nome, m_arquivo));
    return true;
}

bool Tfdados::confereEsquema()
{
    if (postgres())
        return confereEsquemaServidor();
    QSqlQuery consulta(Banco());
    // A file that cannot be read (locked by another program, unreadable) is
    // not called foreign: its identity is unknown.
    const bool lido = consulta.exec(QStringLiteral("PRAGMA application_id")) && consulta.next();
    // SQLITE_NOTADB means the file is not a database at all, so it is treated as foreign; any
    // other read failure reports the error instead.
    if (!lido && (consulta.lastError().nativeErrorCode().toInt() & 0xFF) != SQLITE_NOTADB)
        return falha(QStringLiteral("Não foi possível ler o banco de dados %1: %2")
                         .arg(m_arquivo, TextoDoErro(consulta.lastError())));
    if (!lido || consulta.value(0).toInt() != esquema::IdAplicacao)
        return falha(QStringLiteral("O arquivo %1 não é um banco de dados do Vyrax.").arg(m_arquivo));

    // user_version is a first check; when it matches, the row of the version table is read too and
    // decides, and a missing row makes the version unknown (-1).
    int versao = -1;
    if (consulta.exec(QStringLiteral("PRAGMA user_version")) && consulta.next())
        versao = consulta.value(0).toInt();
    if (versao == esquema::Versao
        && (!consulta.exec(QStringLiteral("SELECT \"Versao\" FROM %1").arg(Aspas(esquema::TabelaVersao)))
            || !consulta.next()))
        versao = -1;
    else if (versao == esquema::Versao)
        versao = consulta.value(0).toInt();
    if (versao != esquema::Versao)
        return falha(QStringLiteral("O banco de dados %1 é da versão %2 e este programa usa a versão %3. "
                                    "O banco não foi alterado.")
                         .arg(m_arquivo, versao < 0 ? QStringLiteral("desconhecida") : QString::number(versao))
                         .arg(esquema::Versao));

    for (const esquema::Tabela &t : esquema::Tabelas()) {
        QStringList existentes;
        if (consulta.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Aspas(t.nome))))
            while (consulta.next())
                existentes << consulta.value(1).toString();
        if (!confereCampos(t, existentes))
            return false;
    }
    return true;
}

bool Tfdados::restauraIndividual()
{
    QSqlQuery consulta(Banco());
    // Group 0 must exist; it is inserted only when absent. This runs after confereEsquema, once
    // TBgrupos is known to exist.
    if (!consulta.exec(QStringLiteral("SELECT 1 FROM \"TBgrupos\" WHERE \"Grupo\" = 0")))
        return falha(consulta.lastError().text());
    if (consulta.next())
        return true;
    consulta.prepare(QStringLiteral("INSERT INTO \"TBgrupos\" (\"Grupo\", \"Nome\") VALUES (0, ?)"));
    consulta.addBindValue(GrupoIndividual);
    if (!consulta.exec())
        return falha(QStringLiteral("Não foi possível restaurar o grupo INDIVIDUAL: %1").arg(consulta.lastError().text()));
    return true;
}

bool Tfdados::AbreTabelas()
{
    // Starting from a closed state keeps no cursor or connection from an earlier opening.
    FechaTabelas();
    m_erro.clear();
    if (!abreSessao())
        return false;
    // A database that fails the checks is closed at once, so nothing is written to a foreign or
    // outdated file.
    if (!confereEsquema() || !restauraIndividual()) {
        Banco().close();
        return false;
    }
    for (auto &t : m_tabelas) {
        // A cursor that fails stops the opening; m_bancoOK stays false from FechaTabelas.
        if (!t->abre())
            return falha(QStringLiteral("Não foi possível abrir a tabela %1: %2").arg(t->Nome(), t->Erro()));
    }
    m_bancoOK = true;
    // The signals go out only after every cursor is open, so listeners find the whole set
    // readable.
    for (auto &t : m_tabelas)
        emit TabelaAlterada(t->Nome());
    return true;
}

bool Tfdados::FechaTabelas()
{
    // Signals go out only when something was open, so closing an already closed database stays
    // silent.
    const bool estavaAberto = Banco().isOpen();
    for (auto &t : m_tabelas)
        t->fecha();
    Banco().close();
    m_bancoOK = false;
    if (estavaAberto)
        for (auto &t : m_tabelas)
            emit TabelaAlterada(t->Nome());
    return true;
}

bool Tfdados::CompactaTabela(const QString &tabela)
{
    const esquema::Tabela *t = esquema::Procura(tabela);
    if (!t)
        return falha(QStringLiteral("A tabela %1 não existe.").arg(tabela));
    if (!Banco().isOpen())
        return falha(QStringLiteral("O banco de dados está fechado."));
    QSqlQuery comando(Banco());
    // PostgreSQL's REINDEX needs the TABLE keyword; SQLite's takes the name alone.
    if (!comando.exec(QString::fromLatin1(postgres() ? "REINDEX TABLE %1" : "REINDEX %1").arg(Aspas(t->nome))))
        return falha(QStringLiteral("Erro ao compactar a tabela %1: %2").arg(t->nome, comando.lastError().text()));
    // Row ids may change when the file is packed: the cursors and grids read again.
    const bool compactou = comando.exec(QStringLiteral("VACUUM"));
    const QString problema = comando.lastError().text();
    for (auto &cursor : m_tabelas) {
        cursor->abre();
        emit TabelaAlterada(cursor->Nome());
    }
    if (!compactou)
        return falha(QStringLiteral("Erro ao compactar o banco de dados: %1").arg(problema));
    return true;
}

bool Tfdados::CompactaTabelas()
{
    if (!Banco().isOpen())
        return falha(QStringLiteral("O banco de dados está fechado."));
    QSqlQuery comando(Banco());
    for (const esquema::Tabela &t : esquema::Tabelas())
        if (!comando.exec(QString::fromLatin1(postgres() ? "REINDEX TABLE %1" : "REINDEX %1").arg(Aspas(t.nome))))
            return falha(QStringLiteral("Erro ao compactar a tabela %1: %2").arg(t.nome, comando.lastError().text()));
    // Every table is reindexed here, then CompactaTabela reindexes the last one again and runs the
    // single VACUUM and the cursor reopening.
    return CompactaTabela(esquema::Tabelas().constLast().nome);
}

qint64 Tfdados::ProximaChave(const QString &tabela)
{
    const esquema::Tabela *t = esquema::Procura(tabela);
    if (!t || t->chave.isEmpty()) {
        falha(QStringLiteral("A tabela %1 não tem chave.").arg(tabela));
        return -1;
    }
    const QList<QSqlRecord> maior =
        Consulta(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Aspas(t->chave), Aspas(t->nome)));
    // MAX always yields one row, so an empty list means the query failed.
    if (maior.isEmpty())
        return -1;
    const QVariant ultimo = maior.constFirst().value(0);
    // An empty table gives NULL and so key 1; otherwise the maximum is floored and incremented, so
    // 41 or 41.0 gives 42.
    return ultimo.isNull() ? 1 : qint64(std::floor(ultimo.toDouble())) + 1;
}

qint64 Tfdados::NumeroRegistros(const QString &tabela)
{
    const esquema::Tabela *t = esquema::Procura(tabela);
    if (!t) {
        falha(QStringLiteral("A tabela %1 não existe.").arg(tabela));
        return -1;
    }
    const QList<QSqlRecord> total = Consulta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Aspas(t->nome)));
    // COUNT(*) always yields one row, so an empty list means the query failed.
    return total.isEmpty() ? -1 : total.constFirst().value(0).toLongLong();
}

namespace {

// "SELECT <colunas> FROM t WHERE a = :p0 AND ... ORDER BY ..." with its parameters.
QString selecao(const esquema::Tabela &t, const QStringList &colunas, const QVariantMap &iguais,
                const QStringList &ordem, QVariantMap *parametros, QString *erro)
{
    QStringList condicoes;
    // Each equality gets a positional name :p0, :p1 and so on, in the map's key order, and its
    // value converted to the field's type and then to the database form. {"Avaliacao": 7} gives
    // "Avaliacao" = :p0 with :p0 bound to 7.
    for (auto it = iguais.cbegin(); it != iguais.cend(); ++it) {
        const esquema::Campo *campo = t.Procura(it.key());
        if (!campo) {
            *erro = QStringLiteral("Campo %1 não existe na tabela %2.").arg(it.key(), t.nome);
            return {};
        }
        const QString nome = QStringLiteral(":p%1").arg(condicoes.size());
        condicoes << Aspas(campo->nome) + " = " + nome;
        parametros->insert(nome, Registro::ParaBanco(*campo, Registro::Converte(*campo, it.value())));
    }
    // Sort and selected names are checked first, so an unknown name fails with a clear message
    // rather than an SQL error.
    for (const QString &campo : ordem + colunas)
        if (!t.Procura(campo)) {
            *erro = QStringLiteral("Campo %1 não existe na tabela %2.").arg(campo, t.nome);
            return {};
        }
    QStringList quotadas;
    for (const QString &c : colunas)
        quotadas << Aspas(t.Procura(c)->nome);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quotadas.join(','), Aspas(t.nome));
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    return sql + esquema::ClausulaOrdem(t, ordem);
}

} // namespace

QList<QVariantList> Tfdados::seleciona(const QString &tabela, QStringList campos, const QVariantMap &iguais,
                                      const QStringList &ordem, const esquema::Tabela **definicao)
{
    const esquema::Tabela *t = esquema::Procura(tabela);
    if (!t) {
        falha(QStringLiteral("A tabela %1 não existe.").arg(tabela));
        return {};
    }
    *definicao = t;
    // An empty list selects every field in schema order, the shape Linhas needs to build a full
    // Registro.
    if (campos.isEmpty())
        campos = t->NomesCampos();
    QVariantMap parametros;
    QString erro;
    const QString sql = selecao(*t, campos, iguais, ordem, &parametros, &erro);
    if (sql.isEmpty()) {
        falha(erro);
        return {};
    }
    QList<const esquema::Campo *> colunas;
    for (const QString &c : campos)
        colunas << t->Procura(c);
    QList<QVariantList> linhas;
    // Column c of the result matches campos[c], so each value is converted back by its own field.
    for (const QSqlRecord &r : Consulta(sql, parametros)) {
        QVariantList valores;
        for (int c = 0; c < colunas.size(); ++c)
            valores << Registro::DoBanco(*colunas[c], r.value(c));
        linhas << valores;
    }
    return linhas;
}

QList<Registro> Tfdados::Linhas(const QString &tabela, const QVariantMap &iguais, const QStringList &ordem)
{
    const esquema::Tabela *t = nullptr;
    QList<Registro> linhas;
    // An unknown table yields no rows, so *t is never used unset.
    for (QVariantList &valores : seleciona(tabela, {}, iguais, ordem, &t))
        linhas << Registro(*t, std::move(valores));
    return linhas;
}

QVariantList Tfdados::Valores(const QString &tabela, const QString &campo, const QVariantMap &iguais,
                              const QStringList &ordem)
{
    const esquema::Tabela *t = nullptr;
    QVariantList valores;
    // Each row holds only the one requested column.
    for (const QVariantList &linha : seleciona(tabela, {campo}, iguais, ordem, &t))
        valores << linha.constFirst();
    return valores;
}

bool Tfdados::ExcluiAvaliacao(qint64 avaliacao)
{
    // The deletes share one transaction: the details and the header all go, or none does. Their
    // signals wait for its end, and a failed DELETE leaves the rollback to the destructor.
    Transacao transacao(*this);
    if (!transacao.Ativa())
        return false;
    // The detail tables are emptied before TBresultados, their master.
    for (const char *tabela : {"TBrepeticao", "TBdeficit", "TBdados", "TBresultados"}) {
        if (!Executa(QStringLiteral("DELETE FROM \"%1\" WHERE \"Avaliacao\" = :avaliacao").arg(QLatin1String(tabela)),
                     {{QStringLiteral("avaliacao"), avaliacao}}))
            return false;
        Alterada(QLatin1String(tabela));
    }
    return transacao.Confirma();
}

bool Tfdados::EsvaziaTabela(const QString &tabela)
{
    const esquema::Tabela *t = esquema::Procura(tabela);
    if (!t)
        return falha(QStringLiteral("A tabela %1 não existe.").arg(tabela));
    // Only the schema's table names reach the SQL text, so an unknown name never builds a
    // statement.
    if (!Executa(QStringLiteral("DELETE FROM %1").arg(Aspas(t->nome))))
        return false;
    Alterada(t->nome);
    return true;
}

QList<QSqlRecord> Tfdados::Consulta(const QString &sql, const QVariantMap &parametros)
{
    // Rows held for a server batch are sent first, so the query sees what this session has already
    // inserted.
    if (!enviaLotes())
        return {};
    QSqlQuery consulta(Banco());
    // Forward-only reading keeps the driver from caching rows that are copied into the list
    // anyway.
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql)) {
        falha(QStringLiteral("Erro na consulta: %1").arg(TextoDoErro(consulta.lastError())));
        return {};
    }
    ligaParametros(consulta, parametros);
    if (!consulta.exec()) {
        falha(QStringLiteral("Erro na consulta: %1").arg(TextoDoErro(consulta.lastError())));
        return {};
    }
    QList<QSqlRecord> linhas;
    while (consulta.next())
        linhas << consulta.record();
    return linhas;
}

bool Tfdados::Executa(const QString &sql, const QVariantMap &parametros)
{
    if (!enviaLotes())
        return false;
    QSqlQuery comando(Banco());
    // The server prepares only what returns rows or writes them: commands
    // such as BEGIN or SET go as they are.
    if (postgres() && parametros.isEmpty()) {
        if (!comando.exec(sql))
            return falha(QStringLiteral("Erro no comando: %1").arg(TextoDoErro(comando.lastError())));
        return true;
    }
    if (!comando.prepare(sql))
        return falha(QStringLiteral("Erro no comando: %1").arg(TextoDoErro(comando.lastError())));
    ligaParametros(comando, parametros);
    if (!comando.exec())
        return falha(QStringLiteral("Erro no comando: %1").arg(TextoDoErro(comando.lastError())));
    return true;
}

void Tfdados::Alterada(const QString &tabela)
{
    // Inside a transaction notices wait; a table changed several times is signalled once, at the
    // end.
    if (m_profundidade > 0) {
        m_pendentes.insert(tabela);
        return;
    }
    emit TabelaAlterada(tabela);
}

bool Tfdados::enviaLotes()
{
    bool ok = true;
    // std::exchange empties m_lotes first, so a batch's Conclui, which removes itself from the
    // list, and any nested call see an empty list; each batch is still tried after one fails.
    for (Insercao *lote : std::exchange(m_lotes, {}))
        ok = lote->Conclui() && ok;
    return ok || falha(QStringLiteral("Não foi possível gravar: as linhas em espera não foram aceitas pelo servidor."));
}

bool Tfdados::iniciaTransacao(QString *ponto, bool escrita)
{
    // The outermost level on a server starts a fresh wait budget.
    if (m_profundidade == 0 && postgres()) {
        m_esperado = {};
        // A server that went away and came back: the next transaction (a save
        // tried again) runs on a new connection.
        if (PGconn *conexao = postgres::Conexao(Banco()); m_bancoOK && (!conexao || PQstatus(conexao) == CONNECTION_BAD)) {
            QSqlDatabase banco = Banco();
            banco.close();
            if (!postgres::Abre(banco, m_endereco, &m_erro))
                return false;
        }
        // The outermost transaction is a BEGIN ... COMMIT; one that will write
        // waits for the other stations' writers, as SQLite's BEGIN IMMEDIATE
        // does, so that the next key it reads stays free until it commits.
        ponto->clear();
        if (!Executa(QStringLiteral("BEGIN")))
            return false;
        // The advisory lock keyed by the application id serialises writers across stations, and
        // lock_timeout bounds the wait by the same budget; SET LOCAL lasts only for this
        // transaction. The first error is kept because the ROLLBACK can overwrite m_erro.
        if (escrita
            && (!Executa(QStringLiteral("SET LOCAL lock_timeout = %1").arg(m_esperaMaximaMs))
                || Consulta(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(esquema::IdAplicacao)).isEmpty())) {
            const QString erro = m_erro;
            Executa(QStringLiteral("ROLLBACK"));
            return falha(erro);
        }
        ++m_profundidade;
        return true;
    }
    // The outermost write on SQLite takes the write lock at once with BEGIN IMMEDIATE, waiting
    // through esperaOcupado; an outermost read and every nested level use a savepoint.
    if (m_profundidade == 0) {
        m_esperado = {};
        if (escrita) {
            // An empty name marks the outermost BEGIN ... COMMIT.
            ponto->clear();
            if (!Executa(QStringLiteral("BEGIN IMMEDIATE")))
                return false;
            ++m_profundidade;
            return true;
        }
    }
    *ponto = QStringLiteral("vyrax_%1").arg(++m_pontos);
    if (!Executa(QStringLiteral("SAVEPOINT ") + *ponto))
        return false;
    ++m_profundidade;
    return true;
}

bool Tfdados::terminaTransacao(const QString &ponto, bool confirma)
{
    // An empty name marks the outermost level, ended by COMMIT or ROLLBACK rather than RELEASE.
    const bool imediata = ponto.isEmpty();
    // A rollback drops held batch rows without sending them.
    if (!confirma)
        for (Insercao *lote : std::exchange(m_lotes, {}))
            lote->descarta();
    // A server ends a transaction with a failed statement in it as a ROLLBACK,
    // even when asked to COMMIT: that is a failure, never a success.
    if (confirma && postgres()) {
        // Held rows are sent before the COMMIT; after a failed statement the server's status is no
        // longer PQTRANS_INTRANS, so the commit is refused and rolled back.
        PGconn *conexao = postgres::Conexao(Banco());
        if (!enviaLotes())
            confirma = false;
        else if (!conexao || PQtransactionStatus(conexao) != PQTRANS_INTRANS) {
            falha(postgres::TextoErro(conexao));
            confirma = false;
        }
    }
    bool ok = confirma && Executa(imediata ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + ponto);
    if (!ok) {
        // m_erro is kept across the rollback statements; a savepoint is rolled back and then
        // released, undoing only the nested part.
        const QString erro = m_erro;
        if (imediata) {
            Executa(QStringLiteral("ROLLBACK"));
        } else {
            Executa(QStringLiteral("ROLLBACK TO ") + ponto);
            Executa(QStringLiteral("RELEASE ") + ponto);
        }
        m_erro = erro;
    }
    // At depth zero the pending tables are signalled once each, after a rollback too, so the grids
    // read again.
    if (--m_profundidade == 0) {
        m_lotes.clear();
        const QSet<QString> pendentes = std::exchange(m_pendentes, {});
        for (const QString &t : pendentes)
            emit TabelaAlterada(t);
    }
    return ok;
}

// The depth counter alone is not enough: the engine must also report an open transaction, which
// fails when the connection closed or the transaction already ended.
bool Tfdados::emTransacao() const
{
    if (postgres()) {
        PGconn *conexao = m_bancoOK ? postgres::Conexao(Banco()) : nullptr;
        return conexao && m_profundidade > 0 && PQstatus(conexao) == CONNECTION_OK
               && PQtransactionStatus(conexao) == PQTRANS_INTRANS;
    }
    sqlite3 *conexao = m_bancoOK ? sqlite::Conexao(Banco()) : nullptr;
    // sqlite3_get_autocommit returns 0 only while a transaction is open.
    return conexao && m_profundidade > 0 && sqlite3_get_autocommit(conexao) == 0;
}

Transacao::Transacao(Tfdados &dados, bool escrita)
    : m_dados(dados)
{
    // A failed start leaves Ativa() false, and the message is in the Tfdados' Erro().
    m_ativa = m_dados.iniciaTransacao(&m_ponto, escrita);
}

Transacao::~Transacao()
{
    // Destroyed without Confirma, the transaction is rolled back.
    if (m_ativa)
        m_dados.terminaTransacao(m_ponto, false);
}

bool Transacao::Confirma()
{
    // Confirma works once; afterwards the destructor has nothing to do.
    if (!m_ativa)
        return false;
    m_ativa = false;
    return m_dados.terminaTransacao(m_ponto, true);
}

// Rows are bound straight into SQLite's own prepared statement: binding
// through QSqlQuery costs some 40 us a row, too slow for 144000 samples.
struct Insercao::Preparada {
    // Used for error messages and for the id of the last inserted row; null on a server.
    sqlite3 *banco = nullptr;
    sqlite3_stmt *comando = nullptr;
    // On a server: the row being bound, and the rows kept for COPY.
    std::unique_ptr<postgres::Lote> lote;
    // True when rows are held and sent in bulk, false when each row is inserted as it comes.
    bool emLote = false;
    // The last text bound to each field, in UTF-8: a few names repeat on
    // every sample row, so each is converted once.
    std::vector<std::pair<QString, QByteArray>> textos;
    // sqlite3_finalize accepts a null statement, so a server insertion destroys cleanly.
    ~Preparada() { sqlite3_finalize(comando); }
};

Insercao::Insercao(Tfdados &dados, const QString &tabela, bool emLote)
    : m_dados(dados)
    , m_tabela(esquema::Procura(tabela))
{
    // On any failure m_erro is set and m_preparada stays null, so Insere and InsereLigada return
    // -1.
    if (!m_tabela) {
        m_erro = QStringLiteral("A tabela %1 não existe.").arg(tabela);
        return;
    }
    if (dados.postgres()) {
        if (!postgres::Conexao(dados.Banco())) {
            m_erro = QStringLiteral("Não foi possível gravar em %1: o banco de dados está fechado.").arg(m_tabela->nome);
            return;
        }
        auto preparada = std::make_unique<Preparada>();
        preparada->lote = std::make_unique<postgres::Lote>(*m_tabela);
        preparada->emLote = emLote;
        // One cache entry per field, indexed by field number.
        preparada->textos.resize(std::size_t(m_tabela->campos.size()));
        m_preparada = std::move(preparada);
        return;
    }
    sqlite3 *banco = sqlite::Conexao(dados.Banco());
    if (!banco) {
        m_erro = QStringLiteral("Não foi possível gravar em %1: o banco de dados está fechado.").arg(m_tabela->nome);
        return;
    }
    // Every field is listed in schema order, so parameter i + 1 is field i.
    QStringList colunas, marcas;
    for (const esquema::Campo &c : m_tabela->campos) {
        colunas << Aspas(c.nome);
        marcas << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(Aspas(m_tabela->nome), colunas.join(','), marcas.join(','))
                               .toUtf8();
    auto preparada = std::make_unique<Preparada>();
    preparada->banco = banco;
    if (sqlite3_prepare_v2(banco, sql.constData(), int(sql.size()), &preparada->comando, nullptr) != SQLITE_OK) {
        m_erro = QStringLiteral("Não foi possível gravar em %1: %2").arg(m_tabela->nome, sqlite::TextoErro(banco));
        return;
    }
    preparada->textos.resize(std::size_t(m_tabela->campos.size()));
    m_preparada = std::move(preparada);
}

Insercao::~Insercao()
{
    // Removed from the pending batches, so enviaLotes never calls a destroyed insertion; rows
    // still held are not sent here.
    std::erase(m_dados.m_lotes, this);
    m_preparada.reset();
    // Tables get one notice per insertion, and only if a row went in.
    if (m_escreveu)
        m_dados.Alterada(m_tabela->nome);
}

Registro Insercao::NovaLinha() const { return m_tabela ? Registro(*m_tabela) : Registro(); }

qint64 Insercao::Insere(const Registro &linha)
{
    if (!m_preparada)
        return -1;
    // A row of another table is refused, since values are matched to fields by position.
    if (linha.Tabela() != m_tabela) {
        m_erro = QStringLiteral("O registro não é da tabela %1.").arg(m_tabela->nome);
        return -1;
    }
    const QVariantList &valores = linha.Valores();
    if (postgres::Lote *lote = m_preparada->lote.get()) {
        for (int i = 0; i < m_tabela->campos.size(); ++i)
            lote->Valor(i, valores[i]);
        return executa();
    }
    for (int i = 0; i < m_tabela->campos.size(); ++i)
        sqlite::Liga(m_preparada->comando, i + 1, m_tabela->campos[i], valores[i]);
    return executa();
}

// Real and Texto bind one field of the row built for InsereLigada; campo counts from 0, SQLite's
// parameters from 1.
void Insercao::Real(int campo, double valor)
{
    if (!m_preparada)
        return;
    if (m_preparada->lote)
        m_preparada->lote->Real(campo, valor);
    else
        sqlite3_bind_double(m_preparada->comando, campo + 1, valor);
}

void Insercao::Texto(int campo, const QString &valor)
{
    if (!m_preparada)
        return;
    auto &[texto, utf8] = m_preparada->textos[std::size_t(campo)];
    // The text is converted again only when it differs from the last one for this field, after
    // being cut to the field's tamanho: a 10-character field keeps the first 10 characters.
    if (texto != valor || utf8.isNull()) {
        texto = valor;
        utf8 = valor.left(m_tabela->campos[campo].tamanho).toUtf8();
    }
    if (m_preparada->lote)
        return m_preparada->lote->Texto(campo, utf8);
    // The bytes stay in textos until this field is bound again, after the row went in.
    sqlite3_bind_text(m_preparada->comando, campo + 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

qint64 Insercao::InsereLigada() { return m_preparada ? executa() : -1; }

void Insercao::descarta()
{
    // Called on rollback, so held rows never reach the server.
    if (m_preparada && m_preparada->lote)
        m_preparada->lote->Descarta();
}

bool Insercao::Conclui()
{
    // With nothing held, success only reflects whether the constructor or an earlier row failed.
    if (!m_preparada || !m_preparada->lote || !m_preparada->emLote)
        return m_erro.isEmpty();
    // Leaves the pending list first, so enviaLotes cannot send the same batch twice.
    std::erase(m_dados.m_lotes, this);
    return m_preparada->lote->Envia(postgres::Conexao(m_dados.Banco()), &m_erro);
}

qint64 Insercao::executa()
{
    if (postgres::Lote *lote = m_preparada->lote.get()) {
        // A row inserted at once first makes other insertions' held rows reach the server, keeping
        // their order; its result is the id from lote->Insere.
        if (!m_preparada->emLote) {
            if (!m_dados.enviaLotes()) {
                m_erro = m_dados.Erro();
                return -1;
            }
            const qint64 id = lote->Insere(postgres::Conexao(m_dados.Banco()), &m_erro);
            m_escreveu = m_escreveu || id >= 0;
            return id;
        }
        // The first held row registers the batch for sending before the next query, command or
        // commit.
        lote->FechaLinha();
        m_escreveu = true;
        if (lote->Linhas() == 1 && std::find(m_dados.m_lotes.begin(), m_dados.m_lotes.end(), this) == m_dados.m_lotes.end())
            m_dados.m_lotes.push_back(this);
        // A few megabytes at a time keep the memory of a long evaluation flat.
        if (lote->Bytes() >= (8 << 20) && !Conclui())
            return -1;
        // A positive count of held rows signals success; it is not a row id.
        return lote->Linhas() + 1;
    }
    sqlite3_stmt *comando = m_preparada->comando;
    // The statement is reset and its bindings cleared whatever the result, so it can be reused and
    // no value carries into the next row.
    const bool gravou = sqlite3_step(comando) == SQLITE_DONE;
    if (!gravou)
        m_erro = QStringLiteral("Não foi possível gravar em %1: %2")
                     .arg(m_tabela->nome, sqlite::TextoErro(m_preparada->banco));
    sqlite3_reset(comando);
    sqlite3_clear_bindings(comando);
    if (!gravou)
        return -1;
    m_escreveu = true;
    return sqlite3_last_insert_rowid(m_preparada->banco);
}

GravacaoAvaliacao::GravacaoAvaliacao(Tfdados &dados)
    : m_dados(dados)
    , m_transacao(dados, true)
    , m_cabecalho(std::make_unique<Insercao>(dados, QStringLiteral("TBresultados")))
    , m_amostras(std::make_unique<Insercao>(dados, QStringLiteral("TBdados"), true))
    , m_repeticoes(std::make_unique<Insercao>(dados, QStringLiteral("TBrepeticao"), true))
    , m_deficit(std::make_unique<Insercao>(dados, QStringLiteral("TBdeficit"), true))
{
    // The members are built in order, so the write transaction starts before the insertions are
    // prepared; the first error among them is the one kept.
    if (!m_transacao.Ativa())
        m_erro = dados.Erro();
    // The header is inserted row by row, while the samples, repetitions and deficits are held in
    // batches.
    for (const Insercao *i : {m_cabecalho.get(), m_amostras.get(), m_repeticoes.get(), m_deficit.get()})
        if (m_erro.isEmpty() && !i->Erro().isEmpty())
            m_erro = i->Erro();
}

GravacaoAvaliacao::~GravacaoAvaliacao() = default;

Registro GravacaoAvaliacao::NovoCabecalho() { return Registro(*esquema::Procura(QStringLiteral("TBresultados"))); }
Registro GravacaoAvaliacao::NovaAmostra() { return Registro(*esquema::Procura(QStringLiteral("TBdados"))); }
Registro GravacaoAvaliacao::NovaRepeticao() { return Registro(*esquema::Procura(QStringLiteral("TBrepeticao"))); }
Registro GravacaoAvaliacao::NovoDeficit() { return Registro(*esquema::Procura(QStringLiteral("TBdeficit"))); }

bool GravacaoAvaliacao::grava(Insercao *insercao, const Registro &linha)
{
    // After the first failure every later write is refused, keeping that first message.
    if (Falhou())
        return false;
    // Null once Confirma has released the insertions.
    if (!insercao) {
        m_erro = QStringLiteral("A gravação da avaliação já foi concluída.");
        return false;
    }
    return insercao->Insere(linha) >= 0 || falhaInsercao(insercao);
}

bool GravacaoAvaliacao::gravaLigada(Insercao *insercao)
{
    if (Falhou())
        return false;
    return insercao->InsereLigada() >= 0 || falhaInsercao(insercao);
}

bool GravacaoAvaliacao::falhaInsercao(const Insercao *insercao)
{
    m_erro = insercao->Erro();
    return false;
}

bool GravacaoAvaliacao::Intacta()
{
    // Used during a long recording to learn whether the transaction is still open; the message
    // tells a closed database from an ended transaction.
    if (Falhou())
        return false;
    if (m_dados.emTransacao())
        return true;
    m_erro = m_dados.BancoOK() ? QStringLiteral("a transação da gravação foi encerrada antes do fim.")
                               : QStringLiteral("o banco de dados foi fechado durante a gravação.");
    return false;
}

bool GravacaoAvaliacao::Confirma()
{
    if (Falhou())
        return false;
    // The held rows of every insertion are sent and checked before the commit.
    for (Insercao *i : {m_cabecalho.get(), m_amostras.get(), m_repeticoes.get(), m_deficit.get()})
        if (!i->Conclui()) {
            m_erro = QStringLiteral("Não foi possível concluir a gravação da avaliação: %1").arg(i->Erro());
            return false;
        }
    // The statements go before the commit, so that the grids hear of the new rows once, after it.
    m_cabecalho.reset();
    m_amostras.reset();
    m_repeticoes.reset();
    m_deficit.reset();
    // Releasing the insertions ran their Alterada calls while the transaction was still open, so
    // those tables are signalled only when it ends.
    if (m_transacao.Confirma()) {
        // A server marks the new rows visible to every reader now rather than
        // at its next autovacuum: the evaluation's grid, charts and exports
        // then read its ids from the index alone, without visiting each row.
        // Nothing depends on it (a later vacuum does the same), so a failure is ignored.
        if (PGconn *conexao = postgres::Conexao(m_dados.Banco()); conexao && PQtransactionStatus(conexao) == PQTRANS_IDLE)
            PQclear(PQexec(conexao, "VACUUM (SKIP_LOCKED) \"TBresultados\", \"TBdados\", \"TBrepeticao\", \"TBdeficit\""));
        return true;
    }
    // The commit's own error comes from the Tfdados' Erro().
    m_erro = QStringLiteral("Não foi possível concluir a gravação da avaliação: %1").arg(m_dados.Erro());
    return false;
}
