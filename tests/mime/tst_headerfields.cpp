#include "TestMain.h"
#include "mime/headers/HeaderFields.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/MessageId.h"
#include "core/config/Settings.h"

#include <QRegularExpression>
#include <QTest>

using namespace ondrel;

using Lines = QList<QByteArray>;

class TestHeaderFields : public QObject {
    Q_OBJECT
private slots:
    void addressList_data();
    void addressList();
    void findHeaderLine_data();
    void findHeaderLine();
    void messageIdAndUrl();
    void makeMessageId_data();
    void makeMessageId();
    void makeMessageIdFromSettings();
};

void TestHeaderFields::addressList_data()
{
    QTest::addColumn<Lines>("full");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("present");
    QTest::addColumn<Lines>("entries");
    QTest::newRow("folded onto a continuation line")
        << Lines{"To: ann@example.org,", " bob@example.org", "Cc: x@y"} << QByteArray("TO") << true
        << Lines{"ann@example.org", "bob@example.org"};
    QTest::newRow("tab-folded continuation")
        << Lines{"Cc: a@b,", "\tc@d", ""} << QByteArray("cc") << true << Lines{"a@b", "c@d"};
    QTest::newRow("name in any case, names and brackets kept")
        << Lines{"Subject: x", "reply-to: \"Doe, J\" <j@d>, k@l"} << QByteArray("REPLY-TO") << true
        << Lines{"\"Doe", "J\" <j@d>", "k@l"};
    QTest::newRow("empty pieces dropped") << Lines{"To: a@b, ,,c@d,  "} << QByteArray("TO") << true
                                          << Lines{"a@b", "c@d"};
    QTest::newRow("first field only") << Lines{"To: a@b", "To: c@d"} << QByteArray("TO") << true << Lines{"a@b"};
    QTest::newRow("prefix needs the colon and blank") << Lines{"Total: 3", "To:a@b"} << QByteArray("TO") << false
                                                     << Lines{};
    QTest::newRow("empty value") << Lines{"To: "} << QByteArray("TO") << true << Lines{};
    QTest::newRow("absent") << Lines{} << QByteArray("CC") << false << Lines{};
}

void TestHeaderFields::addressList()
{
    QFETCH(Lines, full);
    QFETCH(QByteArray, field);
    QFETCH(bool, present);
    QFETCH(Lines, entries);
    Lines out{"stale"};
    QCOMPARE(GetHeaderAddressList(full, out, field), present);
    QCOMPARE(out, entries);
}

void TestHeaderFields::findHeaderLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("last of two Content-Type lines")
        << QByteArray("CONTENT-TYPE:") << 1 << true << QByteArray("content-type: multipart/mixed;");
    QTest::newRow("at column 15") << QByteArray("MULTIPART/") << 15 << true << QByteArray("content-type: multipart/mixed;");
    QTest::newRow("not at another column") << QByteArray("MULTIPART/") << 14 << false << QByteArray();
    QTest::newRow("anywhere") << QByteArray("BOUNDARY=") << -1 << true << QByteArray(" Boundary=\"b1\"");
    QTest::newRow("column past the end") << QByteArray("X") << 500 << false << QByteArray();
    QTest::newRow("column 0 matches nothing") << QByteArray("MIME") << 0 << false << QByteArray();
}

void TestHeaderFields::findHeaderLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, column);
    QFETCH(bool, found);
    QFETCH(QByteArray, line);
    const Lines header{"MIME-Version: 1.0", "Content-Type: text/plain", "content-type: multipart/mixed;",
                       " Boundary=\"b1\"", ""};
    QByteArray got = "untouched";
    QCOMPARE(FindHeaderLine(header, text, column, &got), found);
    QCOMPARE(got, found ? line : QByteArray("untouched"));
}

void TestHeaderFields::messageIdAndUrl()
{
    const Lines full{"Resent-Message-ID: <resent@x>", "In-Reply-To: <other@x>", "MESSAGE-id: <id@x>",
                     "x-url: http://example.org/ ", "X-URL: http://second/"};
    QCOMPARE(MessageIdOf(full), QByteArray("<id@x>"));
    QCOMPARE(XUrlOf(full), QByteArray("http://example.org/"));
    QCOMPARE(MessageIdOf({"Message-ID:<x>"}), QByteArray());
    QCOMPARE(XUrlOf({}), QByteArray());
}

void TestHeaderFields::makeMessageId_data()
{
    QTest::addColumn<double>("random");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("plain") << 0.1234564 << "tester" << "smtp.example.org" << QByteArray(".123456.tester@smtp.example.org>");
    // 1/128 and 3/128 are exact in binary: 7812.5 and 23437.5 go to the even neighbour.
    QTest::newRow("half rounds to even (down)") << 1.0 / 128 << "u" << "h" << QByteArray(".7812.u@h>");
    QTest::newRow("half rounds to even (up)") << 3.0 / 128 << "u" << "h" << QByteArray(".23438.u@h>");
    QTest::newRow("zero") << 0.0 << "u" << "h" << QByteArray(".0.u@h>");
    QTest::newRow("blanks, brackets and line breaks cannot break the header")
        << 0.5 << "John Smith\r\nBcc: x" << "mail<host>" << QByteArray(".500000.John_Smith__Bcc__x@mail_host_>");
}

void TestHeaderFields::makeMessageId()
{
    QFETCH(double, random);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(QByteArray, tail);
    const QDateTime when(QDate(1997, 3, 3), QTime(10, 15, 7));
    const QByteArray id = MakeMessageId(user, host, when, random, QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(id.startsWith("<Ondrel40.3x3x97.10y15y07yAMy"), id.constData());
    QVERIFY2(id.endsWith(tail), id.constData());
    QVERIFY(QRegularExpression("^<Ondrel40\\.[A-Za-z0-9]+\\.[A-Za-z0-9]+\\.\\d+\\.[!-~]+>$")
                .match(QString::fromLatin1(id)).hasMatch());
}

void TestHeaderFields::makeMessageIdFromSettings()
{
    resetSettings();
    settings().UserName = QStringLiteral("ann");
    settings().SmtpHost = QStringLiteral("smtp.test");
    const QByteArray a = MakeMessageId();
    QVERIFY2(a.startsWith("<Ondrel40.") && a.endsWith(".ann@smtp.test>"), a.constData());
    resetSettings();
}

ONDREL_TEST_CLASS(TestHeaderFields)
#include "tst_headerfields.moc"
