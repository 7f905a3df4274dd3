#include "TestMain.h"
#include "mime/coders/BinHexBinding.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;

class TestBinHexBinding : public QObject {
    Q_OBJECT
private slots:
    void roundTripThroughTheCodec();
};

void TestBinHexBinding::roundTripThroughTheCodec()
{
    if (!BinHexAvailable())
        QSKIP("built without the BinHex codec library");
    QTemporaryDir dir;
    QByteArray data(70000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7919) >> 3);
    {
        QFile f(dir.filePath("file name.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QCOMPARE(BinHexEncodeFile(dir.filePath("file name.bin"), dir.filePath("coded.hqx")), 0);
    {
        // The decoder finds the data inside a whole message.
        QFile coded(dir.filePath("coded.hqx"));
        QVERIFY(coded.open(QIODevice::ReadOnly));
        QFile msg(dir.filePath("msg.txt"));
        QVERIFY(msg.open(QIODevice::WriteOnly));
        msg.write("From: a@b\r\nSubject: file\r\n\r\nHere it is:\r\n\r\n" + coded.readAll() + "\r\n-- \r\nsig\r\n");
    }
    QCOMPARE(BinHexDecodeFile(dir.filePath("msg.txt"), dir.filePath("decoded")), 0);
    QFile out(dir.filePath("decoded"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), data);
    QVERIFY(BinHexDecodeFile(dir.filePath("missing"), dir.filePath("x")) != 0);
}

ONDREL_TEST_CLASS(TestBinHexBinding)
#include "tst_binhex.moc"
