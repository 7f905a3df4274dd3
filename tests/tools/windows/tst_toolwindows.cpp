#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "platform/Hourglass.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"
#include "tools/EchoQuery.h"
#include "tools/FingerQuery.h"
#include "tools/NameLookup.h"
#include "tools/SystemClock.h"
#include "tools/windows/TFEcho.h"
#include "tools/windows/TFFinger.h"
#include "tools/windows/TFNSLookup.h"
#include "tools/windows/TFTimeServer.h"
#include "tools/TimeQuery.h"
#include "tools/windows/ToolWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QShowEvent>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "ToolTestSupport.h"

using namespace ondrel;
using namespace ondrel::test;

class TestNameLookup : public QObject {
    Q_OBJECT
private slots:
    void direction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reverse");
        QTest::newRow("dotted address") << "127.0.0.1" << true;
        QTest::newRow("name") << "localhost" << false;
        QTest::newRow("digits and a letter") << "10.0.0.1a" << false;
        QTest::newRow("IPv6 text") << "::1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void direction()
    {
        QFETCH(QString, text);
        QFETCH(bool, reverse);
        QCOMPARE(NameLookup::isReverse(text), reverse);
    }

    void resolvesBothWays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("forward") << "localhost" << "127.0.0.1";
        QTest::newRow("reverse") << "127.0.0.1" << "localhost";
    }
    void resolvesBothWays()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        ScriptedDialogs dialogs;
        TFNSLookup w;
        QSignalSpy done(w.CSNSLookup, &NameLookup::finished);
        w.EIP->setText(text);
        w.BOkClick();
        QVERIFY(!w.BOk->isEnabled());
        QVERIFY(done.wait(10000));
        QCOMPARE(w.EResult->text(), result);
        QVERIFY(w.BOk->isEnabled());
        QCOMPARE(Hourglass::depth(), 0);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void failureShownResultEmpty()
    {
        ScriptedDialogs dialogs;
        TFNSLookup w;
        QSignalSpy failed(w.CSNSLookup, &NameLookup::failed);
        // A name the resolver refuses before asking any name server (no traffic leaves the machine).
        w.EIP->setText(QStringLiteral("no such host"));
        w.BOkClick();
        QVERIFY(failed.wait(20000));
        QVERIFY(w.EResult->text().isEmpty());
        QVERIFY(w.BOk->isEnabled());
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(Hourglass::depth(), 0);
    }
};

// ---------------------------------------------------------------------------

class TestToolWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { WindowRegistry::instance().clear(); }

    void factoriesOpenTheFourWindows()
    {
        UserFile user;
        registerToolWindows();
        for (const char *name : {"TFFinger", "TFNSLookup", "TFEcho", "TFTimeServer"}) {
            std::unique_ptr<QWidget> w(WindowRegistry::instance().create(QString::fromLatin1(name)));
            QVERIFY2(w, name);
            QCOMPARE(w->objectName(), QString::fromLatin1(name));
            QCOMPARE(WindowRegistry::instance().single(QString::fromLatin1(name)), w.get());
        }
    }

    void fingerWindowQueryAndHistory()
    {
        UserFile user("[fingerserver]\nentry1=carol@old.test\nentry2=\nentry3=dave@other.test\n");
        settings().FingerPort = 10079;
        ScriptedDialogs dialogs;
        auto *socket = manualSocket();
        TFFinger w(socket);
        QCOMPARE(w.windowTitle(), Strings::text(166));
        QCOMPARE(w.BFinger->text(), Strings::text(76));
        QCOMPARE(w.CBMemo->count(), 2);

        w.CBMemoChange(1);
        QCOMPARE(w.CBUser->currentText(), QStringLiteral("dave"));
        QCOMPARE(w.CBHost->currentText(), QStringLiteral("other.test"));

        w.CBHost->setCurrentText(QStringLiteral("finger.test"));
        w.CBUser->setCurrentText(QStringLiteral("bob"));
        w.BFingerClick();
        QVERIFY(!w.BFinger->isEnabled());
        QCOMPARE(socket->port(), QStringLiteral("10079"));
        QVERIFY(w.CBMemo->findText(QStringLiteral("bob@finger.test")) >= 0);
        QCOMPARE(w.CBMemo->currentIndex(), -1);
        QCOMPARE(user.value("fingerserver", "entry1"), QStringLiteral("bob@finger.test"));
        QCOMPARE(user.value("fingerserver", "entry2"), QStringLiteral("carol@old.test"));
        QCOMPARE(user.value("fingerserver", "entry3"), QStringLiteral("dave@other.test"));

        socket->connectNow();
        QCOMPARE(socket->written(), QByteArray("bob\n"));
        socket->serverSends("Login: bob\r\n");
        QCOMPARE(w.EMemo->toPlainText(), QStringLiteral("Login: bob\n"));
        socket->serverCloses();
        QVERIFY(w.BFinger->isEnabled());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void returnStartsTheQuery()
    {
        // Typed into the real controls: Return in the host box starts the query, as OK would.
        UserFile user;
        ScriptedDialogs dialogs;
        auto *socket = manualSocket();
        TFEcho w(socket);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.CBHost->setFocus();
        QTest::keyClicks(w.CBHost, QStringLiteral("echo.test"));
        QTest::keyClick(w.CBHost, Qt::Key_Return);
        QCOMPARE(socket->openCount, 1);
        QCOMPARE(socket->address(), QStringLiteral("echo.test"));
        QVERIFY(!w.BOk->isEnabled());
        QTest::keyClick(w.CBHost, Qt::Key_Return); // a running query: nothing more
        QCOMPARE(socket->openCount, 1);
        auto *fingerSocket = manualSocket();
        TFFinger f(fingerSocket);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClicks(f.CBHost, QStringLiteral("finger.test"));
        QTest::keyClick(f.CBUser, Qt::Key_Enter);
        QCOMPARE(fingerSocket->openCount, 1);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void historyKeepsTheLastFive()
    {
        UserFile user("[echoserver]\nserver1=a\nserver2=b\nserver3=c\nserver4=d\nserver5=e\n");
        ScriptedDialogs dialogs;
        auto *socket = manualSocket();
        TFEcho w(socket);
        QCOMPARE(w.CBHost->count(), 5);
        w.CBHost->setCurrentText(QStringLiteral("f"));
        w.BOkClick();
        const QStringList expected{"f", "a", "b", "c", "d"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(user.value("echoserver", QStringLiteral("server%1").arg(i + 1)), expected[i]);
        socket->connectNow();
        socket->serverSends(socket->takeWritten());
        QVERIFY(w.ETime->text().endsWith(QStringLiteral(" ms")));
        QVERIFY(w.BOk->isEnabled());
    }

    void historyOnlyInTheUsersOwnFile_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("written");
        QTest::newRow("logged-in user's profile") << "own" << true;
        QTest::newRow("login cancelled: the global file") << "global" << false;
        QTest::newRow("one file for all users (-i)") << "shared" << false;
        QTest::newRow("login not accepted yet") << "unverified" << false;
        QTest::newRow("profile file is the global file") << "same" << false;
    }
    void historyOnlyInTheUsersOwnFile()
    {
        QFETCH(QString, situation);
        QFETCH(bool, written);
        UserFile file("[echoserver]\nserver1=a\n");
        Settings &s = settings();
        if (situation == u"global") {
            // The state after a cancelled login: no user, the settings read from the global file.
            s.UserName.clear();
            s.UserDir.clear();
            s.UserIniPath.clear();
            s.LoggedIn = false;
            s.GlobalIniPath = file.path;
        } else if (situation == u"shared") {
            s.IniOverridePath = file.path;
        } else if (situation == u"unverified") {
            s.LoggedIn = false;
        } else if (situation == u"same") {
            s.GlobalIniPath = file.path;
        }
        const QByteArray before = file.bytes();
        ScriptedDialogs dialogs;
        TFEcho w(manualSocket());
        QCOMPARE(w.CBHost->count(), 1);
        w.CBHost->setCurrentText(QStringLiteral("echo.test"));
        w.BOkClick();
        QCOMPARE(w.CBHost->count(), 2);
        QVERIFY(dialogs.messages().isEmpty());
        if (written) {
            QCOMPARE(file.value("echoserver", "server1"), QStringLiteral("echo.test"));
            QCOMPARE(file.value("echoserver", "server2"), QStringLiteral("a"));
        } else {
            QCOMPARE(file.bytes(), before);
        }
    }

    void timeWindowKeepsTheZoneWhenRestored()
    {
        UserFile user;
        settings().TimeGMT = -2;
        settings().TimeDST = true;
        ScriptedDialogs dialogs;
        ClockRecorder clock;
        auto *socket = manualSocket();
        TFTimeServer w(socket);
        w.show();
        QCOMPARE(w.SEGMT->value(), -2);
        w.SEGMT->setValue(5);
        w.CBDST->setChecked(false);
        // Back from minimised: the window system sends a spontaneous show event.
        QShowEvent restored;
        QSpontaneKeyEvent::setSpontaneous(&restored);
        qApp->notify(&w, &restored); // sendEvent() would clear the spontaneous mark
        QCOMPARE(w.SEGMT->value(), 5);
        QVERIFY(!w.CBDST->isChecked());
        w.CBTimeServer->setCurrentText(QStringLiteral("time.test"));
        w.BOkClick();
        socket->connectNow();
        socket->serverSends(QByteArray::fromHex("B73BEAF0"));
        QCOMPARE(w.ETimeIs->text(), QStringLiteral("17:34:56"));
    }

    void timeWindowShowsTheTime_data()
    {
        QTest::addColumn<bool>("sharedIni");
        QTest::newRow("own file") << false;
        QTest::newRow("started with -i") << true;
    }
    void timeWindowShowsTheTime()
    {
        QFETCH(bool, sharedIni);
        UserFile user;
        settings().TimeGMT = -2;
        settings().TimeDST = true;
        if (sharedIni)
            settings().IniOverridePath = QStringLiteral("/somewhere/ondrel.ini");
        ScriptedDialogs dialogs;
        ClockRecorder clock;
        auto *socket = manualSocket();
        TFTimeServer w(socket);
        w.show();
        QCOMPARE(w.SEGMT->value(), -2);
        QVERIFY(w.CBDST->isChecked());
        QCOMPARE(w.SEGMT->isHidden(), sharedIni);
        QCOMPARE(w.CBDST->isHidden(), sharedIni);
        w.CBTimeServer->setCurrentText(QStringLiteral("time.test"));
        w.BOkClick();
        // A configuration file shared by all users keeps no tool history.
        QCOMPARE(user.value("timeserver", "server1"), sharedIni ? QString() : QStringLiteral("time.test"));
        socket->connectNow();
        socket->serverSends(QByteArray::fromHex("B73BEAF0"));
        QCOMPARE(w.ETimeIs->text(), QStringLiteral("11:34:56"));
        QVERIFY(clock.set.isEmpty());
        QVERIFY(w.BOk->isEnabled());
    }
};

ONDREL_TEST_CLASS(TestNameLookup)
ONDREL_TEST_CLASS(TestToolWindows)

#include "tst_toolwindows.moc"
