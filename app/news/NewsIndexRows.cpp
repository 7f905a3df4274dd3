#include "news/NewsIndexRows.h"
#include "news/NewsTexts.h"

#include "mime/headers/EncodedWords.h"
#include "mime/headers/IndexDate.h"
#include "store/indexfolder/FlagString.h"

#include "platform/Strings.h"

namespace ondrel {

namespace {

QString dateCell(QByteArray v)
{
    if (v.isEmpty())
        return Strings::text(NewsStr::NoDate);
    NormalizeIndexDate(v);
    return QString::fromLatin1(v);
}

QString textCell(const QByteArray &v, int missing)
{
    if (v.isEmpty())
        return Strings::text(missing);
    return DecodeHeaderWordsText(v).left(255);
}

QStringList cellsOf(const QByteArray &date, const QByteArray &lines, const QByteArray &from, const QByteArray &subject,
                    bool haveDate, bool haveFrom, bool haveSubject)
{
    return {haveDate ? dateCell(date) : Strings::text(NewsStr::NoDate), QString::fromLatin1(lines.trimmed()),
            haveFrom ? textCell(from, NewsStr::NoFrom) : Strings::text(NewsStr::NoFrom),
            haveSubject ? textCell(subject, NewsStr::NoSubject) : Strings::text(NewsStr::NoSubject)};
}

} // namespace

QStringList NewsHeaderCells(const QList<QByteArray> &headerLines)
{
    static const QByteArray names[] = {"Date:", "Lines:", "From:", "Subject:"};
    QByteArray values[4];
    bool found[4] = {false, false, false, false};
    int current = -1;
    for (const QByteArray &line : headerLines) {
        if (line.isEmpty())
            break; // the end of a header (an ARTICLE's body never counts)
        if ((line[0] == ' ' || line[0] == '\t')) {
            if (current >= 0)
                values[current] += ' ' + line.trimmed();
            continue;
        }
        current = -1;
        for (int i = 0; i < 4; ++i)
            if (!found[i] && line.startsWith(names[i])) {
                found[i] = true;
                values[i] = line.mid(names[i].size()).trimmed();
                current = i;
            }
    }
    return cellsOf(values[0], values[1], values[2], values[3], found[0], found[2], found[3]);
}

QStringList NewsRow(int row, qint64 article, const QStringList &headerCells)
{
    return QStringList{QString::number(row), FlagString::initial()} + headerCells
           + QStringList{QString::number(article)};
}

std::optional<OverRecord> ParseOverLine(const QByteArray &line)
{
    const QList<QByteArray> f = line.split('\t');
    bool ok = false;
    const qint64 n = f.value(0).toLongLong(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    const QByteArray subject = f.value(1).trimmed(), from = f.value(2).trimmed(), date = f.value(3).trimmed();
    return OverRecord{n, cellsOf(date, f.value(7), from, subject, !date.isEmpty(), !from.isEmpty(),
                                 !subject.isEmpty())};
}

} // namespace ondrel
