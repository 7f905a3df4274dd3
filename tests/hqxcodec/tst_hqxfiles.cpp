#include "HqxReference.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "hqxcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace hqxtest;

namespace {

Stream sample()
{
    Stream s;
    s.name = "sample.bin";
    for (int i = 0; i < 5000; ++i)
        s.data.append(char(i % 97 == 0 ? 0x90 : i * 31 % 256));
    s.resource = QByteArray("resource ").repeated(40);
    return s;
}

// Damaged texts that fail at different depths of the stream.
void addBrokenRows()
{
    QTest::addColumn<QByteArray>("text");
    const Stream s = sample();
    const QByteArray good = hqxText(s);
    QTest::newRow("in-header") << good.left(good.indexOf("\n:") + 20);
    QTest::newRow("in-data-fork") << good.left(good.size() / 3);
    QByteArray bytes = streamBytes(s);
    bytes[resourceCrcOffset(s) + 1] = char(bytes[resourceCrcOffset(s) + 1] ^ 0x10);
    QTest::newRow("resource-crc") << framedText(escapeMarkers(bytes));
    QByteArray afterMarker = escapeMarkers(streamBytes(s).left(dataCrcOffset(s) - 100));
    afterMarker.append(char(0x90)); // the stream stops between a marker and its count
    QTest::newRow("after-run-marker") << framedText(afterMarker);
    QByteArray invalid = good; // twenty characters before the closing ":"
    qsizetype at = invalid.lastIndexOf(':');
    for (int left = 20; left > 0;)
        if (invalid[--at] != '\r' && invalid[at] != '\n')
            --left;
    invalid[at] = 'o';
    QTest::newRow("invalid-at-end") << invalid;
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files).size()); }

} // namespace

class TestHqxFiles : public QObject {
    Q_OBJECT
private slots:
    // A failed decoding leaves the chosen output as it was and adds no file to its folder.
    void failedDecodeKeepsOutput_data() { addBrokenRows(); }
    void failedDecodeKeepsOutput()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("out")));
        const QString in = work.filePath(QStringLiteral("in.hqx"));
        const QString out = work.filePath(QStringLiteral("out/sample.bin"));
        QVERIFY(writeFile(in, text));
        QVERIFY(writeFile(out, "earlier content"));
        QCOMPARE(decode(in, out), 1);
        QCOMPARE(readFile(out), QByteArray("earlier content"));
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("out"))), QStringList({"sample.bin"}));
        QVERIFY(QFile::remove(out));
        QCOMPARE(decode(in, out), 1);
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("out"))), QStringList());
    }

    // Every call starts afresh: a good text decodes right after any failure, and no
    // call keeps a file open.
    void callAfterFailure_data() { addBrokenRows(); }
    void callAfterFailure()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir work;
        const Stream s = sample();
        const QString bad = work.filePath(QStringLiteral("bad.hqx"));
        const QString good = work.filePath(QStringLiteral("good.hqx"));
        const QString out = work.filePath(QStringLiteral("out.bin"));
        QVERIFY(writeFile(bad, text));
        QVERIFY(writeFile(good, hqxText(s)));
        const int descriptors = openDescriptors();
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(decode(bad, out), 1);
            QCOMPARE(decode(good, out), 0);
            QCOMPARE(readFile(out), s.data);
            QCOMPARE(readFile(work.filePath(QStringLiteral("sample.rsr"))), s.resource);
            QCOMPARE(encode(work.filePath(QStringLiteral("missing")), out), 1);
            QCOMPARE(encode(out, work.filePath(QStringLiteral("again.hqx"))), 0);
        }
        QCOMPARE(openDescriptors(), descriptors);
    }

    // A failed encoding leaves the chosen output as it was.
    void failedEncodeKeepsOutput()
    {
        QTemporaryDir work;
        const QString empty = work.filePath(QStringLiteral("empty"));
        const QString out = work.filePath(QStringLiteral("out.hqx"));
        QVERIFY(writeFile(empty, QByteArray()));
        QVERIFY(writeFile(out, "earlier content"));
        QCOMPARE(encode(empty, out), 1);
        QCOMPARE(readFile(out), QByteArray("earlier content"));
        QCOMPARE(entriesOf(work.path()), QStringList({"empty", "out.hqx"}));
    }

    // Success replaces the output; a replaced file keeps its permissions, a new one gets the umask's.
    void replacesOutput()
    {
        QTemporaryDir work;
        const Stream s = sample();
        const QString in = work.filePath(QStringLiteral("in.hqx"));
        const QString out = work.filePath(QStringLiteral("out.bin"));
        QVERIFY(writeFile(in, hqxText(s)));
        QVERIFY(writeFile(out, QByteArray(100000, 'z')));
        QVERIFY(::chmod(QFile::encodeName(out).constData(), 0640) == 0);
        QCOMPARE(decode(in, out), 0);
        QCOMPARE(readFile(out), s.data);
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(out).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);

        const mode_t old = ::umask(027);
        const QString fresh = work.filePath(QStringLiteral("fresh.hqx"));
        const int rc = encode(out, fresh);
        ::umask(old);
        QCOMPARE(rc, 0);
        QVERIFY(::stat(QFile::encodeName(fresh).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
    }

    // Decoding a stream with only a resource fork still writes the output, empty.
    void emptyDataForkReplacesOutput()
    {
        QTemporaryDir work;
        const Stream s{"res.only", "RSRC", "RSED", {}, "the resource fork"};
        const QString in = work.filePath(QStringLiteral("in.hqx"));
        const QString out = work.filePath(QStringLiteral("out.bin"));
        QVERIFY(writeFile(in, hqxText(s)));
        QVERIFY(writeFile(out, "earlier content"));
        QCOMPARE(decode(in, out), 0);
        QCOMPARE(readFile(out), QByteArray(""));
        QCOMPARE(readFile(work.filePath(QStringLiteral("res.rsr"))), s.resource);
    }

    // The same file as input and output: the text is read whole before it is replaced.
    void sameInputAndOutput()
    {
        QTemporaryDir work;
        const Stream s = sample();
        const QString file = work.filePath(QStringLiteral("file"));
        QVERIFY(writeFile(file, hqxText(s)));
        QCOMPARE(decode(file, file), 0);
        QCOMPARE(readFile(file), s.data);
        QCOMPARE(encode(file, file), 0);
        Stream again;
        again.name = "file";
        again.type = again.creator = "DOS?";
        again.data = s.data;
        QCOMPARE(expandRuns(runLayerOf(readFile(file))), streamBytes(again));
    }

    void unwritableOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("missing-folder") << "no/such/folder/out";
        QTest::newRow("output-is-a-folder") << "folder";
        QTest::newRow("empty-name") << "";
    }
    void unwritableOutput()
    {
        QFETCH(QString, output);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("folder")));
        const QString in = work.filePath(QStringLiteral("in.hqx"));
        QVERIFY(writeFile(in, hqxText(sample())));
        const QString out = output.isEmpty() ? QString() : work.filePath(output);
        QCOMPARE(decode(in, out), 1);
        QCOMPARE(encode(in, out), 1);
        QCOMPARE(entriesOf(work.path()), QStringList({"folder", "in.hqx"}));
        QCOMPARE(entriesOf(work.filePath(QStringLiteral("folder"))), QStringList());
    }

    void nullNames()
    {
        QCOMPARE(codebinhex(nullptr, "x"), 1);
        QCOMPARE(codebinhex("x", nullptr), 1);
        QCOMPARE(decodebinhex(nullptr, "x"), 1);
        QCOMPARE(decodebinhex("x", nullptr), 1);
    }
};
ONDREL_TEST_CLASS(TestHqxFiles)
#include "tst_hqxfiles.moc"
