#include "TestMain.h"
#include "TestFiles.h"
#include "PeerTool.h"
#include "RecordingProgress.h"
#include "mime/coders/Base64.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;


class TestBase64 : public QObject {
    Q_OBJECT
private slots:
    void decodeString_data();
    void decodeString();
    void encodeFileLayout_data();
    void encodeFileLayout();
    void fileRoundTrip();
    void decodeFileIgnoresLineShape();
    void ioErrorsLeaveNoOutput();
    void progressRefreshes();
    void matchesCoreutils();
    void matchesPythonOnStrings();
};

void TestBase64::decodeString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("two padding characters: one byte") << QByteArray("QQ==") << QByteArray("A");
    QTest::newRow("one padding character: two bytes") << QByteArray("QUI=") << QByteArray("AB");
    QTest::newRow("no padding") << QByteArray("QUJD") << QByteArray("ABC");
    QTest::newRow("missing padding still decodes") << QByteArray("QUI") << QByteArray("AB");
    QTest::newRow("one lone sextet gives nothing") << QByteArray("QUJDR") << QByteArray("ABC");
    QTest::newRow("padding does not stop decoding") << QByteArray("QQ==QQ==") << QByteArray("A\x04\x10");
    QTest::newRow("blanks and line ends skipped") << QByteArray(" QU\r\nJ D\n") << QByteArray("ABC");
    QTest::newRow("8-bit and NUL bytes skipped") << QByteArray("Q\xffU\0J\x80" "D", 8) << QByteArray("ABC");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("only garbage") << QByteArray("===!!\r\n") << QByteArray();
    QTest::newRow("all 64 values") << QByteArray("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BB")
                                   << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
                                                          "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f4041");
}

void TestBase64::decodeString()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Base64DecodeString(text), bytes);
}

void TestBase64::encodeFileLayout_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty input, empty output") << 0 << QByteArray() << 0;
    QTest::newRow("1 byte") << 1 << QByteArray("AA==") << 1;
    QTest::newRow("2 bytes") << 2 << QByteArray("AAE=") << 1;
    QTest::newRow("45 bytes: one full line") << 45 << QByteArray() << 1;
    QTest::newRow("46 bytes: second line of 4 with ==") << 46 << QByteArray("LQ==") << 2;
    QTest::newRow("90 bytes: two full lines") << 90 << QByteArray() << 2;
}

void TestBase64::encodeFileLayout()
{
    QFETCH(int, size);
    QFETCH(QByteArray, lastLine);
    QFETCH(int, lines);
    QTemporaryDir dir;
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(i);
    writeAll(dir.filePath("in"), data);
    QVERIFY(Base64EncodeFile(dir.filePath("in"), dir.filePath("out")));
    const QByteArray text = readAll(dir.filePath("out"));
    if (size == 0) {
        QCOMPARE(text, QByteArray());
        return;
    }
    QVERIFY(text.endsWith("\r\n"));
    const QList<QByteArray> got = text.chopped(2).split('\n');
    QCOMPARE(got.size(), lines);
    for (int i = 0; i < got.size() - 1; ++i)
        QCOMPARE(got.at(i), QByteArray(Base64EncodeString(data.mid(i * 45, 45)) + '\r'));
    if (!lastLine.isEmpty())
        QCOMPARE(got.last(), lastLine);
    else
        QCOMPARE(got.last().size(), 60);
}

void TestBase64::fileRoundTrip()
{
    QTemporaryDir dir;
    // Sizes around the encoder's internal block (a multiple of 45 bytes near 1 MiB).
    for (const qsizetype size : {qsizetype(3), qsizetype(1048590), qsizetype(45 * 23302), qsizetype(45 * 23302 + 1)}) {
        const QByteArray data = randomBytes(size, quint32(size));
        writeAll(dir.filePath("in"), data);
        QVERIFY(Base64EncodeFile(dir.filePath("in"), dir.filePath("b64")));
        QVERIFY(Base64DecodeFile(dir.filePath("b64"), dir.filePath("out")));
        QCOMPARE(readAll(dir.filePath("out")), data);
    }
}

void TestBase64::decodeFileIgnoresLineShape()
{
    QTemporaryDir dir;
    const QByteArray data = randomBytes(5000, 7);
    const QByteArray flat = Base64EncodeString(data);
    // LF lines of 13, CR-only lines of 76, one giant line with blanks, and a truncated tail.
    QByteArray lf, cr, spaced;
    for (qsizetype i = 0; i < flat.size(); i += 13)
        lf += flat.mid(i, 13) + '\n';
    for (qsizetype i = 0; i < flat.size(); i += 76)
        cr += flat.mid(i, 76) + '\r';
    for (qsizetype i = 0; i < flat.size(); i += 5)
        spaced += flat.mid(i, 5) + "  \t";
    for (const QByteArray &text : {lf, cr, spaced}) {
        writeAll(dir.filePath("in"), text);
        QVERIFY(Base64DecodeFile(dir.filePath("in"), dir.filePath("out")));
        QCOMPARE(readAll(dir.filePath("out")), data);
    }
    // Cut in the middle of a group: the whole bytes that its sextets cover.
    writeAll(dir.filePath("in"), flat.left(flat.size() - 5));
    QVERIFY(Base64DecodeFile(dir.filePath("in"), dir.filePath("out")));
    QCOMPARE(readAll(dir.filePath("out")), Base64DecodeString(flat.left(flat.size() - 5)));
    QVERIFY(data.startsWith(readAll(dir.filePath("out"))));
}

void TestBase64::ioErrorsLeaveNoOutput()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("old"), "previous contents");
    QVERIFY(!Base64DecodeFile(dir.filePath("missing"), dir.filePath("old")));
    QVERIFY(!Base64EncodeFile(dir.filePath("missing"), dir.filePath("old")));
    QCOMPARE(readAll(dir.filePath("old")), QByteArray("previous contents"));
    writeAll(dir.filePath("in"), "QUJD");
    QVERIFY(!Base64DecodeFile(dir.filePath("in"), dir.filePath("no/such/dir/out")));
}

void TestBase64::progressRefreshes()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("in"), randomBytes(3 << 20, 3));
    RecordingProgress p;
    QVERIFY(Base64EncodeFile(dir.filePath("in"), dir.filePath("b64"), &p));
    QCOMPARE(p.begun, 1);
    QCOMPARE(p.ended, 1);
    QVERIFY(!p.percents.isEmpty());
    QCOMPARE(p.percents.last(), 100);
    for (int i = 1; i < p.percents.size(); ++i)
        QVERIFY(p.percents.at(i) > p.percents.at(i - 1));
    RecordingProgress d;
    QVERIFY(Base64DecodeFile(dir.filePath("b64"), dir.filePath("out"), &d));
    QCOMPARE(d.ended, 1);
    QCOMPARE(d.percents.last(), 100);
}

void TestBase64::matchesCoreutils()
{
    REQUIRE_PEER("base64");
    QTemporaryDir dir;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(44), qsizetype(45), qsizetype(46), qsizetype(100001)}) {
        const QByteArray data = randomBytes(size, quint32(size) + 11);
        writeAll(dir.filePath("in"), data);
        // Our encoding is coreutils' with 60-character lines, CR LF line ends.
        const PeerResult enc = runPeer("base64", {"-w", "60", dir.filePath("in")});
        QVERIFY2(enc.ran && enc.exitCode == 0, enc.err.constData());
        QVERIFY(Base64EncodeFile(dir.filePath("in"), dir.filePath("ours")));
        QCOMPARE(readAll(dir.filePath("ours")).replace("\r\n", "\n"), enc.out);
        // Each decodes the other's text.
        const PeerResult dec = runPeer("base64", {"-d", "-i", dir.filePath("ours")});
        QVERIFY2(dec.ran && dec.exitCode == 0, dec.err.constData());
        QCOMPARE(dec.out, data);
        writeAll(dir.filePath("theirs"), runPeer("base64", {dir.filePath("in")}).out);
        QVERIFY(Base64DecodeFile(dir.filePath("theirs"), dir.filePath("out")));
        QCOMPARE(readAll(dir.filePath("out")), data);
    }
}

void TestBase64::matchesPythonOnStrings()
{
    REQUIRE_PEER("python3");
    // Python decodes each text in its lenient mode (non-alphabet characters dropped); we must agree.
    const QList<QByteArray> texts = {"SGVsbG8sIHdvcmxkIQ==", "SGVs\r\nbG8s IHdv\tcmxk", "////", "+/+/AA==",
                                     "YWJj!!ZGVm", Base64EncodeString(randomBytes(999, 5))};
    QByteArray input;
    for (const QByteArray &t : texts)
        input += t.toHex() + '\n';
    const PeerResult r = runPython(QStringLiteral(
        "import sys,base64,binascii\n"
        "for l in sys.stdin.read().split():\n"
        "  t=bytes.fromhex(l)\n"
        "  t=bytes(c for c in t if c<128 and (chr(c).isalnum() or c in b'+/'))\n"
        "  t+=b'='*(-len(t)%4)\n"
        "  print(base64.b64decode(t).hex())\n"), {}, input);
    QVERIFY2(r.ran && r.exitCode == 0, r.err.constData());
    const QList<QByteArray> expected = r.out.trimmed().split('\n');
    QCOMPARE(expected.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(Base64DecodeString(texts.at(i)).toHex(), expected.at(i));
}

ONDREL_TEST_CLASS(TestBase64)
#include "tst_base64.moc"
