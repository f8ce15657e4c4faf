/*
 * Each override records an Exibida and then takes the next answer from its own queue. Buttons,
 * texts, passwords and files each have a separate queue, so a button answer never feeds an input
 * box.
 */
#include "MensagensRoteiro.h"

// Only message boxes count; input prompts and file filters are left out.
QStringList MensagensRoteiro::TextosDasCaixas() const
{
    QStringList textos;
    for (const Exibida &exibida : m_exibidas)
        if (exibida.tipo == Tipo::Caixa)
            textos << exibida.texto;
    return textos;
}

Botao MensagensRoteiro::Caixa(QWidget *, const QString &titulo, const QString &texto, Icone icone,
                              Botoes botoes)
{
    m_exibidas.append({Tipo::Caixa, titulo, texto, icone, botoes, {}});
    // A scripted button is returned even when it is not among the buttons offered.
    return m_botoes.isEmpty() ? BotaoDeEscape(botoes) : m_botoes.dequeue();
}

QString MensagensRoteiro::Entrada(QWidget *, const QString &titulo, const QString &rotulo,
                                  const QString &padrao)
{
    // The box kind is recorded as OkCancel, and the default text goes into padrao.
    m_exibidas.append({Tipo::Entrada, titulo, rotulo, Icone::Nenhum, Botoes::OkCancel, padrao});
    return m_textos.isEmpty() ? padrao : m_textos.dequeue();
}

std::optional<QString> MensagensRoteiro::Senha(QWidget *, const QString &titulo, const QString &rotulo)
{
    m_exibidas.append({Tipo::Senha, titulo, rotulo, Icone::Nenhum, Botoes::OkCancel, {}});
    return m_senhas.isEmpty() ? std::nullopt : m_senhas.dequeue();
}

QString MensagensRoteiro::AbrirArquivo(QWidget *, const QString &titulo, const QString &filtro,
                                       const QString &sugerido)
{
    return Arquivo(Tipo::AbrirArquivo, titulo, filtro, sugerido);
}

QString MensagensRoteiro::SalvarArquivo(QWidget *, const QString &titulo, const QString &filtro,
                                        const QString &sugerido)
{
    return Arquivo(Tipo::SalvarArquivo, titulo, filtro, sugerido);
}

QString MensagensRoteiro::Arquivo(Tipo tipo, const QString &titulo, const QString &filtro,
                                  const QString &sugerido)
{
    // The filter goes into texto and the suggested name into padrao, as in the Exibida fields.
    m_exibidas.append({tipo, titulo, filtro, Icone::Nenhum, Botoes::OkCancel, sugerido});
    return m_arquivos.isEmpty() ? QString() : m_arquivos.dequeue();
}
