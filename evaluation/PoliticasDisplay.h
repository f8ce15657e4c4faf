#pragma once
// What the live display of a running evaluation decides besides drawing, kept
// apart from the window so it can be tested and reused: the force axis that
// only widens, the peak marks of each batch, the rotating set of overlaid
// per-contraction curves, and the signal (tone and colours) at the force
// thresholds. Values are in the display's unit (kgf or N) unless told.

#include "ConfiguracaoTeste.h"
#include "PainelAvaliacao.h"

#include <array>
#include <optional>
#include <vector>

// The range of the live curve and of the per-contraction curves. Neither
// ever shrinks during a test: each widens to the largest magnitude plotted.
class EscalaAoVivo {
public:
    // The starting range ("Escala") and the room kept above the largest
    // magnitude for the peak marks when they are on.
    void Zera(const ConfiguracaoTeste &cfg);
    // A point of the live curve: the new limit of the force axis (± it) once
    // a magnitude reached the range.
    std::optional<double> Ponto(double valor);
    // A point of a per-contraction curve: the new top of those charts once
    // their largest value grew.
    std::optional<double> PontoContracao(double valor);

    double Escala() const { return m_escala; }
    double MaxPositivo() const { return m_maxPositivo; }
    double MaxNegativo() const { return m_maxNegativo; }

private:
    double m_escala = 15;
    double m_folgaMarcas = 0;
    double m_maxPositivo = 0;
    double m_maxNegativo = 0;
    double m_maxContracao = 0;
};

// The peak marks of the live curve: at the end of every batch a mark of the
// largest positive value so far, and of the largest negative one where
// contrary contractions count; once two seconds of samples were shown, the
// oldest marks go as new ones come.
class MarcasPico {
public:
    struct Lote {
        double positivo = 0;
        std::optional<double> negativo; // shown as −negativo
        int remover = 0;                // oldest marks to take away
    };

    void Zera(const ConfiguracaoTeste &cfg, int tamanhoLote);
    // A sample shown; the marks of its batch when it ends one (and the marks are on).
    std::optional<Lote> Amostra(const EscalaAoVivo &escala);

private:
    bool m_ligadas = false;
    bool m_doisSentidos = false;
    int m_tamanhoLote = 1;
    int m_doisSegundos = 0;
    int m_amostras = 0;
};

// The per-contraction curves of one chart: a fixed set of series drawn in
// turn, the one being drawn and the last few kept on screen.
class RodizioCurvas {
public:
    static constexpr int Series = 102;

    void Zera();
    int Atual() const { return m_atual; }
    const std::vector<int> &Mostradas() const { return m_mostradas; }
    // A contraction ended: the next series is drawn, and of those shown only
    // the last `manter` (at least one) stay. Gives the series to clear, the
    // new one first.
    std::vector<int> Proxima(int manter);

private:
    int m_atual = 0;
    std::vector<int> m_mostradas{0};
};

// The signal at the thresholds, on every sample once the test started: with
// "SMin" the tone at or above the lower threshold and the signalled label red
// (both labels back to neutral below it); with "SMax" the tone at or below the
// upper threshold and the signalled label green (above it, a label not red
// goes back to neutral). Inside the band both apply, so the tone is asked for
// twice and the label ends green.
class SinalizacaoForca {
public:
    enum class CorRotulo { Neutra, Vermelha, Verde };
    // The force labels: kgf and N; the signalled one follows "ForcaSinaliza".
    enum Rotulo { Kgf, Newton };
    struct Sinal {
        int toques = 0; // times the tone is asked for
        std::array<std::optional<CorRotulo>, 2> cores; // new colours of the labels
    };

    void Zera(const ConfiguracaoTeste &cfg);
    // `forca`: the magnitude in kgf, as the thresholds are.
    Sinal Forca(double forca);

private:
    bool m_min = false;
    bool m_max = false;
    double m_limiteMin = 0;
    double m_limiteMax = 0;
    Rotulo m_sinalizado = Kgf;
    std::array<bool, 2> m_vermelho{};
};

// The colour of a live point: the static chart of "4i" draws the points
// against the direction green.
Cor CorPontoAoVivo(const ConfiguracaoTeste &cfg, Cor cor);
