#include "servers/pop3/Pop3IndexRows.h"

#include "core/conversation/ReplyLines.h"
#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/IndexDate.h"
#include "store/grid/StringGridModel.h"
#include "store/indexfolder/FlagString.h"

#include <QSet>

namespace ondrel {

namespace {
constexpr int FlagsColumn = 2;

QByteArray withoutLeadingBlanks(QByteArray v, bool keepOne)
{
    qsizetype i = 0;
    while (i < v.size() && v[i] == ' ' && (!keepOne || i + 1 < v.size()))
        ++i;
    return v.mid(i);
}

QString topValue(const QByteArray &reply, const QByteArray &name, bool isDate)
{
    const qsizetype at = reply.indexOf("\r\n" + name);
    if (at < 0)
        return QStringLiteral("*** No ") + QString::fromLatin1(name) + QStringLiteral(" ***");
    const qsizetype from = at + 2 + name.size();
    qsizetype end = from;
    while (end < reply.size() && end - from < 255 && reply[end] != '\r' && reply[end] != '\n')
        ++end;
    QByteArray v = withoutLeadingBlanks(reply.mid(from, end - from), false);
    v.replace("\"", "");
    if (isDate)
        NormalizeIndexDate(v);
    return DecodeHeaderWordsText(v);
}

QString fastValue(const QByteArray &line, int start, const QString &none, bool isDate)
{
    QByteArray v = withoutLeadingBlanks(line.mid(start), true);
    if (v.isEmpty())
        return none;
    if (isDate) {
        NormalizeIndexDate(v);
        return QString::fromLatin1(v);
    }
    return DecodeHeaderWordsText(v);
}
} // namespace

QByteArray TopReplyText(const QByteArray &status, const QList<QByteArray> &lines)
{
    QByteArray out = status + "\r\n";
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out + ".\r\n";
}

QStringList TopIndexCells(const QByteArray &reply)
{
    return {topValue(reply, "Date:", true), topValue(reply, "From:", false), topValue(reply, "Subject:", false)};
}

QList<FastIndexRecord> FastIndexRecords(const QList<QByteArray> &lines)
{
    QList<FastIndexRecord> out;
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
        FastIndexRecord r;
        r.size = ReplyNumber(lines[i], 3);
        r.from = fastValue(lines[i + 1], 6, NoFromText(), false);
        r.subject = fastValue(lines[i + 2], 9, NoSubjectText(), false);
        r.date = fastValue(lines[i + 3], 6, NoDateText(), true);
        out.append(r);
    }
    return out;
}

QList<qint64> MarkedForDeletion(const StringGridModel &cells)
{
    QList<qint64> out;
    QSet<qint64> seen;
    for (int r = 1; r < cells.RowCount(); ++r) {
        if (!FlagString::has(cells.Cell(FlagsColumn, r), FlagString::Deleted))
            continue;
        bool ok = false;
        const qint64 n = cells.Cell(0, r).toLongLong(&ok);
        if (ok && n >= 1 && !seen.contains(n)) {
            seen.insert(n);
            out.append(n);
        }
    }
    return out;
}

int RowShowing(const StringGridModel &cells, qint64 number)
{
    const QString n = QString::number(number);
    for (int r = 1; r < cells.RowCount(); ++r)
        if (cells.Cell(0, r) == n)
            return r;
    return 0;
}

} // namespace ondrel
