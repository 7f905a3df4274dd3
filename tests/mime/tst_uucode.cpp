#include "TestMain.h"
#include "TestFiles.h"
#include "PeerTool.h"
#include "RecordingProgress.h"
#include "mime/coders/UuCode.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {
// "hello" encoded, between a begin line naming name and the end line.
QByteArray body(const QByteArray &name, const QByteArray &end = "end\r\n")
{
    return "Some text before\r\nbegin 644 " + name + "\r\n%:&5L;&\\`\r\n`\r\n" + end;
}
} // namespace

class TestUuCode : public QObject {
    Q_OBJECT
private slots:
    void decodeIntoDirectory_data();
    void decodeIntoDirectory();
    void decodeFailures_data();
    void decodeFailures();
    void decodeToPathAndOddLines();
    void encodeLayout_data();
    void encodeLayout();
    void roundTripWithProgress();
    void matchesSharutils();
};

void TestUuCode::decodeIntoDirectory_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected"); // file created in the folder; empty: refused
    QTest::newRow("plain name") << QByteArray("photo.jpg") << "photo.jpg";
    QTest::newRow("parent folder climbed") << QByteArray("../../evil.sh") << "evil.sh";
    QTest::newRow("absolute path") << QByteArray("/etc/passwd") << "passwd";
    QTest::newRow("backslash path") << QByteArray("C:\\TEMP\\..\\doc.txt") << "doc.txt";
    QTest::newRow("dot dot") << QByteArray("..") << QString();
    QTest::newRow("dot") << QByteArray("sub/.") << QString();
    QTest::newRow("folder name only") << QByteArray("sub/") << QString();
    QTest::newRow("ends in dot dot") << QByteArray("a\\..") << QString();
    QTest::newRow("NUL in the name") << QByteArray("a\0b", 3) << QString();
}

void TestUuCode::decodeIntoDirectory()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a/b/target");
    const QString target = dir.filePath("a/b/target");
    writeAll(dir.filePath("msg"), body(name));
    QString out = "stale";
    const int r = UUDecodeFile(dir.filePath("msg"), target, UUDecodeIntoDirectory, &out);
    if (expected.isEmpty()) {
        QCOMPARE(r, -1);
        QVERIFY(out.isEmpty());
    } else {
        QCOMPARE(r, 1);
        QCOMPARE(out, QDir(target).filePath(expected));
        QCOMPARE(readAll(out), QByteArray("hello"));
    }
    // Nothing lands outside the target folder.
    QCOMPARE(QDir(target).entryList(QDir::Files).size(), expected.isEmpty() ? 0 : 1);
    QCOMPARE(QDir(dir.filePath("a")).entryList(QDir::Files).size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"msg"});
}

void TestUuCode::decodeFailures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no begin line") << QByteArray("nothing here\r\n%:&5L;&\\`\r\n`\r\nend\r\n");
    QTest::newRow("begin is case-sensitive") << QByteArray("BEGIN 644 x\r\n`\r\nend\r\n");
    QTest::newRow("no file name") << QByteArray("begin 644\r\n`\r\nend\r\n");
    QTest::newRow("no end line") << body("x", "");
    QTest::newRow("something else after the data") << body("x", "the end\r\n");
    QTest::newRow("empty line among the data") << QByteArray("begin 644 x\r\n%:&5L;&\\`\r\n\r\n`\r\nend\r\n");
    QTest::newRow("truncated in the data") << QByteArray("begin 644 x\r\nM:&5L;&\\");
    QTest::newRow("empty input") << QByteArray();
}

void TestUuCode::decodeFailures()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    writeAll(dir.filePath("msg"), text);
    QString out;
    QCOMPARE(UUDecodeFile(dir.filePath("msg"), dir.path(), UUDecodeIntoDirectory, &out), -1);
    QCOMPARE(UUDecodeFile(dir.filePath("msg"), dir.filePath("part"), UUDecodeToPath, &out), -1);
    QVERIFY(out.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"msg"}); // no half-written file
}

void TestUuCode::decodeToPathAndOddLines()
{
    QTemporaryDir dir;
    // LF and CR-only line ends, "~" for "^", a count larger than the line holds (missing characters read as 0),
    // characters outside the range, and an over-long line cut at 80 characters.
    const QByteArray text = "begin 600 ignored.bin\n"
                            "#~~~~\r"
                            "&86)C\n"
                            "#\x01\x7f\xff\xfe\n"
                            "M" + QByteArray(200, '!') + "\n"
                            "`\nend\n";
    writeAll(dir.filePath("msg"), text);
    QString out;
    QCOMPARE(UUDecodeFile(dir.filePath("msg"), dir.filePath("part.dat"), UUDecodeToPath, &out), 1);
    QCOMPARE(out, dir.filePath("part.dat"));
    const QByteArray got = readAll(out);
    QCOMPARE(got.size(), 3 + 6 + 3 + 45);
    QCOMPARE(got.left(3).toHex(), QByteArray("fbefbe")); // "^^^^" is 62,62,62,62
    QCOMPARE(got.mid(3, 6), QByteArray("abc\0\0\0", 6));
    QCOMPARE(got.mid(9, 3).toHex(), QByteArray("85f7de")); // folded into 0-63
    QCOMPARE(got.mid(12), QByteArray::fromHex("041041").repeated(15)); // "!!!!" 1,1,1,1
    QCOMPARE(UUDecodeFile(dir.filePath("msg"), dir.path(), 7, &out), -1); // no such mode
    QCOMPARE(UUDecodeFile(dir.filePath("missing"), dir.path(), UUDecodeIntoDirectory, &out), -1);
}

void TestUuCode::encodeLayout_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << 0 << QByteArray("begin 644 data.bin\r\n`\r\nend\r\n");
    QTest::newRow("one byte, zero as grave accent") << 1 << QByteArray("begin 644 data.bin\r\n!````\r\n`\r\nend\r\n");
    QTest::newRow("45 bytes: one full line") << 45 << QByteArray();
}

void TestUuCode::encodeLayout()
{
    QFETCH(int, size);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    writeAll(dir.filePath("data.bin"), QByteArray(size, '\0'));
    QVERIFY(UUEncodeFile(dir.filePath("data.bin"), dir.filePath("out.uue")));
    const QByteArray text = readAll(dir.filePath("out.uue"));
    if (!expected.isEmpty()) {
        QCOMPARE(text, expected);
        return;
    }
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(1), "M" + QByteArray(60, '`') + '\r');
    QCOMPARE(lines.at(2), QByteArray("`\r"));
    QCOMPARE(lines.at(3), QByteArray("end\r"));
}

void TestUuCode::roundTripWithProgress()
{
    QTemporaryDir dir;
    for (const qsizetype size : {qsizetype(44), qsizetype(90), qsizetype(45 * 1456), qsizetype(300007)}) {
        const QByteArray data = randomBytes(size, quint32(size));
        writeAll(dir.filePath("in.dat"), data);
        RecordingProgress enc, dec;
        QVERIFY(UUEncodeFile(dir.filePath("in.dat"), dir.filePath("in.uue"), &enc));
        QString out;
        QCOMPARE(UUDecodeFile(dir.filePath("in.uue"), dir.filePath("out.dat"), UUDecodeToPath, &out, &dec), 1);
        QCOMPARE(readAll(out), data);
        QCOMPARE(enc.ended, 1);
        QCOMPARE(dec.ended, 1);
        if (size > 100000)
            QVERIFY(!enc.percents.isEmpty() && !dec.percents.isEmpty());
    }
}

void TestUuCode::matchesSharutils()
{
    REQUIRE_PEER("uuencode");
    REQUIRE_PEER("uudecode");
    QTemporaryDir dir;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(45), qsizetype(46), qsizetype(10000)}) {
        const QByteArray data = randomBytes(size, quint32(size) + 3);
        writeAll(dir.filePath("f.bin"), data);
        QFile::setPermissions(dir.filePath("f.bin"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Same text as sharutils, apart from CR LF line ends.
        const PeerResult enc = runPeer("uuencode", {"f.bin", "f.bin"}, {}, dir.path());
        QVERIFY2(enc.ran && enc.exitCode == 0, enc.err.constData());
        QVERIFY(UUEncodeFile(dir.filePath("f.bin"), dir.filePath("ours.uue")));
        QCOMPARE(readAll(dir.filePath("ours.uue")).replace("\r\n", "\n"), enc.out);
        // sharutils decodes ours; we decode theirs.
        const PeerResult dec = runPeer("uudecode", {"-o", dir.filePath("theirs.out"), dir.filePath("ours.uue")});
        QVERIFY2(dec.ran && dec.exitCode == 0, dec.err.constData());
        QCOMPARE(readAll(dir.filePath("theirs.out")), data);
        writeAll(dir.filePath("theirs.uue"), enc.out);
        QDir(dir.path()).mkpath("into");
        QString out;
        QCOMPARE(UUDecodeFile(dir.filePath("theirs.uue"), dir.filePath("into"), UUDecodeIntoDirectory, &out), 1);
        QCOMPARE(out, dir.filePath("into/f.bin"));
        QCOMPARE(readAll(out), data);
    }
}

ONDREL_TEST_CLASS(TestUuCode)
#include "tst_uucode.moc"
