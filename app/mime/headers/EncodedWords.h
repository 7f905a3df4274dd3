#pragma once
// RFC 2047 encoded words ("=?charset?B|Q?text?=") in header values.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ondrel {

// Decodes the encoded words of value to their bytes (charsets ignored); text between words is kept as written.
QByteArray DecodeHeaderWords(QByteArrayView value);
// Decodes value to text: each word by its charset, blanks between adjacent words dropped (RFC 2047 section 6.2),
// other bytes as UTF-8 when valid, else by fallbackCharset.
QString DecodeHeaderWordsText(QByteArrayView value, QByteArrayView fallbackCharset = "ISO-8859-1");
// Text of bytes in the named charset (an unknown name: UTF-8 when valid, else fallbackCharset).
QString DecodeCharset(QByteArrayView bytes, QByteArrayView charset, QByteArrayView fallbackCharset = "ISO-8859-1");

} // namespace ondrel
