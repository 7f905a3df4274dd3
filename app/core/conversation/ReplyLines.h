#pragma once
// Reply words and line gathering shared by every conversation.

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace ondrel {

// Word n (from 1) of a reply as an integer. Word n starts after the (n-1)-th
// blank and ends at a blank, CR, LF or the end. nullopt when the word is
// missing, is not a number or is longer than 10 characters; the caller shows
// "Error converting string to integer!" where it needs to.
std::optional<int> ReplyNumber(const QByteArray &reply, int n);

// Adds received text to a line list so that lines split across receives are
// joined (the first line too); the list always ends with the unfinished (possibly empty) last line.
void AppendTextToLines(QList<QByteArray> &lines, const QByteArray &text);

// Adds a received block to a display list of at most 200 lines of at most 255
// characters, continuing its last line.
void AppendChunkToLines(QStringList &lines, const QByteArray &block);

} // namespace ondrel
