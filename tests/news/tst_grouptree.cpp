#include "TestMain.h"

#include "news/GroupTree.h"
#include "news/NewsIndexRows.h"
#include "news/NewsSubscriptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;

namespace {
const QByteArray List = "215 Newsgroups in form \"group high low status\"\r\n"
                        "comp.lang.c 0000000010 0000000001 y\r\n"
                        "comp.lang.c++ 0000000010 0000000001 y\r\n"
                        "comp.os 0000000010 0000000001 y\r\n"
                        "misc 0000000000 0000000001 y\r\n"
                        "misc 0000000000 0000000001 y\r\n"
                        "test.beta.gamma 0000000000 0000000001 m\r\n"
                        "2000.year 1 1 y\r\n"
                        ".\r\n";
} // namespace

// The group tree's levels by their prefix rules, "add all" and news.sub.
class TestGroupTree : public QObject {
    Q_OBJECT
private slots:
    void levels_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("top: first components, a name without dot, no repeats, no 215 nor '.'")
            << TopLevelPrefix << QStringList{"comp.", "misc.", "test.", "2000."};
        QTest::newRow("below a node: groups whole, nodes with their dot")
            << "comp." << QStringList{"comp.lang.", "comp.os"};
        QTest::newRow("two levels down") << "comp.lang." << QStringList{"comp.lang.c", "comp.lang.c++"};
        QTest::newRow("a group without dot has no children") << "misc." << QStringList{};
        QTest::newRow("a prefix that is only a start of a name gives nothing") << "com." << QStringList{};
    }
    void levels()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("list");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(List);
        f.close();
        QCOMPARE(GroupTreeLevel(path, prefix), entries);
    }

    void addAllTakesEveryGroupName()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("list"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(List + "\r\n");
        f.close();
        // The status line (a "2") and the final "." give nothing; "2000.year" begins with "2" as well.
        QCOMPARE(AllListedGroups(f.fileName()),
                 (QStringList{"comp.lang.c", "comp.lang.c++", "comp.os", "misc", "misc", "test.beta.gamma"}));
        QVERIFY(GroupTreeLevel(dir.filePath("missing"), TopLevelPrefix).isEmpty());
        // A line far longer than any group line is taken by its start only; the lines after it still count.
        QFile huge(dir.filePath("huge"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write("long." + QByteArray(300000, 'x') + " 1 1 y\r\nshort.group 1 1 y\r\n.\r\n");
        huge.close();
        QCOMPARE(GroupTreeLevel(huge.fileName(), TopLevelPrefix), (QStringList{"long.", "short."}));
        QCOMPARE(AllListedGroups(huge.fileName()).size(), 2);
    }

    void newsSubIsSortedOneGroupALine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("news.sub");
        QVERIFY(ReadNewsSub(path).isEmpty()); // missing: an empty list
        QVERIFY(WriteNewsSub(path, {"test.beta.gamma", "misc", "alt.test", "misc"}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt.test\nmisc\ntest.beta.gamma\n"));
        f.close();
        QFile w(path);
        QVERIFY(w.open(QIODevice::WriteOnly));
        w.write("b.group\r\n\r\na.group\r\n");
        w.close();
        QCOMPARE(ReadNewsSub(path), (QStringList{"b.group", "a.group"}));
    }

    void headerCells_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("all four") << QByteArrayList{"Subject:  plans", "From: Ann <a@example.com>",
                                                    "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Lines: 12"}
                                  << QStringList{"03 Mar 97", "12", "Ann <a@example.com>", "plans"};
        QTest::newRow("no Lines: an empty cell; no Subject")
            << QByteArrayList{"From: b@example.com", "Date: 3 Mar 1997 10:15:00 GMT"}
            << QStringList{"03 Mar 97", "", "b@example.com", "*** No Subject ***"};
        QTest::newRow("nothing") << QByteArrayList{"Path: x"}
                                 << QStringList{"*** No Date ***", "", "*** No From ***", "*** No Subject ***"};
        QTest::newRow("encoded and folded, field names case-sensitive, the body never counts")
            << QByteArrayList{"subject: not this", "Subject: =?UTF-8?Q?caf=C3=A9?=", "\tau lait",
                              "From: c@example.com", "", "Date: in the body"}
            << QStringList{"*** No Date ***", "", "c@example.com", "café au lait"};
    }
    void headerCells()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QStringList, cells);
        QCOMPARE(NewsHeaderCells(lines), cells);
    }

    void overLine()
    {
        const auto r = ParseOverLine("7\tplans\tAnn <a@example.com>\tMon, 3 Mar 1997 10:15:00 +0100\t<7@x>\t\t300\t4");
        QVERIFY(r);
        QCOMPARE(r->article, 7);
        QCOMPARE(r->cells, (QStringList{"03 Mar 97", "4", "Ann <a@example.com>", "plans"}));
        QCOMPARE(NewsRow(2, 7, r->cells).size(), 7);
        QCOMPARE(NewsRow(2, 7, r->cells).at(1), QStringLiteral("------"));
        QVERIFY(!ParseOverLine("x\tnot a number"));
        QCOMPARE(ParseOverLine("8\t\t\t\t\t\t\t")->cells,
                 (QStringList{"*** No Date ***", "", "*** No From ***", "*** No Subject ***"}));
    }
};

ONDREL_TEST_CLASS(TestGroupTree)
#include "tst_grouptree.moc"
