// The tool's frame reader fed arbitrary bytes in pieces of arbitrary sizes:
// every byte ends in a frame, in the count of dropped bytes or in the frame
// still waiting; every frame given is well formed; and the frames do not
// depend on how the bytes were split.

#include "LeitorQuadros.h"

#include <cstdlib>

namespace {

void Verifica(bool condicao)
{
    if (!condicao)
        std::abort();
}

std::vector<LeituraQuadro> SemRuido(const std::vector<LeituraQuadro> &leituras)
{
    std::vector<LeituraQuadro> quadros;
    for (const LeituraQuadro &leitura : leituras)
        if (leitura.Natureza == LeituraQuadro::Tipo::Quadro || leitura.Natureza == LeituraQuadro::Tipo::ErroDispositivo)
            quadros.push_back(leitura);
    return quadros;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    // The first byte is the size of the pieces.
    const std::size_t pedaco = std::size_t(dados[0] % 16) + 1;
    const std::span<const std::uint8_t> fluxo(dados + 1, tamanho - 1);

    LeitorQuadros inteiro;
    const std::vector<LeituraQuadro> deUmaVez = inteiro.Processa(fluxo);
    LeitorQuadros aosPedacos;
    std::vector<LeituraQuadro> emPedacos;
    for (std::size_t i = 0; i < fluxo.size(); i += pedaco) {
        const std::vector<LeituraQuadro> parte = aosPedacos.Processa(fluxo.subspan(i, std::min(pedaco, fluxo.size() - i)));
        emPedacos.insert(emPedacos.end(), parte.begin(), parte.end());
    }

    long long emQuadros = 0;
    for (const LeituraQuadro &leitura : deUmaVez) {
        Verifica(leitura.Tamanho >= 0 && leitura.Tamanho <= LeitorQuadros::TamanhoMaximo);
        if (leitura.Natureza != LeituraQuadro::Tipo::Quadro && leitura.Natureza != LeituraQuadro::Tipo::ErroDispositivo)
            continue;
        const std::span<const std::uint8_t> q = leitura.Conteudo();
        Verifica(q.size() == std::size_t(q[PosTamanho]) + TamanhoMoldura);
        Verifica(q[0] == InicioQuadro && q.back() == FimQuadro && q[q.size() - 2] == ChecksumDe(q));
        emQuadros += leitura.Tamanho;
    }
    const ContagemQuadros &c = inteiro.Contagem();
    Verifica(emQuadros + c.BytesDescartados + (long long)inteiro.Pendente().size() == (long long)fluxo.size());

    const std::vector<LeituraQuadro> a = SemRuido(deUmaVez);
    const std::vector<LeituraQuadro> b = SemRuido(emPedacos);
    Verifica(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        Verifica(a[i].Natureza == b[i].Natureza && a[i].Erro == b[i].Erro && a[i].Bytes == b[i].Bytes);
    Verifica(aosPedacos.Contagem().Quadros == c.Quadros && aosPedacos.Contagem().Danificados == c.Danificados);
    return 0;
}
