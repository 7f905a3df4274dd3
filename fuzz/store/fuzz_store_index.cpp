// The index pass: one row per counted message, every cell filled, numbers in order.

#include "FuzzInput.h"

#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MailboxIndex.h"

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::MemFile file("index");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    file.set(bytes);

    qint64 count = 0;
    fuzz::check(CountMessages(file.path(), MailboxSeparator, count).ok(), "count ok");
    QList<IndexRow> rows;
    fuzz::check(BuildMailboxIndex(file.path(), -1, "a@b", rows).ok(), "index ok");
    fuzz::check(rows.size() == count, "one row per message");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const IndexRow &r = rows[i];
        fuzz::check(r.number == QString::number(i + 1), "numbers in order");
        fuzz::check(r.flags == QStringLiteral("------"), "flags");
        fuzz::check(!r.size.isEmpty() && !r.date.isEmpty() && !r.from.isEmpty() && !r.subject.isEmpty(), "cells filled");
    }
    return 0;
}
