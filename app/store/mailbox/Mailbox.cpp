#include "store/mailbox/Mailbox.h"
#include "store/mailbox/FileHandle.h"
#include "store/mailbox/MboxLineReader.h"
#include "store/mailbox/MboxLineWriter.h"
#include "store/mailbox/ReplacementFile.h"
#include "store/mailbox/SeparatorScanner.h"

#include "mime/structure/MimeNames.h"
#include "platform/Hourglass.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>

namespace ondrel {

namespace {

QString reason(const QString &path, int err) { return path + QStringLiteral(": ") + FileHandle::errorText(err); }

MailboxResult fail(MailboxStatus status, const QString &path, int err)
{
    return MailboxResult::failure(status, reason(path, err));
}

bool startsWith(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), size_t(prefix.size())) == 0;
}

QByteArray twoDigits(int n)
{
    QByteArray s = QByteArray::number(n);
    return s.size() < 2 ? QByteArray("0") + s : s;
}

} // namespace

QByteArray MakeSeparatorLine(const QByteArray &address, const QDateTime &when)
{
    // Readers of mailboxes (other programs too) expect the English names, whatever the locale.
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    QByteArray addr = address;
    addr.replace('\r', QByteArray()).replace('\n', QByteArray()); // one line, whatever the address held
    QByteArray line = "From " + addr + ' ';
    line += days[qBound(1, d.dayOfWeek(), 7) - 1];
    line += ' ';
    line += months[qBound(1, d.month(), 12) - 1];
    line += ' ' + twoDigits(d.day()) + ' ' + twoDigits(t.hour()) + ':' + twoDigits(t.minute()) + ':' +
            twoDigits(t.second()) + ' ' + QByteArray::number(d.year()).rightJustified(4, '0');
    return line;
}

MailboxResult CountMessages(const QString &path, QByteArrayView prefix, qint64 &count)
{
    Hourglass busy;
    count = 0;
    if (prefix.isEmpty())
        return MailboxResult::failure(MailboxStatus::Error, QStringLiteral("empty separator"));
    FileHandle f = FileHandle::openRead(path);
    if (!f.isOpen())
        return fail(MailboxStatus::ReadError, path, f.error());
    qint64 n = 0;
    if (!ScanSeparators(f, prefix, [&n](qint64) { ++n; return true; }))
        return fail(MailboxStatus::ReadError, path, f.error());
    count = n;
    return {};
}

MailboxResult ExtractMessage(const QString &source, qint64 number, QByteArrayView prefix, const QString &target)
{
    // Every failure of an extraction is reported as a failed write (the message goes to a new file).
    FileHandle in = FileHandle::openRead(source);
    if (!in.isOpen())
        return fail(MailboxStatus::WriteError, source, in.error());
    FileHandle out = FileHandle::openTruncateOutput(target, in);
    if (!out.isOpen())
        return fail(MailboxStatus::WriteError, target, out.error());
    if (prefix.isEmpty())
        return MailboxResult::failure(MailboxStatus::Error, QStringLiteral("empty separator"));

    qint64 seen = 0;
    qint64 start = -1;
    if (number >= 1) {
        const bool read = ScanSeparators(in, prefix, [&](qint64 offset) {
            if (++seen < number)
                return true;
            start = offset;
            return false;
        });
        if (!read)
            return fail(MailboxStatus::WriteError, source, in.error());
    }
    if (start < 0) {
        if (!out.close())
            return fail(MailboxStatus::WriteError, target, out.error());
        return MailboxResult::failure(MailboxStatus::NoSuchMessage,
                                      QStringLiteral("%1: no message %2").arg(source).arg(number));
    }
    if (!in.seek(start))
        return fail(MailboxStatus::WriteError, source, in.error());

    MboxLineReader reader(in);
    MboxLineWriter writer(out);
    MboxLineReader::Piece p;
    bool separator = true; // the message's own separator line comes first and is not copied
    while (reader.next(p)) {
        if (p.first && !separator && startsWith(p.text, prefix))
            break;
        if (!separator) {
            writer.write(p.text);
            if (p.last)
                writer.endLine();
        }
        if (p.last)
            separator = false;
    }
    if (reader.failed())
        return fail(MailboxStatus::WriteError, source, in.error());
    if (!writer.flush() || !out.close())
        return fail(MailboxStatus::WriteError, target, out.error());
    return {};
}

MailboxResult AppendMessage(const QString &mailbox, const QByteArray &address, const QString &messageFile,
                            const QByteArray &extraLine)
{
    FileHandle in = FileHandle::openRead(messageFile);
    if (!in.isOpen())
        return fail(MailboxStatus::WriteError, messageFile, in.error());
    FileHandle out = FileHandle::openAppend(mailbox);
    if (!out.isOpen())
        return fail(MailboxStatus::WriteError, mailbox, out.error());
    ReplacementFile::removeStaleWorkFiles(mailbox);
    const qint64 oldSize = out.size();
    if (oldSize < 0)
        return fail(MailboxStatus::WriteError, mailbox, out.error());

    MboxLineWriter writer(out);
    if (oldSize > 0) {
        // A last line without its line end would swallow the new separator.
        char last = 0;
        if (out.readAt(oldSize - 1, &last, 1) != 1)
            return fail(MailboxStatus::WriteError, mailbox, out.error());
        if (last != '\n')
            writer.endLine();
    }
    writer.writeLine(MakeSeparatorLine(address));
    if (!extraLine.isEmpty())
        writer.writeLine(extraLine);

    MboxLineReader reader(in);
    MboxLineReader::Piece p;
    while (reader.next(p)) {
        if (p.first && startsWith(p.text, MailboxSeparator))
            writer.write(" ");
        writer.write(p.text);
        if (p.last)
            writer.endLine();
    }
    int err = 0;
    QString where = mailbox;
    if (reader.failed()) {
        err = in.error();
        where = messageFile;
    } else if (!writer.flush() || !out.sync()) {
        err = out.error() ? out.error() : EIO;
    }
    if (err != 0) {
        out.truncate(oldSize);
        return fail(MailboxStatus::WriteError, where, err);
    }
    if (!out.close())
        return fail(MailboxStatus::WriteError, mailbox, out.error());
    return {};
}

MailboxResult ExpungeMailboxFile(const QString &path, const QSet<qint64> &deleted, qint64 count, QByteArrayView prefix)
{
    bool any = false;
    for (qint64 n : deleted)
        any = any || (n >= 1 && n <= count);
    if (!any)
        return {};
    if (prefix.isEmpty())
        return MailboxResult::failure(MailboxStatus::Error, QStringLiteral("empty separator"));

    Hourglass busy;
    FileHandle in = FileHandle::openRead(path);
    if (!in.isOpen())
        return fail(MailboxStatus::WriteError, path, in.error());
    ReplacementFile target(path);
    if (!target.open())
        return MailboxResult::failure(MailboxStatus::WriteError, target.errorText());

    MboxLineReader reader(in);
    MboxLineWriter writer(target.file());
    MboxLineReader::Piece p;
    qint64 current = 0; // 0: lines in front of the first separator, which belong to no message
    bool keep = true;
    while (reader.next(p)) {
        if (p.first && startsWith(p.text, prefix)) {
            ++current;
            keep = current > count || !deleted.contains(current);
        }
        if (keep) {
            writer.write(p.text);
            if (p.last)
                writer.endLine();
        }
    }
    if (reader.failed())
        return fail(MailboxStatus::WriteError, path, in.error());
    if (!writer.flush())
        return fail(MailboxStatus::WriteError, target.path(), target.file().error());
    in.close();
    if (!target.commit())
        return MailboxResult::failure(MailboxStatus::WriteError, target.errorText());
    return {};
}

MailboxResult ExpungeMailbox(const QString &path, const QStringList &deleted, qint64 count, QByteArrayView prefix)
{
    QSet<qint64> numbers;
    for (const QString &d : deleted) {
        bool ok = false;
        const qint64 n = d.trimmed().toLongLong(&ok);
        if (ok)
            numbers.insert(n);
    }
    return ExpungeMailboxFile(path, numbers, count, prefix);
}

MailboxResult TakePostponedMessage(const QString &postponedPath, const QString &bodyFile, QByteArray &subject,
                                   QByteArray &recipient)
{
    subject.clear();
    recipient.clear();
    FileHandle in = FileHandle::openRead(postponedPath);
    if (!in.isOpen())
        return fail(MailboxStatus::WriteError, postponedPath, in.error());
    MboxLineReader reader(in);
    QByteArray line;
    if (!reader.readLine(line)) {
        if (reader.failed())
            return fail(MailboxStatus::WriteError, postponedPath, in.error());
        return MailboxResult::failure(MailboxStatus::NoSuchMessage, postponedPath + QStringLiteral(": empty"));
    }
    // Fixed layout: separator, "Subject: ", "To: ", an empty line, then the body.
    if (reader.readLine(line))
        subject = line.mid(9);
    if (reader.readLine(line))
        recipient = line.mid(4);
    reader.readLine(line);
    if (reader.failed())
        return fail(MailboxStatus::WriteError, postponedPath, in.error());

    FileHandle body = FileHandle::openTruncateOutput(bodyFile, in);
    if (!body.isOpen())
        return fail(MailboxStatus::WriteError, bodyFile, body.error());
    MboxLineWriter bodyWriter(body);
    std::unique_ptr<ReplacementFile> rest;
    std::unique_ptr<MboxLineWriter> restWriter;
    MboxLineReader::Piece p;
    while (reader.next(p)) {
        if (p.first && !rest && startsWith(p.text, MailboxSeparator)) {
            rest = std::make_unique<ReplacementFile>(postponedPath);
            if (!rest->open())
                return MailboxResult::failure(MailboxStatus::WriteError, rest->errorText());
            restWriter = std::make_unique<MboxLineWriter>(rest->file());
        }
        MboxLineWriter &w = restWriter ? *restWriter : bodyWriter;
        w.write(p.text);
        if (p.last)
            w.endLine();
    }
    if (reader.failed())
        return fail(MailboxStatus::WriteError, postponedPath, in.error());
    if (!bodyWriter.flush() || !body.close())
        return fail(MailboxStatus::WriteError, bodyFile, body.error());
    in.close();
    if (rest) {
        if (!restWriter->flush())
            return fail(MailboxStatus::WriteError, rest->path(), rest->file().error());
        if (!rest->commit())
            return MailboxResult::failure(MailboxStatus::WriteError, rest->errorText());
    } else if (!QFile::remove(postponedPath)) {
        return MailboxResult::failure(MailboxStatus::WriteError, postponedPath + QStringLiteral(": cannot delete"));
    }
    return {};
}

bool ValidFileName(const QString &name)
{
    if (name.isEmpty() || name.size() >= 256)
        return false;
    for (QChar c : name) {
        // A name that shows reordered or with hidden characters would mislead in every list.
        if (IsDisplayControl(c))
            return false;
        switch (c.unicode()) {
        case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace ondrel
