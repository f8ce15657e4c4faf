#pragma once
// Plays the short wave files kept beside the program ("bass.wav",
// "bipp.wav", "bipg.wav") without waiting for them. A sound still playing is
// not started again: at 600 samples a second the force signal asks for its
// tone far more often than a tone lasts. A missing file, a machine without a
// player or without audio output plays nothing, silently.

#include <QHash>
#include <QObject>
#include <QString>

class QProcess;

class Som : public QObject {
    Q_OBJECT
public:
    // `pasta`: where the wave files are (the program's folder).
    explicit Som(const QString &pasta, QObject *pai = nullptr);
    ~Som() override;

    // Starts `arquivo`; false when nothing could be started.
    bool Toca(const QString &arquivo);
    // How often `arquivo` was asked for, played or not (tests, machines without audio).
    int Pedidos(const QString &arquivo) const { return m_pedidos.value(arquivo); }

private:
    QString m_pasta;
    QString m_tocador;
    QProcess *m_processo = nullptr;
    QHash<QString, int> m_pedidos;
};
