#include "TestMain.h"
#include "TestFiles.h"
#include "PeerTool.h"
#include "RecordingProgress.h"
#include "mime/coders/QuotedPrintable.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

using Lines = QList<QByteArray>;

namespace {
Lines randomLines(int count, quint32 seed)
{
    QRandomGenerator g(seed);
    Lines lines;
    for (int i = 0; i < count; ++i) {
        QByteArray l(g.bounded(200), Qt::Uninitialized);
        for (char &c : l)
            c = char(g.bounded(256));
        lines.append(l);
    }
    return lines;
}
} // namespace

class TestQuotedPrintable : public QObject {
    Q_OBJECT
private slots:
    void decodeLines_data();
    void decodeLines();
    void encodeLines_data();
    void encodeLines();
    void encodeDecodeRoundTrip();
    void decodeFile_data();
    void decodeFile();
    void decodeFileShowsProgressWithoutAdvancing();
    void pythonDecodesOurEncoding();
    void weDecodePythonsEncoding();
};

void TestQuotedPrintable::decodeLines_data()
{
    QTest::addColumn<Lines>("in");
    QTest::addColumn<Lines>("out");
    QTest::newRow("soft break joins lines") << Lines{"abc=", "def"} << Lines{"abcdef"};
    QTest::newRow("=3D is an equals sign") << Lines{"a=3Db"} << Lines{"a=b"};
    QTest::newRow("hex in either case") << Lines{"=e9=E9"} << Lines{"\xe9\xe9"};
    QTest::newRow("non-hex escape stays as written") << Lines{"x=ZZy"} << Lines{"x=ZZy"};
    QTest::newRow("empty line between paragraphs stays") << Lines{"one", "", "two"} << Lines{"one", "", "two"};
    QTest::newRow("= and one character at the line end stays") << Lines{"ab=4"} << Lines{"ab=4"};
    QTest::newRow("soft break with blanks after it") << Lines{"ab= \t", "cd"} << Lines{"abcd"};
    QTest::newRow("= at the end of input") << Lines{"last="} << Lines{"last"};
    QTest::newRow("NUL escape and raw NUL") << Lines{QByteArray("=00\0z", 5)} << Lines{QByteArray("\0\0z", 3)};
    QTest::newRow("only =") << Lines{"="} << Lines{""};
    QTest::newRow("empty list") << Lines{} << Lines{};
}

void TestQuotedPrintable::decodeLines()
{
    QFETCH(Lines, in);
    QFETCH(Lines, out);
    QPDecodeLines(in);
    QCOMPARE(in, out);
}

void TestQuotedPrintable::encodeLines_data()
{
    QTest::addColumn<Lines>("in");
    QTest::addColumn<Lines>("out");
    QTest::newRow("only the last space is escaped") << Lines{"a b "} << Lines{"a b=20"};
    QTest::newRow("trailing tab escaped, inner tab kept") << Lines{"a\tb\t"} << Lines{"a\tb=09"};
    QTest::newRow("at sign anywhere") << Lines{"me@host"} << Lines{"me=40host"};
    QTest::newRow("the 14 extra characters; grave accent plain")
        << Lines{"!\"#$@[\\]^'{|}~`"} << Lines{"=21=22=23=24=40=5B=5C=5D=5E=27=7B=7C=7D=7E`"};
    QTest::newRow("equals, controls and 8-bit") << Lines{QByteArray("=\x01\x7f\xff", 4)} << Lines{"=3D=01=7F=FF"};
    QTest::newRow("74 characters: one line") << Lines{QByteArray(74, 'x')} << Lines{QByteArray(74, 'x')};
    QTest::newRow("75 characters: soft break and an empty line")
        << Lines{QByteArray(75, 'x')} << Lines{QByteArray(75, 'x') + '=', ""};
    QTest::newRow("76 characters") << Lines{QByteArray(76, 'x')} << Lines{QByteArray(75, 'x') + '=', "x"};
    QTest::newRow("break counts source characters")
        << Lines{QByteArray(75, '@')} << Lines{QByteArray("=40").repeated(75) + '=', ""};
    QTest::newRow("empty lines kept") << Lines{"a", "", "b"} << Lines{"a", "", "b"};
}

void TestQuotedPrintable::encodeLines()
{
    QFETCH(Lines, in);
    QFETCH(Lines, out);
    QPEncodeLines(in);
    QCOMPARE(in, out);
}

void TestQuotedPrintable::encodeDecodeRoundTrip()
{
    Lines lines = randomLines(300, 42);
    lines.append(QByteArray(150, ' '));
    lines.append(QByteArray());
    const Lines original = lines;
    QPEncodeLines(lines);
    for (const QByteArray &l : std::as_const(lines))
        for (const char c : l)
            QVERIFY2(c == '\t' || (quint8(c) >= 32 && quint8(c) <= 126), l.constData());
    QPDecodeLines(lines);
    QCOMPARE(lines, original);
}

void TestQuotedPrintable::decodeFile_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("CR LF lines") << QByteArray("a=3D=\r\nb\r\n\r\nc\r\n") << QByteArray("a=b\r\n\r\nc\r\n");
    QTest::newRow("LF lines") << QByteArray("a=\nb\n") << QByteArray("ab\r\n");
    QTest::newRow("CR-only lines") << QByteArray("a\rb=\rc\r") << QByteArray("a\r\nbc\r\n");
    QTest::newRow("last line without line end") << QByteArray("x=41") << QByteArray("xA\r\n");
    QTest::newRow("= at the end of input") << QByteArray("x=") << QByteArray("x");
    QTest::newRow("escaped CR LF bytes kept") << QByteArray("=0D=0A\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("empty input") << QByteArray() << QByteArray();
}

void TestQuotedPrintable::decodeFile()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    writeAll(dir.filePath("in"), in);
    QVERIFY(QPDecodeFile(dir.filePath("in"), dir.filePath("out")));
    QCOMPARE(readAll(dir.filePath("out")), out);
}

void TestQuotedPrintable::decodeFileShowsProgressWithoutAdvancing()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("in"), QByteArray("abc=\r\n").repeated(2000));
    RecordingProgress p;
    QVERIFY(QPDecodeFile(dir.filePath("in"), dir.filePath("out"), &p));
    QCOMPARE(p.begun, 1);
    QCOMPARE(p.ended, 1);
    QVERIFY(p.percents.isEmpty());
    QVERIFY(!QPDecodeFile(dir.filePath("missing"), dir.filePath("out")));
}

void TestQuotedPrintable::pythonDecodesOurEncoding()
{
    REQUIRE_PEER("python3");
    Lines lines = randomLines(200, 9);
    const Lines original = lines;
    QPEncodeLines(lines);
    const PeerResult r = runPython(QStringLiteral("import sys,quopri\n"
                                                  "sys.stdout.buffer.write(quopri.decodestring(sys.stdin.buffer.read()))"),
                                   {}, lines.join("\n") + "\n");
    QVERIFY2(r.ran && r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out, original.join("\n") + "\n");
}

void TestQuotedPrintable::weDecodePythonsEncoding()
{
    REQUIRE_PEER("python3");
    QTemporaryDir dir;
    const Lines original = randomLines(200, 10);
    QByteArray plain;
    for (const QByteArray &l : original) {
        QByteArray clean = l;
        clean.replace('\r', 'r').replace('\n', 'n'); // one line stays one line
        plain += clean + '\n';
    }
    const PeerResult r = runPython(
        QStringLiteral("import sys,quopri\nsys.stdout.buffer.write(quopri.encodestring(sys.stdin.buffer.read()))"), {},
        plain);
    QVERIFY2(r.ran && r.exitCode == 0, r.err.constData());
    writeAll(dir.filePath("in"), r.out);
    QVERIFY(QPDecodeFile(dir.filePath("in"), dir.filePath("out")));
    QCOMPARE(readAll(dir.filePath("out")), QByteArray(plain).replace("\n", "\r\n"));
}

ONDREL_TEST_CLASS(TestQuotedPrintable)
#include "tst_quotedprintable.moc"
