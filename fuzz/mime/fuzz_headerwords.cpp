// Header parsing: encoded words in both forms, and every line-list function over
// the input read as a header block.
#include "mime/headers/Headers.h"

#include <QBuffer>

#include <cstdlib>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    static const char *const charsets[] = {"ISO-8859-1", "UTF-8", "KOI8-R", "Shift_JIS", "x-none"};
    const char *fallback = charsets[size % 5];

    const QByteArray bytes = DecodeHeaderWords(input);
    if (!input.contains("=?") && bytes != input)
        std::abort();
    (void)DecodeHeaderWordsText(input, fallback);

    QBuffer buf(&input);
    buf.open(QIODevice::ReadOnly);
    QList<QByteArray> full, summary, out;
    ReadHeaderBlock(buf, full, summary);
    THeaderView view;
    view.HeaderMode = 1;
    view.CBFrom = view.CBTo = view.CBReferences = (size & 1);
    view.CBXURL = view.CBCC = view.CBDate = !(size & 1);
    FilterHeaderLines(view, full, out);
    if (out.size() > full.size())
        std::abort();
    for (const QByteArray &v : {SummaryFrom(summary), SummarySubject(summary), SummaryTo(summary)})
        (void)DecodeHeaderWordsText(v);
    (void)SummaryDate(summary);
    (void)SummaryFromName(summary);
    (void)MessageIdOf(full);
    (void)XUrlOf(full);
    GetHeaderAddressList(full, out, "TO");
    QByteArray found;
    FindHeaderLine(full, "BOUNDARY=", -1, &found);
    FindHeaderLine(full, "MULTIPART/", 15, &found);
    return 0;
}
