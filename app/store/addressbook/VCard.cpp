#include "store/addressbook/VCard.h"
#include "store/addressbook/TextLines.h"

#include <QStringDecoder>

#include <algorithm>

namespace ondrel {

namespace {

struct Property {
    QByteArray name;                                 // upper case, group removed
    QList<std::pair<QByteArray, QByteArray>> params; // upper-case name, value without quotes
    QByteArray value;

    QByteArray param(const char *n) const
    {
        for (const auto &[k, v] : params)
            if (k == n)
                return v;
        return {};
    }
    // TYPE values (comma lists, repeated TYPE, and version 2.1 bare parameters).
    bool hasType(const char *t) const
    {
        for (const auto &[k, v] : params) {
            if (k != "TYPE")
                continue;
            for (const QByteArray &one : v.split(','))
                if (one.trimmed().compare(t, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    }
    // Lower is preferred: PREF=n (4.0) or TYPE=pref (3.0); 100 without preference.
    int pref() const
    {
        bool ok = false;
        const int n = param("PREF").toInt(&ok);
        if (ok && n >= 1 && n <= 100)
            return n;
        return hasType("pref") ? 1 : 100;
    }
};

QList<QByteArray> unfoldLines(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (const QByteArray &l : splitTextLines(bytes)) {
        if (!out.isEmpty() && !l.isEmpty() && (l.at(0) == ' ' || l.at(0) == '\t'))
            out.last() += l.mid(1);
        else
            out << l;
    }
    return out;
}

QByteArray decodeCaret(const QByteArray &v)
{
    if (!v.contains('^'))
        return v;
    QByteArray out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == '^' && i + 1 < v.size()) {
            const char c = v.at(i + 1);
            if (c == 'n' || c == 'N') { out += '\n'; ++i; continue; }
            if (c == '^') { out += '^'; ++i; continue; }
            if (c == '\'') { out += '"'; ++i; continue; }
        }
        out += v.at(i);
    }
    return out;
}

void addParam(Property &p, const QByteArray &raw)
{
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0) {
        const QByteArray bare = raw.trimmed().toUpper();
        if (bare.isEmpty())
            return;
        if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT")
            p.params.append({"ENCODING", bare});
        else
            p.params.append({"TYPE", bare});
        return;
    }
    QByteArray value = raw.mid(eq + 1);
    value.replace('"', QByteArray());
    p.params.append({raw.left(eq).trimmed().toUpper(), decodeCaret(value)});
}

bool parseContentLine(const QByteArray &line, Property &p)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && line.at(i) != ';' && line.at(i) != ':')
        ++i;
    if (i >= n)
        return false;
    QByteArray name = line.left(i).trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    p.name = name.toUpper();
    p.params.clear();
    while (i < n && line.at(i) == ';') {
        const qsizetype start = ++i;
        bool quoted = false;
        while (i < n && (quoted || (line.at(i) != ';' && line.at(i) != ':'))) {
            if (line.at(i) == '"')
                quoted = !quoted;
            ++i;
        }
        addParam(p, line.mid(start, i - start));
    }
    if (i >= n || line.at(i) != ':')
        return false;
    p.value = line.mid(i + 1);
    return !p.name.isEmpty();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray &v)
{
    QByteArray out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == '=' && i + 2 < v.size()) {
            const int hi = hexDigit(v.at(i + 1));
            const int lo = hexDigit(v.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += v.at(i);
    }
    return out;
}

QString valueText(const Property &p)
{
    QByteArray raw = p.value;
    if (p.param("ENCODING").compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
        raw = decodeQuotedPrintable(raw);
    const QByteArray charset = p.param("CHARSET");
    if (!charset.isEmpty()) {
        QStringDecoder dec(charset.constData());
        if (dec.isValid())
            return dec.decode(raw);
    }
    return decodeTextLine(raw);
}

QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'\\' && i + 1 < s.size()) {
            const QChar c = s.at(++i);
            out += (c == u'n' || c == u'N') ? QChar(u'\n') : c;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

// Splits at separators not escaped by a backslash, then unescapes each piece.
QStringList splitEscaped(const QString &s, QChar sep)
{
    QStringList out;
    QString piece;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'\\' && i + 1 < s.size()) {
            piece += s.at(i);
            piece += s.at(++i);
        } else if (s.at(i) == sep) {
            out << unescape(piece);
            piece.clear();
        } else {
            piece += s.at(i);
        }
    }
    out << unescape(piece);
    return out;
}

QString oneLine(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s.trimmed();
}

const Property *preferred(const QList<Property> &props, const char *name, bool (*accept)(const Property &))
{
    const Property *best = nullptr;
    for (const Property &p : props)
        if (p.name == name && accept(p) && (!best || p.pref() < best->pref()))
            best = &p;
    return best;
}

bool anyProperty(const Property &) { return true; }
bool isFax(const Property &p) { return p.hasType("fax"); }
bool notFax(const Property &p) { return !p.hasType("fax"); }

QString telValue(const Property &p)
{
    QString v = oneLine(unescape(valueText(p)));
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

bool cardEntry(const QList<Property> &props, AddressEntry &e)
{
    e = AddressEntry();
    if (const Property *p = preferred(props, "FN", anyProperty))
        e.fullName = oneLine(unescape(valueText(*p)));
    if (e.fullName.isEmpty()) {
        if (const Property *p = preferred(props, "N", anyProperty)) {
            const QStringList n = splitEscaped(valueText(*p), u';');
            QStringList parts;
            if (n.size() > 1)
                parts << n.at(1).split(u',').join(u' ');
            parts << n.at(0).split(u',').join(u' ');
            e.fullName = oneLine(parts.join(u' '));
        }
    }
    if (const Property *p = preferred(props, "EMAIL", anyProperty))
        e.email = oneLine(unescape(valueText(*p)));
    if (const Property *p = preferred(props, "TEL", notFax))
        e.phone = telValue(*p);
    if (const Property *p = preferred(props, "TEL", isFax))
        e.fax = telValue(*p);
    if (const Property *p = preferred(props, "ADR", anyProperty)) {
        const QStringList adr = splitEscaped(valueText(*p), u';');
        if (adr.size() > 3 && !oneLine(adr.at(3)).isEmpty()) {
            e.city = oneLine(adr.at(3));
        } else {
            QStringList parts;
            for (const QString &c : adr)
                if (!oneLine(c).isEmpty())
                    parts << oneLine(c);
            e.city = parts.join(QLatin1String(", "));
        }
    }
    if (const Property *p = preferred(props, "URL", anyProperty))
        e.url = oneLine(valueText(*p));
    QStringList notes;
    for (const Property &p : props)
        if (p.name == "NOTE")
            notes << oneLine(unescape(valueText(p)));
    e.comment = notes.join(u' ').trimmed();
    if (const Property *p = preferred(props, "NICKNAME", anyProperty))
        e.alias = oneLine(splitEscaped(valueText(*p), u',').value(0));
    if (e.alias.isEmpty())
        e.alias = e.fullName;
    if (e.alias.isEmpty())
        e.alias = e.email.section(u'@', 0, 0);
    return !e.alias.isEmpty() || !e.email.isEmpty();
}

QByteArray escapeText(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (c == u'\\' || c == u',' || c == u';')
            out += u'\\';
        if (c == u'\n') {
            out += QLatin1String("\\n");
            continue;
        }
        if (c == u'\r')
            continue;
        out += c;
    }
    return out.toUtf8();
}

// One content line folded after 75 octets, never inside a UTF-8 sequence.
void putLine(QByteArray &out, const QByteArray &line)
{
    qsizetype pos = 0;
    int room = 75;
    while (line.size() - pos > room) {
        qsizetype cut = pos + room;
        while (cut > pos + 1 && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += line.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = 74;
    }
    out += line.mid(pos);
    out += "\r\n";
}

} // namespace

QList<AddressEntry> parseVCards(const QByteArray &bytes)
{
    QList<AddressEntry> entries;
    const QList<QByteArray> lines = unfoldLines(bytes);
    QList<Property> props;
    bool inCard = false;
    auto flush = [&] {
        AddressEntry e;
        if (inCard && cardEntry(props, e))
            entries << e;
        props.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Property p;
        if (!parseContentLine(lines.at(i), p))
            continue;
        // Quoted-printable values of version 2.1 continue on the next line after a final "=".
        if (p.param("ENCODING").compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0) {
            while (p.value.endsWith('=') && i + 1 < lines.size()) {
                p.value.chop(1);
                p.value += lines.at(++i);
            }
        }
        const bool isCardWord = p.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
        if (p.name == "BEGIN" && isCardWord) {
            flush();
            inCard = true;
        } else if (p.name == "END" && isCardWord) {
            flush();
            inCard = false;
        } else if (inCard) {
            props << p;
        }
    }
    flush();
    return entries;
}

QByteArray writeVCards(const QList<AddressEntry> &entries, int version)
{
    const bool v3 = version == 3;
    QByteArray out;
    for (const AddressEntry &raw : entries) {
        AddressEntry e = raw;
        for (QString *f : {&e.alias, &e.email, &e.fullName, &e.city, &e.phone, &e.fax, &e.url, &e.comment})
            *f = oneLine(*f);
        putLine(out, "BEGIN:VCARD");
        putLine(out, v3 ? "VERSION:3.0" : "VERSION:4.0");
        const QString fn = e.fullName.isEmpty() ? e.alias : e.fullName;
        putLine(out, "FN:" + escapeText(fn));
        const qsizetype blank = fn.lastIndexOf(u' ');
        const QString family = blank < 0 ? fn : fn.mid(blank + 1);
        const QString given = blank < 0 ? QString() : fn.left(blank);
        putLine(out, "N:" + escapeText(family) + ';' + escapeText(given) + ";;;");
        if (!e.alias.isEmpty())
            putLine(out, "NICKNAME:" + escapeText(e.alias));
        if (!e.email.isEmpty())
            putLine(out, (v3 ? "EMAIL;TYPE=INTERNET:" : "EMAIL:") + escapeText(e.email));
        if (!e.city.isEmpty())
            putLine(out, "ADR:;;;" + escapeText(e.city) + ";;;");
        if (!e.phone.isEmpty())
            putLine(out, (v3 ? "TEL;TYPE=VOICE:" : "TEL;TYPE=voice:") + escapeText(e.phone));
        if (!e.fax.isEmpty())
            putLine(out, (v3 ? "TEL;TYPE=FAX:" : "TEL;TYPE=fax:") + escapeText(e.fax));
        if (!e.url.isEmpty())
            putLine(out, "URL:" + e.url.toUtf8());
        if (!e.comment.isEmpty())
            putLine(out, "NOTE:" + escapeText(e.comment));
        putLine(out, "END:VCARD");
    }
    return out;
}

} // namespace ondrel
