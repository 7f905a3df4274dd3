#pragma once
// Buffered writing of lines, each ended by CR LF, to a FileHandle (not owned).
// Errors are sticky: after the first failed write every call is a no-op and
// failed() stays true.

#include <QByteArray>
#include <QByteArrayView>

namespace ondrel {

class FileHandle;

class MboxLineWriter {
public:
    static constexpr qsizetype DefaultBufferSize = qsizetype(1) << 20;

    explicit MboxLineWriter(FileHandle &file, qsizetype bufferSize = DefaultBufferSize);

    // Appends bytes to the current line.
    void write(QByteArrayView bytes);
    // Ends the current line with CR LF.
    void endLine() { write("\r\n"); }
    // Writes a whole line and its CR LF.
    void writeLine(QByteArrayView line) { write(line); endLine(); }
    // Hands the buffered bytes to the file; false when a write failed (now or before).
    bool flush();
    bool failed() const { return m_failed; }

private:
    FileHandle &m_file;
    QByteArray m_buffer;
    qsizetype m_capacity;
    bool m_failed = false;
};

} // namespace ondrel
