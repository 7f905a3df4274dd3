#include "TestMain.h"
#include "mime/headers/IndexDate.h"

#include <QTest>

using namespace ondrel;

class TestIndexDate : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void monthNumber_data();
    void monthNumber();
};

void TestIndexDate::normalize_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("index");
    QTest::newRow("weekday, two spaces after the comma") << QByteArray("Mon,  3 Mar 1997 10:15:00 +0100") << QByteArray("03 Mar 97");
    QTest::newRow("weekday, one-digit day") << QByteArray("Mon, 3 Mar 1997 10:15:00 +0100") << QByteArray("03 Mar 97");
    QTest::newRow("weekday, two-digit day and year") << QByteArray("Tue, 25 Dec 01 23:59 GMT") << QByteArray("25 Dec 01");
    QTest::newRow("no weekday, two-digit year") << QByteArray("3 Mar 97 10:15") << QByteArray("03 Mar 97");
    QTest::newRow("no weekday, four-digit year") << QByteArray("13 mar 2024") << QByteArray("13 mar 24");
    QTest::newRow("C library form keeps the space-padded day") << QByteArray("Mon Mar  3 10:15:00 1997") << QByteArray(" 3 Mar 97");
    // Other layouts: whatever the positions give, never more than the text holds.
    QTest::newRow("short digit") << QByteArray("3") << QByteArray("3 ");
    QTest::newRow("comma only") << QByteArray("Mon,") << QByteArray(" ");
    QTest::newRow("no comma, short") << QByteArray("garbage") << QByteArray(" age ");
    QTest::newRow("empty stays empty") << QByteArray() << QByteArray();
    QTest::newRow("blank stays empty") << QByteArray("   ") << QByteArray();
    QTest::newRow("NUL bytes") << QByteArray("\0\0\0,\0\0\0", 7) << QByteArray(" ", 1).prepend(QByteArray("\0\0", 2));
}

void TestIndexDate::normalize()
{
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, index);
    NormalizeIndexDate(date);
    QCOMPARE(date, index);
}

void TestIndexDate::monthNumber_data()
{
    QTest::addColumn<QByteArray>("month");
    QTest::addColumn<int>("number");
    const char *names[] = {"Jan", "feb", "MAR", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "dEc"};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(names[i]) << QByteArray(names[i]) << i + 1;
    QTest::newRow("unknown is January") << QByteArray("Xyz") << 1;
    QTest::newRow("full name is not a month") << QByteArray("March") << 1;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestIndexDate::monthNumber()
{
    QFETCH(QByteArray, month);
    QFETCH(int, number);
    QCOMPARE(MonthNumber(QByteArrayView(month)), number);
    QCOMPARE(MonthNumber(QString::fromLatin1(month)), number);
}

ONDREL_TEST_CLASS(TestIndexDate)
#include "tst_indexdate.moc"
