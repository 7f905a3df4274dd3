// ondrel-tool header summary FILE: the header facts the windows show.

#include "Commands.h"

#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderFile.h"
#include "mime/headers/HeaderSummary.h"

namespace ondrel::cli {

namespace {

int summary(const QStringList &args)
{
    if (args.size() != 1)
        return usageError(QStringLiteral("header summary takes one FILE"));
    if (const QString problem = inputProblem(args[0]); !problem.isEmpty())
        return fail(problem);
    QList<QByteArray> full;
    QList<QByteArray> lines;
    if (!ReadHeaderBlock(args[0], full, lines))
        return fail(QStringLiteral("cannot read %1").arg(args[0]));
    const QByteArray from = SummaryFrom(lines);
    const QByteArray date = SummaryDate(lines);
    const QByteArray subject = SummarySubject(lines);
    const QString text = QStringLiteral("From: ") + (from.isEmpty() ? NoFromText() : DecodeHeaderWordsText(from)) +
                         QStringLiteral("\nDate: ") + (date.isEmpty() ? NoDateText() : QString::fromLatin1(date)) +
                         QStringLiteral("\nSubject: ") +
                         (subject.isEmpty() ? NoSubjectText() : DecodeHeaderWordsText(subject)) + QLatin1Char('\n');
    out(text.toUtf8());
    return ExitOk;
}

} // namespace

int runHeader(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("header needs a command: summary"));
    if (args.first() == QLatin1String("summary"))
        return summary(args.mid(1));
    return usageError(QStringLiteral("unknown header command \"%1\"").arg(args.first()));
}

} // namespace ondrel::cli
