// bench_mimeparts parse MESSAGE OUTDIR   parses the structure and decodes every part into OUTDIR
// bench_mimeparts des KEYHEX IN OUT      enciphers IN with DES in ECB mode (whole blocks) into OUT
// bench_mimeparts crypt IN OUT           the attachment encipherment (base64, DES, hexadecimal lines)
// Each prints the seconds its work took.

#include "mime/crypt/Des.h"
#include "mime/crypt/TEncryption.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/ParseMimeStructure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace ondrel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QElapsedTimer t;
    if (a.size() == 4 && a[1] == QLatin1String("parse")) {
        t.start();
        tmime info;
        if (ParseMimeStructure(a[2], info) != MimeParse::Mime)
            return 1;
        for (int k = 1; k <= info.Count; ++k)
            if (DecodePart(info, a[2], k, a[3], QStringLiteral("B")).isEmpty())
                return 1;
        std::printf("%.3f %d\n", t.nsecsElapsed() / 1e9, info.Count);
        return 0;
    }
    if (a.size() == 5 && a[1] == QLatin1String("des")) {
        const QByteArray key = QByteArray::fromHex(a[2].toLatin1());
        std::array<std::uint8_t, 8> k{};
        for (int i = 0; i < 8 && i < key.size(); ++i)
            k[i] = std::uint8_t(key[i]);
        t.start();
        QFile in(a[3]), out(a[4]);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return 1;
        QByteArray data = in.readAll();
        Des(k).cryptBlocks(reinterpret_cast<const std::uint8_t *>(data.constData()),
                           reinterpret_cast<std::uint8_t *>(data.data()), std::size_t(data.size() / 8), false);
        out.write(data.left(data.size() / 8 * 8));
        out.close();
        std::printf("%.3f\n", t.nsecsElapsed() / 1e9);
        return 0;
    }
    if (a.size() == 4 && a[1] == QLatin1String("crypt")) {
        t.start();
        TEncryption e;
        e.Key = QStringLiteral("bench123");
        e.InputFile = a[2];
        e.OutputFile = a[3];
        if (!e.EncipherFile())
            return 1;
        std::printf("%.3f\n", t.nsecsElapsed() / 1e9);
        return 0;
    }
    std::fputs("usage: bench_mimeparts parse MESSAGE OUTDIR | des KEYHEX IN OUT | crypt IN OUT\n", stderr);
    return 2;
}
