/*
 * Holds what the two analysis windows share: centred table cells, numbers shown as "—" when
 * absent, and CSV export. The export asks for the file through the message service and writes the
 * bytes it is given.
 */
#include "CelulasAnalise.h"

#include "Analise.h"
#include "ArquivosAnalise.h"
#include "Mensagens.h"
#include "Numeros.h"

#include <QFileInfo>
#include <QTableWidgetItem>

namespace analise {

QTableWidgetItem *Celula(const QString &texto)
{
    auto *item = new QTableWidgetItem(texto);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QString Numero(double valor, int casas) { return Tem(valor) ? numeros::Fixo(valor, casas) : QStringLiteral("—"); }

void ExportaCsv(QWidget *janela, Mensagens &mensagens, const QString &titulo, const QString &sugerido,
                const QByteArray &conteudo)
{
    QString arquivo = mensagens.SalvarArquivo(janela, titulo, QStringLiteral("Arquivos CSV (*.csv)"), sugerido);
    // A cancelled dialog writes nothing and shows no message.
    if (arquivo.isEmpty())
        return;
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".csv");
    QString erro;
    // Only a write failure reaches the user, as an error box.
    if (!GravaArquivo(arquivo, conteudo, &erro))
        mensagens.Caixa(janela, QStringLiteral("Atenção"), erro, Icone::Erro, Botoes::Ok);
}

} // namespace analise
