#include "FakeServer.h"
#include "FakeSocket.h"
#include "PasswordChangeFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "platform/TcpClientSocket.h"
#include "servers/poppass/PasswordChange.h"
#include "core/config/Settings.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::poppassd;

// The dialogue against a scripted server: every reply row, replies cut anywhere, silence and hang-ups.
class TestPasswordChange : public QObject {
    Q_OBJECT
private slots:
    void transcript_data();
    void transcript();
    void hangUps_data();
    void hangUps();
    void lineBreaksRefused_data();
    void lineBreaksRefused();
    void passwordsStayOutOfTranscript();
    void overRealSocket();
};

void TestPasswordChange::transcript_data()
{
    QTest::addColumn<int>("refusedAt");   // index of the reply that refuses; -1 none
    QTest::addColumn<QString>("refusal"); // that reply
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("piece");
    for (int piece : {0, 1, 4}) {
        const QByteArray p = " /pieces " + QByteArray::number(piece);
        QTest::newRow("changed" + p) << -1 << QString() << QString() << piece;
        QTest::newRow("greeting refused" + p) << 0 << "500 Go away." << "Error! Go away." << piece;
        QTest::newRow("user refused" + p) << 1 << "500 Unknown user." << "Error! Unknown user." << piece;
        QTest::newRow("old password wrong" + p)
            << 2 << "500 Old password is incorrect." << "Error! Old password is incorrect." << piece;
        QTest::newRow("new password refused" + p) << 3 << "500 Bad new password." << "Error! Bad new password."
                                                  << piece;
        QTest::newRow("4xx is a refusal too" + p) << 1 << "421 Busy." << "Error! Busy." << piece;
        QTest::newRow("any 5xx refuses" + p) << 3 << "550 Not allowed." << "Error! Not allowed." << piece;
        QTest::newRow("no code" + p) << 2 << "Yes" << "Error! " << piece;
    }
    QTest::newRow("goodbye without code still ends it") << 4 << "whatever" << QString() << 0;
}

void TestPasswordChange::transcript()
{
    QFETCH(int, refusedAt);
    QFETCH(QString, refusal);
    QFETCH(QString, message);
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    Run run;
    run.start();
    for (int i = 0; i < kGoodReplies.size() && !run.change.isEnded(); ++i)
        reply(run.socket, i == refusedAt ? refusal : kGoodReplies[i], piece);
    const bool refused = refusedAt >= 0 && refusedAt < 4;
    QCOMPARE(run.changed.count(), refused ? 0 : 1);
    QCOMPARE(run.refused.count(), refused ? 1 : 0);
    // The conversation reports; the window shows the failure's text.
    QCOMPARE(dialogs.messages(), QStringList{});
    QCOMPARE(run.change.failure().text, message);
    // The commands up to the refused reply, nothing after it.
    const QList<QByteArray> all = kGoodCommands.split('\n');
    QByteArray expected;
    for (int i = 0; i < (refused ? refusedAt : 4); ++i)
        expected += all[i] + '\n';
    QCOMPARE(run.socket->written(), expected);
    QVERIFY(!run.socket->isConnected());
    QVERIFY(!run.change.running());
}

void TestPasswordChange::hangUps_data()
{
    QTest::addColumn<int>("repliesBefore"); // good replies before the event
    QTest::addColumn<bool>("timeOut");      // else the server closes
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent after greeting") << 1 << true << false << "Time Out!";
    QTest::newRow("silent after newpass") << 3 << true << false << "Time Out!";
    QTest::newRow("silent instead of bye: changed") << 4 << true << true << QString();
    QTest::newRow("closes after user") << 2 << false << false << "Disconnected from server!";
    QTest::newRow("closes instead of bye: changed") << 4 << false << true << QString();
}

void TestPasswordChange::hangUps()
{
    QFETCH(int, repliesBefore);
    QFETCH(bool, timeOut);
    QFETCH(bool, changed);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    Run run;
    run.start();
    for (int i = 0; i < repliesBefore; ++i)
        reply(run.socket, kGoodReplies[i], 0);
    if (timeOut)
        run.socket->fireTimeOut();
    else
        run.socket->serverCloses();
    QCOMPARE(run.changed.count(), changed ? 1 : 0);
    QCOMPARE(run.failed.count(), changed ? 0 : 1);
    QCOMPARE(run.refused.count(), 0);
    QCOMPARE(run.change.failure().text, message);
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestPasswordChange::lineBreaksRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("user") << "ppdtest\r\nquit" << "a" << "b";
    QTest::newRow("old password") << "ppdtest" << "a\nnewpass x" << "b";
    QTest::newRow("new password") << "ppdtest" << "a" << "b\rquit";
}

void TestPasswordChange::lineBreaksRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    ScriptedDialogs dialogs;
    auto *socket = new FakeSocket;
    PasswordChange change(socket);
    QVERIFY(!change.start(QStringLiteral("pw.test"), 106, user, oldPassword, newPassword));
    QCOMPARE(socket->openCount, 0);
    QVERIFY(!change.running());
    QCOMPARE(dialogs.messages(), QStringList{}); // the window says why
}

void TestPasswordChange::passwordsStayOutOfTranscript()
{
    ScriptedDialogs dialogs;
    Run run;
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    run.change.setTranscript(&log);
    run.start();
    for (const QString &r : kGoodReplies)
        reply(run.socket, r, 0);
    QCOMPARE(run.changed.count(), 1);
    QVERIFY(log.data().contains("C: user ppdtest"));
    QVERIFY2(!log.data().contains("Old-pass-1") && !log.data().contains("New-pass-2x"), log.data().constData());
}

void TestPasswordChange::overRealSocket()
{
    // The server cuts every reply into one-byte writes, and closes right after refusing the old password.
    ScriptedDialogs dialogs;
    FakeServer server({"S~ 200 hello, who are you?", "C: user ppdtest", "S~ 200 Your password please.", "C: pass wrong",
                       "S: 500 Old password is incorrect.", "X"});
    PasswordChange change(new TcpClientSocket);
    change.setWatchdogInterval(10000);
    QSignalSpy refused(&change, &PasswordChange::refused);
    change.start(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("ppdtest"), QStringLiteral("wrong"),
                 QStringLiteral("x"));
    QVERIFY(refused.wait(10000));
    QTRY_VERIFY(server.scriptDone());
    QCOMPARE(change.failure(), (Failure{Failure::Kind::Refused, QStringLiteral("Error! Old password is incorrect.")}));
    QCOMPARE(server.receivedLines(), (QList<QByteArray>{"user ppdtest", "pass wrong"}));
}

ONDREL_TEST_CLASS(TestPasswordChange)
#include "tst_passwordchange.moc"
