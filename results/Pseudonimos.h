#pragma once
// Stable codes that stand for people in exports meant for research.
//
// A person's code is an HMAC-SHA-256 of their registry record (name,
// nickname, birth date) under a secret of this clinic, so the same person
// gets the same code in every export, two people get different codes, and
// nobody without the secret can go from a name to its code. The secret is a
// file of the data folder, readable by its owner only, made on first use.
// It is not part of the backups: losing it changes every code.

#include <QByteArray>
#include <QDate>
#include <QString>

class Registro;
class Tfdados;

namespace resultados {

inline const QString ArquivoSegredoPseudonimos = QStringLiteral("pseudonimos.chave");

class Pseudonimos {
public:
    // Reads the secret of the data folder, making it when there is none yet.
    // Ok() false with Erro() when it cannot be made, is open to other
    // accounts or is damaged; a secret that is there is never replaced.
    explicit Pseudonimos(const QString &pastaDados);

    bool Ok() const { return !m_segredo.isEmpty(); }
    QString Erro() const { return m_erro; }

    // "P" and 16 hexadecimal digits.
    QString Codigo(const QString &nome, const QString &apelido, const QDate &nascimento) const;
    // The code of the person of an evaluation header (TBresultados): their
    // registry record is the one with that name (and nickname, when several
    // share the name); a person no longer registered is coded by the name and
    // nickname the evaluation keeps.
    QString CodigoDaAvaliacao(Tfdados &dados, const Registro &avaliacao) const;

private:
    bool Le(const QString &arquivo);
    bool Cria(const QString &arquivo);

    QByteArray m_segredo;
    QString m_erro;
};

} // namespace resultados
