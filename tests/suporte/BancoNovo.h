#pragma once
// A fresh evaluation database for a test: the empty `vyrax.db` made with the
// program's own schema in a folder, opened by the data module.

#include "EsquemaBanco.h"
#include "Tfdados.h"

#include <QDir>

#include <memory>

// The data module over a new empty database in `pasta`; null, with the
// reason in `erro`, when it could not be made or opened.
inline std::unique_ptr<Tfdados> BancoNovo(const QString &pasta, QString &erro)
{
    if (!esquema::CriaBanco(QDir(pasta).filePath(Tfdados::NomeArquivo), &erro))
        return nullptr;
    auto dados = std::make_unique<Tfdados>(pasta);
    if (!dados->BancoOK()) {
        erro = dados->Erro();
        return nullptr;
    }
    return dados;
}
