#include "TestMain.h"
#include "TestFaces.h"

#include "mime/xface/XFace.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace facetest;
using ondrel::FaceHeader;
using ondrel::FacePicture;
using ondrel::FaceText;

namespace {

const QString FaceXbm = QStringLiteral(ONDREL_TEST_DATA_DIR "/face.xbm");

QList<int> topLeftBytes()
{
    QList<int> bytes(288, 0);
    bytes[0] = 0x01; // leftmost pixel of the first row
    return bytes;
}

// Header lines carrying an X-Face string (its lines each begin with a blank).
QStringList headerWith(const QByteArray &string)
{
    QStringList lines = QString::fromLatin1(string).split(u'\n', Qt::SkipEmptyParts);
    lines[0].prepend(QStringLiteral("X-Face:"));
    return QStringList{QStringLiteral("From: someone@example.org")} + lines
        + QStringList{QStringLiteral("Subject: hello"), QString(), QStringLiteral(" body")};
}

int blackCount(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            n += isBlack(img, x, y);
    return n;
}

} // namespace

class TestXFace : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void topLeftPixelText()
    {
        const FaceText t = ondrel::faceTextFromXbm(xbmText(48, 48, topLeftBytes()), QStringLiteral("face.xbm"));
        QVERIFY2(t.ok, qPrintable(t.errorText));
        const QList<QByteArray> rows = t.text.split('\n');
        QCOMPARE(rows.size(), 49); // 48 lines, each ended
        QCOMPARE(rows[0], QByteArray("0x8000,0x0000,0x0000,"));
        for (int y = 1; y < 48; ++y)
            QCOMPARE(rows[y], QByteArray("0x0000,0x0000,0x0000,"));
    }

    // Qt's XBM writer and uncompface -X make the XBM; the picture text must be the peer's.
    void xbmMatchesPeers_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("face");
        QTest::newRow("qt/top-right-pixel") << picture([](int x, int y) { return x == 47 && y == 0; }) << QString();
        QTest::newRow("qt/bottom-left-pixel") << picture([](int x, int y) { return x == 0 && y == 47; }) << QString();
        QTest::newRow("qt/checkerboard") << picture([](int x, int y) { return (x + y) % 2 == 0; }) << QString();
        QTest::newRow("qt/stripes") << picture([](int x, int) { return x % 3 == 0; }) << QString();
        QTest::newRow("qt/drawn-face") << QImage(FaceXbm) << QString();
        QTest::newRow("uncompface/real-folded") << QImage() << QStringLiteral("real-folded.txt");
        QTest::newRow("uncompface/real-unfolded") << QImage() << QStringLiteral("real-unfolded.txt");
    }
    void xbmMatchesPeers()
    {
        QFETCH(QImage, image);
        QFETCH(QString, face);
        QByteArray xbm, expected;
        if (face.isEmpty()) {
            QVERIFY(!image.isNull());
            QVERIFY(image.save(path("peer.xbm"), "XBM"));
            xbm = readAll(path("peer.xbm"));
            expected = pictureText(image);
        } else {
            REQUIRE_PEER(uncompface, "uncompface");
            const QString string = QStringLiteral(ONDREL_TEST_DATA_DIR "/") + face;
            xbm = runPeer(uncompface, {QStringLiteral("-X"), string});
            expected = runPeer(uncompface, {string});
        }
        QVERIFY(!xbm.isEmpty() && !expected.isEmpty());
        const FaceText t = ondrel::faceTextFromXbm(xbm, QStringLiteral("face.xbm"));
        QVERIFY2(t.ok, qPrintable(t.errorText));
        QCOMPARE(t.text, expected);
    }

    // Layouts other writers use read the same picture.
    void xbmLayouts_data()
    {
        QTest::addColumn<QByteArray>("xbm");
        const QByteArray standard = dataFile("face.xbm");
        const qsizetype brace = standard.indexOf('{');
        QByteArray hotSpot = standard;
        hotSpot.insert(standard.indexOf("static"), "#define face_x_hot 3\n#define face_y_hot 4\n");
        QByteArray oneLine = standard.left(brace + 1) + standard.mid(brace + 1).replace('\n', ' ');
        QByteArray crlf = standard;
        crlf.replace("\n", "\r\n");
        QByteArray spaced = standard.left(brace + 1) + standard.mid(brace + 1).toUpper().replace(",", " ,\n\t");
        QByteArray trailingComma = standard;
        trailingComma.replace("};", ", };");
        QTest::newRow("standard") << standard;
        QTest::newRow("hot-spot-defines") << hotSpot;
        QTest::newRow("bytes-on-the-declaration-line") << oneLine;
        QTest::newRow("crlf-line-ends") << crlf;
        QTest::newRow("upper-case-and-spacing") << spaced;
        QTest::newRow("trailing-comma") << trailingComma;
    }
    void xbmLayouts()
    {
        QFETCH(QByteArray, xbm);
        const FaceText t = ondrel::faceTextFromXbm(xbm, QStringLiteral("face.xbm"));
        QVERIFY2(t.ok, qPrintable(t.errorText));
        QCOMPARE(t.text, pictureText(QImage(FaceXbm)));
    }

    // A picture that is not 48 x 48 bytes of hexadecimal gives a message and no header.
    void badXbm_data()
    {
        QTest::addColumn<QByteArray>("xbm");
        QTest::addColumn<QString>("message");
        const QList<int> bytes = topLeftBytes();
        QByteArray badToken = xbmText(48, 48, bytes);
        badToken.replace(badToken.lastIndexOf("0x00"), 4, "0xZZ");
        QByteArray decimal = xbmText(48, 48, bytes);
        decimal.replace(decimal.lastIndexOf("0x00"), 4, "12");
        QByteArray x10 = xbmText(48, 48, bytes);
        x10.replace(x10.lastIndexOf("0x00"), 4, "0x0000");

        QTest::newRow("64x64") << xbmText(64, 64, QList<int>(512, 0))
                               << "The picture in face.xbm is 64 x 64 pixels; an X-Face picture must be 48 x 48.";
        QTest::newRow("48x47") << xbmText(48, 47, bytes.mid(0, 282)) << "The picture in face.xbm is 48 x 47 pixels; an X-Face picture must be 48 x 48.";
        QTest::newRow("287-bytes") << xbmText(48, 48, bytes.mid(0, 287)) << "face.xbm holds 287 picture bytes; a 48 x 48 picture has 288.";
        QTest::newRow("289-bytes") << xbmText(48, 48, bytes + QList<int>{0}) << "face.xbm holds 289 picture bytes; a 48 x 48 picture has 288.";
        QTest::newRow("non-hex-token") << badToken << "face.xbm holds \"0xZZ\" where a picture byte (0x00 to 0xFF) belongs.";
        QTest::newRow("decimal-token") << decimal << "face.xbm holds \"12\" where a picture byte (0x00 to 0xFF) belongs.";
        QTest::newRow("16-bit-words") << x10 << "face.xbm holds \"0x0000\" where a picture byte (0x00 to 0xFF) belongs.";
        QTest::newRow("missing-comma") << QByteArray(xbmText(48, 48, bytes)).replace("0x00, 0x00", "0x00 0x00")
                                       << "face.xbm holds \"0x00 0x00\" where a picture byte (0x00 to 0xFF) belongs.";
        QTest::newRow("no-size") << QByteArray("static char t_bits[] = { 0x00 };\n")
                                 << "face.xbm is not an XBM picture: its width, height or picture bytes are missing.";
        QTest::newRow("no-bytes") << QByteArray("#define t_width 48\n#define t_height 48\n")
                                  << "face.xbm is not an XBM picture: its width, height or picture bytes are missing.";
        QTest::newRow("png-bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << "face.xbm is not an XBM picture: its width, height or picture bytes are missing.";
    }
    void badXbm()
    {
        QFETCH(QByteArray, xbm);
        QFETCH(QString, message);
        const FaceText t = ondrel::faceTextFromXbm(xbm, QStringLiteral("face.xbm"));
        QVERIFY(!t.ok);
        QCOMPARE(t.errorText, message);

        QVERIFY(writeAll(path("face.xbm"), xbm));
        const FaceHeader h = ondrel::makeFaceHeader(path("face.xbm"), m_tmp->path() + QStringLiteral("/t"));
        QVERIFY(!h.ok);
        QVERIFY(h.lines.isEmpty());
        QCOMPARE(h.errorText, message);
    }

    // The header is "X-Face:" before what compface prints for the picture; no file stays behind.
    void headerMatchesPeer()
    {
        REQUIRE_PEER(compface, "compface");
        QVERIFY(writeAll(path("picture.txt"), pictureText(QImage(FaceXbm))));
        const QByteArray peer = runPeer(compface, {path("picture.txt")});
        QVERIFY(peer.startsWith(' '));
        QVERIFY(QDir().mkpath(tempDir()));

        const FaceHeader h = ondrel::makeFaceHeader(FaceXbm, tempDir());
        QVERIFY2(h.ok, qPrintable(h.errorText));
        QVERIFY(h.lines.first().startsWith(QStringLiteral("X-Face: ")));
        for (const QString &line : h.lines.mid(1))
            QVERIFY(line.startsWith(u' '));
        QCOMPARE(h.lines.join(u'\n') + u'\n', QStringLiteral("X-Face:") + QString::fromLatin1(peer));
        QCOMPARE(filesIn(tempDir()), QStringList());
    }

    void headerFailures()
    {
        // No picture file: no header and nothing to report.
        FaceHeader h = ondrel::makeFaceHeader(path("absent.xbm"), m_tmp->path());
        QVERIFY(!h.ok);
        QVERIFY(h.lines.isEmpty());
        QVERIFY(h.errorText.isEmpty());

        // A temporary directory that cannot hold files.
        h = ondrel::makeFaceHeader(FaceXbm, path("no/such/dir"));
        QVERIFY(!h.ok);
        QCOMPARE(h.errorText, QStringLiteral("Error writing to file!"));
    }

    void fieldLines_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("field");
        QTest::newRow("one-line") << QStringList{"From: a", "X-Face: abc", "Subject: s"} << QStringList{" abc"};
        QTest::newRow("folded") << QStringList{"X-Face: abc", " def", " ghi", "Subject: s"}
                                << QStringList{" abc", " def", " ghi"};
        QTest::newRow("folded-with-tab") << QStringList{"X-Face: abc", "\tdef"} << QStringList{" abc", "\tdef"};
        QTest::newRow("upper-and-lower-case") << QStringList{"x-FACE: abc"} << QStringList{" abc"};
        QTest::newRow("no-blank-after-colon") << QStringList{"X-Face:abc", " def"} << QStringList{};
        QTest::newRow("first-of-two") << QStringList{"X-Face: one", " more", "X-Face: two"} << QStringList{" one", " more"};
        QTest::newRow("longer-name") << QStringList{"X-Faces: abc"} << QStringList{};
        QTest::newRow("none") << QStringList{"From: a", "Subject: s"} << QStringList{};
        QTest::newRow("in-the-body") << QStringList{"From: a", "", "X-Face: abc"} << QStringList{};
        QTest::newRow("ends-with-the-header") << QStringList{"X-Face: abc", "", " body"} << QStringList{" abc"};
    }
    void fieldLines()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, field);
        QCOMPARE(ondrel::faceFieldLines(header), field);
    }

    // The picture is the one uncompface writes for the header's string.
    void pictureFromHeader_data()
    {
        addRealStringRows();
    }
    void pictureFromHeader()
    {
        QFETCH(QByteArray, string);
        REQUIRE_PEER(uncompface, "uncompface");
        QVERIFY(writeAll(path("peer.face"), string));
        const QImage expected = imageOfText(runPeer(uncompface, {path("peer.face")}));
        QVERIFY(blackCount(expected) > 0);
        QVERIFY(QDir().mkpath(tempDir()));

        const FacePicture p = ondrel::faceFromHeader(headerWith(string), tempDir());
        QVERIFY2(p.ok, qPrintable(p.errorText));
        QCOMPARE(p.image.size(), QSize(48, 48));
        QVERIFY(samePixels(p.image, expected));
        QCOMPARE(filesIn(tempDir()), QStringList());
    }

    // The XBM, its header and the picture drawn from that header show the same pixels.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("xbm");
        QTest::addColumn<int>("black");
        QTest::newRow("top-left-pixel") << QString() << 1;
        QTest::newRow("drawn-face") << FaceXbm << -1;
    }
    void roundTrip()
    {
        QFETCH(QString, xbm);
        QFETCH(int, black);
        if (xbm.isEmpty()) {
            xbm = path("face.xbm");
            QVERIFY(writeAll(xbm, xbmText(48, 48, topLeftBytes())));
        }
        QVERIFY(QDir().mkpath(tempDir()));
        const FaceHeader h = ondrel::makeFaceHeader(xbm, tempDir());
        QVERIFY2(h.ok, qPrintable(h.errorText));
        const FacePicture p = ondrel::faceFromHeader(QStringList{"To: a"} + h.lines + QStringList{"Subject: s"}, tempDir());
        QVERIFY2(p.ok, qPrintable(p.errorText));
        QVERIFY(samePixels(p.image, QImage(xbm)));
        if (black > 0) {
            QCOMPARE(blackCount(p.image), black);
            QVERIFY(isBlack(p.image, 0, 0));
        }
        QCOMPARE(filesIn(tempDir()), QStringList());
    }

    // A damaged or missing field shows nothing, and leaves no file behind.
    void damagedHeaderShowsNothing_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("reported");
        const QByteArray real = dataFile("real-folded.txt").chopped(1); // without the last line end
        QTest::newRow("truncated") << headerWith(real.chopped(5)) << true;
        QTest::newRow("trailing-garbage") << headerWith(real + "xyz") << true;
        QTest::newRow("second-line-lost") << headerWith(real.left(real.indexOf('\n'))) << true;
        QTest::newRow("10000-characters") << headerWith(" " + QByteArray(10000, 'k')) << true;
        QTest::newRow("eight-bit-text") << QStringList{QString::fromUtf8("X-Face: \xc3\xa9t\xc3\xa9")} << true;
        QTest::newRow("empty-field") << QStringList{"X-Face: "} << true;
        QTest::newRow("no-blank-after-colon") << QStringList{"X-Face:" + QString::fromLatin1(real.mid(1))} << false;
        QTest::newRow("no-field") << QStringList{"From: a", "Subject: s"} << false;
    }
    void damagedHeaderShowsNothing()
    {
        QFETCH(QStringList, header);
        QFETCH(bool, reported);
        QVERIFY(QDir().mkpath(tempDir()));
        const FacePicture p = ondrel::faceFromHeader(header, tempDir());
        QVERIFY(!p.ok);
        QVERIFY(p.image.isNull());
        QCOMPARE(!p.errorText.isEmpty(), reported);
        QCOMPARE(filesIn(tempDir()), QStringList());
    }

    void pictureTextChecked_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("drawn");
        const QByteArray good = pictureText(QImage(FaceXbm));
        QTest::newRow("good") << good << true;
        QTest::newRow("crlf") << QByteArray(good).replace("\n", "\r\n") << true;
        QTest::newRow("47-rows") << good.left(47 * 22) << false;
        QTest::newRow("49-rows") << good + good.left(22) << false;
        QTest::newRow("short-row") << QByteArray(good).replace(22 * 5, 7, "") << false;
        QTest::newRow("non-hex-digit") << QByteArray(good).replace(22 * 5 + 3, 1, "G") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void pictureTextChecked()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, drawn);
        const QImage img = ondrel::faceImageFromText(text);
        QCOMPARE(!img.isNull(), drawn);
        if (drawn)
            QVERIFY(samePixels(img, QImage(FaceXbm)));
    }

private:
    QString path(const char *name) const { return m_tmp->filePath(QLatin1String(name)); }
    QString tempDir() const { return m_tmp->filePath(QStringLiteral("tmp")); }
    std::unique_ptr<QTemporaryDir> m_tmp;
};
ONDREL_TEST_CLASS(TestXFace)
#include "tst_xface.moc"
