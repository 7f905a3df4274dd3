#include "Pop3WindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/pop3/Pop3Session.h"
#include "servers/windows/ServerWindows.h"
#include "servers/windows/pop3/TFIndex.h"
#include "store/windows/grid/TColorStringGrid.h"

#include "platform/windows/WindowRegistry.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::pop3;

namespace {

// Stands in for the main window and a reading window: records the messages it gets.
class Recorder : public QWidget, public MessageReceiver {
public:
    explicit Recorder(const QString &cls) { handle = WindowRegistry::instance().add(this, cls, this); }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        got.append(msg);
        return 1;
    }
    int handle = 0;
    QList<WindowMessage> got;
    QList<int> messages() const
    {
        QList<int> out;
        for (const WindowMessage &m : got)
            out << m.message;
        return out;
    }
};

struct Window : WindowRun<TFIndex> {
    explicit Window(int messages) : WindowRun(messages) { w->refreshPauseMs = 10; }
};

const int kLogin3 = 4 + 3 + 3; // user, pass, stat, stat, 3 TOP, 3 LIST

} // namespace

// The server index window over the fake mailbox.
class TestPop3IndexWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { WindowRegistry::instance().clear(); }
    void indexShown();
    void loginFailureCloses_data();
    void loginFailureCloses();
    void closeCommitsMarked_data();
    void closeCommitsMarked();
    void readOpensReaderAndMarksRow();
    void gotoAnswersReader();
    void refreshCommitsAndReconnects();
    void silenceClosesWindow();

private:
    QTemporaryDir m_tmp;
};

void TestPop3IndexWindow::init()
{
    resetSettings();
    Settings &s = settings();
    s.MailHost = QStringLiteral("pop.test");
    s.UserName = QStringLiteral("anna");
    s.Password = QStringLiteral("Secret-1");
    s.TimeOut = 2000;
    s.NoopSlice = 0;
    s.TmpDirectory = m_tmp.path();
    s.DeleteQuestion = true;
}

void TestPop3IndexWindow::indexShown()
{
    ScriptedDialogs dialogs;
    Recorder main(QStringLiteral("TFOndrel"));
    Window t(3);
    QCOMPARE(t.w->windowTitle(), QStringLiteral("POP index:"));
    t.w->show();
    QVERIFY(!t.w->BRead->isEnabled() && !t.w->BCancel->isEnabled() && !t.w->BSort->isEnabled());
    QVERIFY(t.shownIndexed());
    QCOMPARE(main.messages(), QList<int>{WM::LoginOk});
    QVERIFY(settings().LoggedIn);
    QVERIFY(t.w->SGMail->isVisible());
    QCOMPARE(t.w->SGMail->Row(), 3);
    QCOMPARE(t.w->Status->text(), QStringLiteral("Total messages: 3"));
    QCOMPARE(t.w->SGMail->Cell(5, 2), QStringLiteral("Note 2"));
    QVERIFY(t.w->BUndelete->isEnabled() && t.w->BRefresh->isEnabled());
}

void TestPop3IndexWindow::loginFailureCloses_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("passReply");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("toMain");
    QTest::newRow("password refused") << QByteArray("+OK") << QByteArray("-ERR [AUTH] Authentication failed.") << 1
                                      << "Error: [AUTH] Authentication failed." << QList<int>{WM::LoginFailed};
    QTest::newRow("IMAP server") << QByteArray("* OK IMAP4rev1") << QByteArray("+OK") << 1
                                 << "This server is not POP!" << QList<int>{};
    QTest::newRow("empty mailbox") << QByteArray("+OK") << QByteArray("+OK Logged in.") << 0
                                   << "No messages in your INBOX." << QList<int>{WM::LoginOk};
}

void TestPop3IndexWindow::loginFailureCloses()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, passReply);
    QFETCH(int, messages);
    QFETCH(QString, shown);
    QFETCH(QList<int>, toMain);
    ScriptedDialogs dialogs;
    Recorder main(QStringLiteral("TFOndrel"));
    Window t(messages);
    t.socket->greeting = greeting;
    t.socket->passReply = passReply;
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(!t.w, 3000); // the window goes
    QCOMPARE(dialogs.messages(), QStringList{shown});
    QCOMPARE(main.messages(), toMain);
    QCOMPARE(t.commands->contains("quit"), messages == 0); // only a logged-in session says goodbye
}

void TestPop3IndexWindow::closeCommitsMarked_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArrayList>("sent");
    QTest::newRow("yes") << true << int(Dialogs::Answer::Yes) << QByteArrayList{"dele 1", "dele 3", "quit"};
    QTest::newRow("no: still quit") << true << int(Dialogs::Answer::No) << QByteArrayList{"quit"};
    QTest::newRow("no question") << false << -1 << QByteArrayList{"dele 1", "dele 3", "quit"};
}

void TestPop3IndexWindow::closeCommitsMarked()
{
    QFETCH(bool, question);
    QFETCH(int, answer);
    QFETCH(QByteArrayList, sent);
    settings().DeleteQuestion = question;
    ScriptedDialogs dialogs;
    if (answer >= 0)
        dialogs.answer(Dialogs::Answer(answer));
    Window t(3);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->SelectRow(1);
    QTest::keyClicks(t.w->SGMail, QStringLiteral("D"));
    t.w->SGMail->SelectRow(2);
    t.w->BDeleteClick();
    t.w->BUndeleteClick(); // row 2 back
    t.w->SGMail->SelectRow(3);
    QTest::keyClick(t.w->SGMail, Qt::Key_Delete);
    QCOMPARE(t.w->SGMail->Cell(2, 3), QStringLiteral("---D--"));
    t.w->BCancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.w, 3000);
    QCOMPARE(t.after(kLogin3), sent);
    QCOMPARE(dialogs.questions(), question ? QStringList{"Ok to delete the selected messages?"} : QStringList{});
}

void TestPop3IndexWindow::readOpensReaderAndMarksRow()
{
    ScriptedDialogs dialogs;
    QList<QVariantMap> opened;
    WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"), [&opened](const WindowArgs &args) {
        opened.append(args);
        return new QWidget;
    });
    Window t(3);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->Cells().Reorder({0, 3, 2, 1}); // as after a descending sort
    t.w->SGMail->SelectRow(3);                   // shows message 1
    QTest::keyClick(t.w->SGMail, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 3000);
    QCOMPARE(opened[0].value("number").toLongLong(), 1);
    QCOMPARE(opened[0].value("count").toInt(), 3);
    QVERIFY(opened[0].value("stuffed").toBool()); // the file is the raw RETR reply: the reader undoes the stuffing
    const QString path = opened[0].value("file").toString();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("+OK "));
    QCOMPARE(t.w->SGMail->Cell(2, 3), QStringLiteral("R-----"));
    QCOMPARE(t.after(kLogin3), (QByteArrayList{"list 1", "retr 1"}));
    // The same message again: its reading window comes to the front, nothing is fetched.
    t.w->BReadClick();
    QTest::qWait(10);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(t.after(kLogin3).size(), 2);
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestPop3IndexWindow::gotoAnswersReader()
{
    ScriptedDialogs dialogs;
    Recorder reader(QStringLiteral("TFReading"));
    Window t(3);
    QVERIFY(t.shownIndexed());
    WindowRegistry &reg = WindowRegistry::instance();
    reg.send(t.w->handle(), WM::IndexGoto, reader.handle, 2);
    QTRY_COMPARE_WITH_TIMEOUT(reader.got.size(), 1, 3000);
    QCOMPARE(reader.got[0].message, WM::ReaderLoad);
    QCOMPARE(reader.got[0].wparam, 2);
    QVERIFY(QFile::exists(reader.got[0].text));
    QCOMPARE(t.w->SGMail->Cell(2, 2), QStringLiteral("R-----"));
    reg.send(t.w->handle(), WM::IndexGoto, reader.handle, 4); // past the last row: zeros
    QCOMPARE(reader.got.size(), 2);
    QCOMPARE(reader.got[1].wparam, 0);
    QVERIFY(reader.got[1].text.isEmpty());
}

void TestPop3IndexWindow::refreshCommitsAndReconnects()
{
    settings().DeleteQuestion = false;
    ScriptedDialogs dialogs;
    Window t(3);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->SelectRow(2);
    t.w->FlagKey(u'D');
    t.w->BRefresh->click();
    QVERIFY(!t.w->BRead->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(t.socket->openCount == 2 && t.w->BRead->isEnabled(), 3000);
    const QByteArrayList again = t.after(kLogin3);
    QCOMPARE(again.mid(0, 4), (QByteArrayList{"dele 2", "quit", "user anna", "pass Secret-1"}));
    QCOMPARE(t.w->SGMail->RowCount(), 3); // the server removed message 2
    QCOMPARE(t.w->SGMail->Cell(2, 1), QStringLiteral("------"));
}

void TestPop3IndexWindow::silenceClosesWindow()
{
    settings().TimeOut = 30;
    ScriptedDialogs dialogs;
    Window t(2);
    t.socket->special["stat"] = QByteArray(); // no reply to STAT
    t.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(!t.w, 2000);
    QCOMPARE(dialogs.messages(), QStringList{"Time Out!"});
}

ONDREL_TEST_CLASS(TestPop3IndexWindow)

#include "tst_pop3index.moc"
