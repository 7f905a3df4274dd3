#pragma once
// The summary fields of a message header (empty when absent) and the texts
// shown in their place.

#include <QByteArray>
#include <QList>
#include <QString>

namespace ondrel {

// The rest of the summary list's "Subject: " line.
QByteArray SummarySubject(const QList<QByteArray> &summary);
// The "Date: " value without double quotes and leading blanks, in index form ("03 Mar 97").
QByteArray SummaryDate(const QList<QByteArray> &summary);
// The address inside "<...>" of the "From: " line, else the whole value.
QByteArray SummaryFrom(const QList<QByteArray> &summary);
// The address inside "<...>" of the "To: " line, else the whole value.
QByteArray SummaryTo(const QList<QByteArray> &summary);
// The display name before "<" of the "From: " line (quotes and trailing blank kept); empty without "<".
QByteArray SummaryFromName(const QList<QByteArray> &summary);
// The value of the full list's Message-ID field, its name in any letter case.
QByteArray MessageIdOf(const QList<QByteArray> &full);
// The value of the full list's X-URL field, its name in any letter case, blanks around it removed.
QByteArray XUrlOf(const QList<QByteArray> &full);

// "*** No From ***"
QString NoFromText();
// "*** No Date ***"
QString NoDateText();
// "*** No Subject ***"
QString NoSubjectText();
// "Your mail": the subject of a reply or forward to a message without one.
QString YourMailText();

} // namespace ondrel
