#include "TestMain.h"
#include "StoreTestFiles.h"

#include "store/mailbox/Mailbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

// Python's mailbox module reads what AppendMessage wrote: same count, same bodies (with the escaping blank).
class TestPythonMailbox : public QObject {
    Q_OBJECT
private slots:
    void pythonReadsAppendedMessages()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");

        struct Message {
            QByteArray file;     // the message file handed to AppendMessage
            QByteArray extra;    // extra first line
            QByteArray expected; // what a reader of the mailbox must find
        };
        static const char raw[] = "Subject: bytes\r\n\r\n\xe9\xff\0nul\r\nFrom\r\n>From x\r\n\r\n";
        const QList<Message> messages{
            {"Subject: crlf\r\n\r\nFrom the start\r\nbody\r\n", "Date: 03 Mar 97",
             crlf({"Date: 03 Mar 97", "Subject: crlf", "", " From the start", "body"})},
            {"From first line\nSubject: lf\n\nlast line without end", {},
             crlf({" From first line", "Subject: lf", "", "last line without end"})},
            {{}, {}, {}},
            {QByteArray(raw, sizeof(raw) - 1), {},
             crlf({"Subject: bytes", "", QByteArray("\xe9\xff\0nul", 6), "From", ">From x", ""})},
        };

        QTemporaryDir dir;
        const QString box = dir.filePath(QStringLiteral("sent.mbx"));
        const QString msg = dir.filePath(QStringLiteral("msg.txt"));
        for (const Message &m : messages) {
            QVERIFY(writeBytes(msg, m.file));
            QVERIFY(AppendMessage(box, "me@smtp.example", msg, m.extra).ok());
        }

        QProcess p;
        p.start(python, {QStringLiteral(ONDREL_TEST_DATA_DIR "/read_mbox.py"), box});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject result = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(result.value(QStringLiteral("count")).toInt(), int(messages.size()));
        const QJsonArray read = result.value(QStringLiteral("messages")).toArray();
        QCOMPARE(read.size(), messages.size());
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const QJsonObject m = read[i].toObject();
            QVERIFY(m.value(QStringLiteral("from")).toString().startsWith(QStringLiteral("me@smtp.example ")));
            QCOMPARE(QByteArray::fromBase64(m.value(QStringLiteral("bytes")).toString().toLatin1()), messages[i].expected);
        }
    }
};
ONDREL_TEST_CLASS(TestPythonMailbox)

#include "tst_pythonmailbox.moc"
