#pragma once
// Force the simulated transducer feels, sample by sample.

#include <QString>
#include <cstdint>
#include <vector>

struct PerfilForca {
    enum class Tipo {
        Celula,    // a load cell behind a strain-gauge amplifier: smooth efforts, noise and drift
        Esforcos,  // alternating agonist (+) and antagonist (-) efforts resting exactly at no load
        Arquivo,   // kgf values from a file, one per sample, repeated
        Sequencia, // raw reading = sample number: a stream whose losses show
    };
    enum class Sentido { Alternado, Agonista, Antagonista };

    Tipo tipo = Tipo::Celula;
    Sentido sentido = Sentido::Alternado;
    double picoKgf = 20.0;
    double duracaoS = 3.0; // of one effort
    double descansoS = 2.0; // between efforts
    std::vector<double> valoresKgf;
    // The amplifier of Tipo::Celula, in raw counts: the standard deviation of
    // its Gaussian noise, the swing of the no-load reading's slow drift.
    double ruidoContagens = 3.0;
    double derivaContagens = 4.0;
    std::uint64_t semente = 20240601;

    // Force of sample `n` (counted from the start request) at `frequenciaHz`.
    double Kgf(std::uint64_t n, int frequenciaHz) const;
    // What the amplifier adds to the reading of sample `n`, in counts: 0
    // but for Tipo::Celula. The same sample always gets the same noise.
    double DesvioContagens(std::uint64_t n, int frequenciaHz) const;

    // Reads kgf values separated by line breaks, blanks or semicolons, with
    // decimal comma or point. Empty on success, else the reason.
    QString CarregaArquivo(const QString &caminho);
};
