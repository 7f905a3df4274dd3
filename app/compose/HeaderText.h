#pragma once
// Header values of the outgoing message: never a CR, LF or NUL from the user, lines of at most
// 998 octets (longer ones folded at blanks), text in the configured charset, and 8-bit text
// either translated (the character table) or, with [mime] encodedwords, as RFC 2047 words.

#include <QByteArray>
#include <QList>
#include <QString>

namespace ondrel {

// The text without CR, LF and NUL.
QString cleanHeaderText(const QString &text);
// The text's bytes in charset (ISO-8859-1 when the name is unknown); characters it cannot hold become "?".
QByteArray toCharset(const QString &text, const QString &charset);
// An unstructured header value (a subject): encoded words "=?charset?B?...?=" of at most 75
// characters for each run of words holding characters above 126; plain words stay.
QByteArray encodeHeaderWords(const QString &text, const QString &charset);
// An address list ("Name <a@b>, c@d"): each display name holding characters above 126 encoded as words.
QByteArray encodeAddressNames(const QString &list, const QString &charset);
// One header line (without its CR LF) as lines of at most 998 octets: folded before a blank where
// there is one, else cut (continuation lines begin with a blank).
QList<QByteArray> foldHeaderLine(const QByteArray &line);
// A MIME parameter value: as it is when it is a token, else in double quotes with \ and " escaped.
QByteArray mimeParameter(const QByteArray &value);

} // namespace ondrel
