// The finger, echo and time conversations over the fake socket.

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "ToolTestSupport.h"

#include "platform/Hourglass.h"
#include "tools/EchoQuery.h"
#include "tools/FingerQuery.h"
#include "tools/TimeQuery.h"

#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestFingerQuery : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }

    void sendsUserWithLfAlone()
    {
        ScriptedDialogs dialogs;
        FingerQuery q(manualSocket());
        QVERIFY(q.start(QStringLiteral("finger.test"), 79, QStringLiteral("alice")));
        QCOMPARE(q.socket()->address(), QStringLiteral("finger.test"));
        QCOMPARE(q.socket()->port(), QStringLiteral("79"));
        QCOMPARE(q.socket()->timeOut(), 30);
        FakeSocket *s = connected(q.socket());
        QCOMPARE(s->written(), QByteArray("alice\n"));
    }

    void refusesLineBreaksInTheUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("LF inside") << QStringLiteral("al\nice");
        QTest::newRow("CR LF smuggled") << QStringLiteral("alice\r\n/W root");
        QTest::newRow("trailing CR") << QStringLiteral("alice\r");
    }
    void refusesLineBreaksInTheUser()
    {
        QFETCH(QString, user);
        ScriptedDialogs dialogs;
        auto *socket = manualSocket();
        FingerQuery q(socket);
        QVERIFY(!q.start(QStringLiteral("finger.test"), 79, user));
        QCOMPARE(socket->openCount, 0);
        QCOMPARE(dialogs.messages(), QStringList{}); // the window shows the refusal
    }

    void answerSplitAnywhereEndsAtClose_data()
    {
        QTest::addColumn<QString>("cutAt");
        QTest::newRow("one receive") << QString();
        QTest::newRow("inside CR LF") << QStringLiteral("6");
        QTest::newRow("every few bytes") << QStringLiteral("1,2,3,9,10,15,21");
    }
    void answerSplitAnywhereEndsAtClose()
    {
        QFETCH(QString, cutAt);
        ScriptedDialogs dialogs;
        FingerQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("h"), 79, QStringLiteral("bob"));
        FakeSocket *s = connected(q.socket());
        s->serverSendsAt("Login: bob\r\nName: Bob\r\nNo mail.\r\n", cuts(cutAt));
        QCOMPARE(finished.size(), 0);
        s->serverCloses();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(q.lines(), (QStringList{"Login: bob", "Name: Bob", "No mail.", ""}));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(Hourglass::depth(), 0);
    }

    void memoClearedWhenFull_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("firstKept"); // 0: not cleared
        QTest::newRow("200 lines fit") << 200 << 100000 << 0;
        QTest::newRow("200 lines in 7-byte pieces") << 200 << 7 << 0;
        QTest::newRow("201 lines") << 201 << 100000 << 201;
        QTest::newRow("250 lines, one receive") << 250 << 100000 << 201;
        QTest::newRow("250 lines, 2000-byte blocks") << 250 << 2000 << 201;
        QTest::newRow("250 lines, 7-byte pieces") << 250 << 7 << 201;
        // After the first clearing the warning counts: 4 + 196 lines fill the memo again.
        QTest::newRow("450 lines, cleared twice") << 450 << 2000 << 397;
    }
    void memoClearedWhenFull()
    {
        // The memo takes 200 lines; the line after the 200th clears it, the
        // warning is written and the rest follows. No line is lost or cut.
        QFETCH(int, lineCount);
        QFETCH(int, pieceSize);
        QFETCH(int, firstKept);
        QStringList memo;
        const QByteArray answer = numberedLines(1, lineCount);
        for (qsizetype i = 0; i < answer.size(); i += pieceSize)
            FingerQuery::appendToMemo(memo, answer.mid(i, pieceSize));
        QStringList expected = firstKept ? warning() : QStringList{};
        for (int i = firstKept ? firstKept : 1; i <= lineCount; ++i)
            expected << QStringLiteral("line %1").arg(i);
        expected << QString();
        QCOMPARE(memo, expected);
    }

    void longLineWrapsAt255()
    {
        QStringList memo;
        FingerQuery::appendToMemo(memo, QByteArray(300, 'x') + "\r\n");
        QCOMPARE(memo, (QStringList{QString(255, u'x'), QString(45, u'x'), QString()}));
    }

    void timeOuts_data()
    {
        QTest::addColumn<bool>("watchdog");
        QTest::newRow("watchdog") << true;
        QTest::newRow("component count-down") << false;
    }
    void timeOuts()
    {
        QFETCH(bool, watchdog);
        ScriptedDialogs dialogs;
        settings().TimeOut = watchdog ? 30 : 600000;
        FingerQuery q(manualSocket());
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("h"), 79, QStringLiteral("bob"));
        FakeSocket *s = connected(q.socket());
        s->serverSends("partial");
        if (watchdog)
            QVERIFY(failed.wait(2000));
        else
            s->fireTimeOut();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(q.failure(), (Failure{Failure::Kind::TimedOut, Strings::text(3)}));
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!s->isConnected());
        QCOMPARE(Hourglass::depth(), 0);
    }

    void refusedConnectionReportsItsText()
    {
        ScriptedDialogs dialogs;
        auto *socket = new FakeSocket;
        socket->failNextOpen(QStringLiteral("Connection refused"));
        FingerQuery q(socket);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("h"), 79, QStringLiteral("bob"));
        QVERIFY(failed.wait(1000));
        QCOMPARE(q.failure(), (Failure{Failure::Kind::Connect, QStringLiteral("Connection refused")}));
        QCOMPARE(Hourglass::depth(), 0);
    }
};

// ---------------------------------------------------------------------------

class TestEchoQuery : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("default probe, one piece") << QByteArray() << 100;
        QTest::newRow("default probe, two pieces") << QByteArray() << 3;
        QTest::newRow("long text across receives") << QByteArray(5000, 'e') + "\r\n" << 255;
        QTest::newRow("long text, odd pieces") << QByteArray(1000, 'z') << 7;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, probe);
        QFETCH(int, pieceSize);
        ScriptedDialogs dialogs;
        EchoQuery q(manualSocket());
        if (!probe.isEmpty())
            q.setProbe(probe);
        QSignalSpy finished(&q, &Conversation::finished);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        QCOMPARE(s->written(), q.probe());
        QTest::qWait(20);
        const QByteArray back = s->takeWritten();
        for (qsizetype i = 0; i < back.size(); i += pieceSize) {
            QCOMPARE(finished.size(), 0);
            s->serverSends(back.mid(i, pieceSize));
        }
        QCOMPARE(finished.size(), 1);
        QVERIFY(q.elapsedMs() >= 20);
        QCOMPARE(q.resultText(), QString::number(q.elapsedMs()) + QStringLiteral(" ms"));
        QVERIFY(!s->isConnected());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void defaultProbe() { QCOMPARE(EchoQuery::defaultProbe(), QByteArray("echo\r\n")); }

    void serverClosingFirst()
    {
        ScriptedDialogs dialogs;
        EchoQuery q(manualSocket());
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        s->serverSends("ec");
        s->serverCloses();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(q.failure(), (Failure{Failure::Kind::Lost, Strings::text(278)}));
        QCOMPARE(Hourglass::depth(), 0);
    }

    void answerLongerThanTheProbeFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("one chunk") << QByteArray("ECHO\r\n!") << 100;
        QTest::newRow("byte by byte") << QByteArray("echo\n\r\n") << 1;
        QTest::newRow("a server that keeps sending") << QByteArray(100000, 'x') << 255;
    }
    void answerLongerThanTheProbeFails()
    {
        // Every receive restarts the watchdog: an answer that outgrew the probe must end the query itself.
        QFETCH(QByteArray, answer);
        QFETCH(int, pieceSize);
        ScriptedDialogs dialogs;
        settings().TimeOut = 600000;
        EchoQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        for (qsizetype i = 0; i < answer.size() && s->isConnected(); i += pieceSize)
            s->serverSends(answer.mid(i, pieceSize));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(q.failure(), (Failure{Failure::Kind::BadReply, Strings::text(9)}));
        QVERIFY(!s->isConnected());
        QCOMPARE(Hourglass::depth(), 0);
    }

    void wrongAnswerEndsByTimeOut()
    {
        ScriptedDialogs dialogs;
        settings().TimeOut = 30;
        EchoQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        s->serverSends("ECHO\r\n");
        QVERIFY(failed.wait(2000));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(q.failure().kind, Failure::Kind::TimedOut);
    }
};

// ---------------------------------------------------------------------------

class TestTimeQuery : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }

    void convert_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("gmt");
        QTest::addColumn<bool>("dst");
        QTest::addColumn<QString>("shown");
        const quint32 june1997 = 0xB73BEAF0; // 1997-06-01 12:34:56 GMT, high bit set
        QTest::newRow("GMT") << june1997 << 0 << false << "12:34:56";
        QTest::newRow("daylight saving") << june1997 << 0 << true << "13:34:56";
        QTest::newRow("GMT-2") << june1997 << -2 << false << "10:34:56";
        QTest::newRow("GMT+12 with DST wraps") << june1997 << 12 << true << "01:34:56";
        QTest::newRow("GMT-12 before midnight") << quint32(2208988800u + 3600) << -12 << false << "13:00:00";
        QTest::newRow("before 1970") << quint32(2208988800u - 1) << 0 << false << "23:59:59";
    }
    void convert()
    {
        QFETCH(quint32, count);
        QFETCH(int, gmt);
        QFETCH(bool, dst);
        QFETCH(QString, shown);
        QCOMPARE(TimeQuery::convert(count, gmt, dst).time().toString(QStringLiteral("HH:mm:ss")), shown);
    }

    void fourBytesSplitAnywhere_data()
    {
        QTest::addColumn<QString>("cutAt");
        QTest::addColumn<bool>("closes");
        QTest::newRow("one receive, close") << QString() << true;
        QTest::newRow("byte by byte") << QStringLiteral("1,2,3") << true;
        QTest::newRow("3 + 1, no close") << QStringLiteral("3") << false;
    }
    void fourBytesSplitAnywhere()
    {
        QFETCH(QString, cutAt);
        QFETCH(bool, closes);
        ScriptedDialogs dialogs;
        ClockRecorder clock;
        TimeQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        q.start(QStringLiteral("time.test"), 37, 0, false, false);
        QCOMPARE(q.socket()->timeOut(), 0);
        FakeSocket *s = connected(q.socket());
        s->serverSendsAt(QByteArray::fromHex("B73BEAF0"), cuts(cutAt));
        if (closes)
            s->serverCloses();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(q.resultText(), QStringLiteral("12:34:56"));
        QCOMPARE(q.result().utcSeconds, qint64(865168496));
        QVERIFY(clock.set.isEmpty());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void shortAnswerIsAnError()
    {
        ScriptedDialogs dialogs;
        TimeQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("time.test"), 37, 0, false, true);
        FakeSocket *s = connected(q.socket());
        s->serverSends(QByteArray::fromHex("B73B"));
        s->serverCloses();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(q.failure(), (Failure{Failure::Kind::BadReply, Strings::text(9)}));
    }

    void setsTheClockOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("setClock");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not asked") << false << QString();
        QTest::newRow("asked") << true << QString();
        QTest::newRow("asked, refused") << true << QStringLiteral("no rights");
    }
    void setsTheClockOnlyWhenAsked()
    {
        QFETCH(bool, setClock);
        QFETCH(QString, refusal);
        ScriptedDialogs dialogs;
        ClockRecorder clock;
        clock.answer = refusal;
        TimeQuery q(manualSocket());
        q.start(QStringLiteral("time.test"), 37, 3, true, setClock);
        connected(q.socket())->serverSends(QByteArray::fromHex("B73BEAF0"));
        QCOMPARE(clock.set, setClock ? QList<qint64>{865168496} : QList<qint64>{});
        QCOMPARE(q.clockError(), refusal);
        QCOMPARE(dialogs.messages(), QStringList{});
    }
};

// ---------------------------------------------------------------------------

ONDREL_TEST_CLASS(TestFingerQuery)
ONDREL_TEST_CLASS(TestEchoQuery)
ONDREL_TEST_CLASS(TestTimeQuery)
#include "tst_queries.moc"
