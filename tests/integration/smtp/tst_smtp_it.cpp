#include "ComposeFixture.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "compose/MessageWriteJob.h"
#include "core/config/Settings.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/coders/UuCode.h"
#include "mime/crypt/TEncryption.h"
#include "mime/xface/XFace.h"
#include "platform/TcpClientSocket.h"
#include "servers/smtp/SmtpSubmission.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(b.data()), n / 4);
    return b;
}

QByteArray rawOf(const QJsonObject &part) { return QByteArray::fromHex(part.value("raw").toString().toLatin1()); }

} // namespace

// Messages written by the outgoing message writer, sent by SmtpSubmission to the real OpenSMTPD and
// read back from its Maildir by Python's email: parts, names, types and decoded bytes as written.
// Each message is found by its own Message-ID (others deliver into the same Maildir).
class TestSmtpAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void delivered_data();
    void delivered();
    void refusedRecipient();
    void sentWhileWritten();
    void tool();

private:
    struct Sent {
        bool ok = false;
        QString failure;
        QString receivedPath;
        QJsonObject message;
        QByteArray data; // the received file
    };
    Sent send(ComposeFixture &fx, const Draft &d, const QStringList &to = {});
    QString findDelivered(const QByteArray &messageId);

    ServersEnv m_env;
    QString m_rcpt;
};

void TestSmtpAgainstServer::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
    m_rcpt = m_env.value(QStringLiteral("ONDREL_SMTP_RCPT"));
    QVERIFY(m_env.port(QStringLiteral("ONDREL_SMTP_PORT")) > 0);
}

QString TestSmtpAgainstServer::findDelivered(const QByteArray &messageId)
{
    const QString maildir = m_env.value(QStringLiteral("ONDREL_SMTP_MAILDIR"));
    QString found;
    QTest::qWaitFor([&] {
        for (const char *sub : {"new", "cur"}) {
            QDirIterator it(maildir + u'/' + QLatin1String(sub), QDir::Files);
            while (it.hasNext()) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray head = f.read(64 * 1024);
                if (head.contains("Message-ID: " + messageId) || head.contains("Message-Id: " + messageId)) {
                    found = f.fileName();
                    return true;
                }
            }
        }
        return false;
    }, 15000);
    return found;
}

TestSmtpAgainstServer::Sent TestSmtpAgainstServer::send(ComposeFixture &fx, const Draft &draft, const QStringList &to)
{
    Sent out;
    Draft d = draft;
    d.to = to.isEmpty() ? m_rcpt : to.join(u',');
    fx.s.user = QStringLiteral("tester");
    fx.s.mailHost = QStringLiteral("localhost");
    OutgoingMessageWriter w(fx.s);
    const WriteResult r = w.write(d, fx.messageFile);
    if (!r.ok()) {
        out.failure = r.failure.text;
        return out;
    }
    SmtpSubmission smtp(new TcpClientSocket);
    SmtpOptions o;
    o.timeoutMs = 20000;
    smtp.setOptions(o);
    QSignalSpy finished(&smtp, &Conversation::finished);
    QSignalSpy failed(&smtp, &Conversation::failed);
    QSignalSpy progress(&smtp, &SmtpSubmission::progress);
    smtp.send(m_env.value(QStringLiteral("ONDREL_HOST")), m_env.port(QStringLiteral("ONDREL_SMTP_PORT")),
              "tester@localhost", r.recipients, fx.messageFile);
    QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 60000);
    if (!failed.isEmpty()) {
        out.failure = failed.first().first().value<Failure>().text;
        return out;
    }
    if (finished.isEmpty()) {
        out.failure = QStringLiteral("no end");
        return out;
    }
    if (progress.isEmpty() || progress.last().at(0).toLongLong() != r.size) {
        out.failure = QStringLiteral("the gauge did not reach the whole size");
        return out;
    }
    out.receivedPath = findDelivered(r.messageId);
    if (out.receivedPath.isEmpty()) {
        out.failure = QStringLiteral("not delivered: ") + QString::fromLatin1(r.messageId);
        return out;
    }
    QFile f(out.receivedPath);
    if (f.open(QIODevice::ReadOnly))
        out.data = f.readAll();
    out.message = parseMessage(out.receivedPath);
    QFile::remove(out.receivedPath); // read: the shared Maildir keeps only others' messages
    out.ok = true;
    return out;
}

void TestSmtpAgainstServer::delivered_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *k : {"plain with dots and From lines", "quoted-printable", "base64", "uuencode", "binhex",
                          "enciphered", "HTML with a cid picture", "X-Face", "signature appended",
                          "signature attached", "enriched"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestSmtpAgainstServer::delivered()
{
    QFETCH(QString, kind);
    ComposeFixture fx;
    Draft d;
    d.subject = QStringLiteral("ondrel compose it: ") + kind;
    d.bodyText = QStringLiteral("First line\n.\n..two\nFrom the start\n.leading dot\nlast");
    QByteArray content = randomBytes(150000);
    QString coder;
    const auto attach = [&](const QString &type, const QString &c) {
        coder = c;
        const qsizetype slash = type.indexOf(u'/');
        d.attachments << DraftAttachment{type.left(slash), type.mid(slash + 1), c, fx.file("payload.bin", content),
                                         "the payload", "<p1@ondrel.test>", ""};
    };
    if (kind == QLatin1String("quoted-printable")) {
        d.bodyText = QString::fromUtf8("Gr\u00fc\u00dfe, caf\u00e9\n") + QString(1500, u'x');
        fx.s.askBeforeCode = false;
    } else if (kind == QLatin1String("base64")) {
        attach(QStringLiteral("APPLICATION/OCTET-STREAM"), QStringLiteral("BASE64"));
    } else if (kind == QLatin1String("uuencode")) {
        attach(QStringLiteral("APPLICATION/OCTET-STREAM"), QStringLiteral("X-UUENCODE"));
    } else if (kind == QLatin1String("binhex")) {
        if (!BinHexAvailable())
            QSKIP("built without the BinHex codec");
        attach(QStringLiteral("APPLICATION/MAC-BINHEX40"), QStringLiteral("BINHEX4"));
    } else if (kind == QLatin1String("enciphered")) {
        d.cryptPassword = QStringLiteral("k3y");
        attach(QStringLiteral("APPLICATION/OCTET-STREAM"), QStringLiteral("X-ONDRELCODED-3.0"));
    } else if (kind == QLatin1String("HTML with a cid picture")) {
        settings().MimeTypes = QStringList{QStringLiteral("IMAGE/PNG"), QStringLiteral(" ")};
        settings().MimeExtensions = QStringList{QStringLiteral("PNG"), QStringLiteral(" ")};
        settings().MimeLaunchers = QStringList{QStringLiteral(" "), QStringLiteral(" ")};
        const QString pic = fx.file(QStringLiteral("pic.png"), content.left(5000));
        const QString page = fx.file(QStringLiteral("page.htm"), "<html><body>\r\n<img src=\"file://" + pic.toUtf8() +
                                                                  "\"><img src=\"file://" + pic.toUtf8() + "\">\r\n</body></html>\r\n");
        d.bodyForm = BodyForm::Html;
        d.attachments << DraftAttachment{"TEXT", "HTML", "BASE64", page, "page", "", ""};
    } else if (kind == QLatin1String("X-Face")) {
        QFile::copy(QStringLiteral(ONDREL_SOURCE_DIR "/tests/facecodec/data/face.xbm"), fx.dir.filePath("face.xbm"));
    } else if (kind.startsWith(QLatin1String("signature"))) {
        fx.s.signAsAttach = kind.endsWith(QLatin1String("attached")) ? 1 : 0;
        d.signatureFile = fx.file(QStringLiteral("TESTER.sgn"), "Tester\r\n.dotted signature line\r\n");
    } else if (kind == QLatin1String("enriched")) {
        d.bodyForm = BodyForm::Rtf;
    }

    const Sent s = send(fx, d);
    QVERIFY2(s.ok, qPrintable(s.failure));
    const QJsonObject &m = s.message;
    QCOMPARE(m.value("defects").toInt(), 0);
    QCOMPARE(headerValue(m, "Subject"), d.subject);
    QVERIFY(!headerValue(m, "Date").isEmpty());
    QCOMPARE(headerValue(m, "From"), QStringLiteral("<tester@localhost>"));
    const QJsonArray parts = m.value("parts").toArray();
    QVERIFY(!parts.isEmpty());
    const QJsonObject body = parts[0].toObject();

    if (kind == QLatin1String("plain with dots and From lines")) {
        QVERIFY(!m.value("multipart").toBool());
        QCOMPARE(payload(body), d.bodyText.toLatin1() + "\n");
    } else if (kind == QLatin1String("quoted-printable")) {
        QCOMPARE(body.value("cte").toString(), QStringLiteral("Quoted-Printable"));
        QCOMPARE(QString::fromLatin1(payload(body)), d.bodyText + u'\n');
    } else if (!coder.isEmpty()) {
        QCOMPARE(parts.size(), 2);
        const QJsonObject a = parts[1].toObject();
        QCOMPARE(a.value("filename").toString(), QStringLiteral("payload.bin"));
        QCOMPARE(a.value("cid").toString(), QStringLiteral("<p1@ondrel.test>"));
        QByteArray decoded;
        if (coder == QLatin1String("BASE64")) {
            decoded = payload(a);
        } else {
            const QString coded = fx.file(QStringLiteral("received.txt"), rawOf(a));
            const QString out = fx.dir.filePath(QStringLiteral("decoded.bin"));
            if (coder == QLatin1String("X-UUENCODE")) {
                QString name;
                QCOMPARE(UUDecodeFile(coded, out, UUDecodeToPath, &name), 1);
            } else if (coder == QLatin1String("BINHEX4")) {
                QVERIFY(a.value("cte").toString().isEmpty());
                QCOMPARE(BinHexDecodeFile(coded, out), 0);
            } else {
                TEncryption e;
                e.Key = QStringLiteral("k3y");
                e.InputFile = coded;
                e.OutputFile = out;
                QVERIFY(e.DecipherFile());
            }
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            decoded = f.readAll();
        }
        QCOMPARE(decoded.size(), content.size());
        QVERIFY(decoded == content);
    } else if (kind == QLatin1String("HTML with a cid picture")) {
        QCOMPARE(body.value("type").toString(), QStringLiteral("text/html"));
        QCOMPARE(parts.size(), 3);
        const QJsonObject pic = parts[2].toObject();
        QCOMPARE(pic.value("type").toString(), QStringLiteral("image/png"));
        QVERIFY(payload(pic) == content.left(5000));
        QString cid = pic.value("cid").toString();
        cid = cid.mid(1, cid.size() - 2);
        QCOMPARE(payload(parts[1].toObject()).count(QByteArray("src=\"cid:" + cid.toLatin1() + "\"")), 2);
    } else if (kind == QLatin1String("X-Face")) {
        const FaceHeader fh = makeFaceHeader(fx.dir.filePath("face.xbm"), fx.dir.path());
        QVERIFY(fh.ok);
        QVERIFY(s.data.contains(fh.lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n") ||
                s.data.contains(fh.lines.join(QStringLiteral("\n")).toLatin1() + "\n"));
        QVERIFY(!headerValue(m, "X-Face").isEmpty());
    } else if (kind == QLatin1String("signature appended")) {
        QCOMPARE(payload(body), d.bodyText.toLatin1() + "\n\n--\nTester\n.dotted signature line\n");
    } else if (kind == QLatin1String("signature attached")) {
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].toObject().value("description").toString(), QStringLiteral("signatur.txt"));
        QCOMPARE(payload(parts[1].toObject()), QByteArray("Tester\r\n.dotted signature line\r\n"));
    } else if (kind == QLatin1String("enriched")) {
        QCOMPARE(body.value("type").toString(), QStringLiteral("text/enriched"));
    }
}

// A recipient the server refuses: "Error sending message." with its 550, nothing delivered.
void TestSmtpAgainstServer::refusedRecipient()
{
    ComposeFixture fx;
    Draft d;
    d.subject = QStringLiteral("ondrel compose it: refused");
    d.bodyText = QStringLiteral("never");
    const Sent s = send(fx, d, {m_rcpt, m_env.value(QStringLiteral("ONDREL_SMTP_REFUSED_RCPT"))});
    QVERIFY(!s.ok);
    QVERIFY2(s.failure.startsWith(QLatin1String("Error sending message.\n550")), qPrintable(s.failure));
}

// The message file written by MessageWriteJob while SmtpSubmission already sends it.
void TestSmtpAgainstServer::sentWhileWritten()
{
    ComposeFixture fx;
    fx.s.user = QStringLiteral("tester");
    fx.s.mailHost = QStringLiteral("localhost");
    const QByteArray content = randomBytes(6 << 20);
    Draft d;
    d.to = m_rcpt;
    d.subject = QStringLiteral("ondrel compose it: sent while written");
    d.bodyText = QStringLiteral("growing\n.\nFrom here");
    d.attachments << DraftAttachment{"APPLICATION", "OCTET-STREAM", "BASE64", fx.file("big.bin", content), "", "", ""};
    MessageWriteJob job(nullptr, fx.s);
    SmtpSubmission smtp(new TcpClientSocket);
    QSignalSpy finished(&smtp, &Conversation::finished);
    QSignalSpy failed(&smtp, &Conversation::failed);
    QSignalSpy grew(&job, &MessageWriteJob::grew);
    WriteResult result;
    connect(&job, &MessageWriteJob::grew, &smtp, &SmtpSubmission::fileGrew);
    connect(&job, &MessageWriteJob::done, &smtp, [&](const WriteResult &r) {
        result = r;
        smtp.fileComplete(r.size);
    });
    job.start(d, fx.messageFile);
    smtp.setGrowingFile(true);
    smtp.send(m_env.value(QStringLiteral("ONDREL_HOST")), m_env.port(QStringLiteral("ONDREL_SMTP_PORT")),
              "tester@localhost", envelopeRecipients(d), fx.messageFile);
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 60000));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text));
    QVERIFY(result.ok());
    QVERIFY(grew.count() > 1);
    const QString got = findDelivered(result.messageId);
    QVERIFY(!got.isEmpty());
    const QJsonObject m = parseMessage(got);
    const QJsonArray parts = m.value("parts").toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(payload(parts[0].toObject()), QByteArray("growing\n.\nFrom here\n"));
    QVERIFY(payload(parts[1].toObject()) == content);
    QFile::remove(got); // 8 MB of others' Maildir
}

// ondrel-tool compose and smtp send, end to end.
void TestSmtpAgainstServer::tool()
{
#ifndef ONDREL_TOOL_PATH
    QSKIP("ondrel-tool is not built");
#else
    ComposeFixture fx;
    const QString body = fx.file(QStringLiteral("body.txt"), "tool body\n.\nFrom tool\n");
    const QByteArray content = randomBytes(40000);
    const QString data = fx.file(QStringLiteral("data.bin"), content);
    const QString subject = QStringLiteral("ondrel tool it %1").arg(QRandomGenerator::global()->generate());
    QProcess p;
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"compose", "--to", m_rcpt, "--subject", subject, "--from",
                                                "tester@localhost", "--attach", data + ":application/x-test:X-UUENCODE",
                                                "--attach", data, body, fx.messageFile});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), m_rcpt.toUtf8() + "\n");
    const QString port = QString::number(m_env.port(QStringLiteral("ONDREL_SMTP_PORT")));
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"smtp", "send", m_env.value("ONDREL_HOST") + u':' + port,
                                                fx.messageFile, "--from", "tester@localhost", "--to", m_rcpt});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QByteArray id = fx.text().mid(fx.text().indexOf("Message-ID: ") + 12).split('\r').first();
    const QString got = findDelivered(id);
    QVERIFY(!got.isEmpty());
    const QJsonObject m = parseMessage(got);
    QFile::remove(got);
    QCOMPARE(headerValue(m, "Subject"), subject);
    const QJsonArray parts = m.value("parts").toArray();
    QCOMPARE(parts.size(), 3);
    QCOMPARE(payload(parts[0].toObject()), QByteArray("tool body\n.\nFrom tool\n"));
    QCOMPARE(parts[1].toObject().value("type").toString(), QStringLiteral("application/x-test"));
    QVERIFY(payload(parts[2].toObject()) == content);
    // A usage error and a refused recipient give their exit codes.
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"smtp", "send", fx.messageFile});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"smtp", "send", m_env.value("ONDREL_HOST") + u':' + port, fx.messageFile,
                                                "--from", "tester@localhost", "--to",
                                                m_env.value(QStringLiteral("ONDREL_SMTP_REFUSED_RCPT"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("550"));
#endif
}

ONDREL_TEST_CLASS(TestSmtpAgainstServer)
#include "tst_smtp_it.moc"
