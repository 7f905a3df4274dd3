#include "mime/structure/DecodePart.h"

#include "mime/coders/Base64.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/coders/LineReader.h"
#include "mime/coders/QuotedPrintable.h"
#include "mime/coders/UuCode.h"
#include "mime/crypt/CryptPassword.h"
#include "mime/crypt/TEncryption.h"
#include "mime/structure/MimeNames.h"
#include "mime/types/DesktopRegistry.h"
#include "platform/Hourglass.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

namespace {

QString randomDigits(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return s;
}

// A new empty file in dir whose name begins with prefix, created exclusively (0600, never through a link)
// and left open in out for writing.
QString createRawFile(const QDir &dir, const QString &prefix, QFile &out)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = dir.filePath(prefix + QStringLiteral("raw") + randomDigits(8) + QStringLiteral(".tmp"));
        out.setFileName(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
    }
    return {};
}

// Copies lines first..last of the message, each with CR LF, every one of them (a file in the server's form
// has its "." line outside every range); the stuffing of such a file is undone.
bool copyLines(const QString &messageFile, const trecmime &p, bool stuffed, QFile &out)
{
    QFile in;
    if (!OpenRegularFile(in, messageFile))
        return false;
    if (p.LastLine < p.FirstLine)
        return true;
    qint64 lineNo = 0;
    qint64 offset = p.FirstOffset;
    if (offset > 0 && offset <= in.size()) {
        // The offset may fall on the LF of a CR LF pair.
        char around[2] = {0, 0};
        if (in.seek(offset - 1) && in.read(around, 2) >= 1 && around[0] == '\r' && around[1] == '\n')
            ++offset;
        if (!in.seek(offset))
            return false;
        lineNo = p.FirstLine - 1;
    }
    LineReader reader(in);
    QByteArray line, chunk;
    chunk.reserve(1 << 20);
    while (lineNo < p.LastLine && reader.readLine(line)) {
        ++lineNo;
        if (lineNo < p.FirstLine)
            continue;
        if (stuffed && line.startsWith('.'))
            chunk += QByteArrayView(line).sliced(1);
        else
            chunk += line;
        chunk += "\r\n";
        if (chunk.size() >= (1 << 20)) {
            if (out.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    return !reader.failed() && out.write(chunk) == chunk.size() && out.flush();
}

// Gives the raw file the decoded name; fails when anything (a link too) has that name already.
bool moveFile(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: link(2) fails on an existing name just the same.
    return ::link(src.constData(), dst.constData()) == 0 && ::unlink(src.constData()) == 0;
}

enum class Existing { None, Decoded, Foreign };

// What has the decoded file's name: nothing, a decoded file of an earlier call (a regular file of this
// user, not a link), or something else, which is never followed, reused or replaced.
Existing existingAt(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? Existing::None : Existing::Foreign;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() ? Existing::Decoded : Existing::Foreign;
}

// A decoded file of an earlier call for part k whose extension was drawn at random.
QString earlierRandomName(const QDir &dir, const QString &stem)
{
    const QStringList found =
        dir.entryList({stem + QStringLiteral(".[0-9][0-9][0-9]")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : found)
        if (existingAt(dir.filePath(name)) == Existing::Decoded)
            return dir.filePath(name);
    return {};
}

} // namespace

QString DecodeErrorText() { return QStringLiteral("Error decoding message!"); }

QString PartExtension(const trecmime &p)
{
    QString ext = SafeExtension(QFileInfo(p.Name).suffix());
    if (ext.isEmpty())
        ext = SafeExtension(RegisteredExtension(p.MType + u'/' + p.Subtype));
    return ext;
}

QString DecodePart(const tmime &info, const QString &messageFile, int k, const QString &tempDir, const QString &prefix,
                   Progress *progress)
{
    const trecmime *p = info.part(k);
    if (!p || tempDir.isEmpty())
        return {};
    const QDir dir(tempDir);
    if (!dir.exists())
        return {};
    // The prefix comes from the program, but is kept to one name inside the folder all the same.
    const QString safePrefix = SafePartName(prefix);
    const QString stem = safePrefix + QString::number(k);
    QString ext = PartExtension(*p);
    QString decoded;
    if (ext.isEmpty()) {
        decoded = earlierRandomName(dir, stem);
        if (!decoded.isEmpty())
            return decoded;
        ext = randomDigits(3);
    }
    decoded = dir.filePath(stem + u'.' + ext);
    if (QFileInfo(decoded).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
        return {};
    switch (existingAt(decoded)) {
    case Existing::Decoded:
        return decoded;
    case Existing::Foreign:
        return {};
    case Existing::None:
        break;
    }

    QString raw;
    {
        QFile rawFile;
        raw = createRawFile(dir, safePrefix, rawFile);
        if (raw.isEmpty() || !copyLines(messageFile, *p, info.Stuffed, rawFile))
            return {};
    }

    const QString &enc = p->Encoding;
    const bool binhex = p->Subtype == QLatin1String("MAC-BINHEX40");
    bool ok;
    if (enc == QLatin1String("BASE64")) {
        ok = Base64DecodeFile(raw, decoded, progress);
    } else if (enc == QLatin1String("QUOTED-PRINTABLE")) {
        ok = QPDecodeFile(raw, decoded, progress);
    } else if (enc == QLatin1String("X-UUENCODE")) {
        QString written;
        ok = UUDecodeFile(raw, decoded, UUDecodeToPath, &written, progress) == 1;
    } else if (enc == QLatin1String("X-ONDRELCODED-3.0")) {
        TEncryption crypt;
        crypt.Key = AskCryptPassword(DecryptingAttachmentCaption());
        Hourglass busy;
        crypt.InputFile = raw;
        crypt.OutputFile = decoded;
        ok = crypt.DecipherFile(progress);
    } else if (binhex) {
        // BinHex text is 7-bit: a 7bit or 8bit label is no reason to leave it coded.
        ok = BinHexDecodeFile(raw, decoded) == 0;
    } else {
        ok = moveFile(raw, decoded);
    }
    QFile::remove(raw); // the coded copy has served (a moved one is gone already)
    if (!ok) {
        // No half-made file may be found by the next call as if it were decoded.
        QFile::remove(decoded);
        return {};
    }
    return decoded;
}

} // namespace ondrel
