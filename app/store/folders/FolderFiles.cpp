#include "store/folders/FolderFiles.h"

#include "store/mailbox/FileHandle.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MboxLineReader.h"
#include "store/mailbox/MboxLineWriter.h"
#include "store/mailbox/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>

namespace ondrel {

namespace {

MailboxResult fail(MailboxStatus status, const QString &path, int err)
{
    return MailboxResult::failure(status, path + QStringLiteral(": ") + FileHandle::errorText(err));
}

bool isSeparator(QByteArrayView line)
{
    return line.size() >= MailboxSeparator.size()
           && std::memcmp(line.data(), MailboxSeparator.data(), size_t(MailboxSeparator.size())) == 0;
}

// Writes the lines of the chosen messages of source into tmp.
MailboxResult collect(const QString &source, const QSet<qint64> &wanted, const QString &tmp)
{
    FileHandle in = FileHandle::openRead(source);
    if (!in.isOpen())
        return fail(MailboxStatus::WriteError, source, in.error());
    FileHandle out = FileHandle::openTruncateOutput(tmp, in);
    if (!out.isOpen())
        return fail(MailboxStatus::WriteError, tmp, out.error());
    MboxLineReader reader(in);
    MboxLineWriter writer(out);
    MboxLineReader::Piece p;
    qint64 number = 0;
    bool copying = false;
    while (reader.next(p)) {
        if (p.first) {
            if (isSeparator(p.text))
                ++number;
            copying = wanted.contains(number);
        }
        if (copying) {
            writer.write(p.text);
            if (p.last)
                writer.endLine();
        }
    }
    if (reader.failed())
        return fail(MailboxStatus::WriteError, source, in.error());
    if (!writer.flush() || !out.close())
        return fail(MailboxStatus::WriteError, tmp, out.error());
    return {};
}

// Appends the lines of tmp to target; on failure target is cut back.
MailboxResult appendFile(const QString &tmp, const QString &target)
{
    if (!QFileInfo(target).isFile())
        return MailboxResult::failure(MailboxStatus::WriteError, target + QStringLiteral(": no such folder"));
    FileHandle in = FileHandle::openRead(tmp);
    if (!in.isOpen())
        return fail(MailboxStatus::WriteError, tmp, in.error());
    FileHandle out = FileHandle::openAppend(target);
    if (!out.isOpen())
        return fail(MailboxStatus::WriteError, target, out.error());
    const qint64 before = out.size();
    if (before < 0)
        return fail(MailboxStatus::WriteError, target, out.error());
    MboxLineReader reader(in);
    MboxLineWriter writer(out);
    // A folder whose last line lacks its end would swallow the first separator.
    char last = '\n';
    if (before > 0 && out.readAt(before - 1, &last, 1) == 1 && last != '\n')
        writer.endLine();
    MboxLineReader::Piece p;
    while (reader.next(p)) {
        writer.write(p.text);
        if (p.last)
            writer.endLine();
    }
    const bool ok = !reader.failed() && writer.flush() && out.sync();
    if (!ok) {
        const int err = writer.failed() ? out.error() : in.error();
        out.truncate(before);
        return fail(MailboxStatus::WriteError, target, err);
    }
    if (!out.close())
        return fail(MailboxStatus::WriteError, target, out.error());
    return {};
}

} // namespace

bool IsDefaultFolder(const QString &name) { return name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0; }

bool IsNewFolderName(const QString &name, const QStringList &names)
{
    return !name.isEmpty() && ValidFileName(name) && !names.contains(name, Qt::CaseInsensitive);
}

MailboxResult CreateFolderFile(const QString &path)
{
    FileHandle f = FileHandle::createNew(path);
    if (!f.isOpen())
        return fail(MailboxStatus::CreateError, path, f.error());
    if (!f.close())
        return fail(MailboxStatus::CreateError, path, f.error());
    return {};
}

MailboxResult CopyMessagesToFolder(const QString &source, const QList<qint64> &numbers, const QString &target,
                                   const QString &tmpDir, quint64 handle)
{
    QString tmp;
    MailboxResult r = CreateWindowTempFile(tmpDir, handle, tmp);
    if (!r.ok())
        return MailboxResult::failure(MailboxStatus::WriteError, r.detail);
    const QSet<qint64> wanted(numbers.begin(), numbers.end());
    r = collect(source, wanted, tmp);
    if (r.ok())
        r = appendFile(tmp, target);
    QFile::remove(tmp);
    return r;
}

} // namespace ondrel
