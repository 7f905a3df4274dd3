#pragma once
// Opening an input file without surprises: a FIFO or a device named as input
// must neither block the open nor feed a reader for ever, so the file is
// opened without waiting (O_NONBLOCK) and taken only when fstat says it is a
// regular file. Links are followed (the file they name is what counts).
// Also: whether an output name is the input file itself, by device and inode,
// whatever the spelling of the path or the links on the way.

#include <QString>

class QFile;

namespace ondrel {

// The error value (in place of an errno) for a name that is not a regular file.
inline constexpr int NotRegularFile = -2;

// A read-only descriptor (close-on-exec, blocking reads) of path when it is a regular file;
// -1 otherwise, with *error set to errno or NotRegularFile.
int OpenRegularFile(const QString &path, int *error = nullptr);
// The same, opened into file (which owns the descriptor); false with *why telling the reason.
bool OpenRegularFile(QFile &file, const QString &path, QString *why = nullptr);
// The text for an errno value or NotRegularFile.
QString FileErrorText(int error);

// True when path names the file open as fd (links followed; false when path does not exist).
bool IsSameFile(int fd, const QString &path);
// True when both names exist and name the same file.
bool IsSameFile(const QString &a, const QString &b);

} // namespace ondrel
