// Times, against the news server at HOST:PORT:
//   list      a bare client's connection with LIST (the raw transfer) and QUIT beside the group-list
//             conversation storing the reply into its file, then the tree's top level built from it
//   index     a bare client's connection with GROUP, one OVER first-last and QUIT (the protocol's limit) beside
//             the index session with the fast index, and the session's HEAD/NEXT (the default, two round trips
//             per article) on SMALL-GROUP
// Every time runs from the connect to the reply to QUIT.
// and prints the times and the ratios to the bare client.
//
// usage: bench_nntp HOST PORT GROUP SMALL-GROUP LABEL
//        bench_nntp HOST PORT GROUP --fast-index-only   (only the fast index, for a server without OVER)

#include "news/GroupTree.h"
#include "news/NntpGroupList.h"
#include "news/NntpGroupSession.h"
#include "platform/TcpClientSocket.h"
#include "store/grid/StringGridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

using namespace ondrel;

namespace {

// A bare client on a blocking socket: one command, its reply read to the final "." line.
struct RawClient {
    QTcpSocket s;
    QByteArray in;
    bool open(const QString &host, quint16 port)
    {
        s.connectToHost(host, port);
        return s.waitForConnected(10000) && !line().isEmpty();
    }
    QByteArray line()
    {
        while (!in.contains("\r\n"))
            if (!s.waitForReadyRead(60000))
                return {};
            else
                in += s.readAll();
        const qsizetype e = in.indexOf("\r\n");
        const QByteArray l = in.left(e);
        in.remove(0, e + 2);
        return l;
    }
    // The bytes of a multi-line reply (status line included), read until it ends with CR LF "." CR LF.
    qint64 block(const QByteArray &command)
    {
        s.write(command + "\r\n");
        qint64 total = 0;
        QByteArray tail;
        for (;;) {
            if (in.isEmpty() && !s.waitForReadyRead(60000))
                return -1;
            const QByteArray chunk = in + s.readAll();
            in.clear();
            total += chunk.size();
            tail = (tail + chunk).right(5);
            if (tail == "\r\n.\r\n")
                return total;
        }
    }
    void quit()
    {
        s.write("QUIT\r\n");
        line();
    }
};

bool waitEnded(Conversation &c)
{
    QElapsedTimer t;
    t.start();
    while (!c.isEnded() && t.elapsed() < 1'200'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!c.failure().text.isEmpty())
        std::fprintf(stderr, "bench_nntp: %s\n", qPrintable(c.failure().text));
    return c.isEnded() && c.failure().text.isEmpty();
}

NntpConversation::Server server(const QString &host, quint16 port) { return {host, port, 600000, {}, {}}; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 5 && a[4] == QLatin1String("--fast-index-only")) {
        // Only the session's fast index of GROUP (a server without OVER: HEAD and NEXT sent ahead).
        StringGridModel cells;
        cells.SetColCount(7);
        int rows = 0;
        NntpGroupSession s(new TcpClientSocket, cells);
        s.setServer(server(a[1], quint16(a[2].toUInt())));
        s.setFastIndex(true);
        QObject::connect(&s, &NntpGroupSession::indexFinished, [&rows](int n) { rows = n; });
        QElapsedTimer t;
        t.start();
        s.buildIndex(a[3].toUtf8());
        if (!waitEnded(s))
            return 1;
        const double secs = t.nsecsElapsed() / 1e9;
        std::printf("[no OVER] fast index of %d articles by HEAD and NEXT sent ahead: %.3f s (%.2f ms an article)\n",
                    rows, secs, rows > 0 ? secs * 1000 / rows : 0);
        return 0;
    }
    if (a.size() != 6) {
        std::fprintf(stderr, "usage: bench_nntp HOST PORT GROUP SMALL-GROUP LABEL | bench_nntp HOST PORT GROUP "
                             "--fast-index-only\n");
        return 2;
    }
    const QString host = a[1];
    const quint16 port = quint16(a[2].toUInt());
    const QByteArray group = a[3].toUtf8(), small = a[4].toUtf8();
    const QString label = a[5];
    QTemporaryDir dir;
    QElapsedTimer t;

    // Each of the four is run Runs times, interleaved; the best time of each counts.
    constexpr int Runs = 3;
    double rawList = 1e9, ourList = 1e9, rawOver = 1e9, ourOver = 1e9;
    qint64 listBytes = 0, overBytes = 0;
    int top = 0, groups = 0, rows = 0;
    StringGridModel cells;
    cells.SetColCount(7);
    for (int run = 0; run < Runs; ++run) {
        // --- the group list
        t.start();
        {
            RawClient raw;
            if (!raw.open(host, port))
                return 1;
            listBytes = raw.block("LIST");
            raw.quit();
        }
        rawList = qMin(rawList, t.nsecsElapsed() / 1e9);
        NntpGroupList list(new TcpClientSocket);
        list.setServer(server(host, port));
        t.restart();
        list.start(dir.filePath("list"));
        if (!waitEnded(list))
            return 1;
        top = int(GroupTreeLevel(dir.filePath("list"), TopLevelPrefix).size());
        ourList = qMin(ourList, t.nsecsElapsed() / 1e9);

        // --- the index by OVER
        t.restart();
        {
            RawClient raw;
            if (!raw.open(host, port))
                return 1;
            raw.s.write("GROUP " + group + "\r\n");
            const QList<QByteArray> g = raw.line().split(' ');
            overBytes = raw.block("OVER " + g.value(2) + '-' + g.value(3));
            raw.quit();
        }
        rawOver = qMin(rawOver, t.nsecsElapsed() / 1e9);
        {
            NntpGroupSession s(new TcpClientSocket, cells);
            s.setServer(server(host, port));
            s.setFastIndex(true);
            QObject::connect(&s, &NntpGroupSession::indexFinished, [&rows](int n) { rows = n; });
            t.restart();
            s.buildIndex(group);
            if (!waitEnded(s))
                return 1;
        }
        ourOver = qMin(ourOver, t.nsecsElapsed() / 1e9);
    }
    groups = int(AllListedGroups(dir.filePath("list")).size());
    std::printf("[%s] LIST of %d groups (%lld bytes), best of %d: bare client %.3f s, stored + top level (%d entries)"
                " %.3f s, ratio %.2f\n", qPrintable(label), groups, listBytes, Runs, rawList, top, ourList,
                ourList / rawList);
    std::printf("[%s] index of %d articles, best of %d: one OVER by a bare client %.3f s (%lld bytes), fast index"
                " %.3f s, ratio %.2f\n", qPrintable(label), rows, Runs, rawOver, overBytes, ourOver, ourOver / rawOver);

    // --- the default HEAD/NEXT, on the small group
    int smallRows = 0;
    {
        NntpGroupSession s(new TcpClientSocket, cells);
        s.setServer(server(host, port));
        QObject::connect(&s, &NntpGroupSession::indexFinished, [&smallRows](int n) { smallRows = n; });
        t.restart();
        s.buildIndex(small);
        if (!waitEnded(s))
            return 1;
    }
    const double ourHead = t.nsecsElapsed() / 1e9;
    const double perArticle = smallRows > 0 ? ourHead / smallRows : 0;
    std::printf("[%s] HEAD/NEXT index of %d articles %.3f s (%.2f ms an article; %d articles: about %.1f s,"
                " %.0fx the fast index)\n", qPrintable(label), smallRows, ourHead, perArticle * 1000, rows,
                perArticle * rows, rows > 0 ? perArticle * rows / ourOver : 0);
    return 0;
}
