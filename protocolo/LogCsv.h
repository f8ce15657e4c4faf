#pragma once
// The run log "Salvar" writes: a semicolon-separated file for a spreadsheet,
// in Windows-1252 with CRLF line ends and the decimal comma, the calibration
// in use over one line per kept sample.

#include "AquisicaoProtocolo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// "Log-ddmmyy-hhmm.csv" of the moment.
QString NomeArquivoLog(const QDateTime &momento);

// The whole file: nine header lines, then records 1 .. NumAmostras.
// `textoCarga` is the load as its box shows it.
QByteArray ConteudoLogCsv(const AquisicaoProtocolo &aquisicao, const QString &textoCarga);

// Writes the log in `pasta` when it can, else in `pastaReserva` (a tool
// installed where its user may not write). An existing file of the same name
// is replaced.
struct GravacaoLog {
    bool Ok = false;
    QString Caminho; // where the file went, or the file that failed
    bool NaReserva = false;
    QString Erro;
};
GravacaoLog GravaLogCsv(const QByteArray &conteudo, const QString &nome, const QString &pasta,
                        const QString &pastaReserva);
