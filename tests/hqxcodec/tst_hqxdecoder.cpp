#include "HqxReference.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace hqxtest;

namespace {

Stream twoForks()
{
    Stream s;
    for (int i = 0; i < 700; ++i)
        s.data.append(char(i * 13 % 256));
    s.resource = QByteArray("RSRC").repeated(50);
    return s;
}

// Replaces the character at `at` (counted in the whole text) by `c`.
QByteArray withChar(QByteArray text, qsizetype at, char c)
{
    text[at] = c;
    return text;
}

// The position in hqxText(s) of a character in the middle of the data fork (the
// few escaped 0x90 bytes before it shift it by a character or two).
qsizetype dataForkCharacter(const Stream &s, const QByteArray &text)
{
    const qsizetype start = text.indexOf("\n:") + 2;
    const qsizetype c = (headerCrcOffset(s) + dataCrcOffset(s)) / 2 * 4 / 3;
    return start + c + (c + 1) / 64 * 2;
}

QByteArray withStreamByte(const Stream &s, int offset, char xorWith)
{
    QByteArray bytes = streamBytes(s);
    bytes[offset] = char(bytes[offset] ^ xorWith);
    return framedText(escapeMarkers(bytes));
}

} // namespace

class TestHqxDecoder : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void accepted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("resource");
        const Stream s = twoForks();
        Framing f;
        QTest::newRow("plain") << hqxText(s) << s.data << s.resource;
        f.before = "From: someone@example.com\r\nSubject: the file\r\nContent-Type: application/mac-binhex40\r\n\r\n"
                   "(This file must be converted with BinHex 4.0)\r\n\r\n";
        f.after = "\r\n-- \r\nJohn, sent from home\r\n";
        QTest::newRow("inside-a-mail-message") << hqxText(s, f) << s.data << s.resource;
        f = {};
        f.eol = "\n";
        f.before = "(This file must be converted with BinHex 4.0)\n\n";
        QTest::newRow("lf-line-ends") << hqxText(s, f) << s.data << s.resource;
        f.eol = "\r";
        f.before = "(This file must be converted with BinHex 4.0)\r";
        QTest::newRow("cr-line-ends") << hqxText(s, f) << s.data << s.resource;
        f = {};
        f.before = "(This file must be converted with BinHex 5.0 or so)\r\n \t \r\n\t\r\n";
        QTest::newRow("blank-lines-before-data") << hqxText(s, f) << s.data << s.resource;
        f.before = "(This file must be converted with BinHex 4.0)\r\nnot data\r\n"
                   "(This file must be converted with BinHex 4.0)\r\n(This file must be converted with BinHex 4.0)\r\n";
        QTest::newRow("search-starts-again") << hqxText(s, f) << s.data << s.resource;
        f = {};
        f.lineLength = 65;
        QTest::newRow("lines-of-65") << hqxText(s, f) << s.data << s.resource;
        f.lineLength = 3;
        QTest::newRow("short-lines") << hqxText(s, f) << s.data << s.resource;
        QByteArray spaced = hqxText(s);
        spaced.replace("\r\n", " \t\r\n");
        QTest::newRow("blanks-inside-lines") << spaced << s.data << s.resource;
        f = {};
        f.before = QByteArray(79, 'x') + "(This file must be converted with BinHex 4.0)\r\n";
        QTest::newRow("intro-in-second-piece-of-long-line") << hqxText(s, f) << s.data << s.resource;
        QByteArray colonAlone = hqxText(s);
        colonAlone.insert(colonAlone.lastIndexOf(':'), "\r\n");
        QTest::newRow("closing-colon-alone") << colonAlone << s.data << s.resource;
        QByteArray noClose = hqxText(s);
        noClose.truncate(noClose.lastIndexOf(':'));
        QTest::newRow("no-closing-colon") << noClose << s.data << s.resource;
        const Stream dataOnly{"d", "TEXT", "ttxt", "just data", {}};
        QTest::newRow("data-fork-only") << hqxText(dataOnly) << dataOnly.data << QByteArray();
        const Stream markers{"m", "TEXT", "ttxt", QByteArray(5, char(0x90)), QByteArray(1, char(0x90))};
        QTest::newRow("literal-markers") << hqxText(markers) << markers.data << markers.resource;
        // Runs written by hand: "A" 0x90 5 repeats A four more times, 0x90 0 0x90 3 is three 0x90.
        Stream runs{"r", "TEXT", "ttxt", QByteArray(5, 'A').append(3, char(0x90)), {}};
        QByteArray layer = escapeMarkers(streamBytes(runs).left(headerCrcOffset(runs) + 2));
        layer.append("A\x90\x05\x90\x00\x90\x03", 7);
        layer.append(escapeMarkers(streamBytes(runs).mid(dataCrcOffset(runs))));
        QTest::newRow("runs") << framedText(layer) << runs.data << QByteArray();
        // The name is only a hint for the resource file; 62 characters are accepted.
        const Stream longName{QByteArray(62, 'n'), "TEXT", "ttxt", "x", "y"};
        QTest::newRow("name-of-62") << hqxText(longName) << longName.data << longName.resource;
    }
    void accepted()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, resource);
        QTemporaryDir work;
        const QString in = work.filePath(QStringLiteral("in.txt"));
        QVERIFY(writeFile(in, text));
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("out")));
        QCOMPARE(decode(in, work.filePath(QStringLiteral("out/file"))), 0);
        QCOMPARE(readFile(work.filePath(QStringLiteral("out/file"))), data);
        QStringList others = entriesOf(work.filePath(QStringLiteral("out")));
        QVERIFY(others.removeOne(QStringLiteral("file")));
        QCOMPARE(others.size(), resource.isEmpty() ? 0 : 1);
        if (!resource.isEmpty())
            QCOMPARE(readFile(work.filePath(QStringLiteral("out/") + others.at(0))), resource);
    }

    // Each damage makes the decoding fail and leaves no file behind.
    void rejected_data()
    {
        QTest::addColumn<QByteArray>("text");
        const Stream s = twoForks();
        const QByteArray good = hqxText(s);
        QTest::newRow("empty-file") << QByteArray();
        QTest::newRow("no-introductory-line") << good.mid(good.indexOf('\n') + 1);
        QTest::newRow("starts-with-colon") << good.mid(good.indexOf("\n:") + 1);
        QByteArray lower = good;
        lower.replace("(This file must be converted with BinHex", "(this file must be converted with binhex");
        QTest::newRow("introductory-line-case") << lower;
        QByteArray junk = good;
        junk.insert(good.indexOf("\n:") + 1, "some text\r\n");
        QTest::newRow("text-between-intro-and-data") << junk;
        QByteArray indented = good;
        indented.insert(good.indexOf("\n:") + 1, " ");
        QTest::newRow("colon-not-first") << indented;

        const qsizetype at = dataForkCharacter(s, good);
        QVERIFY(good[at] != '\r' && good[at] != '\n');
        QTest::newRow("flipped-data-character") << withChar(good, at, good[at] == 'A' ? 'B' : 'A');
        // An added invalid character fails on its own: skipping it would leave a good stream.
        QTest::newRow("lower-case-o") << QByteArray(good).insert(at, 'o');
        QTest::newRow("control-character") << QByteArray(good).insert(at, '\x01');
        QTest::newRow("byte-above-127") << QByteArray(good).insert(at, '\xE9');
        QTest::newRow("nul-byte") << QByteArray(good).insert(at, '\0');
        QTest::newRow("invalid-after-stream") << QByteArray(good).insert(good.lastIndexOf(':'), '\x7F');

        Framing f;
        f.lineLength = 66;
        QTest::newRow("line-of-66") << hqxText(s, f);
        QByteArray oneChar = good; // the second data line cut after its first character
        oneChar.insert(good.indexOf("\n:") + 1 + 64 + 2 + 1, "\r\n");
        QTest::newRow("line-of-one") << oneChar;
        QByteArray blankLine = good;
        blankLine.insert(good.indexOf("\n:") + 67, "   \r\n");
        QTest::newRow("blank-line-inside-data") << blankLine;
        const qsizetype dataStart = good.indexOf("\n:") + 1;
        QByteArray longLine = good.left(dataStart) + good.mid(dataStart).replace("\r\n", "");
        QTest::newRow("no-line-breaks") << longLine;

        QTest::newRow("truncated") << good.left(good.size() / 2);
        QByteArray cut = good.left(good.size() / 2);
        QTest::newRow("truncated-then-colon") << cut.append(":\r\n");
        QByteArray lastGroup = good;
        lastGroup.remove(lastGroup.lastIndexOf(':') - 1, 1);
        QTest::newRow("last-character-missing") << lastGroup;

        QTest::newRow("header-crc") << withStreamByte(s, headerCrcOffset(s), 0x01);
        QTest::newRow("data-crc") << withStreamByte(s, dataCrcOffset(s) + 1, 0x40);
        QTest::newRow("resource-crc") << withStreamByte(s, resourceCrcOffset(s), 0x08);
        QTest::newRow("resource-byte") << withStreamByte(s, resourceCrcOffset(s) - 3, 0x20);
        QTest::newRow("header-byte") << withStreamByte(s, headerCrcOffset(s) - 5, 0x01);

        Stream bad = s;
        bad.name = "";
        QTest::newRow("name-length-0") << hqxText(bad);
        bad.name = QByteArray(63, 'n');
        QTest::newRow("name-length-63") << hqxText(bad);
        bad.name = "n";
        bad.data.clear();
        bad.resource.clear();
        QTest::newRow("both-forks-empty") << hqxText(bad);
    }
    void rejected()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir work;
        const QString in = work.filePath(QStringLiteral("in.txt"));
        QVERIFY(writeFile(in, text));
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("out")));
        QCOMPARE(decode(in, work.filePath(QStringLiteral("out/file"))), 1);
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("out"))), QStringList());
    }

    void missingInput()
    {
        QCOMPARE(decode(m_dir.filePath(QStringLiteral("none.hqx")), m_dir.filePath(QStringLiteral("out"))), 1);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out"))));
    }

    // The resource file goes beside the data file under a name made safe for the file system.
    void resourceFileName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("photo.gif") << "data" << "photo.rsr";
        QTest::newRow("no-dot-base-of-8") << QByteArray("longfilename.txt") << "data" << "longfile.rsr";
        QTest::newRow("cut-to-12-first") << QByteArray("abc.defghijkl.mno") << "data" << "abc.rsr";
        QTest::newRow("blank") << QByteArray("my file.txt") << "data" << "my_file.rsr";
        QTest::newRow("parent-folder") << QByteArray("../../evil") << "data" << "____.rsr";
        QTest::newRow("absolute") << QByteArray("/etc/passwd") << "data" << "_etc_pas.rsr";
        QTest::newRow("dots-only") << QByteArray("...") << "data" << "__.rsr";
        QTest::newRow("control-and-high") << QByteArray("a\x01" "b\xFF" "c\x7F.x") << "data" << "a_b_c_.rsr";
        QTest::newRow("nul-in-name") << QByteArray("ab\0cd.e", 7) << "data" << "ab_cd.rsr";
        QTest::newRow("punctuation-kept") << QByteArray("a!-0~{.zip") << "data" << "a!-0~{.rsr";
        QTest::newRow("hidden-when-base-empty") << QByteArray(".profile") << "data" << ".rsr";
        // The resource fork never overwrites the data fork just written.
        QTest::newRow("same-as-data-file") << QByteArray("report.doc") << "report.rsr" << "report_.rsr";
    }
    void resourceFileName()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, dataName);
        QFETCH(QString, expected);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("a/b")));
        const QString in = work.filePath(QStringLiteral("in.hqx"));
        const Stream s{name, "TEXT", "ttxt", "the data", "the resource"};
        QVERIFY(writeFile(in, hqxText(s)));
        QCOMPARE(decode(in, work.filePath(QStringLiteral("a/b/") + dataName)), 0);
        QStringList both{dataName, expected};
        both.sort();
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("a/b"))), both);
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("a"))), QStringList({"b"}));
        QCOMPARE(entriesOf(work.path()), QStringList({"a", "in.hqx"}));
        QCOMPARE(readFile(work.filePath(QStringLiteral("a/b/") + dataName)), s.data);
        QCOMPARE(readFile(work.filePath(QStringLiteral("a/b/") + expected)), s.resource);
    }

    // A message fixture with a body made by another BinHex writer.
    void mailFixture()
    {
        const QString out = m_dir.filePath(QStringLiteral("fixture.out"));
        QCOMPARE(decode(QStringLiteral(ONDREL_TEST_DATA_DIR "/message-with-binhex.txt"), out), 0);
        const QByteArray expected = readFile(QStringLiteral(ONDREL_TEST_DATA_DIR "/message-with-binhex.bin"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readFile(out), expected);
    }

private:
    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestHqxDecoder)
#include "tst_hqxdecoder.moc"
