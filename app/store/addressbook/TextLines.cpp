#include "store/addressbook/TextLines.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ondrel {

QList<QByteArray> splitTextLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = n;
        qsizetype len = end - start;
        if (len > 0 && bytes.at(end - 1) == '\r')
            --len;
        lines.append(bytes.mid(start, len));
        start = end + 1;
    }
    return lines;
}

QString decodeTextLine(const QByteArray &line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(line);
}

bool readFileBytes(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool readTextLines(const QString &path, QStringList &lines)
{
    lines.clear();
    QByteArray all;
    if (!readFileBytes(path, all))
        return false;
    for (const QByteArray &l : splitTextLines(all))
        lines << decodeTextLine(l);
    return true;
}

QByteArray joinTextLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

bool writeTextLinesAtomically(const QString &path, const QStringList &lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(joinTextLines(lines)) < 0) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace ondrel
