/*
 * Encodes a QImage as JPEG in memory through libjpeg and writes it to a file. libjpeg's
 * fatal-error exit is replaced by a handler that formats the message and jumps back into comprime,
 * which then returns false. CodificaJpeg converts the picture to 24-bit RGB, frees libjpeg's
 * output buffer and copies the bytes; GravaJpeg writes them through QSaveFile, so a failure leaves
 * any existing file in place.
 */
#include "Jpeg.h"

#include "ArquivosPrivados.h"
#include "ErrosSistema.h"

#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace resultados {

namespace {

// libjpeg ends the process on an error unless its handler jumps back out.
struct ErroJpeg {
    // Must stay the first member: saiComErro casts libjpeg's error manager pointer back to
    // ErroJpeg.
    jpeg_error_mgr padrao;
    std::jmp_buf volta;
    char mensagem[JMSG_LENGTH_MAX];
};

void saiComErro(j_common_ptr info)
{
    auto *erro = reinterpret_cast<ErroJpeg *>(info->err);
    (*info->err->format_message)(info, erro->mensagem);
    std::longjmp(erro->volta, 1);
}

// Runs the compressor; no C++ object with a destructor lives between the
// setjmp and a possible longjmp.
bool comprime(const QImage &rgb, int qualidade, unsigned char **saida, unsigned long *tamanho, ErroJpeg &erro)
{
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&erro.padrao);
    erro.padrao.error_exit = saiComErro;
    // Returns nonzero only when saiComErro jumped back; the compressor is then destroyed before
    // reporting failure.
    if (setjmp(erro.volta)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, saida, tamanho);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, qualidade, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // RGB888 rows match the three components and JCS_RGB declared above.
        JSAMPROW linha = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &linha, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray CodificaJpeg(const QImage &imagem, int qualidade, QString *erro)
{
    if (imagem.isNull()) {
        if (erro)
            *erro = QStringLiteral("Não há imagem para gravar.");
        return {};
    }
    const QImage rgb = imagem.convertToFormat(QImage::Format_RGB888);
    unsigned char *dados = nullptr;
    unsigned long tamanho = 0;
    ErroJpeg falha{};
    const bool feito = comprime(rgb, qualidade, &dados, &tamanho, falha);
    QByteArray jpeg;
    if (feito)
        jpeg = QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    // libjpeg allocated the buffer with malloc; it is freed on both paths, and free accepts the
    // null left when nothing was allocated.
    std::free(dados);
    if (!feito && erro)
        *erro = QStringLiteral("Erro ao gerar a imagem JPEG: %1").arg(QString::fromLocal8Bit(falha.mensagem));
    return jpeg;
}

bool GravaJpeg(const QImage &imagem, const QString &arquivo, QString *erro)
{
    const QByteArray jpeg = CodificaJpeg(imagem, 100, erro);
    if (jpeg.isEmpty())
        return false;
    QSaveFile saida(arquivo);
    // The file only replaces the target at commit, after every earlier step succeeded.
    if (saida.open(QIODevice::WriteOnly) && privado::Restringe(saida) && saida.write(jpeg) == jpeg.size()
        && saida.commit())
        return true;
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, ExplicaTextoErroSistema(saida.errorString()));
    return false;
}

} // namespace resultados
