// ExtractMessage against the reference reading: a message number and the
// separator chosen by the first byte; a number outside the file gives
// NoSuchMessage and an empty file.

#include "FuzzInput.h"

#include "store/mailbox/Mailbox.h"

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::MemFile in("in");
    static fuzz::MemFile out("out");
    if (size == 0)
        return 0;
    const qint64 number = data[0] % 6;
    const QByteArray prefix = (data[0] & 0x80) ? QByteArray("+OK message") : QByteArray("From ");
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    in.set(bytes);

    const qint64 count = fuzz::referenceCount(bytes, prefix);
    const MailboxResult r = ExtractMessage(in.path(), number, prefix, out.path());
    const QByteArray written = out.get();
    if (number < 1 || number > count) {
        fuzz::check(r.status == MailboxStatus::NoSuchMessage, "no such message");
        fuzz::check(written.isEmpty(), "empty target");
        return 0;
    }
    fuzz::check(r.ok(), "extract ok");
    // The reference: the lines after the number-th separator up to the next one, each with CR LF.
    QByteArray expected;
    qint64 seen = 0;
    for (const QByteArray &line : fuzz::referenceLines(bytes)) {
        if (line.startsWith(prefix)) {
            if (++seen > number)
                break;
            continue;
        }
        if (seen == number)
            expected += line + "\r\n";
    }
    fuzz::check(written == expected, "message equals reference");
    return 0;
}
