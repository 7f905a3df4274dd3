#pragma once
// A POSIX file descriptor owned for the lifetime of the object. Mailbox work
// uses it directly so that creation flags (O_EXCL, mode 0600), fsync and
// rename are explicit and every failure keeps its errno.

#include <QByteArrayView>
#include <QString>

namespace ondrel {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    // Opens path for reading; a FIFO, a device or anything else but a regular file is refused
    // (error() NotRegularFile) without waiting on it.
    static FileHandle openRead(const QString &path);
    // Creates path or truncates it, for writing (mode 0600 when new).
    static FileHandle openTruncate(const QString &path);
    // The output of a copy from source: path opened for writing (made 0600 when new) and cut to nothing,
    // unless it is source itself (by device and inode, whatever the name), which is refused untouched
    // with error() SameAsInput.
    static FileHandle openTruncateOutput(const QString &path, const FileHandle &source);
    // Creates a file that must not exist yet (O_EXCL, never through a symbolic link), mode 0600.
    static FileHandle createNew(const QString &path);
    // Opens path for appending, creating it (mode 0600) when missing.
    static FileHandle openAppend(const QString &path);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // errno of the last failed call (0 when none).
    int error() const { return m_error; }
    // Reads up to size bytes; 0 at the end of the file, -1 on error.
    qint64 read(char *data, qint64 size);
    // Reads up to size bytes at offset without moving the file position; -1 on error.
    qint64 readAt(qint64 offset, char *data, qint64 size);
    // Moves the file position to offset; false on error.
    bool seek(qint64 offset);
    // Cuts the file to size bytes; false on error.
    bool truncate(qint64 size);
    // Writes all of data; false on error.
    bool writeAll(QByteArrayView data);
    // Flushes the file's data to the disk.
    bool sync();
    // Current size of the file, -1 on error.
    qint64 size();
    // Closes the descriptor; false when close reported an error.
    bool close();

    // Flushes a folder's entries (after a rename in it) to the disk.
    static bool syncDirectory(const QString &dir);
    // The error value of openTruncateOutput for a target that is the input.
    static constexpr int SameAsInput = -3;
    // The system's text for errno value e (or NotRegularFile, SameAsInput).
    static QString errorText(int e);

private:
    static FileHandle openWith(const QString &path, int flags);
    int m_fd = -1;
    int m_error = 0;
};

} // namespace ondrel
