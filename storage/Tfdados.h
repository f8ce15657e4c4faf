#pragma once
// The data module: the one owner of the evaluation database and its tables.
//
// The database is one SQLite file, "vyrax.db", in the program's data folder
// ($VYRAX_DADOS, else the folder of the executable, or ~/.local/share/vyrax
// for an installed program; see Pastas.h), or a database on a PostgreSQL
// server shared by a clinic's stations ("postgresql://usuário@servidor/banco",
// see EnderecoBanco.h). Either is made by "vyrax-cli init --banco ..."; the
// program never creates or alters a table, so a missing, foreign, incomplete
// or other-version database makes AbreTabelas fail with a message in Erro()
// and leaves BancoOK false. What differs between the two engines (types,
// transactions, bulk insertion, fast reads) stays inside this library.
//
// Each Tfdados has its own named connection; several may live side by side
// (tests), each on its own folder. Windows use the cursors (Tabela(...)),
// the grid models (ModeloTabela) and the helpers below, never SQL text for
// the common operations. Writes that belong together go in a Transacao.

#include "EnderecoBanco.h"
#include "Registro.h"
#include "TabelaDados.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class Tfdados : public QObject {
    Q_OBJECT
public:
    static inline const QString NomeArquivo = QStringLiteral("vyrax.db");

    // Opens the database of the folder at once: BancoOK() tells the outcome.
    explicit Tfdados(const QString &pastaDados = PastaDados(), QObject *parent = nullptr);
    // A database file of any name, or a server's address, for the
    // command-line tools and the program's chosen database.
    struct Arquivo {
        QString caminho;
    };
    explicit Tfdados(const Arquivo &arquivo, QObject *parent = nullptr);
    ~Tfdados() override;

    // $VYRAX_DADOS when set (tests, portable installs), else the folder of
    // the executable, or the person's data folder for an installed program.
    static QString PastaDados();

    // The program's database: $VYRAX_BANCO, else the "Banco" line of its
    // settings, else vyrax.db in the data folder.
    static QString BancoPadrao();

    // The folder of the database's companions (journals, backups, the
    // pseudonyms' secret): beside the file, or the data folder for a server.
    QString Pasta() const { return m_pasta; }
    // The file's path, or the server's address (as messages name it).
    QString ArquivoBanco() const { return m_arquivo; }
    const banco::Endereco &Endereco() const { return m_endereco; }
    // The files a backup must archive and a restore may replace.
    QStringList ArquivosBanco() const { return {m_arquivo}; }
    // Size of the database file in bytes (0 when missing or on a server).
    qint64 TamanhoArquivo() const;

    // Opens the session and every table in the table order after checking
    // the file: exists, is a vyrax database of this version, has every table
    // with every field, can be written. Restores the group 0 "INDIVIDUAL".
    bool AbreTabelas();
    // Closes every table and the session (backup, restore).
    bool FechaTabelas();
    // SQLite packs the whole file at once: every table's indexes are rebuilt
    // in the table order, then the file is vacuumed.
    bool CompactaTabelas();
    bool CompactaTabela(const QString &tabela);

    // True while the session is open and every table is open.
    bool BancoOK() const { return m_bancoOK; }
    // What the last failed operation said, in Portuguese.
    QString Erro() const { return m_erro; }

    // Another program holding the file (a write lock, or a read transaction
    // a commit must wait for) is waited for, but only this long in all for
    // one statement outside a transaction or for one whole transaction;
    // then the operation fails as "em uso por outro programa".
    static constexpr int EsperaMaximaPadraoMs = 8000;
    void DefineEsperaMaxima(int ms) { m_esperaMaximaMs = ms; }
    int EsperaMaxima() const { return m_esperaMaximaMs; }
    // Told how long the current operation has waited for the file so far
    // (milliseconds), every few tens of milliseconds while it waits.
    void DefineAvisoEspera(std::function<void(int)> aviso) { m_avisoEspera = std::move(aviso); }

    // The cursor of a table (case-insensitive name); nullptr for an unknown name.
    TabelaDados *Tabela(const QString &nome);
    TabelaDados &TBresultados() { return *m_tabelas[0]; }
    TabelaDados &TBdados() { return *m_tabelas[1]; }
    TabelaDados &TBavaliados() { return *m_tabelas[2]; }
    TabelaDados &TBgrupos() { return *m_tabelas[3]; }
    TabelaDados &TBtrans() { return *m_tabelas[4]; }
    TabelaDados &TBeqp() { return *m_tabelas[5]; }
    TabelaDados &TBartc() { return *m_tabelas[6]; }
    TabelaDados &TBcontracao() { return *m_tabelas[7]; }
    TabelaDados &TBrepeticao() { return *m_tabelas[8]; }
    TabelaDados &TBdeficit() { return *m_tabelas[9]; }

    // Key for a new row of a keyed table: last + 1, 1 when empty; -1 on failure.
    qint64 ProximaChave(const QString &tabela);
    // Rows of a table; -1 on failure.
    qint64 NumeroRegistros(const QString &tabela);

    // Rows of a table whose fields equal the given values, in the table's
    // order (or by the fields of ordem). Empty on failure (see Erro()).
    QList<Registro> Linhas(const QString &tabela, const QVariantMap &iguais = {}, const QStringList &ordem = {});
    // One field of those rows, in the same order.
    QVariantList Valores(const QString &tabela, const QString &campo, const QVariantMap &iguais = {},
                         const QStringList &ordem = {});

    // Deletes an evaluation with its rows in TBrepeticao, TBdeficit and
    // TBdados, all or nothing.
    bool ExcluiAvaliacao(qint64 avaliacao);
    // Deletes every row of a table (the report work tables before each report).
    bool EsvaziaTabela(const QString &tabela);

    // Free queries for what the helpers above do not cover, in SQL both
    // engines read alike. Parameters are bound by name (":nome" or "nome")
    // from the map.
    QList<QSqlRecord> Consulta(const QString &sql, const QVariantMap &parametros = {});
    bool Executa(const QString &sql, const QVariantMap &parametros = {});

    QSqlDatabase Banco() const;

    // Marks a table as written: cursors and grids over it read it again, at
    // once or when the open transaction ends.
    void Alterada(const QString &tabela);

signals:
    void TabelaAlterada(const QString &tabela);

private:
    friend class Transacao;
    friend class GravacaoAvaliacao;
    friend class Insercao;
    bool falha(const QString &texto);
    bool abreSessao();
    bool confereEsquema();
    bool confereEsquemaServidor();
    // The table is there with every field of its definition.
    bool confereCampos(const esquema::Tabela &t, const QStringList &existentes);
    bool postgres() const { return m_endereco.PostgreSQL(); }
    // Rows kept for a COPY go to the server before anything else is asked of it.
    bool enviaLotes();
    bool restauraIndividual();
    // A transaction that will write starts with the write lock taken
    // (BEGIN IMMEDIATE) when it is the outermost; any other is a savepoint.
    bool iniciaTransacao(QString *ponto, bool escrita);
    static int esperaOcupado(void *dados, int vezes);
    bool espera(int vezes);
    // The session is open and inside a transaction (nobody ended it behind the writer's back).
    bool emTransacao() const;
    bool terminaTransacao(const QString &ponto, bool confirma);
    void ligaMestreDetalhe();
    // The values of some fields (all when none named) of the rows whose
    // fields equal the given values, each in its field's type; *definicao
    // receives the table.
    QList<QVariantList> seleciona(const QString &tabela, QStringList campos, const QVariantMap &iguais,
                                  const QStringList &ordem, const esquema::Tabela **definicao);

    banco::Endereco m_endereco;
    QString m_erroEndereco;
    QString m_pasta;
    QString m_arquivo;
    std::vector<class Insercao *> m_lotes;
    QString m_conexao;
    bool m_bancoOK = false;
    QString m_erro;
    std::vector<std::unique_ptr<TabelaDados>> m_tabelas;
    int m_profundidade = 0;
    int m_pontos = 0;
    QSet<QString> m_pendentes;
    QVariant m_avaliacaoDetalhe;
    int m_esperaMaximaMs = EsperaMaximaPadraoMs;
    std::chrono::steady_clock::duration m_esperado{};
    std::function<void(int)> m_avisoEspera;
};

// Writes that belong together: everything done through the data module while
// a Transacao lives is kept only if Confirma() is called; otherwise (an error,
// a return, an exception) it is undone when the Transacao goes. Transactions
// nest.
class Transacao {
public:
    // `escrita`: the outermost transaction takes the write lock at once, so
    // that what it reads (the next key) stays true until it commits.
    explicit Transacao(Tfdados &dados, bool escrita = false);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    bool Ativa() const { return m_ativa; }
    bool Confirma();

private:
    Tfdados &m_dados;
    QString m_ponto;
    bool m_ativa = false;
};

// Fast appending of many rows to one table: one prepared statement, bound
// again for every row. Use it inside a Transacao for speed and atomicity.
class Insercao {
public:
    // emLote: on a server the rows are kept and sent by COPY when the data
    // module is next asked anything, or at Conclui(); their ids are then not
    // known (InsereLigada returns the count of rows).
    Insercao(Tfdados &dados, const QString &tabela, bool emLote = false);
    ~Insercao();
    Insercao(const Insercao &) = delete;
    Insercao &operator=(const Insercao &) = delete;

    // An empty row of the table, to be filled and passed to Insere.
    Registro NovaLinha() const;
    // Appends the row; its id (rowid) or -1 with Erro().
    qint64 Insere(const Registro &linha);

    // Binding by position, for loops over many rows without a Registro:
    // bind the fields (position in the table, from 0), then InsereLigada().
    // The caller gives each field a value of its type; a field not bound
    // since the last row is empty; texts are cut to the field's size.
    void Real(int campo, double valor);
    void Texto(int campo, const QString &valor);
    qint64 InsereLigada();
    // Sends what is kept for a COPY; false with Erro() when it failed.
    bool Conclui();

    QString Erro() const { return m_erro; }

private:
    friend class Tfdados;
    struct Preparada;
    qint64 executa();
    void descarta();

    Tfdados &m_dados;
    const esquema::Tabela *m_tabela;
    std::unique_ptr<Preparada> m_preparada;
    QString m_erro;
    bool m_escreveu = false;
};

// Saving one evaluation: the header in TBresultados, every sample in TBdados,
// every contraction in TBrepeticao and the deficit lines in TBdeficit, in one
// transaction. After the first failure every call returns false and nothing
// is kept; Confirma() makes it all permanent. Reading TBrepeticao through the
// data module meanwhile (the deficit analysis) sees the rows written so far.
class GravacaoAvaliacao {
public:
    explicit GravacaoAvaliacao(Tfdados &dados);
    ~GravacaoAvaliacao();

    // Empty rows of the four tables, to be filled and passed on.
    static Registro NovoCabecalho();
    static Registro NovaAmostra();
    static Registro NovaRepeticao();
    static Registro NovoDeficit();

    bool Cabecalho(const Registro &linha) { return grava(m_cabecalho.get(), linha); }
    bool Amostra(const Registro &linha) { return grava(m_amostras.get(), linha); }
    bool Repeticao(const Registro &linha) { return grava(m_repeticoes.get(), linha); }
    bool Deficit(const Registro &linha) { return grava(m_deficit.get(), linha); }

    // The sample and repetition statements, for rows bound by position
    // (Insercao::Real, Texto) and then appended with AmostraLigada or
    // RepeticaoLigada. Only until Confirma().
    Insercao &Amostras() { return *m_amostras; }
    Insercao &Repeticoes() { return *m_repeticoes; }
    bool AmostraLigada() { return gravaLigada(m_amostras.get()); }
    bool RepeticaoLigada() { return gravaLigada(m_repeticoes.get()); }

    // False (and failed) when the database was closed or the transaction
    // ended by someone else since the save began: rows written from then on
    // would no longer be all-or-nothing. Worth asking whenever other code
    // ran in between (a progress display).
    bool Intacta();

    // Makes everything permanent; nothing more can be written afterwards.
    bool Confirma();
    bool Falhou() const { return !m_erro.isEmpty(); }
    QString Erro() const { return m_erro; }

private:
    bool grava(Insercao *insercao, const Registro &linha);
    bool gravaLigada(Insercao *insercao);
    bool falhaInsercao(const Insercao *insercao);

    Tfdados &m_dados;
    Transacao m_transacao;
    std::unique_ptr<Insercao> m_cabecalho;
    std::unique_ptr<Insercao> m_amostras;
    std::unique_ptr<Insercao> m_repeticoes;
    std::unique_ptr<Insercao> m_deficit;
    QString m_erro;
};
