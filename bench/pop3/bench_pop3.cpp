// Indexes the mailbox at HOST:PORT three ways and prints the time per message:
//   minimal    a bare client: USER, PASS, then every TOP n 1 and LIST n written at once, replies counted
//   session    the index window's session, one command at a time (each command one round trip)
//   pipelined  the same session with PIPELINING (it also sends CAPA and the second STAT: two round trips more)
// then every message fetched by a bare client (every RETR written at once) and by the retrieve-all session.
// and the ratios of each to the minimal client (the protocol's limit) and to the round-trip bound.
//
// usage: bench_pop3 HOST PORT USER PASSWORD RTT-MS LABEL   (the password from the environment is also taken:
//        ONDREL_PASSWORD replaces an argument "-")

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/pop3/Pop3Session.h"
#include "store/grid/StringGridModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

using namespace ondrel;

namespace {

struct Account {
    QString host;
    quint16 port = 0;
    QByteArray user, password;
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// A bare POP3 client on a blocking socket: lines read one by one, the bytes counted.
struct RawClient {
    QTcpSocket s;
    QByteArray in;
    qint64 bytes = 0;
    QByteArray line()
    {
        while (!in.contains("\r\n"))
            if (!s.waitForReadyRead(30000))
                return {};
            else
                in += s.readAll();
        const qsizetype e = in.indexOf("\r\n");
        const QByteArray l = in.left(e);
        in.remove(0, e + 2);
        bytes += e + 2;
        return l;
    }
    // Connects and logs in; false when refused.
    bool logIn(const Account &a)
    {
        s.connectToHost(a.host, a.port);
        if (!s.waitForConnected(10000))
            return false;
        line();
        s.write("user " + a.user + "\r\n");
        line();
        s.write("pass " + a.password + "\r\n");
        return line().startsWith("+OK");
    }
    // Reads one dot-terminated reply; false when refused.
    bool block()
    {
        if (!line().startsWith("+OK"))
            return false;
        for (QByteArray l = line(); l != "." && !l.isNull(); l = line())
            ;
        return true;
    }
    void quit()
    {
        s.write("quit\r\n");
        line();
    }
};

// The minimal pipelining client; returns the message count, -1 on failure. ms: the time from the reply to
// PASS to the last LIST reply (STAT, then every TOP and LIST at once).
int minimal(const Account &a, qint64 &ms)
{
    RawClient c;
    if (!c.logIn(a))
        return -1;
    QElapsedTimer t; // from the login, as for the session
    t.start();
    c.s.write("stat\r\n");
    const int count = c.line().split(' ').value(1).toInt();
    QByteArray all;
    for (int n = 1; n <= count; ++n)
        all += "top " + QByteArray::number(n) + " 1\r\n";
    for (int n = 1; n <= count; ++n)
        all += "list " + QByteArray::number(n) + "\r\n";
    c.s.write(all);
    for (int n = 1; n <= count; ++n)
        if (!c.block())
            return -1;
    for (int n = 1; n <= count; ++n)
        if (!c.line().startsWith("+OK"))
            return -1;
    ms = t.elapsed();
    c.quit();
    return count;
}

// The minimal client fetching every message with RETR written at once; the bytes received, -1 on failure.
qint64 minimalRetrieve(const Account &a, int count, qint64 &ms)
{
    RawClient c;
    if (!c.logIn(a))
        return -1;
    QElapsedTimer t;
    t.start();
    c.bytes = 0;
    QByteArray all;
    for (int n = 1; n <= count; ++n)
        all += "retr " + QByteArray::number(n) + "\r\n";
    c.s.write(all);
    for (int n = 1; n <= count; ++n)
        if (!c.block())
            return -1;
    ms = t.elapsed();
    const qint64 bytes = c.bytes;
    c.quit();
    return bytes;
}

// The retrieve-all session (keeping the mail) into a new store; ms from login to the last message stored.
bool retrieveAll(const Account &a, const QString &store, qint64 &ms)
{
    QFile::remove(store);
    Pop3RetrieveAll p(new TcpClientSocket);
    QElapsedTimer t;
    bool done = false;
    QObject::connect(&p, &Pop3RetrieveAll::loggedIn, [&] { t.start(); });
    QObject::connect(&p, &Pop3RetrieveAll::allRetrieved, [&] {
        ms = t.elapsed();
        done = true;
    });
    p.start(a.host, a.port, QString::fromUtf8(a.user), QString::fromUtf8(a.password), store, false, 600000);
    waitFor([&] { return p.isEnded(); }, 3600000);
    QFile::remove(store);
    return done && p.failure().text.isEmpty();
}

// The session; returns the count, -1 on failure; ms from login to the finished index.
int session(const Account &a, bool pipelined, qint64 &ms)
{
    StringGridModel cells;
    cells.SetColCount(6);
    Pop3Session p(new TcpClientSocket, cells);
    p.setPipeliningWanted(pipelined);
    bool indexed = false, ended = false, logged = false;
    QElapsedTimer t;
    QObject::connect(&p, &Pop3Session::loggedIn, [&] {
        logged = true;
        t.start();
    });
    QObject::connect(&p, &Pop3Session::indexFinished, [&] { indexed = true; });
    QObject::connect(&p, &Conversation::failed, [&](const Failure &f) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(f.text));
        ended = true;
    });
    p.start(a.host, a.port, QString::fromUtf8(a.user), QString::fromUtf8(a.password), false, 600000, 0);
    if (!waitFor([&] { return indexed || ended; }, 3600000) || !indexed || !logged)
        return -1;
    ms = t.elapsed();
    p.quit();
    waitFor([&] { return p.isEnded(); }, 30000);
    return p.messageCount();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: bench_pop3 HOST PORT USER PASSWORD RTT-MS LABEL\n");
        return 2;
    }
    Account a{QString::fromLocal8Bit(argv[1]), quint16(QByteArray(argv[2]).toUInt()), argv[3], argv[4]};
    if (a.password == "-")
        a.password = qgetenv("ONDREL_PASSWORD");
    const double rtt = QByteArray(argv[5]).toDouble();
    const char *label = argv[6];

    qint64 minMs = 0, oneMs = 0, pipeMs = 0;
    minimal(a, minMs); // warm-up: the server's first session after the mailbox changed builds its index
    const int n = minimal(a, minMs);
    if (n <= 0 || session(a, false, oneMs) != n || session(a, true, pipeMs) != n) {
        std::fprintf(stderr, "bench_pop3: a run failed\n");
        return 1;
    }
    const auto per = [n](qint64 ms) { return double(ms) / n; };
    // One at a time, each of the 2 n + 1 commands after the login waits one round trip.
    const double bound = rtt * (2.0 * n + 1);
    std::printf("%s: %d messages, rtt %.0f ms\n", label, n, rtt);
    std::printf("  minimal pipelined client  %8lld ms  %7.3f ms/message\n", (long long)minMs, per(minMs));
    std::printf("  session one at a time     %8lld ms  %7.3f ms/message  %6.2fx minimal", (long long)oneMs, per(oneMs),
                double(oneMs) / qMax<qint64>(1, minMs));
    if (rtt > 0)
        std::printf("  %5.2fx the round-trip bound (%.0f ms)", oneMs / bound, bound);
    std::printf("\n  session pipelined         %8lld ms  %7.3f ms/message  %6.2fx minimal\n", (long long)pipeMs,
                per(pipeMs), double(pipeMs) / qMax<qint64>(1, minMs));
    qint64 rawMs = 0, allMs = 0;
    const qint64 bytes = minimalRetrieve(a, n, rawMs);
    const QString store = QDir::temp().filePath(QStringLiteral("bench_pop3.box"));
    if (bytes < 0 || !retrieveAll(a, store, allMs)) {
        std::fprintf(stderr, "bench_pop3: a retrieval failed\n");
        return 1;
    }
    std::printf("  retrieve: raw pipelined RETR %8lld ms for %lld bytes\n", (long long)rawMs, (long long)bytes);
    std::printf("  retrieve-all session      %8lld ms  %7.3f ms/message  %6.2fx raw (one RETR per round trip,"
                " each message on disk before the next)\n",
                (long long)allMs, per(allMs), double(allMs) / qMax<qint64>(1, rawMs));
    return 0;
}
