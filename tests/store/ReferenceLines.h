#pragma once
// The plain reading of a mailbox file that the tests and fuzz targets compare
// the buffered readers with: lines end at LF, a CR right before the LF is
// dropped, the last line may lack its LF.

#include <QByteArray>
#include <QList>

namespace ondrel::test {

inline QList<QByteArray> referenceLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        const bool ended = lf >= 0;
        if (!ended)
            lf = bytes.size();
        QByteArray line = bytes.mid(start, lf - start);
        if (ended && line.endsWith('\r'))
            line.chop(1);
        lines << line;
        start = lf + 1;
    }
    return lines;
}

// The lines that begin with prefix.
inline qint64 referenceCount(const QByteArray &bytes, const QByteArray &prefix)
{
    qint64 n = 0;
    for (const QByteArray &line : referenceLines(bytes))
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

} // namespace ondrel::test
