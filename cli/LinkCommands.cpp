// ondrel-tool link: the program's reading of mailto: and news: links.

#include "Commands.h"

#include "core/desktop/ExternalUrl.h"

namespace ondrel::cli {

namespace {
// One field a line, "name<TAB>value"; line breaks of the body written as \n.
void field(const char *name, const QString &value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\n', QStringLiteral("\\n"));
    out(QByteArray(name) + '\t' + v.toUtf8() + '\n');
}
} // namespace

int runLink(const QStringList &args)
{
    if (args.size() != 2 || args[0] != QLatin1String("parse"))
        return usageError(QStringLiteral("link: expected \"parse URL\""));
    const ExternalUrlParse p = parseExternalUrl(args[1]);
    if (!p.url)
        return fail(QStringLiteral("refused: %1").arg(p.error));
    const ExternalUrl &u = *p.url;
    if (u.kind == ExternalUrl::Kind::Mail) {
        field("kind", QStringLiteral("mail"));
        for (const QString &a : u.to) field("to", a);
        for (const QString &a : u.cc) field("cc", a);
        for (const QString &a : u.bcc) field("bcc", a);
        field("subject", u.subject);
        field("body", u.body);
    } else {
        field("kind", QStringLiteral("news"));
        field("group", u.group);
        if (!u.host.isEmpty()) field("host", u.host);
        if (u.port) field("port", QString::number(u.port));
    }
    return ExitOk;
}

} // namespace ondrel::cli
