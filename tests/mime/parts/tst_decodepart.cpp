#include "MimeFixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "mime/coders/Base64.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/crypt/CryptPassword.h"
#include "mime/crypt/TEncryption.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/ParseMimeStructure.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace ondrel;
using namespace ondrel::test;

namespace {

QByteArray oneInMultipart(const QByteArray &partHeader, const QByteArray &body)
{
    return "From: a@b\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"zz\"\n\n--zz\n" + partHeader + "\n\n"
         + body + "\n--zz--\n";
}

} // namespace

class TestDecodePart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void decoders_data();
    void decoders();
    void lastLineDot_data();
    void lastLineDot();
    void naming_data();
    void naming();
    void secondCallReusesTheFile();
    void staysInsideTheTemporaryFolder();
    void failures();
    void enciphered();
    void passwordPrompter();
    void plantedLinkIsNeverFollowed_data();
    void plantedLinkIsNeverFollowed();
    void lineNumbersBeyond32Bits();

private:
    QString decodeOnly(const QByteArray &message, QString *tempDir = nullptr, MessageForm form = MessageForm::AsSent,
                       int k = 1);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDecodePart::init()
{
    resetSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir("tmp");
}

QString TestDecodePart::decodeOnly(const QByteArray &message, QString *tempDir, MessageForm form, int k)
{
    const QString file = writeFile(m_dir->filePath("msg.eml"), message, true);
    tmime info;
    if (ParseMimeStructure(file, info, form) != MimeParse::Mime || info.Count < k)
        return {};
    const QString tmp = m_dir->filePath("tmp");
    if (tempDir)
        *tempDir = tmp;
    return DecodePart(info, file, k, tmp, QStringLiteral("R7_"));
}

void TestDecodePart::decoders_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("decoded");
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff", 16);
    const QByteArray b64 = Base64EncodeString(gif);
    QTest::newRow("base64") << oneInMultipart("Content-Type: image/gif\nContent-Transfer-Encoding: base64", b64) << gif;
    QTest::newRow("base64-any-case") << oneInMultipart("Content-Type: image/gif\nContent-Transfer-Encoding: bAsE64", b64)
                                     << gif;
    // An encoding with a trailing blank names no known coder: the lines are kept as they are.
    QTest::newRow("base64-trailing-blank")
        << oneInMultipart("Content-Type: image/gif\nContent-Transfer-Encoding: base64 ", b64) << b64 + "\r\n";
    QTest::newRow("quoted-printable")
        << oneInMultipart("Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable", "Caf=E9 soft=\nbreak")
        << QByteArray("Caf\xe9 softbreak\r\n");
    QTest::newRow("7bit-lines-get-crlf") << oneInMultipart("Content-Type: text/plain", "one\ntwo") << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("8bit") << oneInMultipart("Content-Type: text/plain\nContent-Transfer-Encoding: 8bit", "\xc3\xbc")
                          << QByteArray("\xc3\xbc\r\n");
    QTest::newRow("binary-taken-unchanged")
        << oneInMultipart("Content-Type: application/octet-stream\nContent-Transfer-Encoding: binary", "raw") << QByteArray("raw\r\n");
    QTest::newRow("unknown-encoding") << oneInMultipart("Content-Type: a/b\nContent-Transfer-Encoding: x-gzip64", "zz")
                                      << QByteArray("zz\r\n");
    QTest::newRow("uuencode")
        << oneInMultipart("Content-Type: image/gif; name=\"a.gif\"\nContent-Transfer-Encoding: x-uuencode",
                          "begin 644 whatever.gif\n01TE&.#EA`0`!`(```/___P``\n`\nend")
        << gif;
    QTest::newRow("empty-body") << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n--b--\n")
                                << QByteArray();
}

void TestDecodePart::decoders()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, decoded);
    QString tmp;
    const QString path = decodeOnly(message, &tmp);
    QVERIFY(!path.isEmpty());
    QCOMPARE(readFile(path), decoded);
    // The part's coded copy goes once it is decoded: the folder holds the decoded file alone.
    QCOMPARE(QDir(tmp).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

void TestDecodePart::lastLineDot_data()
{
    // A line "." is data in a message as sent; in the server's form the "." line ends the message and is no
    // part's, and a data line "." comes stuffed as "..".
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("part");
    QTest::addColumn<QByteArray>("decoded");
    const QByteArray single("From: a@b\nMIME-Version: 1.0\nContent-Type: text/plain\n");
    const QByteArray status("+OK message follows\n");
    QTest::newRow("single-7bit-as-sent") << single + "\nbody\n.\n" << false << 1 << QByteArray("body\r\n.\r\n");
    QTest::newRow("single-7bit-as-sent-status-line")
        << status + single + "\nbody\n.\n" << false << 1 << QByteArray("body\r\n.\r\n");
    QTest::newRow("single-7bit-only-a-dot") << single + "\n.\n" << false << 1 << QByteArray(".\r\n");
    QTest::newRow("single-7bit-server") << status + single + "\nbody\n.\n" << true << 1 << QByteArray("body\r\n");
    QTest::newRow("single-7bit-server-stuffed-dot")
        << status + single + "\nbody\n..\n...x\n.\n" << true << 1 << QByteArray("body\r\n.\r\n..x\r\n");
    const QByteArray qp("MIME-Version: 1.0\nContent-Type: text/plain; charset=iso-8859-1\n"
                        "Content-Transfer-Encoding: quoted-printable\n");
    QTest::newRow("single-qp-as-sent") << qp + "\nCaf=E9\n.\n" << false << 1 << QByteArray("Caf\xe9\r\n.\r\n");
    QTest::newRow("single-qp-server") << status + qp + "\nCaf=E9\n..\n.\n" << true << 1
                                      << QByteArray("Caf\xe9\r\n.\r\n");
    const QByteArray b64("MIME-Version: 1.0\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n");
    QTest::newRow("single-base64-as-sent") << b64 + "\nQUJD\nLg==\n" << false << 1 << QByteArray("ABC.");
    QTest::newRow("single-base64-server") << status + b64 + "\nQUJD\nLg==\n.\n" << true << 1 << QByteArray("ABC.");
    const QByteArray mixed("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"zz\"\n\n--zz\n"
                           "Content-Type: text/plain\n\nhello\n.\n--zz\n"
                           "Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\nQ=3D\n.\n--zz\n"
                           "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\nLg==\n");
    QTest::newRow("multi-7bit-as-sent") << mixed + "--zz--\n" << false << 1 << QByteArray("hello\r\n.\r\n");
    QTest::newRow("multi-qp-as-sent") << mixed + "--zz--\n" << false << 2 << QByteArray("Q=\r\n.\r\n");
    QTest::newRow("multi-base64-as-sent") << mixed + "--zz--\n" << false << 3 << QByteArray(".");
    // Cut off before its closing delimiter: the last part runs to the end of the file.
    const QByteArray unclosed("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=zz\n\n--zz\n\nhello\n");
    QTest::newRow("multi-unclosed-as-sent") << unclosed + ".\n" << false << 1 << QByteArray("hello\r\n.\r\n");
    QByteArray stuffed = mixed;
    stuffed.replace("\n.\n", "\n..\n");
    QTest::newRow("multi-7bit-server") << status + stuffed + "--zz--\n.\n" << true << 1 << QByteArray("hello\r\n.\r\n");
    QTest::newRow("multi-qp-server") << status + stuffed + "--zz--\n.\n" << true << 2 << QByteArray("Q=\r\n.\r\n");
    QTest::newRow("multi-base64-server") << status + stuffed + "--zz--\n.\n" << true << 3 << QByteArray(".");
    QTest::newRow("multi-unclosed-server") << status + unclosed + "..\n.\n" << true << 1
                                           << QByteArray("hello\r\n.\r\n");
    QTest::newRow("multi-unclosed-server-terminator-only") << status + unclosed + ".\n" << true << 1
                                                           << QByteArray("hello\r\n");
}

void TestDecodePart::lastLineDot()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, server);
    QFETCH(int, part);
    QFETCH(QByteArray, decoded);
    const QString path = decodeOnly(message, nullptr, server ? MessageForm::Server : MessageForm::AsSent, part);
    QVERIFY(!path.isEmpty());
    QCOMPARE(readFile(path), decoded);
}

void TestDecodePart::naming_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("extension-of-the-name") << QByteArray("Content-Type: application/pdf; name=\"Report.PDF\"")
                                           << "^R7_1\\.PDF$";
    QTest::newRow("extension-of-the-type") << QByteArray("Content-Type: image/gif") << "^R7_1\\.gif$";
    // The name's continuation line is read (unfolded), so its extension counts.
    QTest::newRow("name-on-continuation") << QByteArray("Content-Type: application/octet-stream;\n name=\"a.tar.gz\"")
                                          << "^R7_1\\.gz$";
    QTest::newRow("random-digits") << QByteArray("Content-Type: x-none/x-nothing") << "^R7_1\\.[0-9]{3}$";
    QTest::newRow("path-in-name") << QByteArray("Content-Type: a/b; name=\"../../evil.sh\"") << "^R7_1\\.sh$";
    QTest::newRow("junk-in-extension") << QByteArray("Content-Type: a/b; name=\"x.p/../d f\"") << "^R7_1\\.[0-9]{3}$";
}

void TestDecodePart::naming()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, pattern);
    QString tmp;
    const QString path = decodeOnly(oneInMultipart(header, "data"), &tmp);
    QVERIFY(!path.isEmpty());
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(tmp).absoluteFilePath());
    QVERIFY2(QRegularExpression(pattern).match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
}

void TestDecodePart::secondCallReusesTheFile()
{
    for (const QByteArray &header : {QByteArray("Content-Type: image/gif"), QByteArray("Content-Type: x-none/x-nothing")}) {
        init();
        const QString file = writeFile(m_dir->filePath("msg.eml"), oneInMultipart(header, "data"));
        tmime info;
        QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
        const QString tmp = m_dir->filePath("tmp");
        const QString first = DecodePart(info, file, 1, tmp, "P");
        QVERIFY(!first.isEmpty());
        writeFile(first, "changed since");
        QCOMPARE(DecodePart(info, file, 1, tmp, "P"), first);
        QCOMPARE(readFile(first), QByteArray("changed since"));
    }
}

void TestDecodePart::staysInsideTheTemporaryFolder()
{
    const QString file = writeFile(m_dir->filePath("msg.eml"),
                                   oneInMultipart("Content-Type: a/b; name=\"/etc/passwd\"", "x"));
    tmime info;
    QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
    const QString tmp = m_dir->filePath("tmp");
    const QString path = DecodePart(info, file, 1, tmp, QStringLiteral("../../out"));
    QVERIFY(!path.isEmpty());
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(tmp).absoluteFilePath());
    // Nothing was made outside the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"msg.eml"});
}

void TestDecodePart::failures()
{
    const QString file = writeFile(m_dir->filePath("msg.eml"),
                                   oneInMultipart("Content-Type: application/mac-binhex40", "not binhex at all"));
    tmime info;
    QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
    const QString tmp = m_dir->filePath("tmp");
    QCOMPARE(DecodePart(info, file, 0, tmp, "F"), QString());
    QCOMPARE(DecodePart(info, file, 2, tmp, "F"), QString());
    QCOMPARE(DecodePart(info, file, 1, m_dir->filePath("no-such-dir"), "F"), QString());
    if (BinHexAvailable()) {
        // A BinHex failure gives an empty result and leaves no decoded file to be found later.
        QCOMPARE(DecodePart(info, file, 1, tmp, "F"), QString());
        QVERIFY(QDir(tmp).entryList({"F1.*"}, QDir::Files).isEmpty());
    }
}

void TestDecodePart::enciphered()
{
    const QByteArray data = QByteArray("secret attachment bytes \x00\x01\x02", 27).repeated(50);
    QString caption;
    for (const QString &password : {QStringLiteral("pw"), QString()}) {
        init();
        TEncryption enc;
        enc.Key = password;
        enc.InputFile = writeFile(m_dir->filePath("plain.bin"), data);
        enc.OutputFile = m_dir->filePath("plain.enc");
        QVERIFY(enc.EncipherFile());
        const QByteArray body = readFile(enc.OutputFile).trimmed().replace("\r\n", "\n");
        const QString file = writeFile(m_dir->filePath("msg.eml"),
                                       oneInMultipart("Content-Type: application/octet-stream; name=\"s.bin\"\n"
                                                      "Content-Transfer-Encoding: X-ONDRELCODED-3.0",
                                                      body));
        tmime info;
        QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
        const QString tmp = m_dir->filePath("tmp");
        QString path;
        if (password.isEmpty()) {
            // No password window installed: the default key, and nothing is asked.
            ScriptedDialogs dialogs;
            path = DecodePart(info, file, 1, tmp, "E");
            QVERIFY(dialogs.shown.isEmpty());
        } else {
            setCryptPasswordPrompter([&](const QString &c) {
                caption = c;
                return password;
            });
            path = DecodePart(info, file, 1, tmp, "E");
            setCryptPasswordPrompter({});
            QCOMPARE(caption, QStringLiteral("Decrypting attachment ..."));
        }
        QVERIFY(!path.isEmpty());
        QCOMPARE(readFile(path), data);
    }
}

// The prompter's answer is cut to 8 characters; without a prompter nothing is asked and the key is the default one.
void TestDecodePart::passwordPrompter()
{
    ScriptedDialogs dialogs;
    QString caption;
    setCryptPasswordPrompter([&](const QString &c) {
        caption = c;
        return QStringLiteral("0123456789");
    });
    QCOMPARE(AskCryptPassword(DecryptingAttachmentCaption()), QStringLiteral("01234567"));
    QCOMPARE(caption, QStringLiteral("Decrypting attachment ..."));
    setCryptPasswordPrompter({});
    QCOMPARE(AskCryptPassword(DecryptingAttachmentCaption()), QString());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDecodePart::plantedLinkIsNeverFollowed_data()
{
    QTest::addColumn<QByteArray>("partHeader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("dangling"); // the link points nowhere (else at a file of the user's)
    QList<std::tuple<const char *, QByteArray, QByteArray>> parts{
        {"7bit", "Content-Type: text/plain; name=\"part1.txt\"", "text"},
        {"8bit", "Content-Type: text/plain; name=\"part1.txt\"\nContent-Transfer-Encoding: 8bit", "\xc3\xbc"},
        {"binary", "Content-Type: text/plain; name=\"part1.txt\"\nContent-Transfer-Encoding: binary", "raw"},
        {"base64", "Content-Type: text/plain; name=\"part1.txt\"\nContent-Transfer-Encoding: base64",
         Base64EncodeString("decoded")},
        {"quoted-printable", "Content-Type: text/plain; name=\"part1.txt\"\nContent-Transfer-Encoding: quoted-printable",
         "caf=E9"},
        {"uuencode", "Content-Type: text/plain; name=\"part1.txt\"\nContent-Transfer-Encoding: x-uuencode",
         "begin 644 x.txt\n#86)C\n`\nend"}};
    if (BinHexAvailable()) {
        const QString plain = writeFile(m_dir->filePath("plain.bin"), "binhex data");
        const QString hqx = m_dir->filePath("plain.hqx");
        if (BinHexEncodeFile(plain, hqx) == 0)
            parts.append({"binhex", "Content-Type: application/mac-binhex40; name=\"part1.txt\"",
                          readFile(hqx).replace("\r\n", "\n").trimmed()});
    }
    for (const auto &[name, header, body] : parts) {
        QTest::addRow("%s-dangling", name) << header << body << true;
        QTest::addRow("%s-to-a-file", name) << header << body << false;
    }
}

void TestDecodePart::plantedLinkIsNeverFollowed()
{
    QFETCH(QByteArray, partHeader);
    QFETCH(QByteArray, body);
    QFETCH(bool, dangling);
    const QString file = writeFile(m_dir->filePath("msg.eml"), oneInMultipart(partHeader, body));
    tmime info;
    QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
    const QString tmp = m_dir->filePath("tmp");
    const QString victim = m_dir->filePath("victim.txt");
    if (!dangling)
        writeFile(victim, "precious");
    const QString planted = QDir(tmp).filePath("part1.txt");
    QVERIFY(QFile::link(victim, planted));

    const QString decoded = DecodePart(info, file, 1, tmp, QStringLiteral("part"));
    // The name is not usable: no result, the link is neither followed nor taken for a decoded file.
    QCOMPARE(decoded, QString());
    QVERIFY(QFileInfo(planted).isSymLink());
    if (dangling)
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(readFile(victim), QByteArray("precious"));
}

void TestDecodePart::lineNumbersBeyond32Bits()
{
    // A part of a huge message: its lines lie beyond line 2^31 (the offset says where the part starts).
    const QByteArray head = "MIME-Version: 1.0\r\n\r\n";
    const QString file = writeFile(m_dir->filePath("msg.eml"), head + "one\r\ntwo\r\nthree\r\nfour\r\n");
    tmime info;
    trecmime p;
    p.MType = QStringLiteral("TEXT");
    p.Subtype = QStringLiteral("PLAIN");
    p.Encoding = QStringLiteral("7BIT");
    p.FirstLine = (qint64(1) << 31) - 2;
    p.LastLine = p.FirstLine + 3;
    p.FirstOffset = head.size();
    info.Parts.append(p);
    info.Count = 1;
    const QString decoded = DecodePart(info, file, 1, m_dir->filePath("tmp"), QStringLiteral("H"));
    QVERIFY(!decoded.isEmpty());
    QCOMPARE(readFile(decoded), QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n"));
}

ONDREL_TEST_CLASS(TestDecodePart)
#include "tst_decodepart.moc"
