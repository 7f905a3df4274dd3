#pragma once
// The rows of the POP3 server index, from the replies that describe each
// message: a TOP n 1 reply (the header index) or a record of the non-standard
// "index" reply (the fast index); and the numbers the grid marks deleted.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ondrel {

class StringGridModel;

// Cells 3, 4 and 5 (date, sender, subject) from a TOP reply as the server sent it (status line, header lines,
// the body line, CR LF line ends). Each value follows the first CR LF + "Date:" / "From:" / "Subject:"
// (case-sensitive, so the status line never matches) up to the next CR or LF, at most 255 characters, leading
// blanks and every double quote removed; the date shortened to index form; encoded words decoded. A name not
// found gives "*** No Date: ***" (and so on, with the colon).
QStringList TopIndexCells(const QByteArray &reply);

// The TOP reply rebuilt from the status line and the block's lines (dot-stuffing undone) with CR LF ends.
QByteArray TopReplyText(const QByteArray &status, const QList<QByteArray> &lines);

// One message of the fast index: four lines, by position (size line, From, Subject, Date).
struct FastIndexRecord {
    std::optional<int> size; // word 3 of the first line
    QString from, subject, date;
};
// The records of the data lines of an "index" reply (between its status line and "."); a short last record is
// dropped. Values without text read "*** No From ***", "*** No Subject ***", "*** No Date ***".
QList<FastIndexRecord> FastIndexRecords(const QList<QByteArray> &lines);

// The column-0 numbers of the rows whose flags (column 2) mark them deleted, in row order, without repeats.
QList<qint64> MarkedForDeletion(const StringGridModel &cells);
// The grid row whose column 0 holds number, or 0.
int RowShowing(const StringGridModel &cells, qint64 number);

} // namespace ondrel
