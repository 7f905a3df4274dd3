// News over TLS against the real INN: nnrpd with TLS from the first byte and
// nnrpd offering STARTTLS, both with the peers' self-signed certificate. The
// group list and an article over TLS with the certificate as a CA; the
// certificate refused, taken by its fingerprint, refused again for another
// fingerprint; STARTTLS refused by the plain port; a post over TLS read back
// over the plain port; the tool's TLS options.

#include "RawArticle.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "core/conversation/CertificateText.h"
#include "core/conversation/TlsTexts.h"
#include "news/NewsPost.h"
#include "news/NntpGroupList.h"
#include "news/NntpGroupSession.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "store/grid/StringGridModel.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::Security)

namespace {
// Passes bytes both ways between one client and the server and keeps what the client sent.
class RecordingRelay : public QTcpServer {
public:
    RecordingRelay(const QString &host, quint16 port) : m_host(host), m_port(port) {}
    QByteArray sent;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *in = new QTcpSocket(this);
        in->setSocketDescriptor(descriptor);
        auto *out = new QTcpSocket(this);
        connect(in, &QTcpSocket::readyRead, out, [this, in, out] {
            const QByteArray b = in->readAll();
            sent += b;
            out->write(b);
        });
        connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
        connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
        out->connectToHost(m_host, m_port);
    }

private:
    QString m_host;
    quint16 m_port;
};

// Runs a conversation to its end; its failure (empty text on success).
template <typename Conv, typename Start>
Failure runToEnd(Conv &conv, Start start)
{
    if (!start())
        return Failure(Failure::Kind::Local, QStringLiteral("did not start"));
    if (!QTest::qWaitFor([&] { return conv.isEnded(); }, 30000))
        return Failure(Failure::Kind::Local, QStringLiteral("no end"));
    return conv.failure();
}
} // namespace

class TestNewsTlsIt : public QObject {
    Q_OBJECT
    ServersEnv m_env;
    QString m_host;
    QSslCertificate m_cert;
    QByteArray m_fingerprint;

    NntpConversation::Server server(quint16 port, Security security) const
    {
        return {m_host, port, 20000, {}, {}, security};
    }
    quint16 portFor(Security security) const
    {
        return m_env.port(QString::fromLatin1(security == Security::Tls ? "ONDREL_NNTPS_PORT"
                                                                        : "ONDREL_NNTP_STARTTLS_PORT"));
    }
    // The group list into path; the CA list and the trusted fingerprint as given.
    Failure groupList(const NntpConversation::Server &s, const QString &path, const QList<QSslCertificate> &ca,
                      const QByteArray &trusted = {})
    {
        auto *socket = new TcpClientSocket;
        socket->setCaCertificates(ca);
        NntpGroupList list(socket);
        list.setServer(s);
        list.setTrustedFingerprint(trusted);
        return runToEnd(list, [&] { return list.start(path); });
    }

private slots:
    void initTestCase()
    {
        if (!m_env.load())
            QSKIP(qPrintable(m_env.error()));
        if (!m_env.port(QStringLiteral("ONDREL_NNTPS_PORT")))
            QSKIP("no TLS news port in this run (ONDREL_NNTPS_PORT)");
        QFile f(m_env.value(QStringLiteral("ONDREL_TLS_CERT")));
        if (!f.open(QIODevice::ReadOnly))
            QSKIP("the servers have no TLS certificate (ONDREL_TLS_CERT)");
        m_cert = QSslCertificate(f.readAll());
        QVERIFY(!m_cert.isNull());
        m_fingerprint = certificateFingerprint(m_cert);
        m_host = m_env.value(QStringLiteral("ONDREL_HOST"));
    }
    void init()
    {
        resetSettings();
        settings().TimeOut = 20000;
    }
    void cleanup() { resetSettings(); }

    void trust_data()
    {
        QTest::addColumn<Security>("security");
        QTest::newRow("tls") << Security::Tls;
        QTest::newRow("starttls") << Security::StartTls;
    }
    // Refused before any command as self-signed, then taken by its fingerprint or as a CA;
    // a fingerprint of another certificate counts as changed.
    void trust()
    {
        QFETCH(Security, security);
        const quint16 port = portFor(security);
        if (!port)
            QSKIP("no such port in this run");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("groups"));
        RecordingRelay relay(m_host, port);
        QVERIFY(relay.listen(QHostAddress(m_host)));
        Failure f = groupList(server(relay.serverPort(), security), path, {});
        QCOMPARE(f.kind, Failure::Kind::Tls);
        QVERIFY2(f.text.contains(Strings::text(TlsStr::SelfSigned)), qPrintable(f.text));
        QCOMPARE(f.certificateFingerprint, m_fingerprint);
        // In plain text only the upgrade, then the handshake (a TLS handshake record first).
        const QByteArray plain = security == Security::StartTls ? QByteArray("STARTTLS\r\n") : QByteArray();
        QVERIFY2(relay.sent.startsWith(plain), relay.sent.toHex().constData());
        QVERIFY2(relay.sent.size() == plain.size() || relay.sent.at(plain.size()) == '\x16', relay.sent.toHex().constData());
        QVERIFY(!relay.sent.contains("LIST") && !relay.sent.contains("AUTHINFO"));
        QCOMPARE(QFileInfo(path).size(), 0);

        f = groupList(server(port, security), path, {}, m_fingerprint);
        QVERIFY2(f.text.isEmpty(), qPrintable(f.text));
        QVERIFY(QFileInfo(path).size() > 0);

        f = groupList(server(port, security), path, {m_cert}, QByteArray(64, 'a'));
        QCOMPARE(f.kind, Failure::Kind::Tls);
        QVERIFY2(f.text.contains(Strings::text(TlsStr::Changed)), qPrintable(f.text));
    }

    void readGroupsAndArticle_data() { trust_data(); }
    // With the certificate as a CA: the whole group list, the index and an article as the server keeps it.
    void readGroupsAndArticle()
    {
        QFETCH(Security, security);
        const quint16 port = portFor(security);
        if (!port)
            QSKIP("no such port in this run");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("groups"));
        Failure f = groupList(server(port, security), path, {m_cert});
        QVERIFY2(f.text.isEmpty(), qPrintable(f.text));
        QFile list(path);
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray all = list.readAll();
        for (const QString &g : m_env.value(QStringLiteral("ONDREL_NNTP_GROUPS")).split(u','))
            QVERIFY2(all.contains("\r\n" + g.toUtf8() + ' '), qPrintable(g));

        StringGridModel cells;
        cells.SetColCount(7);
        cells.SetRowCount(2);
        {
            auto *socket = new TcpClientSocket;
            socket->setCaCertificates({m_cert});
            NntpGroupSession s(socket, cells);
            s.setServer(server(port, security));
            s.setFastIndex(true);
            f = runToEnd(s, [&] { return s.buildIndex("test.alpha"); });
            QVERIFY2(f.text.isEmpty(), qPrintable(f.text));
        }
        int row = 0;
        for (int r = 1; r < cells.RowCount(); ++r)
            if (cells.Cell(5, r) == QStringLiteral("Dots"))
                row = r;
        QVERIFY(row > 0);
        auto *socket = new TcpClientSocket;
        socket->setCaCertificates({m_cert});
        NntpGroupSession s(socket, cells);
        s.setServer(server(port, security));
        const QString article = dir.filePath(QStringLiteral("a"));
        f = runToEnd(s, [&] { return s.fetchArticle("test.alpha", cells.Cell(6, row).toLongLong(), article); });
        QVERIFY2(f.text.isEmpty(), qPrintable(f.text));
        QFile a(article);
        QVERIFY(a.open(QIODevice::ReadOnly));
        const QByteArray got = a.readAll();
        QCOMPARE(got, rawArticle(m_host, m_env.port(QStringLiteral("ONDREL_NNTP_PORT")), "<seed-dots@ondrel.test>"));
        QVERIFY(got.endsWith("\r\n\r\nfirst\r\n.\r\n..\r\n.hidden\r\nend.\r\n.\r\n"));
    }

    // The plain port refuses STARTTLS (580): the conversation ends there, before any other command.
    void plainPortRefusesStartTls()
    {
        const quint16 port = m_env.port(QStringLiteral("ONDREL_NNTP_PORT"));
        RecordingRelay relay(m_host, port);
        QVERIFY(relay.listen(QHostAddress(m_host)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("groups"));
        const Failure f = groupList(server(relay.serverPort(), Security::StartTls), path, {m_cert});
        QCOMPARE(f.kind, Failure::Kind::Tls);
        QVERIFY2(f.text.contains(QStringLiteral("The server does not offer TLS.")), qPrintable(f.text));
        QVERIFY2(!relay.sent.contains("AUTHINFO") && !relay.sent.contains("GROUP") && !relay.sent.contains("LIST"),
                 relay.sent.constData());
        QVERIFY2(relay.sent.startsWith("STARTTLS\r\n"), relay.sent.constData());
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A post over TLS, read back over the plain port with its body intact.
    void postOverTls()
    {
        const QByteArray id = "<tls-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "@ondrel.test>";
        const QByteArray body = "Posted over TLS.\r\n.\r\n..\r\nlast\r\n";
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("out")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("From: " + m_env.value(QStringLiteral("ONDREL_NNTP_FROM")).toUtf8()
                + "\r\nNewsgroups: test.beta.gamma\r\nSubject: over tls\r\nMessage-ID: " + id + "\r\n\r\n" + body);
        f.close();
        auto *socket = new TcpClientSocket;
        socket->setCaCertificates({m_cert});
        NewsPost post(socket);
        post.setServer(server(portFor(Security::Tls), Security::Tls));
        const Failure failure = runToEnd(post, [&] { return post.start("test.beta.gamma", f.fileName()); });
        QVERIFY2(failure.text.isEmpty(), qPrintable(failure.text));
        QByteArray back;
        const quint16 plain = m_env.port(QStringLiteral("ONDREL_NNTP_PORT"));
        QVERIFY(QTest::qWaitFor([&] { return !(back = rawArticle(m_host, plain, id)).isEmpty(); }, 10000));
        QVERIFY(back.endsWith("\r\n\r\n" + body));
        QVERIFY(back.contains("Subject: over tls\r\n"));
    }

    // ondrel-tool nntp groups over TLS: refused as self-signed, taken by fingerprint, a bad fingerprint is usage.
    void tool()
    {
#ifndef ONDREL_TOOL_PATH
        QSKIP("ondrel-tool is not built");
#else
        const auto run = [](const QStringList &args, QByteArray *err = nullptr) {
            QProcess p;
            p.start(QStringLiteral(ONDREL_TOOL_PATH), args);
            p.closeWriteChannel();
            if (!p.waitForFinished(30000))
                return -1;
            if (err)
                *err = p.readAllStandardError();
            return p.exitCode();
        };
        const QString hp = m_host + u':' + QString::number(portFor(Security::Tls));
        QTemporaryDir dir;
        const QString groups = dir.filePath(QStringLiteral("groups"));
        QByteArray err;
        QCOMPARE(run({QStringLiteral("nntp"), QStringLiteral("groups"), hp, groups, QStringLiteral("--tls")}, &err), 1);
        QVERIFY2(err.contains("self-signed") && err.contains(shownFingerprint(m_fingerprint).toLatin1()), err.constData());
        QCOMPARE(run({QStringLiteral("nntp"), QStringLiteral("groups"), hp, groups, QStringLiteral("--tls"),
                      QStringLiteral("--trust-fingerprint"), QString::fromLatin1(m_fingerprint)}, &err),
                 0);
        QFile f(groups);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\r\ntest.alpha "));
        QCOMPARE(run({QStringLiteral("nntp"), QStringLiteral("groups"), hp, groups, QStringLiteral("--tls"),
                      QStringLiteral("--trust-fingerprint"), QStringLiteral("00:11")}),
                 2);
#endif
    }
};

ONDREL_TEST_CLASS(TestNewsTlsIt)
#include "tst_newstls_it.moc"
