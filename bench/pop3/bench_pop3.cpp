// Indexes the mailbox at HOST:PORT three ways and prints the time per message:
//   minimal    a bare client: USER, PASS, then every TOP n 1 and LIST n written at once, replies counted
//   session    the index window's session, one command at a time (each command one round trip)
//   pipelined  the same session with PIPELINING (it also sends CAPA and the second STAT: two round trips more)
// and the ratios of each to the minimal client (the protocol's limit) and to the round-trip bound.
//
// usage: bench_pop3 HOST PORT USER PASSWORD RTT-MS LABEL   (the password from the environment is also taken:
//        ONDREL_PASSWORD replaces an argument "-")

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "servers/pop3/Pop3Session.h"
#include "store/grid/StringGridModel.h"

#include <QCoreApplication>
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

// The minimal pipelining client; returns the message count, -1 on failure. ms: the time from the reply to
// PASS to the last LIST reply (STAT, then every TOP and LIST at once).
int minimal(const Account &a, qint64 &ms)
{
    QTcpSocket s;
    s.connectToHost(a.host, a.port);
    if (!s.waitForConnected(10000))
        return -1;
    QByteArray in;
    const auto line = [&]() -> QByteArray {
        while (!in.contains("\r\n"))
            if (!s.waitForReadyRead(30000))
                return {};
            else
                in += s.readAll();
        const qsizetype e = in.indexOf("\r\n");
        const QByteArray l = in.left(e);
        in.remove(0, e + 2);
        return l;
    };
    line();
    s.write("user " + a.user + "\r\n");
    line();
    s.write("pass " + a.password + "\r\n");
    if (!line().startsWith("+OK"))
        return -1;
    QElapsedTimer t; // from the login, as for the session
    t.start();
    s.write("stat\r\n");
    const int count = line().split(' ').value(1).toInt();
    QByteArray all;
    for (int n = 1; n <= count; ++n)
        all += "top " + QByteArray::number(n) + " 1\r\n";
    for (int n = 1; n <= count; ++n)
        all += "list " + QByteArray::number(n) + "\r\n";
    s.write(all);
    for (int n = 1; n <= count; ++n) {
        if (!line().startsWith("+OK"))
            return -1;
        for (QByteArray l = line(); l != "."; l = line())
            ;
    }
    for (int n = 1; n <= count; ++n)
        if (!line().startsWith("+OK"))
            return -1;
    ms = t.elapsed();
    s.write("quit\r\n");
    line();
    return count;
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
    return 0;
}
