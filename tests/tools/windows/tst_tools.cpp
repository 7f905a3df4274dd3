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

using namespace ondrel;
using namespace ondrel::test;

namespace {

QList<int> cuts(const QString &s)
{
    QList<int> out;
    for (const QString &p : s.split(u',', Qt::SkipEmptyParts))
        out << p.toInt();
    return out;
}

// Completes the pending open of socket (the conversation asked for it).
FakeSocket *connected(ClientSocket *socket)
{
    auto *s = static_cast<FakeSocket *>(socket);
    s->connectNow();
    return s;
}

FakeSocket *manualSocket()
{
    auto *s = new FakeSocket;
    s->autoConnect = false;
    return s;
}

QByteArray numberedLines(int from, int to)
{
    QByteArray out;
    for (int i = from; i <= to; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    return out;
}

QStringList warning()
{
    return {QStringLiteral(" "), Strings::text(413), Strings::text(414), QStringLiteral(" ")};
}

// No test of this program may set the real clock: outside a ClockRecorder the setter refuses.
const bool clockGuarded = [] {
    installClockSetter([](qint64) { return QStringLiteral("the clock is not set in tests"); });
    return true;
}();

// Records every clock the time tool asks to set.
struct ClockRecorder {
    QList<qint64> set;
    QString answer;
    ClockSetter previous = clockSetter();
    ClockRecorder()
    {
        installClockSetter([this](qint64 s) {
            set << s;
            return answer;
        });
    }
    ~ClockRecorder() { installClockSetter(previous); }
};

// The profile file of a logged-in user in a temporary folder, open as settings().UserIni.
struct UserFile {
    QTemporaryDir dir;
    QString path;
    explicit UserFile(const QByteArray &contents = {})
    {
        resetSettings();
        path = dir.path() + QStringLiteral("/ondrel.ini");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
        f.close();
        Settings &s = settings();
        s.UserName = QStringLiteral("bob");
        s.UserDir = dir.path();
        s.UserIniPath = path;
        s.GlobalIniPath = dir.path() + QStringLiteral("/program/ondrel.ini");
        s.LoggedIn = true;
        s.UserIni = std::make_unique<IniFile>(path);
    }
    ~UserFile() { resetSettings(); }
    QString value(const QString &section, const QString &key) const { return IniFile(path).value(section, key); }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// ---------------------------------------------------------------------------

class TestFingerQuery : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }

    void sendsUserWithLfAlone()
    {
        ScriptedDialogs dialogs;
        FingerQuery q(manualSocket());
        QVERIFY(q.start(QStringLiteral("finger.test"), 79, QStringLiteral("alice")));
        QCOMPARE(q.socket()->address(), QStringLiteral("finger.test"));
        QCOMPARE(q.socket()->port(), QStringLiteral("79"));
        QCOMPARE(q.socket()->timeOut(), 30);
        FakeSocket *s = connected(q.socket());
        QCOMPARE(s->written(), QByteArray("alice\n"));
    }

    void refusesLineBreaksInTheUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("LF inside") << QStringLiteral("al\nice");
        QTest::newRow("CR LF smuggled") << QStringLiteral("alice\r\n/W root");
        QTest::newRow("trailing CR") << QStringLiteral("alice\r");
    }
    void refusesLineBreaksInTheUser()
    {
        QFETCH(QString, user);
        ScriptedDialogs dialogs;
        auto *socket = manualSocket();
        FingerQuery q(socket);
        QVERIFY(!q.start(QStringLiteral("finger.test"), 79, user));
        QCOMPARE(socket->openCount, 0);
        QCOMPARE(dialogs.messages(), QStringList{Strings::text(18)});
    }

    void answerSplitAnywhereEndsAtClose_data()
    {
        QTest::addColumn<QString>("cutAt");
        QTest::newRow("one receive") << QString();
        QTest::newRow("inside CR LF") << QStringLiteral("6");
        QTest::newRow("every few bytes") << QStringLiteral("1,2,3,9,10,15,21");
    }
    void answerSplitAnywhereEndsAtClose()
    {
        QFETCH(QString, cutAt);
        ScriptedDialogs dialogs;
        FingerQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("h"), 79, QStringLiteral("bob"));
        FakeSocket *s = connected(q.socket());
        s->serverSendsAt("Login: bob\r\nName: Bob\r\nNo mail.\r\n", cuts(cutAt));
        QCOMPARE(finished.size(), 0);
        s->serverCloses();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(q.lines(), (QStringList{"Login: bob", "Name: Bob", "No mail.", ""}));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(Hourglass::depth(), 0);
    }

    void memoClearedWhenFull_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("firstKept"); // 0: not cleared
        QTest::newRow("200 lines fit") << 200 << 100000 << 0;
        QTest::newRow("200 lines in 7-byte pieces") << 200 << 7 << 0;
        QTest::newRow("201 lines") << 201 << 100000 << 201;
        QTest::newRow("250 lines, one receive") << 250 << 100000 << 201;
        QTest::newRow("250 lines, 2000-byte blocks") << 250 << 2000 << 201;
        QTest::newRow("250 lines, 7-byte pieces") << 250 << 7 << 201;
        // After the first clearing the warning counts: 4 + 196 lines fill the memo again.
        QTest::newRow("450 lines, cleared twice") << 450 << 2000 << 397;
    }
    void memoClearedWhenFull()
    {
        // The memo takes 200 lines; the line after the 200th clears it, the
        // warning is written and the rest follows. No line is lost or cut.
        QFETCH(int, lineCount);
        QFETCH(int, pieceSize);
        QFETCH(int, firstKept);
        QStringList memo;
        const QByteArray answer = numberedLines(1, lineCount);
        for (qsizetype i = 0; i < answer.size(); i += pieceSize)
            FingerQuery::appendToMemo(memo, answer.mid(i, pieceSize));
        QStringList expected = firstKept ? warning() : QStringList{};
        for (int i = firstKept ? firstKept : 1; i <= lineCount; ++i)
            expected << QStringLiteral("line %1").arg(i);
        expected << QString();
        QCOMPARE(memo, expected);
    }

    void longLineWrapsAt255()
    {
        QStringList memo;
        FingerQuery::appendToMemo(memo, QByteArray(300, 'x') + "\r\n");
        QCOMPARE(memo, (QStringList{QString(255, u'x'), QString(45, u'x'), QString()}));
    }

    void timeOuts_data()
    {
        QTest::addColumn<bool>("watchdog");
        QTest::newRow("watchdog") << true;
        QTest::newRow("component count-down") << false;
    }
    void timeOuts()
    {
        QFETCH(bool, watchdog);
        ScriptedDialogs dialogs;
        settings().TimeOut = watchdog ? 30 : 600000;
        FingerQuery q(manualSocket());
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("h"), 79, QStringLiteral("bob"));
        FakeSocket *s = connected(q.socket());
        s->serverSends("partial");
        if (watchdog)
            QVERIFY(failed.wait(2000));
        else
            s->fireTimeOut();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(dialogs.questions(), QStringList{Strings::text(3)});
        QCOMPARE(dialogs.questionKinds, QList<Dialogs::Kind>{Dialogs::Kind::Information});
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(!s->isConnected());
        QCOMPARE(Hourglass::depth(), 0);
    }

    void refusedConnectionShowsItsText()
    {
        ScriptedDialogs dialogs;
        auto *socket = new FakeSocket;
        socket->failNextOpen(QStringLiteral("Connection refused"));
        FingerQuery q(socket);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("h"), 79, QStringLiteral("bob"));
        QVERIFY(failed.wait(1000));
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Connection refused")});
        QCOMPARE(Hourglass::depth(), 0);
    }
};

// ---------------------------------------------------------------------------

class TestEchoQuery : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("default probe, one piece") << QByteArray() << 100;
        QTest::newRow("default probe, two pieces") << QByteArray() << 3;
        QTest::newRow("long text across receives") << QByteArray(5000, 'e') + "\r\n" << 255;
        QTest::newRow("long text, odd pieces") << QByteArray(1000, 'z') << 7;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, probe);
        QFETCH(int, pieceSize);
        ScriptedDialogs dialogs;
        EchoQuery q(manualSocket());
        if (!probe.isEmpty())
            q.setProbe(probe);
        QSignalSpy finished(&q, &Conversation::finished);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        QCOMPARE(s->written(), q.probe());
        QTest::qWait(20);
        const QByteArray back = s->takeWritten();
        for (qsizetype i = 0; i < back.size(); i += pieceSize) {
            QCOMPARE(finished.size(), 0);
            s->serverSends(back.mid(i, pieceSize));
        }
        QCOMPARE(finished.size(), 1);
        QVERIFY(q.elapsedMs() >= 20);
        QCOMPARE(q.resultText(), QString::number(q.elapsedMs()) + QStringLiteral(" ms"));
        QVERIFY(!s->isConnected());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void defaultProbe() { QCOMPARE(EchoQuery::defaultProbe(), QByteArray("echo\r\n")); }

    void serverClosingFirst()
    {
        ScriptedDialogs dialogs;
        EchoQuery q(manualSocket());
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        s->serverSends("ec");
        s->serverCloses();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(dialogs.messages(), QStringList{Strings::text(278)});
        QCOMPARE(Hourglass::depth(), 0);
    }

    void answerLongerThanTheProbeFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("one chunk") << QByteArray("ECHO\r\n!") << 100;
        QTest::newRow("byte by byte") << QByteArray("echo\n\r\n") << 1;
        QTest::newRow("a server that keeps sending") << QByteArray(100000, 'x') << 255;
    }
    void answerLongerThanTheProbeFails()
    {
        // Every receive restarts the watchdog: an answer that outgrew the probe must end the query itself.
        QFETCH(QByteArray, answer);
        QFETCH(int, pieceSize);
        ScriptedDialogs dialogs;
        settings().TimeOut = 600000;
        EchoQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        for (qsizetype i = 0; i < answer.size() && s->isConnected(); i += pieceSize)
            s->serverSends(answer.mid(i, pieceSize));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(dialogs.messages(), QStringList{Strings::text(9)});
        QVERIFY(!s->isConnected());
        QCOMPARE(Hourglass::depth(), 0);
    }

    void wrongAnswerEndsByTimeOut()
    {
        ScriptedDialogs dialogs;
        settings().TimeOut = 30;
        EchoQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("echo.test"), 7);
        FakeSocket *s = connected(q.socket());
        s->serverSends("ECHO\r\n");
        QVERIFY(failed.wait(2000));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(dialogs.questions(), QStringList{Strings::text(3)});
    }
};

// ---------------------------------------------------------------------------

class TestTimeQuery : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void cleanup() { resetSettings(); }

    void convert_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("gmt");
        QTest::addColumn<bool>("dst");
        QTest::addColumn<QString>("shown");
        const quint32 june1997 = 0xB73BEAF0; // 1997-06-01 12:34:56 GMT, high bit set
        QTest::newRow("GMT") << june1997 << 0 << false << "12:34:56";
        QTest::newRow("daylight saving") << june1997 << 0 << true << "13:34:56";
        QTest::newRow("GMT-2") << june1997 << -2 << false << "10:34:56";
        QTest::newRow("GMT+12 with DST wraps") << june1997 << 12 << true << "01:34:56";
        QTest::newRow("GMT-12 before midnight") << quint32(2208988800u + 3600) << -12 << false << "13:00:00";
        QTest::newRow("before 1970") << quint32(2208988800u - 1) << 0 << false << "23:59:59";
    }
    void convert()
    {
        QFETCH(quint32, count);
        QFETCH(int, gmt);
        QFETCH(bool, dst);
        QFETCH(QString, shown);
        QCOMPARE(TimeQuery::convert(count, gmt, dst).time().toString(QStringLiteral("HH:mm:ss")), shown);
    }

    void fourBytesSplitAnywhere_data()
    {
        QTest::addColumn<QString>("cutAt");
        QTest::addColumn<bool>("closes");
        QTest::newRow("one receive, close") << QString() << true;
        QTest::newRow("byte by byte") << QStringLiteral("1,2,3") << true;
        QTest::newRow("3 + 1, no close") << QStringLiteral("3") << false;
    }
    void fourBytesSplitAnywhere()
    {
        QFETCH(QString, cutAt);
        QFETCH(bool, closes);
        ScriptedDialogs dialogs;
        ClockRecorder clock;
        TimeQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        q.start(QStringLiteral("time.test"), 37, 0, false, false);
        QCOMPARE(q.socket()->timeOut(), 0);
        FakeSocket *s = connected(q.socket());
        s->serverSendsAt(QByteArray::fromHex("B73BEAF0"), cuts(cutAt));
        if (closes)
            s->serverCloses();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(q.resultText(), QStringLiteral("12:34:56"));
        QCOMPARE(q.result().utcSeconds, qint64(865168496));
        QVERIFY(clock.set.isEmpty());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void shortAnswerIsAnError()
    {
        ScriptedDialogs dialogs;
        TimeQuery q(manualSocket());
        QSignalSpy finished(&q, &Conversation::finished);
        QSignalSpy failed(&q, &Conversation::failed);
        q.start(QStringLiteral("time.test"), 37, 0, false, true);
        FakeSocket *s = connected(q.socket());
        s->serverSends(QByteArray::fromHex("B73B"));
        s->serverCloses();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(dialogs.messages(), QStringList{Strings::text(9)});
    }

    void setsTheClockOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("setClock");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not asked") << false << QString();
        QTest::newRow("asked") << true << QString();
        QTest::newRow("asked, refused") << true << QStringLiteral("no rights");
    }
    void setsTheClockOnlyWhenAsked()
    {
        QFETCH(bool, setClock);
        QFETCH(QString, refusal);
        ScriptedDialogs dialogs;
        ClockRecorder clock;
        clock.answer = refusal;
        TimeQuery q(manualSocket());
        q.start(QStringLiteral("time.test"), 37, 3, true, setClock);
        connected(q.socket())->serverSends(QByteArray::fromHex("B73BEAF0"));
        QCOMPARE(clock.set, setClock ? QList<qint64>{865168496} : QList<qint64>{});
        QCOMPARE(dialogs.messages(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    }
};

// ---------------------------------------------------------------------------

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

ONDREL_TEST_CLASS(TestFingerQuery)
ONDREL_TEST_CLASS(TestEchoQuery)
ONDREL_TEST_CLASS(TestTimeQuery)
ONDREL_TEST_CLASS(TestNameLookup)
ONDREL_TEST_CLASS(TestToolWindows)

#include "tst_tools.moc"
