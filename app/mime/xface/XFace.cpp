#include "mime/xface/XFace.h"

#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <facecodec.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ondrel {

namespace {

constexpr int FaceSize = 48;
constexpr int WordsPerRow = 3;
constexpr int FaceBytes = FaceSize * FaceSize / 8; // 288, six to a row

QString notXbmText(const QString &file)
{
    return QStringLiteral("%1 is not an XBM picture: its width, height or picture bytes are missing.").arg(file);
}

QString wrongSizeText(const QString &file, int width, int height)
{
    return QStringLiteral("The picture in %1 is %2 x %3 pixels; an X-Face picture must be 48 x 48.")
        .arg(file).arg(width).arg(height);
}

QString badByteText(const QString &file, const QByteArray &token)
{
    QString shown = QString::fromLatin1(token.left(16));
    if (token.size() > 16)
        shown += QStringLiteral("...");
    return QStringLiteral("%1 holds \"%2\" where a picture byte (0x00 to 0xFF) belongs.").arg(file, shown);
}

QString wrongCountText(const QString &file, qsizetype count)
{
    return QStringLiteral("%1 holds %2 picture bytes; a 48 x 48 picture has 288.").arg(file).arg(count);
}

QString notCompressedText(const QString &file, int status)
{
    return QStringLiteral("The picture in %1 could not be made into an X-Face header (error %2).").arg(file).arg(status);
}

QString damagedHeaderText(int status)
{
    return QStringLiteral("The X-Face header is damaged (error %1).").arg(status);
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// "0x" and one or two hexadecimal digits; -1 otherwise.
int byteToken(const QByteArray &t)
{
    if (t.size() < 3 || t.size() > 4 || t[0] != '0' || (t[1] != 'x' && t[1] != 'X'))
        return -1;
    int v = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        if (!isHex(t[i]))
            return -1;
        v = v * 16 + hexValue(t[i]);
    }
    return v;
}

// The XBM keeps the leftmost pixel in the lowest bit, the picture text in the highest.
uchar mirrored(uchar b)
{
    uchar r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r |= uchar(0x80u >> i);
    return r;
}

// The value of the first "#define <name><suffix> <number>" in head, or -1.
int definedValue(const QByteArray &head, const char *suffix)
{
    for (const QByteArray &line : head.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 3 || words[0] != "#define" || !words[1].endsWith(suffix))
            continue;
        bool ok = false;
        const int v = words[2].toInt(&ok);
        if (ok)
            return v;
    }
    return -1;
}

QByteArray withoutCr(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QString templateIn(const QString &dir)
{
    return QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(QStringLiteral("xface-XXXXXX.tmp"));
}

// Creates both files (exclusively, owner-only) and closes them so the library can open them by name.
bool createTemporaries(QTemporaryFile &in, QTemporaryFile &out)
{
    if (!in.open() || !out.open())
        return false;
    in.close();
    out.close();
    return true;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

bool readFile(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return f.error() == QFileDevice::NoError;
}

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

} // namespace

FaceText faceTextFromXbm(const QByteArray &xbm, const QString &fileName)
{
    FaceText r;
    const qsizetype open = xbm.indexOf('{');
    const QByteArray head = open < 0 ? xbm : xbm.left(open);
    const int width = definedValue(head, "_width");
    const int height = definedValue(head, "_height");
    if (open < 0 || width < 0 || height < 0) {
        r.errorText = notXbmText(fileName);
        return r;
    }
    if (width != FaceSize || height != FaceSize) {
        r.errorText = wrongSizeText(fileName, width, height);
        return r;
    }

    const qsizetype close = xbm.indexOf('}', open);
    const QByteArray data = xbm.mid(open + 1, close < 0 ? -1 : close - open - 1);
    QByteArray bytes;
    for (const QByteArray &piece : data.split(',')) {
        const QByteArray token = piece.trimmed();
        if (token.isEmpty())
            continue;
        const int v = byteToken(token);
        if (v < 0) {
            r.errorText = badByteText(fileName, token);
            return r;
        }
        bytes.append(char(mirrored(uchar(v))));
    }
    if (bytes.size() != FaceBytes) {
        r.errorText = wrongCountText(fileName, bytes.size());
        return r;
    }

    static const char digits[] = "0123456789ABCDEF";
    r.text.reserve(FaceSize * (WordsPerRow * 7 + 1));
    for (int i = 0; i < FaceBytes; i += 2) {
        const uchar hi = uchar(bytes[i]);
        const uchar lo = uchar(bytes[i + 1]);
        const char word[] = {'0', 'x', digits[hi >> 4], digits[hi & 15], digits[lo >> 4], digits[lo & 15], ','};
        r.text.append(word, sizeof word);
        if ((i / 2) % WordsPerRow == WordsPerRow - 1)
            r.text.append('\n');
    }
    r.ok = true;
    return r;
}

QStringList faceFieldLines(const QStringList &headerLines)
{
    const qsizetype n = headerLines.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const QString &line = headerLines[i];
        if (line.isEmpty() || line == QLatin1String("\r"))
            return {}; // the end of the header
        if (line.left(8).toUpper() == QLatin1String("X-FACE: "))
            break;
    }
    if (i == n)
        return {};
    QStringList field{headerLines[i].mid(7)};
    // Folded lines go with the field (RFC 822 folding: a blank or a tab first).
    for (++i; i < n && (headerLines[i].startsWith(u' ') || headerLines[i].startsWith(u'\t')); ++i)
        field << headerLines[i];
    return field;
}

QImage faceImageFromText(const QByteArray &text)
{
    QList<QByteArray> rows = text.split('\n');
    while (!rows.isEmpty() && withoutCr(rows.last()).isEmpty())
        rows.removeLast();
    if (rows.size() != FaceSize)
        return {};

    QImage image(FaceSize, FaceSize, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < FaceSize; ++y) {
        const QByteArray row = withoutCr(rows[y]);
        for (int w = 0; w < WordsPerRow; ++w) {
            // "0x" + four digits + "," per word: the digits stand at 3-6, 10-13, 17-20.
            const qsizetype at = qsizetype(w) * 7;
            if (row.size() < at + 7 || row[at] != '0' || row[at + 1] != 'x' || row[at + 6] != ',')
                return {};
            unsigned word = 0;
            for (int d = 0; d < 4; ++d) {
                const char c = row[at + 2 + d];
                if (!isHex(c))
                    return {};
                word = word * 16 + unsigned(hexValue(c));
            }
            for (int bit = 0; bit < 16; ++bit)
                if (word & (0x8000u >> bit))
                    image.setPixel(w * 16 + bit, y, 1);
        }
    }
    return image;
}

FaceHeader makeFaceHeader(const QString &xbmPath, const QString &tempDir)
{
    Hourglass busy;
    FaceHeader r;
    if (!QFileInfo::exists(xbmPath))
        return r; // no picture, no header
    QByteArray xbm;
    if (!readFile(xbmPath, &xbm)) {
        r.errorText = Strings::text(Str::ErrorReading);
        return r;
    }
    const QString fileName = QFileInfo(xbmPath).fileName();
    const FaceText picture = faceTextFromXbm(xbm, fileName);
    if (!picture.ok) {
        r.errorText = picture.errorText;
        return r;
    }

    QTemporaryFile in(templateIn(tempDir));
    QTemporaryFile out(templateIn(tempDir));
    if (!createTemporaries(in, out) || !writeFile(in.fileName(), picture.text)) {
        r.errorText = Strings::text(Str::ErrorWriting);
        return r;
    }
    const int status = comprime(nativePath(in.fileName()).constData(), nativePath(out.fileName()).constData());
    if (status != 0) {
        r.errorText = notCompressedText(fileName, status);
        return r;
    }
    QByteArray compressed;
    if (!readFile(out.fileName(), &compressed)) {
        r.errorText = Strings::text(Str::ErrorReading);
        return r;
    }
    for (const QByteArray &line : compressed.split('\n'))
        if (!withoutCr(line).isEmpty())
            r.lines << QString::fromLatin1(withoutCr(line));
    if (r.lines.isEmpty()) {
        r.errorText = notCompressedText(fileName, status);
        return r;
    }
    r.lines[0].prepend(QStringLiteral("X-Face:"));
    r.ok = true;
    return r;
}

FacePicture faceFromHeader(const QStringList &headerLines, const QString &tempDir)
{
    Hourglass busy;
    FacePicture r;
    const QStringList field = faceFieldLines(headerLines);
    if (field.isEmpty())
        return r; // no picture in this message

    QTemporaryFile in(templateIn(tempDir));
    QTemporaryFile out(templateIn(tempDir));
    if (!createTemporaries(in, out) || !writeFile(in.fileName(), field.join(u'\n').toUtf8() + '\n')) {
        r.errorText = Strings::text(Str::ErrorWriting);
        return r;
    }
    const int status = descomprime(nativePath(in.fileName()).constData(), nativePath(out.fileName()).constData());
    if (status != 0) {
        r.errorText = damagedHeaderText(status);
        return r;
    }
    QByteArray text;
    if (!readFile(out.fileName(), &text)) {
        r.errorText = Strings::text(Str::ErrorReading);
        return r;
    }
    r.image = faceImageFromText(text);
    if (r.image.isNull()) {
        r.errorText = damagedHeaderText(status);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace ondrel
