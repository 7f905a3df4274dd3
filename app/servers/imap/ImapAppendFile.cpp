#include "servers/imap/ImapAppendFile.h"

#include "store/mailbox/TempFiles.h"

#include <QFile>

namespace ondrel {

MailboxResult MakeAppendCopy(const QString &source, const QString &dir, quint64 number, QString &path)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return MailboxResult::failure(MailboxStatus::ReadError, source + QStringLiteral(": ") + in.errorString());
    MailboxResult made = CreateWindowTempFile(dir, number, path);
    if (!made.ok())
        return made;
    QFile out(path);
    const auto failed = [&](const QFile &f) {
        const MailboxResult r = MailboxResult::failure(MailboxStatus::WriteError, f.fileName() + QStringLiteral(": ") + f.errorString());
        out.close();
        QFile::remove(path);
        path.clear();
        return r;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(out);
    bool first = true;
    bool lastWasCr = false; // the block before ended in CR
    QByteArray buf;
    while (!in.atEnd()) {
        QByteArray block = in.read(64 * 1024);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return failed(in);
        if (first) {
            // The separator line may be longer than one block: read on to its end.
            while (block.startsWith("From ") && !block.contains('\n') && !in.atEnd())
                block += in.read(64 * 1024);
            if (block.startsWith("From ")) {
                const qsizetype nl = block.indexOf('\n');
                block = nl < 0 ? QByteArray() : block.mid(nl + 1);
            }
            first = false;
        }
        buf.clear();
        buf.reserve(block.size() + block.size() / 32 + 2);
        for (const char c : block) {
            if (c == '\n' && !lastWasCr)
                buf += '\r';
            buf += c;
            lastWasCr = c == '\r';
        }
        if (out.write(buf) != buf.size())
            return failed(out);
    }
    if (!out.flush())
        return failed(out);
    return {};
}

} // namespace ondrel
