#include "FakeServer.h"
#include "NewsFixture.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "news/NewsPost.h"
#include "news/NntpGroupList.h"
#include "news/NntpGroupSession.h"
#include "platform/TcpClientSocket.h"
#include "store/grid/StringGridModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::news;

namespace {

NntpConversation::Server server(int timeOutMs = 3000)
{
    return {QStringLiteral("news.test"), 119, timeOutMs, "anna", "Secret-1"};
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An activity run to its end (finished or failed) on a fresh socket.
template <typename Conv>
struct Run {
    NntpSocket *socket = new NntpSocket;
    StringGridModel cells;
    Conv conv;
    QSignalSpy failed{&conv, &Conversation::failed};
    QSignalSpy finished{&conv, &Conversation::finished};

    explicit Run(int piece = 0) : conv(makeConv())
    {
        cells.SetColCount(7);
        cells.SetRowCount(2);
        socket->piece = piece;
        socket->groups["test.alpha"] = alpha();
        socket->groups["misc"] = {};
        conv.setServer(server());
    }
    Conv makeConv()
    {
        if constexpr (std::is_same_v<Conv, NntpGroupSession>)
            return Conv(socket, cells);
        else
            return Conv(socket);
    }
    bool ended() { return QTest::qWaitFor([this] { return !failed.isEmpty() || !finished.isEmpty(); }, 5000); }
    QString failure() const { return failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text; }
};

} // namespace

// The news conversations over a fake server whose replies are cut anywhere, down to every byte.
class TestNntp : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }

    void pieces_data()
    {
        QTest::addColumn<int>("piece");
        for (int p : {0, 1, 2, 3, 4, 5, 7, 64})
            QTest::addRow("pieces of %d", p) << p;
    }

    // The group list file is the raw reply byte for byte, however the terminator was split.
    void groupList_data() { pieces_data(); }
    void groupList()
    {
        QFETCH(int, piece);
        QTemporaryDir dir;
        Run<NntpGroupList> run(piece);
        run.socket->listReply = "215 list follows\r\nmisc 0 1 y\r\ntest.alpha 3 1 y\r\nend.with.dot. 0 1 y\r\n.\r\n";
        QSignalSpy statuses(&run.conv, &NntpConversation::status);
        QVERIFY(run.conv.start(dir.filePath("list")));
        QVERIFY(run.ended());
        QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
        QCOMPARE(readAll(dir.filePath("list")), run.socket->listReply);
        QCOMPARE(run.socket->commands, (QByteArrayList{"LIST", "QUIT"}));
        QCOMPARE(statuses.at(0).first().toString(), QStringLiteral("Connecting to news server ..."));
        QCOMPARE(statuses.at(1).first().toString(), QStringLiteral("Receiving News list ..."));
    }

    // Over a real socket, every byte of the server's replies written on its own: the list and an article.
    void realSocketByteByByte()
    {
        QTemporaryDir dir;
        FakeServer lister({"S~ 200 news.test ready", "C: LIST", "S~ 215 list follows", "S~ a.b 1 1 y", "S~ .",
                           "C: QUIT", "S: 205 Bye!"});
        FakeServer server({"S~ 201 ready", "C: GROUP a.b", "S~ 211 1 1 1 a.b", "C: ARTICLE 1",
                           "S~ 220 1 <x@y> article", "S~ Subject: s", "S~ ", "S~ ..", "S~ end.", "S~ .",
                           "C: QUIT", "S: 205 Bye!"});
        NntpConversation::Server s{QStringLiteral("127.0.0.1"), lister.port(), 5000, {}, {}};
        NntpGroupList list(new TcpClientSocket);
        list.setServer(s);
        s.port = server.port();
        QSignalSpy listed(&list, &Conversation::finished);
        QVERIFY(list.start(dir.filePath("list")));
        QVERIFY(listed.wait(10000));
        QCOMPARE(readAll(dir.filePath("list")), QByteArray("215 list follows\r\na.b 1 1 y\r\n.\r\n"));
        StringGridModel cells;
        NntpGroupSession session(new TcpClientSocket, cells);
        session.setServer(s);
        QSignalSpy fetched(&session, &Conversation::finished);
        QVERIFY(session.fetchArticle("a.b", 1, dir.filePath("art")));
        QVERIFY2(fetched.wait(10000), qPrintable(session.failure().text + u' ' + QString::fromLatin1(server.report())));
        QCOMPARE(readAll(dir.filePath("art")), QByteArray("Subject: s\r\n\r\n.\r\nend.\r\n"));
        QTRY_VERIFY2(lister.finished(), lister.report());
        QTRY_VERIFY2(server.finished(), server.report());
    }

    // Greetings: 200 and 201 are taken; 400, 502 and a POP3 server's are not. A transit-mode server gets
    // MODE READER; 480 gets AUTHINFO and the command again.
    void greetingsAndModes_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("firstListReply");
        QTest::addColumn<QByteArrayList>("commands");
        QTest::addColumn<QString>("failure");
        const QString notNews = QStringLiteral("You can not read News in this server!");
        QTest::newRow("201") << QByteArray("201 no posting") << QByteArray() << QByteArrayList{"LIST", "QUIT"}
                             << QString();
        QTest::newRow("400") << QByteArray("400 load at 26.37, try later") << QByteArray() << QByteArrayList{}
                             << notNews;
        QTest::newRow("502") << QByteArray("502 You have no permission to talk") << QByteArray()
                             << QByteArrayList{} << notNews;
        QTest::newRow("pop3") << QByteArray("+OK Dovecot ready.") << QByteArray() << QByteArrayList{} << notNews;
        QTest::newRow("transit mode") << QByteArray("200 ready") << QByteArray("500 What?\r\n")
                                      << QByteArrayList{"LIST", "MODE READER", "LIST", "QUIT"} << QString();
        QTest::newRow("480") << QByteArray("200 ready") << QByteArray("480 Authentication required\r\n")
                             << QByteArrayList{"LIST", "AUTHINFO USER anna", "AUTHINFO PASS Secret-1", "LIST", "QUIT"}
                             << QString();
        QTest::newRow("refused list") << QByteArray("200 ready") << QByteArray("503 Program fault\r\n")
                                      << QByteArrayList{"LIST"} << QStringLiteral("Program fault");
    }
    void greetingsAndModes()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, firstListReply);
        QFETCH(QByteArrayList, commands);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        Run<NntpGroupList> run(1);
        run.socket->greeting = greeting;
        if (!firstListReply.isEmpty())
            run.socket->special["LIST"] = firstListReply;
        QVERIFY(run.conv.start(dir.filePath("list")));
        QVERIFY(run.ended());
        QCOMPARE(run.failure(), failure);
        QCOMPARE(run.socket->commands, commands);
        QCOMPARE(run.finished.count(), failure.isEmpty() ? 1 : 0);
    }

    // A server that stops in the middle of the list: the watchdog ends it ("Time Out!"); a close ends it at once.
    void listThatNeverEnds()
    {
        QTemporaryDir dir;
        Run<NntpGroupList> silent(5);
        silent.conv.setServer(server(300));
        silent.socket->listReply = "215 list follows\r\nmisc 0 1 y\r\n.\r"; // the last LF never comes
        QVERIFY(silent.conv.start(dir.filePath("a")));
        QVERIFY(silent.ended());
        QCOMPARE(silent.failure(), QStringLiteral("Time Out!"));
        QCOMPARE(silent.failed.first().first().value<Failure>().kind, Failure::Kind::TimedOut);

        Run<NntpGroupList> closing(5);
        closing.socket->listReply = "215 list follows\r\nmisc 0 1 y\r\n";
        QVERIFY(closing.conv.start(dir.filePath("b")));
        QTest::qWait(50);
        closing.socket->serverCloses();
        QVERIFY(closing.ended());
        QCOMPARE(closing.failed.first().first().value<Failure>().kind, Failure::Kind::Lost);
    }

    // HEAD, NEXT, HEAD, NEXT, HEAD, QUIT for three articles; rows as the GROUP count gives them.
    void headIndex_data() { pieces_data(); }
    void headIndex()
    {
        QFETCH(int, piece);
        Run<NntpGroupSession> run(piece);
        QSignalSpy indexed(&run.conv, &NntpGroupSession::indexFinished);
        QVERIFY(run.conv.buildIndex("test.alpha"));
        QVERIFY(run.ended());
        QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
        QCOMPARE(run.socket->commands,
                 (QByteArrayList{"GROUP test.alpha", "HEAD", "NEXT", "HEAD", "NEXT", "HEAD", "QUIT"}));
        QCOMPARE(indexed.count(), 1);
        QCOMPARE(indexed.first().first().toInt(), 3);
        QCOMPARE(run.cells.RowCount(), 4);
        QCOMPARE(run.cells.Row(1), (QStringList{"1", "------", "03 Mar 97", "1", "Writer 1 <w@example.com>", "first", "1"}));
        QCOMPARE(run.cells.Cell(5, 2), QStringLiteral("café"));
        QCOMPARE(run.cells.Cell(6, 3), QStringLiteral("3"));
    }

    // The fast index: one OVER over GROUP's range, the same cells; without OVER, HEAD and NEXT sent ahead of
    // their replies, the same cells again, and a 421 ends it with the rows read.
    void fastIndex_data()
    {
        QTest::addColumn<bool>("over");
        QTest::addColumn<int>("piece");
        QTest::addColumn<QByteArrayList>("commands");
        const QByteArrayList pipelined{"GROUP test.alpha", "OVER 1-3", "HEAD", "NEXT", "HEAD", "NEXT", "HEAD", "QUIT"};
        for (int p : {0, 1, 3}) {
            QTest::addRow("OVER, pieces of %d", p) << true << p << QByteArrayList{"GROUP test.alpha", "OVER 1-3", "QUIT"};
            QTest::addRow("no OVER, pieces of %d", p) << false << p << pipelined;
        }
    }
    void fastIndex()
    {
        QFETCH(bool, over);
        QFETCH(int, piece);
        QFETCH(QByteArrayList, commands);
        Run<NntpGroupSession> slow, fast(piece);
        QVERIFY(slow.conv.buildIndex("test.alpha"));
        QVERIFY(slow.ended());
        fast.socket->over = over;
        fast.conv.setFastIndex(true);
        QVERIFY(fast.conv.buildIndex("test.alpha"));
        QVERIFY(fast.ended());
        QVERIFY2(fast.failed.isEmpty(), qPrintable(fast.failure()));
        QCOMPARE(fast.socket->commands, commands);
        QCOMPARE(fast.cells.RowCount(), 4);
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(fast.cells.Row(r), slow.cells.Row(r));
    }

    void pipelinedEndsEarly()
    {
        Run<NntpGroupSession> run(2);
        QList<Article> many;
        for (int i = 1; i <= 100; ++i)
            many << news::article(i, "s" + QByteArray::number(i));
        run.socket->groups["test.alpha"] = many;
        run.socket->over = false;
        run.socket->special["GROUP test.alpha"] = "211 120 1 130 test.alpha\r\n";
        QSignalSpy indexed(&run.conv, &NntpGroupSession::indexFinished);
        run.conv.setFastIndex(true);
        QVERIFY(run.conv.buildIndex("test.alpha"));
        QVERIFY(run.ended());
        QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
        QCOMPARE(indexed.first().first().toInt(), 100);
        QCOMPARE(run.cells.RowCount(), 101);
        for (int r = 1; r <= 100; ++r)
            QCOMPARE(run.cells.Cell(6, r), QString::number(r));
        QCOMPARE(run.socket->commands.last(), QByteArray("QUIT"));
        // Sent ahead, never more than the count: the replies past the end are dropped.
        QVERIFY(run.socket->commands.count("HEAD") > 100 && run.socket->commands.count("HEAD") <= 120);
    }

    // The count of GROUP is an estimate: 421 to NEXT ends the index with the rows read, and a count below the
    // range still gives count rows.
    void groupCountAndEarlyEnd()
    {
        Run<NntpGroupSession> early(3);
        early.socket->special["GROUP test.alpha"] = "211 5 1 9 test.alpha\r\n";
        QSignalSpy indexed(&early.conv, &NntpGroupSession::indexFinished);
        QVERIFY(early.conv.buildIndex("test.alpha"));
        QVERIFY(early.ended());
        QVERIFY2(early.failed.isEmpty(), qPrintable(early.failure()));
        QCOMPARE(indexed.first().first().toInt(), 3);
        QCOMPARE(early.cells.RowCount(), 4);
        QCOMPARE(early.socket->commands.last(), QByteArray("QUIT"));

        // A count beyond the range (or absurd) is held to the range.
        Run<NntpGroupSession> beyond;
        beyond.socket->special["GROUP test.alpha"] = "211 2000000000 1 3 test.alpha\r\n";
        QVERIFY(beyond.conv.buildIndex("test.alpha"));
        QVERIFY(beyond.ended());
        QCOMPARE(beyond.cells.RowCount(), 4);
        QCOMPARE(beyond.socket->commands.count("HEAD"), 3);

        Run<NntpGroupSession> fewer;
        fewer.socket->special["GROUP test.alpha"] = "211 2 1 3 test.alpha\r\n";
        QVERIFY(fewer.conv.buildIndex("test.alpha"));
        QVERIFY(fewer.ended());
        QCOMPARE(fewer.socket->commands, (QByteArrayList{"GROUP test.alpha", "HEAD", "NEXT", "HEAD", "QUIT"}));
        QCOMPARE(fewer.cells.RowCount(), 3);
    }

    // Every error reply ends the activity with the server's text; an empty group says so.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("411") << QByteArray("GROUP test.alpha") << QByteArray("411 No such group test.alpha\r\n")
                             << QStringLiteral("No such group test.alpha");
        QTest::newRow("420") << QByteArray("HEAD") << QByteArray("420 No current article\r\n")
                             << QStringLiteral("No current article");
        QTest::newRow("423") << QByteArray("HEAD") << QByteArray("423 No article with that number\r\n")
                             << QStringLiteral("No article with that number");
        QTest::newRow("503 to NEXT") << QByteArray("NEXT") << QByteArray("503 Timeout\r\n")
                                     << QStringLiteral("Timeout");
        QTest::newRow("close") << QByteArray("NEXT") << QByteArray("X") << QStringLiteral("Disconnected from server!");
    }
    void refusals()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        Run<NntpGroupSession> run(2);
        if (reply == "X") {
            run.socket->special[command] = "";
            QObject::connect(run.socket, &FakeSocket::connected, run.socket, [&run] {
                QTimer::singleShot(100, run.socket, [&run] { run.socket->serverCloses(); });
            });
        } else {
            run.socket->special[command] = reply;
        }
        QVERIFY(run.conv.buildIndex("test.alpha"));
        QVERIFY(run.ended());
        QCOMPARE(run.failure(), text);
        QVERIFY(run.finished.isEmpty());
    }

    // A header without end is a bad reply once it passes its cap, not memory without bound.
    void endlessHeader()
    {
        Run<NntpGroupSession> run;
        run.socket->special["HEAD"] = "";
        QVERIFY(run.conv.buildIndex("test.alpha"));
        QTRY_COMPARE(run.socket->commands.size(), 2);
        run.socket->serverSends("221 1 <x> head\r\n");
        const QByteArray lines = QByteArray("X-Filler: ").append(QByteArray(90, 'x')).append("\r\n").repeated(1000);
        for (int i = 0; i < 20 && run.failed.isEmpty(); ++i)
            run.socket->serverSends(lines);
        QVERIFY(run.ended());
        QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::BadReply);
    }

    void emptyGroup()
    {
        Run<NntpGroupSession> run;
        QSignalSpy empty(&run.conv, &NntpGroupSession::groupEmpty);
        QVERIFY(run.conv.buildIndex("misc"));
        QVERIFY(run.ended());
        QCOMPARE(empty.count(), 1);
        QCOMPARE(run.socket->commands, (QByteArrayList{"GROUP misc", "QUIT"}));
    }

    // The article file is the article as posted, whatever the cuts: "." and ".." lines, a last line ".".
    void article_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("number");
        for (int p : {0, 1, 2, 3, 5})
            for (int n : {2, 3})
                QTest::addRow("article %d in pieces of %d", n, p) << p << n;
    }
    void article()
    {
        QFETCH(int, piece);
        QFETCH(int, number);
        QTemporaryDir dir;
        Run<NntpGroupSession> run(piece);
        QSignalSpy ready(&run.conv, &NntpGroupSession::articleReady);
        QVERIFY(run.conv.fetchArticle("test.alpha", number, dir.filePath("art")));
        QVERIFY(run.ended());
        QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
        QCOMPARE(run.socket->commands,
                 (QByteArrayList{"GROUP test.alpha", "ARTICLE " + QByteArray::number(number), "QUIT"}));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(readAll(dir.filePath("art")), alpha().at(number - 1).text);
    }

    // A receive that ends right after a body line ending in "." is not the end of the article.
    void articleCutAfterADotLine()
    {
        QTemporaryDir dir;
        Run<NntpGroupSession> run;
        const QByteArray text = "Subject: x\r\n\r\nend.\r\nmore\r\n";
        run.socket->special["ARTICLE 1"] = "";
        QObject::connect(run.socket, &FakeSocket::connected, run.socket, [] {});
        QVERIFY(run.conv.fetchArticle("test.alpha", 1, dir.filePath("art")));
        QTRY_COMPARE(run.socket->commands.size(), 2);
        run.socket->serverSends("220 1 <x> article\r\nSubject: x\r\n\r\nend.\r\n");
        QTest::qWait(20);
        QCOMPARE(run.socket->commands.size(), 2); // no QUIT yet
        run.socket->serverSends("more\r\n.\r\n");
        QVERIFY(run.ended());
        QCOMPARE(readAll(dir.filePath("art")), text);
    }

    void articleRefused()
    {
        QTemporaryDir dir;
        Run<NntpGroupSession> run(1);
        QVERIFY(run.conv.fetchArticle("test.alpha", 9, dir.filePath("art")));
        QVERIFY(run.ended());
        QCOMPARE(run.failure(), QStringLiteral("No such article number"));
    }

    // Posting: the article only after 340, stuffed and ended by "."; refusals at POST and after the article.
    void post_data()
    {
        QTest::addColumn<QByteArray>("postReply");
        QTest::addColumn<QByteArray>("articleReply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("articleSent");
        QTest::newRow("posted") << QByteArray() << QByteArray("240 Article posted") << QString() << true;
        QTest::newRow("440 at POST") << QByteArray("440 Posting not allowed\r\n") << QByteArray()
                                     << QStringLiteral("Posting not allowed in this group!") << false;
        QTest::newRow("441 at POST") << QByteArray("441 Posting failed\r\n") << QByteArray()
                                     << QStringLiteral("Posting not allowed in this group!") << false;
        QTest::newRow("500 at POST") << QByteArray("500 What?\r\n") << QByteArray() << QStringLiteral("What?")
                                     << false;
        QTest::newRow("480 at POST, no user") << QByteArray("480 Authentication required\r\n") << QByteArray()
                                              << QStringLiteral("Authentication required") << false;
        QTest::newRow("441 after the article")
            << QByteArray() << QByteArray("441 Postings to \"test.noposting\" are not allowed here")
            << QStringLiteral("441 Postings to \"test.noposting\" are not allowed here") << true;
    }
    void post()
    {
        QFETCH(QByteArray, postReply);
        QFETCH(QByteArray, articleReply);
        QFETCH(QString, failure);
        QFETCH(bool, articleSent);
        QTemporaryDir dir;
        QByteArray text = "From: anna@example.com\r\nNewsgroups: test.alpha\r\nSubject: s\r\n\r\n.\r\n..two\r\n";
        for (int i = 0; i < 2000; ++i)
            text += "line " + QByteArray::number(i) + "\r\n";
        QFile f(dir.filePath("out"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        Run<NewsPost> run(3);
        auto s = server();
        if (postReply.startsWith("480"))
            s.user.clear();
        run.conv.setServer(s);
        if (!postReply.isEmpty())
            run.socket->special["POST"] = postReply;
        if (!articleReply.isEmpty())
            run.socket->articleReply = articleReply;
        QSignalSpy accepted(&run.conv, &NewsPost::accepted);
        QSignalSpy progress(&run.conv, &NewsPost::progress);
        QVERIFY(run.conv.start("test.alpha", f.fileName()));
        QVERIFY(run.ended());
        QCOMPARE(run.failure(), failure);
        QCOMPARE(run.socket->commands.mid(0, 2), (QByteArrayList{"GROUP test.alpha", "POST"}));
        QCOMPARE(run.socket->commands.contains("<article>"), articleSent);
        if (articleSent)
            QCOMPARE(*run.socket->posted, stuffed(text) + ".\r\n");
        else
            QVERIFY(run.socket->posted->isEmpty());
        QCOMPARE(accepted.count(), failure.isEmpty() ? 1 : 0);
        if (failure.isEmpty()) {
            QCOMPARE(run.socket->commands.last(), QByteArray("QUIT"));
            QVERIFY(progress.count() > 2);
            QCOMPARE(progress.last().first().toInt(), 100);
        }
    }
};

ONDREL_TEST_CLASS(TestNntp)
#include "tst_nntp.moc"
