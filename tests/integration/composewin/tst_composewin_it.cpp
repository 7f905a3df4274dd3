#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "compose/windows/TFPutAdjunto.h"
#include "compose/windows/TFWriting.h"

#include "core/config/Settings.h"
#include "platform/windows/WindowRegistry.h"
#include "store/addressbook/AddressLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// Finds the message with the subject in the Maildir and prints what Python's email package reads
// of it: "BODY <hex>" for the first text part, "FILE <name> <hex>" for every named part.
const char *kParse = R"PY(
import email, email.policy, glob, os, sys, time
maildir, subject = sys.argv[1], sys.argv[2]
deadline = time.time() + 20
while time.time() < deadline:
    for path in glob.glob(os.path.join(maildir, "new", "*")) + glob.glob(os.path.join(maildir, "cur", "*")):
        try:
            m = email.message_from_binary_file(open(path, "rb"), policy=email.policy.compat32)
        except OSError:
            continue
        if m.get("Subject", "") != subject:
            continue
        body = None
        for p in m.walk():
            if p.is_multipart():
                continue
            if p.get_filename():
                print("FILE", p.get_filename(), p.get_payload(decode=True).hex())
            elif body is None:
                body = p.get_payload(decode=True)
                print("BODY", body.hex())
        sys.exit(0)
    time.sleep(0.3)
sys.exit("no message with the subject " + subject)
)PY";

} // namespace

// The composing window sends an attachment and a signature through the real OpenSMTPD.
class TestComposeWindowAgainstServer : public QObject {
    Q_OBJECT
    ServersEnv m_env;

private slots:
    void initTestCase()
    {
        if (!m_env.load())
            QSKIP(qPrintable(m_env.error()));
        if (m_env.port(QStringLiteral("ONDREL_SMTP_PORT")) == 0)
            QSKIP("no SMTP server");
    }

    void attachmentAndSignature()
    {
        QTemporaryDir dir;
        resetSettings();
        resetAddressLists();
        Settings &s = settings();
        s.SmtpHost = m_env.value(QStringLiteral("ONDREL_HOST"));
        s.SmtpPort = m_env.port(QStringLiteral("ONDREL_SMTP_PORT"));
        s.MailHost = QStringLiteral("localhost");
        s.UserName = QStringLiteral("composewin");
        s.TimeOut = 15000;
        s.UserDir = dir.path() + QStringLiteral("/user");
        s.TmpDirectory = dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(s.UserDir);
        ensurePrivateDirectory(s.TmpDirectory);
        s.MailboxNames = {QStringLiteral("sent")};
        s.DefMailbox = 0;
        s.SignatureNames = {QStringLiteral("default")};
        s.DefSignature = 0;
        s.SignAsAttach = 0;
        s.SaveSentMail = true;
        s.SignSentMail = true;
        {
            QFile sgn(s.UserDir + QStringLiteral("/default.sgn"));
            QVERIFY(sgn.open(QIODevice::WriteOnly));
            sgn.write("-- \r\nThe composing window test\r\n");
        }
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += char(QRandomGenerator::global()->bounded(256));
        bytes += "\r\n.\r\nFrom here\r\n";
        const QString file = dir.path() + QStringLiteral("/data.bin");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QString subject = QStringLiteral("composewin it %1").arg(QRandomGenerator::global()->generate64());

        ScriptedDialogs dialogs;
        WindowRegistry::instance().clear();
        auto *w = new TFWriting({{QStringLiteral("to"), m_env.value(QStringLiteral("ONDREL_SMTP_RCPT"))},
                                 {QStringLiteral("subject"), subject},
                                 {QStringLiteral("body"), QStringLiteral("First line.\n.dot line\nFrom the start")}});
        w->show();
        QVERIFY(w->CBSign->isChecked());
        QVERIFY(w->CBSaveSent->isChecked());
        ModalDriver driver([&](QWidget *d) {
            if (auto *put = qobject_cast<TFPutAdjunto *>(d)) {
                put->addFile(file);
                put->okClicked();
            }
        });
        w->AttachFile();
        QVERIFY(driver.acted());
        QCOMPARE(w->Attachments.Count, 1);

        QPointer<TFWriting> guard(w);
        QSignalSpy done(w, &TFWriting::sendFinished);
        w->Send();
        QVERIFY2(done.wait(30000), qPrintable(dialogs.shown.join(u'|')));
        QVERIFY2(done.first().first().toBool(), qPrintable(dialogs.shown.join(u'|')));
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Message sent successfully.")});

        QProcess py;
        py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kParse),
                                             m_env.value(QStringLiteral("ONDREL_SMTP_MAILDIR")), subject});
        QVERIFY(py.waitForFinished(30000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        QByteArray body, attached;
        for (const QByteArray &line : py.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.value(0) == "BODY")
                body = QByteArray::fromHex(words.value(1));
            else if (words.value(0) == "FILE" && words.value(1) == "data.bin")
                attached = QByteArray::fromHex(words.value(2));
        }
        QCOMPARE(attached.size(), bytes.size());
        QVERIFY(attached == bytes);
        body.replace("\r\n", "\n"); // the Maildir keeps LF line ends
        QVERIFY2(body.contains("First line.\n.dot line\nFrom the start\n"), body.constData());
        QVERIFY2(body.contains("The composing window test"), body.constData());

        // The copy in the sent mailbox, and the window closed after the send.
        QFile copy(s.UserDir + QStringLiteral("/sent.mbx"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray box = copy.readAll();
        QVERIFY(box.startsWith("From composewin@"));
        QVERIFY(box.contains(("Subject: " + subject).toUtf8()));
        QVERIFY(box.contains("\r\n From the start"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        WindowRegistry::instance().clear();
        resetSettings();
    }
};

ONDREL_TEST_CLASS(TestComposeWindowAgainstServer)
#include "tst_composewin_it.moc"
