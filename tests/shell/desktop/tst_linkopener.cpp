#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/windows/WindowRegistry.h"
#include "shell/desktop/LinkOpener.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace ondrel;
using ondrel::test::ScriptedDialogs;

// Links wait for a logged-in user and for open dialogs, then open their window
// with the composing window's arguments; a link nobody can open is reported.
class TestLinkOpener : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        settings().LoggedIn = false;
    }
    void cleanup()
    {
        WindowRegistry::instance().clear();
        settings().LoggedIn = false;
    }
    void waitsForLoginThenOpens();
    void waitsForModalDialog();
    void reportsWhatCannotOpen();
    void newsServerOfTheLink();
};

namespace {
struct Opened {
    QString cls;
    QVariantMap args;
};

void registerRecorder(const QString &cls, QList<Opened> *log)
{
    WindowRegistry::instance().registerFactory(cls, [cls, log](const WindowArgs &args) {
        log->append({cls, args});
        return new QWidget;
    });
}
} // namespace

void TestLinkOpener::waitsForLoginThenOpens()
{
    QList<Opened> log;
    registerRecorder("TFWriting", &log);
    registerRecorder("TFIndexNN", &log);
    LinkOpener opener;
    opener.add({"mailto:a@b?subject=Hi&body=x%0D%0Ay", "news:test.alpha"});
    QTest::qWait(600);
    QVERIFY(log.isEmpty()); // nobody logged in yet
    QCOMPARE(opener.pending(), 2);
    settings().LoggedIn = true;
    QTRY_COMPARE(log.size(), 2);
    QCOMPARE(log[0].cls, QStringLiteral("TFWriting"));
    QCOMPARE(log[0].args.value("to").toString(), QStringLiteral("a@b"));
    QCOMPARE(log[0].args.value("subject").toString(), QStringLiteral("Hi"));
    QCOMPARE(log[0].args.value("body").toString(), QStringLiteral("x\ny"));
    QCOMPARE(log[1].cls, QStringLiteral("TFIndexNN"));
    QCOMPARE(log[1].args.value("group").toString(), QStringLiteral("test.alpha"));
    QCOMPARE(opener.pending(), 0);
    for (int h : WindowRegistry::instance().windowsOfClass())
        delete WindowRegistry::instance().window(h);
}

void TestLinkOpener::waitsForModalDialog()
{
    QList<Opened> log;
    registerRecorder("TFWriting", &log);
    settings().LoggedIn = true;
    LinkOpener opener;
    QDialog modal;
    int openedWhileModal = -1;
    QTimer::singleShot(0, &modal, [&] {
        opener.add({"mailto:a@b"});
        QTest::qWait(600);
        openedWhileModal = int(log.size());
        modal.accept();
    });
    modal.exec();
    QCOMPARE(openedWhileModal, 0);
    QTRY_COMPARE(log.size(), 1);
    for (int h : WindowRegistry::instance().windowsOfClass())
        delete WindowRegistry::instance().window(h);
}

void TestLinkOpener::reportsWhatCannotOpen()
{
    ScriptedDialogs dialogs;
    settings().LoggedIn = true;
    LinkOpener opener;
    opener.add({"mailto:a@b?subject=x%0D%0ABcc:%20spy@x", "news:misc"});
    QTRY_COMPARE(dialogs.messages().size(), 2);
    QVERIFY(dialogs.messages().at(0).startsWith("The link was refused: mailto:a@b"));
    QVERIFY(dialogs.messages().at(0).contains("subject"));
    QCOMPARE(dialogs.messages().at(1), QStringLiteral("This link cannot be opened here: news:misc"));
}

// A group on another server is not opened on ours under the same name; the
// configured server, named in any case and with its port, is.
void TestLinkOpener::newsServerOfTheLink()
{
    ScriptedDialogs dialogs;
    QList<Opened> log;
    registerRecorder("TFIndexNN", &log);
    settings().LoggedIn = true;
    settings().NewsHost = QStringLiteral("news.example.org");
    settings().NewsPort = 10119;
    LinkOpener opener;
    opener.add({"news://other.example.org/misc", "news://news.example.org:119/misc",
                "news://NEWS.example.org:10119/test.alpha", "news://news.example.org/test.beta"});
    QTRY_COMPARE(log.size(), 2);
    QTRY_COMPARE(opener.pending(), 0);
    QCOMPARE(log[0].args.value("group").toString(), QStringLiteral("test.alpha"));
    QCOMPARE(log[1].args.value("group").toString(), QStringLiteral("test.beta"));
    QCOMPARE(dialogs.messages(),
             (QStringList{"This link names a news server other than yours: news://other.example.org/misc",
                          "This link names a news server other than yours: news://news.example.org:119/misc"}));
    for (int h : WindowRegistry::instance().windowsOfClass())
        delete WindowRegistry::instance().window(h);
}

ONDREL_TEST_CLASS(TestLinkOpener)
#include "tst_linkopener.moc"
