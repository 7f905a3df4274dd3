#include "TestMain.h"
#include "IndexFixture.h"
#include "ScriptedDialogs.h"

#include "store/grid/IndexColors.h"
#include "store/windows/grid/SortCommand.h"
#include "store/grid/SortGrid.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/grid/TFSort.h"
#include "store/windows/grid/TResizer.h"
#include "store/grid/TSleeper.h"

#include "platform/windows/WindowRegistry.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// A grid of six columns from rows written "num|size|flags|date|from|subject".
void fill(StringGridModel &g, const QStringList &rows)
{
    g.SetColCount(6);
    g.SetRowCount(1);
    g.SetRow(0, {QStringLiteral("Num:"), QStringLiteral("Size:"), QStringLiteral("Flags:"), QStringLiteral("Date:"),
                 QStringLiteral("From:"), QStringLiteral("Subject:")});
    std::vector<QStringList> data;
    for (const QString &r : rows)
        data.push_back(r.split(u'|'));
    g.SetDataRows(std::move(data));
}

const QStringList sample{
    QStringLiteral("1|300|------|31 Dec 97|bob|banana"),
    QStringLiteral("2|20|R-----|05 Jan 98|To: ann|apple"),
    QStringLiteral("3|1000|------|*** No Date ***|Carol|Cherry"),
    QStringLiteral("4|20|------|01 Jan 26|dave|date"),
    QStringLiteral("5|7|------|15 Jun 99|eve|Apple"),
};

} // namespace

class TestSortGrid : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        TFSort::setModalRunner({});
        sortSettings() = SortSettings();
    }

    void sortGrid_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("numbers"); // column 0 after the sort

        QTest::newRow("number-descending") << sample << 0 << 1 << 0 << QStringList{"5", "4", "3", "2", "1"};
        // 97 < 98 < 99 < 26 (2026); the undated row keeps its place.
        QTest::newRow("date-century-window") << sample << 1 << 0 << 0 << QStringList{"1", "2", "3", "5", "4"};
        QTest::newRow("date-descending") << sample << 1 << 1 << 0 << QStringList{"4", "5", "3", "2", "1"};
        QTest::newRow("from-ignoring-case") << sample << 2 << 0 << 0 << QStringList{"1", "3", "4", "5", "2"};
        // "apple" and "Apple" are equal without regard to case and keep their order.
        QTest::newRow("subject-stable") << sample << 3 << 0 << 0 << QStringList{"2", "5", "1", "3", "4"};
        QTest::newRow("subject-descending-stable") << sample << 3 << 1 << 0 << QStringList{"4", "3", "1", "2", "5"};
        QTest::newRow("size-numeric-not-text") << sample << 4 << 0 << 0 << QStringList{"5", "2", "4", "1", "3"};
        QTest::newRow("size-descending") << sample << 4 << 1 << 0 << QStringList{"3", "1", "2", "4", "5"};
        // The news layout: date in column 2, size in column 3.
        const QStringList news{QStringLiteral("1|x|05 Jan 98|30|a|s"), QStringLiteral("2|x|31 Dec 97|10|b|s"),
                               QStringLiteral("3|x|01 Feb 00|20|c|s")};
        QTest::newRow("news-layout-date") << news << 1 << 0 << 1 << QStringList{"2", "1", "3"};
        QTest::newRow("news-layout-size") << news << 4 << 0 << 1 << QStringList{"2", "3", "1"};
        // Articles without a Lines header: the blank cells sort as smallest, in their order.
        const QStringList blanks{QStringLiteral("1|x|05 Jan 98|30|a|s"), QStringLiteral("2|x|31 Dec 97||b|s"),
                                 QStringLiteral("3|x|01 Feb 00|5|c|s"), QStringLiteral("4|x|01 Feb 00| |d|s")};
        QTest::newRow("news-blank-lines-smallest") << blanks << 4 << 0 << 1 << QStringList{"2", "4", "3", "1"};
        QTest::newRow("news-blank-lines-descending") << blanks << 4 << 1 << 1 << QStringList{"1", "3", "2", "4"};
        QTest::newRow("one-row") << QStringList{QStringLiteral("1|5|------|x|a|b")} << 3 << 0 << 0 << QStringList{"1"};
    }

    void sortGrid()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, field);
        QFETCH(int, order);
        QFETCH(int, layout);
        QFETCH(QStringList, numbers);
        StringGridModel g;
        fill(g, rows);
        SortSettings s;
        s.Field = field;
        s.Order = order;
        QCOMPARE(SortGrid(g, s, layout), SortOutcome::Sorted);
        QCOMPARE(column(g, 0), numbers);
        QCOMPARE(g.Cell(0, 0), QStringLiteral("Num:")); // the title row stays first
        // Whole rows move together.
        for (int r = 1; r < g.RowCount(); ++r)
            QCOMPARE(g.Row(r).join(u'|'), rows.at(g.Cell(0, r).toInt() - 1));
    }

    void compareRows_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("expected");
        QTest::newRow("5-jan-98-after-31-dec-97") << "05 Jan 98" << "31 Dec 97" << 1 << 1;
        QTest::newRow("00-after-99") << "01 Jan 00" << "31 Dec 99" << 1 << 1;
        QTest::newRow("69-is-2069") << "01 Jan 69" << "01 Jan 70" << 1 << 1;
        QTest::newRow("no-date-equal") << "*** No Date ***" << "01 Jan 98" << 1 << 0;
        QTest::newRow("impossible-date-equal") << "31 Feb 98" << "01 Jan 98" << 1 << 0;
        QTest::newRow("unknown-month-is-january") << "15 Xyz 98" << "01 Feb 98" << 1 << -1;
        QTest::newRow("month-any-case") << "01 DEC 97" << "01 jan 97" << 1 << 1;
        QTest::newRow("blank-padded-day") << " 3 Mar 97" << "10 Mar 97" << 1 << -1;
        QTest::newRow("text-ignores-case") << "ALPHA" << "alpha" << 3 << 0;
        QTest::newRow("text-order") << "beta" << "Alpha" << 3 << 1;
        QTest::newRow("number-not-text") << "9" << "10" << 0 << -1;
        QTest::newRow("blank-number-smallest") << "" << "0" << 0 << -1;
        QTest::newRow("blank-numbers-equal") << " " << "" << 0 << 0;
    }

    void compareRows()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, field);
        QFETCH(int, expected);
        StringGridModel g;
        fill(g, {QStringLiteral("1|1|------|d|f|s"), QStringLiteral("2|1|------|d|f|s")});
        const int col = SortColumnOf(field, 0).column;
        g.SetCell(col, 1, a);
        g.SetCell(col, 2, b);
        SortSettings s;
        s.Field = field;
        QCOMPARE(CompareRows(g, 1, 2, s, 0), expected);
        s.Order = 1;
        QCOMPARE(CompareRows(g, 1, 2, s, 0), -expected);
    }

    // A size cell that is not a number stops the sort with the conversion error; the grid stays as it was.
    void notNumericLeavesGrid()
    {
        ScriptedDialogs dialogs;
        TColorStringGrid grid;
        fill(grid.Cells(), {QStringLiteral("1|30|------|d|f|s"), QStringLiteral("2|?|------|d|f|s"),
                            QStringLiteral("3|10|------|d|f|s")});
        sortSettings().Field = SortBySize;
        SortIndexGrid(grid, 0);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Error converting string to integer!")});
        QCOMPARE(column(grid.Cells(), 0), (QStringList{"1", "2", "3"}));
    }

    // A large index sorts without deep recursion or quadratic time, even when already in order.
    void largeSortedInput()
    {
        StringGridModel g;
        QStringList rows;
        const int n = 200000;
        std::vector<QStringList> data;
        g.SetColCount(6);
        for (int i = 1; i <= n; ++i)
            data.push_back({QString::number(i), QStringLiteral("1"), QStringLiteral("------"),
                            QStringLiteral("01 Jan 98"), QStringLiteral("x"), QStringLiteral("same")});
        g.SetDataRows(std::move(data));
        SortSettings s;
        s.Field = SortBySubject; // all equal: the order must not change
        QElapsedTimer t;
        t.start();
        QCOMPARE(SortGrid(g, s, 0), SortOutcome::Sorted);
        s.Field = SortByNumber;
        s.Order = 1;
        QCOMPARE(SortGrid(g, s, 0), SortOutcome::Sorted);
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(g.Cell(0, 1), QString::number(n));
        QCOMPARE(g.Cell(0, n), QStringLiteral("1"));
    }

    void sortDialog()
    {
        sortSettings().Field = -3;
        sortSettings().Order = 1;
        int shownField = -1;
        TFSort::setModalRunner([&](TFSort &d) {
            for (int f = 0; f < 5; ++f)
                if (d.fieldButton(f)->isChecked())
                    shownField = f;
            QVERIFY(d.orderButton(1)->isChecked());
            d.fieldButton(SortBySubject)->setChecked(true);
            d.orderButton(0)->setChecked(true);
            d.BOk->click();
        });
        QVERIFY(TFSort::instance()->runModal());
        QCOMPARE(shownField, 0); // a negative field is shown as 0
        QCOMPARE(sortSettings().Field, int(SortBySubject));
        QCOMPARE(sortSettings().Order, 0);
        QCOMPARE(TFSort::instance()->windowTitle(), QStringLiteral("Sorting the index:"));
        QCOMPARE(TFSort::instance(), TFSort::instance()); // one instance serves all windows

        // Cancel keeps the settings and leaves the grid unchanged.
        TColorStringGrid grid;
        fill(grid.Cells(), sample);
        TFSort::setModalRunner([](TFSort &d) {
            d.fieldButton(SortByNumber)->setChecked(true);
            d.orderButton(1)->setChecked(true);
            d.BCancel->click();
        });
        QVERIFY(!SortCommand(grid, 0));
        QVERIFY(sortSettings().Cancelled);
        QCOMPARE(sortSettings().Field, int(SortBySubject));
        QCOMPARE(column(grid.Cells(), 0), (QStringList{"1", "2", "3", "4", "5"}));

        QStringList status;
        TFSort::setModalRunner([](TFSort &d) { d.BOk->click(); });
        QVERIFY(SortCommand(grid, 0, [&status](const QString &t) { status << t; }));
        QCOMPARE(column(grid.Cells(), 0), (QStringList{"2", "5", "1", "3", "4"}));
        QCOMPARE(status, (QStringList{"Sorting ...", "Sorting done!"}));
        delete TFSort::instance();
    }

    void titleClicks_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("flags-does-nothing") << 2 << true << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("size-ctrl-largest-first") << 1 << true << QStringList{"3", "1", "2", "4", "5"};
        QTest::newRow("subject") << 5 << false << QStringList{"2", "5", "1", "3", "4"};
        QTest::newRow("date") << 3 << false << QStringList{"1", "2", "3", "5", "4"};
        QTest::newRow("number-ctrl") << 0 << true << QStringList{"5", "4", "3", "2", "1"};
    }

    void titleClicks()
    {
        QFETCH(int, column);
        QFETCH(bool, ctrl);
        QFETCH(QStringList, numbers);
        TColorStringGrid grid;
        fill(grid.Cells(), sample);
        grid.resize(600, 300);
        connect(&grid, &TColorStringGrid::titlePressed, &grid,
                [&grid](int x, Qt::KeyboardModifiers m) { SortFromTitle(grid, x, m); });
        grid.show();
        for (int c = 0; c < 6; ++c)
            grid.SetColWidth(c, 50);
        const int x = column * 50 + 25;
        QTest::mousePress(grid.horizontalHeader()->viewport(), Qt::LeftButton,
                          ctrl ? Qt::ControlModifier : Qt::NoModifier, QPoint(x, 3));
        QCOMPARE(::column(grid.Cells(), 0), numbers);
    }

    void columnAtX()
    {
        TColorStringGrid grid;
        grid.SetColCount(3);
        grid.SetColWidth(0, 10);
        grid.SetColWidth(1, 20);
        grid.SetColWidth(2, 30);
        QCOMPARE(grid.ColumnAtX(10), 0); // the right edge itself belongs to the column
        QCOMPARE(grid.ColumnAtX(11), 1);
        QCOMPARE(grid.ColumnAtX(60), 2);
        QCOMPARE(grid.ColumnAtX(61), -1);
    }

    void cellColors_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QColor>("color");
        const QColor black(0, 0, 0), grey(128, 128, 128), green(0, 128, 0);
        QTest::newRow("unread-green") << 1 << 3 << "------" << green;
        QTest::newRow("read-black") << 1 << 3 << "R-----" << black;
        QTest::newRow("deleted-unread-grey") << 2 << 5 << "---D--" << grey;
        QTest::newRow("deleted-read-grey") << 2 << 1 << "R--D-F" << grey;
        QTest::newRow("column-0-black") << 1 << 0 << "------" << black;
        QTest::newRow("title-row-black") << 0 << 3 << "Flags:" << black;
    }

    void cellColors()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, flags);
        QFETCH(QColor, color);
        QCOMPARE(IndexCellColor(row, col, flags), color);
        // The grid draws a cell with what its handler chose.
        TColorStringGrid grid;
        grid.OnGetCellColor = [&](TColorStringGrid *, int r, int c, const TColorStringGrid::CellState &,
                                  TColorStringGrid::CellPaint &p) { p.fontColor = IndexCellColor(r, c, flags); };
        QCOMPARE(grid.PaintOf(row, col).fontColor, color);
    }

    void resizerKeepsProportions()
    {
        QWidget w;
        w.resize(200, 100);
        auto *box = new QWidget(&w);
        box->setGeometry(100, 50, 100, 50);
        auto *inner = new QWidget(box);
        inner->setGeometry(0, 0, 50, 25);
        new TResizer(&w);
        w.show();
        w.resize(400, 300);
        QCOMPARE(box->geometry(), QRect(200, 150, 200, 150));
        QCOMPARE(inner->geometry(), QRect(0, 0, 100, 75));
    }

    void sleeperKeepsEventsFlowing()
    {
        TSleeper sleeper;
        bool fired = false;
        QTimer::singleShot(5, [&fired] { fired = true; });
        QElapsedTimer t;
        t.start();
        sleeper.Sleep(40);
        QVERIFY(t.elapsed() >= 39);
        QVERIFY(fired);
    }
};

ONDREL_TEST_CLASS(TestSortGrid)
#include "tst_sortgrid.moc"
