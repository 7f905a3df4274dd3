// The password check and the list subscription, over the fake socket (replies
// split at every byte) and over a real loopback socket.

#include "FakeServer.h"
#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "platform/TcpClientSocket.h"
#include "core/login/CheckPassword.h"
#include "core/config/Settings.h"
#include "core/login/SubscribeList.h"

#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {
using Client = CheckPassword::Client;

struct CheckResult {
    QByteArray written;
    QStringList messages;
    bool loggedIn = false;
    int accepted = 0;
    int refused = 0;
    bool ended = false;
};

// Runs a check on a fake socket; the server's bytes are cut at the given offsets.
CheckResult runCheck(Client client, const QByteArray &server, const QList<int> &cuts,
                     const QString &password = QStringLiteral("secret42"))
{
    ScriptedDialogs d;
    settings().LoggedIn = false;
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    CheckPassword check(socket);
    QSignalSpy accepted(&check, &CheckPassword::accepted);
    QSignalSpy refused(&check, &CheckPassword::refused);
    QSignalSpy failed(&check, &Conversation::failed);
    check.start(client, QStringLiteral("mail.test"), 110, QStringLiteral("tester"), password);
    socket->connectNow();
    socket->serverSendsAt(server, cuts);
    // The check reports and shows nothing; the messages are what the main window shows.
    QStringList messages = d.messages();
    if (!failed.isEmpty())
        messages << check.failure().text;
    else if (!check.countText().isEmpty())
        messages << check.countText();
    return {socket->written(), messages, settings().LoggedIn, int(accepted.count()), int(refused.count()),
            check.isEnded()};
}
} // namespace

class TestCheckPassword : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }
    void table_data();
    void table();
    void imapLoginQuotesAndLiterals_data();
    void imapLoginQuotesAndLiterals();
    void lineBreakInPasswordIsNotSent();
    void timeOut();
    void goodbyeWithTheClose();
    void overRealSockets();
};

void TestCheckPassword::table_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("loggedIn");

    const QByteArray popLogin = "user tester\r\npass secret42\r\n";
    QTest::newRow("pop3: count in the pass reply")
        << int(Client::Pop3) << QByteArray("+OK POP3 ready\r\n+OK\r\n+OK 12 messages\r\n+OK bye\r\n")
        << popLogin + "quit\r\n" << QStringList{"Messages in server: 12"} << true;
    QTest::newRow("pop3: pass reply without count asks stat")
        << int(Client::Pop3)
        << QByteArray("+OK Dovecot (Debian) ready.\r\n+OK\r\n+OK Logged in.\r\n+OK 3 846\r\n+OK Logging out.\r\n")
        << popLogin + "stat\r\nquit\r\n" << QStringList{"Messages in server: 3"} << true;
    QTest::newRow("pop3: -ERR to user: the password is never sent")
        << int(Client::Pop3) << QByteArray("+OK ready\r\n-ERR no such user\r\n")
        << QByteArray("user tester\r\n") << QStringList{"Invalid password!"} << false;
    QTest::newRow("pop3: -ERR to pass")
        << int(Client::Pop3) << QByteArray("+OK ready\r\n+OK\r\n-ERR [AUTH] Authentication failed.\r\n")
        << popLogin << QStringList{"Invalid password!"} << false;
    QTest::newRow("pop3: IMAP greeting")
        << int(Client::Pop3) << QByteArray("* OK [CAPABILITY IMAP4rev1] ready.\r\n") << QByteArray()
        << QStringList{"This server is not POP!"} << false;

    const QByteArray imapLogin = "1 login \"tester\" \"secret42\"\r\n";
    QTest::newRow("imap: count on the first select line")
        << int(Client::Imap)
        << QByteArray("* OK ready\r\n1 OK Logged in\r\n* 12 EXISTS\r\n* 0 RECENT\r\n1 OK [READ-WRITE] done\r\n"
                      "* BYE\r\n1 OK Logout completed.\r\n")
        << imapLogin + "1 select inbox\r\n1 logout\r\n" << QStringList{"Messages in server (INBOX): 12"} << true;
    QTest::newRow("imap: FLAGS first, count on the EXISTS line")
        << int(Client::Imap)
        << QByteArray("* OK [CAPABILITY IMAP4rev1 LITERAL+] Dovecot (Debian) ready.\r\n"
                      "1 OK [CAPABILITY IMAP4rev1] Logged in\r\n"
                      "* FLAGS (\\Answered \\Flagged \\Deleted \\Seen \\Draft)\r\n"
                      "* OK [PERMANENTFLAGS (\\Answered \\*)] Flags permitted.\r\n* 3 EXISTS\r\n* 0 RECENT\r\n"
                      "* OK [UIDNEXT 4] Predicted next UID\r\n1 OK [READ-WRITE] Select completed (0.001 secs).\r\n"
                      "* BYE Logging out\r\n1 OK Logout completed.\r\n")
        << imapLogin + "1 select inbox\r\n1 logout\r\n" << QStringList{"Messages in server (INBOX): 3"} << true;
    QTest::newRow("imap: untagged data before the login reply")
        << int(Client::Imap)
        << QByteArray("* OK ready\r\n* CAPABILITY IMAP4rev1\r\n1 OK Logged in\r\n* 0 EXISTS\r\n1 OK done\r\n* BYE\r\n")
        << imapLogin + "1 select inbox\r\n1 logout\r\n" << QStringList{"Messages in server (INBOX): 0"} << true;
    QTest::newRow("imap: NO to select: logged in, no count shown")
        << int(Client::Imap)
        << QByteArray("* OK ready\r\n1 OK Logged in\r\n1 NO [NONEXISTENT] Mailbox doesn't exist: INBOX\r\n"
                      "* BYE\r\n1 OK Logout completed.\r\n")
        << imapLogin + "1 select inbox\r\n1 logout\r\n" << QStringList{} << true;
    QTest::newRow("imap: NO to login")
        << int(Client::Imap)
        << QByteArray("* OK ready\r\n1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n") << imapLogin
        << QStringList{"Invalid password!"} << false;
    QTest::newRow("imap: BAD to login")
        << int(Client::Imap) << QByteArray("* OK ready\r\n1 BAD Error in IMAP command\r\n") << imapLogin
        << QStringList{"Invalid password!"} << false;
    QTest::newRow("imap: POP3 greeting")
        << int(Client::Imap) << QByteArray("+OK POP3 ready\r\n") << QByteArray()
        << QStringList{"This server is not IMAP!"} << false;
}

void TestCheckPassword::table()
{
    QFETCH(int, client);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, messages);
    QFETCH(bool, loggedIn);

    // Whole, cut once at every offset, and one byte per receive.
    QList<QList<int>> cutSets{{}};
    for (int cut = 1; cut < server.size(); ++cut)
        cutSets << QList<int>{cut};
    QList<int> everyByte;
    for (int i = 1; i < server.size(); ++i)
        everyByte << i;
    cutSets << everyByte;

    for (const QList<int> &cuts : cutSets) {
        const CheckResult r = runCheck(Client(client), server, cuts);
        const QByteArray where = "cuts " + QByteArray::number(cuts.value(0)) + " of " + QByteArray::number(cuts.size());
        QVERIFY2(r.written == written, where + ": " + r.written);
        QVERIFY2(r.messages == messages, where + ": " + r.messages.join(u'|').toUtf8());
        QCOMPARE(r.loggedIn, loggedIn);
        QCOMPARE(r.accepted, loggedIn ? 1 : 0);
        QCOMPARE(r.refused, !loggedIn && messages.value(0) == QLatin1String("Invalid password!") ? 1 : 0);
        QVERIFY(r.ended);
    }
}

void TestCheckPassword::imapLoginQuotesAndLiterals_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("blank and quote")
        << QStringLiteral("my \"pass\\word") << QByteArray("* OK\r\n1 OK\r\n")
        << QByteArray("1 login \"tester\" \"my \\\"pass\\\\word\"\r\n1 select inbox\r\n");
    QTest::newRow("8-bit bytes go as a literal")
        << QStringLiteral("p\u00e4ss") << QByteArray("* OK\r\n+ OK\r\n1 OK\r\n")
        << QByteArray("1 login \"tester\" {5}\r\np\xc3\xa4ss\r\n1 select inbox\r\n");
}

void TestCheckPassword::imapLoginQuotesAndLiterals()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, written);
    const CheckResult r = runCheck(Client::Imap, server, {}, password);
    QCOMPARE(r.written, written);
}

void TestCheckPassword::lineBreakInPasswordIsNotSent()
{
    for (Client c : {Client::Pop3, Client::Imap}) {
        const CheckResult r = runCheck(c, c == Client::Pop3 ? "+OK\r\n+OK\r\n" : "* OK\r\n",
                                       {}, QStringLiteral("pw\r\ndele 1"));
        QVERIFY2(!r.written.contains("dele"), r.written);
        QVERIFY(r.ended);
        QCOMPARE(r.messages, QStringList{"The command text holds a line break and was not sent."});
        QVERIFY(!r.loggedIn);
    }
}

void TestCheckPassword::timeOut()
{
    ScriptedDialogs d;
    settings().TimeOut = 7000;
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    CheckPassword check(socket);
    check.start(Client::Pop3, QStringLiteral("mail.test"), 110, QStringLiteral("tester"), QStringLiteral("pw"));
    QCOMPARE(socket->timeOut(), 7);
    socket->connectNow();
    socket->serverSends("+OK ready\r\n");
    socket->fireTimeOut();
    QCOMPARE(check.failure(), (Failure{Failure::Kind::TimedOut, QStringLiteral("Time Out!")}));
    QCOMPARE(d.messages(), QStringList{});
    QVERIFY(!socket->isConnected());
    QVERIFY(!settings().LoggedIn);
}

void TestCheckPassword::goodbyeWithTheClose()
{
    // A server that closes right after "quit" without a reply: the check has still succeeded.
    ScriptedDialogs d;
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    CheckPassword check(socket);
    check.start(Client::Pop3, QStringLiteral("mail.test"), 110, QStringLiteral("tester"), QStringLiteral("pw"));
    socket->connectNow();
    QSignalSpy accepted(&check, &CheckPassword::accepted);
    socket->serverSends("+OK\r\n+OK\r\n+OK 4 messages\r\n");
    socket->serverCloses();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(check.countText(), QStringLiteral("Messages in server: 4"));
    QVERIFY(settings().LoggedIn);
}

void TestCheckPassword::overRealSockets()
{
    {
        ScriptedDialogs d;
        FakeServer server({QStringLiteral("S~ +OK Dovecot ready."), QStringLiteral("C: user tester"),
                           QStringLiteral("S: +OK"), QStringLiteral("C: pass secret42"), QStringLiteral("R: +OK Logged"), QStringLiteral("S:  in."),
                           QStringLiteral("C: stat"), QStringLiteral("S~ +OK 2 500"), QStringLiteral("C: quit"),
                           QStringLiteral("S: +OK Logging out."), QStringLiteral("X")});
        CheckPassword check(new TcpClientSocket);
        QSignalSpy finished(&check, &Conversation::finished);
        check.start(Client::Pop3, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("tester"),
                    QStringLiteral("secret42"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(server.receivedLines(),
                 (QList<QByteArray>{"user tester", "pass secret42", "stat", "quit"}));
        QCOMPARE(check.countText(), QStringLiteral("Messages in server: 2"));
    }
    {
        ScriptedDialogs d;
        FakeServer server({QStringLiteral("S: * OK ready"), QStringLiteral("C: 1 login \"tester\" \"secret42\""),
                           QStringLiteral("R: 1 OK Logged in\\r\\n"), QStringLiteral("C: 1 select inbox"),
                           QStringLiteral("S~ * 5 EXISTS"), QStringLiteral("S: 1 OK done"), QStringLiteral("C: 1 logout"),
                           QStringLiteral("S: * BYE"), QStringLiteral("X")}); // the check ends on the BYE
        CheckPassword check(new TcpClientSocket);
        QSignalSpy finished(&check, &Conversation::finished);
        check.start(Client::Imap, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("tester"),
                    QStringLiteral("secret42"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(check.countText(), QStringLiteral("Messages in server (INBOX): 5"));
    }
}

ONDREL_TEST_CLASS(TestCheckPassword)

class TestSubscribe : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }
    void table_data();
    void table();
    void timeOut();
    void overRealSocket();
    void listServerSetting();
};

// The Date line's value changes with the clock; tests compare the rest.
static QByteArray withoutDate(QByteArray bytes)
{
    const qsizetype at = bytes.indexOf("\r\nDate: ");
    if (at >= 0) {
        const qsizetype end = bytes.indexOf("\r\n", at + 2);
        bytes.replace(at + 8, end - at - 8, "X");
    }
    return bytes;
}

void TestSubscribe::table_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("message");
    const QByteArray all = "helo 127.0.0.1\r\nmail from: <tester@mail.test>\r\nrcpt to: <list@lists.test>\r\n"
                           "data\r\nFrom: <tester@mail.test>\r\nTo: <list@lists.test>\r\n"
                           "Subject: subscribe ondrel\r\nDate: X\r\n\r\nsubscribe ondrel\r\n.\r\nquit\r\n";
    QTest::newRow("sent") << QByteArray("220-smtp.test first\r\n220 smtp.test ESMTP\r\n250 hello\r\n250 ok\r\n"
                                        "250 ok\r\n354 go ahead\r\n250 queued\r\n221 bye\r\n")
                          << all << "Message sent successfully.";
    QTest::newRow("greeting refused") << QByteArray("554 no service\r\n") << QByteArray() << "Error sending message.";
    QTest::newRow("recipient refused")
        << QByteArray("220 ready\r\n250 hi\r\n250 ok\r\n550 Invalid recipient\r\n")
        << QByteArray("helo 127.0.0.1\r\nmail from: <tester@mail.test>\r\nrcpt to: <list@lists.test>\r\n")
        << "Error sending message.";
    QTest::newRow("message refused for now")
        << QByteArray("220 ready\r\n250 hi\r\n250 ok\r\n250 ok\r\n354 go\r\n451 try later\r\n")
        << QByteArray(all).replace("quit\r\n", "") << "Error sending message.";
}

void TestSubscribe::table()
{
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, written);
    QFETCH(QString, message);
    for (int cut = 0; cut < server.size(); ++cut) {
        ScriptedDialogs d;
        auto *socket = new FakeSocket;
        socket->autoConnect = false;
        SubscribeList sub(socket);
        QSignalSpy sent(&sub, &Conversation::finished);
        sub.start(QStringLiteral("smtp.test"), 25, QStringLiteral("tester@mail.test"), QStringLiteral("list@lists.test"));
        socket->connectNow();
        socket->serverSendsAt(server, cut ? QList<int>{cut} : QList<int>{});
        QCOMPARE(withoutDate(socket->written()), written);
        QCOMPARE(d.messages(), QStringList{});
        QCOMPARE(sent.isEmpty() ? sub.failure().text : SubscribeList::sentText(), message);
        QCOMPARE(sent.count(), message.startsWith(QLatin1String("Message sent")) ? 1 : 0);
        QVERIFY(sub.isEnded());
    }
}

void TestSubscribe::timeOut()
{
    ScriptedDialogs d;
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    SubscribeList sub(socket);
    sub.start(QStringLiteral("smtp.test"), 25, QStringLiteral("a@b"), QStringLiteral("l@c"));
    QCOMPARE(socket->timeOut(), 20);
    socket->connectNow();
    socket->serverSends("220 ready\r\n");
    socket->fireTimeOut();
    QCOMPARE(sub.failure(), (Failure{Failure::Kind::TimedOut, QStringLiteral("Time Out!")}));
    QVERIFY(!socket->isConnected());
}

void TestSubscribe::overRealSocket()
{
    ScriptedDialogs d;
    TempProfile p;
    p.write(QStringLiteral("program/ondrel.ini"), "[general]\nlistserver=members@lists.test\n");
    p.startUp();
    FakeServer server({QStringLiteral("S~ 220 smtp.test ESMTP"), QStringLiteral("C: helo 127.0.0.1"),
                       QStringLiteral("S: 250 hi"), QStringLiteral("C: mail from: <tester@mail.test>"),
                       QStringLiteral("S: 250 ok"), QStringLiteral("C: rcpt to: <members@lists.test>"),
                       QStringLiteral("R: 25"), QStringLiteral("S: 0 ok"), QStringLiteral("C: data"),
                       QStringLiteral("S: 354 go"), QStringLiteral("C: From: <tester@mail.test>"),
                       QStringLiteral("C: To: <members@lists.test>"), QStringLiteral("C: Subject: subscribe ondrel"),
                       QStringLiteral("C~ Date: *"), QStringLiteral("C: "), QStringLiteral("C: subscribe ondrel"),
                       QStringLiteral("C: ."), QStringLiteral("S: 250 queued"), QStringLiteral("C: quit"),
                       QStringLiteral("S: 221 bye"), QStringLiteral("X")});
    Settings &s = settings();
    s.SmtpHost = QStringLiteral("127.0.0.1");
    s.SmtpPort = server.port();
    s.UserName = QStringLiteral("tester");
    s.MailHost = QStringLiteral("mail.test");
    SubscribeList sub(new TcpClientSocket);
    QSignalSpy finished(&sub, &Conversation::finished);
    sub.start();
    QVERIFY(finished.wait(5000));
    QList<QByteArray> lines = server.receivedLines();
    QCOMPARE(lines.size(), 12);
    QVERIFY(QRegularExpression(QStringLiteral("^Date: \\w{3}, \\d\\d \\w{3} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"))
                .match(QString::fromLatin1(lines[7])).hasMatch());
    lines.removeAt(7);
    QCOMPARE(lines, (QList<QByteArray>{"helo 127.0.0.1", "mail from: <tester@mail.test>", "rcpt to: <members@lists.test>",
                                       "data", "From: <tester@mail.test>", "To: <members@lists.test>",
                                       "Subject: subscribe ondrel", "", "subscribe ondrel", ".", "quit"}));
    QCOMPARE(d.messages(), QStringList{});
}

void TestSubscribe::listServerSetting()
{
    TempProfile p;
    p.startUp();
    QCOMPARE(listServerAddress(), QStringLiteral("ondrel-list@localhost"));
    p.write(QStringLiteral("program/ondrel.ini"), "[General]\nListServer=ondrel@lists.test\n");
    p.startUp();
    QCOMPARE(listServerAddress(), QStringLiteral("ondrel@lists.test"));
}

ONDREL_TEST_CLASS(TestSubscribe)

#include "tst_conversations.moc"
