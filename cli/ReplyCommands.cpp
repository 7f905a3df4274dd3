// ondrel-tool reply answer|forward ...: what the composing window is opened with when a message file is
// answered or passed on.

#include "Commands.h"

#include "ui/reply/Reply.h"

#include "core/config/Settings.h"

#include <QTemporaryDir>

namespace ondrel::cli {

namespace {

// The arguments one per line ("key: value", lists joined by ", "), then an empty line and the body.
void printArgs(const QVariantMap &args)
{
    QByteArray text;
    for (auto it = args.constBegin(); it != args.constEnd(); ++it) {
        if (it.key() == QLatin1String("body"))
            continue;
        const QString value = it.value().typeId() == QMetaType::QStringList ? it.value().toStringList().join(u", ")
                                                                             : it.value().toString();
        text += it.key().toUtf8() + ": " + value.toUtf8() + '\n';
    }
    text += '\n' + args.value(QStringLiteral("body")).toString().toUtf8();
    out(text);
}

int run(QStringList args, bool answer)
{
    ReplySource source;
    RecipientChoice choice{true, false};
    bool quote = false;
    while (args.size() > 1 && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--retrieved"))
            source.form = MessageFileForm::Retrieved;
        else if (opt == QLatin1String("--unstuffed"))
            source.form = MessageFileForm::RetrievedUnstuffed;
        else if (answer && opt == QLatin1String("--from"))
            choice.fromReplyTo = false;
        else if (answer && opt == QLatin1String("--all"))
            choice.all = true;
        else if (answer && opt == QLatin1String("--quote"))
            quote = true;
        else if (answer && opt == QLatin1String("--own") && args.size() > 1) {
            const QString own = args.takeFirst();
            const qsizetype at = own.indexOf(u'@');
            if (at <= 0)
                return usageError(QStringLiteral("--own takes USER@HOST"));
            settings().UserName = own.left(at);
            settings().MailHost = own.mid(at + 1);
        } else
            return usageError(QStringLiteral("unknown option \"%1\"").arg(opt));
    }
    if (args.size() != 1)
        return usageError(answer ? QStringLiteral("reply answer takes [options] FILE")
                                 : QStringLiteral("reply forward takes [--retrieved|--unstuffed] FILE"));
    if (const QString problem = inputProblem(args[0]); !problem.isEmpty())
        return fail(problem);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    settings().TmpDirectory = tmp.path();
    source.file = args[0];
    source.tempPrefix = QStringLiteral("q");
    // Without a dialog the choice comes from the options.
    const Prepared p = answer ? PrepareReply(source, quote, [&choice](const RecipientQuestion &q) {
        RecipientChoice c = choice;
        c.fromReplyTo = c.fromReplyTo && q.choiceEnabled;
        return std::optional<RecipientChoice>(c);
    })
                              : PrepareForward(source);
    if (p.outcome != Prepared::Ready)
        return fail(QStringLiteral("cannot read %1").arg(args[0]));
    printArgs(p.args);
    return ExitOk;
}

} // namespace

int runReply(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("reply needs a command: answer, forward"));
    if (args.first() == QLatin1String("answer"))
        return run(args.mid(1), true);
    if (args.first() == QLatin1String("forward"))
        return run(args.mid(1), false);
    return usageError(QStringLiteral("unknown reply command \"%1\"").arg(args.first()));
}

} // namespace ondrel::cli
