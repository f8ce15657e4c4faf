// Writes the program's three short tones as 16-bit mono wave files into the
// folder given: "bass.wav" (the force signal), "bipp.wav" (each second of a
// countdown's end) and "bipg.wav" (the countdown's last word).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Taxa = 22050;

struct Tom {
    const char *arquivo;
    double hertz;
    double segundos;
    double volume;
};

void Escreve16(std::ofstream &f, std::uint16_t v) { f.put(char(v & 0xFF)).put(char(v >> 8)); }
void Escreve32(std::ofstream &f, std::uint32_t v)
{
    Escreve16(f, std::uint16_t(v & 0xFFFF));
    Escreve16(f, std::uint16_t(v >> 16));
}

bool Grava(const std::string &pasta, const Tom &tom)
{
    const int amostras = int(tom.segundos * Taxa);
    const int rampa = Taxa / 200; // 5 ms in and out, so the tone does not click
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(amostras));
    for (int i = 0; i < amostras; ++i) {
        const double envelope = std::min({1.0, double(i) / rampa, double(amostras - 1 - i) / double(rampa)});
        const double t = double(i) / Taxa;
        // A touch of the second harmonic makes the low tone audible on small speakers.
        const double onda = std::sin(2 * std::numbers::pi * tom.hertz * t)
                            + 0.3 * std::sin(4 * std::numbers::pi * tom.hertz * t);
        pcm[std::size_t(i)] = std::int16_t(std::lround(32767 * tom.volume * envelope * onda / 1.3));
    }
    std::ofstream f(pasta + "/" + tom.arquivo, std::ios::binary);
    const std::uint32_t bytes = std::uint32_t(amostras * 2);
    f.write("RIFF", 4);
    Escreve32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Escreve32(f, 16);
    Escreve16(f, 1); // PCM
    Escreve16(f, 1); // mono
    Escreve32(f, Taxa);
    Escreve32(f, Taxa * 2);
    Escreve16(f, 2);
    Escreve16(f, 16);
    f.write("data", 4);
    Escreve32(f, bytes);
    for (std::int16_t v : pcm)
        Escreve16(f, std::uint16_t(v));
    return bool(f);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: gera-sons PASTA\n");
        return 2;
    }
    const Tom tons[] = {
        {"bass.wav", 196.0, 0.18, 0.7},
        {"bipp.wav", 880.0, 0.09, 0.6},
        {"bipg.wav", 1318.5, 0.45, 0.6},
    };
    for (const Tom &tom : tons)
        if (!Grava(argv[1], tom)) {
            std::fprintf(stderr, "gera-sons: não foi possível gravar %s\n", tom.arquivo);
            return 1;
        }
    return 0;
}
