// Fuzzes ParseMimeStructure on a message file, then DecodePart on its first parts:
// every result must be a file inside the temporary folder, and the line ranges sane.

#include "mime/crypt/CryptPassword.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/ParseMimeStructure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir *g_dir = nullptr;
QString g_message;
QString g_parts;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    g_message = g_dir->filePath(QStringLiteral("message.eml"));
    g_parts = g_dir->filePath(QStringLiteral("parts"));
    QDir().mkpath(g_parts);
    // Enciphered parts take the default key instead of asking.
    ondrel::setCryptPasswordPrompter([](const QString &) { return QString(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile f(g_message);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ondrel::tmime info;
    if (ondrel::ParseMimeStructure(g_message, info) != ondrel::MimeParse::Mime)
        return 0;
    if (info.Count != info.Parts.size())
        std::abort();
    const QString folder = QFileInfo(g_parts).absoluteFilePath();
    for (int k = 1; k <= info.Count && k <= 8; ++k) {
        const ondrel::trecmime &p = info.Parts[k - 1];
        if (p.FirstLine < 1 || p.LastLine < p.FirstLine - 1)
            std::abort();
        const QString out = ondrel::DecodePart(info, g_message, k, g_parts, QStringLiteral("F"));
        if (!out.isEmpty() && QFileInfo(out).absolutePath() != folder)
            std::abort();
    }
    QDir parts(g_parts);
    for (const QString &f : parts.entryList(QDir::Files | QDir::Hidden))
        parts.remove(f);
    return 0;
}
