/*
 * Parses the byte stream into frames. Each call appends its bytes to m_pendente and walks it from
 * the start. Noise, damaged frames, whole frames and device errors are emitted as they are met,
 * and the consumed bytes are dropped. A frame cut short stays pending for the next call, and
 * m_contagem accumulates across calls.
 */
#include "LeitorQuadros.h"

#include <algorithm>

QString LeituraQuadro::Hex() const
{
    // A zero-length reading gives an empty string, not a lone blank.
    return Tamanho > 0 ? HexBytes(Conteudo()) + QLatin1Char(' ') : QString();
}

std::vector<LeituraQuadro> LeitorQuadros::Processa(std::span<const std::uint8_t> bytes)
{
    m_pendente.insert(m_pendente.end(), bytes.begin(), bytes.end());
    std::vector<LeituraQuadro> saida;
    const std::size_t total = m_pendente.size();
    // Returns total when no start byte follows; the min keeps the search from starting past the
    // end.
    const auto proximoInicio = [this, total](std::size_t de) {
        return std::size_t(std::find(m_pendente.begin() + std::ptrdiff_t(std::min(de, total)), m_pendente.end(), InicioQuadro)
                           - m_pendente.begin());
    };
    const auto emite = [this, &saida](LeituraQuadro::Tipo tipo, std::size_t de, std::size_t quantos, int erro) {
        LeituraQuadro &leitura = saida.emplace_back();
        leitura.Natureza = tipo;
        leitura.Bytes.fill(0xFF);
        // Capped at the array size, so a long run of noise keeps only its first bytes.
        leitura.Tamanho = int(std::min<std::size_t>(quantos, leitura.Bytes.size()));
        std::copy_n(m_pendente.begin() + std::ptrdiff_t(de), leitura.Tamanho, leitura.Bytes.begin());
        leitura.Erro = erro;
    };

    std::size_t pos = 0;
    // A damaged frame may have been noise holding a start byte, with a real
    // frame starting inside it: the search goes on from the byte after its start.
    const auto danificado = [&](std::size_t quantos, int erro) {
        emite(LeituraQuadro::Tipo::Danificado, pos, quantos, erro);
        ++m_contagem.Danificados;
        const std::size_t fim = proximoInicio(pos + 1);
        m_contagem.BytesDescartados += (long long)(fim - pos);
        pos = fim;
    };
    while (pos < total) {
        // Everything up to the next start byte, or up to the end, is one run of noise.
        if (m_pendente[pos] != InicioQuadro) {
            const std::size_t fim = proximoInicio(pos);
            emite(LeituraQuadro::Tipo::Ruido, pos, fim - pos, ErroInicioAusente);
            m_contagem.BytesDescartados += (long long)(fim - pos);
            pos = fim;
            continue;
        }
        const std::size_t resta = total - pos;
        // The length byte has not arrived yet, so the frame waits for the next call.
        if (resta <= std::size_t(PosTamanho))
            break;
        // The length byte counts the payload; the framing bytes are added to get the whole frame.
        const std::size_t tamanho = std::size_t(m_pendente[pos + PosTamanho]) + TamanhoMoldura;
        if (tamanho > std::size_t(TamanhoMaximo)) {
            danificado(resta, ErroChecksum);
            continue;
        }
        // Incomplete: kept pending from pos on.
        if (resta < tamanho)
            break;
        const std::span<const std::uint8_t> quadro(m_pendente.data() + pos, tamanho);
        // The checksum sits second to last and the end byte last.
        if (quadro[tamanho - 2] != ChecksumDe(quadro)) {
            danificado(tamanho, ErroChecksum);
            continue;
        }
        if (quadro[tamanho - 1] != FimQuadro) {
            danificado(tamanho, ErroFimAusente);
            continue;
        }
        ++m_contagem.Quadros;
        if (quadro[PosFuncao] >= PrimeiraFuncaoErro) {
            ++m_contagem.ErrosDispositivo;
            emite(LeituraQuadro::Tipo::ErroDispositivo, pos, tamanho,
                  tamanho > std::size_t(TamanhoMoldura) ? quadro[PosDados] : ErroFuncaoInvalida);
        } else {
            emite(LeituraQuadro::Tipo::Quadro, pos, tamanho, ErroNenhum);
        }
        pos += tamanho;
    }
    // Only what was consumed is erased, so a partial frame survives into the next call.
    m_pendente.erase(m_pendente.begin(), m_pendente.begin() + std::ptrdiff_t(pos));
    return saida;
}
