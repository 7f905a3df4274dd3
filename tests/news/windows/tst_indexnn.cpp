#include "NewsWindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "news/NntpGroupSession.h"
#include "news/windows/TFIndexNN.h"
#include "store/grid/SortSettings.h"
#include "store/windows/grid/TColorStringGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::news;

namespace {

struct Window {
    NewsSettings env;
    NntpSocket *socket = new NntpSocket;
    QPointer<TFIndexNN> w;
    std::shared_ptr<QByteArrayList> commands = socket->log;
    QList<WindowArgs> readers;
    explicit Window(const QString &group = QStringLiteral("test.alpha"))
    {
        socket->piece = 2;
        socket->groups["test.alpha"] = alpha();
        socket->groups["misc"] = {};
        WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"), [this](const WindowArgs &a) {
            readers << a;
            return new Recorder(QStringLiteral("TFReading"), a);
        });
        w = new TFIndexNN({{QStringLiteral("group"), group}}, socket);
    }
    ~Window()
    {
        delete w.data();
        for (int h : WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading")))
            delete WindowRegistry::instance().window(h);
    }
    bool shownIndexed()
    {
        w->show();
        return QTest::qWaitFor([this] { return w && w->BRead->isEnabled(); }, 3000);
    }
    bool idle()
    {
        return QTest::qWaitFor([this] { return w && !w->session().isRunning() && w->BRead->isEnabled(); }, 3000);
    }
};

} // namespace

// The group index window over the fake server: the grid, reading, the reading windows' messages, sorting.
class TestIndexNN : public QObject {
    Q_OBJECT
private slots:
    void indexShownWhenComplete()
    {
        ScriptedDialogs dialogs;
        Window t;
        QCOMPARE(t.w->windowTitle(), QStringLiteral("Message index for group: test.alpha"));
        QVERIFY(!t.w->CBFastIndex->isChecked());
        QVERIFY(t.shownIndexed());
        QVERIFY(t.w->SGNews->isVisible());
        QCOMPARE(t.w->SGNews->ColCount(), 7);
        QCOMPARE(t.w->SGNews->RowCount(), 4);
        QCOMPARE(t.w->NewsMode(), 100);
        QCOMPARE(*t.commands, (QByteArrayList{"GROUP test.alpha", "HEAD", "NEXT", "HEAD", "NEXT", "HEAD", "QUIT"}));
        QCOMPARE(t.w->SGNews->Cell(5, 2), QStringLiteral("café"));
        // Every column fits in the grid, and the article number's column holds its title.
        int widths = 0;
        for (int c = 0; c < t.w->SGNews->ColCount(); ++c)
            widths += t.w->SGNews->ColWidth(c);
        QVERIFY2(widths <= t.w->SGNews->viewport()->width(), qPrintable(QString::number(widths)));
        QVERIFY(t.w->SGNews->ColWidth(6)
                > t.w->SGNews->fontMetrics().horizontalAdvance(t.w->SGNews->Cell(6, 0)));
        // Refresh: a new connection, the same rows.
        t.w->BRefresh->click();
        QVERIFY(t.idle());
        QCOMPARE(t.socket->openCount, 2);
        QCOMPARE(t.w->SGNews->RowCount(), 4);
        QCOMPARE(dialogs.messages(), QStringList{});
    }

    // Reading: GROUP, ARTICLE, QUIT on a connection of its own; the reader gets the article as posted and the
    // row is marked; the same row again brings its reader to the front.
    void readArticle()
    {
        ScriptedDialogs dialogs;
        Window t;
        QVERIFY(t.shownIndexed());
        const int before = int(t.commands->size());
        t.w->SGNews->SelectRow(2);
        QTest::keyClick(t.w->SGNews, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(t.readers.size(), 1, 3000);
        QCOMPARE(t.commands->mid(before), (QByteArrayList{"GROUP test.alpha", "ARTICLE 2", "QUIT"}));
        QCOMPARE(t.w->NewsMode(), 100); // 101 while the article was fetched, 100 again once it is in
        QCOMPARE(t.readers[0].value("number").toInt(), 2);
        QCOMPARE(t.readers[0].value("count").toInt(), 3);
        QVERIFY(!t.readers[0].value("stuffed").toBool());
        QFile f(t.readers[0].value("file").toString());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), alpha().at(1).text);
        QCOMPARE(t.w->SGNews->Cell(1, 2), QStringLiteral("R-----"));
        QVERIFY(t.idle());
        t.w->BReadClick();
        QTest::qWait(20);
        QCOMPARE(t.readers.size(), 1);
        QCOMPARE(t.socket->openCount, 2);
        QCOMPARE(dialogs.messages(), QStringList{});
    }

    // 1503-1507 from a reading window; 1507 past the grid gets 1508 with 0.
    void readerMessages()
    {
        ScriptedDialogs dialogs;
        Window t;
        QVERIFY(t.shownIndexed());
        Recorder reader(QStringLiteral("TFReading"));
        WindowRegistry &reg = WindowRegistry::instance();
        reg.send(t.w->handle(), WM::IndexGoto, reader.handle, 3);
        QTRY_COMPARE_WITH_TIMEOUT(reader.got.size(), 1, 3000);
        QCOMPARE(reader.got[0].message, WM::ReaderLoad);
        QCOMPARE(reader.got[0].wparam, 3);
        QFile f(reader.got[0].text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), alpha().at(2).text);
        QVERIFY(t.idle());
        reg.send(t.w->handle(), WM::IndexGoto, reader.handle, 9);
        QCOMPARE(reader.got.size(), 2);
        QCOMPARE(reader.got[1].wparam, 0);
        reg.send(t.w->handle(), WM::IndexPrinted, 0, 1);
        reg.send(t.w->handle(), WM::IndexSaved, 0, 1);
        reg.send(t.w->handle(), WM::IndexAnswered, 0, 3);
        QCOMPARE(t.w->SGNews->Cell(1, 1), QStringLiteral("-PS---"));
        QCOMPARE(t.w->SGNews->Cell(1, 3), QStringLiteral("R---A-"));
    }

    // A title click sorts by its column; the rows keep their article numbers, so reading takes the right one.
    void sortKeepsArticles_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("subjects");
        QTest::newRow("number, descending") << 0 << true << QStringList{"third", "café", "first"};
        QTest::newRow("subject") << 5 << false << QStringList{"café", "first", "third"};
        QTest::newRow("flags: nothing") << 1 << false << QStringList{"first", "café", "third"};
    }
    void sortKeepsArticles()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, subjects);
        ScriptedDialogs dialogs;
        Window t;
        QVERIFY(t.shownIndexed());
        int x = 1;
        for (int c = 0; c < column; ++c)
            x += t.w->SGNews->ColWidth(c);
        t.w->titleClick(x, descending ? Qt::ControlModifier : Qt::NoModifier);
        QStringList got;
        for (int r = 1; r <= 3; ++r)
            got << t.w->SGNews->Cell(5, r);
        QCOMPARE(got, subjects);
        t.w->SGNews->SelectRow(1);
        const int before = int(t.commands->size());
        t.w->BReadClick();
        QTRY_COMPARE_WITH_TIMEOUT(t.readers.size(), 1, 3000);
        const int article = t.w->SGNews->Cell(6, 1).toInt();
        QCOMPARE(t.commands->at(before + 1), "ARTICLE " + QByteArray::number(article));
        QCOMPARE(t.readers[0].value("number").toInt(), t.w->SGNews->Cell(0, 1).toInt());
    }

    void emptyGroupCloses()
    {
        ScriptedDialogs dialogs;
        Window t(QStringLiteral("misc"));
        t.w->show();
        QTRY_VERIFY_WITH_TIMEOUT(!t.w, 3000);
        QCOMPARE(dialogs.messages(), QStringList{"No news in this group ..."});
    }

    // Silence: "Time Out!" and the window closes; a refused article leaves the index as it was.
    void failures()
    {
        ScriptedDialogs dialogs;
        {
            Window t;
            settings().TimeOut = 200;
            t.socket->special["NEXT"] = "";
            t.w->show();
            QTRY_VERIFY_WITH_TIMEOUT(!t.w, 3000);
            QCOMPARE(dialogs.messages(), QStringList{"Time Out!"});
        }
        dialogs.clear();
        Window t;
        QVERIFY(t.shownIndexed());
        t.socket->special["ARTICLE 1"] = "423 No such article number\r\n";
        t.w->SGNews->SelectRow(1);
        t.w->BReadClick();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages(), QStringList{"No such article number"}, 3000);
        QVERIFY(t.w);
        QVERIFY(t.w->BRead->isEnabled());
        QCOMPARE(t.w->SGNews->Cell(1, 1), QStringLiteral("------"));
        QVERIFY(t.readers.isEmpty());
    }
};

ONDREL_TEST_CLASS(TestIndexNN)
#include "tst_indexnn.moc"
