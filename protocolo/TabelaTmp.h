#pragma once
// The results of a run as the grid shows them: an in-memory table with the
// fields Seq, Tempo, Amostra, Forca, Posicao and GrauTempo, filled at the end
// of a run. A model without widgets: the window's grid binds to it.

#include "TabelaAmostras.h"

#include <QAbstractTableModel>
#include <vector>

class TabelaTmp : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Seq, Tempo, Amostra, Forca, Posicao, GrauTempo, Colunas };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row by records 1 .. n of the table.
    void Preenche(const TabelaAmostras &tabela, int n);
    void Esvazia();
    int Linhas() const { return int(m_linhas.size()); }
    const TAmostra &Linha(int i) const { return m_linhas[std::size_t(i)]; }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
    std::vector<TAmostra> m_linhas;
};
