#include "ImapFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/imap/ImapSession.h"
#include "servers/windows/ServerWindows.h"
#include "servers/windows/imap/TFIdximap.h"
#include "servers/windows/imap/TFStdDlg.h"
#include "store/windows/grid/TColorStringGrid.h"

#include "platform/windows/WindowRegistry.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::imap;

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
};

struct Window {
    ImapSocket *socket = new ImapSocket;
    QPointer<TFIdximap> w;
    std::shared_ptr<QByteArrayList> commands = socket->log;
    explicit Window(int messages, const QByteArray &access = "READ-WRITE")
    {
        for (int i = 1; i <= messages; ++i)
            socket->box.append(message(i));
        socket->access = access;
        w = new TFIdximap(socket, {{QStringLiteral("remoteDir"), QString()}});
    }
    ~Window() { delete w.data(); }
    bool shownIndexed()
    {
        w->show();
        return QTest::qWaitFor([this] { return w && w->BRead->isEnabled() && w->session().isIdle(); }, 3000);
    }
    int count() const { return int(commands->size()); }
    QByteArrayList after(int from) const { return commands->mid(from); }
};

const int kIndexed3 = 4 + 3; // capability, login, list, select, 3 FETCH

} // namespace

// The IMAP index window over the fake server.
class TestIdximapWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { WindowRegistry::instance().clear(); }
    void indexShown();
    void flagKeysStoreEachSelectedRow();
    void localMarks();
    void selectionFollowsTheMessage();
    void readAndGoto();
    void checkOnlyWhileIdle();
    void emptyFolder();
    void closing_data();
    void closing();
    void refusedLoginCloses();
    void closeDuringIndex();

private:
    QTemporaryDir m_tmp;
};

void TestIdximapWindow::init()
{
    resetSettings();
    Settings &s = settings();
    s.MailHost = QStringLiteral("imap.test");
    s.MailPort = 143;
    s.UserName = QStringLiteral("anna");
    s.Password = QStringLiteral("Secret-1");
    s.TimeOut = 3000;
    s.TmpDirectory = m_tmp.path();
    s.DeleteQuestion = true;
    s.CheckMailTime = 0;
}

// The index: captions, the server's level, R/W, 1500 to the main window, colours (blue found, grey "D",
// green unread, black read).
void TestIdximapWindow::indexShown()
{
    ScriptedDialogs dialogs;
    Recorder main(QStringLiteral("TFOndrel"));
    Window t(4);
    t.socket->box[0].flags = {"\\Seen"};
    t.socket->box[1].flags = {"\\Seen", "\\Deleted"};
    t.socket->box[3].flags = {"\\Seen"};
    QCOMPARE(t.w->windowTitle(), QStringLiteral("IMAP index:"));
    QCOMPARE(settings().ImapIndexHandle, t.w->handle());
    QVERIFY(t.shownIndexed());
    QCOMPARE(main.got.value(0).message, WM::LoginOk);
    QCOMPARE(t.w->LVersionIMAP->text(), QStringLiteral("IMAP4rev1"));
    QCOMPARE(t.w->LReadWrite->text(), QStringLiteral("R/W"));
    QVERIFY(t.w->SGMail->isVisible());
    QCOMPARE(t.w->SGMail->Row(), 4);
    QVERIFY(t.w->MIExpunge->isEnabled() && t.w->MIFlags->isEnabled());
    t.w->FoundList = {4};
    QCOMPARE(t.w->SGMail->PaintOf(1, 5).fontColor, QColor(0, 0, 0));
    QCOMPARE(t.w->SGMail->PaintOf(2, 5).fontColor, QColor(128, 128, 128));
    QCOMPARE(t.w->SGMail->PaintOf(3, 0).fontColor, QColor(0, 128, 0));
    QCOMPARE(t.w->SGMail->PaintOf(4, 5).fontColor, QColor(0, 0, 255));
    QCOMPARE(dialogs.messages(), QStringList{});
}

// A flag key on three selected rows: the cells change at once and one STORE per row goes, in row order;
// the menus do the same.
void TestIdximapWindow::flagKeysStoreEachSelectedRow()
{
    ScriptedDialogs dialogs;
    Window t(4);
    QVERIFY(t.shownIndexed());
    const int from = t.count();
    t.w->SGMail->SelectRows(1, 3);
    QTest::keyClicks(t.w->SGMail, QStringLiteral("D"));
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(t.w->SGMail->Cell(2, r), QStringLiteral("---D--"));
    // While the series runs, another key waits for it.
    t.w->SGMail->SelectRow(4);
    t.w->SBMFlagFlagged->trigger();
    QCOMPARE(t.w->SGMail->Cell(2, 4), QStringLiteral("-----F"));
    QTRY_VERIFY(t.w->session().isIdle());
    t.w->MIUndelete->setEnabled(true);
    t.w->SGMail->SelectRow(2);
    t.w->MIUndelete->trigger();
    QTRY_VERIFY(t.w->session().isIdle());
    QCOMPARE(t.after(from), (QByteArrayList{"store 1 +FLAGS (\\Deleted)", "store 2 +FLAGS (\\Deleted)",
                                            "store 3 +FLAGS (\\Deleted)", "store 4 +FLAGS (\\Flagged)",
                                            "store 2 -FLAGS (\\Deleted)"}));
    QCOMPARE(t.w->SGMail->Cell(2, 4), QStringLiteral("-----F"));
    QCOMPARE(t.w->Status->text(), QStringLiteral("Ok."));
}

// 1503, 1504 and 1506 mark the row showing the number (after a sort too) and send nothing.
void TestIdximapWindow::localMarks()
{
    ScriptedDialogs dialogs;
    Window t(3);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->Cells().Reorder({0, 3, 2, 1});
    const int from = t.count();
    WindowRegistry &reg = WindowRegistry::instance();
    reg.send(t.w->handle(), WM::IndexPrinted, 0, 1);
    reg.send(t.w->handle(), WM::IndexSaved, 0, 1);
    reg.send(t.w->handle(), WM::IndexAnswered, 0, 3);
    QCOMPARE(t.w->SGMail->Cell(2, 3), QStringLiteral("-PS---"));
    QCOMPARE(t.w->SGMail->Cell(2, 1), QStringLiteral("----A-"));
    QTest::qWait(20);
    QCOMPARE(t.count(), from);
}

// Rows another client adds or expunges leave the selection on the message it was on.
void TestIdximapWindow::selectionFollowsTheMessage()
{
    ScriptedDialogs dialogs;
    Window t(4);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->SelectRow(3);
    t.socket->deliver(message(5, "Arrived"), 1);
    QTRY_COMPARE(t.w->SGMail->Cell(5, 5), QStringLiteral("Arrived"));
    QCOMPARE(t.w->SGMail->Row(), 3);
    t.socket->expungeOther(1);
    QTRY_COMPARE(t.w->SGMail->RowCount(), 5);
    QCOMPARE(t.w->SGMail->Row(), 2);
    QCOMPARE(t.w->SGMail->Cell(5, 2), QStringLiteral("Note 3"));
    QCOMPARE(t.w->SGMail->Cell(0, 2), QStringLiteral("2"));
    QTRY_VERIFY(t.w->session().isIdle());
    QTest::keyClicks(t.w->SGMail, QStringLiteral("F"));
    QTRY_VERIFY(t.w->session().isIdle());
    QCOMPARE(t.commands->last(), QByteArray("store 2 +FLAGS (\\Flagged)"));
}

// Reading opens "TFReading" on the message as it is (not stuffed) and marks the row; 1507 is answered with 1508.
void TestIdximapWindow::readAndGoto()
{
    ScriptedDialogs dialogs;
    QList<QVariantMap> opened;
    WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"), [&opened](const WindowArgs &args) {
        opened.append(args);
        return new QWidget;
    });
    Window t(3);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->SelectRow(2);
    QTest::keyClick(t.w->SGMail, Qt::Key_Return);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened[0].value("number").toLongLong(), 2);
    QCOMPARE(opened[0].value("count").toInt(), 3);
    QVERIFY(!opened[0].value("stuffed").toBool());
    QFile f(opened[0].value("file").toString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), t.socket->box[1].text());
    QCOMPARE(t.w->SGMail->Cell(2, 2), QStringLiteral("R-----"));
    QCOMPARE(t.after(kIndexed3), QByteArrayList{"fetch 2 rfc822"});

    Recorder reader(QStringLiteral("TFReading"));
    WindowRegistry::instance().send(t.w->handle(), WM::IndexGoto, reader.handle, 3);
    QTRY_COMPARE(reader.got.size(), 1);
    QCOMPARE(reader.got[0].message, WM::ReaderLoad);
    QCOMPARE(reader.got[0].wparam, 3);
    QFile g(reader.got[0].text);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), t.socket->box[2].text());
    WindowRegistry::instance().send(t.w->handle(), WM::IndexGoto, reader.handle, 4);
    QCOMPARE(reader.got.size(), 2);
    QCOMPARE(reader.got[1].wparam, 0);
}

// With checkmailtime 0 a tick checks only while idle (never inside the index); a RECENT above the last one
// tells the user, and "Re&fresh" (the default result) selects the folder again.
void TestIdximapWindow::checkOnlyWhileIdle()
{
    ScriptedDialogs dialogs;
    Window t(3);
    t.socket->special.insert("fetch 2 (flags rfc822.header rfc822.size)", ""); // the index stops there
    t.w->show();
    QTRY_VERIFY(t.commands->contains("fetch 2 (flags rfc822.header rfc822.size)"));
    t.w->TimernoopTimer();
    QTest::qWait(20);
    QVERIFY(!t.commands->contains("check"));
    t.socket->serverSends("* 2 FETCH (FLAGS () RFC822.SIZE 10 RFC822.HEADER {12}\r\nSubject: x\r\n)\r\n"
                          + t.socket->tagged.last().split(' ').first() + " OK Fetch completed.\r\n");
    QTRY_VERIFY(t.w && t.w->BRead->isEnabled() && t.w->session().isIdle());
    QStringList shown;
    t.w->runStdDlg = [&shown](TFStdDlg &dlg) {
        shown << dlg.LabelMsg->text() << dlg.Boton1->text() << dlg.Boton2->text();
    };
    t.socket->recent = 2;
    t.w->TimernoopTimer();
    QCOMPARE(t.commands->last(), QByteArray("check"));
    QTRY_COMPARE(shown.size(), 3);
    QCOMPARE(shown, (QStringList{"You have new messages: 2 (2 Not Read)", "&Ok", "Re&fresh"}));
    QCOMPARE(t.w->LastRecent, 2);
    QTRY_VERIFY(t.w && t.w->BRead->isEnabled() && t.w->session().isIdle());
    QCOMPARE(t.commands->count("select \"INBOX\""), 2);
    // Not more than before: nothing to tell.
    t.w->TimernoopTimer();
    QTRY_VERIFY(t.w->session().isIdle());
    QCOMPARE(t.commands->last(), QByteArray("check"));
    QCOMPARE(shown.size(), 3);
}

// An empty folder: "No messages in your INBOX.", the grid hidden, only the folder commands that make sense.
void TestIdximapWindow::emptyFolder()
{
    ScriptedDialogs dialogs;
    Window t(0);
    t.w->show();
    QTRY_VERIFY(t.w->session().isIdle());
    QCOMPARE(t.w->Status->text(), QStringLiteral("No messages in your INBOX."));
    QVERIFY(!t.w->SGMail->isVisible());
    QVERIFY(!t.w->BRead->isEnabled() && !t.w->BDelete->isEnabled());
    QVERIFY(t.w->BRefresh->isEnabled() && t.w->BCancel->isEnabled());
    QVERIFY(t.w->MICreateFolder->isEnabled() && t.w->MIRefresh->isEnabled() && t.w->MIClose->isEnabled()
            && t.w->MIChangeFolder->isEnabled());
    QVERIFY(!t.w->MIExpunge->isEnabled() && !t.w->MIGet->isEnabled() && !t.w->MICopyMessage->isEnabled());
    // New mail arrives: the index appears.
    t.socket->deliver(message(1, "Arrived"), 1);
    QTRY_VERIFY(t.w->SGMail->isVisible());
    QTRY_COMPARE(t.w->SGMail->Cell(5, 1), QStringLiteral("Arrived"));
}

void TestIdximapWindow::closing_data()
{
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<int>("answer"); // to the expunge question; -1: not asked
    QTest::addColumn<QByteArrayList>("sent");
    QTest::newRow("read-only: no LOGOUT") << QByteArray("READ-ONLY") << -1 << QByteArrayList{"store 2 +FLAGS (\\Deleted)"};
    QTest::newRow("expunge Yes") << QByteArray("READ-WRITE") << int(Dialogs::Answer::Yes)
                                 << QByteArrayList{"store 2 +FLAGS (\\Deleted)", "expunge", "logout"};
    QTest::newRow("expunge No") << QByteArray("READ-WRITE") << int(Dialogs::Answer::No)
                                << QByteArrayList{"store 2 +FLAGS (\\Deleted)", "logout"};
}

// Closing: expunge after the question, then LOGOUT; a read-only folder's connection closes without LOGOUT.
void TestIdximapWindow::closing()
{
    QFETCH(QByteArray, access);
    QFETCH(int, answer);
    QFETCH(QByteArrayList, sent);
    ScriptedDialogs dialogs;
    if (answer >= 0)
        dialogs.answer(Dialogs::Answer(answer));
    Window t(3, access);
    QVERIFY(t.shownIndexed());
    t.w->SGMail->SelectRow(2);
    t.w->BDeleteClick();
    QTRY_VERIFY(t.w->session().isIdle());
    t.w->BCancel->click();
    QTRY_VERIFY(!t.w);
    QCOMPARE(t.after(kIndexed3), sent);
    QCOMPARE(dialogs.questions(), answer >= 0 ? QStringList{"Ok to expunge the deleted messages?"} : QStringList{});
    QCOMPARE(dialogs.messages(), access == "READ-ONLY" ? QStringList{"Warning: Folder is Read Only!"} : QStringList{});
    QCOMPARE(settings().ImapIndexHandle, 0);
}

void TestIdximapWindow::refusedLoginCloses()
{
    ScriptedDialogs dialogs;
    Recorder main(QStringLiteral("TFOndrel"));
    Window t(1);
    t.socket->password = "\"other\"";
    t.w->show();
    QTRY_VERIFY(!t.w);
    QCOMPARE(main.got.value(0).message, WM::LoginFailed);
    QCOMPARE(dialogs.messages(), QStringList{"Invalid password!"});
}

// Closed while the index is still coming: LOGOUT goes at once, nothing more is fetched, no failure is shown.
void TestIdximapWindow::closeDuringIndex()
{
    ScriptedDialogs dialogs;
    Window t(3);
    t.socket->special.insert("fetch 2 (flags rfc822.header rfc822.size)", "");
    t.w->show();
    QTRY_VERIFY(t.commands->contains("fetch 2 (flags rfc822.header rfc822.size)"));
    const QByteArray tag = t.socket->tagged.last().split(' ').first();
    t.w->close();
    QVERIFY(t.w);
    QCOMPARE(t.commands->last(), QByteArray("logout"));
    t.socket->serverSends(tag + " OK Fetch completed.\r\n");
    QTRY_VERIFY(!t.w);
    QVERIFY(!t.commands->contains("fetch 3 (flags rfc822.header rfc822.size)"));
    QCOMPARE(dialogs.messages(), QStringList{});
}

ONDREL_TEST_CLASS(TestIdximapWindow)
#include "tst_idximap.moc"
