#include "Pop3WindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/windows/pop3/TFIndexll.h"
#include "store/windows/grid/TColorStringGrid.h"

#include "platform/windows/WindowRegistry.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::pop3;

namespace {

using Window = WindowRun<TFIndexll>;

} // namespace

// The retrieve-all window: the store filled from the server, then read, marked and expunged locally.
class TestPop3RetrieveWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { WindowRegistry::instance().clear(); }
    void modes_data();
    void modes();
    void readFromStore();
    void refreshExpungesLocally();
    void nothingOnServer();
    void periodicCheckAddsNewMail();

private:
    QTemporaryDir m_dir;
};

void TestPop3RetrieveWindow::init()
{
    resetSettings();
    Settings &s = settings();
    s.UserName = QStringLiteral("anna");
    s.Password = QStringLiteral("Secret-1");
    s.UserDir = m_dir.path();
    s.TmpDirectory = m_dir.path();
    s.TimeOut = 2000;
    s.DeleteQuestion = false;
    QFile::remove(TFIndexll::storePath());
}

void TestPop3RetrieveWindow::modes_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("all and keep") << 1;
    QTest::newRow("all and delete") << 2;
}

void TestPop3RetrieveWindow::modes()
{
    QFETCH(int, way);
    settings().GetMailWay = way;
    ScriptedDialogs dialogs;
    {
        Window t(3);
        QVERIFY(t.shownIndexed());
        QCOMPARE(t.w->SGMail->RowCount(), 4);
        QCOMPARE(t.w->SGMail->Cell(5, 3), QStringLiteral("Note 3"));
        QCOMPARE(t.w->Status->text(), QStringLiteral("All retrieved!"));
        QCOMPARE(t.socket->box.size(), way == 2 ? 0 : 3);
    }
    // Opened again: mode 1 stores every message once more; mode 2 finds the server empty.
    Window again(way == 2 ? 0 : 3);
    QVERIFY(again.shownIndexed());
    QCOMPARE(again.w->SGMail->RowCount(), way == 2 ? 4 : 7);
    QCOMPARE(dialogs.messages(), way == 2 ? QStringList{"No new messages in the server!"} : QStringList{});
}

void TestPop3RetrieveWindow::readFromStore()
{
    settings().GetMailWay = 1;
    ScriptedDialogs dialogs;
    QList<QVariantMap> opened;
    WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"), [&opened](const WindowArgs &args) {
        opened.append(args);
        return new QWidget;
    });
    Window t(2);
    QVERIFY(t.shownIndexed());
    const int before = int(t.commands->size());
    t.w->SGMail->SelectRow(1);
    t.w->BRead->click();
    QCOMPARE(opened.size(), 1);
    QFile f(opened[0].value("file").toString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.startsWith("From: Sender 1"));
    QVERIFY(text.endsWith("last line\r\n.\r\n"));
    QCOMPARE(t.w->SGMail->Cell(2, 1), QStringLiteral("R-----"));
    QCOMPARE(t.commands->size(), before); // no server involved
}

void TestPop3RetrieveWindow::refreshExpungesLocally()
{
    settings().GetMailWay = 1;
    ScriptedDialogs dialogs;
    Window t(3);
    QVERIFY(t.shownIndexed());
    const int before = int(t.commands->size());
    t.w->SGMail->SelectRows(1, 2);
    t.w->BDeleteClick();
    t.w->BRefresh->click();
    QCOMPARE(t.w->SGMail->RowCount(), 2);
    QCOMPARE(t.w->SGMail->Cell(5, 1), QStringLiteral("Note 3"));
    QCOMPARE(t.commands->size(), before);
    QCOMPARE(t.socket->box.size(), 3);
}

void TestPop3RetrieveWindow::nothingOnServer()
{
    settings().GetMailWay = 2;
    ScriptedDialogs dialogs;
    Window t(0);
    QVERIFY(t.shownIndexed());
    QCOMPARE(dialogs.messages(), (QStringList{"No new messages in the server!", "No messages in your INBOX."}));
    QCOMPARE(*t.commands, (QByteArrayList{"user anna", "pass Secret-1", "stat", "quit"}));
}

void TestPop3RetrieveWindow::periodicCheckAddsNewMail()
{
    settings().GetMailWay = 2;
    settings().CheckMailTime = 5;
    ScriptedDialogs dialogs;
    Window t(2);
    t.w->TimerCheckMail->setInterval(2); // each tick counts a minute
    QVERIFY(t.shownIndexed());
    QVERIFY(t.w->TimerCheckMail->isActive());
    t.w->SGMail->SelectRow(1);
    t.w->FlagKey(u'F');
    t.socket->box.append(message(7, "Later"));
    QTRY_COMPARE_WITH_TIMEOUT(t.w->SGMail->RowCount(), 4, 3000);
    QCOMPARE(t.w->SGMail->Cell(5, 3), QStringLiteral("Later"));
    QCOMPARE(t.w->SGMail->Cell(2, 1), QStringLiteral("-----F")); // the flags of the messages indexed before stay
    QVERIFY(t.commands->count("user anna") >= 2); // the checks go on every five ticks
}

ONDREL_TEST_CLASS(TestPop3RetrieveWindow)

#include "tst_pop3retrieve.moc"
