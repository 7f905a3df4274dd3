// The index date: any text gives a short, defined result; months stay in 1-12.
#include "mime/headers/IndexDate.h"

#include <cstdlib>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray date(reinterpret_cast<const char *>(data), qsizetype(size));
    NormalizeIndexDate(date);
    // Shapes 1 and 2 keep at most the day, month and year word; shape 3 exactly nine characters.
    if (date.size() > qsizetype(size) + 2)
        std::abort();
    const int m = MonthNumber(QByteArrayView(date).first(qMin<qsizetype>(3, date.size())));
    if (m < 1 || m > 12)
        std::abort();
    return 0;
}
