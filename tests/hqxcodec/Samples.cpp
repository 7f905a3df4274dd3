#include "Samples.h"

#include <QRandomGenerator>
#include <QTest>

namespace hqxtest {

namespace {

QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// Runs of `byte` of every length from 1 to maxRun, each followed by one other byte.
QByteArray runsOf(char byte, int maxRun)
{
    QByteArray out;
    for (int k = 1; k <= maxRun; ++k) {
        out.append(k, byte);
        out.append(char(k % 7 == 0 ? 0x90 : 'z'));
    }
    return out;
}

} // namespace

void addSampleRows()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("1-byte") << randomBytes(1, 1);
    QTest::newRow("2-bytes") << randomBytes(2, 2);
    QTest::newRow("3-bytes") << randomBytes(3, 3);
    QTest::newRow("255-random") << randomBytes(255, 4);
    QTest::newRow("256-random") << randomBytes(256, 5);
    QTest::newRow("300-identical") << QByteArray(300, 'A');
    QTest::newRow("64KiB-random") << randomBytes(64 * 1024, 6);
    QTest::newRow("3MiB-random") << randomBytes(3 * 1024 * 1024, 7);
    QTest::newRow("marker-alone") << QByteArray(1, char(0x90));
    QTest::newRow("marker-pair") << QByteArray(2, char(0x90));
    QTest::newRow("marker-runs") << runsOf(char(0x90), 600);
    QTest::newRow("zero-runs") << runsOf('\0', 600);
    QTest::newRow("letter-runs") << runsOf('A', 600);
    QTest::newRow("100KiB-of-marker") << QByteArray(100 * 1024, char(0x90));
    QTest::newRow("runs-then-marker") << QByteArray("ab").append(5, 'c').append(char(0x90)).append(4, 'c').append(char(0x90)).append(char(0x90)).append("\x90\x01\x90\x00", 4);
}

} // namespace hqxtest
