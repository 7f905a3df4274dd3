// ondrel-tool code ...: the file coders.

#include "Commands.h"

#include "mime/coders/Base64.h"
#include "mime/coders/QuotedPrintable.h"
#include "mime/coders/UuCode.h"

#include <QFileInfo>

namespace ondrel::cli {

int runCode(const QStringList &args)
{
    if (args.size() != 3)
        return usageError(QStringLiteral("code takes a coder, IN and OUT"));
    const QString &coder = args[0];
    const QString &in = args[1];
    const QString &outPath = args[2];
    if (const QString problem = inputProblem(in); !problem.isEmpty())
        return fail(problem);
    if (const QString problem = sameFileProblem(in, outPath); !problem.isEmpty())
        return fail(problem);

    bool ok;
    if (coder == QLatin1String("base64-decode")) {
        ok = Base64DecodeFile(in, outPath);
    } else if (coder == QLatin1String("base64-encode")) {
        ok = Base64EncodeFile(in, outPath);
    } else if (coder == QLatin1String("qp-decode")) {
        ok = QPDecodeFile(in, outPath);
    } else if (coder == QLatin1String("uuencode")) {
        ok = UUEncodeFile(in, outPath);
    } else if (coder == QLatin1String("uudecode")) {
        // A folder as OUT: the file takes the name of the "begin" line (its last component only).
        const int mode = QFileInfo(outPath).isDir() ? UUDecodeIntoDirectory : UUDecodeToPath;
        QString written;
        ok = UUDecodeFile(in, outPath, mode, &written) == 1;
        if (ok && mode == UUDecodeIntoDirectory)
            out(written.toLocal8Bit() + '\n');
    } else {
        return usageError(QStringLiteral("unknown coder \"%1\"").arg(coder));
    }
    if (!ok)
        return fail(QStringLiteral("%1 failed: %2 -> %3").arg(coder, in, outPath));
    return ExitOk;
}

} // namespace ondrel::cli
