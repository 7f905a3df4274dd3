// ondrel-tool nntp: the group list, a group's index, one article and posting over the news windows' conversations.

#include "Commands.h"
#include "TlsOptions.h"

#include "news/NewsPost.h"
#include "news/NntpGroupList.h"
#include "news/NntpGroupSession.h"
#include "store/grid/StringGridModel.h"

#include "platform/TcpClientSocket.h"

#include <QFile>

namespace ondrel::cli {

namespace {

constexpr int TimeOutMs = 60000;

// The first group of the Newsgroups header line of an article file.
QByteArray newsgroupOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty())
            break;
        if (line.toLower().startsWith("newsgroups:"))
            return line.mid(11).split(',').first().trimmed();
    }
    return {};
}

int groups(NntpConversation::Server s, const QString &outPath, const TlsOptions &tls)
{
    NntpGroupList list(new TcpClientSocket);
    list.setServer(s);
    applyTlsOptions(list, tls);
    QObject::connect(&list, &NntpConversation::status, &progress);
    if (!list.start(outPath))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return runUntilEnded(list);
}

int index(NntpConversation::Server s, const QByteArray &group, bool fast, const TlsOptions &tls)
{
    StringGridModel cells;
    cells.SetColCount(7);
    NntpGroupSession session(new TcpClientSocket, cells);
    session.setServer(s);
    applyTlsOptions(session, tls);
    session.setFastIndex(fast);
    int rows = 0;
    QObject::connect(&session, &NntpConversation::status, &progress);
    QObject::connect(&session, &NntpGroupSession::indexFinished, [&rows](int n) { rows = n; });
    session.buildIndex(group);
    const int status = runUntilEnded(session);
    progress(QStringLiteral(" "));
    if (status != ExitOk)
        return status;
    for (int r = 1; r <= rows && r < cells.RowCount(); ++r)
        out((cells.Row(r).join(u'\t') + u'\n').toUtf8());
    return ExitOk;
}

int article(NntpConversation::Server s, const QByteArray &group, qint64 number, const QString &outPath, const TlsOptions &tls)
{
    StringGridModel cells;
    NntpGroupSession session(new TcpClientSocket, cells);
    session.setServer(s);
    applyTlsOptions(session, tls);
    QObject::connect(&session, &NntpConversation::status, &progress);
    if (!session.fetchArticle(group, number, outPath))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    const int status = runUntilEnded(session);
    if (status != ExitOk)
        QFile::remove(outPath);
    return status;
}

int post(NntpConversation::Server s, const QString &file, const TlsOptions &tls)
{
    const QByteArray group = newsgroupOf(file);
    if (group.isEmpty())
        return fail(QStringLiteral("%1 has no Newsgroups header").arg(file));
    NewsPost posting(new TcpClientSocket);
    posting.setServer(s);
    applyTlsOptions(posting, tls);
    QObject::connect(&posting, &NewsPost::progress,
                     [](int p) { progress(QStringLiteral("Posting the article ... %1%").arg(p)); });
    if (!posting.start(group, file))
        return fail(QStringLiteral("cannot read %1").arg(file));
    const int status = runUntilEnded(posting);
    progress(QStringLiteral(" "));
    if (status == ExitOk)
        out("posted to " + group + '\n');
    return status;
}

} // namespace

int runNntp(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool slow = args.removeAll(QStringLiteral("--no-fast-index")) > 0;
    TlsOptions tls;
    if (QString error; !takeTlsOptions(args, tls, error))
        return usageError(error);
    QString user;
    if (const qsizetype u = args.indexOf(QStringLiteral("--user")); u >= 0) {
        if (u + 1 >= args.size())
            return usageError(QStringLiteral("--user needs a user name"));
        user = args[u + 1];
        args.remove(u, 2);
    }
    const QString cmd = args.value(0);
    const QHash<QString, int> sizes{{QStringLiteral("groups"), 3}, {QStringLiteral("index"), 3},
                                    {QStringLiteral("article"), 5}, {QStringLiteral("post"), 3}};
    NntpConversation::Server s;
    s.timeOutMs = TimeOutMs;
    if (!sizes.contains(cmd) || args.size() != sizes[cmd] || (slow && cmd != QLatin1String("index")))
        return usageError(QStringLiteral("nntp groups HOST:PORT OUT | nntp index HOST:PORT GROUP [--no-fast-index] | "
                                         "nntp article HOST:PORT GROUP NUMBER OUT | nntp post HOST:PORT FILE; "
                                         "each with %1").arg(QLatin1String(tlsUsage())));
    if (!hostPort(args[1], s.host, s.port))
        return usageError(QStringLiteral("HOST:PORT expected, not \"%1\"").arg(args[1]));
    if (cmd == QLatin1String("post")) {
        if (const QString problem = inputProblem(args[2]); !problem.isEmpty())
            return fail(problem);
    }
    bool numberOk = true;
    const qint64 number = cmd == QLatin1String("article") ? args[3].toLongLong(&numberOk) : 0;
    if (!numberOk || (cmd == QLatin1String("article") && number < 1))
        return usageError(QStringLiteral("NUMBER expected, not \"%1\"").arg(args[3]));
    if (!user.isEmpty()) {
        QByteArray pass;
        if (!password(pass))
            return fail(QStringLiteral("no password: set ONDREL_PASSWORD or run on a terminal"));
        s.user = user.toUtf8();
        s.password = pass;
    }
    if (cmd == QLatin1String("groups"))
        return groups(s, args[2], tls);
    if (cmd == QLatin1String("index"))
        return index(s, args[2].toUtf8(), !slow, tls);
    if (cmd == QLatin1String("article"))
        return article(s, args[2].toUtf8(), number, args[4], tls);
    return post(s, args[2], tls);
}

} // namespace ondrel::cli
