#include "servers/imap/ImapIndexRows.h"

#include "core/framing/ImapResponse.h"
#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/IndexDate.h"
#include "store/indexfolder/FlagString.h"

namespace ondrel {

namespace {
constexpr qsizetype ValueCap = 1000; // of a cell's text; a longer header line is cut

QByteArray fieldValue(const QByteArray &header, QByteArrayView name)
{
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() < name.size() || line.first(name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray v = line.mid(name.size());
        for (qsizetype j = i + 1; j < lines.size() && v.size() < ValueCap; ++j) {
            QByteArray next = lines[j];
            if (next.endsWith('\r'))
                next.chop(1);
            if (next.isEmpty() || (next[0] != ' ' && next[0] != '\t'))
                break;
            v += next;
        }
        return v.trimmed().left(ValueCap);
    }
    return {};
}
} // namespace

QString ImapFlagsCell(const ImapValue &flags, const QString &current)
{
    QString cell = current.size() == 6 ? current : FlagString::initial();
    const std::pair<const char *, FlagString::Flag> server[] = {{"\\SEEN", FlagString::Read},
                                                                {"\\DELETED", FlagString::Deleted},
                                                                {"\\ANSWERED", FlagString::Answered},
                                                                {"\\FLAGGED", FlagString::Flagged}};
    for (const auto &[name, flag] : server) {
        bool on = false;
        for (const ImapValue &v : flags.items())
            on = on || v.text().toUpper() == name;
        cell = FlagString::with(cell, flag, on);
    }
    return cell;
}

QStringList ImapHeaderCells(const QByteArray &header)
{
    QByteArray date = fieldValue(header, "Date:");
    const QByteArray from = fieldValue(header, "From:");
    const QByteArray subject = fieldValue(header, "Subject:");
    QString dateCell = NoDateText();
    if (!date.isEmpty()) {
        date.replace("\"", "");
        NormalizeIndexDate(date);
        dateCell = QString::fromLatin1(date);
    }
    return {dateCell, from.isEmpty() ? NoFromText() : DecodeHeaderWordsText(from),
            subject.isEmpty() ? NoSubjectText() : DecodeHeaderWordsText(subject)};
}

QColor ImapRowColor(int row, const QString &flags, bool found)
{
    if (row < 1)
        return QColor(0, 0, 0);
    if (found)
        return QColor(0, 0, 255);
    if (FlagString::has(flags, FlagString::Deleted))
        return QColor(128, 128, 128);
    if (!flags.isEmpty() && flags.at(0) == u'-')
        return QColor(0, 128, 0);
    return QColor(0, 0, 0);
}

QByteArray StoreFlagsFor(QChar key)
{
    switch (key.unicode()) {
    case 'R': return " +FLAGS (\\Seen)";
    case 'r': return " -FLAGS (\\Seen)";
    case 'A': return " +FLAGS (\\Answered)";
    case 'a': return " -FLAGS (\\Answered)";
    case 'D': return " +FLAGS (\\Deleted)";
    case 'd': return " -FLAGS (\\Deleted)";
    case 'F': return " +FLAGS (\\Flagged)";
    case 'f': return " -FLAGS (\\Flagged)";
    default: return {};
    }
}

} // namespace ondrel
