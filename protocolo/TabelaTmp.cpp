/*
 * Copies a run's kept sample records into its own rows and serves them to a Qt item view as a flat
 * table model. Preenche and Esvazia rebuild the rows between beginResetModel and endResetModel, so
 * attached views drop their old rows. data gives formatted text for display and the plain numbers
 * for EditRole.
 */
#include "TabelaTmp.h"

#include "Numeros.h"

void TabelaTmp::Preenche(const TabelaAmostras &tabela, int n)
{
    beginResetModel();
    m_linhas.clear();
    // A negative n reserves nothing, and the loop below then adds no row.
    m_linhas.reserve(std::size_t(std::max(n, 0)));
    for (int k = 1; k <= n; ++k)
        m_linhas.push_back(tabela[k]);
    endResetModel();
}

void TabelaTmp::Esvazia()
{
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

int TabelaTmp::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : Linhas(); }

int TabelaTmp::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : Colunas; }

QVariant TabelaTmp::data(const QModelIndex &indice, int papel) const
{
    // An index past the last row gets an empty value instead of reading beyond the vector.
    if (!indice.isValid() || indice.row() >= Linhas())
        return {};
    const TAmostra &r = Linha(indice.row());
    if (papel == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // EditRole returns numbers rather than text, so a consumer gets the values without the display
    // formatting.
    if (papel == Qt::EditRole) {
        switch (indice.column()) {
        case Seq: return r.Seq;
        case Tempo: return r.Tempo;
        case Amostra: return r.Amostra;
        case Forca: return r.Forca;
        case Posicao: return r.Posicao;
        case GrauTempo: return r.GrauTempo;
        }
        return {};
    }
    if (papel != Qt::DisplayRole)
        return {};
    switch (indice.column()) {
    case Seq: return QString::number(r.Seq);
    case Tempo: return numeros::ComPadrao(r.Tempo, QStringLiteral("##00.000"));
    case Amostra: return QString::number(r.Amostra);
    case Forca: return numeros::ComPadrao(r.Forca, QStringLiteral("###00.000"));
    case Posicao: return numeros::ComPadrao(r.Posicao, QStringLiteral("##0.00"));
    case GrauTempo: return numeros::ComPadrao(r.GrauTempo, QStringLiteral("##00.00"));
    }
    return {};
}

QVariant TabelaTmp::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    // The order matches the Coluna enum; Indice has no column.
    static const char *const titulos[Colunas] = {"Seq", "Tempo", "Amostra", "Força", "Posição", "Grau/Tempo"};
    return secao >= 0 && secao < Colunas ? QString::fromUtf8(titulos[secao]) : QVariant();
}
