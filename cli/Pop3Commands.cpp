// ondrel-tool pop3: the server index and the retrieve-all store over the conversations of the POP3 windows.

#include "Commands.h"
#include "TlsOptions.h"

#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/pop3/Pop3Session.h"
#include "store/grid/StringGridModel.h"

#include "platform/TcpClientSocket.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <unistd.h>

namespace ondrel::cli {

namespace {

constexpr int TimeOutMs = 60000;

int index(const QString &host, int port, const QString &user, const QByteArray &pass, bool pipelining,
          const TlsOptions &tls)
{
    StringGridModel cells;
    cells.SetColCount(6);
    Pop3Session session(new TcpClientSocket, cells);
    applyTlsOptions(session, tls);
    session.setPipeliningWanted(pipelining);
    QObject::connect(&session, &Pop3Session::status, &progress);
    QObject::connect(&session, &Pop3Session::indexFinished, &session, [&] { session.quit(); });
    QObject::connect(&session, &Pop3Session::mailboxEmpty, &session, [&] { session.quit(); });
    session.start(host, port, user, QString::fromUtf8(pass), false, TimeOutMs, 0);
    const int status = runUntilEnded(session);
    if (isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
    if (status != ExitOk)
        return status;
    for (int r = 1; r <= session.messageCount() && r < cells.RowCount(); ++r)
        out((cells.Row(r).join(u'\t') + u'\n').toUtf8());
    return ExitOk;
}

int retrieve(const QString &host, int port, const QString &user, const QByteArray &pass, const QString &store,
             bool del, bool onlyNew, const TlsOptions &tls)
{
    Pop3RetrieveAll session(new TcpClientSocket);
    applyTlsOptions(session, tls);
    if (onlyNew)
        session.setUidFile(store + QStringLiteral(".uidl"));
    QObject::connect(&session, &Pop3RetrieveAll::status, &progress);
    QObject::connect(&session, &Pop3RetrieveAll::showText, [](const QString &t) {
        std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    });
    session.start(host, port, user, QString::fromUtf8(pass), store, del, TimeOutMs);
    const int status = runUntilEnded(session);
    if (isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
    if (status == ExitOk)
        out(QByteArray::number(session.stored()) + " stored\n");
    return status;
}

} // namespace

int runPop3(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool noPipelining = args.removeAll(QStringLiteral("--no-pipelining")) > 0;
    const bool del = args.removeAll(QStringLiteral("--delete")) > 0;
    const bool onlyNew = args.removeAll(QStringLiteral("--only-new")) > 0;
    TlsOptions tls;
    if (QString error; !takeTlsOptions(args, tls, error))
        return usageError(error);
    const QString cmd = args.value(0);
    QString host;
    int port = 0;
    if ((cmd == QLatin1String("index") && args.size() == 3 && !del && !onlyNew)
        || (cmd == QLatin1String("retrieve") && args.size() == 4)) {
        if (!hostPort(args[1], host, port))
            return usageError(QStringLiteral("HOST:PORT expected, not \"%1\"").arg(args[1]));
    } else {
        return usageError(QStringLiteral("pop3 index HOST:PORT USER | pop3 retrieve HOST:PORT USER STORE [--delete] [--only-new]; "
                                         "either with %1").arg(QLatin1String(tlsUsage())));
    }
    QByteArray pass;
    if (!password(pass))
        return fail(QStringLiteral("no password: set ONDREL_PASSWORD or run on a terminal"));
    if (cmd == QLatin1String("index"))
        return index(host, port, args[2], pass, !noPipelining, tls);
    return retrieve(host, port, args[2], pass, args[3], del, onlyNew, tls);
}

} // namespace ondrel::cli
