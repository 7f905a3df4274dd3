#include "TestMain.h"
#include "TestFaces.h"
#include "CompfaceState.h"

#include <facecodec.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace facetest;

namespace {

enum Call { Compress, Expand };

int call(Call c, const QString &in, const QString &out)
{
    const QByteArray i = QFile::encodeName(in), o = QFile::encodeName(out);
    return c == Compress ? comprime(i.constData(), o.constData()) : descomprime(i.constData(), o.constData());
}

QImage drawnFace() { return QImage(QStringLiteral(ONDREL_TEST_DATA_DIR "/face.xbm")); }

// The picture set checked against the peer tools.
void addPictureRows()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("all-white") << picture([](int, int) { return false; });
    QTest::newRow("all-black") << picture([](int, int) { return true; });
    QTest::newRow("top-left-pixel") << picture([](int x, int y) { return x == 0 && y == 0; });
    QTest::newRow("top-right-pixel") << picture([](int x, int y) { return x == 47 && y == 0; });
    QTest::newRow("bottom-left-pixel") << picture([](int x, int y) { return x == 0 && y == 47; });
    QTest::newRow("bottom-right-pixel") << picture([](int x, int y) { return x == 47 && y == 47; });
    QTest::newRow("checkerboard") << picture([](int x, int y) { return (x + y) % 2 == 0; });
    QTest::newRow("drawn-face") << drawnFace();
}

QByteArray realString() { return dataFile("real-folded.txt"); }

} // namespace

class TestFaceCodec : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // comprime prints what compface prints; descomprime of it prints what uncompface prints.
    void matchesPeerTools_data() { addPictureRows(); }
    void matchesPeerTools()
    {
        QFETCH(QImage, image);
        REQUIRE_PEER(compface, "compface");
        REQUIRE_PEER(uncompface, "uncompface");
        QVERIFY(!image.isNull());
        const QByteArray text = pictureText(image);
        QVERIFY(writeAll(path("in.txt"), text));

        QCOMPARE(call(Compress, path("in.txt"), path("ours.face")), 0);
        const QByteArray ours = readAll(path("ours.face"));
        QCOMPARE(ours, runPeer(compface, {path("in.txt")}));

        QCOMPARE(call(Expand, path("ours.face"), path("back.txt")), 0);
        QCOMPARE(readAll(path("back.txt")), runPeer(uncompface, {path("ours.face")}));
        QCOMPARE(readAll(path("back.txt")), text);
    }

    // X-Face strings copied from public mails, folded and unfolded.
    void realStringsRoundTrip_data()
    {
        addRealStringRows();
    }
    void realStringsRoundTrip()
    {
        QFETCH(QByteArray, string);
        REQUIRE_PEER(compface, "compface");
        REQUIRE_PEER(uncompface, "uncompface");
        QVERIFY(!string.isEmpty());
        QVERIFY(writeAll(path("real.face"), string));

        QCOMPARE(call(Expand, path("real.face"), path("real.txt")), 0);
        QCOMPARE(readAll(path("real.txt")), runPeer(uncompface, {path("real.face")}));
        QCOMPARE(call(Compress, path("real.txt"), path("again.face")), 0);
        QCOMPARE(readAll(path("again.face")), runPeer(compface, {path("real.txt")}));
        QCOMPARE(digits(readAll(path("again.face"))), digits(string));
    }

    // Every status leaves the output file empty unless it is 0; stale output is truncated.
    void statusCodes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("expected");

        const QByteArray text = pictureText(drawnFace());
        const QByteArray real = realString().trimmed();
        QByteArray changed = real;
        changed[40] = changed[40] == 'A' ? 'B' : 'A';

        QTest::newRow("compress/empty") << int(Compress) << QByteArray("") << 0;
        QTest::newRow("compress/47-rows") << int(Compress) << text.left(47 * 22) << -1;
        QTest::newRow("compress/extra-word") << int(Compress) << text + "0x1234,\n" << 1;
        QTest::newRow("compress/x-face-string") << int(Compress) << real << -1;
        QTest::newRow("compress/words") << int(Compress) << QByteArray("hello, world\n") << -1;

        QTest::newRow("expand/empty") << int(Expand) << QByteArray("") << 0;
        QTest::newRow("expand/blanks-only") << int(Expand) << QByteArray(" \n \r\n\t") << -1;
        QTest::newRow("expand/zero-digits-only") << int(Expand) << QByteArray(" !!!!\n") << -1;
        QTest::newRow("expand/trailing-characters") << int(Expand) << real + "abc\n" << 1;
        QTest::newRow("expand/one-trailing-character") << int(Expand) << real + "a" << -1;
        QTest::newRow("expand/last-three-cut") << int(Expand) << real.chopped(3) << 1;
        QTest::newRow("expand/first-line-only") << int(Expand) << real.left(real.indexOf('\n')) << 1;
        QTest::newRow("expand/one-character-changed") << int(Expand) << changed << 1;
        QTest::newRow("expand/eight-bit-character") << int(Expand) << real.left(20) + "\xe9" + real.mid(20) << -1;
        QTest::newRow("expand/control-character") << int(Expand) << real.left(20) + "\x01" + real.mid(20) << -1;
        QTest::newRow("expand/nul-byte") << int(Expand) << real.left(20) + QByteArray(1, '\0') + real.mid(20) << -1;
        QTest::newRow("expand/picture-text") << int(Expand) << text << -2;
        QByteArray long10000(10000, ' ');
        for (int i = 0; i < long10000.size(); ++i)
            long10000[i] = char('!' + (i * 7) % 94);
        QTest::newRow("expand/10000-characters") << int(Expand) << long10000 << -2;
        // Leading '!' are zero digits: the same number, the same picture.
        QTest::newRow("expand/leading-zero-digits") << int(Expand) << " !!" + real << 0;
    }
    void statusCodes()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, input);
        QFETCH(int, expected);
        QVERIFY(writeAll(path("in"), input));
        QVERIFY(writeAll(path("out"), "stale result\n"));

        QCOMPARE(call(Call(which), path("in"), path("out")), expected);
        if (expected != 0 || input.isEmpty())
            QCOMPARE(readAll(path("out")), QByteArray(""));
        else
            QVERIFY(!readAll(path("out")).isEmpty());
    }

    void fileErrors()
    {
        QVERIFY(writeAll(path("good.txt"), pictureText(drawnFace())));
        for (Call c : {Compress, Expand}) {
            // A missing input still creates the output, empty.
            QCOMPARE(call(c, path("missing"), path("out")), -3);
            QVERIFY(QFileInfo::exists(path("out")));
            QCOMPARE(QFileInfo(path("out")).size(), 0);
            QVERIFY(QFile::remove(path("out")));

            QCOMPARE(call(c, m_dir.path(), path("out")), -3);  // a directory cannot be read
            QCOMPARE(call(c, path("good.txt"), path("no/such/dir/out")), -4);
        }
        QCOMPARE(comprime(nullptr, nullptr), -3);
        QCOMPARE(descomprime(QFile::encodeName(path("good.txt")).constData(), nullptr), -4);
        if (QFileInfo::exists(QStringLiteral("/dev/full")))  // the disk-full device: every write fails
            QCOMPARE(call(Compress, path("good.txt"), QStringLiteral("/dev/full")), -4);
    }

    // The work buffer holds 2048 characters; what follows is not read.
    void inputCutAfter2048Characters_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("expected");
        const QByteArray text = pictureText(drawnFace());
        const QByteArray real = realString();
        auto padded = [](const QByteArray &s, int tailAt, const char *tail) {
            return s + QByteArray(tailAt - s.size(), ' ') + tail;
        };
        QTest::newRow("compress/extra-word-at-2048") << int(Compress) << padded(text, 2048, "0x1234,") << 0;
        QTest::newRow("compress/extra-word-at-2047") << int(Compress) << padded(text, 2047, "0x1234,") << 1;
        QTest::newRow("expand/extra-character-at-2048") << int(Expand) << padded(real, 2048, "abc") << 0;
        QTest::newRow("expand/extra-character-at-2047") << int(Expand) << padded(real, 2047, "abc") << -1;
    }
    void inputCutAfter2048Characters()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, input);
        QFETCH(int, expected);
        QVERIFY(writeAll(path("in"), input));
        QCOMPARE(call(Call(which), path("in"), path("out")), expected);
    }

    // A failed call, or state left in compface by anyone, does not change the next result.
    void failureLeavesNextCallCorrect_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("expected");
        const QByteArray text = pictureText(drawnFace());
        QTest::newRow("short-picture") << int(Compress) << text.left(500) << -1;
        QTest::newRow("picture-with-extra") << int(Compress) << text + "0xFFFF," << 1;
        QTest::newRow("overflowing-string") << int(Expand) << QByteArray(1500, '~') << -2;
        QTest::newRow("damaged-string") << int(Expand) << realString().chopped(4) << 1;
        QTest::newRow("dirty-library-state") << -1 << QByteArray() << 0;
    }
    void failureLeavesNextCallCorrect()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, input);
        QFETCH(int, expected);
        REQUIRE_PEER(compface, "compface");
        REQUIRE_PEER(uncompface, "uncompface");
        QVERIFY(writeAll(path("good.txt"), pictureText(drawnFace())));
        QVERIFY(writeAll(path("good.face"), realString()));
        const QByteArray peerFace = runPeer(compface, {path("good.txt")});
        const QByteArray peerText = runPeer(uncompface, {path("good.face")});

        for (Call next : {Compress, Expand}) {
            if (which < 0) {
                leaveCompfaceStateDirty();
            } else {
                QVERIFY(writeAll(path("bad"), input));
                QCOMPARE(call(Call(which), path("bad"), path("out")), expected);
            }
            if (next == Compress) {
                QCOMPARE(call(Compress, path("good.txt"), path("out")), 0);
                QCOMPARE(readAll(path("out")), peerFace);
            } else {
                QCOMPARE(call(Expand, path("good.face"), path("out")), 0);
                QCOMPARE(readAll(path("out")), peerText);
            }
        }
    }

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};
ONDREL_TEST_CLASS(TestFaceCodec)
#include "tst_facecodec.moc"
