#pragma once
// Finds the lines of a file that begin with a separator prefix ("From ",
// "+OK message") without splitting the file into lines: a search for LF +
// prefix over large reads, which is what makes counting a large mailbox
// about as fast as reading it.

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace ondrel {

class FileHandle;

// Calls found(offset) with the file offset of every line start that begins
// with prefix, in file order, until found returns false. Reads file from its
// current position, which is taken as a line start. False on a read error.
bool ScanSeparators(FileHandle &file, QByteArrayView prefix, const std::function<bool(qint64)> &found,
                    qsizetype bufferSize = qsizetype(1) << 20);

} // namespace ondrel
