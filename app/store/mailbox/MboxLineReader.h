#pragma once
// Reads a file as lines ended by LF or CR LF (the end is not part of the
// line; a CR elsewhere is an ordinary byte), in pieces, so that memory stays
// bounded whatever the file or line length. A line shorter than the buffer
// arrives as one piece; a longer one in several, the first of them holding
// bufferSize - 1 bytes. The last line of a file may lack its line end.

#include <QByteArray>
#include <QByteArrayView>

namespace ondrel {

class FileHandle;

class MboxLineReader {
public:
    struct Piece {
        QByteArrayView text; // valid until the next call
        bool first = false;  // the piece starts a line
        bool last = false;   // the piece ends the line
    };
    static constexpr qsizetype DefaultBufferSize = qsizetype(1) << 20;

    // Reads from file (not owned), which stays open and positioned where the reading left it.
    explicit MboxLineReader(FileHandle &file, qsizetype bufferSize = DefaultBufferSize);

    // The next piece; false at the end of the file or after a read error.
    bool next(Piece &piece);
    // The next whole line; bytes beyond maxLength are dropped. False at the end or after an error.
    bool readLine(QByteArray &line, qsizetype maxLength = qsizetype(1) << 26);
    // True when reading stopped on an error (errno in file.error()).
    bool failed() const { return m_failed; }

private:
    bool fill();

    FileHandle &m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_eof = false;
    bool m_failed = false;
    bool m_inLine = false; // a long line was cut; its next piece follows
};

} // namespace ondrel
