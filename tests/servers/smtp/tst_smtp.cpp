#include "FakeServer.h"
#include "SmtpPeer.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "servers/smtp/SmtpSubmission.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QString Greeting = QStringLiteral("S: 220 mail.test ESMTP");

// The client's part of a plain send to the recipients, with the server accepting everything.
QStringList acceptingScript(const QStringList &recipients, const QString &from = QStringLiteral("anna@mail.test"))
{
    QStringList s{Greeting, "C: helo [127.0.0.1]", "S: 250 mail.test", "C: mail from: <" + from + ">", "S: 250 ok"};
    for (const QString &r : recipients)
        s << "C: rcpt to: <" + r + ">" << "S: 250 ok";
    s << "C: data" << "S: 354 go ahead" << "D" << "S: 250 queued" << "C: quit" << "S: 221 bye";
    return s;
}

// The stuffed data as received, unstuffed again.
QByteArray unstuffed(const QByteArray &data)
{
    QByteArrayList lines = data.split('\n');
    for (QByteArray &l : lines)
        if (l.startsWith('.'))
            l.remove(0, 1);
    return lines.join('\n');
}

QByteArray bigMessage()
{
    QByteArray m = "Subject: test\r\n.dotted header continuation\r\nFrom: <anna@mail.test>\r\n\r\n";
    for (int i = 0; i < 3000; ++i) {
        m += "line " + QByteArray::number(i) + " of the body\r\n";
        if (i % 97 == 0)
            m += ".\r\n";
        if (i % 101 == 0)
            m += "From here on\r\n";
        if (i % 89 == 0)
            m += "..two dots\r\n";
    }
    return m; // ends with a line end, no final "."
}

struct Run {
    SmtpPeer *peer;
    SmtpSubmission smtp;
    QSignalSpy failed{&smtp, &Conversation::failed};
    QSignalSpy finished{&smtp, &Conversation::finished};
    QSignalSpy progress{&smtp, &SmtpSubmission::progress};
    QSignalSpy started{&smtp, &SmtpSubmission::dataStarted};
    QSignalSpy sent{&smtp, &SmtpSubmission::dataSent};
    QTemporaryDir dir;
    QString file;

    explicit Run(const QStringList &script, const QByteArray &message = "Subject: x\r\n\r\nbody\r\n")
        : peer(new SmtpPeer(script)), smtp(peer)
    {
        file = dir.filePath(QStringLiteral("1234_abc.def"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(message);
        SmtpOptions o;
        o.timeoutMs = 5000;
        smtp.setOptions(o);
    }
    void send(const QStringList &recipients, const QByteArray &from = "anna@mail.test")
    {
        smtp.send(QStringLiteral("smtp.test"), 25, from, recipients, file);
    }
    bool ended() { return QTest::qWaitFor([this] { return !failed.isEmpty() || !finished.isEmpty(); }, 5000); }
    QString failure() const { return failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text; }
};

} // namespace

class TestSmtpSubmission : public QObject {
    Q_OBJECT
private slots:
    void wholeSend_data();
    void wholeSend();
    void threeRecipientsInOrder();
    void refusals_data();
    void refusals();
    void envelope_data();
    void envelope();
    void addressLiterals_data();
    void addressLiterals();
    void senderWithLineBreaks();
    void emptyRecipientListSendsNothing();
    void timeOutOnce();
    void extensions_data();
    void extensions();
    void growingFile();
    void overRealSocket();
};

void TestSmtpSubmission::wholeSend_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<qint64>("writeLimit");
    QTest::newRow("whole replies") << 0 << qint64(-1);
    for (int p : {1, 2, 3, 5, 7})
        QTest::newRow(qPrintable(QStringLiteral("replies cut every %1 bytes").arg(p))) << p << qint64(-1);
    QTest::newRow("socket takes 1000 bytes a write") << 1 << qint64(1000);
    QTest::newRow("socket takes nothing every second write") << 3 << qint64(0);
}

// A message of many blocks: the commands exactly, every line beginning "." stuffed (headers too),
// the data intact, the gauge at the whole size before the final reply, and success only after QUIT.
void TestSmtpSubmission::wholeSend()
{
    QFETCH(int, piece);
    QFETCH(qint64, writeLimit);
    const QByteArray message = bigMessage();
    QVERIFY(message.size() > 5 * SmtpSubmission::BlockSize);
    Run run(acceptingScript({"bert@b.test"}), message);
    run.peer->piece = piece;
    run.peer->writeLimit = writeLimit;
    run.send({QStringLiteral("Bert <bert@b.test>")});
    QVERIFY(run.ended());
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
    QVERIFY2(run.peer->problems.isEmpty(), qPrintable(run.peer->problems.join('\n')));
    QVERIFY(run.peer->done());
    QCOMPARE(run.started.count(), 1);
    QCOMPARE(run.sent.count(), 1);
    const QByteArray data = run.peer->data();
    QVERIFY(data.contains("\r\n..dotted header continuation\r\n"));
    QVERIFY(data.contains("\r\n..\r\n"));
    QVERIFY(data.contains("\r\n...two dots\r\n"));
    QCOMPARE(unstuffed(data), message);
    QVERIFY(run.progress.count() > 2);
    QCOMPARE(run.progress.last().at(0).toLongLong(), qint64(message.size()));
    QCOMPARE(run.progress.last().at(1).toLongLong(), qint64(message.size()));
    QCOMPARE(run.smtp.sendState(), int(Conversation::ClosingState));
}

void TestSmtpSubmission::threeRecipientsInOrder()
{
    Run run(acceptingScript({"to@a.test", "cc@b.test", "bcc@c.test"}));
    run.peer->piece = 1;
    run.send({QStringLiteral("to@a.test"), QStringLiteral("\"C, C\" <cc@b.test>"), QStringLiteral("bcc@c.test (Hidden)")});
    QVERIFY(run.ended());
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
    QVERIFY2(run.peer->problems.isEmpty(), qPrintable(run.peer->problems.join('\n')));
    QCOMPARE(std::count_if(run.peer->commands.begin(), run.peer->commands.end(),
                           [](const QByteArray &c) { return c.startsWith("rcpt"); }), 3);
}

void TestSmtpSubmission::refusals_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<bool>("dataSent");
    const QStringList helo{Greeting, "C: helo [127.0.0.1]", "S: 250 mail.test"};
    const QStringList mail = helo + QStringList{"C: mail from: <anna@mail.test>", "S: 250 ok"};
    const QStringList rcpts = mail + QStringList{"C: rcpt to: <one@x.test>", "S: 250 ok", "C: rcpt to: <two@x.test>"};
    const QStringList data = rcpts + QStringList{"S: 250 ok", "C: data"};
    QTest::newRow("421 greeting") << QStringList{"S: 421 busy, try later"} << "421 busy, try later" << false;
    QTest::newRow("554 greeting") << QStringList{"S: 554 go away"} << "554 go away" << false;
    QTest::newRow("HELO refused") << QStringList{Greeting, "C: helo [127.0.0.1]", "S: 501 bad name"} << "501 bad name" << false;
    QTest::newRow("MAIL FROM 452") << helo + QStringList{"C: mail from: <anna@mail.test>", "S: 452 no room"} << "452 no room" << false;
    QTest::newRow("second recipient 550: no DATA") << rcpts + QStringList{"S: 550 5.1.1 no such user"}
                                                   << "550 5.1.1 no such user" << false;
    QTest::newRow("DATA not answered with 354") << data + QStringList{"S: 250 whatever"} << "250 whatever" << false;
    QTest::newRow("DATA 503") << data + QStringList{"S: 503 bad sequence"} << "503 bad sequence" << false;
    QTest::newRow("451 after the data") << data + QStringList{"S: 354 go", "D", "S: 451 4.3.0 try again later"}
                                        << "451 4.3.0 try again later" << true;
    QTest::newRow("multi-line 554 after the data")
        << data + QStringList{"S: 354 go", "D", "S: 554-5.7.1 refused\\n554-for policy\\n554 reasons"}
        << "554 5.7.1 refused\nfor policy\nreasons" << true;
}

// Any 4xx or 5xx reply fails the send with "Error sending message." and the server's text; the
// message is sent only after 354; nothing but the refusal's own command is answered after it.
void TestSmtpSubmission::refusals()
{
    QFETCH(QStringList, script);
    QFETCH(QString, serverText);
    QFETCH(bool, dataSent);
    for (int piece : {0, 1}) {
        Run run(script);
        run.peer->piece = piece;
        run.send({QStringLiteral("one@x.test"), QStringLiteral("two@x.test")});
        QVERIFY(run.ended());
        QCOMPARE(run.finished.count(), 0);
        QCOMPARE(run.failed.count(), 1);
        QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::Refused);
        QCOMPARE(run.failure(), QStringLiteral("Error sending message.\n") + serverText);
        QVERIFY2(run.peer->problems.isEmpty(), qPrintable(run.peer->problems.join('\n')));
        QCOMPARE(!run.peer->data().isEmpty(), dataSent);
        QVERIFY(!run.peer->commands.contains("quit"));
        if (!dataSent)
            QVERIFY(!run.peer->commands.contains("data") || script.contains("C: data"));
        QVERIFY(!run.peer->isConnected());
        QCOMPARE(run.sent.count(), dataSent ? 1 : 0);
    }
}

void TestSmtpSubmission::envelope_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("bare") << "a@b.test" << QByteArray("a@b.test");
    QTest::newRow("name and angle brackets") << "Anna Smith <a@b.test>" << QByteArray("a@b.test");
    QTest::newRow("quoted name with comma") << "\"Smith, Anna\" <a@b.test>" << QByteArray("a@b.test");
    QTest::newRow("comment") << "a@b.test (Anna)" << QByteArray("a@b.test");
    QTest::newRow("blanks around") << "  a@b.test  " << QByteArray("a@b.test");
    QTest::newRow("CR LF injected") << "a@b.test>\r\nrcpt to: <evil@x" << QByteArray("evil@x");
    QTest::newRow("NUL") << QString::fromUtf8("a@b\0.test", 9) << QByteArray("a@b.test");
    QTest::newRow("empty brackets") << "Nobody <>" << QByteArray();
}

// Recipients reach RCPT TO as bare addresses, never with a line break of their own.
void TestSmtpSubmission::envelope()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, address);
    QCOMPARE(SmtpSubmission::bareAddress(entry), address);
}

void TestSmtpSubmission::addressLiterals_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QByteArray>("literal");
    QTest::newRow("IPv4") << "127.0.0.1" << QByteArray("[127.0.0.1]");
    QTest::newRow("IPv6 loopback") << "::1" << QByteArray("[IPv6:::1]");
    QTest::newRow("IPv4-mapped") << "::ffff:192.0.2.7" << QByteArray("[192.0.2.7]");
    QTest::newRow("IPv6 with zone") << "fe80::1%eth0" << QByteArray("[IPv6:fe80::1]");
    QTest::newRow("not connected") << "" << QByteArray("[127.0.0.1]");
}

void TestSmtpSubmission::addressLiterals()
{
    QFETCH(QString, local);
    QFETCH(QByteArray, literal);
    QCOMPARE(SmtpSubmission::addressLiteral(local), literal);
}

// A sender with CR, LF or NUL in it (a user name from a profile) reaches MAIL FROM on one line.
void TestSmtpSubmission::senderWithLineBreaks()
{
    QStringList script = acceptingScript({"a@b.test"}, QStringLiteral("anna@mail.testrset"));
    Run run(script);
    run.send({QStringLiteral("a@b.test")}, QByteArray("anna@mail.test\r\nrset\0", 21));
    QVERIFY(run.ended());
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
    QVERIFY2(run.peer->problems.isEmpty(), qPrintable(run.peer->problems.join('\n')));
}

void TestSmtpSubmission::emptyRecipientListSendsNothing()
{
    for (const QStringList &recipients : {QStringList{}, QStringList{QStringLiteral(""), QStringLiteral("Nobody <>")}}) {
        Run run({Greeting});
        run.send(recipients);
        QCOMPARE(run.failed.count(), 1);
        QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::Local);
        QCOMPARE(run.failure(), QStringLiteral("There is no recipient to send the message to."));
        QCOMPARE(run.peer->openCount, 0);
        // A second try on the same conversation says so again.
        run.send(recipients);
        QCOMPARE(run.failed.count(), 2);
    }
}

void TestSmtpSubmission::timeOutOnce()
{
    Run run({Greeting, "C: helo [127.0.0.1]"});
    SmtpOptions o;
    o.timeoutMs = 300;
    run.smtp.setOptions(o);
    run.send({QStringLiteral("a@b.test")});
    QVERIFY(run.ended());
    QTest::qWait(700);
    QCOMPARE(run.failed.count(), 1);
    QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::TimedOut);
    QCOMPARE(run.failure(), QStringLiteral("Time Out!"));
}

void TestSmtpSubmission::extensions_data()
{
    QTest::addColumn<bool>("ehlo");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<QStringList>("script");
    const QStringList tail{"S: 250 ok", "C: data", "S: 354 go", "D", "S: 250 queued", "C: quit", "S: 221 bye"};
    QTest::newRow("EHLO with SIZE and 8BITMIME")
        << true << false
        << QStringList{Greeting, "C: ehlo [127.0.0.1]", "S: 250-mail.test\\n250-SIZE 1000000\\n250 8BITMIME",
                       "C: mail from: <anna@mail.test> SIZE=20 BODY=8BITMIME", "S: 250 ok", "C: rcpt to: <a@b.test>"} + tail;
    QTest::newRow("EHLO refused: HELO")
        << true << false
        << QStringList{Greeting, "C: ehlo [127.0.0.1]", "S: 500 what?", "C: helo [127.0.0.1]", "S: 250 hi",
                       "C: mail from: <anna@mail.test>", "S: 250 ok", "C: rcpt to: <a@b.test>"} + tail;
    QTest::newRow("PIPELINING: one group")
        << true << false
        << QStringList{Greeting, "C: ehlo [127.0.0.1]", "S: 250-mail.test\\n250 PIPELINING",
                       "C: mail from: <anna@mail.test>", "C: rcpt to: <a@b.test>", "C: data",
                       "S: 250 ok\\n250 ok\\n354 go", "D", "S: 250 queued", "C: quit", "S: 221 bye"};
    QTest::newRow("AUTH PLAIN")
        << false << true
        << QStringList{Greeting, "C: ehlo [127.0.0.1]", "S: 250-mail.test\\n250 AUTH LOGIN PLAIN",
                       "C: auth PLAIN " + QByteArray("\0anna\0Secret-1", 14).toBase64(), "S: 235 ok",
                       "C: mail from: <anna@mail.test>", "S: 250 ok", "C: rcpt to: <a@b.test>"} + tail;
    QTest::newRow("AUTH LOGIN")
        << false << true
        << QStringList{Greeting, "C: ehlo [127.0.0.1]", "S: 250-mail.test\\n250 AUTH LOGIN",
                       "C: auth LOGIN", "S: 334 VXNlcm5hbWU6", "C: " + QByteArray("anna").toBase64(),
                       "S: 334 UGFzc3dvcmQ6", "C: " + QByteArray("Secret-1").toBase64(), "S: 235 ok",
                       "C: mail from: <anna@mail.test>", "S: 250 ok", "C: rcpt to: <a@b.test>"} + tail;
}

// Beyond the plain conversation, only when the settings ask for it.
void TestSmtpSubmission::extensions()
{
    QFETCH(bool, ehlo);
    QFETCH(bool, auth);
    QFETCH(QStringList, script);
    Run run(script);
    SmtpOptions o;
    o.ehlo = ehlo;
    o.auth = auth;
    o.user = "anna";
    o.password = "Secret-1";
    run.smtp.setOptions(o);
    QTemporaryFile transcript;
    QVERIFY(transcript.open());
    run.smtp.setTranscript(&transcript);
    run.send({QStringLiteral("a@b.test")});
    QVERIFY(run.ended());
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
    QVERIFY2(run.peer->problems.isEmpty(), qPrintable(run.peer->problems.join('\n')));
    QVERIFY(run.peer->done());
    transcript.seek(0);
    const QByteArray log = transcript.readAll();
    QVERIFY(!log.contains(QByteArray("Secret-1").toBase64()));
    QVERIFY(!log.contains(QByteArray("\0anna\0Secret-1", 14).toBase64()));
}

// The file still being written: the data waits at its end until the writer says it is complete.
void TestSmtpSubmission::growingFile()
{
    Run run(acceptingScript({"a@b.test"}), "Subject: x\r\n\r\nfirst\r\n");
    run.smtp.setGrowingFile(true);
    run.send({QStringLiteral("a@b.test")});
    QVERIFY(QTest::qWaitFor([&] { return run.started.count() == 1; }, 3000));
    QTest::qWait(50);
    QVERIFY(run.finished.isEmpty());
    QFile f(run.file);
    QVERIFY(f.open(QIODevice::Append));
    f.write(".second\r\n");
    f.close();
    run.smtp.fileGrew();
    run.smtp.fileComplete(f.size());
    QVERIFY(run.ended());
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.failure()));
    QCOMPARE(run.peer->data(), QByteArray("Subject: x\r\n\r\nfirst\r\n..second\r\n"));
}

// Over a real connection: the literal of the real local address, the replies one byte per write,
// write-ready coming before the 354 (the data must still wait for it), every line stuffed.
void TestSmtpSubmission::overRealSocket()
{
    QStringList script{"S~ 220 mail.test ESMTP", "C: helo [127.0.0.1]", "S~ 250-mail.test\\n250 HELP",
                       "C: mail from: <anna@mail.test>", "S~ 250 ok", "C: rcpt to: <a@b.test>", "S: 250 ok",
                       "C: data", "S~ 354 go ahead", "C: Subject: real", "C: ..dotted header", "C: ",
                       "C: ..", "C: From line", "C: ...", "C: .", "S~ 250 queued", "C: quit", "S: 221 bye"};
    FakeServer server(script);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Subject: real\r\n.dotted header\r\n\r\n.\r\nFrom line\r\n..");
    f.close();
    SmtpSubmission smtp(new TcpClientSocket);
    QSignalSpy finished(&smtp, &Conversation::finished);
    QSignalSpy failed(&smtp, &Conversation::failed);
    smtp.send(QStringLiteral("127.0.0.1"), server.port(), "anna@mail.test", {QStringLiteral("a@b.test")}, file);
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 10000));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text));
    QTRY_VERIFY2(server.finished(), server.report());
}

ONDREL_TEST_CLASS(TestSmtpSubmission)
#include "tst_smtp.moc"
