#pragma once
// The calibration of the selected transducer at the selected frequency as
// flows without a window: "Calibrar" and "Remover Calibração", "Editar",
// "Tara" and "Remover Tara", "Zerar". Each flow asks and reports through the
// message service, runs its series on the interface's port while telling a
// progress callback, and writes the transducer's slot with its mirror in the
// settings. Whether the slot is calibrated and tared is kept here as state;
// the window shows it on the buttons and never reads it back from them.
//
// The window's refresh calls Refresca, which mirrors the slot into the
// settings, reads the state from there and takes the live reading without
// waiting for the interface.

#include "LeituraInterface.h"
#include "Mensagens.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class TabelaDados;

class FluxosCalibracao {
public:
    // What the form holds when a flow starts or the refresh runs.
    struct Campos {
        QString transdutor;     // the transducer selected; empty: the stored one
        QString frequencia;     // the frequency selector's text, which gives the slot
        QString carga;          // the known load of "Calibrar", kgf
        QString indice;         // the index as its field shows it
        QString cargaCorrigida; // the live corrected load, which "Tara" keeps
    };

    // What the calibration buttons and fields show.
    struct Estado {
        bool calibrado = false; // "Remover Calibração" instead of "Calibrar"
        bool tara = false;      // "Remover Tara" instead of "Tara"
        QString indice;         // the index field
        QString valorZero;      // the tare field
    };

    // How a flow left the window.
    struct Desfecho {
        bool retomaLeitura = true;   // false: a failure was reported and the refresh waits for the next action
        bool focaTransdutor = false; // the transducer selector takes the focus
    };

    // Told while a series runs: how many readings it takes, each reading
    // taken, and its end (also when it failed).
    struct Progresso {
        std::function<void(int leituras)> inicio;
        std::function<void(int feitas)> leitura;
        std::function<void()> fim;
    };

    // `pai`: the window the boxes belong to (none for the command line).
    // `portaInterface`: the main window's port, opened here when it is
    // closed, at `nomePorta`.
    FluxosCalibracao(TabelaDados &tbeqp, Mensagens &mensagens, TPorta &portaInterface, QString nomePorta,
                     QWidget *pai = nullptr);

    // Called whenever the state changed.
    std::function<void(const Estado &)> AoMudar;
    // No transducer is registered: the registry opens, and the flow goes on when it closes.
    std::function<void()> AbreCadastro;
    Progresso progresso;

    const Estado &Atual() const { return m_estado; }

    // One pass of the window's refresh: the slot of `campos` mirrored into
    // the settings (or every index 1 without a transducer), the state read
    // from there, and the raw reading once one came.
    std::optional<std::uint32_t> Refresca(const Campos &campos);

    // "Calibrar", or "Remover Calibração" when the slot is calibrated.
    Desfecho Calibra(const Campos &campos);
    // "Editar": a new no-load reading, then the index typed by the user.
    Desfecho Edita(const Campos &campos);
    // "Tara" keeps the corrected load as the slot's tare; "Remover Tara" clears it.
    Desfecho Tara(const Campos &campos);
    // "Zerar": a new no-load reading with the index as it is.
    Desfecho Zera(const Campos &campos);

private:
    // The transducer named (or the stored one) made current; false when there is none.
    bool Localiza(const QString &transdutor);
    // The transducer is found, else the user is told (and the registry opens when none exists).
    std::optional<Desfecho> ConfereTransdutor(const Campos &campos);
    // The port open and the interface configured as for an evaluation start, purged.
    bool PreparaPorta(int frequenciaHz, bool zerando);
    ResultadoSerie Serie(int frequenciaHz, bool semConfigurar);
    // "Zerar" and the first half of "Editar": a no-load series written to the
    // slot with the index as it is. The mean, or nothing once a failure was reported.
    std::optional<double> NovoZero(const Campos &campos);
    Desfecho AvisaSerie(FalhaSerie falha, bool comPonto);
    Desfecho FalhaGravacao();
    void Aviso(const QString &titulo, const QString &texto, Icone icone);
    void Muda(const Estado &estado);

    TabelaDados &m_tbeqp;
    Mensagens &m_mensagens;
    TPorta &m_porta;
    QWidget *m_pai;
    LeituraAoVivo m_leitura;
    TQuadro m_quadro{};
    Estado m_estado;
};
