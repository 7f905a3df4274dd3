#include "ui/reply/AddressList.h"

#include "mime/headers/EncodedWords.h"
#include "mime/structure/MimeNames.h"

namespace ondrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes as text: UTF-8 when valid, else Latin-1.
QString bytesText(QByteArrayView bytes)
{
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

// One entry (between separating commas) reduced to its bare address: the text inside the last pair of angle
// brackets outside quotes and comments, else the entry without its comments; a source route "@a,@b:" goes.
QString bareAddress(QByteArrayView entry)
{
    QByteArray plain;  // the entry outside comments
    QByteArray angled; // the last <...> outside quotes and comments
    bool inQuote = false, inAngle = false, hadAngle = false;
    int depth = 0;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == '\\' && i + 1 < entry.size() && (inQuote || depth > 0)) {
            if (depth == 0) {
                (inAngle ? angled : plain) += c;
                (inAngle ? angled : plain) += entry[i + 1];
            }
            ++i;
            continue;
        }
        if (depth > 0) {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            continue;
        }
        if (inQuote) {
            if (c == '"')
                inQuote = false;
            (inAngle ? angled : plain) += c;
            continue;
        }
        switch (c) {
        case '(':
            depth = 1;
            continue;
        case '"':
            inQuote = true;
            (inAngle ? angled : plain) += c;
            continue;
        case '<':
            inAngle = true;
            hadAngle = true;
            angled.clear();
            continue;
        case '>':
            inAngle = false;
            continue;
        default:
            (inAngle ? angled : plain) += c;
        }
    }
    QByteArray address = hadAngle ? angled : plain;
    // A source route (RFC 5322 obs-route) ends at the first colon outside quotes.
    if (address.trimmed().startsWith('@')) {
        const qsizetype colon = address.indexOf(':');
        address = colon < 0 ? QByteArray() : address.mid(colon + 1);
    }
    QByteArray out;
    out.reserve(address.size());
    bool quoted = false;
    for (const char c : address) {
        if (c == '"')
            quoted = !quoted;
        // Blanks between the words of a bare address carry no meaning; controls never reach a command.
        if (uchar(c) < 0x20 || c == 0x7f || (!quoted && isBlank(c)) || c == '<' || c == '>')
            continue;
        out += c;
    }
    return bytesText(out);
}

void addEntry(QList<ReplyAddress> &out, QByteArrayView entry)
{
    const QString bare = bareAddress(entry);
    if (bare.isEmpty())
        return;
    out.append({DisplayText(DecodeHeaderWordsText(entry)).trimmed(), bare});
}

} // namespace

QByteArray HeaderFieldValue(const QList<QByteArray> &full, QByteArrayView name, bool *found)
{
    const QByteArray prefix = name.toByteArray().toUpper() + ':';
    qsizetype i = 0;
    while (i < full.size() && !full.at(i).toUpper().startsWith(prefix))
        ++i;
    if (found)
        *found = i < full.size();
    if (i >= full.size())
        return {};
    QByteArray value = full.at(i).mid(prefix.size());
    // A folded field goes on in lines that begin with a blank.
    for (++i; i < full.size(); ++i) {
        const QByteArray &line = full.at(i);
        if (line.isEmpty() || (line.at(0) != ' ' && line.at(0) != '\t'))
            break;
        value += line;
    }
    return value;
}

QList<ReplyAddress> ParseAddressList(QByteArrayView value)
{
    QList<ReplyAddress> out;
    bool inQuote = false, inAngle = false, inLiteral = false;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && (inQuote || depth > 0)) {
            ++i;
            continue;
        }
        if (depth > 0) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            continue;
        }
        if (inQuote) {
            inQuote = c != '"';
            continue;
        }
        if (inLiteral) {
            inLiteral = c != ']'; // a domain literal ("[IPv6:::1]") holds colons
            continue;
        }
        if (c == '(')
            depth = 1;
        else if (c == '[')
            inLiteral = true;
        else if (c == '"')
            inQuote = true;
        else if (c == '<')
            inAngle = true;
        else if (c == '>')
            inAngle = false;
        else if (!inAngle && c == ':') {
            // "name:" opens a group: the name is no address, the members follow.
            start = i + 1;
        } else if (!inAngle && (c == ',' || c == ';')) {
            addEntry(out, value.sliced(start, i - start));
            start = i + 1;
        }
    }
    addEntry(out, value.sliced(start));
    return out;
}

QList<QByteArray> MessageIdsOf(QByteArrayView value)
{
    QList<QByteArray> ids;
    qsizetype pos = 0;
    while ((pos = value.indexOf('<', pos)) >= 0) {
        const qsizetype end = value.indexOf('>', pos);
        if (end < 0)
            break;
        QByteArray id;
        for (const char c : value.sliced(pos + 1, end - pos - 1))
            if (uchar(c) > 0x20 && c != 0x7f && c != '<')
                id += c;
        if (!id.isEmpty())
            ids << '<' + id + '>';
        pos = end + 1;
    }
    return ids;
}

} // namespace ondrel
