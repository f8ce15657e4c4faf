/*
 * Declares the desktop form of the message service: each override opens a modal Qt dialog on pai
 * and returns when the user closes it.
 */
#pragma once
// The message service on the desktop's own boxes.

#include "Mensagens.h"

// Has no data members, so one object can serve every window.
class MensagensQt : public Mensagens {
public:
    Botao Caixa(QWidget *pai, const QString &titulo, const QString &texto, Icone icone,
                Botoes botoes) override;
    QString Entrada(QWidget *pai, const QString &titulo, const QString &rotulo,
                    const QString &padrao) override;
    std::optional<QString> Senha(QWidget *pai, const QString &titulo, const QString &rotulo) override;
    QString AbrirArquivo(QWidget *pai, const QString &titulo, const QString &filtro,
                         const QString &sugerido) override;
    QString SalvarArquivo(QWidget *pai, const QString &titulo, const QString &filtro,
                          const QString &sugerido) override;
};
