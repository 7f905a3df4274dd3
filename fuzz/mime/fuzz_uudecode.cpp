// uudecode: defined result on any input, and a file named by the "begin" line
// never lands outside the target folder.
#include "FuzzFiles.h"
#include "mime/coders/UuCode.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in = fuzz::writeScratch("in", data, size);
    QString out;
    const int r = UUDecodeFile(in, fuzz::scratchPath("part"), UUDecodeToPath, &out);
    if (r != 1 && r != -1)
        std::abort();

    const QString folder = fuzz::scratchPath("into");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    if (UUDecodeFile(in, folder, UUDecodeIntoDirectory, &out) == 1) {
        if (QFileInfo(out).absolutePath() != QFileInfo(folder).absoluteFilePath())
            std::abort();
    }
    if (QDir(fuzz::scratch().path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() > 3)
        std::abort(); // in, part, into: nothing else

    // The input as data: encoding then decoding gives it back.
    const QString coded = fuzz::scratchPath("coded");
    if (!UUEncodeFile(in, coded) || UUDecodeFile(coded, fuzz::scratchPath("part"), UUDecodeToPath, &out) != 1
        || fuzz::readScratch(out) != QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))
        std::abort();
    QFile::remove(coded);
    return 0;
}
