#pragma once
// Reads text lines from a device through a large buffer. A line ends at CR LF,
// LF or a lone CR; the end is not part of the line. With a length limit the
// rest of a longer line is skipped, so a line of any size costs bounded memory.

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace ondrel {

class LineReader {
public:
    // maxLength 0: lines of any length.
    explicit LineReader(QIODevice &in, qsizetype maxLength = 0);
    // Leaves a random-access device just after the last line read (the reader reads ahead).
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The next line into line; false at the end of input (line left empty).
    bool readLine(QByteArray &line);
    // The same as a view, valid until the next call (no copy when the line lies in the buffer).
    bool readLine(QByteArrayView &line);
    // True when the last line read was ended by a line end (not by the end of input).
    bool lastLineTerminated() const { return m_terminated; }
    // Bytes taken from the device so far, line ends included.
    qint64 consumed() const { return m_consumed; }
    // True when the device reported a read error.
    bool failed() const { return m_failed; }

private:
    bool fill();

    QIODevice &m_in;
    qsizetype m_max;
    qint64 m_start;
    qsizetype m_chunk;
    QByteArray m_buf;
    QByteArray m_long; // a line that crosses the end of the buffer
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    bool m_eof = false;
    bool m_failed = false;
    bool m_skipLf = false;
    bool m_terminated = false;
};

} // namespace ondrel
