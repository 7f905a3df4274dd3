#include "ImapFolderServer.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/imap/ImapAppender.h"
#include "servers/imap/ImapFolderOps.h"
#include "servers/imap/ImapSession.h"
#include "servers/windows/imap/TFIdximap.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "platform/windows/TFProgress.h"

#include "platform/WindowMessages.h"
#include "platform/windows/WindowRegistry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QScrollBar>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::imapfolders;

namespace {

struct Window {
    ImapFolderServer *server = new ImapFolderServer;
    std::shared_ptr<QByteArrayList> log = server->log;
    QPointer<TFIdximap> w;
    explicit Window(const QByteArrayList &folders = {})
    {
        server->folders = folders;
        w = new TFIdximap(server, {{QStringLiteral("remoteDir"), QStringLiteral("~/mail/")}});
    }
    ~Window() { delete w.data(); }
    bool shownIndexed()
    {
        w->show();
        return idle();
    }
    bool idle()
    {
        return QTest::qWaitFor([this] { return w && w->BRead->isEnabled() && w->session().isIdle() && !w->Appender->active(); },
                               5000);
    }
    QStringList texts(QMenu *menu) const
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << a->data().toString();
        return out;
    }
    QAction *item(QMenu *menu, const QString &folder) const
    {
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->data().toString() == folder)
                return a;
        return nullptr;
    }
};

} // namespace

// The folder commands of the IMAP index window over the fake server.
class TestIdximapFolders : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        resetSettings();
        Settings &s = settings();
        s.MailHost = QStringLiteral("imap.test");
        s.MailPort = 143;
        s.UserName = QStringLiteral("anna");
        s.Password = QStringLiteral("Secret-1");
        s.TimeOut = 3000;
        s.TmpDirectory = m_tmp.path();
        s.DeleteQuestion = false;
        s.CheckMailTime = 1000;
    }
    void cleanup() { WindowRegistry::instance().clear(); }

    // Sixty folders: the box holds all, each sub-menu the first 51; opening a menu records its action;
    // INBOX and the open folder are not offered for deleting or renaming.
    void boxAndMenus()
    {
        ScriptedDialogs dialogs;
        QByteArrayList folders;
        for (int i = 1; i <= 60; ++i)
            folders << "~/mail/Folder " + QByteArray::number(i);
        folders << "~/mail/Tom &- Jerry";
        Window t(folders);
        QVERIFY(t.shownIndexed());
        QCOMPARE(t.w->CBRemoteFolders->count(), 62);
        QCOMPARE(t.w->CBRemoteFolders->currentText(), QStringLiteral("INBOX"));
        QCOMPARE(settings().RemoteFolders.size(), 62);
        QCOMPARE(settings().RemoteFolders.last(), QStringLiteral("Tom & Jerry"));
        const struct {
            QMenu *menu;
            const char *action;
        } menus[] = {{t.w->MICopyMessage, "COPYTOFOLDER"}, {t.w->MIMoveMessage, "MOVETOFOLDER"},
                     {t.w->MIChangeFolder, "CHANGEFOLDER"}, {t.w->MIDeleteFolder, "DELETEFOLDER"},
                     {t.w->MIRenameFolder, "RENAMEFOLDER"}};
        for (const auto &m : menus) {
            QCOMPARE(m.menu->actions().size(), 51);
            QCOMPARE(t.texts(m.menu).first(), QStringLiteral("INBOX"));
            QCOMPARE(t.texts(m.menu).last(), QStringLiteral("Folder 50"));
            emit m.menu->aboutToShow();
            QCOMPARE(t.w->FolderAction, QString::fromLatin1(m.action));
        }
        QVERIFY(!t.item(t.w->MIDeleteFolder, QStringLiteral("INBOX"))->isEnabled());
        QVERIFY(!t.item(t.w->MIRenameFolder, QStringLiteral("INBOX"))->isEnabled());
        QVERIFY(t.item(t.w->MIDeleteFolder, QStringLiteral("Folder 7"))->isEnabled());

        // Change folder: the SELECT names it under the prefix; the open folder is then not offered.
        t.item(t.w->MIChangeFolder, QStringLiteral("Folder 7"))->trigger();
        QVERIFY(t.idle());
        QCOMPARE(t.server->commandsOf("select").last(), QByteArray("select \"~/mail/Folder 7\""));
        QCOMPARE(t.w->CBRemoteFolders->currentText(), QStringLiteral("Folder 7"));
        QVERIFY(!t.item(t.w->MIDeleteFolder, QStringLiteral("Folder 7"))->isEnabled());
        QVERIFY(t.item(t.w->MIDeleteFolder, QStringLiteral("INBOX")) && !t.item(t.w->MIDeleteFolder, QStringLiteral("INBOX"))->isEnabled());
        QCOMPARE(dialogs.messages(), QStringList());
    }

    void createDeleteRename()
    {
        ScriptedDialogs dialogs;
        Window t({"~/mail/Old"});
        QVERIFY(t.shownIndexed());
        dialogs.answerText(QStringLiteral("Neu ä"));
        t.w->MICreateFolder->trigger();
        QVERIFY(t.idle());
        QCOMPARE(dialogs.shown.value(0), QStringLiteral("Name:"));
        QCOMPARE(t.server->commandsOf("create"), QByteArrayList{"create \"~/mail/Neu &AOQ-\""});
        QCOMPARE(dialogs.messages(), QStringList{"Folder created!"});
        QCOMPARE(t.w->Status->text(), QStringLiteral("Folder created!"));
        QVERIFY(t.texts(t.w->MICopyMessage).contains(QStringLiteral("Neu ä")));

        dialogs.answerText(QString()); // an empty name does nothing
        t.w->MICreateFolder->trigger();
        QCOMPARE(t.server->commandsOf("create").size(), 1);

        dialogs.answer(Dialogs::Answer::No);
        t.item(t.w->MIDeleteFolder, QStringLiteral("Old"))->trigger();
        QVERIFY(t.server->commandsOf("delete").isEmpty());
        dialogs.answer(Dialogs::Answer::Yes);
        t.item(t.w->MIDeleteFolder, QStringLiteral("Old"))->trigger();
        QVERIFY(t.idle());
        QVERIFY(dialogs.questions().contains(QStringLiteral("Are you sure?")));
        QCOMPARE(t.server->commandsOf("delete"), QByteArrayList{"delete \"~/mail/Old\""});
        QVERIFY(!t.texts(t.w->MIDeleteFolder).contains(QStringLiteral("Old")));

        t.server->special["rename"] = {"%T NO [CANNOT] no\r\n"};
        dialogs.answerText(QStringLiteral("Newer"));
        t.item(t.w->MIRenameFolder, QStringLiteral("Neu ä"))->trigger();
        QVERIFY(t.idle());
        QCOMPARE(t.server->commandsOf("rename"), QByteArrayList{"rename \"~/mail/Neu &AOQ-\" \"~/mail/Newer\""});
        QCOMPARE(dialogs.messages().last(), QStringLiteral("I can not rename the folder!"));
        QVERIFY(t.texts(t.w->MIRenameFolder).contains(QStringLiteral("Neu ä")));
        QVERIFY(t.w->BRead->isEnabled());
    }

    // An accepted rename of a parent renames its children in the box, every sub-menu and the
    // program-wide list; choosing a child then selects it by its new name.
    void renameTakesChildren()
    {
        ScriptedDialogs dialogs;
        Window t({"~/mail/Projects", "~/mail/Projects/2026", "~/mail/ProjectsOld"});
        QVERIFY(t.shownIndexed());
        dialogs.answerText(QStringLiteral("Work"));
        t.item(t.w->MIRenameFolder, QStringLiteral("Projects"))->trigger();
        QVERIFY(t.idle());
        const QStringList expected{"INBOX", "Work", "Work/2026", "ProjectsOld"};
        QStringList box;
        for (int i = 0; i < t.w->CBRemoteFolders->count(); ++i)
            box << t.w->CBRemoteFolders->itemText(i);
        QCOMPARE(box, expected);
        for (QMenu *menu : {t.w->MICopyMessage, t.w->MIMoveMessage, t.w->MIChangeFolder, t.w->MIDeleteFolder,
                            t.w->MIRenameFolder})
            QCOMPARE(t.texts(menu), expected);
        QCOMPARE(settings().RemoteFolders, expected);
        const int from = t.log->size();
        t.item(t.w->MIChangeFolder, QStringLiteral("Work/2026"))->trigger();
        QVERIFY(t.idle());
        QVERIFY(t.log->mid(from).contains("select \"~/mail/Work/2026\""));
        // With Work/2026 open, Work can be neither renamed nor deleted: the open folder's name would change.
        for (QMenu *menu : {t.w->MIDeleteFolder, t.w->MIRenameFolder})
            QVERIFY(!t.item(menu, QStringLiteral("Work"))->isEnabled());
        QVERIFY(t.item(t.w->MIRenameFolder, QStringLiteral("ProjectsOld"))->isEnabled());
    }

    // Sixty folders: the box's popup shows at most twenty rows and scrolls.
    void longFolderListScrolls()
    {
        QByteArrayList many;
        for (int i = 0; i < 60; ++i)
            many << "~/mail/F" + QByteArray::number(i);
        Window t(many);
        QVERIFY(t.shownIndexed());
        QCOMPARE(t.w->CBRemoteFolders->count(), 61);
        t.w->CBRemoteFolders->showPopup();
        QAbstractItemView *view = t.w->CBRemoteFolders->view();
        QTRY_VERIFY(view->isVisible());
        const int row = view->sizeHintForRow(0);
        QVERIFY(row > 0);
        QVERIFY2(view->viewport()->height() <= 21 * row, qPrintable(QString::number(view->viewport()->height())));
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        t.w->CBRemoteFolders->hidePopup();
    }

    // A move: one COPY per selected row in order, then the rows marked deleted with one STORE each.
    void moveMarksDeleted()
    {
        ScriptedDialogs dialogs;
        Window t({"~/mail/Archive"});
        QVERIFY(t.shownIndexed());
        t.w->SGMail->SelectRows(1, 2);
        const int from = t.log->size();
        t.item(t.w->MIMoveMessage, QStringLiteral("Archive"))->trigger();
        QTRY_COMPARE(t.server->commandsOf("store").size(), 2);
        QVERIFY(t.idle());
        QCOMPARE(t.log->mid(from), (QByteArrayList{"copy 1:1 \"~/mail/Archive\"", "copy 2:2 \"~/mail/Archive\"",
                                                   "store 1 +FLAGS (\\Deleted)", "store 2 +FLAGS (\\Deleted)"}));
        QVERIFY(t.w->SGMail->Cell(2, 1).contains(u'D'));
        QVERIFY(t.w->SGMail->Cell(2, 2).contains(u'D'));
        QVERIFY(!t.w->SGMail->Cell(2, 3).contains(u'D'));

        // A copy refused: "Error.", the rows stay as they are.
        t.server->special["copy"] = {"%T NO [TRYCREATE] gone\r\n"};
        t.w->SGMail->SelectRows(3, 3);
        t.item(t.w->MIMoveMessage, QStringLiteral("Archive"))->trigger();
        QVERIFY(QTest::qWaitFor([&] { return t.w->Status->text() == QStringLiteral("Error."); }, 3000));
        QVERIFY(t.idle());
        QVERIFY(!t.w->SGMail->Cell(2, 3).contains(u'D'));
        QCOMPARE(t.server->commandsOf("store").size(), 2);

        // While a refresh rebuilds the index the rows selected name nothing yet: no copy goes.
        const qsizetype copies = t.server->commandsOf("copy").size();
        t.w->SGMail->SelectRows(1, 2);
        t.w->BRefreshClick();
        t.w->copyMessages(QStringLiteral("Archive"), true);
        QVERIFY(t.idle());
        QCOMPARE(t.server->commandsOf("copy").size(), copies);
    }

    // Another client expunges while a move runs: the COPYs and STOREs still to go name the messages
    // as they are numbered then, so no one else's mail is marked deleted.
    void moveFollowsExpunge_data()
    {
        QTest::addColumn<QByteArrayList>("replies"); // for each COPY
        QTest::addColumn<QByteArrayList>("sent");
        QTest::addColumn<QString>("deleted");        // the "D" of each row afterwards
        const QByteArray ok = "%T OK done\r\n";
        QTest::newRow("between the copies") << QByteArrayList{"* 1 EXPUNGE\r\n" + ok, ok}
                                            << QByteArrayList{"copy 1:1", "copy 1:1", "store 1 +FLAGS (\\Deleted)"}
                                            << QStringLiteral("D--");
        QTest::newRow("before the stores") << QByteArrayList{ok, "* 1 EXPUNGE\r\n" + ok}
                                           << QByteArrayList{"copy 2:2", "copy 3:3", "store 1 +FLAGS (\\Deleted)",
                                                             "store 2 +FLAGS (\\Deleted)"}
                                           << QStringLiteral("DD-");
    }
    void moveFollowsExpunge()
    {
        QFETCH(QByteArrayList, replies);
        QFETCH(QByteArrayList, sent);
        QFETCH(QString, deleted);
        ScriptedDialogs dialogs;
        Window t({"~/mail/Archive"});
        t.server->messages = 4;
        QVERIFY(t.shownIndexed());
        t.server->special["copy"] = replies;
        t.w->SGMail->SelectRows(sent.first() == "copy 1:1" ? 1 : 2, sent.first() == "copy 1:1" ? 2 : 3);
        const int from = t.log->size();
        t.item(t.w->MIMoveMessage, QStringLiteral("Archive"))->trigger();
        const auto stores = [](const QByteArrayList &l) { return std::count_if(l.cbegin(), l.cend(), [](const QByteArray &c) { return c.startsWith("store"); }); };
        QTRY_COMPARE(stores(t.log->mid(from)), stores(sent));
        QVERIFY(t.idle());
        QByteArrayList got;
        for (const QByteArray &c : t.log->mid(from))
            got << (c.startsWith("copy") ? c.left(c.indexOf(' ', 5)) : c);
        QCOMPARE(got, sent);
        QCOMPARE(t.w->SGMail->RowCount(), 4);
        QString marks;
        for (int r = 1; r < 4; ++r)
            marks += t.w->SGMail->Cell(2, r).contains(u'D') ? u'D' : u'-';
        QCOMPARE(marks, deleted);
    }

    void searchPaintsFoundRows()
    {
        ScriptedDialogs dialogs;
        Window t;
        QVERIFY(t.shownIndexed());
        t.w->runSearchDialog = [](QWidget *) { return ImapSearch::build(ImapSearch::From, ImapSearch::Seen, QString()); };
        t.w->MISearchFolders->trigger();
        QVERIFY(t.idle());
        QCOMPARE(t.server->commandsOf("search"), QByteArrayList{"search SEEN "});
        QCOMPARE(t.w->FoundList, (QSet<qint64>{1, 3}));
        const QColor blue(0, 0, 255);
        QCOMPARE(t.w->SGMail->PaintOf(1, 1).fontColor, blue);
        QVERIFY(t.w->SGMail->PaintOf(2, 1).fontColor != blue);
        QCOMPARE(t.w->SGMail->PaintOf(3, 1).fontColor, blue);

        // Another client expunges message 1: the blue row is the one that was 3, now 2.
        t.server->serverSends("* 1 EXPUNGE\r\n");
        QTRY_COMPARE(t.w->SGMail->RowCount(), 3);
        QCOMPARE(t.w->FoundList, (QSet<qint64>{2}));
        QVERIFY(t.w->SGMail->PaintOf(1, 1).fontColor != blue);
        QCOMPARE(t.w->SGMail->PaintOf(2, 1).fontColor, blue);

        t.server->special["search"] = {"* SEARCH\r\n%T OK done\r\n"};
        t.w->MISearchFolders->trigger();
        QVERIFY(t.idle());
        QVERIFY(t.w->FoundList.isEmpty());
        QVERIFY(t.w->SGMail->PaintOf(1, 1).fontColor != blue);
        QCOMPARE(dialogs.messages(), QStringList{"Nothing found."});

        t.w->runSearchDialog = [](QWidget *) { return ImapSearch::Criteria(); }; // cancelled
        t.w->MISearchFolders->trigger();
        QCOMPARE(t.server->commandsOf("search").size(), 2);
    }

    // 1515: taken (1) with a copy of the file, appended, the copy deleted; refused (0) when it cannot be done.
    void appendRequests()
    {
        ScriptedDialogs dialogs;
        Window t({"~/mail/Sent items"});
        QCOMPARE(t.w->windowMessage({WM::AppendRequest, 0, 0, QStringLiteral("nofolder")}), qintptr(0));
        const QString file = m_tmp.path() + QStringLiteral("/my copy.msg");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Subject: kept\n\nbody\n");
        }
        // Not connected yet: it cannot be done.
        QCOMPARE(t.w->windowMessage({WM::AppendRequest, 0, 0, appendRequestText(file, QStringLiteral("Sent items"))}),
                 qintptr(0));
        // While the session logs in and builds the index the request waits.
        t.w->show();
        QCOMPARE(t.w->windowMessage({WM::AppendRequest, 0, 0, appendRequestText(file, QStringLiteral("Sent items"))}),
                 qintptr(1));
        QVERIFY(t.idle());
        QTRY_COMPARE(t.server->appended.size(), 1);
        QVERIFY(t.idle());
        QCOMPARE(t.server->appended.first(), QByteArray("Subject: kept\r\n\r\nbody\r\n"));
        QCOMPARE(t.server->commandsOf("append").first().left(38), QByteArray("append \"~/mail/Sent items\" (\\Seen) {23"));
        QCOMPARE(t.w->Status->text(), QStringLiteral("Message saved."));
        QCOMPARE(t.w->Progress->windowTitle(), QStringLiteral("Copying message in remote folder ..."));
        QVERIFY(!t.w->Progress->isVisible());
        QVERIFY(QFile::exists(file));
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::Files), QStringList{"my copy.msg"});
        QCOMPARE(t.w->windowMessage({WM::AppendRequest, 0, 0, appendRequestText(m_tmp.path() + "/missing", "Sent items")}),
                 qintptr(0));
        QCOMPARE(dialogs.messages(), QStringList());
    }

    // Closing the window while a message travels: the append ends whole before LOGOUT.
    void closingWaitsForAppends()
    {
        ScriptedDialogs dialogs;
        Window t({"~/mail/Sent"});
        QVERIFY(t.shownIndexed());
        t.server->acceptAtMost = 1000;
        const QString file = m_tmp.path() + QStringLiteral("/long.msg");
        QByteArray body;
        for (int i = 0; i < 2000; ++i)
            body += "line " + QByteArray::number(i) + "\r\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Subject: long\r\n\r\n" + body);
        }
        QCOMPARE(t.w->windowMessage({WM::AppendRequest, 0, 0, appendRequestText(file, QStringLiteral("Sent"))}), qintptr(1));
        // The command is out and the message on its way (the server logs a command once it is whole).
        QVERIFY(QTest::qWaitFor([&] { return t.server->written().contains("line 1\r\n"); }, 3000));
        QVERIFY(t.server->commandsOf("append").isEmpty());
        t.w->close();
        QTRY_VERIFY_WITH_TIMEOUT(t.server->verbs().contains("logout"), 10000);
        QCOMPARE(t.server->appended, QList<QByteArray>{"Subject: long\r\n\r\n" + body});
        const QByteArrayList verbs = t.server->verbs();
        QVERIFY(verbs.indexOf("append") < verbs.indexOf("logout"));
        QCOMPARE(dialogs.messages(), QStringList());
    }

private:
    QTemporaryDir m_tmp;
};
ONDREL_TEST_CLASS(TestIdximapFolders)

#include "tst_idximapfolders.moc"
