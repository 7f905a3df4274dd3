// ondrel-tool imap: the index of a folder and one message, over the session of the IMAP index window.

#include "Commands.h"
#include "TlsOptions.h"

#include "servers/imap/ImapSession.h"
#include "store/grid/StringGridModel.h"

#include "platform/TcpClientSocket.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace ondrel::cli {

namespace {

constexpr int TimeOutMs = 60000;

struct ImapRun {
    StringGridModel cells;
    ImapSession session{new TcpClientSocket, cells};
    QString refusal; // a refused SELECT or FETCH: the server's text

    ImapRun(bool pipelining, bool index, const TlsOptions &tls)
    {
        applyTlsOptions(session, tls);
        cells.SetColCount(6);
        session.setRemoteDir(QString()); // the folder is named in full
        session.setOptions({pipelining, false, 4096, index});
        QObject::connect(&session, &ImapSession::status, &progress);
        QObject::connect(&session, &ImapSession::commandRefused, &session, [this](const QString &t) { refusal = t; });
        QObject::connect(&session, &ImapSession::selectRefused, &session, [this](const QString &t) {
            refusal = t;
            session.logout();
        });
        QObject::connect(&session, &ImapSession::folderEmpty, &session, [this] { session.logout(); });
    }
    int start(const QString &host, int port, const QString &user, const QByteArray &pass, const QString &folder)
    {
        session.setCurrentFolder(folder);
        session.start(host, port, user, QString::fromUtf8(pass), TimeOutMs);
        const int status = runUntilEnded(session);
        if (isatty(STDERR_FILENO))
            std::fputs("\r\033[K", stderr);
        if (status == ExitOk && !refusal.isEmpty())
            return fail(refusal);
        return status;
    }
};

int index(const QString &host, int port, const QString &user, const QByteArray &pass, const QString &folder,
          bool pipelining, const TlsOptions &tls)
{
    ImapRun run(pipelining, true, tls);
    QObject::connect(&run.session, &ImapSession::indexFinished, &run.session, [&] { run.session.logout(); });
    const int status = run.start(host, port, user, pass, folder);
    if (status != ExitOk)
        return status;
    for (int r = 1; r <= run.session.messageCount() && r < run.cells.RowCount(); ++r)
        out((run.cells.Row(r).join(u'\t') + u'\n').toUtf8());
    return ExitOk;
}

int fetch(const QString &host, int port, const QString &user, const QByteArray &pass, const QString &folder,
          qint64 number, const QString &outPath, const TlsOptions &tls)
{
    ImapRun run(false, false, tls);
    bool got = false;
    QObject::connect(&run.session, &ImapSession::indexFinished, &run.session, [&] {
        QFile made(outPath);
        if (number > run.session.messageCount()) {
            run.refusal = QStringLiteral("no message %1 in %2 (%3 messages)").arg(number).arg(folder).arg(run.session.messageCount());
            run.session.logout();
        } else if (!made.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            run.refusal = QStringLiteral("cannot write %1").arg(outPath);
            run.session.logout();
        } else {
            made.close();
            if (!run.session.retrieve(number, outPath))
                run.session.logout();
        }
    });
    QObject::connect(&run.session, &ImapSession::retrieveProgress, &run.session,
                     [](int percent) { progress(QStringLiteral("Retrieving message ... %1%").arg(percent)); });
    QObject::connect(&run.session, &ImapSession::retrieved, &run.session, [&] {
        got = true;
        run.session.logout();
    });
    QObject::connect(&run.session, &ImapSession::retrieveFailed, &run.session, [&] {
        if (run.refusal.isEmpty())
            run.refusal = QStringLiteral("message %1 not retrieved").arg(number);
        run.session.logout();
    });
    const int status = run.start(host, port, user, pass, folder);
    if (status == ExitOk && !got)
        return fail(QStringLiteral("message %1 not retrieved").arg(number));
    if (status == ExitOk)
        out(QByteArray::number(QFile(outPath).size()) + " bytes\n");
    return status;
}

} // namespace

int runImap(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool noPipelining = args.removeAll(QStringLiteral("--no-pipelining")) > 0;
    TlsOptions tls;
    if (QString error; !takeTlsOptions(args, tls, error))
        return usageError(error);
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("folders") || cmd == QLatin1String("append"))
        return runImapFolders(args);
    QString host;
    int port = 0;
    qint64 number = 0;
    if ((cmd == QLatin1String("index") && args.size() == 4) || (cmd == QLatin1String("fetch") && args.size() == 6)) {
        if (!hostPort(args[1], host, port))
            return usageError(QStringLiteral("HOST:PORT expected, not \"%1\"").arg(args[1]));
        if (cmd == QLatin1String("fetch")) {
            bool ok = false;
            number = args[4].toLongLong(&ok);
            if (!ok || number < 1)
                return usageError(QStringLiteral("a message number expected, not \"%1\"").arg(args[4]));
        }
    } else {
        return usageError(QStringLiteral("imap index HOST:PORT USER FOLDER | imap fetch HOST:PORT USER FOLDER N OUT; "
                                         "either with %1").arg(QLatin1String(tlsUsage())));
    }
    QByteArray pass;
    if (!password(pass))
        return fail(QStringLiteral("no password: set ONDREL_PASSWORD or run on a terminal"));
    if (cmd == QLatin1String("index"))
        return index(host, port, args[2], pass, args[3], !noPipelining, tls);
    return fetch(host, port, args[2], pass, args[3], number, args[5], tls);
}

} // namespace ondrel::cli
