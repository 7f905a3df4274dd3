#pragma once
// The reversible coding of the passwords kept on disk (autoconn.ini, the RAS section).
// Each byte becomes three decimal digits; a running 16-bit value k starts at the key.

#include <QString>

namespace ondrel {

struct PasswordCodingConstants {
    quint16 multiplier = 40503;  // M
    quint16 addend = 12345;      // A
    quint16 key = 15450;         // the key every caller passes
};

// The constants in use: section "Security" of the global file (passwordm, passworda,
// passwordkey) may override the defaults above.
PasswordCodingConstants passwordCodingConstants();
void setPasswordCodingConstants(const PasswordCodingConstants &c);

// Encodes a password of any length (UTF-8 bytes).
QString PasswordEncode(const QString &password, quint16 key);
// Decodes text made by PasswordEncode; digits that do not form groups of three are ignored.
QString PasswordDecode(const QString &text, quint16 key);

} // namespace ondrel
