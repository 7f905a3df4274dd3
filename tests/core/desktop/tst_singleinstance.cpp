#include "TestMain.h"

#include "core/desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace ondrel;

namespace {
// Hands the links over from another thread (the way a second program would)
// while this thread's event loop lets the listener answer.
bool handOverFromThread(const QString &folder, const QStringList &links)
{
    std::atomic<int> result{-1};
    std::thread t([&] {
        SingleInstance second(folder);
        result = second.handOver(links, 5000) ? 1 : 0;
    });
    for (int i = 0; i < 1000 && result == -1; ++i)
        QTest::qWait(10);
    t.join();
    return result == 1;
}

// A socket file left behind by a program that ended without removing it.
void makeStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd); // never listened, never unlinked
}
} // namespace

// A second start hands its links to the running program over the socket.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void handsLinksOver();
    void staleSocketReplaced();
    void liveSocketKept();
    void privateFolderOnly();
    void encoding_data();
    void encoding();
};

void TestSingleInstance::handsLinksOver()
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SingleInstance first(dir.path());
    QCOMPARE(first.socketPath(), dir.path() + "/ondrel.socket");
    QVERIFY(!handOverFromThread(dir.path(), {"mailto:a@b"})); // nobody listens yet
    QVERIFY(first.listen());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(first.socketPath()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 077), 0); // the socket itself is the user's only

    QSignalSpy received(&first, &SingleInstance::linksReceived);
    const QStringList links{"mailto:a@b?subject=x%0D%0Ay", "news:misc", "mailto:raw\nbreak"};
    QVERIFY(handOverFromThread(dir.path(), links));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), links); // exactly as given, breaks and escapes kept
    QVERIFY(handOverFromThread(dir.path(), {}));           // a start without links: just a wake-up
    QTRY_COMPARE(received.size(), 2);
    QVERIFY(received.at(1).at(0).toStringList().isEmpty());
}

void TestSingleInstance::staleSocketReplaced()
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    makeStaleSocket(dir.path() + "/ondrel.socket");
    QVERIFY(QFile::exists(dir.path() + "/ondrel.socket"));
    QVERIFY(!handOverFromThread(dir.path(), {"news:misc"})); // a stale socket takes nothing
    SingleInstance first(dir.path());
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::linksReceived);
    QVERIFY(handOverFromThread(dir.path(), {"news:misc"}));
    QTRY_COMPARE(received.size(), 1);
}

void TestSingleInstance::liveSocketKept()
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SingleInstance first(dir.path());
    QVERIFY(first.listen());
    SingleInstance second(dir.path());
    std::atomic<int> listened{-1};
    std::thread t([&] { listened = SingleInstance(dir.path()).listen() ? 1 : 0; });
    QTRY_VERIFY_WITH_TIMEOUT(listened != -1, 10000);
    t.join();
    QCOMPARE(listened.load(), 0);
    QSignalSpy received(&first, &SingleInstance::linksReceived);
    QVERIFY(handOverFromThread(dir.path(), {"mailto:a@b"})); // the first still answers
    QTRY_COMPARE(received.size(), 1);
}

// A runtime folder others can enter is not used: no socket, no hand-over.
void TestSingleInstance::privateFolderOnly()
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    SingleInstance open(dir.path());
    QVERIFY(open.socketPath().isEmpty());
    QVERIFY(!open.listen());
    QVERIFY(SingleInstance(dir.path() + "/missing").socketPath().isEmpty());
}

void TestSingleInstance::encoding_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("empty message") << QByteArray("\n") << true << QStringList{};
    QTest::newRow("two links") << QByteArray("news%3Aa\nnews%3Ab\n\n") << true << QStringList{"news:a", "news:b"};
    QTest::newRow("cut before the end") << QByteArray("news%3Aa\n") << false << QStringList{};
    QTest::newRow("nothing yet") << QByteArray() << false << QStringList{};
}

void TestSingleInstance::encoding()
{
    QFETCH(QByteArray, data);
    QStringList links;
    QTEST(decodeHandOver(data, &links), "complete");
    if (QTest::currentDataTag() != QByteArray("cut before the end"))
        QTEST(links, "links");
    QStringList round;
    const QStringList sample{"mailto:a@b?body=%0A", "x\ny"};
    QVERIFY(decodeHandOver(encodeHandOver(sample), &round));
    QCOMPARE(round, sample);
}

ONDREL_TEST_CLASS(TestSingleInstance)
#include "tst_singleinstance.moc"
