#include "TestMain.h"

#include "store/addressbook/VCard.h"

#include <QFile>
#include <QTest>

using namespace ondrel;

namespace QTest {
template <>
char *toString(const AddressEntry &e)
{
    return qstrdup(e.fields().join(QLatin1String(" | ")).toUtf8().constData());
}
} // namespace QTest

class TestVCard : public QObject {
    Q_OBJECT
private slots:
    void readsCardsOfOtherPrograms();
    void roundTrip_data();
    void roundTrip();
    void hostileInput_data();
    void hostileInput();
};

void TestVCard::readsCardsOfOtherPrograms()
{
    QFile f(QStringLiteral(ONDREL_TEST_DATA_DIR "/rfc6350.vcf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<AddressEntry> cards = parseVCards(f.readAll());
    QCOMPARE(cards.size(), 3);
    // No NICKNAME: the formatted name is the alias; folded ADR; the preferred TEL as a tel: URI.
    QCOMPARE(cards.at(0), (AddressEntry{"Simon Perreault", "simon.perreault@viagenie.ca", "Simon Perreault", "Quebec",
                                        "+1-418-656-9254;ext=102", {}, "http://nomis80.org", {}}));
    // Escaped comma in FN, PREF=1 wins over the first EMAIL and TEL, quoted parameters holding ':' and ';',
    // a NOTE folded with its blank kept.
    QCOMPARE(cards.at(1), (AddressEntry{"Robbie", "jqpublic@xyz.example.com", "Mr. John Q. Public, Esq.", "Any Town",
                                        "+1-555-555-5555;ext=5555", "+1-555-555-1234",
                                        "http://example.org/restaurant.french/~chezchic.html",
                                        "This fax number is operational 0800 to 1715 EST, Mon-Fri."}));
    // Version 3.0: a grouped property, TYPE=pref, repeated TYPE parameters, escapes in NOTE.
    QCOMPARE(cards.at(2), (AddressEntry{"Jane Doe", "jane.doe@example.com", "Jane Doe", "Baytown", "+1-202-555-0100",
                                        "+1-202-555-0199", {}, "Line one line two; with \\backslash"}));
}

void TestVCard::roundTrip_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("3.0") << 3;
    QTest::newRow("4.0") << 4;
}

void TestVCard::roundTrip()
{
    QFETCH(int, version);
    const QList<AddressEntry> entries{
        {"ana", "ana@example.org", "Ana Lima", "Porto", "+351 1", "+351 2", "http://ana.example.org/a,b", "friend"},
        {"odd", "o@x", "Smith, John; Jr.", "A\\B", {}, {}, {}, "semi; colon, comma \\ back"},
        {QString::fromUtf8("Jos\xc3\xa9"), "j@x", QString::fromUtf8("Jos\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac"),
         {}, {}, {}, {}, u'x' + QString(200, QChar(0x00e9))},
    };
    const QByteArray text = writeVCards(entries, version);
    QVERIFY(text.startsWith("BEGIN:VCARD\r\nVERSION:" + QByteArray(version == 3 ? "3.0" : "4.0") + "\r\n"));
    for (const QByteArray &line : text.split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        QVERIFY(QString::fromUtf8(line).toUtf8() == line); // folding never splits a character
    }
    QCOMPARE(parseVCards(text), entries);
    // An entry without a full name still has the FN (and N) other programs require.
    const QByteArray bare = writeVCards({{"solo", "s@x", {}, {}, {}, {}, {}, {}}}, version);
    QVERIFY(bare.contains("\r\nFN:solo\r\n"));
    QVERIFY(bare.contains("\r\nN:"));
}

void TestVCard::hostileInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("firstEmail");
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe random : ; = \" ^", 20) << 0 << "";
    QTest::newRow("cut-short") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nEMAIL:cut@x\r\nFN:Cu") << 1 << "cut@x";
    QTest::newRow("begin-without-end") << QByteArray("BEGIN:VCARD\nEMAIL:a@x\nBEGIN:VCARD\nEMAIL:b@x\nEND:VCARD\n")
                                       << 2 << "a@x";
    QTest::newRow("outside-lines-ignored") << QByteArray("EMAIL:no@x\r\nbegin:vcard\r\nemail:yes@x\r\nend:vcard\r\n")
                                           << 1 << "yes@x";
    QTest::newRow("empty-card-skipped") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n") << 0 << "";
    QTest::newRow("unclosed-quote") << QByteArray("BEGIN:VCARD\r\nEMAIL;TYPE=\"work:a@x\r\nFN:F\r\nEND:VCARD\r\n")
                                    << 1 << "";
    QTest::newRow("1MB-line") << "BEGIN:VCARD\r\nEMAIL:big@x\r\nNOTE:" + QByteArray(1 << 20, 'n') + "\r\nEND:VCARD\r\n"
                              << 1 << "big@x";
    QTest::newRow("v21-quoted-printable")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n"
                      "=FCrgen\r\nEMAIL;PREF;INTERNET:jm@x\r\nEND:VCARD\r\n")
        << 1 << "jm@x";
    QTest::newRow("dangling-escape-and-caret") << QByteArray("BEGIN:VCARD\r\nFN;X=^:a\\\r\nEMAIL:e@x\\\r\nEND:VCARD")
                                               << 1 << "e@x\\";
}

void TestVCard::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cards);
    QFETCH(QString, firstEmail);
    const QList<AddressEntry> out = parseVCards(bytes);
    QCOMPARE(out.size(), cards);
    if (cards)
        QCOMPARE(out.first().email, firstEmail);
    if (QByteArray(QTest::currentDataTag()) == "v21-quoted-printable")
        QCOMPARE(out.first().fullName, QString::fromUtf8("J\xc3\xbcrgen M\xc3\xbcller"));
    if (QByteArray(QTest::currentDataTag()) == "1MB-line")
        QCOMPARE(out.first().comment.size(), 1 << 20);
}

ONDREL_TEST_CLASS(TestVCard)
#include "tst_vcard.moc"
