#include "SplitCheck.h"
#include "TestMain.h"

#include "core/framing/SmtpReplyFramer.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestSmtpReplyFramer : public QObject {
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void replyValue();
    void cap_data();
    void cap();
    void overlongReplyIsNeverHeld();
};

void TestSmtpReplyFramer::replies_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    QTest::newRow("one line") << QByteArray("250 OK\r\n") << QByteArray("reply 250 [OK]\nmore");
    QTest::newRow("code alone") << QByteArray("250\r\n") << QByteArray("reply 250 []\nmore");
    QTest::newRow("code and blank") << QByteArray("354 \r\n") << QByteArray("reply 354 []\nmore");
    QTest::newRow("ehlo") << QByteArray("250-mail.test hello\r\n250-SIZE 1000\r\n250 8BITMIME\r\n")
                          << QByteArray("reply 250 [mail.test hello] [SIZE 1000] [8BITMIME]\nmore");
    // RFC 5321 section 4.2.1: the last line may be the code alone.
    QTest::newRow("continuation then code alone") << QByteArray("250-a\r\n250\r\n") << QByteArray("reply 250 [a] []\nmore");
    QTest::newRow("bare lf") << QByteArray("220-x\n220 y\n") << QByteArray("reply 220 [x] [y]\nmore");
    QTest::newRow("two replies") << QByteArray("250 OK\r\n550 no such user\r\n")
                                 << QByteArray("reply 250 [OK]\nreply 550 [no such user]\nmore");
    QTest::newRow("continuation waits for its end") << QByteArray("250-a\r\n250-b\r\n") << QByteArray("more");
    QTest::newRow("hyphens in the text") << QByteArray("250 a-b - c\r\n") << QByteArray("reply 250 [a-b - c]\nmore");

    const QByteArray noCode("error: reply line does not begin with a three-digit code");
    QTest::newRow("two digits") << QByteArray("25 OK\r\n") << noCode;
    QTest::newRow("words") << QByteArray("hello there\r\n") << noCode;
    QTest::newRow("empty line") << QByteArray("\r\n") << noCode;
    QTest::newRow("pop3 greeting") << QByteArray("+OK POP3 ready\r\n") << noCode;
    QTest::newRow("garbage continuation line") << QByteArray("250-a\r\nxyz\r\n") << noCode;
    QTest::newRow("four digits") << QByteArray("2500 OK\r\n")
                                 << QByteArray("error: reply code not followed by a blank or \"-\"");
    QTest::newRow("other separator") << QByteArray("250_OK\r\n")
                                     << QByteArray("error: reply code not followed by a blank or \"-\"");
    QTest::newRow("code changes") << QByteArray("250-a\r\n251 b\r\n")
                                  << QByteArray("error: line with code 251 in a reply of code 250");
    QTest::newRow("good reply, then garbage") << QByteArray("250 OK\r\nOK\r\n") << "reply 250 [OK]\n" + noCode;
}

void TestSmtpReplyFramer::replies()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runSmtp(p); });
}

void TestSmtpReplyFramer::replyValue()
{
    SmtpReplyFramer f;
    QByteArray in("250-mail.test\r\n250 SIZE 10\r\nrest");
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(f.reply(), (SmtpReply{250, {"mail.test", "SIZE 10"}}));
    QVERIFY(f.reply().isPositive());
    QCOMPARE(f.reply().text(), QByteArray("mail.test\nSIZE 10"));
    QCOMPARE(in, QByteArray("rest"));
    QByteArray bad("55");
    QCOMPARE(f.feed(bad), FrameResult::NeedMore);
    bad = "X x\r\n"; // "55X x"
    QCOMPARE(f.feed(bad), FrameResult::Error);
    QCOMPARE(f.error(), FrameError::BadReply);
    f.reset();
    QByteArray next("554 5.7.1 refused\r\n");
    QCOMPARE(f.feed(next), FrameResult::Complete);
    QCOMPARE(f.reply(), (SmtpReply{554, {"5.7.1 refused"}}));
    QVERIFY(!f.reply().isPositive());
}

void TestSmtpReplyFramer::cap_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    // Cap 16: the lines without their ends.
    QTest::newRow("one line at the cap") << QByteArray("250 123456789012\r\n")
                                         << QByteArray("reply 250 [123456789012]\nmore");
    QTest::newRow("lines at the cap together") << QByteArray("250-1234\r\n250 1234\r\n")
                                               << QByteArray("reply 250 [1234] [1234]\nmore");
    QTest::newRow("one over") << QByteArray("250 1234567890123\r\n") << QByteArray("error: reply longer than 16 bytes");
    QTest::newRow("lines one over") << QByteArray("250-1234\r\n250 12345\r\n")
                                    << QByteArray("error: reply longer than 16 bytes");
    QTest::newRow("each reply has the whole cap") << QByteArray("250 123456789012\r\n250 123456789012\r\n")
                                                  << QByteArray("reply 250 [123456789012]\nreply 250 [123456789012]\nmore");
}

void TestSmtpReplyFramer::cap()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runSmtp(p, 16); });
}

void TestSmtpReplyFramer::overlongReplyIsNeverHeld()
{
    // Endless continuation lines: refused once the cap is passed.
    SmtpReplyFramer f;
    const QByteArray chunk = QByteArray("250-") + QByteArray(1000, 'x') + "\r\n";
    FrameResult r;
    const qint64 fed = feedEndlessly(f, chunk, &r);
    QCOMPARE(r, FrameResult::Error);
    QCOMPARE(f.error(), FrameError::TooLarge);
    QVERIFY2(fed <= f.cap() + chunk.size(), qPrintable(QString::number(fed)));
}

ONDREL_TEST_CLASS(TestSmtpReplyFramer)
#include "tst_smtpreplyframer.moc"
