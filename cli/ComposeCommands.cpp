// ondrel-tool compose: the outgoing message file of the composing window, written headless.

#include "Commands.h"

#include "compose/OutgoingMessageWriter.h"
#include "core/config/Settings.h"
#include "mime/structure/MimeNames.h"

#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace ondrel::cli {

namespace {

const QStringList Coders{QStringLiteral("BASE64"), QStringLiteral("X-UUENCODE"), QStringLiteral("BINHEX4"),
                         QStringLiteral("X-ONDRELCODED-3.0"), QStringLiteral("7BIT")};

const char usageText[] =
    "compose --to A --subject S [--cc A]... [--bcc A]... [--attach FILE[:TYPE[:CODER]]]... [--html|--rtf]\n"
    "        [--from USER@HOST] [--smtp-host H] [--charset C] [--translate] [--encoded-words] [--x-url U]\n"
    "        [--face XBM] [--signature FILE [--sign-as-attach N]] [--in-reply-to ID] [--key KEY] BODY OUT";

// FILE[:TYPE[:CODER]]; a FILE holding ":" is taken whole unless a type (with "/") or a known coder follows.
bool attachment(const QString &arg, DraftAttachment &a)
{
    QStringList parts = arg.split(u':');
    QString coder, type;
    if (parts.size() >= 2 && Coders.contains(parts.last().toUpper())) {
        coder = parts.takeLast().toUpper();
    }
    if (parts.size() >= 2 && parts.last().contains(u'/'))
        type = parts.takeLast();
    a.path = parts.join(u':');
    if (a.path.isEmpty())
        return false;
    if (type.isEmpty())
        type = coder == QLatin1String("BINHEX4") ? QStringLiteral("APPLICATION/MAC-BINHEX40")
               : coder == QLatin1String("7BIT")  ? QStringLiteral("TEXT/PLAIN")
                                                 : MimeTypeOfExtension(QFileInfo(a.path).suffix());
    const qsizetype slash = type.indexOf(u'/');
    if (slash <= 0)
        return false;
    a.mainType = type.left(slash).toUpper();
    a.subtype = type.mid(slash + 1).toUpper();
    a.coder = coder.isEmpty() ? QStringLiteral("BASE64") : coder;
    a.description = QFileInfo(a.path).fileName();
    return true;
}

} // namespace

int runCompose(const QStringList &argsIn)
{
    QStringList args = argsIn;
    Draft d;
    ComposeSettings s;
    s.user = qEnvironmentVariable("USER", QStringLiteral("user"));
    s.mailHost = s.smtpHost = QStringLiteral("localhost");
    s.codeQuotedPrintable = true;
    s.askBeforeCode = false;
    s.passFromToSmtp = true;
    s.tmpDir = QFileInfo(args.value(args.size() - 1)).absolutePath();
    QString face;
    QString to;
    QStringList toEntries;
    bool haveTo = false, haveSubject = false;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const auto value = [&](QString &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--to") && value(v)) {
            to = haveTo ? to + u',' + v : v;
            toEntries << v;
            haveTo = true;
        } else if (a == QLatin1String("--subject") && value(v)) {
            d.subject = v;
            haveSubject = true;
        } else if (a == QLatin1String("--cc") && value(v)) {
            d.ccList << v;
        } else if (a == QLatin1String("--bcc") && value(v)) {
            d.bccList << v;
        } else if (a == QLatin1String("--attach") && value(v)) {
            DraftAttachment att;
            if (!attachment(v, att))
                return usageError(QStringLiteral("FILE[:TYPE[:CODER]] expected, not \"%1\"").arg(v));
            if (const QString why = inputProblem(att.path); !why.isEmpty())
                return fail(why);
            d.attachments << att;
        } else if (a == QLatin1String("--html")) {
            d.bodyForm = BodyForm::Html;
        } else if (a == QLatin1String("--rtf")) {
            d.bodyForm = BodyForm::Rtf;
        } else if (a == QLatin1String("--from") && value(v)) {
            const qsizetype at = v.lastIndexOf(u'@');
            if (at <= 0)
                return usageError(QStringLiteral("USER@HOST expected, not \"%1\"").arg(v));
            s.user = v.left(at);
            s.mailHost = v.mid(at + 1);
        } else if (a == QLatin1String("--smtp-host") && value(v)) {
            s.smtpHost = v;
        } else if (a == QLatin1String("--charset") && value(v)) {
            s.charset = v;
        } else if (a == QLatin1String("--translate")) {
            s.codeQuotedPrintable = false;
        } else if (a == QLatin1String("--encoded-words")) {
            s.encodedWords = true;
        } else if (a == QLatin1String("--x-url") && value(v)) {
            s.xUrl = v;
        } else if (a == QLatin1String("--face") && value(v)) {
            face = v;
        } else if (a == QLatin1String("--signature") && value(v)) {
            d.signatureFile = v;
        } else if (a == QLatin1String("--sign-as-attach") && value(v)) {
            s.signAsAttach = v.toInt();
        } else if (a == QLatin1String("--in-reply-to") && value(v)) {
            d.origin = 1;
            d.inReplyTo = v;
        } else if (a == QLatin1String("--key") && value(v)) {
            d.cryptPassword = v;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("compose: unknown or incomplete option \"%1\"\n%2").arg(a, QLatin1String(usageText)));
        } else {
            positional << a;
        }
    }
    if (!haveTo || !haveSubject || positional.size() != 2)
        return usageError(QStringLiteral("compose: %1").arg(QLatin1String(usageText)));
    const QString bodyPath = positional[0], outPath = positional[1];
    if (const QString why = inputProblem(bodyPath); !why.isEmpty())
        return fail(why);
    if (const QString why = sameFileProblem(bodyPath, outPath); !why.isEmpty())
        return fail(why);
    QFile body(bodyPath);
    if (!body.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(bodyPath));
    d.bodyText = QString::fromUtf8(body.readAll()).remove(u'\r');
    if (d.bodyText.endsWith(u'\n'))
        d.bodyText.chop(1);
    if (!d.ccList.isEmpty() || !d.bccList.isEmpty())
        d.toList = toEntries;
    else
        d.to = to;
    d.quotedPrintable = QpAnswer::Yes;

    // The picture of the X-Face header is face.xbm of the user's folder: a folder of its own here.
    QTemporaryDir faceDir;
    if (!face.isEmpty()) {
        if (const QString why = inputProblem(face); !why.isEmpty())
            return fail(why);
        if (!faceDir.isValid() || !QFile::copy(face, faceDir.filePath(QStringLiteral("face.xbm"))))
            return fail(QStringLiteral("cannot copy %1").arg(face));
        s.userDir = faceDir.path();
    }
    OutgoingMessageWriter writer(s);
    const WriteResult r = writer.write(d, outPath);
    if (!r.ok())
        return fail(r.failure.text);
    for (const QString &rcpt : r.recipients)
        out((rcpt + u'\n').toUtf8());
    return ExitOk;
}

} // namespace ondrel::cli
