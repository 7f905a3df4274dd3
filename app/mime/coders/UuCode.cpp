#include "mime/coders/UuCode.h"

#include "mime/coders/CoderProgress.h"
#include "mime/coders/LineReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include "mime/coders/CoderFiles.h"

namespace ondrel {

namespace {

constexpr qsizetype MaxLine = 80;     // longer lines are cut
constexpr qsizetype BytesPerLine = 45; // 60 characters

// Value of one data character: "`" reads as a space, "~" as "^"; anything
// outside the range is folded into 0-63.
constexpr std::array<quint8, 256> makeValues()
{
    std::array<quint8, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = quint8(quint8((c == '~' ? '^' : c) - 32) & 63);
    return t;
}
constexpr std::array<quint8, 256> Values = makeValues();

inline quint8 uuValue(char c) { return Values[quint8(c)]; }

inline char uuChar(quint8 v)
{
    v &= 63;
    return v == 0 ? '`' : char(v + 32);
}

// The first and second space-separated words after "begin ".
void beginWords(QByteArrayView line, QByteArray &mode, QByteArray &name)
{
    qsizetype i = 6;
    const qsizetype n = line.size();
    auto word = [&](QByteArray &w) {
        while (i < n && line.at(i) == ' ')
            ++i;
        const qsizetype start = i;
        while (i < n && line.at(i) != ' ')
            ++i;
        w = line.sliced(start, i - start).toByteArray();
    };
    word(mode);
    word(name);
}

} // namespace

QString UUSafeFileName(const QByteArray &name)
{
    // Mail from any system: both separators count.
    qsizetype cut = -1;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name.at(i) == '/' || name.at(i) == '\\')
            cut = i;
    const QByteArray last = name.mid(cut + 1);
    if (last.isEmpty() || last == "." || last == ".." || last.contains('\0'))
        return {};
    return QFile::decodeName(last);
}

int UUDecodeFile(const QString &input, const QString &target, int mode, QString *outputName, Progress *progress)
{
    if (outputName)
        outputName->clear();
    InputFile in(input);
    if (!in.open())
        return -1;
    ProgressMeter meter(progress, in.size());
    LineReader reader(in.device(), MaxLine);
    QByteArrayView line;
    qint64 seen = 0;
    auto counted = [&] {
        meter.advance(reader.consumed() - seen);
        seen = reader.consumed();
    };

    bool found = false;
    while (reader.readLine(line)) {
        counted();
        if (line.startsWith("begin ")) {
            found = true;
            break;
        }
    }
    if (!found)
        return -1;
    QByteArray modeWord, name;
    beginWords(line, modeWord, name);
    if (name.isEmpty())
        return -1;

    QString path;
    if (mode == UUDecodeToPath) {
        path = target;
    } else if (mode == UUDecodeIntoDirectory) {
        const QString fileName = UUSafeFileName(name);
        if (fileName.isEmpty())
            return -1;
        path = QDir(target).filePath(fileName);
    } else {
        return -1;
    }

    OutputFile out(path);
    if (!out.open(in))
        return -1;
    constexpr qsizetype Flush = 1 << 16;
    QByteArray data(Flush + 64, Qt::Uninitialized); // a line gives at most 63 bytes
    char *o = data.data();
    bool ended = false;
    while (reader.readLine(line)) {
        if (line.isEmpty())
            return -1;
        const char first = line.at(0);
        if (first == ' ' || first == '`') {
            ended = true;
            break;
        }
        const int count = uuValue(first);
        const char *p = line.data() + 1;
        const qsizetype avail = line.size() - 1;
        for (qsizetype g = 0, written = 0; written < count; g += 4) {
            quint8 a, b, c, d;
            if (g + 4 <= avail) {
                a = uuValue(p[g]), b = uuValue(p[g + 1]), c = uuValue(p[g + 2]), d = uuValue(p[g + 3]);
            } else {
                // Characters missing from a short line read as zero.
                a = g < avail ? uuValue(p[g]) : 0;
                b = g + 1 < avail ? uuValue(p[g + 1]) : 0;
                c = g + 2 < avail ? uuValue(p[g + 2]) : 0;
                d = 0;
            }
            const char bytes[3] = {char(a << 2 | b >> 4), char(b << 4 | c >> 2), char(c << 6 | d)};
            const qsizetype take = qMin<qsizetype>(3, count - written);
            std::memcpy(o, bytes, size_t(take));
            o += take;
            written += take;
        }
        if (o - data.constData() >= Flush) {
            if (!out.write(data.constData(), o - data.constData()))
                return -1;
            o = data.data();
        }
        counted();
    }
    if (!ended || !reader.readLine(line) || !line.startsWith("end"))
        return -1;
    if (!out.write(data.constData(), o - data.constData()) || !out.commit())
        return -1;
    if (outputName)
        *outputName = path;
    return 1;
}

bool UUEncodeFile(const QString &input, const QString &output, Progress *progress)
{
    InputFile in(input);
    OutputFile out(output);
    if (!in.open() || !out.open(in))
        return false;
    ProgressMeter meter(progress, in.size());
    QByteArray text = "begin 644 " + QFile::encodeName(QFileInfo(input).fileName()) + "\r\n";

    const qsizetype Block = in.blockSize(BytesPerLine, 23302); // up to 1 MiB of whole lines
    QByteArray buf(Block, Qt::Uninitialized);
    // Each line: length character, 60 characters, CR LF.
    QByteArray chunk(Block / BytesPerLine * 64 + 64, Qt::Uninitialized);
    for (;;) {
        const qint64 have = in.readBlock(buf.data(), Block);
        if (have < 0)
            return false;
        const auto *p = reinterpret_cast<const quint8 *>(buf.constData());
        char *o = chunk.data();
        for (qsizetype off = 0; off < have; off += BytesPerLine) {
            const qsizetype n = qMin(BytesPerLine, have - off);
            *o++ = uuChar(quint8(n));
            for (qsizetype i = off; i < off + n; i += 3) {
                const quint8 b0 = p[i];
                const quint8 b1 = i + 1 < off + n ? p[i + 1] : 0;
                const quint8 b2 = i + 2 < off + n ? p[i + 2] : 0;
                o[0] = uuChar(b0 >> 2);
                o[1] = uuChar(quint8(b0 << 4 | b1 >> 4));
                o[2] = uuChar(quint8(b1 << 2 | b2 >> 6));
                o[3] = uuChar(b2);
                o += 4;
            }
            *o++ = '\r';
            *o++ = '\n';
        }
        if (!text.isEmpty() && !out.write(text))
            return false;
        text.clear();
        if (!out.write(chunk.constData(), o - chunk.constData()))
            return false;
        meter.advance(have);
        if (have < Block)
            break;
    }
    text.append("`\r\nend\r\n");
    if (!out.write(text))
        return false;
    return out.commit();
}

} // namespace ondrel
