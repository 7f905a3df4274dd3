// ondrel-tool mbox count|index|extract: the mailbox file operations.

#include "Commands.h"

#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MailboxIndex.h"

namespace ondrel::cli {

namespace {

// Takes "--store" out of args; true when it was there.
bool takeStoreFlag(QStringList &args) { return args.removeAll(QStringLiteral("--store")) > 0; }

int failure(const MailboxResult &r)
{
    const QString text = MailboxStatusText(r.status);
    return fail(r.detail.isEmpty() ? text : text.isEmpty() ? r.detail : text + QStringLiteral(" (") + r.detail + QLatin1Char(')'));
}

// One cell on the output line: tabs and line breaks inside it become blanks.
void appendCell(QByteArray &line, const QString &cell)
{
    QByteArray bytes = cell.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    line += bytes;
}

int count(QStringList args)
{
    const bool store = takeStoreFlag(args);
    if (args.size() != 1)
        return usageError(QStringLiteral("mbox count takes one FILE"));
    qint64 n = 0;
    const MailboxResult r = CountMessages(args[0], store ? StoreSeparator : MailboxSeparator, n);
    if (!r.ok())
        return failure(r);
    out(QByteArray::number(n) + '\n');
    return ExitOk;
}

int index(QStringList args)
{
    QByteArray sentAddress;
    const qsizetype at = args.indexOf(QStringLiteral("--sent-as"));
    if (at >= 0) {
        if (at + 1 >= args.size())
            return usageError(QStringLiteral("--sent-as needs an ADDRESS"));
        sentAddress = args[at + 1].toUtf8();
        args.remove(at, 2);
    }
    if (args.size() != 1)
        return usageError(QStringLiteral("mbox index takes one FILE"));
    qint64 n = 0;
    MailboxResult r = CountMessages(args[0], MailboxSeparator, n);
    if (!r.ok())
        return failure(r);
    QByteArray line;
    r = BuildMailboxIndex(args[0], n, sentAddress, [&line](const IndexRow &row) {
        line.clear();
        const QStringList cells = row.cells();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i)
                line += '\t';
            appendCell(line, cells[i]);
        }
        line += '\n';
        out(line);
    });
    if (!r.ok())
        return failure(r);
    return ExitOk;
}

int extract(QStringList args)
{
    const bool store = takeStoreFlag(args);
    if (args.size() != 3)
        return usageError(QStringLiteral("mbox extract takes FILE N OUT"));
    bool ok = false;
    const qint64 number = args[1].toLongLong(&ok);
    if (!ok || number < 1)
        return usageError(QStringLiteral("N must be a message number from 1"));
    const MailboxResult r = ExtractMessage(args[0], number, store ? StoreSeparator : MailboxSeparator, args[2]);
    if (r.status == MailboxStatus::NoSuchMessage)
        return fail(QStringLiteral("%1 holds no message %2").arg(args[0]).arg(number));
    if (!r.ok())
        return failure(r);
    return ExitOk;
}

} // namespace

int runMbox(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("mbox needs a command: count, index or extract"));
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("count"))
        return count(rest);
    if (command == QLatin1String("index"))
        return index(rest);
    if (command == QLatin1String("extract"))
        return extract(rest);
    return usageError(QStringLiteral("unknown mbox command \"%1\"").arg(command));
}

} // namespace ondrel::cli
