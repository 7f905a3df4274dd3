#include "servers/imap/ImapNames.h"

namespace ondrel {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

bool printable(char16_t c) { return c >= 0x20 && c <= 0x7e; }

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == ',')
        return 63;
    return -1;
}

void encodeRun(const QString &text, qsizetype from, qsizetype to, QByteArray &out)
{
    out += '&';
    quint32 bits = 0;
    int count = 0;
    for (qsizetype i = from; i < to; ++i) {
        bits = (bits << 16) | text.at(i).unicode();
        count += 16;
        while (count >= 6) {
            count -= 6;
            out += Alphabet[(bits >> count) & 0x3f];
        }
        bits &= (1u << count) - 1;
    }
    if (count > 0)
        out += Alphabet[(bits << (6 - count)) & 0x3f];
    out += '-';
}

// Decodes the base64 of one shift (between "&" and "-") into UTF-16 units; false when malformed.
bool decodeRun(QByteArrayView run, QString &out)
{
    quint32 bits = 0;
    int count = 0;
    for (char c : run) {
        const int v = sextet(c);
        if (v < 0)
            return false;
        bits = (bits << 6) | quint32(v);
        count += 6;
        if (count >= 16) {
            count -= 16;
            out += QChar(char16_t((bits >> count) & 0xffff));
            bits &= (1u << count) - 1;
        }
    }
    // Only the zero padding bits of the last sextet may be left.
    return count < 6 && bits == 0;
}

bool wellPaired(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

QByteArray ImapNames::encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        if (printable(c)) {
            out += char(c);
            if (c == u'&')
                out += '-';
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !printable(text.at(end).unicode()))
            ++end;
        encodeRun(text, i, end, out);
        i = end;
    }
    return out;
}

QString ImapNames::decode(const QByteArray &wire, bool *ok)
{
    QString out;
    bool good = true;
    for (qsizetype i = 0; good && i < wire.size(); ++i) {
        const char c = wire.at(i);
        if (!printable(uchar(c))) {
            good = false;
        } else if (c != '&') {
            out += QLatin1Char(c);
        } else {
            const qsizetype end = wire.indexOf('-', i + 1);
            if (end < 0) {
                good = false;
            } else if (end == i + 1) {
                out += QLatin1Char('&');
            } else {
                good = decodeRun(QByteArrayView(wire).sliced(i + 1, end - i - 1), out);
            }
            i = end;
        }
    }
    // Only the one spelling encode() gives is accepted, so a name read and written
    // back names the same mailbox.
    good = good && wellPaired(out) && encode(out) == wire;
    if (ok)
        *ok = good;
    return good ? out : QString();
}

ImapName ImapNames::fromWire(const QByteArray &wire)
{
    bool ok = false;
    QString text = decode(wire, &ok);
    if (!ok)
        text = QString::fromUtf8(wire);
    return {text, wire, ok};
}

ImapName ImapNames::fromText(const QString &text)
{
    return {text, encode(text), true};
}

bool ImapNames::quotable(QByteArrayView bytes)
{
    for (char c : bytes)
        if (c == 0 || c == '\r' || c == '\n' || uchar(c) >= 0x80)
            return false;
    return true;
}

QByteArray ImapNames::quoted(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '"';
    for (char c : bytes) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

QByteArray &ImapCommandBuilder::tail()
{
    return m_cmd.literals.isEmpty() ? m_cmd.text : m_cmd.literals.last().after;
}

ImapCommandBuilder &ImapCommandBuilder::atom(QByteArrayView text)
{
    tail() += text;
    return *this;
}

ImapCommandBuilder &ImapCommandBuilder::name(QByteArrayView wire)
{
    if (ImapNames::quotable(wire))
        tail() += ImapNames::quoted(wire);
    else
        m_cmd.literals.append({wire.toByteArray(), {}});
    return *this;
}

QByteArray ImapCommandBuilder::wireText() const
{
    QByteArray out = m_cmd.text;
    for (const TaggedCommand::Literal &l : m_cmd.literals)
        out += '{' + QByteArray::number(l.bytes.size()) + "}\r\n" + l.bytes + l.after;
    return out;
}

} // namespace ondrel
