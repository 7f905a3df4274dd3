#include "HqxReference.h"
#include "Samples.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace hqxtest;

class TestHqxEncoder : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // Own encoder and decoder give back every sample; an empty file is refused.
    void roundTrip_data() { addSampleRows(); }
    void roundTrip()
    {
        QFETCH(QByteArray, content);
        const QString in = m_dir.filePath(QStringLiteral("sample.bin"));
        const QString hqx = m_dir.filePath(QStringLiteral("sample.hqx"));
        const QString out = m_dir.filePath(QStringLiteral("sample.out"));
        QVERIFY(writeFile(in, content));
        QFile::remove(hqx);
        QFile::remove(out);
        if (content.isEmpty()) {
            QCOMPARE(encode(in, hqx), 1);
            QVERIFY(!QFile::exists(hqx));
            return;
        }
        QCOMPARE(encode(in, hqx), 0);
        // The text holds exactly the stream the oracle expects.
        const QByteArray stream = expandRuns(runLayerOf(readFile(hqx)));
        Stream expected;
        expected.type = expected.creator = "DOS?";
        expected.data = content;
        QCOMPARE(stream, streamBytes(expected));
        QCOMPARE(decode(hqx, out), 0);
        QCOMPARE(readFile(out), content);
    }

    void framing()
    {
        const QString in = m_dir.filePath(QStringLiteral("frame.bin"));
        const QString hqx = m_dir.filePath(QStringLiteral("frame.hqx"));
        QByteArray content;
        for (int i = 0; i < 1000; ++i)
            content.append(char(i * 7 % 251));
        QVERIFY(writeFile(in, content));
        QCOMPARE(encode(in, hqx), 0);
        const QByteArray text = readFile(hqx);

        QVERIFY(text.startsWith("(This file must be converted with BinHex 4.0)\r\n\r\n:"));
        QVERIFY(text.endsWith(":\r\n\r\n"));
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.takeLast(), QByteArray("\r"));
        QCOMPARE(lines.takeFirst(), QByteArray("(This file must be converted with BinHex 4.0)\r"));
        QCOMPARE(lines.takeFirst(), QByteArray("\r"));
        QVERIFY(lines.size() > 2);
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].chopped(1);
            if (i + 1 < lines.size())
                QCOMPARE(line.size(), 64);
            else
                QVERIFY(line.size() >= 1 && line.size() <= 65 && line.endsWith(':'));
        }
    }

    // When the last data character fills a line, the closing ":" stands alone on the
    // next line, and the decoder accepts that.
    void closingColonAlone()
    {
        const QString in = m_dir.filePath(QStringLiteral("edge.bin"));
        const QString hqx = m_dir.filePath(QStringLiteral("edge.hqx"));
        const QString out = m_dir.filePath(QStringLiteral("edge.out"));
        int found = 0;
        for (int n = 1; n <= 200; ++n) {
            QByteArray content;
            for (int i = 0; i < n; ++i)
                content.append(char('a' + i % 26));
            QVERIFY(writeFile(in, content));
            QCOMPARE(encode(in, hqx), 0);
            const QByteArray text = readFile(hqx);
            if (!text.endsWith("\r\n:\r\n\r\n"))
                continue;
            ++found;
            QCOMPARE(text.split('\n').at(text.count('\n') - 3).size(), 65); // 64 characters and CR
            QCOMPARE(decode(hqx, out), 0);
            QCOMPARE(readFile(out), content);
        }
        QVERIFY(found > 0);
    }

    // The run-length layer of a data fork: runs up to 255, split when longer, literal 0x90.
    void runLength_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray m(1, char(0x90));
        QTest::newRow("300-identical-two-runs") << QByteArray(300, 'A') << QByteArray("A").append(m).append('\xFF').append('A').append(m).append('\x2D');
        QTest::newRow("two-kept-as-is") << QByteArray("xAAy") << QByteArray("xAAy");
        QTest::newRow("three-as-run") << QByteArray("xAAAy") << QByteArray("xA").append(m).append('\x03').append('y');
        QTest::newRow("256-run-and-one") << QByteArray(256, 'B').append('y') << QByteArray("B").append(m).append('\xFF').append("By");
        QTest::newRow("literal-marker") << QByteArray("x").append(m).append('y') << QByteArray("x").append(m).append('\0').append('y');
        QTest::newRow("two-markers") << QByteArray("x").append(m).append(m).append('y') << QByteArray("x").append(m).append('\0').append(m).append('\0').append('y');
        QTest::newRow("five-markers") << QByteArray("x").append(5, char(0x90)).append('y') << QByteArray("x").append(m).append('\0').append(m).append('\x05').append('y');
        QTest::newRow("300-markers") << QByteArray("x").append(300, char(0x90)).append('y')
                                     << QByteArray("x").append(m).append('\0').append(m).append('\xFF').append(m).append('\0').append(m).append('\x2D').append('y');
    }
    void runLength()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        const QString in = m_dir.filePath(QStringLiteral("r"));
        const QString hqx = m_dir.filePath(QStringLiteral("r.hqx"));
        QVERIFY(writeFile(in, content));
        QCOMPARE(encode(in, hqx), 0);
        const QByteArray layer = runLayerOf(readFile(hqx));
        QVERIFY2(layer.contains(expected), layer.toHex(' ').constData());
        QVERIFY(layer.size() < 60); // header, CRCs and the runs only
    }

    void header_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("short") << "report.txt" << QByteArray("report.txt");
        QTest::newRow("cut-to-12") << "a-long-file-name.data" << QByteArray("a-long-file-");
        QTest::newRow("exactly-12") << "twelve.chars" << QByteArray("twelve.chars");
    }
    void header()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, name);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub.d")));
        const QString in = m_dir.filePath(QStringLiteral("sub.d/") + fileName);
        const QString hqx = m_dir.filePath(QStringLiteral("h.hqx"));
        QVERIFY(writeFile(in, "0123456789"));
        QVERIFY(writeFile(in + QStringLiteral(".rsr"), "resource"));
        QCOMPARE(encode(in, hqx), 0);
        const QByteArray stream = expandRuns(runLayerOf(readFile(hqx)));
        Header h;
        QVERIFY(parseHeader(stream, h));
        QCOMPARE(h.name, name);
        QCOMPARE(h.version, 0);
        QCOMPARE(h.flags, 0);
        QCOMPARE(h.dataLength, 10u);
        QCOMPARE(h.resourceLength, 8u);
        Stream s;
        s.name = name;
        s.type = s.creator = "DOS?";
        s.data = "0123456789";
        s.resource = "resource";
        QCOMPARE(stream, streamBytes(s));
    }

    // "Mac.suf" in the current directory gives type and creator by extension.
    void typeTable_data()
    {
        QTest::addColumn<QByteArray>("table"); // null: no table file
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("creator");
        QTest::newRow("no-table") << QByteArray() << "report.txt" << QByteArray("DOS?") << QByteArray("DOS?");
        QTest::newRow("match") << QByteArray("txt TEXT ttxt\n") << "report.txt" << QByteArray("TEXT") << QByteArray("ttxt");
        QTest::newRow("case-sensitive") << QByteArray("TXT TEXT ttxt\n") << "report.txt" << QByteArray("DOS?") << QByteArray("DOS?");
        QTest::newRow("first-match-wins") << QByteArray("gif GIFf 8BIM\ntxt AAAA aaaa\ntxt BBBB bbbb\n") << "r.txt" << QByteArray("AAAA") << QByteArray("aaaa");
        QTest::newRow("after-last-dot") << QByteArray("tar TARF tarc\ngz Gzip Gzip\n") << "a.tar.gz" << QByteArray("Gzip") << QByteArray("Gzip");
        QTest::newRow("no-dot") << QByteArray("txt TEXT ttxt\n") << "README" << QByteArray("DOS?") << QByteArray("DOS?");
        QTest::newRow("no-matching-line") << QByteArray("txt TEXT ttxt\n") << "photo.gif" << QByteArray("DOS?") << QByteArray("DOS?");
        QTest::newRow("crlf-and-tabs") << QByteArray("jpg\tJPEG \t 8BI\r\n") << "p.jpg" << QByteArray("JPEG") << QByteArray("8BI ");
        QTest::newRow("short-words-blank-padded") << QByteArray("c TXT ab\n") << "x.c" << QByteArray("TXT ") << QByteArray("ab  ");
        QTest::newRow("long-words-cut") << QByteArray("doc WDBNXX MSWDYY\n") << "x.doc" << QByteArray("WDBN") << QByteArray("MSWD");
        QTest::newRow("control-characters") << QByteArray("bin AB\x01" "C x\x7Fyz\n") << "x.bin" << QByteArray("AB?C") << QByteArray("x?yz");
        QTest::newRow("incomplete-line-skipped") << QByteArray("txt TEXT\ntxt TEXT ttxt\n") << "a.txt" << QByteArray("TEXT") << QByteArray("ttxt");
        QTest::newRow("name-longer-than-12") << QByteArray("html TEXT MOSS\n") << "a-long-page-name.html" << QByteArray("TEXT") << QByteArray("MOSS");
    }
    void typeTable()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, creator);
        QTemporaryDir work;
        const QString in = work.filePath(fileName);
        QVERIFY(writeFile(in, "content"));
        if (!table.isNull())
            QVERIFY(writeFile(work.filePath(QStringLiteral("Mac.suf")), table));
        {
            CurrentDirGuard cwd(work.path());
            QCOMPARE(encode(fileName, QStringLiteral("out.hqx")), 0);
        }
        Header h;
        QVERIFY(parseHeader(expandRuns(runLayerOf(readFile(work.filePath(QStringLiteral("out.hqx"))))), h));
        QCOMPARE(h.type, type);
        QCOMPARE(h.creator, creator);
    }

    // A fork too long for the 32-bit length field is refused, not cut.
    void inputTooLarge()
    {
        const QString in = m_dir.filePath(QStringLiteral("huge.bin"));
        const QString hqx = m_dir.filePath(QStringLiteral("huge.hqx"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (!f.resize(qint64(1) << 32))
            QSKIP("the file system cannot hold a sparse 4 GiB file");
        f.close();
        QCOMPARE(encode(in, hqx), 1);
        QVERIFY(!QFile::exists(hqx));
        QFile::remove(in);
    }

    void inputErrors_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("missing") << "missing.bin";
        QTest::newRow("folder") << "folder";
        QTest::newRow("empty-without-resource") << "empty.bin";
        QTest::newRow("unreadable-resource") << "withbadrsr.bin";
    }
    void inputErrors()
    {
        QFETCH(QString, input);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(writeFile(work.filePath(QStringLiteral("empty.bin")), QByteArray()));
        QVERIFY(writeFile(work.filePath(QStringLiteral("withbadrsr.bin")), "data"));
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("withbadrsr.bin.rsr")));
        const QStringList before = entriesOf(work.path());
        QCOMPARE(encode(work.filePath(input), work.filePath(QStringLiteral("out.hqx"))), 1);
        QCOMPARE(entriesOf(work.path()), before);
    }

    // A resource fork alone is enough; both forks come back.
    void resourceFork()
    {
        QTemporaryDir work;
        const QString in = work.filePath(QStringLiteral("photo.gif"));
        QVERIFY(writeFile(in, QByteArray()));
        const QByteArray resource = QByteArray("resource fork ").repeated(100).append(char(0x90));
        QVERIFY(writeFile(in + QStringLiteral(".rsr"), resource));
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("out")));
        QCOMPARE(encode(in, work.filePath(QStringLiteral("photo.hqx"))), 0);
        QCOMPARE(decode(work.filePath(QStringLiteral("photo.hqx")), work.filePath(QStringLiteral("out/data"))), 0);
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("out"))), QStringList({"data", "photo.rsr"}));
        QCOMPARE(readFile(work.filePath(QStringLiteral("out/data"))), QByteArray(""));
        QCOMPARE(readFile(work.filePath(QStringLiteral("out/photo.rsr"))), resource);
    }

private:
    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestHqxEncoder)
#include "tst_hqxencoder.moc"
