#include "MimeFixtures.h"
#include "PeerTool.h"
#include "RecordingProgress.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "mime/crypt/CryptPassword.h"
#include "mime/crypt/Des.h"
#include "mime/crypt/TEncryption.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

std::array<std::uint8_t, 8> keyOf(const QByteArray &hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    std::array<std::uint8_t, 8> k{};
    for (int i = 0; i < 8; ++i)
        k[i] = std::uint8_t(b[i]);
    return k;
}

QByteArray desEcb(const QByteArray &keyHex, QByteArray data, bool decrypt)
{
    Des des(keyOf(keyHex));
    des.cryptBlocks(reinterpret_cast<const std::uint8_t *>(data.constData()), reinterpret_cast<std::uint8_t *>(data.data()),
                    std::size_t(data.size() / 8), decrypt);
    return data;
}

// openssl's DES in ECB mode without padding; ran is false when openssl or its legacy provider is missing.
PeerResult opensslDes(const QByteArray &keyHex, const QByteArray &data, bool decrypt)
{
    QStringList args{QStringLiteral("enc"), QStringLiteral("-des-ecb"), QStringLiteral("-nopad"), QStringLiteral("-K"),
                     QString::fromLatin1(keyHex), QStringLiteral("-provider"), QStringLiteral("legacy"),
                     QStringLiteral("-provider"), QStringLiteral("default")};
    if (decrypt)
        args << QStringLiteral("-d");
    PeerResult r = runPeer(QStringLiteral("openssl"), args, data);
    if (r.ran && r.exitCode != 0 && r.err.contains("legacy"))
        r.ran = false;
    return r;
}

QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(g.bounded(256));
    return b;
}

} // namespace

class TestDes : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers_data();
    void knownAnswers();
    void agreesWithOpenssl();
    void keyRules_data();
    void keyRules();
    void enciphersLinesAsOpensslDoes();
    void defaultKeyIsASetting();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void wrongPasswordIsNotDetected();
    void garbageLinesDecipherToSomething();
};

void TestDes::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // FIPS 81 appendix B and the NIST known-answer tests (SP 800-17).
    QTest::newRow("fips81-now-is-the-time") << QByteArray("0123456789ABCDEF") << QByteArray("4E6F772069732074")
                                            << QByteArray("3FA40E8A984D4815");
    QTest::newRow("classic-worked-example") << QByteArray("133457799BBCDFF1") << QByteArray("0123456789ABCDEF")
                                            << QByteArray("85E813540F0AB405");
    QTest::newRow("variable-plaintext-bit1") << QByteArray("0101010101010101") << QByteArray("8000000000000000")
                                             << QByteArray("95F8A5E5DD31D900");
    QTest::newRow("variable-plaintext-bit2") << QByteArray("0101010101010101") << QByteArray("4000000000000000")
                                             << QByteArray("DD7F121CA5015619");
    QTest::newRow("variable-plaintext-bit64") << QByteArray("0101010101010101") << QByteArray("0000000000000001")
                                              << QByteArray("166B40B44ABA4BD6");
    QTest::newRow("variable-key-bit1") << QByteArray("8001010101010101") << QByteArray("0000000000000000")
                                       << QByteArray("95A8D72813DAA94D");
    QTest::newRow("variable-key-bit2") << QByteArray("4001010101010101") << QByteArray("0000000000000000")
                                       << QByteArray("0EEC1487DD8C26D5");
}

void TestDes::knownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const QByteArray p = QByteArray::fromHex(plain), c = QByteArray::fromHex(cipher);
    QCOMPARE(desEcb(key, p, false).toHex().toUpper(), cipher);
    QCOMPARE(desEcb(key, c, true), p);
    // The low bit of every key byte is parity and changes nothing.
    QByteArray flipped = QByteArray::fromHex(key);
    for (char &b : flipped)
        b = char(b ^ 1);
    QCOMPARE(desEcb(flipped.toHex(), p, false), c);
}

void TestDes::agreesWithOpenssl()
{
    REQUIRE_PEER("openssl");
    for (quint32 seed : {1u, 2u, 3u}) {
        const QByteArray key = randomBytes(8, seed * 7).toHex().toUpper();
        const QByteArray data = randomBytes(8 * 513, seed);
        const PeerResult enc = opensslDes(key, data, false);
        if (!enc.ran)
            QSKIP("openssl has no legacy provider with DES");
        QCOMPARE(enc.exitCode, 0);
        QCOMPARE(desEcb(key, data, false), enc.out);
        QCOMPARE(desEcb(key, enc.out, true), data);
    }
}

void TestDes::keyRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("eight-characters-used-whole") << QStringLiteral("abcdefgh") << QByteArray("6162636465666768");
    QTest::newRow("three-characters-then-zeros") << QStringLiteral("abc") << QByteArray("6162630000000000");
    QTest::newRow("beyond-eight-ignored") << QStringLiteral("abcdefghXYZ") << QByteArray("6162636465666768");
    QTest::newRow("latin1-one-byte-each") << QStringLiteral("\u00e9t\u00e9") << QByteArray("E974E90000000000");
    QTest::newRow("empty-is-default-key") << QString() << BuiltInCryptKey().toLatin1().toHex().toUpper();
}

void TestDes::keyRules()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, key);
    resetSettings();
    const auto bytes = TEncryption::keyBytes(password);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes.data()), 8).toHex().toUpper(), key);
}

void TestDes::enciphersLinesAsOpensslDoes()
{
    REQUIRE_PEER("openssl");
    TEncryption e;
    e.Key = QStringLiteral("abc");
    const QByteArray line = "SGVsbG8sIHdvcmxkIQ=="; // 20 characters: the last block is completed with zeros
    const QByteArray hex = e.encipherLine(line);
    QCOMPARE(hex.size(), 48);
    QCOMPARE(hex, hex.toUpper());
    const PeerResult r = opensslDes("6162630000000000", line + QByteArray(4, '\0'), false);
    if (!r.ran)
        QSKIP("openssl has no legacy provider with DES");
    QCOMPARE(hex, r.out.toHex().toUpper());
    QCOMPARE(e.decipherLine(hex), line);
    QCOMPARE(e.decipherLine(hex.toLower() + " \t"), line); // case and stray blanks do not matter
}

void TestDes::defaultKeyIsASetting()
{
    QTemporaryDir dir;
    resetSettings();
    QCOMPARE(BuiltInCryptKey().size(), 8);
    QCOMPARE(DefaultCryptKey(), BuiltInCryptKey());
    writeFile(dir.filePath("ondrel.ini"), "[mime]\ncryptkey=Secret12\n");
    settings().UserIni = std::make_unique<IniFile>(dir.filePath("ondrel.ini"));
    QCOMPARE(DefaultCryptKey(), QStringLiteral("Secret12"));
    const auto bytes = TEncryption::keyBytes(QString());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes.data()), 8), QByteArray("Secret12"));
    resetSettings();
}

void TestDes::fileRoundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty-file") << 0 << QStringLiteral("abc");
    QTest::newRow("one-byte") << 1 << QStringLiteral("abcdefgh");
    QTest::newRow("one-full-line") << 45 << QString();
    QTest::newRow("line-and-a-bit") << 46 << QStringLiteral("x");
    QTest::newRow("larger") << 70001 << QStringLiteral("pass1234");
}

void TestDes::fileRoundTrip()
{
    QFETCH(int, size);
    QFETCH(QString, password);
    resetSettings();
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QByteArray data = randomBytes(size, quint32(size) + 11);
    const QString plain = writeFile(dir.filePath("photo.gif"), data);

    TEncryption enc;
    enc.Key = password;
    enc.InputFile = plain;
    enc.OutputFile = dir.filePath("part.enc");
    RecordingProgress encProgress;
    QVERIFY(enc.EncipherFile(&encProgress));
    QCOMPARE(enc.Action, std::uint8_t(0));
    QCOMPARE(encProgress.begun, 1);
    QCOMPARE(encProgress.ended, 1);

    const QByteArray coded = readFile(enc.OutputFile);
    if (size == 0)
        QVERIFY(coded.isEmpty());
    for (const QByteArray &line : coded.split('\n')) {
        const QByteArray l = line.trimmed();
        QCOMPARE(l.size() % 16, 0);
        QVERIFY(QByteArray::fromHex(l).toHex().toUpper() == l);
    }

    TEncryption dec;
    dec.Key = password;
    dec.InputFile = enc.OutputFile;
    dec.OutputFile = dir.filePath("decoded.gif");
    RecordingProgress decProgress;
    QVERIFY(dec.DecipherFile(&decProgress));
    QCOMPARE(dec.Action, std::uint8_t(1));
    QCOMPARE(readFile(dec.OutputFile), data);
    if (size > 20000) {
        QVERIFY(decProgress.percents.size() > 10);
        QVERIFY(std::is_sorted(decProgress.percents.begin(), decProgress.percents.end()));
    }
    // Only the three files remain: the temporary files are gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDes::wrongPasswordIsNotDetected()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QByteArray data = randomBytes(5000, 99);
    TEncryption enc;
    enc.Key = QStringLiteral("right");
    enc.InputFile = writeFile(dir.filePath("a.bin"), data);
    enc.OutputFile = dir.filePath("a.enc");
    QVERIFY(enc.EncipherFile());
    TEncryption dec;
    dec.Key = QStringLiteral("wrong");
    dec.InputFile = enc.OutputFile;
    dec.OutputFile = dir.filePath("a.out");
    QVERIFY(dec.DecipherFile());
    QVERIFY(readFile(dec.OutputFile) != data);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDes::garbageLinesDecipherToSomething()
{
    QTemporaryDir dir;
    TEncryption dec;
    dec.InputFile = writeFile(dir.filePath("g.enc"), "zz\r\nABC\r\n" + QByteArray(300000, 'F') + "\r\n" + QByteArray("\0\1\2\r\n", 5));
    dec.OutputFile = dir.filePath("g.out");
    QVERIFY(dec.DecipherFile());
    QVERIFY(QFileInfo::exists(dec.OutputFile));
    // Missing input: a failure, no output.
    dec.InputFile = dir.filePath("missing");
    dec.OutputFile = dir.filePath("m.out");
    QVERIFY(!dec.DecipherFile());
}

ONDREL_TEST_CLASS(TestDes)

#include "tst_des.moc"
