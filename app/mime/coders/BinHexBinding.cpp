#include "mime/coders/BinHexBinding.h"

#include <QFile>

#if __has_include(<hqxcodec.h>)
#include <hqxcodec.h>
#define ONDREL_HAVE_HQXCODEC 1
#endif

namespace ondrel {

#ifdef ONDREL_HAVE_HQXCODEC

bool BinHexAvailable() { return true; }

int BinHexEncodeFile(const QString &input, const QString &output)
{
    const QByteArray in = QFile::encodeName(input);
    const QByteArray out = QFile::encodeName(output);
    return ::codebinhex(in.constData(), out.constData());
}

int BinHexDecodeFile(const QString &input, const QString &output)
{
    const QByteArray in = QFile::encodeName(input);
    const QByteArray out = QFile::encodeName(output);
    return ::decodebinhex(in.constData(), out.constData());
}

#else

bool BinHexAvailable() { return false; }
int BinHexEncodeFile(const QString &, const QString &) { return -1; }
int BinHexDecodeFile(const QString &, const QString &) { return -1; }

#endif

} // namespace ondrel
