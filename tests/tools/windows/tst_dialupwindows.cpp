#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"
#include "tools/DialUpSession.h"
#include "tools/SystemInfo.h"
#include "tools/windows/TAboutBoxDlg.h"
#include "tools/windows/TFRAS.h"
#include "tools/windows/TFWInsockInfo.h"
#include "tools/windows/ToolWindows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeConnectionManager.h"
#include "ToolTestSupport.h"

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QString kData = QStringLiteral(ONDREL_TEST_DATA_DIR);

// A global file with a RAS section and a fake connection manager with two entries.
struct DialFixture : GlobalFile {
    FakeConnectionManager manager;
    explicit DialFixture(const QByteArray &ras) : GlobalFile(ras)
    {
        manager.book = {QStringLiteral("Office"), QStringLiteral("Mobile")};
        manager.address = QStringLiteral("10.64.0.7");
    }
};

QStringList labelTexts(const QWidget &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    return out;
}

} // namespace

class TestDialUpWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        WindowRegistry::instance().clear();
        setConnectionManager(nullptr);
    }

    void factoriesOpenTheThreeWindows()
    {
        registerToolWindows();
        for (const char *name : {"TFRAS", "TFWInsockInfo", "TAboutBoxDlg"}) {
            std::unique_ptr<QWidget> w(WindowRegistry::instance().create(QString::fromLatin1(name)));
            QVERIFY2(w, name);
            QCOMPARE(w->objectName(), QString::fromLatin1(name));
            QCOMPARE(WindowRegistry::instance().single(QString::fromLatin1(name)), w.get());
        }
    }

    // Bold status, no caption, no close box; the dial from the global file's values, each
    // state shown, the address once connected, and the window closing by itself after the pause.
    void dialsAndClosesWhenConnected()
    {
        DialFixture f(rasSection(1, 2, 1));
        ScriptedDialogs dialogs;
        TFRAS w(&f.manager);
        QVERIFY(w.LRAS->font().bold());
        QVERIFY(w.windowTitle().isEmpty());
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(w.BCAncel->text().remove(u'&'), QStringLiteral("Cancel"));

        w.setProperty("GlobalIniPath", f.path);
        w.RAS->setCloseDelay(20);
        QSignalSpy accepted(&w, &QDialog::accepted);
        w.FormShow();
        QCOMPARE(f.manager.dialled.size(), 1);
        QCOMPARE(f.manager.dialled[0].entry, 1);
        QCOMPARE(f.manager.dialled[0].phoneNumber, QStringLiteral("p5551234"));
        QCOMPARE(f.manager.dialled[0].password, QStringLiteral("s3cret"));
        f.manager.step(RasState::UsingDevice, QStringLiteral("gsm"), QStringLiteral("ttyUSB0"));
        QCOMPARE(w.LRAS->text(), QStringLiteral("Using Device: gsm - ttyUSB0"));
        f.manager.step(RasState::Connected);
        QCOMPARE(w.LRAS->text(), QStringLiteral("Connected! Your IP address is 10.64.0.7"));
        QVERIFY(settings().RasConnected);
        QCOMPARE(accepted.size(), 0);
        QVERIFY(accepted.wait(1000));
        QVERIFY(f.manager.ended.isEmpty());   // closing is not hanging up
        QVERIFY(dialogs.shown.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("available");
        QTest::newRow("no NetworkManager") << false << 2 << 0 << "No RAS dll on your system!" << false;
        QTest::newRow("no profiles") << true << 0 << 0 << "You have not any RAS entry!" << true;
        QTest::newRow("entry number past the book") << true << 2 << 5 << "You have not any RAS entry!" << true;
    }
    void refusals()
    {
        QFETCH(bool, present);
        QFETCH(int, entries);
        QFETCH(int, entry);
        QFETCH(QString, message);
        QFETCH(bool, available);
        DialFixture f(rasSection(1, 0, entry));
        f.manager.present = present;
        f.manager.book = f.manager.book.mid(0, entries);
        ScriptedDialogs dialogs;
        TFRAS w(&f.manager);
        w.setProperty("GlobalIniPath", f.path);
        QSignalSpy rejected(&w, &QDialog::rejected);
        w.FormShow();
        QCOMPARE(dialogs.messages(), QStringList{message});
        QVERIFY(f.manager.dialled.isEmpty());
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(w.property("rasAvailable").toBool(), available);
    }

    // Cancel hangs up the dial and closes; the main window's hang-up (the hangUp slot of any
    // dial-up window) ends only the connection the program dialled.
    void cancelAndHangUp()
    {
        DialFixture f(rasSection(0, 0, 0));
        ScriptedDialogs dialogs;
        {
            TFRAS w(&f.manager);
            w.setProperty("GlobalIniPath", f.path);
            QVERIFY(QMetaObject::invokeMethod(&w, "hangUp"));
            QVERIFY(f.manager.ended.isEmpty());
            w.FormShow();
            f.manager.step(RasState::Authenticate);
            QSignalSpy rejected(&w, &QDialog::rejected);
            w.BCAncel->click();
            QCOMPARE(f.manager.ended, QList<int>{0});
            QCOMPARE(rejected.size(), 1);
        }
        {
            TFRAS dialler(&f.manager);
            dialler.setProperty("GlobalIniPath", f.path);
            dialler.FormShow();
            f.manager.step(RasState::Connected);
            QVERIFY(settings().RasConnected);
            TFRAS other(&f.manager);
            QVERIFY(QMetaObject::invokeMethod(&other, "hangUp"));
            QCOMPARE(f.manager.ended, QList<int>({0, 0}));
            QVERIFY(!settings().RasConnected);
        }
    }

    void socketWindowFields()
    {
        SocketInfo info;
        info.localAddress = QStringLiteral("192.0.2.5");
        info.description = QStringLiteral("Linux TCP/IP sockets 6.1.0");
        info.expected = QStringLiteral("6.4");
        info.high = QStringLiteral("6.4");
        info.status = QStringLiteral("Running");
        info.maxSockets = QStringLiteral("1024");
        info.largestUdp = QStringLiteral("65507");
        TFWInsockInfo w(info);
        QCOMPARE(w.ELocalAddress->text(), info.localAddress);
        QCOMPARE(w.EDescription->text(), info.description);
        QCOMPARE(w.EExpected->text(), info.expected);
        QCOMPARE(w.EHigh->text(), info.high);
        QCOMPARE(w.EInfo->text(), info.status);
        QCOMPARE(w.EMAx->text(), info.maxSockets);
        QCOMPARE(w.EUDP->text(), info.largestUdp);
        QVERIFY(w.EUDP->isReadOnly());
        const QStringList labels = labelTexts(w);
        for (const char *l : {"TCPIP Address:", "Version:", "Expected:", "High Supported:", "Sockets Description:",
                              "System Status:", "Max. Sockets:", "Largest UDP Datagram:"})
            QVERIFY2(labels.contains(QString::fromLatin1(l)), l);
        QCOMPARE(w.windowTitle(), QStringLiteral("Winsock Info"));
    }

    void aboutBoxTexts()
    {
        AboutSystem system;
        system.osName = osName({kData + QStringLiteral("/os-release")});
        system.osVersion = versionText(parseKernelRelease(QStringLiteral("6.1.0-18-amd64")));
        system.cpuName = processorText(readCpuInfo(kData + QStringLiteral("/cpuinfo-pentium")));
        system.memory = memoryText(quint64(8) << 30, quint64(3) << 30);
        system.diskFree = diskFreeText(kData + QStringLiteral("/mounts"),
                                       [](const QString &p) { return std::optional<quint64>(p == u"/" ? 1 << 30 : 0); });
        TAboutBoxDlg w(system);
        QCOMPARE(w.windowTitle(), QStringLiteral("About Ondrel 4.0"));
        QCOMPARE(w.ProductName->text(), QStringLiteral("Ondrel 4.0"));
        QCOMPARE(w.OSName->text(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(w.OSVersion->text(), QStringLiteral("6.1   Build : 0"));
        QCOMPARE(w.CPUName->text(), QStringLiteral("1 Intel Pentium"));
        QCOMPARE(w.Memory->text(), QStringLiteral("Tot: 8388608 KB     Avl: 3145728 KB"));
        QCOMPARE(w.DiskFree->text(), QStringLiteral("/: 1024 MB  /media/My Disk: 0 MB  /mnt/gone: 0 MB  /home: 0 MB  "));
        const QStringList labels = labelTexts(w);
        for (const char *l : {"System:", "Version :", "Processor:", "Memory:", "DiskFree:"})
            QVERIFY2(labels.contains(QString::fromLatin1(l)), l);
        QTimer::singleShot(0, &w, [&w] { w.OKButton->click(); });
        QVERIFY(w.Execute());
    }
};

ONDREL_TEST_CLASS(TestDialUpWindows)
#include "tst_dialupwindows.moc"
