// Security in the POP3 sessions, the password change and the forwards, on the
// fake socket: STLS goes first and the login only once encrypted, with every
// byte the server sent before the handshake dropped (replies cut at every
// byte too); the password server refuses TLS, the forwards STARTTLS, both
// before a connection is made.

#include "FakeSocket.h"
#include "Pop3Fixture.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/forwards/ForwardsSession.h"
#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/pop3/Pop3Session.h"
#include "servers/poppass/PasswordChange.h"
#include "store/grid/StringGridModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::pop3;

class TestServersTls : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }
    void stlsBeforeTheLogin_data();
    void stlsBeforeTheLogin();
    void passwordServerRefusesTls();
    void forwardsTakeTlsOnlyFromTheFirstByte();
};

void TestServersTls::stlsBeforeTheLogin_data()
{
    QTest::addColumn<bool>("retrieveAll");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QByteArray>("stlsReply");
    QTest::addColumn<bool>("ok");
    const QByteArray forged = "+OK Begin TLS\r\n-ERR forged\r\n+OK 7 1\r\n";
    for (bool all : {false, true}) {
        const char *who = all ? "retrieve all" : "index";
        for (int piece : {0, 1}) {
            QTest::addRow("%s, piece %d", who, piece) << all << piece << QByteArray("+OK Begin TLS\r\n") << true;
            QTest::addRow("%s, forged replies, piece %d", who, piece) << all << piece << forged << true;
        }
        QTest::addRow("%s, refused", who) << all << 0 << QByteArray("-ERR not here\r\n") << false;
    }
}

void TestServersTls::stlsBeforeTheLogin()
{
    QFETCH(bool, retrieveAll);
    QFETCH(int, piece);
    QFETCH(QByteArray, stlsReply);
    QFETCH(bool, ok);
    auto *socket = new Pop3Socket;
    socket->box = {message(1), message(2)};
    socket->piece = piece;
    socket->special.insert("stls", stlsReply);
    const auto log = socket->log;
    StringGridModel cells;
    QTemporaryDir dir;
    std::unique_ptr<Pop3Conversation> session;
    if (retrieveAll)
        session = std::make_unique<Pop3RetrieveAll>(socket);
    else
        session = std::make_unique<Pop3Session>(socket, cells);
    session->setSecurity(Security::StartTls);
    QSignalSpy failed(session.get(), &Conversation::failed);
    QSignalSpy loggedIn(session.get(), &Pop3Conversation::loggedIn);
    if (auto *all = dynamic_cast<Pop3RetrieveAll *>(session.get()))
        all->start(QStringLiteral("pop.test"), 110, QStringLiteral("anna"), QStringLiteral("Secret-1"),
                   dir.filePath(QStringLiteral("store")), false, 5000);
    else
        static_cast<Pop3Session *>(session.get())
            ->start(QStringLiteral("pop.test"), 110, QStringLiteral("anna"), QStringLiteral("Secret-1"), false, 5000, 0);
    if (!ok) {
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 2000);
        QCOMPARE(session->failure().kind, Failure::Kind::Tls);
        QCOMPARE(session->failure().text, QStringLiteral("The server does not offer TLS."));
        QCOMPARE(*log, QByteArrayList{"stls"});
        QVERIFY(!socket->isEncrypted());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 2000);
    QVERIFY(failed.isEmpty());
    QCOMPARE(log->mid(0, 3), (QByteArrayList{"stls", "user anna", "pass Secret-1"}));
    QVERIFY(socket->isEncrypted());
    // The stat reply is the server's, not the forged "+OK 7 1".
    if (auto *all = dynamic_cast<Pop3RetrieveAll *>(session.get())) {
        QTRY_VERIFY_WITH_TIMEOUT(all->isEnded(), 2000);
        QCOMPARE(all->stored(), 2);
    } else {
        QVERIFY(session->isEncrypted());
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<Pop3Session *>(session.get())->messageCount(), 2, 2000);
    }
    session->abandon();
}

void TestServersTls::passwordServerRefusesTls()
{
    for (Security security : {Security::StartTls, Security::Tls}) {
        auto *socket = new FakeSocket;
        PasswordChange change(socket);
        change.setSecurity(security);
        QSignalSpy failed(&change, &Conversation::failed);
        QVERIFY(change.start(QStringLiteral("pw.test"), 106, QStringLiteral("anna"), QStringLiteral("old"),
                             QStringLiteral("new")));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(change.failure().kind, Failure::Kind::Tls);
        QCOMPARE(change.failure().text,
                 QStringLiteral("The password server does not support TLS: set its security to none."));
        QCOMPARE(socket->openCount, 0);
        QVERIFY(socket->written().isEmpty());
    }
}

void TestServersTls::forwardsTakeTlsOnlyFromTheFirstByte()
{
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    ForwardsSession forwards(socket);
    forwards.setSecurity(Security::StartTls);
    QSignalSpy failed(&forwards, &Conversation::failed);
    QVERIFY(forwards.startList(QStringLiteral("fw.test"), 106, QStringLiteral("anna")));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(forwards.failure().text, QStringLiteral("The forwards server takes TLS only from the first byte: set its "
                                                     "security to TLS or none."));
    QCOMPARE(socket->openCount, 0);

    forwards.setSecurity(Security::Tls);
    QVERIFY(forwards.startList(QStringLiteral("fw.test"), 106, QStringLiteral("anna")));
    QCOMPARE(socket->openCount, 1);
    QVERIFY(socket->immediateTls());
    forwards.abandon();
}

ONDREL_TEST_CLASS(TestServersTls)
#include "tst_servers_tls.moc"
