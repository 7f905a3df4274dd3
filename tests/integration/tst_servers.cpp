// The real servers of tests/peers answer as the integration tests expect,
// talked to through the program's own TcpClientSocket.

#include "ServersEnv.h"
#include "TestMain.h"
#include "platform/TcpClientSocket.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <QUuid>

using namespace ondrel;
using ondrel::test::ServersEnv;

namespace {

constexpr int WaitMs = 10000; // bound of every single wait

// A line-oriented conversation over TcpClientSocket. Every read waits at
// most WaitMs; on failure why() says what was missing.
class Conversation {
public:
    Conversation()
    {
        QObject::connect(&m_socket, &ClientSocket::readyRead, [this] { m_buffer += m_socket.readAll(); });
        QObject::connect(&m_socket, &ClientSocket::disconnected, [this] { m_closed = true; });
    }
    ~Conversation() { m_socket.close(); }

    TcpClientSocket &socket() { return m_socket; }
    QString why() const { return m_why; }

    bool open(quint16 port, bool tls)
    {
        QSignalSpy connected(&m_socket, &ClientSocket::connected);
        QSignalSpy failed(&m_socket, &ClientSocket::openFailed);
        QSignalSpy tlsFailed(&m_socket, &ClientSocket::tlsFailed);
        m_socket.setAddress(QStringLiteral("127.0.0.1"));
        m_socket.setPort(QString::number(port));
        m_socket.setImmediateTls(tls);
        m_socket.setAcceptUntrusted(tls); // the harness's certificate is self-signed
        m_socket.open();
        if (!QTest::qWaitFor([&] { return !connected.isEmpty() || !failed.isEmpty() || !tlsFailed.isEmpty(); }, WaitMs))
            return fail(QStringLiteral("no outcome of connecting to port %1").arg(port));
        if (!failed.isEmpty())
            return fail(failed.first().first().toString());
        if (!tlsFailed.isEmpty())
            return fail(tlsFailed.first().first().toString());
        return true;
    }

    void send(const QByteArray &line) { m_socket.write(line + "\r\n"); }

    // The next line without its line end.
    bool line(QByteArray *out)
    {
        if (!QTest::qWaitFor([this] { return m_buffer.contains('\n') || m_closed; }, WaitMs) || !m_buffer.contains('\n'))
            return fail(QStringLiteral("no complete line; received so far: \"%1\"").arg(QString::fromLatin1(m_buffer)));
        const qsizetype nl = m_buffer.indexOf('\n');
        *out = m_buffer.left(nl);
        if (out->endsWith('\r'))
            out->chop(1);
        m_buffer.remove(0, nl + 1);
        return true;
    }

    bool command(const QByteArray &text, QByteArray *reply)
    {
        send(text);
        return line(reply);
    }

    // Sends text (none when empty) and checks that the reply line starts with prefix.
    bool expect(const QByteArray &text, const QByteArray &prefix)
    {
        QByteArray reply;
        if (!text.isEmpty())
            send(text);
        if (!line(&reply))
            return false;
        if (!reply.startsWith(prefix)) {
            QString shown = text.isEmpty() ? QStringLiteral("greeting") : QString::fromUtf8(text);
            if (shown.startsWith(QLatin1String("pass "), Qt::CaseInsensitive))
                shown = shown.left(5) + QStringLiteral("(password)");
            return fail(QStringLiteral("%1: expected \"%2...\", got \"%3\"")
                            .arg(shown, QString::fromUtf8(prefix), QString::fromUtf8(reply)));
        }
        return true;
    }

    // Lines up to the terminating ".", dot-stuffing removed.
    bool dotLines(QList<QByteArray> *out)
    {
        QByteArray l;
        while (line(&l)) {
            if (l == ".")
                return true;
            out->append(l.startsWith("..") ? l.mid(1) : l);
        }
        return false;
    }

    // Sends an IMAP command under tag and collects the untagged lines up to the tagged one.
    bool imap(const QByteArray &tag, const QByteArray &text, QList<QByteArray> *untagged, QByteArray *tagged)
    {
        send(tag + ' ' + text);
        QByteArray l;
        while (line(&l)) {
            if (l.startsWith(tag + ' ')) {
                *tagged = l;
                return true;
            }
            untagged->append(l);
        }
        return false;
    }

    // Everything the server sends until it closes the connection.
    bool untilClosed(QByteArray *out)
    {
        if (!QTest::qWaitFor([this] { return m_closed; }, WaitMs))
            return fail(QStringLiteral("the server did not close; received: \"%1\"").arg(QString::fromLatin1(m_buffer)));
        *out = m_buffer;
        m_buffer.clear();
        return true;
    }

private:
    bool fail(const QString &why)
    {
        m_why = why;
        return false;
    }

    TcpClientSocket m_socket;
    QByteArray m_buffer;
    bool m_closed = false;
    QString m_why;
};

#define CONVERSE(expr, conv) QVERIFY2((expr), qPrintable((conv).why()))

void plainAndTlsRows(const char *plainKey, const char *tlsKey)
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("tls");
    QTest::newRow("plain") << QByteArray(plainKey) << false;
    QTest::newRow("tls") << QByteArray(tlsKey) << true;
}

bool anyStartsWith(const QList<QByteArray> &lines, const QByteArray &prefix)
{
    for (const QByteArray &l : lines)
        if (l.startsWith(prefix))
            return true;
    return false;
}

} // namespace

class TestServers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void greetings_data();
    void greetings();
    void pop3Session_data();
    void pop3Session();
    void imapSession_data();
    void imapSession();
    void imapStartTls();
    void smtpStoresAcceptedMail();
    void nntpListsGroups();
    void poppassdKnowsUser();
    void fingerShowsUser();
    void echo_data();
    void echo();
    void time_data();
    void time();
    void refusedConnectionReported();

private:
    quint16 port(const char *key);
    QByteArray env(const char *key) const { return m_env.value(QString::fromLatin1(key)).toUtf8(); }
    ServersEnv m_env;
};

void TestServers::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ONDREL_SERVERS_ENV"))
        QSKIP("ONDREL_SERVERS_ENV is not set: these tests need the real servers (run them under tests/peers/with-servers.sh)");
    QVERIFY2(m_env.load(), qPrintable(m_env.error()));
}

quint16 TestServers::port(const char *key)
{
    const quint16 p = m_env.port(QString::fromLatin1(key));
    if (p == 0)
        qWarning("servers.env has no port %s", key);
    return p;
}

void TestServers::greetings_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("pop3") << QByteArray("ONDREL_POP3_PORT") << false << QByteArray("+OK ");
    QTest::newRow("pop3s") << QByteArray("ONDREL_POP3S_PORT") << true << QByteArray("+OK ");
    QTest::newRow("imap") << QByteArray("ONDREL_IMAP_PORT") << false << QByteArray("* OK ");
    QTest::newRow("imaps") << QByteArray("ONDREL_IMAPS_PORT") << true << QByteArray("* OK ");
    QTest::newRow("smtp") << QByteArray("ONDREL_SMTP_PORT") << false << QByteArray("220 ");
    QTest::newRow("nntp read+post") << QByteArray("ONDREL_NNTP_PORT") << false << QByteArray("200 ");
    QTest::newRow("nntp read only") << QByteArray("ONDREL_NNTP_READONLY_PORT") << false << QByteArray("201 ");
    QTest::newRow("poppassd") << QByteArray("ONDREL_POPPASS_PORT") << false << QByteArray("200 ");
}

void TestServers::greetings()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, tls);
    QFETCH(QByteArray, prefix);
    Conversation c;
    CONVERSE(c.open(port(key.constData()), tls), c);
    QCOMPARE(c.socket().isEncrypted(), tls);
    CONVERSE(c.expect({}, prefix), c);
}

void TestServers::pop3Session_data()
{
    plainAndTlsRows("ONDREL_POP3_PORT", "ONDREL_POP3S_PORT");
}

void TestServers::pop3Session()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, tls);
    Conversation c;
    CONVERSE(c.open(port(key.constData()), tls) && c.expect({}, "+OK"), c);
    CONVERSE(c.expect("USER " + env("ONDREL_MAIL_USER"), "+OK"), c);
    CONVERSE(c.expect("PASS " + env("ONDREL_MAIL_PASSWORD"), "+OK"), c);
    QByteArray r;
    CONVERSE(c.command("STAT", &r), c);
    QCOMPARE(r, "+OK " + env("ONDREL_MAIL_MESSAGES") + ' ' + env("ONDREL_MAIL_OCTETS"));
    CONVERSE(c.expect("QUIT", "+OK"), c);
}

void TestServers::imapSession_data()
{
    plainAndTlsRows("ONDREL_IMAP_PORT", "ONDREL_IMAPS_PORT");
}

void TestServers::imapSession()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, tls);
    Conversation c;
    CONVERSE(c.open(port(key.constData()), tls) && c.expect({}, "* OK"), c);

    QList<QByteArray> untagged;
    QByteArray r;
    CONVERSE(c.imap("a1", "LOGIN " + env("ONDREL_MAIL_USER") + ' ' + env("ONDREL_MAIL_PASSWORD"), &untagged, &r), c);
    QVERIFY2(r.startsWith("a1 OK"), r.constData());

    untagged.clear();
    CONVERSE(c.imap("a2", "SELECT INBOX", &untagged, &r), c);
    QVERIFY2(r.startsWith("a2 OK [READ-WRITE]"), r.constData());
    QVERIFY(untagged.contains("* " + env("ONDREL_MAIL_MESSAGES") + " EXISTS"));

    // The hidden "~/mail/" namespace answers for the same mailboxes.
    untagged.clear();
    CONVERSE(c.imap("a3", R"(LIST "~/mail/" "*")", &untagged, &r), c);
    QVERIFY2(r.startsWith("a3 OK"), r.constData());
    QVERIFY(anyStartsWith(untagged, R"(* LIST (\HasNoChildren) "/" ~/mail/inbox)"));

    untagged.clear();
    CONVERSE(c.imap("a4", "LOGOUT", &untagged, &r), c);
    QVERIFY2(r.startsWith("a4 OK"), r.constData());
    QVERIFY(anyStartsWith(untagged, "* BYE"));
}

void TestServers::imapStartTls()
{
    Conversation c;
    CONVERSE(c.open(port("ONDREL_IMAP_PORT"), false), c);
    c.socket().setAcceptUntrusted(true);
    QByteArray r;
    CONVERSE(c.line(&r), c);
    QVERIFY2(r.contains(" STARTTLS"), r.constData());
    QList<QByteArray> untagged;
    CONVERSE(c.imap("a1", "STARTTLS", &untagged, &r), c);
    QVERIFY2(r.startsWith("a1 OK"), r.constData());

    QSignalSpy encrypted(&c.socket(), &ClientSocket::encrypted);
    c.socket().startTls();
    QVERIFY(encrypted.wait(WaitMs));
    QVERIFY(c.socket().isEncrypted());

    untagged.clear();
    CONVERSE(c.imap("a2", "CAPABILITY", &untagged, &r), c);
    QVERIFY2(r.startsWith("a2 OK"), r.constData());
    QVERIFY(anyStartsWith(untagged, "* CAPABILITY "));
    QVERIFY(!untagged.first().contains("STARTTLS"));
}

void TestServers::smtpStoresAcceptedMail()
{
    const QByteArray marker = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    Conversation c;
    CONVERSE(c.open(port("ONDREL_SMTP_PORT"), false) && c.expect({}, "220"), c);
    CONVERSE(c.expect("HELO 127.0.0.1", "250"), c);
    CONVERSE(c.expect("MAIL FROM:<sender@example.com>", "250"), c);
    CONVERSE(c.expect("RCPT TO:<" + env("ONDREL_SMTP_REFUSED_RCPT") + '>', "550"), c);
    CONVERSE(c.expect("RCPT TO:<" + env("ONDREL_SMTP_RCPT") + '>', "250"), c);
    CONVERSE(c.expect("DATA", "354"), c);
    CONVERSE(c.expect("Subject: harness " + marker + "\r\nMessage-ID: <" + marker + "@example.com>\r\n\r\n"
                      "..leading dot line\r\n.", "250"), c);
    CONVERSE(c.expect("QUIT", "221"), c);

    // Delivery follows the 250 by a few milliseconds.
    const QDir maildir(m_env.value(QStringLiteral("ONDREL_SMTP_MAILDIR")) + QStringLiteral("/new"));
    QByteArray stored;
    auto delivered = [&] {
        for (const QString &name : maildir.entryList(QDir::Files)) {
            QFile f(maildir.filePath(name));
            if (f.open(QIODevice::ReadOnly) && (stored = f.readAll()).contains(marker))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(delivered(), WaitMs);
    QVERIFY2(stored.contains("\n.leading dot line"), stored.constData());
}

void TestServers::nntpListsGroups()
{
    Conversation c;
    CONVERSE(c.open(port("ONDREL_NNTP_PORT"), false) && c.expect({}, "200"), c);
    CONVERSE(c.expect("MODE READER", "200"), c);
    CONVERSE(c.expect("LIST", "215"), c);
    QList<QByteArray> lines;
    CONVERSE(c.dotLines(&lines), c);
    QHash<QByteArray, QByteArray> flags;
    for (const QByteArray &l : lines) {
        const QList<QByteArray> f = l.split(' ');
        if (f.size() == 4)
            flags.insert(f[0], f[3]);
    }
    const QByteArray noPosting = env("ONDREL_NNTP_NOPOSTING_GROUP");
    const QList<QByteArray> groups = env("ONDREL_NNTP_GROUPS").split(',');
    QVERIFY(groups.contains(noPosting));
    for (const QByteArray &g : groups)
        QCOMPARE(flags.value(g, "(missing)"), QByteArray(g == noPosting ? "n" : "y"));
    CONVERSE(c.expect("QUIT", "205"), c);
}

void TestServers::poppassdKnowsUser()
{
    Conversation c;
    CONVERSE(c.open(port("ONDREL_POPPASS_PORT"), false) && c.expect({}, "200"), c);
    CONVERSE(c.expect("user " + env("ONDREL_POPPASS_USER"), "200"), c);
    // The old password is checked here; the password itself stays as it is.
    CONVERSE(c.expect("pass " + env("ONDREL_POPPASS_PASSWORD"), "200 Your new password please."), c);
    c.send("quit");
}

void TestServers::fingerShowsUser()
{
    Conversation c;
    CONVERSE(c.open(port("ONDREL_FINGER_PORT"), false), c);
    c.send(env("ONDREL_FINGER_USER"));
    QByteArray all;
    CONVERSE(c.untilClosed(&all), c);
    all.replace("\r\n", "\n");
    QVERIFY2(all.contains("Login: " + env("ONDREL_FINGER_USER")), all.constData());
    QVERIFY2(all.contains("Name: " + env("ONDREL_FINGER_NAME")), all.constData());
    QVERIFY2(all.contains("Plan:\nTesting the finger service.\n"), all.constData());
}

void TestServers::echo_data()
{
    QTest::addColumn<bool>("udp");
    QTest::newRow("tcp") << false;
    QTest::newRow("udp") << true;
}

void TestServers::echo()
{
    QFETCH(bool, udp);
    const QByteArray text = "hello echo " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    if (udp) {
        QUdpSocket s;
        QCOMPARE(s.writeDatagram(text, QHostAddress::LocalHost, port("ONDREL_ECHO_PORT")), qint64(text.size()));
        QTRY_VERIFY_WITH_TIMEOUT(s.hasPendingDatagrams(), WaitMs);
        QCOMPARE(s.receiveDatagram().data(), text);
        return;
    }
    Conversation c;
    CONVERSE(c.open(port("ONDREL_ECHO_PORT"), false), c);
    QByteArray r;
    CONVERSE(c.command(text, &r), c);
    QCOMPARE(r, text);
}

void TestServers::time_data()
{
    echo_data();
}

void TestServers::time()
{
    QFETCH(bool, udp);
    QByteArray answer;
    if (udp) {
        QUdpSocket s;
        QCOMPARE(s.writeDatagram(QByteArray(), QHostAddress::LocalHost, port("ONDREL_TIME_PORT")), qint64(0));
        QTRY_VERIFY_WITH_TIMEOUT(s.hasPendingDatagrams(), WaitMs);
        answer = s.receiveDatagram().data();
    } else {
        Conversation c;
        CONVERSE(c.open(port("ONDREL_TIME_PORT"), false), c);
        CONVERSE(c.untilClosed(&answer), c);
    }
    QCOMPARE(answer.size(), 4);
    // Seconds since 1900-01-01, big-endian.
    const quint32 since1900 = quint32(quint8(answer[0])) << 24 | quint32(quint8(answer[1])) << 16
                              | quint32(quint8(answer[2])) << 8 | quint32(quint8(answer[3]));
    const qint64 unixTime = qint64(since1900) - 2208988800LL;
    QVERIFY2(qAbs(unixTime - QDateTime::currentSecsSinceEpoch()) <= 5,
             qPrintable(QDateTime::fromSecsSinceEpoch(unixTime, Qt::UTC).toString(Qt::ISODate)));
}

void TestServers::refusedConnectionReported()
{
    // A port that was just free; nothing listens on it now.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QString closedPort = QString::number(probe.serverPort());
    probe.close();

    TcpClientSocket s;
    QSignalSpy connected(&s, &ClientSocket::connected);
    QSignalSpy failed(&s, &ClientSocket::openFailed);
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(closedPort);
    s.open();
    QVERIFY(failed.wait(WaitMs));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Connection refused by 127.0.0.1, port %1.").arg(closedPort));
    QCOMPARE(connected.size(), 0);
}

ONDREL_TEST_CLASS(TestServers)
#include "tst_servers.moc"
