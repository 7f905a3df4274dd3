#include "ComposeFixture.h"
#include "TestMain.h"
#include "TempProfile.h"

#include "compose/MessageCopies.h"
#include "compose/Postponed.h"
#include "core/config/Settings.h"
#include "platform/WindowMessages.h"

#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace ondrel;
using namespace ondrel::test;

class TestMessageCopies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void localMailbox();
    void invalidMailboxName();
    void remoteCopy();
    void postponeAndContinue();

private:
    QTemporaryDir m_dir;
};

void TestMessageCopies::init()
{
    resetSettings();
    settings().UserName = QStringLiteral("anna");
    settings().MailHost = QStringLiteral("mail.test");
    settings().SmtpHost = QStringLiteral("smtp.test");
    settings().UserDir = m_dir.path();
    settings().TmpDirectory = m_dir.path();
    settings().PostponedPath = m_dir.filePath(QStringLiteral("postpone.mbx"));
    settings().MailboxNames = QStringList{QStringLiteral("INBOX")};
}

// The mailbox copy is the message as sent: no stuffing, no ".", a "From " line escaped.
void TestMessageCopies::localMailbox()
{
    ComposeFixture fx;
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.bodyText = QStringLiteral("one\n.\nFrom here\n..");
    QVERIFY(fx.write(d).ok());
    const LocalCopy c = copyToLocalMailbox(fx.messageFile, QStringLiteral("SENT"), QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
    QVERIFY2(c.ok, qPrintable(c.errorText));
    QVERIFY(c.newMailbox);
    QFile f(c.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray box = f.readAll();
    QVERIFY(box.startsWith("From anna@smtp.test "));
    QVERIFY(box.contains("\r\nDate: 01 Jan 27\r\nSubject: \r\n"));
    QVERIFY(box.endsWith("\r\none\r\n.\r\n From here\r\n..\r\n"));
    QCOMPARE(copyToLocalMailbox(fx.messageFile, QStringLiteral("inbox")).newMailbox, false);
}

void TestMessageCopies::invalidMailboxName()
{
    for (const QString &name : {QString(), QStringLiteral("a/b"), QStringLiteral("../x"), QStringLiteral("a:b")}) {
        const LocalCopy c = copyToLocalMailbox(QStringLiteral("/nonexistent"), name);
        QVERIFY(!c.ok);
        QCOMPARE(c.errorText, QStringLiteral("Message do not saved in mailbox. Invalid name!"));
    }
}

// The remote-folder copy: in the private temporary folder, 0600, the message file byte for byte
// (one Subject, a Date), handed over as the append request's text.
void TestMessageCopies::remoteCopy()
{
    ComposeFixture fx;
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.subject = QStringLiteral("Copy");
    d.bodyText = QStringLiteral("x");
    QVERIFY(fx.write(d).ok());
    const RemoteCopy c = writeRemoteCopy(fx.messageFile, QStringLiteral("Sent Items"));
    QVERIFY2(c.ok, qPrintable(c.errorText));
    QCOMPARE(QFileInfo(c.path).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(c.path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QFile f(c.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fx.text());
    QCOMPARE(fx.text().count("Subject: "), 1);
    const AppendRequestParts parts = parseAppendRequest(c.requestText);
    QVERIFY(parts.valid);
    QCOMPARE(parts.file, c.path);
    QCOMPARE(parts.folder, QStringLiteral("Sent Items"));
}

// A postponed body line beginning "From " is escaped, so continuing gives every line back.
void TestMessageCopies::postponeAndContinue()
{
    Draft first;
    first.subject = QStringLiteral("Draft one");
    first.bccList = QStringList{QStringLiteral("only@bcc.test")};
    first.bodyText = QStringLiteral("Dear Bert,\nFrom the start\n\nlast line");
    QVERIFY(postponeMessage(first).ok());
    Draft second;
    second.subject = QStringLiteral("Draft two");
    second.bodyText = QStringLiteral("two");
    QVERIFY(postponeMessage(second).ok());

    ContinuedMessage m = takePostponedMessage();
    QVERIFY(m.ok);
    QCOMPARE(m.subject, QStringLiteral("Draft one"));
    QCOMPARE(m.to, QStringLiteral("only@bcc.test"));
    QCOMPARE(m.body, QStringLiteral("Dear Bert,\n From the start\n\nlast line"));
    m = takePostponedMessage();
    QVERIFY(m.ok);
    QCOMPARE(m.subject, QStringLiteral("Draft two"));
    QCOMPARE(m.to, QString());
    QCOMPARE(m.body, QStringLiteral("two"));
    QVERIFY(!QFile::exists(settings().PostponedPath));
}

ONDREL_TEST_CLASS(TestMessageCopies)
#include "tst_copies.moc"
