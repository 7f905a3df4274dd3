// CountMessages, the separator search and the line reader against the
// reference reading, with buffers small enough to split lines anywhere.

#include "FuzzInput.h"

#include "store/mailbox/FileHandle.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MboxLineReader.h"
#include "store/mailbox/SeparatorScanner.h"

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::MemFile file("count");
    if (size == 0)
        return 0;
    const qsizetype bufferSize = 16 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    file.set(bytes);

    for (const QByteArray &prefix : {QByteArray("From "), QByteArray("+OK message")}) {
        qint64 n = -1;
        fuzz::check(CountMessages(file.path(), prefix, n).ok(), "count ok");
        fuzz::check(n == fuzz::referenceCount(bytes, prefix), "count equals reference");

        FileHandle f = FileHandle::openRead(file.path());
        qint64 small = 0;
        fuzz::check(ScanSeparators(f, prefix, [&small](qint64) { ++small; return true; }, bufferSize), "scan ok");
        fuzz::check(small == n, "small-buffer scan equals count");
    }

    FileHandle f = FileHandle::openRead(file.path());
    MboxLineReader reader(f, bufferSize);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.readLine(line))
        lines << line;
    fuzz::check(!reader.failed(), "read ok");
    fuzz::check(lines == fuzz::referenceLines(bytes), "lines equal reference");
    return 0;
}
