#pragma once
// Chart pictures as baseline JPEG files, compressed by libjpeg itself.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace resultados {

// The picture as a baseline JPEG at that quality (1..100); empty with a
// message in *erro when libjpeg refuses it.
QByteArray CodificaJpeg(const QImage &imagem, int qualidade, QString *erro);

// Writes the picture at quality 100 into the file, replacing it only when
// the whole file was written.
bool GravaJpeg(const QImage &imagem, const QString &arquivo, QString *erro);

} // namespace resultados
