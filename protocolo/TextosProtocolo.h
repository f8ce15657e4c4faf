#pragma once
// Texts of the tool: number formats as its settings write them ("%10.1f"),
// with the decimal comma, and the lines of the message log.

#include "untProtocolo.h"

#include <QString>
#include <QStringList>
#include <optional>

// A printf number format of the only kinds the tool writes: "%[w][.c]f" for
// decimals, "%[w]d" for whole numbers. A format read from the settings is
// text anyone can edit, so it is parsed, never handed to printf.
struct FormatoNumerico {
    int Largura = 0;
    int Casas = 6;
    bool Inteiro = false;
    static std::optional<FormatoNumerico> Le(const QString &texto);
};

// Padded with leading blanks to the width, decimal comma.
QString Formata(const FormatoNumerico &formato, double valor);
// Same for a format given as text; an unreadable format writes the value as "%10.1f" would.
QString Formata(const QString &formato, double valor);

inline const QString FormatoForcaPadrao = QStringLiteral("%10.1f");

// The force as the live boxes show it: rounded to `passo` by ArredondaPasso
// when a step is given, formatted and trimmed.
QString TextoForca(double forca, const QString &formatoForca, std::optional<double> passo);

// ---- message log ------------------------------------------------------------

constexpr int SeparadorComando = 27;
constexpr int SeparadorConexao = 23;
QString Separador(int tracos = SeparadorComando);

// Separator, title, separator.
QStringList CabecalhoBloco(const QString &titulo, int tracos = SeparadorComando);
// "Mensagem de envio:" / "Mensagem de retorno:", the frame in hexadecimal, an empty line.
QStringList LinhasEnvio(const QString &hex);
// A fixed request as the log writes frames: "%2.2x " per byte.
QString HexComando(std::string_view comando);
QStringList LinhasRetorno(const QString &hex);
// The lines of a failed reception: separator, "ERRO: " and the error text;
// for a device's configuration error (code 5) that names its parameter, the
// "Parâmetro:" line with that byte.
QStringList LinhasErro(int erroProtocolo, const TQuadroCurto &quadro);
// "Dispositivos identificados:", "Disp.     Ender." and one line per data
// byte of the identify reply: the byte in five places, two blanks, and the
// answering address in hexadecimal in five places.
QStringList LinhasIdentificacao(const TQuadroCurto &quadro);
