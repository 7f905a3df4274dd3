#include "servers/pop3/RetrieveStore.h"

#include "core/conversation/ReplyLines.h"
#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/IndexDate.h"
#include "store/indexfolder/FlagString.h"
#include "store/mailbox/Mailbox.h"

#include <QFile>

namespace ondrel {

std::optional<qint64> RetrSize(const QByteArray &status)
{
    const qsizetype open = status.indexOf('(');
    if (open >= 0) {
        qsizetype end = open + 1;
        while (end < status.size() && status[end] != ' ' && status[end] != ')')
            ++end;
        bool ok = false;
        const qint64 n = status.mid(open + 1, end - open - 1).toLongLong(&ok);
        if (ok && n >= 0)
            return n;
    }
    if (const std::optional<int> n = ReplyNumber(status, 2); n && *n >= 0)
        return *n;
    return std::nullopt;
}

QByteArray StoreStatusLine(qint64 size) { return "+OK message (" + QByteArray::number(size) + " octets)\r\n"; }

QByteArray EscapeForStore(const QByteArray &body)
{
    QByteArray out;
    out.reserve(body.size() + 16);
    qsizetype from = 0;
    while (from < body.size()) {
        qsizetype lf = body.indexOf('\n', from);
        const qsizetype end = lf < 0 ? body.size() : lf + 1;
        if (QByteArrayView(body).sliced(from, end - from).startsWith(StoreSeparator))
            out += ' ';
        out += QByteArrayView(body).sliced(from, end - from);
        from = end;
    }
    return out;
}

MailboxResult IndexStore(const QString &path, qint64 count, QList<IndexRow> &rows)
{
    rows.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return MailboxResult::failure(MailboxStatus::ReadError, path + QStringLiteral(": ") + f.errorString());
    IndexRow row;
    bool inHeader = false;
    bool have = false;
    const auto close = [&] {
        if (!have)
            return;
        if (row.size.isEmpty())
            row.size = QStringLiteral("?");
        if (row.date.isEmpty())
            row.date = NoDateText();
        if (row.from.isEmpty())
            row.from = NoFromText();
        if (row.subject.isEmpty())
            row.subject = NoSubjectText();
        rows.append(row);
    };
    const auto value = [](const QByteArray &line, qsizetype nameSize) {
        QByteArray v = line.mid(nameSize + 1);
        while (v.startsWith(' '))
            v.remove(0, 1);
        return v;
    };
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(StoreSeparator)) {
            close();
            if (count >= 0 && rows.size() >= count) {
                have = false;
                break;
            }
            have = true;
            row = IndexRow{};
            row.number = QString::number(rows.size() + 1);
            if (line.contains('('))
                if (const std::optional<qint64> n = RetrSize(line))
                    row.size = QString::number(*n);
            row.flags = FlagString::initial();
            inHeader = true;
            continue;
        }
        if (!have || !inHeader)
            continue;
        if (line.isEmpty()) {
            inHeader = false;
        } else if (row.date.isEmpty() && line.startsWith("Date:")) {
            QByteArray v = value(line, 5);
            NormalizeIndexDate(v);
            row.date = QString::fromLatin1(v);
        } else if (row.from.isEmpty() && line.startsWith("From:")) {
            row.from = DecodeHeaderWordsText(value(line, 5).replace("\"", ""));
        } else if (row.subject.isEmpty() && line.startsWith("Subject:")) {
            row.subject = DecodeHeaderWordsText(value(line, 8));
        }
    }
    close();
    return {};
}

} // namespace ondrel
