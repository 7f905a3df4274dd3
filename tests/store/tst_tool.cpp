#include "TestMain.h"
#include "StoreTestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ondrel::test;

namespace {

const QByteArray mailbox = crlf({
    "From bob@x Mon Mar 03 10:15:00 1997", "Date: Mon, 3 Mar 1997 10:15:00 +0100", "From: \"Bob\" <bob@x>",
    "Subject: =?ISO-8859-1?Q?Caf=E9?=", "", "hello", " From escaped",
    "From ME@smtp.example Tue Mar 04 09:00:00 1997", "From: me@smtp.example", "To: ann@x", "Subject: sent", "", "x",
    "From carl@x Wed Mar 05 09:00:00 1997", "Subject:\ttab\tinside", "", "y"});

const QByteArray store = "+OK message 1 (5 octets)\r\nabc\r\n.\r\n+OK message 2 (1 octets)\r\nd\r\n.\r\n";

const QByteArray message = crlf({"Received: by x", "From: =?UTF-8?Q?J=C3=BCrgen?= <j@x>", "Date: Tue, 4 Mar 1997 09:00:00 GMT",
                                 "Subject: =?ISO-8859-1?B?Q2Fm6Q==?= ok", "", "body"});

} // namespace

// ondrel-tool's exit status, output and messages.
class TestTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeInputs();
        QVERIFY(writeBytes(path("message.txt"), message));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        // A part name with a right-to-left override, a description with C1 controls (read as Latin-1).
        QVERIFY(writeBytes(path("shown.eml"), crlf({"MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=\"b\"", "",
                                                    "--b", "Content-Type: application/octet-stream; name=\"inv\xe2\x80\xaetxt.exe\"",
                                                    "Content-Description: a\x85" "b\x9b" "c\xe9", "", "x", "--b--"})));
        // A retrieval reply whose last message line is "." (stuffed as "..") before the server's "." line.
        QVERIFY(writeBytes(path("retr.txt"), crlf({"+OK message follows", "MIME-Version: 1.0", "", "body", "..", "."})));
    }

    void run_data()
    {
        QTest::addColumn<QStringList>("args"); // "@name" stands for a file in the test folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");   // stdout; for "-" the content of @out
        QTest::addColumn<QByteArray>("complaint"); // a text stderr must hold (empty: stderr must be empty)

        QTest::newRow("no-arguments") << QStringList() << 2 << QByteArray() << QByteArray("usage: ondrel-tool");
        QTest::newRow("unknown-group") << QStringList{"frob"} << 2 << QByteArray() << QByteArray("unknown group");
        QTest::newRow("unknown-mbox-command") << QStringList{"mbox", "frob", "@box.mbx"} << 2 << QByteArray()
                                              << QByteArray("unknown mbox command");
        QTest::newRow("count") << QStringList{"mbox", "count", "@box.mbx"} << 0 << QByteArray("3\n") << QByteArray();
        QTest::newRow("count-store") << QStringList{"mbox", "count", "--store", "@user.box"} << 0 << QByteArray("2\n")
                                     << QByteArray();
        QTest::newRow("count-missing-file") << QStringList{"mbox", "count", "@missing.mbx"} << 1 << QByteArray()
                                            << QByteArray("Error reading from file!");
        QTest::newRow("count-two-files") << QStringList{"mbox", "count", "@box.mbx", "@box.mbx"} << 2 << QByteArray()
                                         << QByteArray("one FILE");
        QTest::newRow("index") << QStringList{"mbox", "index", "--sent-as", "me@smtp.example", "@box.mbx"} << 0
                               << QByteArray("1\t105\t------\t03 Mar 97\tBob <bob@x>\tCaf\xc3\xa9\n"
                                             "2\t44\t------\t*** No Date ***\tTo: ann@x\tsent\n"
                                             "3\t20\t------\t*** No Date ***\t*** No From ***\ttab inside\n")
                               << QByteArray();
        QTest::newRow("index-missing-file") << QStringList{"mbox", "index", "@missing.mbx"} << 1 << QByteArray()
                                            << QByteArray("Error reading from file!");
        QTest::newRow("extract") << QStringList{"mbox", "extract", "@box.mbx", "1", "@out"} << 0
                                 << QByteArray("-") + crlf({"Date: Mon, 3 Mar 1997 10:15:00 +0100", "From: \"Bob\" <bob@x>",
                                                            "Subject: =?ISO-8859-1?Q?Caf=E9?=", "", "hello", " From escaped"})
                                 << QByteArray();
        QTest::newRow("extract-store") << QStringList{"mbox", "extract", "--store", "@user.box", "2", "@out"} << 0
                                       << QByteArray("-d\r\n.\r\n") << QByteArray();
        QTest::newRow("extract-no-such-message") << QStringList{"mbox", "extract", "@box.mbx", "9", "@out"} << 1
                                                 << QByteArray() << QByteArray("no message 9");
        QTest::newRow("extract-bad-number") << QStringList{"mbox", "extract", "@box.mbx", "two", "@out"} << 2
                                            << QByteArray() << QByteArray("message number");
        QTest::newRow("qp-decode") << QStringList{"code", "qp-decode", "@qp.txt", "@out"} << 0
                                   << QByteArray("-caf\xe9 cr\xe8me\r\n") << QByteArray();
        QTest::newRow("code-missing-input") << QStringList{"code", "base64-decode", "@missing", "@out"} << 1 << QByteArray()
                                            << QByteArray("cannot read");
        QTest::newRow("unknown-coder") << QStringList{"code", "rot13", "@qp.txt", "@out"} << 2 << QByteArray()
                                       << QByteArray("unknown coder");
        // A folder as target: the name of the "begin" line loses its directories.
        QTest::newRow("uudecode-into-folder") << QStringList{"code", "uudecode", "@evil.uue", "@folder"} << 0
                                              << QByteArray("evil.txt") << QByteArray();
        QTest::newRow("mime-parts-shown-names") << QStringList{"mime", "parts", "@shown.eml"} << 0
                                                << QByteArray("1\tAPPLICATION/OCTET-STREAM\t7BIT\tinvtxt.exe\tabc\xc3\xa9\t\t\t8\t8\n")
                                                << QByteArray();
        QTest::newRow("header-summary") << QStringList{"header", "summary", "@message.txt"} << 0
                                        << QByteArray("From: j@x\nDate: 04 Mar 97\nSubject: Caf\xc3\xa9 ok\n") << QByteArray();
        QTest::newRow("header-summary-missing-file") << QStringList{"header", "summary", "@missing"} << 1 << QByteArray()
                                                     << QByteArray("cannot read");
        // A plain message has no part table; a file that cannot be read is a failure, not a plain message.
        QTest::newRow("mime-parts-plain") << QStringList{"mime", "parts", "@message.txt"} << 0 << QByteArray()
                                          << QByteArray();
        QTest::newRow("mime-parts-folder") << QStringList{"mime", "parts", "@folder"} << 1 << QByteArray()
                                           << QByteArray("cannot read");
        QTest::newRow("mime-parts-read-error") << QStringList{"mime", "parts", "/proc/self/mem"} << 1 << QByteArray()
                                               << QByteArray("cannot read");
        // As sent every line is the message's; in the server's form the "." line ends it.
        QTest::newRow("mime-parts-as-sent") << QStringList{"mime", "parts", "@retr.txt"} << 0
                                            << QByteArray("1\tTEXT/PLAIN\t7BIT\t\tNo description ...\tUS-ASCII\t\t4\t6\n")
                                            << QByteArray();
        QTest::newRow("mime-parts-retrieved") << QStringList{"mime", "parts", "--retrieved", "@retr.txt"} << 0
                                              << QByteArray("1\tTEXT/PLAIN\t7BIT\t\tNo description ...\tUS-ASCII\t\t4\t5\n")
                                              << QByteArray();
        QTest::newRow("mime-decode-plain") << QStringList{"mime", "decode", "@message.txt", "1", "@folder"} << 1
                                           << QByteArray() << QByteArray("is not a MIME message");
        QTest::newRow("mime-decode-missing") << QStringList{"mime", "decode", "@missing", "1", "@folder"} << 1
                                             << QByteArray() << QByteArray("cannot read");
    }
    void run()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, complaint);
        QFile::remove(path("out"));
        QProcess p;
        p.start(QStringLiteral(ONDREL_TOOL_PATH), expand(args));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), status);
        if (output.startsWith('-'))
            QCOMPARE(readBytes(path("out")), output.mid(1));
        else if (QTest::currentDataTag() == QByteArray("uudecode-into-folder"))
            QVERIFY(out.trimmed().endsWith(output) && readBytes(path("folder/evil.txt")) == "abc");
        else
            QCOMPARE(out, output);
        if (complaint.isEmpty())
            QCOMPARE(err, QByteArray());
        else
            QVERIFY2(err.contains(complaint), err.constData());
    }

    void codersRoundTrip_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QString>("decoder");
        QTest::newRow("base64") << QStringLiteral("base64-encode") << QStringLiteral("base64-decode");
        QTest::newRow("uucode") << QStringLiteral("uuencode") << QStringLiteral("uudecode");
    }
    void codersRoundTrip()
    {
        QFETCH(QString, encoder);
        QFETCH(QString, decoder);
        QByteArray bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += char(i * 7 % 256);
        QVERIFY(writeBytes(path("plain"), bytes));
        QCOMPARE(QProcess::execute(QStringLiteral(ONDREL_TOOL_PATH), {QStringLiteral("code"), encoder, path("plain"), path("coded")}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral(ONDREL_TOOL_PATH), {QStringLiteral("code"), decoder, path("coded"), path("decoded")}), 0);
        QCOMPARE(readBytes(path("decoded")), bytes);
    }

    // A FIFO or a device never makes a command wait: each fails at once, saying why.
    void specialInputFails_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString fifo = path("fifo");
        const QString device = path("zero-link");
        QFile::remove(fifo);
        QFile::remove(device);
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
        for (const char *input : {"@fifo", "@zero-link"}) {
            const QByteArray which = QByteArray(input).mid(1);
            QTest::newRow("mbox-count-" + which) << QStringList{"mbox", "count", input};
            QTest::newRow("mbox-extract-" + which) << QStringList{"mbox", "extract", input, "1", "@out"};
            QTest::newRow("mime-decode-" + which) << QStringList{"mime", "decode", input, "1", "@folder"};
            QTest::newRow("mime-parts-" + which) << QStringList{"mime", "parts", input};
            QTest::newRow("header-summary-" + which) << QStringList{"header", "summary", input};
            QTest::newRow("code-" + which) << QStringList{"code", "base64-decode", input, "@out"};
        }
    }
    void specialInputFails()
    {
        QFETCH(QStringList, args);
        QProcess p;
        p.start(QStringLiteral(ONDREL_TOOL_PATH), expand(args));
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("the command waits on its input");
        }
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("not a regular file"), err.constData());
    }

    // A target that is the input file itself, however it is spelt, is refused and the input stays whole.
    void targetIsTheInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("input");
        QVERIFY(QFile::link(path("box.mbx"), path("box-link.mbx")) || QFileInfo(path("box-link.mbx")).isSymLink());
        const QString other = QStringLiteral("@folder/../box.mbx");
        QTest::newRow("extract-same-name") << QStringList{"mbox", "extract", "@box.mbx", "1", "@box.mbx"} << "box.mbx";
        QTest::newRow("extract-through-link") << QStringList{"mbox", "extract", "@box.mbx", "2", "@box-link.mbx"} << "box.mbx";
        QTest::newRow("extract-other-spelling") << QStringList{"mbox", "extract", "@box.mbx", "1", other} << "box.mbx";
        QTest::newRow("extract-store") << QStringList{"mbox", "extract", "--store", "@user.box", "1", "@user.box"} << "user.box";
        QTest::newRow("base64-encode") << QStringList{"code", "base64-encode", "@box.mbx", "@box-link.mbx"} << "box.mbx";
        QTest::newRow("base64-decode") << QStringList{"code", "base64-decode", "@box.mbx", other} << "box.mbx";
        QTest::newRow("qp-decode") << QStringList{"code", "qp-decode", "@qp.txt", "@qp.txt"} << "qp.txt";
        QTest::newRow("uuencode") << QStringList{"code", "uuencode", "@box.mbx", "@box.mbx"} << "box.mbx";
        QTest::newRow("uudecode") << QStringList{"code", "uudecode", "@evil.uue", "@evil.uue"} << "evil.uue";
        QTest::newRow("des-encrypt") << QStringList{"des", "encrypt", "key", "@box.mbx", "@box-link.mbx"} << "box.mbx";
        QTest::newRow("des-decrypt") << QStringList{"des", "decrypt", "key", "@box.mbx", other} << "box.mbx";
    }
    void targetIsTheInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        writeInputs();
        const QByteArray before = readBytes(m_dir.filePath(input));
        QVERIFY(!before.isEmpty());
        QProcess p;
        p.start(QStringLiteral(ONDREL_TOOL_PATH), expand(args));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("is the input file"), err.constData());
        QCOMPARE(readBytes(m_dir.filePath(input)), before);
        QVERIFY(QFileInfo(path("box-link.mbx")).isSymLink());
    }

private:
    void writeInputs()
    {
        QVERIFY(writeBytes(path("box.mbx"), mailbox));
        QVERIFY(writeBytes(path("user.box"), store));
        QVERIFY(writeBytes(path("qp.txt"), "caf=E9 cr=\r\n=E8me\r\n"));
        QVERIFY(writeBytes(path("evil.uue"), "begin 644 ../../evil.txt\r\n#86)C\r\n`\r\nend\r\n"));
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QStringList expand(QStringList args) const
    {
        for (QString &a : args) {
            if (a.startsWith(QLatin1Char('@')))
                a = m_dir.filePath(a.mid(1));
        }
        return args;
    }

    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestTool)

#include "tst_tool.moc"
