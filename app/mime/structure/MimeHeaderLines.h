#pragma once
// Reading the MIME fields of header lines. Each extractor takes one header line
// whose continuation lines are already joined to it (UnfoldHeaderLines) and
// returns a string; blanks after the field's colon are skipped. Parameters
// follow RFC 2045 section 5.1 (quoted strings), RFC 2231 (charset'language'
// %-escapes, *0 *1 ... continuations) and RFC 2047 encoded words in values.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace ondrel {

// What the type and encoding extractors return for a line that is not their field.
inline constexpr char kNotThisField[] = "LINEAINCORRECTA";

// Joins every continuation line (beginning with a blank or tab) to the line before it (RFC 5322 section 2.2.3).
QList<QByteArray> UnfoldHeaderLines(const QList<QByteArray> &lines);
// The main type of a Content-Type line, upper case; "LINEAINCORRECTA" for another line.
QString MimeTypeOfHeader(QByteArrayView line);
// The subtype after the first "/" of the line's type, upper case; "UNKNOWN" without "/".
QString MimeSubtypeOfHeader(QByteArrayView line);
// The value of a Content-Transfer-Encoding line, upper case, trailing blanks kept; "LINEAINCORRECTA" otherwise.
QString MimeEncodingOfHeader(QByteArrayView line);
// The decoded name parameter of the line; empty when absent.
QString MimeParamName(QByteArrayView line);
// The charset parameter of the line as written; empty when absent.
QString MimeParamCharset(QByteArrayView line);
// The value of a Content-Description line up to ";" as written; empty otherwise.
QString MimeDescriptionOfHeader(QByteArrayView line);
// The value of a Content-ID line up to ";" as written; empty otherwise.
QString MimeContentIdOfHeader(QByteArrayView line);
// The character before the first ".", the "." and the character after it; empty without ".".
QString MimeVersionOfHeader(QByteArrayView line);
// "--" + the boundary parameter of the line; empty when absent.
QString MimeBoundaryOfHeader(QByteArrayView line);
// The decoded value of parameter attribute (case-insensitive) of a header line's value; empty when absent.
QString MimeParameter(QByteArrayView line, QByteArrayView attribute);
// True when the line begins (case-insensitively) with field, a field name with its colon.
bool IsHeaderField(QByteArrayView line, QByteArrayView field);

} // namespace ondrel
