// ondrel-tool imap folders|append: the folder box after login and an append of a message file,
// over the folder commands of the IMAP index window.

#include "Commands.h"

#include "servers/imap/ImapAppender.h"
#include "servers/imap/ImapFolderOps.h"
#include "servers/imap/ImapSession.h"
#include "store/grid/StringGridModel.h"

#include "platform/TcpClientSocket.h"

#include <QTemporaryDir>

#include <cstdio>

namespace ondrel::cli {

namespace {
constexpr int TimeOutMs = 60000;
} // namespace

int runImapFolders(const QStringList &args)
{
    const QString cmd = args.value(0);
    const bool folders = cmd == QLatin1String("folders") && (args.size() == 3 || args.size() == 4);
    const bool append = cmd == QLatin1String("append") && args.size() == 5;
    if (!folders && !append)
        return usageError(QStringLiteral("imap folders HOST:PORT USER [PREFIX] | imap append HOST:PORT USER FOLDER FILE"));
    QString host;
    int port = 0;
    if (!hostPort(args[1], host, port))
        return usageError(QStringLiteral("HOST:PORT expected, not \"%1\"").arg(args[1]));
    QByteArray pass;
    if (!password(pass))
        return fail(QStringLiteral("no password: set ONDREL_PASSWORD or run on a terminal"));

    QTemporaryDir tmp;
    StringGridModel cells;
    cells.SetColCount(6);
    ImapSession session(new TcpClientSocket, cells);
    ImapFolderOps ops(session);
    ImapAppender appender(session, tmp.path(), 1, [&ops](const QString &f) { return ops.folders().wireName(f); });
    QString refusal;
    QObject::connect(&ops, &ImapFolderOps::status, &progress);
    QObject::connect(&appender, &ImapAppender::progress, &session,
                     [](int p) { progress(QStringLiteral("Copying message in remote folder ... %1%").arg(p)); });
    QObject::connect(&appender, &ImapAppender::status, &session, [&](const QString &t) { refusal = t; });
    QObject::connect(&appender, &ImapAppender::finished, &session, [&](bool ok) {
        if (ok)
            refusal.clear();
        session.logout();
    });
    session.setRemoteDir(folders && args.size() == 4 ? args[3] : QString());
    // After login only the folder list (no SELECT); then the folders are printed or the append runs.
    session.setFolderListHook([&] {
        ops.listFolders([&] {
            if (folders) {
                for (const QString &f : ops.folders().items())
                    out((f + u'\n').toUtf8());
                session.logout();
            } else if (!appender.request(args[4], args[3])) {
                refusal = QStringLiteral("cannot read %1").arg(args[4]);
                session.logout();
            }
        });
    });
    session.start(host, port, args[2], QString::fromUtf8(pass), TimeOutMs);
    const int status = runUntilEnded(session);
    if (status == ExitOk && append && !refusal.isEmpty())
        return fail(refusal);
    return status;
}

} // namespace ondrel::cli
