#pragma once
// Pictures, files and the compface/uncompface peer tools for the X-Face tests.
// The picture text is made here from a QImage on its own, not by the code under test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <functional>

namespace facetest {

constexpr int Size = 48;

inline QImage picture(const std::function<bool(int, int)> &black)
{
    QImage img(Size, Size, QImage::Format_RGB32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            img.setPixel(x, y, black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return img;
}

inline bool isBlack(const QImage &img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

inline bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != QSize(Size, Size) || b.size() != QSize(Size, Size))
        return false;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (isBlack(a, x, y) != isBlack(b, x, y))
                return false;
    return true;
}

// 48 lines of "0xXXXX," three times, the leftmost pixel in the highest bit.
inline QByteArray pictureText(const QImage &img)
{
    QByteArray out;
    for (int y = 0; y < Size; ++y) {
        for (int w = 0; w < 3; ++w) {
            unsigned word = 0;
            for (int b = 0; b < 16; ++b)
                if (isBlack(img, w * 16 + b, y))
                    word |= 0x8000u >> b;
            out += "0x" + QByteArray::number(word, 16).toUpper().rightJustified(4, '0') + ',';
        }
        out += '\n';
    }
    return out;
}

// The picture of a picture text as uncompface writes it.
inline QImage imageOfText(const QByteArray &text)
{
    const QList<QByteArray> rows = text.trimmed().split('\n');
    return picture([&](int x, int y) {
        const QByteArray word = rows.value(y).mid((x / 16) * 7 + 2, 4);
        return (word.toUInt(nullptr, 16) & (0x8000u >> (x % 16))) != 0;
    });
}

// The printable characters of an X-Face string, without line breaks and blanks.
inline QByteArray digits(QByteArray s)
{
    s.replace(' ', "").replace('\n', "").replace('\r', "");
    return s;
}

// An XBM file's text with the given size and picture bytes.
inline QByteArray xbmText(int width, int height, const QList<int> &bytes)
{
    QByteArray out = "#define t_width " + QByteArray::number(width) + "\n#define t_height "
        + QByteArray::number(height) + "\nstatic char t_bits[] = {\n";
    for (int i = 0; i < bytes.size(); ++i) {
        out += "0x" + QByteArray::number(bytes[i], 16).rightJustified(2, '0');
        out += i + 1 < bytes.size() ? (i % 12 == 11 ? ",\n" : ", ") : "};\n";
    }
    if (bytes.isEmpty())
        out += "};\n";
    return out;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline QByteArray dataFile(const char *name) { return readAll(QStringLiteral(ONDREL_TEST_DATA_DIR "/") + QLatin1String(name)); }

// X-Face strings copied from public mails (column "string"), folded and unfolded.
inline void addRealStringRows()
{
    QTest::addColumn<QByteArray>("string");
    QTest::newRow("two-lines") << dataFile("real-folded.txt");
    QTest::newRow("two-lines-other") << dataFile("real-folded2.txt");
    QTest::newRow("one-long-line") << dataFile("real-unfolded.txt");
}

inline QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

// Runs a peer tool on a file (no shell); its standard output, or a null array on failure.
inline QByteArray runPeer(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    QByteArray out = p.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

} // namespace facetest

// Finds a peer tool of the compface package or skips the test.
#define REQUIRE_PEER(var, name)                                                                  \
    const QString var = QStandardPaths::findExecutable(QStringLiteral(name));                   \
    if (var.isEmpty())                                                                           \
        QSKIP("peer tool \"" name "\" not found (Debian package compface)")
