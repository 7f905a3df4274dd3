#include "TestFiles.h"
#include "TestMain.h"

#include "mime/coders/Base64.h"
#include "mime/coders/QuotedPrintable.h"
#include "mime/coders/UuCode.h"
#include "mime/crypt/TEncryption.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const char *const coders[] = {"base64-decode", "base64-encode", "qp-decode", "uudecode", "uuencode", "encipher",
                              "decipher"};

bool runCoder(const QString &coder, const QString &in, const QString &out)
{
    if (coder == QLatin1String("base64-decode"))
        return Base64DecodeFile(in, out);
    if (coder == QLatin1String("base64-encode"))
        return Base64EncodeFile(in, out);
    if (coder == QLatin1String("qp-decode"))
        return QPDecodeFile(in, out);
    if (coder == QLatin1String("uudecode"))
        return UUDecodeFile(in, out, UUDecodeToPath, nullptr) == 1;
    if (coder == QLatin1String("uuencode"))
        return UUEncodeFile(in, out);
    TEncryption e;
    e.Key = QStringLiteral("key");
    e.InputFile = in;
    e.OutputFile = out;
    return coder == QLatin1String("encipher") ? e.EncipherFile() : e.DecipherFile();
}

// Input every coder accepts: a uuencoded body whose lines are also base64, quoted-printable and hexadecimal text.
const QByteArray input = "begin 644 a\r\nABCD\r\n`\r\nend\r\n";

} // namespace

// The file coders refuse an output that is their own input, and input that is not a regular file.
class TestCoderFiles : public QObject {
    Q_OBJECT
private slots:
    void outputIsTheInput_data()
    {
        QTest::addColumn<QString>("coder");
        QTest::addColumn<QString>("output");
        for (const char *coder : coders) {
            QTest::addRow("%s-same-name", coder) << coder << "in.txt";
            QTest::addRow("%s-through-a-link", coder) << coder << "link.txt";
            QTest::addRow("%s-other-spelling", coder) << coder << "sub/../in.txt";
        }
    }
    void outputIsTheInput()
    {
        QFETCH(QString, coder);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.txt"));
        writeAll(in, input);
        QVERIFY(QFile::link(in, dir.filePath(QStringLiteral("link.txt"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // The coder works with another output (so the refusal below is about the names only).
        QVERIFY(runCoder(coder, in, dir.filePath(QStringLiteral("other.txt"))));
        QVERIFY(!runCoder(coder, in, dir.filePath(output)));
        QCOMPARE(readAll(in), input);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link.txt"))).isSymLink());
    }

    void inputIsADevice_data()
    {
        QTest::addColumn<QString>("coder");
        for (const char *coder : coders)
            QTest::newRow(coder) << coder;
    }
    void inputIsADevice()
    {
        QFETCH(QString, coder);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("null-link"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), link));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(!runCoder(coder, link, out));
        QVERIFY(!QFileInfo::exists(out));
    }
};
ONDREL_TEST_CLASS(TestCoderFiles)
#include "tst_coderfiles.moc"
