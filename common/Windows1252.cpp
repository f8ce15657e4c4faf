/*
 * Turns each UTF-16 code unit into one byte. ASCII and 0xA0–0xFF keep their value, the 27
 * characters of 0x80–0x9F come from the table, and anything else becomes '?'.
 */
#include "Windows1252.h"

QByteArray ParaWindows1252(QStringView texto)
{
    // The characters of 0x80..0x9F, where Windows-1252 differs from Latin-1.
    static constexpr char16_t Faixa80[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        char byte = '?';
        // The C1 controls 0x80–0x9F are outside both ranges and not in the table, so they become
        // '?'. A surrogate pair gives two '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = char(c);
        } else {
            for (int k = 0; k < 32; ++k)
                if (Faixa80[k] == c && c != 0)
                    byte = char(0x80 + k);
        }
        bytes[i] = byte;
    }
    return bytes;
}
