// Indexes the folder at HOST:PORT three ways and prints the times and ratios:
//   minimal    a bare client: LOGIN, SELECT, then one FETCH 1:* (FLAGS RFC822.HEADER RFC822.SIZE), the reply
//              read by its literals' counts (the protocol's limit)
//   per message  the bare client with one FETCH per message, all written at once (Dovecot's own cost of them)
//   pipelined  the index window's session with pipelining: one FETCH per message, sent without waiting
//   serial     the same session one command at a time (each FETCH one round trip), on SERIAL-FOLDER
//              (a folder of fewer messages when the link is slow), projected to the folder's count
//
// usage: bench_imap HOST PORT USER PASSWORD FOLDER SERIAL-FOLDER LABEL   (PASSWORD "-": ONDREL_PASSWORD)

#include "platform/TcpClientSocket.h"
#include "servers/imap/ImapSession.h"
#include "store/grid/StringGridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>

#include <cstdio>
#include <functional>

using namespace ondrel;

namespace {

struct Account {
    QString host;
    quint16 port = 0;
    QByteArray user, password;
};

// A bare IMAP client on a blocking socket: responses read line by line, literals skipped by their count.
struct RawClient {
    QTcpSocket s;
    QByteArray in;
    bool fill()
    {
        if (!s.waitForReadyRead(60000))
            return false;
        in += s.readAll();
        return true;
    }
    // One line, after any literal it announces; empty when the connection went.
    QByteArray line()
    {
        QByteArray out;
        while (true) {
            qsizetype e;
            while ((e = in.indexOf("\r\n")) < 0)
                if (!fill())
                    return {};
            QByteArray l = in.left(e);
            in.remove(0, e + 2);
            out += l;
            if (!l.endsWith('}'))
                return out;
            const qsizetype open = l.lastIndexOf('{');
            qint64 n = l.mid(open + 1, l.size() - open - 2).toLongLong();
            while (in.size() < n)
                if (!fill())
                    return {};
            in.remove(0, n);
        }
    }
    // Connects, logs in and selects folder.
    bool logIn(const Account &a, const QByteArray &folder)
    {
        s.connectToHost(a.host, a.port);
        return s.waitForConnected(10000) && !line().isEmpty()
               && command("a", "login \"" + a.user + "\" \"" + a.password + '"')
               && command("b", "select \"" + folder + '"');
    }
    // Sends tag + " " + command and reads up to its tagged line; the untagged lines counted in *untagged.
    bool command(const QByteArray &tag, const QByteArray &cmd, int *untagged = nullptr)
    {
        s.write(tag + ' ' + cmd + "\r\n");
        while (true) {
            const QByteArray l = line();
            if (l.isEmpty())
                return false;
            if (l.startsWith(tag + ' '))
                return l.startsWith(tag + " OK");
            if (untagged && l.startsWith("* "))
                ++*untagged;
        }
    }
};

double minimal(const Account &a, const QByteArray &folder, int *count)
{
    QElapsedTimer t;
    t.start();
    RawClient c;
    if (!c.logIn(a, folder))
        return -1;
    *count = 0;
    if (!c.command("c", "fetch 1:* (FLAGS RFC822.HEADER RFC822.SIZE)", count))
        return -1;
    const double secs = t.elapsed() / 1000.0;
    c.command("d", "logout");
    return secs;
}

// The same bare client with one FETCH per message, every command written at once: what Dovecot itself needs
// for the commands the session sends.
double minimalPerMessage(const Account &a, const QByteArray &folder, int count)
{
    QElapsedTimer t;
    t.start();
    RawClient c;
    if (!c.logIn(a, folder))
        return -1;
    QByteArray all;
    for (int n = 1; n <= count; ++n)
        all += 'f' + QByteArray::number(n) + " fetch " + QByteArray::number(n) + " (flags rfc822.header rfc822.size)\r\n";
    c.s.write(all);
    for (int ok = 0; ok < count;) {
        const QByteArray l = c.line();
        if (l.isEmpty())
            return -1;
        if (l.startsWith('f'))
            ++ok;
    }
    const double secs = t.elapsed() / 1000.0;
    c.command("d", "logout");
    return secs;
}

double session(const Account &a, const QString &folder, bool pipelining, int *count)
{
    StringGridModel cells;
    cells.SetColCount(6);
    ImapSession s(new TcpClientSocket, cells);
    s.setRemoteDir(QString());
    s.setCurrentFolder(folder);
    s.setOptions({pipelining});
    bool done = false;
    QObject::connect(&s, &ImapSession::indexFinished, &s, [&] { done = true; });
    QElapsedTimer t;
    t.start();
    s.start(a.host, a.port, QString::fromUtf8(a.user), QString::fromUtf8(a.password), 60000);
    while (!done && !s.isEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double secs = t.elapsed() / 1000.0;
    if (!done) {
        std::fprintf(stderr, "session failed: %s\n", s.failure().text.toLocal8Bit().constData());
        return -1;
    }
    *count = s.messageCount();
    s.logout();
    while (!s.isEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return secs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 8) {
        std::fprintf(stderr, "usage: bench_imap HOST PORT USER PASSWORD FOLDER SERIAL-FOLDER LABEL\n");
        return 2;
    }
    Account a{QString::fromLocal8Bit(argv[1]), quint16(QByteArray(argv[2]).toUInt()), argv[3], argv[4]};
    if (a.password == "-")
        a.password = qgetenv("ONDREL_PASSWORD");
    const QByteArray folder = argv[5], serialFolder = argv[6];
    const char *label = argv[7];

    int n = 0, np = 0, ns = 0;
    const double limit = minimal(a, folder, &n);
    const double perMessage = minimalPerMessage(a, folder, n);
    const double piped = session(a, QString::fromUtf8(folder), true, &np);
    const double serial = session(a, QString::fromUtf8(serialFolder), false, &ns);
    if (limit < 0 || piped < 0 || serial < 0 || n != np || ns < 1) {
        std::fprintf(stderr, "%s: a run failed (minimal %d rows, pipelined %d, serial %d)\n", label, n, np, ns);
        return 1;
    }
    const double projected = serial * n / ns;
    std::printf("IMAP index of %d messages, %s\n", n, label);
    std::printf("  minimal client, one FETCH 1:*    %8.3f s\n", limit);
    std::printf("  minimal client, one FETCH each   %8.3f s   ratio %.2fx\n", perMessage, perMessage / limit);
    std::printf("  session, pipelined               %8.3f s   ratio %.2fx\n", piped, piped / limit);
    std::printf("  session, one command at a time   %8.3f s   ratio %.2fx%s\n", projected, projected / limit,
                ns == n ? "" : qPrintable(QStringLiteral("   (%1 messages in %2 s, projected)").arg(ns).arg(serial, 0, 'f', 3)));
    return 0;
}
