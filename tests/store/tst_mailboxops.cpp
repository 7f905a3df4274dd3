#include "TestMain.h"
#include "ScriptedDialogs.h"
#include "StoreTestFiles.h"

#include "core/config/Settings.h"
#include "store/mailbox/Mailbox.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QByteArray threeMessages = crlf({"From a@x Mon Mar 03 10:15:00 1997", "Subject: one", "", "body one",
                                       "From b@x Mon Mar 03 10:16:00 1997", "Subject: two", "", " From escaped",
                                       "From c@x Mon Mar 03 10:17:00 1997", "Subject: three", "", "body three"});

struct FileIdentity {
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity identity(const QString &path)
{
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExtractAppend : public QObject {
    Q_OBJECT
private slots:
    void extract_data()
    {
        QTest::addColumn<QByteArray>("mailbox");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray mbx("From ");
        const int ok = int(MailboxStatus::Ok);
        QTest::newRow("first-of-three") << threeMessages << mbx << qint64(1) << ok << crlf({"Subject: one", "", "body one"});
        QTest::newRow("escaped-line-keeps-its-blank") << threeMessages << mbx << qint64(2) << ok
                                                      << crlf({"Subject: two", "", " From escaped"});
        QTest::newRow("last-without-final-line-end") << QByteArray("From a\r\nx\r\nFrom b\r\ny\r\nlast") << mbx << qint64(2)
                                                     << ok << crlf({"y", "last"});
        QTest::newRow("lf-file-written-with-crlf") << QByteArray("From a\nx\ny\n") << mbx << qint64(1) << ok
                                                   << crlf({"x", "y"});
        QTest::newRow("preamble-belongs-to-no-message") << QByteArray("pre\r\nFrom a\r\nx\r\n") << mbx << qint64(1) << ok
                                                        << crlf({"x"});
        QTest::newRow("separator-only") << QByteArray("From a\r\nFrom b\r\nx\r\n") << mbx << qint64(1) << ok << QByteArray();
        QTest::newRow("store-status-line-dropped") << QByteArray("+OK message 1 (3 octets)\r\nabc\r\n.\r\n+OK message 2 (1 octets)\r\nd\r\n.\r\n")
                                                   << QByteArray("+OK message") << qint64(2) << ok << crlf({"d", "."});
        QTest::newRow("beyond-the-last") << threeMessages << mbx << qint64(4) << int(MailboxStatus::NoSuchMessage) << QByteArray();
        QTest::newRow("zero") << threeMessages << mbx << qint64(0) << int(MailboxStatus::NoSuchMessage) << QByteArray();
    }
    void extract()
    {
        QFETCH(QByteArray, mailbox);
        QFETCH(QByteArray, prefix);
        QFETCH(qint64, number);
        QFETCH(int, status);
        QFETCH(QByteArray, expected);
        const QString box = m_dir.filePath(QStringLiteral("in.mbx"));
        const QString out = m_dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeBytes(box, mailbox));
        QVERIFY(writeBytes(out, "old content"));
        QCOMPARE(int(ExtractMessage(box, number, prefix, out).status), status);
        QCOMPARE(readBytes(out), expected);
    }

    void extractFailuresAreWriteErrors()
    {
        const QString out = m_dir.filePath(QStringLiteral("out.txt"));
        QCOMPARE(ExtractMessage(m_dir.filePath(QStringLiteral("missing.mbx")), 1, MailboxSeparator, out).status,
                 MailboxStatus::WriteError);
        const QString box = m_dir.filePath(QStringLiteral("in.mbx"));
        QVERIFY(writeBytes(box, threeMessages));
        QCOMPARE(ExtractMessage(box, 1, MailboxSeparator, m_dir.filePath(QStringLiteral("no/such/dir/out"))).status,
                 MailboxStatus::WriteError);
        QCOMPARE(MailboxStatusText(MailboxStatus::WriteError), QStringLiteral("Error writing to file!"));
    }

    // A target that is the mailbox itself (by name, link or another spelling) is refused before anything is cut.
    void extractRefusesItsOwnMailbox_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same-name") << "in.mbx";
        QTest::newRow("through-a-link") << "link.mbx";
        QTest::newRow("other-spelling") << "sub/../in.mbx";
    }
    void extractRefusesItsOwnMailbox()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("in.mbx"));
        QVERIFY(writeBytes(box, threeMessages));
        QVERIFY(QFile::link(box, dir.filePath(QStringLiteral("link.mbx"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const MailboxResult r = ExtractMessage(box, 1, MailboxSeparator, dir.filePath(target));
        QCOMPARE(r.status, MailboxStatus::WriteError);
        QVERIFY2(r.detail.contains(QLatin1String("is the input file")), qPrintable(r.detail));
        QCOMPARE(readBytes(box), threeMessages);

        // The body file of a postponed message is an output too.
        QByteArray subject, recipient;
        QCOMPARE(TakePostponedMessage(box, dir.filePath(target), subject, recipient).status, MailboxStatus::WriteError);
        QCOMPARE(readBytes(box), threeMessages);
    }

    // A device (here through a link) is not a mailbox: reading it fails instead of counting nothing.
    void devicesAreNotMailboxes()
    {
        const QString link = m_dir.filePath(QStringLiteral("null-link"));
        QFile::remove(link);
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), link));
        qint64 n = -1;
        const MailboxResult r = CountMessages(link, MailboxSeparator, n);
        QCOMPARE(r.status, MailboxStatus::ReadError);
        QVERIFY2(r.detail.contains(QLatin1String("not a regular file")), qPrintable(r.detail));
        QCOMPARE(ExtractMessage(link, 1, MailboxSeparator, m_dir.filePath(QStringLiteral("out.txt"))).status,
                 MailboxStatus::WriteError);
    }

    void appendEscapesAndRoundTrips()
    {
        const QString box = m_dir.filePath(QStringLiteral("new.mbx"));
        const QString msg = m_dir.filePath(QStringLiteral("msg.txt"));
        QVERIFY(writeBytes(msg, "Subject: hi\n\nFrom the start\nfrom lower\n From already\nend"));
        QVERIFY(AppendMessage(box, "me@smtp.example", msg, "Date: 03 Mar 97").ok());
        QVERIFY(AppendMessage(box, "you@x", msg).ok());

        const QList<QByteArray> lines = readBytes(box).split('\n');
        QVERIFY(QRegularExpression(QStringLiteral("^From me@smtp\\.example [A-Z][a-z]{2} [A-Z][a-z]{2} \\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r$"))
                    .match(QString::fromLatin1(lines[0])).hasMatch());
        QCOMPARE(lines[1], QByteArray("Date: 03 Mar 97\r"));
        qint64 n = 0;
        QVERIFY(CountMessages(box, MailboxSeparator, n).ok());
        QCOMPARE(n, qint64(2));

        // The escaping blank stays; the other lines come back as written, each with CR LF.
        const QByteArray body = crlf({"Subject: hi", "", " From the start", "from lower", " From already", "end"});
        const QString out = m_dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(ExtractMessage(box, 1, MailboxSeparator, out).ok());
        QCOMPARE(readBytes(out), QByteArray("Date: 03 Mar 97\r\n") + body);
        QVERIFY(ExtractMessage(box, 2, MailboxSeparator, out).ok());
        QCOMPARE(readBytes(out), body);
    }

    void appendAfterLastLineWithoutLineEnd()
    {
        // The new separator must start its own line, or the new message would join the last one.
        const QString box = m_dir.filePath(QStringLiteral("open.mbx"));
        const QString msg = m_dir.filePath(QStringLiteral("msg.txt"));
        QVERIFY(writeBytes(box, "From a\r\nlast line"));
        QVERIFY(writeBytes(msg, "x\r\n"));
        QVERIFY(AppendMessage(box, "b", msg).ok());
        qint64 n = 0;
        QVERIFY(CountMessages(box, MailboxSeparator, n).ok());
        QCOMPARE(n, qint64(2));
        QVERIFY(readBytes(box).startsWith("From a\r\nlast line\r\nFrom b "));
    }

    void failedAppendLeavesMailboxAsItWas()
    {
        const QString box = m_dir.filePath(QStringLiteral("full.mbx"));
        const QString msg = m_dir.filePath(QStringLiteral("big.txt"));
        QVERIFY(writeBytes(box, threeMessages));
        QVERIFY(writeBytes(msg, QByteArray(64 * 1024, 'x')));
        MailboxResult r;
        {
            FileSizeLimit limit(threeMessages.size() + 1000);
            r = AppendMessage(box, "a@b", msg);
        }
        QCOMPARE(r.status, MailboxStatus::WriteError);
        QCOMPARE(readBytes(box), threeMessages);
        QCOMPARE(AppendMessage(box, "a@b", m_dir.filePath(QStringLiteral("missing.txt"))).status, MailboxStatus::WriteError);
        QCOMPARE(readBytes(box), threeMessages);
    }

private:
    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestExtractAppend)

class TestExpunge : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        resetSettings();
        settings().DeleteQuestion = false;
    }

    void expunge_data()
    {
        QTest::addColumn<QByteArray>("mailbox");
        QTest::addColumn<QList<qint64>>("deleted");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray one = crlf({"From a@x Mon Mar 03 10:15:00 1997", "Subject: one", "", "body one"});
        const QByteArray two = crlf({"From b@x Mon Mar 03 10:16:00 1997", "Subject: two", "", " From escaped"});
        const QByteArray three = crlf({"From c@x Mon Mar 03 10:17:00 1997", "Subject: three", "", "body three"});
        QTest::newRow("middle") << threeMessages << QList<qint64>{2} << qint64(3) << one + three;
        QTest::newRow("first-and-last") << threeMessages << QList<qint64>{1, 3} << qint64(3) << two;
        QTest::newRow("all") << threeMessages << QList<qint64>{1, 2, 3} << qint64(3) << QByteArray();
        QTest::newRow("all-keeps-preamble") << "pre\r\n" + threeMessages << QList<qint64>{3, 1, 2} << qint64(3)
                                            << QByteArray("pre\r\n");
        QTest::newRow("message-appended-after-the-count-is-kept") << threeMessages << QList<qint64>{1} << qint64(2)
                                                                   << two + three;
        QTest::newRow("lf-and-missing-line-end-become-crlf") << QByteArray("From a\nx\nFrom b\ny") << QList<qint64>{1}
                                                             << qint64(2) << crlf({"From b", "y"});
    }
    void expunge()
    {
        QFETCH(QByteArray, mailbox);
        QFETCH(QList<qint64>, deleted);
        QFETCH(qint64, count);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        QVERIFY(writeBytes(box, mailbox));
        QStringList numbers;
        for (qint64 n : deleted)
            numbers << QString::number(n);
        QVERIFY(ExpungeMailbox(box, numbers, count, MailboxSeparator).ok());
        QCOMPARE(readBytes(box), expected);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("default.mbx")}); // nothing left behind
    }

    void remainingMessagesAreRenumbered()
    {
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(writeBytes(box, threeMessages));
        QVERIFY(ExpungeMailbox(box, {QStringLiteral("1")}, 3, MailboxSeparator).ok());
        QVERIFY(ExtractMessage(box, 1, MailboxSeparator, out).ok());
        QCOMPARE(readBytes(out), crlf({"Subject: two", "", " From escaped"}));
        QVERIFY(ExtractMessage(box, 2, MailboxSeparator, out).ok());
        QCOMPARE(readBytes(out), crlf({"Subject: three", "", "body three"}));
    }

    void nothingToDeleteLeavesFileUntouched_data()
    {
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("empty-list") << QStringList();
        QTest::newRow("numbers-outside-the-index") << QStringList{QStringLiteral("0"), QStringLiteral("4")};
    }
    void nothingToDeleteLeavesFileUntouched()
    {
        QFETCH(QStringList, deleted);
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        QVERIFY(writeBytes(box, threeMessages));
        const FileIdentity before = identity(box);
        QVERIFY(ExpungeMailbox(box, deleted, 3, MailboxSeparator).ok());
        QCOMPARE(identity(box), before);
    }

    // The expunge asks nothing and shows nothing: its callers put the question and report the failure.
    void asksNothing()
    {
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        QVERIFY(writeBytes(box, threeMessages));
        settings().DeleteQuestion = true;
        ScriptedDialogs dialogs;
        dialogs.answer(Dialogs::Answer::No);
        QVERIFY(ExpungeMailbox(box, {QStringLiteral("2")}, 3, MailboxSeparator).ok());
        QVERIFY(dialogs.shown.isEmpty());
        qint64 n = 0;
        QVERIFY(CountMessages(box, MailboxSeparator, n).ok());
        QCOMPARE(n, qint64(2));
    }

    void failureKeepsTheMailbox()
    {
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        QByteArray big;
        for (int i = 0; i < 200; ++i)
            big += crlf({"From a@x Mon Mar 03 10:15:00 1997", "Subject: " + QByteArray::number(i), "", QByteArray(500, 'b')});
        QVERIFY(writeBytes(box, big));
        ScriptedDialogs dialogs;
        MailboxResult r;
        {
            FileSizeLimit limit(big.size() / 4);
            r = ExpungeMailbox(box, {QStringLiteral("1")}, 200, MailboxSeparator);
        }
        QCOMPARE(r.status, MailboxStatus::WriteError);
        QCOMPARE(readBytes(box), big);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("default.mbx")});

        QCOMPARE(ExpungeMailbox(dir.filePath(QStringLiteral("missing.mbx")), {QStringLiteral("1")}, 1, MailboxSeparator).status,
                 MailboxStatus::WriteError);
        QVERIFY(dialogs.shown.isEmpty()); // the caller shows the failure
    }

    void keepsPermissions()
    {
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        QVERIFY(writeBytes(box, threeMessages));
        QVERIFY(::chmod(QFile::encodeName(box).constData(), 0640) == 0);
        QVERIFY(ExpungeMailbox(box, {QStringLiteral("3")}, 3, MailboxSeparator).ok());
        struct stat st;
        QVERIFY(stat(QFile::encodeName(box).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);
    }

    // Work files of an expunge that was killed go the next time the mailbox is rewritten or appended to;
    // only regular files of this user with the exact work-file name of that mailbox are touched.
    void staleWorkFilesAreRemoved_data()
    {
        QTest::addColumn<bool>("append");
        QTest::newRow("expunge") << false;
        QTest::newRow("append") << true;
    }
    void staleWorkFilesAreRemoved()
    {
        QFETCH(bool, append);
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("default.mbx"));
        QVERIFY(writeBytes(box, threeMessages));
        const QStringList stale{QStringLiteral(".default.mbx.k3j9x2a.new"), QStringLiteral(".default.mbx.0.new")};
        for (const QString &name : stale)
            QVERIFY(writeBytes(dir.filePath(name), QByteArray(4096, 'x')));
        QStringList kept{QStringLiteral(".default.mbx.Upper.new"), QStringLiteral(".default.mbx.abc.new.keep"),
                         QStringLiteral(".other.mbx.abc.new"), QStringLiteral("default.mbx.abc.new"),
                         QStringLiteral(".default.mbx.toolongname.new")};
        for (const QString &name : kept)
            QVERIFY(writeBytes(dir.filePath(name), "not ours to remove"));
        // A link and a folder with the work-file name are left alone, and so is another user's file.
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("precious")), "precious"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("precious")), dir.filePath(QStringLiteral(".default.mbx.link1.new"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".default.mbx.dir1.new")));
        kept << QStringLiteral(".default.mbx.link1.new") << QStringLiteral("precious");
        if (geteuid() == 0) {
            const QString foreign = dir.filePath(QStringLiteral(".default.mbx.other1.new"));
            QVERIFY(writeBytes(foreign, "another user's"));
            QVERIFY(::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0);
            kept << QStringLiteral(".default.mbx.other1.new");
        }
        if (append) {
            const QString msg = dir.filePath(QStringLiteral("msg.txt"));
            QVERIFY(writeBytes(msg, crlf({"Subject: new", "", "x"})));
            QVERIFY(AppendMessage(box, "a@b", msg).ok());
            QFile::remove(msg);
        } else {
            QVERIFY(ExpungeMailbox(box, {QStringLiteral("2")}, 3, MailboxSeparator).ok());
        }
        kept << QStringLiteral("default.mbx");
        kept.sort();
        QCOMPARE(entries(dir.path()), kept);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".default.mbx.dir1.new"))).isDir());
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("precious"))), QByteArray("precious"));
    }

    void store()
    {
        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("user.box"));
        QVERIFY(writeBytes(box, "+OK message 1 (3 octets)\r\nabc\r\n.\r\n+OK message 2 (1 octets)\r\nd\r\n.\r\n"));
        QVERIFY(ExpungeMailboxFile(box, {1}, 2, StoreSeparator).ok());
        QCOMPARE(readBytes(box), QByteArray("+OK message 2 (1 octets)\r\nd\r\n.\r\n"));
    }
};
ONDREL_TEST_CLASS(TestExpunge)

class TestPostponed : public QObject {
    Q_OBJECT
private slots:
    void takeOnlyMessageDeletesTheMailbox()
    {
        QTemporaryDir dir;
        const QString postponed = dir.filePath(QStringLiteral("postpone.mbx"));
        const QString body = dir.filePath(QStringLiteral("body.txt"));
        QVERIFY(writeBytes(postponed, crlf({"From me@mail.example", "Subject: Draft one", "To: ", "", "line 1", "line 2", ""})));
        QByteArray subject, recipient;
        QVERIFY(TakePostponedMessage(postponed, body, subject, recipient).ok());
        QCOMPARE(subject, QByteArray("Draft one"));
        QCOMPARE(recipient, QByteArray());
        QCOMPARE(readBytes(body), crlf({"line 1", "line 2", ""}));
        QVERIFY(!QFileInfo::exists(postponed));
    }

    void takeOneOfThreeKeepsTheOthers()
    {
        QTemporaryDir dir;
        const QString postponed = dir.filePath(QStringLiteral("postpone.mbx"));
        const QString body = dir.filePath(QStringLiteral("body.txt"));
        const QByteArray second = crlf({"From me@mail.example", "Subject: two", "To: b@x", "", "second", ""});
        const QByteArray third = crlf({"From me@mail.example", "Subject: three", "To: c@x", "", "third", ""});
        QVERIFY(writeBytes(postponed, crlf({"From me@mail.example", "Subject: one", "To: a@x", "", "first", ""}) + second + third));
        QByteArray subject, recipient;
        QVERIFY(TakePostponedMessage(postponed, body, subject, recipient).ok());
        QCOMPARE(subject, QByteArray("one"));
        QCOMPARE(recipient, QByteArray("a@x"));
        QCOMPARE(readBytes(body), crlf({"first", ""}));
        QCOMPARE(readBytes(postponed), second + third);
        QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("body.txt"), QStringLiteral("postpone.mbx")}));
    }

    void failureKeepsThePostponedMailbox()
    {
        QTemporaryDir dir;
        const QString postponed = dir.filePath(QStringLiteral("postpone.mbx"));
        const QByteArray content = crlf({"From me", "Subject: s", "To: t", "", "b", "From me", "Subject: s2", "To: ", "", "c"});
        QVERIFY(writeBytes(postponed, content));
        QByteArray subject, recipient;
        QCOMPARE(TakePostponedMessage(postponed, dir.filePath(QStringLiteral("no/dir/body")), subject, recipient).status,
                 MailboxStatus::WriteError);
        QCOMPARE(readBytes(postponed), content);
        QCOMPARE(TakePostponedMessage(dir.filePath(QStringLiteral("none.mbx")), dir.filePath(QStringLiteral("b")), subject,
                                      recipient).status,
                 MailboxStatus::WriteError);
    }
};
ONDREL_TEST_CLASS(TestPostponed)

#include "tst_mailboxops.moc"
