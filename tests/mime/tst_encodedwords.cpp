#include "TestMain.h"
#include "PeerTool.h"
#include "mime/headers/EncodedWords.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestEncodedWords : public QObject {
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
    void text_data();
    void text();
    void textMatchesPython();
};

void TestEncodedWords::bytes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("decoded");
    QTest::newRow("no encoded word: unchanged") << QByteArray("caf\xe9 = ? ok") << QByteArray("caf\xe9 = ? ok");
    QTest::newRow("Q in ISO-8859-1, underscores are spaces")
        << QByteArray("Subj =?ISO-8859-1?Q?caf=E9_cr=E8me?= end") << QByteArray("Subj caf\xe9 cr\xe8me end");
    QTest::newRow("two adjacent words keep the blank") << QByteArray("=?x?Q?a?= =?x?q?b?=") << QByteArray("a b");
    QTest::newRow("B through base64") << QByteArray("=?utf-8?B?SGVsbG8=?=") << QByteArray("Hello");
    QTest::newRow("lower-case b") << QByteArray("=?utf-8?b?SGVsbG8?=") << QByteArray("Hello");
    QTest::newRow("B skips characters outside the alphabet") << QByteArray("=?x?B?SG!V*sbG8?=") << QByteArray("Hello");
    QTest::newRow("other letter: kept as is") << QByteArray("=?x?X?raw_t=41?=") << QByteArray("raw_t=41");
    QTest::newRow("=5F is an underscore, _ a space") << QByteArray("=?x?Q?a=5Fb_c?=") << QByteArray("a_b c");
    QTest::newRow("non-hex escape kept") << QByteArray("=?x?Q?a=ZZb?=") << QByteArray("a=ZZb");
    QTest::newRow("text between words kept") << QByteArray("=?a?Q?x?=-=?a?Q?y?=") << QByteArray("x-y");
    QTest::newRow("open word at the end dropped") << QByteArray("Hi =?utf-8?Q?unclosed") << QByteArray("Hi ");
    QTest::newRow("open word, only a ?") << QByteArray("a =?utf-8?Q?x?") << QByteArray("a ");
    QTest::newRow("=? alone") << QByteArray("=?") << QByteArray("=?");
    QTest::newRow("=? in plain text") << QByteArray("2+2=? yes") << QByteArray("2+2=? yes");
    QTest::newRow("charset without its ?") << QByteArray("x =?utf-8") << QByteArray("x =?utf-8");
    QTest::newRow("letter without its ?") << QByteArray("=?utf-8?Q") << QByteArray("=?utf-8?Q");
    QTest::newRow("letter followed by another character") << QByteArray("=?utf-8?Qx?=") << QByteArray("=?utf-8?Qx?=");
    QTest::newRow("empty word") << QByteArray("a=?x?Q?" "?=b") << QByteArray("ab");
    QTest::newRow("NUL bytes") << QByteArray("\0=?x?Q?=00\0?=\0", 14) << QByteArray("\0\0\0\0", 4);
}

void TestEncodedWords::bytes()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, decoded);
    QCOMPARE(DecodeHeaderWords(value), decoded);
}

void TestEncodedWords::text_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("fallback");
    QTest::addColumn<QString>("text");
    const QByteArray latin1 = "ISO-8859-1";
    QTest::newRow("blank between adjacent words dropped") << QByteArray("=?x?Q?a?= \t =?x?q?b?=") << latin1 << "ab";
    QTest::newRow("blank beside plain text kept") << QByteArray("=?x?Q?a?= b =?x?Q?c?=") << latin1 << "a b c";
    QTest::newRow("character split between two words")
        << QByteArray("=?utf-8?q?=E2=82?= =?UTF-8?q?=AC?=") << latin1 << QStringLiteral("\u20ac");
    QTest::newRow("KOI8-R") << QByteArray("=?KOI8-R?B?8NLJ18XU?=") << latin1
                            << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    QTest::newRow("ISO-8859-2") << QByteArray("=?iso-8859-2?B?vmx1u2916Gv9?=") << latin1
                                << QStringLiteral("\u017elu\u0165ou\u010dk\u00fd");
    QTest::newRow("windows-1252") << QByteArray("=?windows-1252?Q?=80_5?=") << latin1 << QStringLiteral("\u20ac 5");
    QTest::newRow("ISO-2022-JP") << QByteArray("=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=") << latin1
                                 << QStringLiteral("\u65e5\u672c\u8a9e");
    QTest::newRow("language suffix") << QByteArray("=?utf-8*en?Q?hi?=") << latin1 << "hi";
    QTest::newRow("unknown charset, UTF-8 bytes") << QByteArray("=?x-unknown?Q?caf=C3=A9?=") << latin1
                                                  << QStringLiteral("caf\u00e9");
    QTest::newRow("unknown charset, other bytes") << QByteArray("=?x-unknown?Q?caf=E9?=") << latin1
                                                  << QStringLiteral("caf\u00e9");
    QTest::newRow("raw UTF-8 outside words") << QByteArray("caf\xc3\xa9 =?x?Q?ok?=") << latin1
                                             << QStringLiteral("caf\u00e9 ok");
    QTest::newRow("raw 8-bit by the fallback") << QByteArray("\xe9") << QByteArray("KOI8-R") << QStringLiteral("\u0418");
    QTest::newRow("bad bytes in a known charset") << QByteArray("=?utf-8?Q?a=FFb?=") << latin1
                                                  << QStringLiteral("a\ufffdb");
    QTest::newRow("open word dropped") << QByteArray("Hi =?utf-8?Q?caf=C3=A9") << latin1 << "Hi ";
}

void TestEncodedWords::text()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, fallback);
    QFETCH(QString, text);
    QCOMPARE(DecodeHeaderWordsText(value, fallback), text);
}

void TestEncodedWords::textMatchesPython()
{
    REQUIRE_PEER("python3");
    const QList<QByteArray> values = {
        "Re: =?utf-8?q?caf=C3=A9?= ok",
        "=?utf-8?q?a?= =?utf-8?q?b?=",
        "=?utf-8?q?a?= b",
        "x =?ISO-8859-1?Q?caf=E9_cr=E8me?= y",
        "=?iso-8859-2?B?vmx1u2916Gv9?=",
        "=?KOI8-R?B?8NLJ18XU?=",
        "=?utf-8?B?4pyTIOKckw==?=",
        "=?windows-1252?Q?=80_5?=",
        "=?UTF-8?Q?a=5Fb_c?=",
        "=?utf-8?q?=E2=82?= =?utf-8?q?=AC?=",
        "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=",
        "\"=?utf-8?Q?M=C3=BCller?=, Hans\" <hm@example.org>",
        "plain text only",
    };
    QByteArray input;
    for (const QByteArray &v : values)
        input += v.toHex() + '\n';
    // Two decoders of the email package: email.header, and the parser of the default policy.
    // email.header puts blanks around an encoded word inside quotes; there only the parser is compared.
    const PeerResult r = runPython(QStringLiteral(
        "import sys,email,email.header,email.policy\n"
        "for l in sys.stdin.read().split():\n"
        "  v=bytes.fromhex(l).decode('ascii')\n"
        "  a=str(email.header.make_header(email.header.decode_header(v)))\n"
        "  b=email.message_from_string('Subject: '+v+'\\n\\n',policy=email.policy.default)['subject']\n"
        "  print(a.encode('utf-8').hex()+'.', b.encode('utf-8').hex()+'.')\n"), {}, input);
    QVERIFY2(r.ran && r.exitCode == 0, r.err.constData());
    const QList<QByteArray> expected = r.out.trimmed().split('\n');
    QCOMPARE(expected.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QList<QByteArray> both = expected.at(i).split(' ');
        QCOMPARE(both.size(), 2);
        const QString ours = DecodeHeaderWordsText(values.at(i));
        QCOMPARE(ours, QString::fromUtf8(QByteArray::fromHex(both.at(1).chopped(1))));
        if (!values.at(i).startsWith('"'))
            QCOMPARE(ours, QString::fromUtf8(QByteArray::fromHex(both.at(0).chopped(1))));
    }
}

ONDREL_TEST_CLASS(TestEncodedWords)
#include "tst_encodedwords.moc"
