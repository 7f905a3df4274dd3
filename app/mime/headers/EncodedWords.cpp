#include "mime/headers/EncodedWords.h"

#include "mime/coders/Base64.h"
#include "mime/coders/QPLine.h"

#include <QList>
#include <QStringDecoder>

namespace ondrel {

namespace {

// One piece of a header value: plain text as written, or a decoded encoded word.
struct Piece {
    bool word = false;
    QByteArray charset; // words only, without an RFC 2231 language suffix
    QByteArray bytes;
};

QByteArray decodeWordText(char letter, QByteArrayView text)
{
    if (letter == 'B' || letter == 'b')
        return Base64DecodeString(text);
    if (letter == 'Q' || letter == 'q') {
        // "_" stands for a space; an escaped underscore (=5F) stays an underscore.
        QByteArray spaced = text.toByteArray();
        spaced.replace('_', ' ');
        QByteArray out;
        qpDecodeLine(spaced, out);
        return out;
    }
    return text.toByteArray();
}

// Splits value into pieces. A "=?" that does not open "=?charset?X?" is plain text;
// a word without its closing "?=" is dropped with the rest of the value.
QList<Piece> split(QByteArrayView value)
{
    QList<Piece> pieces;
    auto plain = [&pieces](QByteArrayView text) {
        if (text.isEmpty())
            return;
        if (pieces.isEmpty() || pieces.last().word)
            pieces.append(Piece{});
        pieces.last().bytes.append(text);
    };
    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = value.indexOf("=?", i);
        if (start < 0) {
            plain(value.sliced(i));
            break;
        }
        plain(value.sliced(i, start - i));
        const qsizetype q1 = value.indexOf('?', start + 2);
        if (q1 < 0 || q1 + 2 >= n || value.at(q1 + 2) != '?') {
            plain(value.sliced(start, 2));
            i = start + 2;
            continue;
        }
        const char letter = value.at(q1 + 1);
        const qsizetype textStart = q1 + 3;
        const qsizetype close = value.indexOf("?=", textStart);
        if (close < 0)
            break; // still open at the end of the value
        QByteArrayView charset = value.sliced(start + 2, q1 - start - 2);
        if (const qsizetype star = charset.indexOf('*'); star >= 0)
            charset = charset.first(star);
        pieces.append(Piece{true, charset.toByteArray(),
                            decodeWordText(letter, value.sliced(textStart, close - textStart))});
        i = close + 2;
    }
    return pieces;
}

bool isBlank(QByteArrayView text)
{
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (quint8(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray DecodeHeaderWords(QByteArrayView value)
{
    if (value.indexOf("=?") < 0)
        return value.toByteArray();
    QByteArray out;
    for (const Piece &p : split(value))
        out.append(p.bytes);
    return out;
}

QString DecodeCharset(QByteArrayView bytes, QByteArrayView charset, QByteArrayView fallbackCharset)
{
    // Stateless: an incomplete sequence at the end is an error, not held back for more input.
    constexpr auto Flags = QStringDecoder::Flag::Stateless;
    if (!charset.isEmpty()) {
        QStringDecoder dec(charset.toByteArray().constData(), Flags);
        if (dec.isValid())
            return dec.decode(bytes);
    }
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, Flags);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (!fallbackCharset.isEmpty()) {
        QStringDecoder dec(fallbackCharset.toByteArray().constData(), Flags);
        if (dec.isValid())
            return dec.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

QString DecodeHeaderWordsText(QByteArrayView value, QByteArrayView fallbackCharset)
{
    if (value.indexOf("=?") < 0)
        return DecodeCharset(value, {}, fallbackCharset);
    const QList<Piece> pieces = split(value);
    QString out;
    qsizetype i = 0;
    while (i < pieces.size()) {
        const Piece &p = pieces.at(i);
        if (!p.word) {
            // Blanks between two encoded words are not part of the text.
            const bool between = i > 0 && i + 1 < pieces.size() && isBlank(p.bytes);
            if (!between)
                out += DecodeCharset(p.bytes, {}, fallbackCharset);
            ++i;
            continue;
        }
        // Adjacent words of one charset are decoded together: a character may be split between them.
        QByteArray bytes = p.bytes;
        qsizetype j = i + 1;
        for (;;) {
            qsizetype k = j;
            if (k < pieces.size() && !pieces.at(k).word && isBlank(pieces.at(k).bytes))
                ++k;
            if (k < pieces.size() && pieces.at(k).word
                && pieces.at(k).charset.compare(p.charset, Qt::CaseInsensitive) == 0) {
                bytes += pieces.at(k).bytes;
                j = k + 1;
            } else {
                break;
            }
        }
        out += DecodeCharset(bytes, p.charset, fallbackCharset);
        i = j;
    }
    return out;
}

} // namespace ondrel
