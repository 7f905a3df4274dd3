#include "compose/HeaderText.h"

#include <QStringConverter>
#include <QStringEncoder>

namespace ondrel {

QString cleanHeaderText(const QString &text)
{
    QString s = text;
    s.removeIf([](QChar c) { return c == u'\r' || c == u'\n' || c == QChar(0); });
    return s;
}

QByteArray toCharset(const QString &text, const QString &charset)
{
    QStringEncoder enc(charset.toLatin1().constData());
    if (!enc.isValid())
        enc = QStringEncoder(QStringConverter::Latin1);
    QByteArray out = enc.encode(text);
    return out;
}

namespace {
bool isHigh(QChar c) { return c.unicode() > 126; }

// "=?cs?B?...?=" words for text, each at most 75 characters, never splitting a character.
QByteArray encodedWords(const QString &text, const QString &charset)
{
    const QByteArray prefix = "=?" + charset.toLatin1() + "?B?";
    const qsizetype room = 75 - prefix.size() - 2;
    QByteArrayList words;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
        i += ch.size() - 1;
        if (!piece.isEmpty() && toCharset(piece + ch, charset).toBase64().size() > room) {
            words << prefix + toCharset(piece, charset).toBase64() + "?=";
            piece.clear();
        }
        piece += ch;
    }
    if (!piece.isEmpty())
        words << prefix + toCharset(piece, charset).toBase64() + "?=";
    return words.join(' ');
}
} // namespace

QByteArray encodeHeaderWords(const QString &text, const QString &charset)
{
    const QStringList words = text.split(u' ');
    QByteArrayList out;
    QString run; // consecutive words holding 8-bit characters form one encoded run
    bool inRun = false;
    for (const QString &w : words) {
        const bool high = std::any_of(w.begin(), w.end(), isHigh);
        if (high) {
            run = inRun ? run + u' ' + w : w;
            inRun = true;
            continue;
        }
        if (inRun) {
            out << encodedWords(run, charset);
            inRun = false;
        }
        out << w.toLatin1();
    }
    if (inRun)
        out << encodedWords(run, charset);
    return out.join(' ');
}

QByteArray encodeAddressNames(const QString &list, const QString &charset)
{
    QByteArrayList out;
    for (const QString &entry : list.split(u',')) {
        const qsizetype lt = entry.indexOf(u'<');
        if (lt < 0 || !std::any_of(entry.begin(), entry.begin() + lt, isHigh)) {
            out << toCharset(entry, charset);
            continue;
        }
        QString name = entry.left(lt).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        qsizetype k = 0;
        while (k < entry.size() && entry[k].isSpace())
            ++k;
        out << entry.left(k).toLatin1() + encodedWords(name, charset) + ' ' + entry.mid(lt).trimmed().toLatin1();
    }
    return out.join(',');
}

QList<QByteArray> foldHeaderLine(const QByteArray &line)
{
    constexpr qsizetype Max = 998;
    QList<QByteArray> out;
    QByteArray rest = line;
    while (rest.size() > Max) {
        qsizetype cut = rest.lastIndexOf(' ', Max);
        if (cut <= 1)
            cut = rest.lastIndexOf('\t', Max);
        if (cut <= 1) { // no blank to fold at: a hard cut, the rest continues after a blank
            out << rest.left(Max);
            rest = ' ' + rest.mid(Max);
            continue;
        }
        out << rest.left(cut);
        rest = rest.mid(cut);
    }
    out << rest;
    return out;
}

QByteArray mimeParameter(const QByteArray &value)
{
    static const QByteArray special = "()<>@,;:\\\"/[]?= \t";
    bool token = !value.isEmpty();
    for (const char c : value)
        if (uchar(c) <= 32 || uchar(c) >= 127 || special.contains(c))
            token = false;
    if (token)
        return value;
    QByteArray q = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + '"';
}

} // namespace ondrel
