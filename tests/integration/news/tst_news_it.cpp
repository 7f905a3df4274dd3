#include "RawArticle.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "news/GroupTree.h"
#include "news/NewsPost.h"
#include "news/NntpGroupList.h"
#include "news/NntpGroupSession.h"
#include "platform/TcpClientSocket.h"
#include "store/grid/StringGridModel.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// Runs a conversation to its end; the failure's text, empty on success.
template <typename Conv, typename Start>
QString runToEnd(Conv &conv, Start start)
{
    QSignalSpy failed(&conv, &Conversation::failed);
    QSignalSpy finished(&conv, &Conversation::finished);
    if (!start())
        return QStringLiteral("did not start");
    if (!QTest::qWaitFor([&] { return !failed.isEmpty() || !finished.isEmpty(); }, 30000))
        return QStringLiteral("no end");
    return failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text;
}
} // namespace

// The news conversations against the real INN.
class TestNewsIt : public QObject {
    Q_OBJECT
    ServersEnv env;
    NntpConversation::Server server;
    quint16 readOnlyPort = 0;

    // The group's index by either method.
    bool index(StringGridModel &cells, bool fast, QString *failure)
    {
        cells.SetColCount(7);
        cells.SetRowCount(2);
        NntpGroupSession s(new TcpClientSocket, cells);
        s.setServer(server);
        s.setFastIndex(fast);
        *failure = runToEnd(s, [&] { return s.buildIndex("test.alpha"); });
        return failure->isEmpty();
    }
    int rowOfSubject(const StringGridModel &cells, const QString &subject)
    {
        for (int r = 1; r < cells.RowCount(); ++r)
            if (cells.Cell(5, r) == subject)
                return r;
        return 0;
    }

private slots:
    void initTestCase()
    {
        if (!env.load())
            QSKIP(qPrintable(env.error()));
        if (!env.port("ONDREL_NNTP_PORT"))
            QSKIP("no INN in this run");
        server = {env.value("ONDREL_HOST"), env.port("ONDREL_NNTP_PORT"), 20000, {}, {}};
        readOnlyPort = env.port("ONDREL_NNTP_READONLY_PORT");
    }
    void init() { resetSettings(); }

    void groupList()
    {
        QTemporaryDir dir;
        NntpGroupList list(new TcpClientSocket);
        list.setServer(server);
        QCOMPARE(runToEnd(list, [&] { return list.start(dir.filePath("list")); }), QString());
        QFile f(dir.filePath("list"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QVERIFY(all.startsWith("215 "));
        QVERIFY(all.endsWith("\r\n.\r\n"));
        const QStringList listed = AllListedGroups(f.fileName());
        for (const QString &g : env.value("ONDREL_NNTP_GROUPS").split(u','))
            QVERIFY2(listed.contains(g), qPrintable(g));
        const QStringList top = GroupTreeLevel(f.fileName(), TopLevelPrefix);
        QVERIFY(top.contains("misc.") && top.contains("test."));
        QVERIFY(GroupTreeLevel(f.fileName(), "test.beta.").contains("test.beta.gamma"));
    }

    // Both index methods give the same rows; only a missing Lines header differs (the server counts them).
    void bothIndexes()
    {
        StringGridModel slow, fast;
        QString failure;
        QVERIFY2(index(slow, false, &failure), qPrintable(failure));
        QVERIFY2(index(fast, true, &failure), qPrintable(failure));
        QCOMPARE(fast.RowCount(), slow.RowCount());
        QVERIFY(slow.RowCount() >= 5);
        const int noLines = rowOfSubject(slow, "No Lines header");
        QVERIFY(noLines > 0);
        QCOMPARE(slow.Cell(3, noLines), QString());
        QVERIFY(rowOfSubject(slow, QStringLiteral("Grüße aus Köln")) > 0);
        QCOMPARE(slow.Cell(3, rowOfSubject(slow, "Large article")), QStringLiteral("25000"));
        for (int r = 1; r < slow.RowCount(); ++r) {
            QStringList a = slow.Row(r), b = fast.Row(r);
            if (a[3].isEmpty()) // no Lines header (the seed's, and articles posted without one)
                b[3] = QString();
            QCOMPARE(b, a);
        }
    }

    // The article file is the article as posted, byte for byte: dotted lines and 2 MB.
    void articlesAsPosted_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("dots") << "Dots" << QByteArray("<seed-dots@ondrel.test>");
        QTest::newRow("2 MB") << "Large article" << QByteArray("<seed-big@ondrel.test>");
    }
    void articlesAsPosted()
    {
        QFETCH(QString, subject);
        QFETCH(QByteArray, id);
        StringGridModel cells;
        QString failure;
        QVERIFY2(index(cells, true, &failure), qPrintable(failure));
        const int row = rowOfSubject(cells, subject);
        QVERIFY(row > 0);
        QTemporaryDir dir;
        NntpGroupSession s(new TcpClientSocket, cells);
        s.setServer(server);
        QCOMPARE(runToEnd(s, [&] { return s.fetchArticle("test.alpha", cells.Cell(6, row).toLongLong(), dir.filePath("a")); }),
                 QString());
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray got = f.readAll();
        const QByteArray expected = rawArticle(server.host, server.port, id);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(got.size(), expected.size());
        QVERIFY(got == expected);
        if (subject == "Dots")
            QVERIFY(got.endsWith("\r\n\r\nfirst\r\n.\r\n..\r\n.hidden\r\nend.\r\n.\r\n"));
        else
            QVERIFY(got.size() > 1'950'000); // about 2 MB
    }

    // A post read back with its body intact.
    void postReadBack()
    {
        const QByteArray id = "<it-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "@ondrel.test>";
        const QByteArray body = "Posted by the test.\r\n.\r\n..\r\n.start\r\nlast\r\n";
        const QByteArray text = "From: " + env.value("ONDREL_NNTP_FROM").toUtf8()
                                + "\r\nNewsgroups: test.beta.gamma\r\nSubject: read back\r\nMessage-ID: " + id
                                + "\r\nX-Newsreader: Ondrel for Linux V4.0.0\r\n\r\n" + body;
        QTemporaryDir dir;
        QFile f(dir.filePath("out"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        NewsPost post(new TcpClientSocket);
        post.setServer(server);
        QSignalSpy accepted(&post, &NewsPost::accepted);
        QCOMPARE(runToEnd(post, [&] { return post.start("test.beta.gamma", f.fileName()); }), QString());
        QCOMPARE(accepted.count(), 1);
        const QByteArray back = rawArticle(server.host, server.port, id);
        QVERIFY(back.endsWith("\r\n\r\n" + body));
        QVERIFY(back.contains("Subject: read back\r\n"));
    }

    // 441 after the article for a group that takes no posts; 440 at POST on the read-only server.
    void refusals()
    {
        const QByteArray text = "From: " + env.value("ONDREL_NNTP_FROM").toUtf8()
                                + "\r\nNewsgroups: " + env.value("ONDREL_NNTP_NOPOSTING_GROUP").toUtf8()
                                + "\r\nSubject: refused\r\n\r\nNot taken.\r\n";
        QTemporaryDir dir;
        QFile f(dir.filePath("out"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        NewsPost post(new TcpClientSocket);
        post.setServer(server);
        const QString refused = runToEnd(post, [&] { return post.start("test.noposting", f.fileName()); });
        QVERIFY2(refused.startsWith("441 "), qPrintable(refused));
        QVERIFY2(refused.contains("test.noposting"), qPrintable(refused));
        if (!readOnlyPort)
            QSKIP("no read-only server");
        NewsPost ro(new TcpClientSocket);
        auto s = server;
        s.port = readOnlyPort;
        ro.setServer(s);
        QCOMPARE(runToEnd(ro, [&] { return ro.start("test.alpha", f.fileName()); }),
                 QStringLiteral("Posting not allowed in this group!"));
    }

    // ondrel-tool nntp over the same conversations: post, index, the article back, exit codes.
    void tool()
    {
#ifndef ONDREL_TOOL_PATH
        QSKIP("no ondrel-tool in this build");
#else
        const QString hp = server.host + u':' + QString::number(server.port);
        const auto run = [](const QStringList &args, QByteArray *output = nullptr) {
            QProcess p;
            p.start(QStringLiteral(ONDREL_TOOL_PATH), args);
            p.waitForFinished(60000);
            if (output)
                *output = p.readAllStandardOutput();
            return p.exitCode();
        };
        const QByteArray subject = "tool " + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        QTemporaryDir dir;
        QFile f(dir.filePath("out"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("From: " + env.value("ONDREL_NNTP_FROM").toUtf8() + "\r\nNewsgroups: test.beta.gamma\r\nSubject: "
                + subject + "\r\n\r\nby the tool\r\n.\r\n");
        f.close();
        QCOMPARE(run({"nntp", "post", hp, f.fileName()}), 0);
        QByteArray rows;
        QCOMPARE(run({"nntp", "index", hp, "test.beta.gamma"}, &rows), 0);
        QByteArray number;
        for (const QByteArray &l : rows.split('\n'))
            if (l.split('\t').value(5) == subject)
                number = l.split('\t').value(6);
        QVERIFY2(!number.isEmpty(), rows.constData());
        QCOMPARE(run({"nntp", "article", hp, "test.beta.gamma", number, dir.filePath("back")}), 0);
        QFile back(dir.filePath("back"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QVERIFY(back.readAll().endsWith("\r\n\r\nby the tool\r\n.\r\n"));
        QCOMPARE(run({"nntp", "article", hp, "test.beta.gamma", "999999", dir.filePath("none")}), 1);
        QVERIFY(!QFile::exists(dir.filePath("none")));
        QCOMPARE(run({"nntp", "index", hp}), 2);
#endif
    }
};

ONDREL_TEST_CLASS(TestNewsIt)
#include "tst_news_it.moc"
