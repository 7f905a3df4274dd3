#include "mime/headers/IndexDate.h"

namespace ondrel {

namespace {

// Characters pos..pos+len-1 (1-based); whatever of them exists.
QByteArray chars(const QByteArray &s, qsizetype pos, qsizetype len) { return s.mid(pos - 1, len); }

// 1-based character, or 0 past the end.
char at(const QByteArray &s, qsizetype pos) { return pos >= 1 && pos <= s.size() ? s.at(pos - 1) : '\0'; }

// From 1-based pos up to the next space or the end.
QByteArray word(const QByteArray &s, qsizetype pos)
{
    if (pos > s.size())
        return {};
    const qsizetype space = s.indexOf(' ', pos - 1);
    return s.mid(pos - 1, space < 0 ? -1 : space - (pos - 1));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void NormalizeIndexDate(QByteArray &date)
{
    if (date.trimmed().isEmpty()) {
        date.clear();
        return;
    }
    QByteArray s = date;
    QByteArray result;
    if (isDigit(at(s, 1))) {
        // 3 Mar 1997 10:15:00 +0100
        if (at(s, 2) == ' ')
            s.insert(0, '0');
        result = chars(s, 1, 6) + ' ' + word(s, 8);
    } else if (at(s, 4) == ',') {
        // Mon, 3 Mar 1997 10:15:00 +0100
        if (at(s, 6) == ' ')
            s.remove(5, 1);
        if (at(s, 7) == ' ')
            s.insert(5, '0');
        result = chars(s, 6, 6) + ' ' + word(s, 13);
    } else {
        // Mon Mar  3 10:15:00 1997
        date = chars(s, 9, 2) + ' ' + chars(s, 5, 3) + ' ' + chars(s, 23, 2);
        return;
    }
    if (result.size() == 11)
        result.remove(7, 2); // a four-digit year keeps its last two digits
    date = result;
}

int MonthNumber(QByteArrayView month)
{
    static const char *const names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (month.size() != 3)
        return 1;
    for (int i = 0; i < 12; ++i)
        if (month.compare(QByteArrayView(names[i], 3), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 1;
}

int MonthNumber(const QString &month)
{
    if (month.size() != 3)
        return 1;
    return MonthNumber(QByteArrayView(month.toLatin1()));
}

} // namespace ondrel
