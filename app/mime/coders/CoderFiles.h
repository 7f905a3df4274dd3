#pragma once
// The files of a file coder. The input is read from its start in large blocks;
// only a regular file is taken (a FIFO or a device is refused without waiting).
// The output is written to a new private file beside the target and renamed
// over it only by commit(), so a failed or abandoned run leaves any earlier
// file of that name as it was (a link of that name is replaced, never
// followed); it is not synced to disk (coder output can be made again from its
// input). A target that is the input file itself is refused.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

namespace ondrel {

class InputFile {
public:
    explicit InputFile(const QString &path) : m_file(path) {}

    // Opens the file for reading; false when it cannot be read or is not a regular file.
    bool open();
    // True when path names this (open) file, however it is spelt.
    bool isFile(const QString &path) const;
    qint64 size() const { return m_file.size(); }
    QIODevice &device() { return m_file; }
    // A read size of whole units: enough for the file, at most maxUnits units.
    qsizetype blockSize(qsizetype unit, qsizetype maxUnits) const
    {
        return unit * qsizetype(qBound(qint64(1), m_file.size() / unit + 1, qint64(maxUnits)));
    }
    // Reads size bytes, fewer only at the end of the input; -1 on an error.
    qint64 readBlock(char *data, qint64 size);

private:
    QFile m_file;
};

class OutputFile {
public:
    explicit OutputFile(const QString &path);

    // Creates the temporary file; false when the folder is not writable or the target is source.
    bool open(const InputFile &source);
    // Writes all of bytes; false on an error.
    bool write(const char *data, qint64 size) { return m_file.write(data, size) == size; }
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the file in place of the target; false (target untouched) on an error.
    bool commit();

private:
    QString m_path;
    QTemporaryFile m_file;
};

} // namespace ondrel
