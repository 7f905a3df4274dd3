#include "NewsWindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "news/NntpGroupList.h"
#include "news/windows/TFNetNews.h"
#include "platform/WindowMessages.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::news;

namespace {

struct Window {
    NewsSettings env;
    NntpSocket *socket = new NntpSocket;
    QPointer<TFNetNews> w;
    std::shared_ptr<QByteArrayList> commands = socket->log;
    Window()
    {
        socket->piece = 3;
        for (const char *g : {"misc", "test.alpha", "test.beta.gamma", "test.beta.delta", "test.noposting"})
            socket->groups[g] = {};
        w = new TFNetNews(socket);
    }
    ~Window() { delete w.data(); }
    bool listed()
    {
        w->BConnect->click();
        return QTest::qWaitFor([this] { return w->HStatus->text().endsWith(QLatin1String("Groups.")); }, 3000);
    }
    QTreeWidgetItem *top(const QString &name) const
    {
        const auto found = w->OLGroups->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
};

} // namespace

// The NetNews window over the fake server: the list, the tree, the subscribed list, posting, closing.
class TestNetNews : public QObject {
    Q_OBJECT
private slots:
    void controlsAndCaptions()
    {
        Window t;
        const QList<std::pair<QPushButton *, QString>> buttons{
            {t.w->BConnect, "Retrieve &groups"}, {t.w->BAdd, "&Add >>"}, {t.w->BAddAll, "Add All >>>"},
            {t.w->BPost, "&Post to group"},       {t.w->BClose, "&Close"}};
        for (const auto &[b, text] : buttons)
            QCOMPARE(b->text(), text);
        QStringList labels;
        for (QLabel *l : t.w->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains("Subscribed Groups:"));
        QVERIFY(t.w->LBGruposSuscritos->isSortingEnabled());
        QVERIFY(!t.w->BPost->isEnabled()); // the mail password was not accepted in this run
        // A login while the window is open enables posting; a refusal takes it away again.
        WindowRegistry &reg = WindowRegistry::instance();
        settings().LoggedIn = true;
        QCOMPARE(reg.send(t.w->handle(), WM::LoginOk), qintptr(1));
        QVERIFY(t.w->BPost->isEnabled());
        settings().LoggedIn = false;
        reg.send(t.w->handle(), WM::LoginFailed);
        QVERIFY(!t.w->BPost->isEnabled());
        settings().LoggedIn = true;
        TFNetNews again(new NntpSocket);
        QVERIFY(again.BPost->isEnabled());
    }

    // LIST into the group list file, the top level, then each level on a double-click, collapsing on the next.
    void treeLevelByLevel()
    {
        ScriptedDialogs dialogs;
        Window t;
        QVERIFY(t.listed());
        QCOMPARE(*t.commands, (QByteArrayList{"LIST", "QUIT"}));
        QCOMPARE(t.w->treeEntries(), (QStringList{"misc.", "test."}));
        QCOMPARE(t.w->HStatus->text(), QStringLiteral("2 Groups."));
        QFile list(t.w->groupListFile());
        QVERIFY(list.open(QIODevice::ReadOnly));
        QVERIFY(list.readAll().startsWith("215 "));
        QTreeWidgetItem *test = t.top("test.");
        t.w->OLGroupsDblClick(test);
        QVERIFY(test->isExpanded());
        QCOMPARE(test->childCount(), 3);
        QCOMPARE(test->child(1)->text(0), QStringLiteral("test.beta."));
        t.w->OLGroupsDblClick(test->child(1));
        QCOMPARE(test->child(1)->childCount(), 2);
        QCOMPARE(t.w->HStatus->text(), QStringLiteral("2 Groups."));
        t.w->OLGroupsDblClick(test);
        QVERIFY(!test->isExpanded());
        t.w->OLGroupsDblClick(test); // open again: the children are not loaded twice
        QCOMPARE(test->childCount(), 3);
        t.w->OLGroupsDblClick(t.top("misc.")); // a group without "." has no children
        QCOMPARE(t.top("misc.")->childCount(), 0);
        QCOMPARE(dialogs.messages(), QStringList{});
    }

    // Add (a group, once; never a node), add all, remove, clear, save and reload; news.sub written at close.
    void subscriptions()
    {
        ScriptedDialogs dialogs;
        Window t;
        const QString sub = t.w->newsSubFile();
        QVERIFY(!QFile::exists(sub));
        QVERIFY(t.listed());
        QTreeWidgetItem *test = t.top("test.");
        t.w->OLGroupsDblClick(test);
        t.w->OLGroups->setCurrentItem(test->child(0)); // test.alpha
        t.w->BAdd->click();
        t.w->BAdd->click();
        t.w->OLGroups->setCurrentItem(test->child(1)); // the node test.beta.
        t.w->BAdd->click();
        QCOMPARE(t.w->subscribed(), QStringList{"test.alpha"});
        t.w->BAddAll->click();
        QCOMPARE(t.w->subscribed(),
                 (QStringList{"misc", "test.alpha", "test.beta.delta", "test.beta.gamma", "test.noposting"}));
        t.w->LBGruposSuscritos->setCurrentRow(0);
        t.w->BRemove->click();
        QCOMPARE(t.w->subscribed().size(), 4);
        t.w->BSave->click();
        t.w->BClear->click();
        QVERIFY(t.w->subscribed().isEmpty());
        t.w->BReload->click();
        QCOMPARE(t.w->subscribed().first(), QStringLiteral("test.alpha"));
        TFNetNews::maxSubscribed = 2;
        t.w->BAddAll->click();
        TFNetNews::maxSubscribed = 32767;
        QCOMPARE(dialogs.messages(), QStringList{"I can not add more groups! Sorry."});
        QCOMPARE(t.w->subscribed().size(), 2);
        const QString listFile = t.w->groupListFile();
        t.w->BClose->click();
        QTRY_VERIFY(!t.w);
        QVERIFY(!QFile::exists(listFile));
        QFile f(sub);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("misc\ntest.alpha\n"));
    }

    // Posting: a valid group opens the composing window in news mode; nothing or a node says so.
    void posting()
    {
        ScriptedDialogs dialogs;
        QList<WindowArgs> opened;
        WindowRegistry::instance().registerFactory(QStringLiteral("TFWriting"), [&opened](const WindowArgs &a) {
            opened << a;
            return new Recorder(QStringLiteral("TFWriting"), a);
        });
        Window t;
        t.w->BPostClick(); // nothing selected
        QVERIFY(t.listed());
        QTreeWidgetItem *test = t.top("test.");
        t.w->OLGroupsDblClick(test);
        t.w->OLGroups->setCurrentItem(test->child(1)); // a node
        t.w->BPostClick();
        QCOMPARE(dialogs.messages(),
                 (QStringList{"You must select a valid group!", "You must select a valid group!"}));
        t.w->OLGroups->setCurrentItem(test->child(0));
        t.w->BPostClick();
        t.w->LBGruposSuscritos->addItem(QStringLiteral("misc"));
        t.w->LBGruposSuscritos->setCurrentRow(0);
        QTest::mouseClick(t.w->LBGruposSuscritos->viewport(), Qt::LeftButton, {},
                          t.w->LBGruposSuscritos->visualItemRect(t.w->LBGruposSuscritos->item(0)).center());
        t.w->BPostClick(); // the list was clicked last
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].value("mode").toInt(), 1);
        QCOMPARE(opened[0].value("origin").toInt(), 0);
        QCOMPARE(opened[0].value("to").toString(), QStringLiteral("test.alpha"));
        QCOMPARE(opened[0].value("caption").toString(), QStringLiteral("Composing message to group: test.alpha"));
        QCOMPARE(opened[1].value("to").toString(), QStringLiteral("misc"));
        for (int h : WindowRegistry::instance().windowsOfClass(QStringLiteral("TFWriting")))
            delete WindowRegistry::instance().window(h);
    }

    // A greeting that is not a news server's, and a server that stops answering.
    void failures()
    {
        ScriptedDialogs dialogs;
        Window pop;
        pop.socket->greeting = "+OK Dovecot ready.";
        pop.w->BConnect->click();
        QTRY_COMPARE(dialogs.messages(), QStringList{"You can not read News in this server!"});
        dialogs.clear();
        Window silent;
        settings().TimeOut = 200;
        silent.socket->special["LIST"] = "215 list follows\r\nmisc 0 1 y\r\n";
        silent.w->BConnect->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages(), QStringList{"Time Out!"}, 3000);
        QVERIFY(!silent.w->conversation().isRunning());
    }
};

ONDREL_TEST_CLASS(TestNetNews)
#include "tst_netnews.moc"
