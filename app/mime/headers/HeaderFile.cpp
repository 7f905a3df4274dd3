#include "mime/headers/HeaderFile.h"

#include "mime/coders/LineReader.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace ondrel {

bool IsSummaryLine(QByteArrayView line)
{
    return line.startsWith("From: ") || line.startsWith("Date: ") || line.startsWith("To: ")
           || line.startsWith("Subject: ");
}

bool ReadHeaderBlock(QIODevice &in, QList<QByteArray> &full, QList<QByteArray> &summary)
{
    LineReader reader(in);
    QByteArray line;
    while (reader.readLine(line)) {
        full.append(line);
        if (line.isEmpty())
            break;
        if (IsSummaryLine(line))
            summary.append(line);
    }
    full.append(QByteArray());
    summary.append(QByteArray());
    return !reader.failed();
}

bool ReadHeaderBlock(const QString &fileName, QList<QByteArray> &full, QList<QByteArray> &summary)
{
    QFile in;
    if (!OpenRegularFile(in, fileName))
        return false;
    return ReadHeaderBlock(in, full, summary);
}

bool ReadRetrievedMessage(const QString &fileName, QList<QByteArray> &full, QList<QByteArray> &summary,
                          QList<QByteArray> &body, bool endsAtDot)
{
    QFile in;
    if (!OpenRegularFile(in, fileName))
        return false;
    LineReader reader(in);
    QByteArray line;
    bool more = reader.readLine(line);
    if (more && line.startsWith("+OK"))
        more = reader.readLine(line);
    // Header lines; the empty line ending them is not kept.
    while (more && !line.isEmpty()) {
        full.append(line);
        if (IsSummaryLine(line))
            summary.append(line);
        more = reader.readLine(line);
    }
    // Body lines up to the "." line.
    while (more && reader.readLine(line)) {
        if (endsAtDot && line == ".")
            break;
        body.append(line);
    }
    return !reader.failed();
}

} // namespace ondrel
