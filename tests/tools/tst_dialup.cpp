#include "TestMain.h"

#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"
#include "tools/DialUpSession.h"
#include "tools/DialUpStrings.h"
#include "tools/NmcliConnectionManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FakeConnectionManager.h"
#include "ToolTestSupport.h"

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::RasState)

namespace {

const QString kData = QStringLiteral(ONDREL_TEST_DATA_DIR);

} // namespace

class TestDialValues : public QObject {
    Q_OBJECT
private slots:
    void request_data()
    {
        QTest::addColumn<int>("useStored");
        QTest::addColumn<int>("dialMode");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("dials");
        QTest::addColumn<QString>("number");
        QTest::newRow("stored values, default dialling") << 1 << 0 << 1 << true << "5551234";
        QTest::newRow("stored values, tones") << 1 << 1 << 0 << true << "t5551234";
        QTest::newRow("stored values, pulses") << 1 << 2 << 1 << true << "p5551234";
        QTest::newRow("the entry's own values") << 0 << 1 << 1 << true << "";
        QTest::newRow("entry number past the book") << 1 << 0 << 2 << false << "";
        QTest::newRow("negative entry number") << 1 << 0 << -1 << false << "";
    }
    // The values of the global file as the dial uses them, with the entry number checked.
    void request()
    {
        QFETCH(int, useStored);
        QFETCH(int, dialMode);
        QFETCH(int, entry);
        QFETCH(bool, dials);
        QFETCH(QString, number);
        GlobalFile global(rasSection(useStored, dialMode, entry));
        const DialValues v = readDialValues(global.path);
        QCOMPARE(v.entryNumber, entry);
        QCOMPARE(v.password, QStringLiteral("s3cret"));
        const std::optional<DialRequest> r = dialRequest(v, 2);
        QCOMPARE(r.has_value(), dials);
        if (!r)
            return;
        QCOMPARE(r->entry, entry);
        QCOMPARE(r->useStored, useStored == 1);
        QCOMPARE(r->phoneNumber, number);
        QCOMPARE(r->user, useStored ? QStringLiteral("dialer") : QString());
        QCOMPARE(r->password, useStored ? QStringLiteral("s3cret") : QString());
        QCOMPARE(r->domain, useStored ? QStringLiteral("corp") : QString());
    }

    void statusTexts_data()
    {
        QTest::addColumn<RasState>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << RasState::OpeningPort << "Opening Port";
        QTest::newRow("2") << RasState::UsingDevice << "Using Device: gsm - ttyUSB0";
        QTest::newRow("6") << RasState::AuthNotify << "Authentication Notification";
        QTest::newRow("8") << RasState::AuthCallback << "Authentication Call Back";
        QTest::newRow("10") << RasState::Projected << "Project";
        QTest::newRow("17") << RasState::WaitForCallback << "Waiting for Callback";
        QTest::newRow("connected") << RasState::Connected << "Connected!";
        QTest::newRow("disconnected") << RasState::Disconnected << "Disconnected!";
        QTest::newRow("nothing dialled") << RasState::NotConnected << "Not Connected";
        QTest::newRow("no manager") << RasState::NotActive << "Not Active";
    }
    void statusTexts()
    {
        QFETCH(RasState, state);
        QFETCH(QString, text);
        QCOMPARE(rasStatusText(state, QStringLiteral("gsm"), QStringLiteral("ttyUSB0")), text);
    }
};

class TestDialUpSession : public QObject {
    Q_OBJECT
private slots:
    // Each state shows its text; "Connected!" sets RasConnected, shows the address and closes after the pause.
    void progressUntilConnected()
    {
        GlobalFile global(rasSection(1, 1, 1));
        FakeConnectionManager m;
        m.book = {QStringLiteral("Office"), QStringLiteral("Mobile")};
        m.address = QStringLiteral("10.64.0.7");
        DialUpSession session(m);
        QCOMPARE(session.closeDelay(), 2000);
        session.setCloseDelay(20);
        QSignalSpy texts(&session, &DialUpSession::statusChanged);
        QSignalSpy closed(&session, &DialUpSession::closeRequested);

        QCOMPARE(session.start(global.path), DialUpSession::Start::Dialling);
        QCOMPARE(settings().RasEntries, m.book);
        QCOMPARE(m.dialled.size(), 1);
        QCOMPARE(m.dialled[0].phoneNumber, QStringLiteral("t5551234"));

        m.step(RasState::OpeningPort);
        m.step(RasState::UsingDevice, QStringLiteral("gsm"), QStringLiteral("ttyUSB0"));
        m.step(RasState::Authenticate);
        m.step(RasState::Projected);
        QCOMPARE(session.status(), QStringLiteral("Project"));
        QVERIFY(!settings().RasConnected);
        m.step(RasState::Connected);
        QVERIFY(settings().RasConnected);
        QCOMPARE(session.status(), QStringLiteral("Connected! Your IP address is 10.64.0.7"));
        QStringList shown;
        for (const QList<QVariant> &t : texts)
            shown << t.at(0).toString();
        QCOMPARE(shown, QStringList({"Opening Port", "Using Device: gsm - ttyUSB0", "Validating User/Password/Domain",
                                     "Project", "Connected! Your IP address is 10.64.0.7"}));
        QCOMPARE(closed.size(), 0);   // the pause first
        QVERIFY(closed.wait(1000));
        QCOMPARE(closed.size(), 1);
    }

    // A dial that never reaches "Connected!" keeps its last text and does not close.
    void neverConnectedStaysOpen()
    {
        GlobalFile global(rasSection(0, 0, 0));
        FakeConnectionManager m;
        m.book = {QStringLiteral("Office")};
        DialUpSession session(m);
        session.setCloseDelay(10);
        QSignalSpy closed(&session, &DialUpSession::closeRequested);
        session.start(global.path);
        m.step(RasState::Authenticate);
        m.step(RasState::Disconnected);
        QCOMPARE(session.status(), QStringLiteral("Disconnected!"));
        QVERIFY(!closed.wait(50));
        QVERIFY(!settings().RasConnected);
    }

    void refusedStarts_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("result");
        QTest::newRow("no connection manager") << false << 2 << 0 << int(DialUpSession::Start::NoManager);
        QTest::newRow("empty phone book") << true << 0 << 0 << int(DialUpSession::Start::NoEntry);
        QTest::newRow("entry number past the book") << true << 2 << 2 << int(DialUpSession::Start::NoEntry);
        QTest::newRow("negative entry number") << true << 2 << -1 << int(DialUpSession::Start::NoEntry);
    }
    // Nothing is dialled when there is nothing to dial with or nothing the entry number names.
    void refusedStarts()
    {
        QFETCH(bool, present);
        QFETCH(int, entries);
        QFETCH(int, entry);
        QFETCH(int, result);
        GlobalFile global(rasSection(1, 0, entry));
        FakeConnectionManager m;
        m.present = present;
        for (int i = 0; i < entries; ++i)
            m.book << QStringLiteral("entry %1").arg(i);
        DialUpSession session(m);
        QCOMPARE(int(session.start(global.path)), result);
        QVERIFY(m.dialled.isEmpty());
    }

    // Hanging up ends the connection the program dialled, once, and nothing it did not dial.
    void hangsUpOnlyItsOwn()
    {
        GlobalFile global(rasSection(0, 0, 1));
        FakeConnectionManager m;
        m.book = {QStringLiteral("Office"), QStringLiteral("Mobile")};
        DialUpSession session(m);
        session.hangUp();
        QVERIFY(m.ended.isEmpty());

        session.start(global.path);
        m.step(RasState::Connected);
        QVERIFY(settings().RasConnected);
        DialUpSession other(m);   // another window over the same manager
        other.hangUp();
        QCOMPARE(m.ended, QList<int>{1});
        QVERIFY(!settings().RasConnected);
        session.hangUp();
        QCOMPARE(m.ended, QList<int>{1});
    }

    // The dial reads the global file and never writes it: the file with the password stays 0600.
    void globalFileUntouched()
    {
        GlobalFile global(rasSection(1, 1, 0));
        const QByteArray before = IniFile(global.path).toBytes();
        FakeConnectionManager m;
        m.book = {QStringLiteral("Office")};
        DialUpSession session(m);
        session.start(global.path);
        m.step(RasState::Connected);
        session.hangUp();
        QCOMPARE(QFileInfo(global.path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(IniFile(global.path).toBytes(), before);
    }
};

class TestNmcli : public QObject {
    Q_OBJECT
private slots:
    void profilesInNmcliOrder()
    {
        const QList<nmcli::Profile> p
            = nmcli::parseProfiles("Office\\:VPN:3f0e-1:vpn\nWired connection 1:77aa-2:802-3-ethernet\n\nbroken\n");
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].name, QStringLiteral("Office:VPN"));
        QCOMPARE(p[0].uuid, QStringLiteral("3f0e-1"));
        QCOMPARE(p[1].name, QStringLiteral("Wired connection 1"));
        QCOMPARE(p[1].type, QStringLiteral("802-3-ethernet"));
        QCOMPARE(nmcli::splitTerse(QStringLiteral("a\\\\:b\\:c:")), QStringList({"a\\", "b:c", ""}));
    }

    void monitorLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("state");   // -1: not a device state
        QTest::newRow("prepare") << "ttyUSB0: connecting (prepare)" << "ttyUSB0" << int(RasState::UsingDevice);
        QTest::newRow("configuring") << "eth0: connecting (configuring)" << "eth0" << int(RasState::DeviceConnected);
        QTest::newRow("secrets") << "wlan0: connecting (need authentication)" << "wlan0" << int(RasState::Authenticate);
        QTest::newRow("ip") << "ppp0: connecting (getting IP configuration)" << "ppp0" << int(RasState::Projected);
        QTest::newRow("connected") << "eth0: connected" << "eth0" << int(RasState::Connected);
        QTest::newRow("failed") << "wlan0: connection failed" << "wlan0" << int(RasState::Disconnected);
        QTest::newRow("profile used") << "eth0: using connection 'Wired connection 1'" << "" << -1;
        QTest::newRow("manager state") << "Networkmanager is now in the 'connected' state" << "" << -1;
        QTest::newRow("primary") << "'Mobile' is now the primary connection" << "" << -1;
        QTest::newRow("profile changed") << "Mobile: connection profile changed" << "" << -1;
    }
    void monitorLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, device);
        QFETCH(int, state);
        const std::optional<nmcli::MonitorLine> m = nmcli::parseMonitorLine(line);
        QCOMPARE(m.has_value(), state >= 0);
        if (m) {
            QCOMPARE(m->device, device);
            QCOMPARE(int(m->state), state);
        }
    }

    void address_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("address");
        QTest::newRow("get") << QByteArray("192.168.1.20/24 | 10.0.0.1/8\n") << "192.168.1.20";
        QTest::newRow("terse fields") << QByteArray("IP4.ADDRESS[1]:10.64.0.7/32\nIP4.ADDRESS[2]:10.1.1.1/8\n")
                                      << "10.64.0.7";
        QTest::newRow("none") << QByteArray("\n") << "";
    }
    void address()
    {
        QFETCH(QByteArray, out);
        QFETCH(QString, address);
        QCOMPARE(nmcli::parseAddress(out), address);
    }

    void storedValuesByType()
    {
        QCOMPARE(nmcli::secretsFor(QStringLiteral("gsm"), QStringLiteral("pw")), QByteArray("gsm.password:pw\n"));
        QCOMPARE(nmcli::secretsFor(QStringLiteral("vpn"), QStringLiteral("pw")), QByteArray("vpn.secrets.password:pw\n"));
        QVERIFY(nmcli::secretsFor(QStringLiteral("802-3-ethernet"), QStringLiteral("pw")).isEmpty());
        // A line break would add a line of its own to the secrets file.
        QVERIFY(nmcli::secretsFor(QStringLiteral("gsm"), QStringLiteral("pw\ngsm.apn:x")).isEmpty());
        QCOMPARE(nmcli::storedValuesFor(QStringLiteral("gsm"), QStringLiteral("u"), QStringLiteral("t123")),
                 QStringList({"gsm.username", "u", "gsm.number", "t123"}));
        QCOMPARE(nmcli::storedValuesFor(QStringLiteral("pppoe"), QStringLiteral("u"), QStringLiteral("t123")),
                 QStringList({"pppoe.username", "u"}));
        QVERIFY(nmcli::storedValuesFor(QStringLiteral("802-3-ethernet"), QStringLiteral("u"), QStringLiteral("1"))
                    .isEmpty());
    }

    void dialsThroughNmcli_data()
    {
        QTest::addColumn<int>("upExit");
        QTest::addColumn<int>("finalState");
        QTest::newRow("comes up") << 0 << int(RasState::Connected);
        QTest::newRow("activation fails") << 4 << int(RasState::Disconnected);
    }
    // The whole dial against a stand-in nmcli: the argument lists, the monitor's steps,
    // the result of "connection up", the address, the hang-up; the password never on a command line.
    void dialsThroughNmcli()
    {
        QFETCH(int, upExit);
        QFETCH(int, finalState);
        QTemporaryDir dir;
        const QString log = dir.path() + QStringLiteral("/calls");
        qputenv("NMCLI_LOG", QFile::encodeName(log));
        qputenv("NMCLI_UP_EXIT", QByteArray::number(upExit));
        NmcliConnectionManager m(kData + QStringLiteral("/nmcli"));
        QVERIFY(m.available());
        QCOMPARE(m.entries(), QStringList({"Office:VPN", "Mobile"}));

        QList<int> states;
        connect(&m, &ConnectionManager::info, this, [&] { states << int(m.state()); });
        DialRequest r;
        r.entry = 1;
        r.useStored = true;
        r.user = QStringLiteral("dialer");
        r.password = QStringLiteral("s3cret");
        r.phoneNumber = QStringLiteral("t5551234");
        m.dial(r);
        QTRY_VERIFY_WITH_TIMEOUT(states.contains(finalState), 5000);
        QVERIFY(states.contains(int(RasState::UsingDevice)));
        QVERIFY(!states.contains(int(RasState::DeviceConnected)));   // another device's step
        QCOMPARE(states.first(), int(RasState::OpeningPort));
        if (upExit == 0)
            QCOMPARE(m.ipAddress(), QStringLiteral("10.64.0.7"));
        m.hangUp();
        const auto readLog = [&log] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains("connection down"), 5000);
        const QByteArray calls = readLog();
        QVERIFY2(calls.contains("connection modify --temporary uuid uuid-2 gsm.username dialer gsm.number t5551234\n"),
                 calls.constData());
        QVERIFY2(calls.contains("connection up uuid uuid-2 passwd-file "), calls.constData());
        QVERIFY2(calls.contains("mode 600\n"), calls.constData());
        QVERIFY2(calls.contains("connection down uuid uuid-2\n"), calls.constData());
        QVERIFY2(!calls.contains("s3cret"), calls.constData());
        qunsetenv("NMCLI_LOG");
        qunsetenv("NMCLI_UP_EXIT");
    }

    // The real NetworkManager, where this machine has one: its phone book can be read.
    void realNetworkManager()
    {
        NmcliConnectionManager m;
        if (!m.available())
            QSKIP("NetworkManager is not running here (no nmcli, or its daemon is down): the real one was not asked");
        const QStringList book = m.entries();
        for (const QString &name : book)
            QVERIFY(!name.isEmpty());
    }
};

ONDREL_TEST_CLASS(TestDialValues)
ONDREL_TEST_CLASS(TestDialUpSession)
ONDREL_TEST_CLASS(TestNmcli)
#include "tst_dialup.moc"
