#include "IndexFixture.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFWriting.h"
#include "ui/windows/reading/TFReading.h"
#include "ui/windows/reply/TFRepDlg.h"

#include "core/config/Settings.h"
#include "platform/windows/WindowRegistry.h"
#include "store/indexfolder/IndexFolder.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// The header of a delivered message unfolded, field name (upper case) to value; the body after it.
struct Delivered {
    QHash<QByteArray, QByteArray> fields;
    QByteArray body;
};

Delivered parse(const QByteArray &message)
{
    Delivered d;
    const qsizetype end = message.indexOf("\r\n\r\n") >= 0 ? message.indexOf("\r\n\r\n") : message.indexOf("\n\n");
    QByteArray header = message.left(end);
    header.replace("\r\n", "\n").replace("\n ", " ").replace("\n\t", " ");
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            d.fields.insert(line.left(colon).toUpper(), line.mid(colon + 1).trimmed());
    }
    d.body = message.mid(end).trimmed();
    d.body.replace("\r\n", "\n");
    return d;
}

} // namespace

// A reply to a message of the local index, sent by the real composing window through OpenSMTPD: it arrives
// with In-Reply-To, References and the quotation, and the original is marked answered.
class TestReplyAgainstServer : public QObject {
    Q_OBJECT

    ServersEnv m_env;

    // The delivered message whose subject line holds subject, waited for; it leaves the Maildir.
    QByteArray delivered(const QByteArray &subject)
    {
        const QString maildir = m_env.value(QStringLiteral("ONDREL_SMTP_MAILDIR"));
        for (int i = 0; i < 200; ++i) {
            for (const char *sub : {"new", "cur"}) {
                const QDir dir(maildir + u'/' + QLatin1String(sub));
                for (const QString &name : dir.entryList(QDir::Files)) {
                    const QByteArray bytes = readFile(dir.filePath(name));
                    if (bytes.contains("Subject: " + subject)) {
                        QFile::remove(dir.filePath(name)); // the mailbox is shared: ours goes once read
                        return bytes;
                    }
                }
            }
            QTest::qWait(100);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        if (!m_env.load())
            QSKIP(qPrintable(m_env.error()));
    }

    void replySentAndMarked()
    {
        // Others send to the same mailbox: this message's subject is its own.
        const QByteArray tag = "reply-it-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        const QByteArray rcpt = m_env.value(QStringLiteral("ONDREL_SMTP_RCPT")).toLatin1();
        IndexProfile profile(QList<std::pair<QString, QByteArray>>{
            {QStringLiteral("default"),
             mboxMessage("other@example.com",
                         {"From: Other <other@example.com>", "Reply-To: \"Replies, Test\" <" + rcpt + ">",
                          "To: " + rcpt, "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Subject: " + tag,
                          "Message-ID: <" + tag + "@example.com>", "References: <root-" + tag + "@example.com>"},
                         "first line of the original\r\n.\r\nlast line")}});
        ScriptedDialogs dialogs;
        Settings &s = settings();
        s.SmtpHost = m_env.value(QStringLiteral("ONDREL_HOST"));
        s.SmtpPort = m_env.port(QStringLiteral("ONDREL_SMTP_PORT"));
        s.MailHost = QStringLiteral("localhost");
        s.UserName = QStringLiteral("tester");
        s.TimeOut = 15000;
        s.LoggedIn = true;
        s.SaveSentMail = false;
        s.SignSentMail = false;
        WindowRegistry::instance().clear();
        registerReadingWindows();
        registerComposeWindows();

        QPointer<TFIndexFolder> index = new TFIndexFolder;
        index->show();
        index->SGMail->SelectRow(1);
        index->BReadClick();
        const QList<int> readers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading"));
        QCOMPARE(readers.size(), 1);
        auto *reader = qobject_cast<TFReading *>(WindowRegistry::instance().window(readers.first()));
        QVERIFY(reader);

        dialogs.answer(Dialogs::Answer::Yes); // include the original
        ModalDriver driver([](QWidget *w) {
            auto *d = qobject_cast<TFRepDlg *>(w);
            QVERIFY(d);
            d->RBReplyTo->click();
            d->BOk->click();
        });
        reader->MIReply->trigger();
        QVERIFY(driver.acted());
        const QList<int> writers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFWriting"));
        QCOMPARE(writers.size(), 1);
        QPointer<TFWriting> writer = qobject_cast<TFWriting *>(WindowRegistry::instance().window(writers.first()));
        QVERIFY(writer);
        QCOMPARE(writer->composedTo(), QStringList{QString::fromLatin1(rcpt)});
        QCOMPARE(writer->ESubject->text(), QStringLiteral("Re: ") + QString::fromLatin1(tag));

        QSignalSpy finished(writer.data(), &TFWriting::sendFinished);
        dialogs.answer(Dialogs::Answer::Yes); // "The message has not been modified...": send it
        writer->Send();
        QVERIFY2(finished.count() > 0 || finished.wait(30000), qPrintable(dialogs.shown.join(u'|')));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(dialogs.messages().contains(QStringLiteral("Message sent successfully.")));

        const Delivered d = parse(delivered("Re: " + tag));
        QVERIFY2(!d.fields.isEmpty(), "the reply did not arrive");
        QCOMPARE(d.fields.value("SUBJECT"), "Re: " + tag);
        QCOMPARE(d.fields.value("IN-REPLY-TO"), "<" + tag + "@example.com>");
        QCOMPARE(d.fields.value("REFERENCES"), "<root-" + tag + "@example.com> <" + tag + "@example.com>");
        QVERIFY2(d.body.startsWith("On 03 Mar 97, you wrote:\n\n>first line of the original\n>.\n>last line"),
                 d.body.constData());
        // The composing window told the index window: the original is answered.
        QCOMPARE(index->SGMail->Cell(2, index->logic().rowOfNumber(1)).at(4), QChar(u'A'));

        delete writer;
        delete reader;
        delete index;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.LoggedIn = false;
    }
};

ONDREL_TEST_CLASS(TestReplyAgainstServer)
#include "tst_reply_it.moc"
