#pragma once
// The cells of a group index row: from the header lines of a HEAD reply (its
// block, stuffing undone) or from one line of an OVER reply (RFC 3977 8.3:
// number, subject, from, date, message-id, references, bytes, lines, TAB
// between). Columns: 0 row, 1 flags, 2 date, 3 lines, 4 sender, 5 subject,
// 6 the article number on the server.

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace ondrel {

namespace NewsColumn {
enum { Row = 0, Flags = 1, Date = 2, Lines = 3, From = 4, Subject = 5, Article = 6, Count = 7 };
}

// Date, lines, sender and subject from header lines: the values after "Date:", "Lines:", "From:" and
// "Subject:" at the start of a line (continuation lines joined, leading blanks removed), the subject and sender
// decoded, the date in index form; "*** No Date ***", "*** No From ***", "*** No Subject ***" for a missing
// one, an empty lines cell when "Lines:" is missing.
QStringList NewsHeaderCells(const QList<QByteArray> &headerLines);

// A whole row (7 cells) for row number row and article number article.
QStringList NewsRow(int row, qint64 article, const QStringList &headerCells);

// The article number and cells of an OVER line; nothing when the line has no numeric first field.
struct OverRecord {
    qint64 article = 0;
    QStringList cells; // date, lines, sender, subject
};
std::optional<OverRecord> ParseOverLine(const QByteArray &line);

} // namespace ondrel
