#include "EnderecoBanco.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace banco {

namespace {

// The expected form, quoted at the end of every refusal message.
const QString Forma = QStringLiteral("postgresql://usuário@servidor:porta/banco");

} // namespace

QString Endereco::Texto() const
{
    if (!PostgreSQL())
        return arquivo;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(usuario);
    url.setHost(servidor);
    url.setPort(porta);
    url.setPath(QLatin1Char('/') + nome);
    if (sslmode != QLatin1String("prefer"))
        url.setQuery(QStringLiteral("sslmode=") + sslmode);
    return url.toString();
}

bool EhServidor(const QString &texto)
{
    return texto.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || texto.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<Endereco> Le(const QString &texto, QString *erro)
{
    auto recusa = [&](const QString &motivo) -> std::optional<Endereco> {
        if (erro)
            *erro = QStringLiteral("O endereço do banco de dados \"%1\" não é válido: %2. Use %3.")
                        .arg(texto, motivo, Forma);
        return std::nullopt;
    };
    Endereco e;
    if (!EhServidor(texto)) {
        // Only blank text is refused; a relative path is resolved against the current directory.
        if (texto.trimmed().isEmpty())
            return recusa(QStringLiteral("está vazio"));
        e.arquivo = QFileInfo(texto).absoluteFilePath();
        return e;
    }
    e.motor = Motor::PostgreSQL;
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.isValid())
        return recusa(QStringLiteral("não foi possível lê-lo (%1)").arg(url.errorString()));
    if (!url.password().isEmpty())
        return recusa(QStringLiteral("a senha não vai no endereço; guarde-a em ~/.pgpass ou em PGPASSWORD"));
    e.usuario = url.userName();
    e.servidor = url.host();
    if (e.servidor.isEmpty())
        return recusa(QStringLiteral("falta o servidor"));
    // An explicit ":0" gives port 0; an absent port gives -1, which the next line turns into 5432.
    if (url.port() == 0)
        return recusa(QStringLiteral("a porta deve ser um número de 1 a 65535"));
    e.porta = url.port(5432);
    // The path "/banco" gives "banco"; "/" or "/a/b" is refused.
    e.nome = url.path().mid(1);
    if (e.nome.isEmpty() || e.nome.contains(QLatin1Char('/')))
        return recusa(QStringLiteral("falta o nome do banco depois da barra"));
    const QUrlQuery consulta(url);
    // A repeated sslmode is checked each time and the last one is kept.
    for (const auto &[chave, valor] : consulta.queryItems(QUrl::FullyDecoded)) {
        if (chave != QLatin1String("sslmode"))
            return recusa(QStringLiteral("a opção \"%1\" não é conhecida (só sslmode)").arg(chave));
        static const QStringList modos{QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
                                       QStringLiteral("verify-full")};
        if (!modos.contains(valor))
            return recusa(QStringLiteral("sslmode deve ser disable, prefer, require ou verify-full"));
        e.sslmode = valor;
    }
    return e;
}

} // namespace banco
