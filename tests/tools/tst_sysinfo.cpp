#include "TestMain.h"

#include "tools/SystemInfo.h"

#include <QRegularExpression>
#include <QTest>

#include <sys/resource.h>

using namespace ondrel;

namespace {
const QString kData = QStringLiteral(ONDREL_TEST_DATA_DIR);
}

class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    void processor_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("one Pentium") << "cpuinfo-pentium" << "1 Intel Pentium";
        QTest::newRow("four cores") << "cpuinfo-quad" << "4 Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
        QTest::newRow("no model name line") << "cpuinfo-arm" << "2 BCM2835";
        QTest::newRow("unreadable") << "missing" << "";
    }
    void processor()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QCOMPARE(processorText(readCpuInfo(kData + u'/' + file)), text);
    }

    void systemName()
    {
        QCOMPARE(osName({kData + QStringLiteral("/os-release")}), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        // The first file is missing: the next one names the system.
        QCOMPARE(osName({kData + QStringLiteral("/missing"), kData + QStringLiteral("/os-release-name-only")}),
                 QStringLiteral("Alpine Linux"));
        QCOMPARE(osName({kData + QStringLiteral("/missing")}), kernelName());
    }

    void version_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("text");
        QTest::newRow("distribution kernel") << "6.1.0-18-amd64" << "6.1   Build : 0";
        QTest::newRow("stable update") << "5.15.133+" << "5.15   Build : 133";
        QTest::newRow("two numbers") << "4.4-rc1" << "4.4   Build : 0";
        QTest::newRow("build past 16 bits") << "6.1.70000" << "6.1   Build : 4464";
        QTest::newRow("no numbers") << "custom" << "0.0   Build : 0";
    }
    void version()
    {
        QFETCH(QString, release);
        QFETCH(QString, text);
        QCOMPARE(versionText(parseKernelRelease(release)), text);
    }

    // Memory of more than 4 GB is counted in 64 bits.
    void memory()
    {
        QCOMPARE(memoryText(quint64(16) << 30, 5000000000ULL), QStringLiteral("Tot: 16777216 KB     Avl: 4882812 KB"));
        QCOMPARE(memoryText(1023, 0), QStringLiteral("Tot: 0 KB     Avl: 0 KB"));
        const auto mem = physicalMemory();
        QVERIFY(mem && mem->first > 0 && mem->second <= mem->first);
    }

    // Each local file system once, by its mount point, skipping kernel, memory and network ones
    // and those that report no free space; sizes past 4 GB counted in 64 bits.
    void diskFree()
    {
        QStringList asked;
        const QString text = diskFreeText(kData + QStringLiteral("/mounts"), [&asked](const QString &path) {
            asked << path;
            if (path == u"/")
                return std::optional<quint64>(10000000000ULL);
            if (path == u"/media/My Disk")
                return std::optional<quint64>(4 * 1048576 + 5);
            if (path == u"/home")
                return std::optional<quint64>(quint64(3) << 40);
            return std::optional<quint64>();
        });
        QCOMPARE(asked, QStringList({"/", "/media/My Disk", "/mnt/gone", "/home"}));
        QCOMPARE(text, QStringLiteral("/: 9536 MB  /media/My Disk: 4 MB  /home: 3145728 MB  "));
        QVERIFY(freeSpace(QStringLiteral("/")).has_value());
        QVERIFY(!freeSpace(QStringLiteral("/no/such/folder")).has_value());
    }

    void socketLayer()
    {
        const SocketInfo info = readSocketInfo();
        QCOMPARE(info.status, QStringLiteral("Running"));
        QCOMPARE(info.largestUdp, QStringLiteral("65507"));
        QCOMPARE(info.description, QStringLiteral("%1 TCP/IP sockets %2").arg(kernelName(), kernelRelease()));
        struct rlimit rl {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &rl), 0);
        QCOMPARE(info.maxSockets, QString::number(quint64(rl.rlim_cur)));
        const QRegularExpression lowHigh(QStringLiteral("^\\d+\\.\\d+$"));
        QVERIFY(lowHigh.match(info.expected).hasMatch());
        QVERIFY(lowHigh.match(info.high).hasMatch());
        QVERIFY(!info.localAddress.isEmpty());
    }
};

ONDREL_TEST_CLASS(TestSystemInfo)
#include "tst_sysinfo.moc"
