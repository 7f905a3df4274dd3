#include "mime/structure/MimeHeaderLines.h"

#include "mime/headers/EncodedWords.h"

#include <map>

namespace ondrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool startsWithNoCase(QByteArrayView line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The value of the line after its field name and colon, leading blanks skipped.
QByteArrayView fieldValue(QByteArrayView line, QByteArrayView field)
{
    QByteArrayView v = line.sliced(field.size());
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    return v;
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (isBlank(v.front()) || v.front() == '\r' || v.front() == '\n'))
        v = v.sliced(1);
    while (!v.isEmpty() && (isBlank(v.back()) || v.back() == '\r' || v.back() == '\n'))
        v.chop(1);
    return v;
}

// The type/subtype token of a line: after the colon (when there is one) up to ";".
QByteArrayView typeToken(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    QByteArrayView v = colon >= 0 ? line.sliced(colon + 1) : line;
    const qsizetype semi = v.indexOf(';');
    if (semi >= 0)
        v = v.first(semi);
    v = trimmed(v);
    // A comment or anything after a blank is not part of the token.
    for (qsizetype i = 0; i < v.size(); ++i)
        if (isBlank(v[i]) || v[i] == '(')
            return v.first(i);
    return v;
}

// The value of a line of field up to ";" as written; empty for another field.
QString valueUpToSemicolon(QByteArrayView line, QByteArrayView field)
{
    if (!startsWithNoCase(line, field))
        return {};
    QByteArrayView v = fieldValue(line, field);
    const qsizetype semi = v.indexOf(';');
    return QString::fromLatin1(semi >= 0 ? v.first(semi) : v);
}

QString upperLatin1(QByteArrayView v) { return QString::fromLatin1(v).toUpper(); }

QByteArray percentDecoded(QByteArrayView v) { return QByteArray::fromPercentEncoding(v.toByteArray()); }

struct RawParameter {
    bool found = false;
    bool extended = false; // RFC 2231 form
    QByteArray charset;
    QByteArray value;      // plain: as written, quotes removed; extended: the decoded bytes
};

// Walks the "; attribute=value" list after the first ";" of line and gathers attribute.
RawParameter findParameter(QByteArrayView line, QByteArrayView attribute)
{
    RawParameter plain;
    std::map<int, std::pair<QByteArray, bool>> sections; // number -> (value, %-encoded)
    QByteArray single;                                   // attribute* (one encoded section)
    bool haveSingle = false;

    qsizetype i = line.indexOf(';');
    if (i < 0)
        return plain;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ';' || isBlank(line[i]) || line[i] == '\r' || line[i] == '\n'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && line[i] != '=' && line[i] != ';')
            ++i;
        const QByteArrayView name = trimmed(line.sliced(nameStart, i - nameStart));
        if (i >= n || line[i] == ';')
            continue; // an attribute without value
        ++i;          // '='
        while (i < n && isBlank(line[i]))
            ++i;
        QByteArray value;
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < n)
                    ++i;
                value.append(line[i]);
                ++i;
            }
            ++i; // closing quote
            while (i < n && line[i] != ';')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != ';')
                ++i;
            value = trimmed(line.sliced(start, i - start)).toByteArray();
        }

        if (name.compare(attribute, Qt::CaseInsensitive) == 0) {
            if (!plain.found) {
                plain.found = true;
                plain.value = value;
            }
            continue;
        }
        if (name.size() <= attribute.size() || name[attribute.size()] != '*'
            || name.first(attribute.size()).compare(attribute, Qt::CaseInsensitive) != 0)
            continue;
        QByteArrayView rest = name.sliced(attribute.size() + 1);
        if (rest.isEmpty()) {
            if (!haveSingle) {
                haveSingle = true;
                single = value;
            }
            continue;
        }
        const bool encoded = rest.endsWith('*');
        if (encoded)
            rest.chop(1);
        bool ok = false;
        const int number = rest.toByteArray().toInt(&ok);
        if (ok && number >= 0 && number < 1000 && !sections.count(number))
            sections[number] = {value, encoded};
    }

    RawParameter ext;
    auto takeCharset = [&](const QByteArray &first) -> QByteArray {
        const qsizetype q1 = first.indexOf('\'');
        const qsizetype q2 = q1 >= 0 ? first.indexOf('\'', q1 + 1) : -1;
        if (q2 < 0)
            return first;
        ext.charset = first.left(q1);
        return first.mid(q2 + 1);
    };
    if (haveSingle) {
        ext.found = ext.extended = true;
        ext.value = percentDecoded(takeCharset(single));
        return ext;
    }
    if (!sections.empty() && sections.begin()->first == 0) {
        ext.found = ext.extended = true;
        int expected = 0;
        for (const auto &[number, piece] : sections) {
            if (number != expected++)
                break;
            QByteArray text = piece.first;
            if (number == 0 && piece.second)
                text = takeCharset(text);
            ext.value += piece.second ? percentDecoded(text) : text;
        }
        return ext;
    }
    return plain;
}

} // namespace

QList<QByteArray> UnfoldHeaderLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> out;
    out.reserve(lines.size());
    for (const QByteArray &line : lines) {
        if (!line.isEmpty() && isBlank(line.front()) && !out.isEmpty() && !out.back().isEmpty())
            out.back() += line;
        else
            out.append(line);
    }
    return out;
}

bool IsHeaderField(QByteArrayView line, QByteArrayView field) { return startsWithNoCase(line, field); }

QString MimeTypeOfHeader(QByteArrayView line)
{
    if (!startsWithNoCase(line, "CONTENT-TYPE:"))
        return QString::fromLatin1(kNotThisField);
    QByteArrayView v = typeToken(line);
    const qsizetype slash = v.indexOf('/');
    if (slash >= 0)
        v = v.first(slash);
    return upperLatin1(v);
}

QString MimeSubtypeOfHeader(QByteArrayView line)
{
    const QByteArrayView v = typeToken(line);
    const qsizetype slash = v.indexOf('/');
    if (slash < 0)
        return QStringLiteral("UNKNOWN");
    return upperLatin1(v.sliced(slash + 1));
}

QString MimeEncodingOfHeader(QByteArrayView line)
{
    static constexpr QByteArrayView field("CONTENT-TRANSFER-ENCODING:");
    if (!startsWithNoCase(line, field))
        return QString::fromLatin1(kNotThisField);
    QByteArrayView v = fieldValue(line, field);
    const qsizetype slash = v.indexOf('/');
    if (slash >= 0)
        v = v.first(slash);
    return upperLatin1(v);
}

QString MimeParameter(QByteArrayView line, QByteArrayView attribute)
{
    const RawParameter p = findParameter(line, attribute);
    if (!p.found)
        return {};
    if (p.extended)
        return DecodeCharset(p.value, p.charset.isEmpty() ? QByteArrayView("UTF-8") : QByteArrayView(p.charset));
    return DecodeHeaderWordsText(p.value);
}

QString MimeParamName(QByteArrayView line) { return MimeParameter(line, "name"); }

QString MimeParamCharset(QByteArrayView line)
{
    const RawParameter p = findParameter(line, "charset");
    return p.found ? QString::fromLatin1(p.value) : QString();
}

QString MimeDescriptionOfHeader(QByteArrayView line) { return valueUpToSemicolon(line, "CONTENT-DESCRIPTION:"); }

QString MimeContentIdOfHeader(QByteArrayView line) { return valueUpToSemicolon(line, "CONTENT-ID:"); }

QString MimeVersionOfHeader(QByteArrayView line)
{
    const qsizetype dot = line.indexOf('.');
    if (dot < 0)
        return {};
    const qsizetype from = qMax<qsizetype>(0, dot - 1);
    return QString::fromLatin1(line.sliced(from, qMin<qsizetype>(dot + 2, line.size()) - from));
}

QString MimeBoundaryOfHeader(QByteArrayView line)
{
    const RawParameter p = findParameter(line, "boundary");
    if (!p.found || p.value.isEmpty())
        return {};
    return QStringLiteral("--") + QString::fromLatin1(p.value);
}

} // namespace ondrel
