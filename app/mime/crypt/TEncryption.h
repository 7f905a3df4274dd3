#pragma once
// Password encipherment of attachments: the file is base64-coded, then each
// line is enciphered with DES in ECB mode and written as upper-case hexadecimal
// (16 digits per 8-byte block). Deciphering reverses the steps; the base64
// decoder drops the zero bytes that completed each line's last block.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace ondrel {

class Progress;

class TEncryption {
public:
    std::uint8_t Action = 0; // 0 encipher, 1 decipher; set by the file operations
    QString Key;             // the password; at most 8 characters are used, empty selects the default key
    QString InputFile;
    QString OutputFile;

    // Base64-codes InputFile and enciphers it line by line into OutputFile; false on an I/O error.
    bool EncipherFile(Progress *progress = nullptr);
    // Deciphers InputFile line by line and base64-decodes the result into OutputFile; false on an I/O error.
    bool DecipherFile(Progress *progress = nullptr);

    // Enciphers (Action 0) or deciphers (Action 1) text in 8-byte blocks, the last completed with zero bytes.
    QByteArray cipherText(QByteArrayView text) const;
    // One enciphered line: the cipher bytes of line as hexadecimal text.
    QByteArray encipherLine(QByteArrayView line) const;
    // The bytes of one enciphered line (non-hexadecimal characters skipped, trailing zero bytes dropped).
    QByteArray decipherLine(QByteArrayView hexLine) const;

    // Two upper-case hexadecimal digits per byte.
    static QByteArray toHex(QByteArrayView bytes);
    // The 8 key bytes of a password: its first 8 characters, zero bytes after a shorter one; empty: the default key.
    static std::array<std::uint8_t, 8> keyBytes(const QString &password);
};

// The key used for an empty password: the [mime] cryptkey setting of the user file, else a fixed 8-character default.
QString DefaultCryptKey();
// The built-in default key (the setting's default value).
QString BuiltInCryptKey();
// Caption of the progress window while enciphering: "Encrypting message. Bytes processed:".
QString EncryptingMessageCaption();
// Caption of the progress window while deciphering: "Decrypting message. Bytes processed:".
QString DecryptingMessageCaption();

} // namespace ondrel
