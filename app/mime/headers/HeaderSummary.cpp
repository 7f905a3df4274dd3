#include "mime/headers/HeaderSummary.h"

#include "mime/headers/IndexDate.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {

// The rest of the first line beginning with prefix; null when none does.
QByteArray valueOf(const QList<QByteArray> &lines, QByteArrayView prefix)
{
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

bool found(const QList<QByteArray> &lines, QByteArrayView prefix)
{
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            return true;
    return false;
}

// The address of "Name <address>": the text after the first "<" up to the next ">" (or the end).
QByteArray addressOf(const QList<QByteArray> &summary, QByteArrayView prefix)
{
    const QByteArray value = valueOf(summary, prefix);
    const qsizetype lt = value.indexOf('<');
    if (lt < 0)
        return value;
    const qsizetype gt = value.indexOf('>', lt + 1);
    return value.mid(lt + 1, gt < 0 ? -1 : gt - lt - 1);
}

QString tableText(int number, const char *fallback)
{
    const QString text = Strings::text(number);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

bool startsWithNoCase(QByteArrayView line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray SummarySubject(const QList<QByteArray> &summary) { return valueOf(summary, "Subject: "); }

QByteArray SummaryDate(const QList<QByteArray> &summary)
{
    if (!found(summary, "Date: "))
        return {};
    QByteArray date = valueOf(summary, "Date: ");
    date.replace('"', QByteArray());
    qsizetype lead = 0;
    while (lead < date.size() && date.at(lead) == ' ')
        ++lead;
    date.remove(0, lead);
    NormalizeIndexDate(date);
    return date;
}

QByteArray SummaryFrom(const QList<QByteArray> &summary) { return addressOf(summary, "From: "); }

QByteArray SummaryTo(const QList<QByteArray> &summary) { return addressOf(summary, "To: "); }

QByteArray SummaryFromName(const QList<QByteArray> &summary)
{
    const QByteArray value = valueOf(summary, "From: ");
    const qsizetype lt = value.indexOf('<');
    return lt < 0 ? QByteArray() : value.left(lt);
}

QByteArray MessageIdOf(const QList<QByteArray> &full)
{
    for (const QByteArray &line : full)
        if (startsWithNoCase(line, "Message-ID: "))
            return line.mid(12);
    return {};
}

QByteArray XUrlOf(const QList<QByteArray> &full)
{
    for (const QByteArray &line : full)
        if (startsWithNoCase(line, "X-URL: "))
            return line.mid(7).trimmed();
    return {};
}

QString NoFromText() { return tableText(424, "*** No From ***"); }
QString NoDateText() { return tableText(425, "*** No Date ***"); }
QString NoSubjectText() { return tableText(423, "*** No Subject ***"); }
QString YourMailText() { return tableText(294, "Your mail"); }

} // namespace ondrel
