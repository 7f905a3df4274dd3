#pragma once
// The short date of the index windows: two-character day, the month as written,
// the last two digits of the year ("03 Mar 97").

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ondrel {

// Turns a header date ("3 Mar 1997 ...", "Mon, 3 Mar 1997 ...", "Mon Mar  3 10:15:00 1997") into index form, by position.
void NormalizeIndexDate(QByteArray &date);
// 1-12 for "JAN".."DEC" in any letter case; 1 for any other text.
int MonthNumber(QByteArrayView month);
// The same for text.
int MonthNumber(const QString &month);

} // namespace ondrel
