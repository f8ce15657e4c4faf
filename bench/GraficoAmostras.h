#pragma once
// The sample chart of a stored evaluation as the browser makes it: the
// column's samples read, the chart built and drawn at the picture's size.
// Shared by the benchmarks that time it on either engine and the soak.

#include "BufferResultados.h"
#include "GraficosResultado.h"
#include "Tfdados.h"

#include <QImage>
#include <QPainter>

inline void DesenhaGraficoAmostras(Tfdados &dados, int avaliacao, const resultados::ColunaAmostra &coluna)
{
    resultados::BufferResultados ar;
    QString erro;
    resultados::CarregaAmostras(dados, avaliacao, ar, &erro, {}, resultados::CamposGraficoAmostras(coluna));
    grafico::Grafico g;
    resultados::MontaGraficoAmostras(g, ar, resultados::LeCabecalho(dados, avaliacao), coluna);
    QImage imagem(resultados::TamanhoImagem, QImage::Format_RGB32);
    QPainter p(&imagem);
    grafico::Desenha(g, p, QRectF(QPointF(0, 0), QSizeF(resultados::TamanhoImagem)));
}
