// ondrel-tool mime ... and des ...: the MIME part table, decoding one part, and the
// attachment encipherment.

#include "Commands.h"

#include "mime/crypt/CryptPassword.h"
#include "mime/crypt/TEncryption.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/MimeNames.h"
#include "mime/structure/ParseMimeStructure.h"

#include <QDir>
#include <QFileInfo>

namespace ondrel::cli {

namespace {

// A table cell: text from mail as it may be shown (tabs and line ends become blanks).
QByteArray cell(const QString &text) { return DisplayText(text).toUtf8(); }

// A leading --retrieved: the file is a server's retrieval reply (stuffed, ending in its "." line).
MessageForm takeForm(QStringList &args)
{
    if (args.isEmpty() || args[0] != QLatin1String("--retrieved"))
        return MessageForm::AsSent;
    args.removeFirst();
    return MessageForm::Server;
}

int mimeParts(QStringList args)
{
    const MessageForm form = takeForm(args);
    if (args.size() != 1)
        return usageError(QStringLiteral("mime parts takes [--retrieved] FILE"));
    if (const QString problem = inputProblem(args[0]); !problem.isEmpty())
        return fail(problem);
    tmime info;
    const MimeParse parsed = ParseMimeStructure(args[0], info, form);
    if (parsed == MimeParse::ReadError)
        return fail(QStringLiteral("cannot read %1").arg(args[0]));
    if (parsed == MimeParse::NotMime)
        return ExitOk; // a plain message has no part table
    for (int k = 1; k <= info.Count; ++k) {
        const trecmime &p = info.Parts[k - 1];
        out(QByteArray::number(k) + '\t' + cell(p.MType + u'/' + p.Subtype) + '\t' + cell(p.Encoding) + '\t' + cell(p.Name)
            + '\t' + cell(p.Description) + '\t' + cell(p.Charset) + '\t' + cell(p.ContentId) + '\t'
            + QByteArray::number(p.FirstLine) + '\t' + QByteArray::number(p.LastLine) + '\n');
    }
    return ExitOk;
}

int mimeDecode(QStringList args)
{
    // --key KEY: the password of an enciphered part (default: the default key).
    QString key;
    if (args.size() >= 2 && args[0] == QLatin1String("--key")) {
        key = args[1];
        args = args.mid(2);
    }
    const MessageForm form = takeForm(args);
    if (args.size() != 3)
        return usageError(QStringLiteral("mime decode takes [--key KEY] [--retrieved] FILE K OUTDIR"));
    bool ok = false;
    const int k = args[1].toInt(&ok);
    if (!ok)
        return usageError(QStringLiteral("part number \"%1\" is not a number").arg(args[1]));
    if (!QFileInfo(args[2]).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(args[2]));
    if (const QString problem = inputProblem(args[0]); !problem.isEmpty())
        return fail(problem);
    tmime info;
    const MimeParse parsed = ParseMimeStructure(args[0], info, form);
    if (parsed == MimeParse::ReadError)
        return fail(QStringLiteral("cannot read %1").arg(args[0]));
    if (parsed == MimeParse::NotMime)
        return fail(QStringLiteral("%1 is not a MIME message").arg(args[0]));
    if (k < 1 || k > info.Count)
        return fail(QStringLiteral("%1 has no part %2 (parts: %3)").arg(args[0]).arg(k).arg(info.Count));
    setCryptPasswordPrompter([key](const QString &) { return key; });
    const QString decoded = DecodePart(info, args[0], k, args[2], QStringLiteral("part"));
    setCryptPasswordPrompter({});
    if (decoded.isEmpty())
        return fail(QStringLiteral("cannot decode part %1 of %2").arg(k).arg(args[0]));
    out(QDir::toNativeSeparators(decoded).toLocal8Bit() + '\n');
    return ExitOk;
}

} // namespace

int runMime(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("mime takes parts or decode"));
    if (args[0] == QLatin1String("parts"))
        return mimeParts(args.mid(1));
    if (args[0] == QLatin1String("decode"))
        return mimeDecode(args.mid(1));
    return usageError(QStringLiteral("unknown mime command \"%1\"").arg(args[0]));
}

int runDes(const QStringList &args)
{
    if (args.size() != 4 || (args[0] != QLatin1String("encrypt") && args[0] != QLatin1String("decrypt")))
        return usageError(QStringLiteral("des takes encrypt|decrypt KEY IN OUT"));
    if (const QString problem = inputProblem(args[2]); !problem.isEmpty())
        return fail(problem);
    if (const QString problem = sameFileProblem(args[2], args[3]); !problem.isEmpty())
        return fail(problem);
    TEncryption e;
    e.Key = args[1];
    e.InputFile = args[2];
    e.OutputFile = args[3];
    const bool ok = args[0] == QLatin1String("encrypt") ? e.EncipherFile() : e.DecipherFile();
    if (!ok)
        return fail(QStringLiteral("des %1 failed: %2 -> %3").arg(args[0], args[2], args[3]));
    return ExitOk;
}

} // namespace ondrel::cli
