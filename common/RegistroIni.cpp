/*
 * Keeps one INI file in memory as a map of sections, each a map of key to text, loaded once when
 * the store is made. The order of sections follows the file, then the first write to each new
 * section. Every Write call rewrites the whole file through salva, with values escaped so that one
 * line holds one value. Keys inside a section come out in the map's sorted order, and comment
 * lines read from the file are not kept.
 */
#include "RegistroIni.h"

#include "ErrosSistema.h"
#include "Numeros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSaveFile>

namespace {

// The backslash is doubled so that desescapa can tell a real backslash from an escape. Text
// holding a backslash and an "n" is written as three characters and reads back as those two, not
// as a line break.
QString escapa(const QString &valor)
{
    QString saida;
    saida.reserve(valor.size());
    for (const QChar c : valor) {
        if (c == u'\\')
            saida += QLatin1String("\\\\");
        else if (c == u'\n')
            saida += QLatin1String("\\n");
        else if (c == u'\r')
            saida += QLatin1String("\\r");
        else
            saida += c;
    }
    return saida;
}

// A lone backslash at the very end is kept as it is. Any other escaped character stands for
// itself, so "\\" reads back as one backslash.
QString desescapa(const QString &valor)
{
    QString saida;
    saida.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        if (c != u'\\' || i + 1 == valor.size()) {
            saida += c;
            continue;
        }
        const QChar proximo = valor.at(++i);
        if (proximo == u'n')
            saida += u'\n';
        else if (proximo == u'r')
            saida += u'\r';
        else
            saida += proximo;
    }
    return saida;
}

} // namespace

QString RegistroIni::PastaConfiguracao()
{
    const QString pasta = qEnvironmentVariable("VYRAX_CONFIG_DIR");
    if (!pasta.isEmpty())
        return pasta;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/morvek");
}

RegistroIni::RegistroIni(const QString &chave)
    : RegistroIni(SemArquivo{}, PastaConfiguracao() + u'/' + chave + QStringLiteral(".ini"))
{
}

RegistroIni RegistroIni::DoArquivo(const QString &caminho)
{
    return RegistroIni(SemArquivo{}, caminho);
}

// The empty path makes carrega and salva do nothing, so writes change only memory. The sections
// are ordered by the map's sorted keys.
RegistroIni RegistroIni::NaMemoria(const QMap<QString, QMap<QString, QString>> &secoes)
{
    RegistroIni registro(SemArquivo{}, QString());
    registro.m_secoes = secoes;
    registro.m_ordemSecoes = secoes.keys();
    return registro;
}

RegistroIni::RegistroIni(SemArquivo, const QString &caminho)
    : m_arquivo(caminho)
{
    carrega();
}

// A missing or unreadable file leaves the store empty and sets no error. Lines before the first
// section header are ignored. A repeated key keeps the last value, and a repeated header adds to
// the same section.
void RegistroIni::carrega()
{
    if (m_arquivo.isEmpty())
        return;
    QFile arquivo(m_arquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        return;
    QString secao;
    const QString texto = QString::fromUtf8(arquivo.readAll());
    for (QString linha : texto.split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        const QString limpa = linha.trimmed();
        if (limpa.isEmpty() || limpa.startsWith(u';') || limpa.startsWith(u'#'))
            continue;
        if (limpa.startsWith(u'[') && limpa.endsWith(u']')) {
            secao = limpa.mid(1, limpa.size() - 2).trimmed();
            if (!m_ordemSecoes.contains(secao))
                m_ordemSecoes << secao;
            continue;
        }
        // The key is trimmed but the value keeps its spaces. A line whose first character is '='
        // has no key and is skipped.
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0 || secao.isEmpty())
            continue;
        m_secoes[secao][linha.left(igual).trimmed()] = desescapa(linha.mid(igual + 1));
    }
}

bool RegistroIni::salva()
{
    if (m_arquivo.isEmpty())
        return true;
    const QFileInfo info(m_arquivo);
    if (!QDir().mkpath(info.absolutePath())) {
        m_erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(info.absolutePath());
        return false;
    }
    QString texto;
    for (const QString &secao : std::as_const(m_ordemSecoes)) {
        texto += u'[' + secao + QStringLiteral("]\n");
        // A header read with no keys has no map yet; operator[] creates an empty one, so it is
        // written back as an empty section.
        const auto &valores = m_secoes[secao];
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            texto += it.key() + u'=' + escapa(it.value()) + u'\n';
        texto += u'\n';
    }
    // Written beside and renamed over the old file, so a full disk or a crash
    // never leaves half a settings file behind.
    QSaveFile arquivo(m_arquivo);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto.toUtf8()) < 0 || !arquivo.commit()) {
        m_erro = QStringLiteral("Não foi possível gravar as configurações em %1: %2")
                     .arg(m_arquivo, ExplicaTextoErroSistema(arquivo.errorString()));
        return false;
    }
    m_erro.clear();
    return true;
}

// An existing key with an empty value returns the empty text, not padrao.
QString RegistroIni::ReadString(const QString &secao, const QString &nome, const QString &padrao) const
{
    const auto secaoIt = m_secoes.constFind(secao);
    if (secaoIt == m_secoes.cend())
        return padrao;
    return secaoIt->value(nome, padrao);
}

long long RegistroIni::ReadInteger(const QString &secao, const QString &nome, long long padrao) const
{
    if (!ValueExists(secao, nome))
        return padrao;
    // A stored "abc" or "1,5" gives padrao, because LeInteiro accepts only whole numbers.
    return numeros::LeInteiro(ReadString(secao, nome, QString())).value_or(padrao);
}

bool RegistroIni::ReadBool(const QString &secao, const QString &nome, bool padrao) const
{
    // Any integer other than 0 reads as true ("2" gives true); text that is not an integer gives
    // padrao.
    return ReadInteger(secao, nome, padrao ? 1 : 0) != 0;
}

bool RegistroIni::ValueExists(const QString &secao, const QString &nome) const
{
    const auto secaoIt = m_secoes.constFind(secao);
    return secaoIt != m_secoes.cend() && secaoIt->contains(nome);
}

bool RegistroIni::WriteString(const QString &secao, const QString &nome, const QString &valor)
{
    // The section order grows only for a new section, so a rewrite keeps existing sections where
    // they were. Memory is updated even when salva then fails, so it can differ from the disk.
    if (!m_secoes.contains(secao))
        m_ordemSecoes << secao;
    m_secoes[secao][nome] = valor;
    return salva();
}

bool RegistroIni::WriteInteger(const QString &secao, const QString &nome, long long valor)
{
    return WriteString(secao, nome, QString::number(valor));
}

bool RegistroIni::WriteBool(const QString &secao, const QString &nome, bool valor)
{
    return WriteString(secao, nome, valor ? QStringLiteral("1") : QStringLiteral("0"));
}
