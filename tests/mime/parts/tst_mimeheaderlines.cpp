#include "TestMain.h"

#include "mime/structure/MimeHeaderLines.h"
#include "mime/structure/MimeNames.h"
#include "core/config/Settings.h"

#include <QTest>

using namespace ondrel;

class TestMimeHeaderLines : public QObject {
    Q_OBJECT
private slots:
    void typeAndEncoding_data();
    void typeAndEncoding();
    void parameters_data();
    void parameters();
    void descriptionIdVersion();
    void unfolding();
    void names_data();
    void names();
    void displayText_data();
    void displayText();
    void typeOfExtension();
    void boundaryDigits();
};

void TestMimeHeaderLines::typeAndEncoding_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<QString>("encoding");
    const QString no = QString::fromLatin1(kNotThisField);
    QTest::newRow("plain") << QByteArray("Content-Type: text/plain; charset=us-ascii") << "TEXT" << "PLAIN" << no;
    QTest::newRow("no-space") << QByteArray("content-type:IMAGE/gif") << "IMAGE" << "GIF" << no;
    QTest::newRow("two-spaces") << QByteArray("Content-Type:  image/jpeg") << "IMAGE" << "JPEG" << no;
    QTest::newRow("unfolded-tab") << QByteArray("Content-Type:\tmultipart/mixed;\tboundary=x") << "MULTIPART" << "MIXED" << no;
    QTest::newRow("no-slash") << QByteArray("Content-Type: text") << "TEXT" << "UNKNOWN" << no;
    QTest::newRow("slash-only-in-parameter") << QByteArray("Content-Type: text; name=\"a/b\"") << "TEXT" << "UNKNOWN" << no;
    QTest::newRow("comment-after-type") << QByteArray("Content-Type: text/html (generated)") << "TEXT" << "HTML" << no;
    QTest::newRow("empty-value") << QByteArray("Content-Type:") << "" << "UNKNOWN" << no;
    QTest::newRow("encoding-any-case") << QByteArray("Content-Transfer-Encoding: Base64") << no << "UNKNOWN" << "BASE64";
    // A trailing blank is kept: the value then names no known encoding.
    QTest::newRow("encoding-trailing-space") << QByteArray("Content-Transfer-Encoding: base64 ") << no << "UNKNOWN"
                                             << "BASE64 ";
    QTest::newRow("encoding-folded") << QByteArray("Content-Transfer-Encoding:\r\n quoted-printable").replace("\r\n", "")
                                     << no << "UNKNOWN" << "QUOTED-PRINTABLE";
    QTest::newRow("other-field") << QByteArray("Subject: image/gif") << no << "GIF" << no;
}

void TestMimeHeaderLines::typeAndEncoding()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, type);
    QFETCH(QString, subtype);
    QFETCH(QString, encoding);
    QCOMPARE(MimeTypeOfHeader(line), type);
    QCOMPARE(MimeSubtypeOfHeader(line), subtype);
    QCOMPARE(MimeEncodingOfHeader(line), encoding);
}

void TestMimeHeaderLines::parameters_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("boundary");
    QTest::newRow("quoted") << QByteArray("Content-Type: text/plain; charset=\"ISO-8859-1\"; name=\"a b.txt\"")
                            << "a b.txt" << "ISO-8859-1" << "";
    QTest::newRow("token") << QByteArray("Content-Type: image/gif; name=pic.gif") << "pic.gif" << "" << "";
    QTest::newRow("semicolon-in-quotes") << QByteArray("Content-Type: a/b; name=\"x;y.txt\"; charset=utf-8") << "x;y.txt"
                                         << "utf-8" << "";
    QTest::newRow("escaped-quote") << QByteArray(R"(Content-Type: a/b; name="say \"hi\".txt")") << "say \"hi\".txt" << ""
                                   << "";
    QTest::newRow("filename-is-not-name") << QByteArray("Content-Type: a/b; xfilename=no.txt; name=yes.txt") << "yes.txt"
                                          << "" << "";
    QTest::newRow("rfc2231-utf8") << QByteArray("Content-Type: a/b; name*=utf-8''%E2%82%AC%20rates.txt")
                                  << QStringLiteral("\u20ac rates.txt") << "" << "";
    QTest::newRow("rfc2231-continuations")
        << QByteArray("Content-Type: a/b; name*0*=iso-8859-1''R%E9sum%E9%20; name*1=\"of the year\"; name*2*=%2Edoc")
        << QStringLiteral("R\u00e9sum\u00e9 of the year.doc") << "" << "";
    QTest::newRow("rfc2231-language") << QByteArray("Content-Type: a/b; name*=us-ascii'en'%41%42c") << "ABc" << "" << "";
    QTest::newRow("rfc2047-in-quotes") << QByteArray("Content-Type: image/gif; name=\"=?UTF-8?B?w6Rwc2lsb24uZ2lm?=\"")
                                       << QStringLiteral("\u00e4psilon.gif") << "" << "";
    QTest::newRow("raw-utf8") << QByteArray("Content-Type: a/b; name=\"\xc3\xbc.txt\"") << QStringLiteral("\u00fc.txt") << ""
                              << "";
    QTest::newRow("boundary-quoted") << QByteArray("Content-Type: multipart/mixed; boundary=\"=_a b\"") << "" << ""
                                     << "--=_a b";
    QTest::newRow("boundary-folded") << QByteArray("Content-Type: multipart/mixed;\r\n\tboundary=xyz").replace("\r\n", "")
                                     << "" << "" << "--xyz";
    QTest::newRow("boundary-empty") << QByteArray("Content-Type: multipart/mixed; boundary=\"\"") << "" << "" << "";
    QTest::newRow("unterminated-quote") << QByteArray("Content-Type: a/b; name=\"abc") << "abc" << "" << "";
    QTest::newRow("no-parameters") << QByteArray("Content-Type: a/b") << "" << "" << "";
}

void TestMimeHeaderLines::parameters()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QString, charset);
    QFETCH(QString, boundary);
    QCOMPARE(MimeParamName(line), name);
    QCOMPARE(MimeParamCharset(line), charset);
    QCOMPARE(MimeBoundaryOfHeader(line), boundary);
}

void TestMimeHeaderLines::descriptionIdVersion()
{
    QCOMPARE(MimeDescriptionOfHeader("Content-Description: Annual report; final"), QStringLiteral("Annual report"));
    QCOMPARE(MimeDescriptionOfHeader("Content-Description:x"), QStringLiteral("x"));
    QCOMPARE(MimeDescriptionOfHeader("Subject: y"), QString());
    QCOMPARE(MimeContentIdOfHeader("Content-ID: <logo@shop>"), QStringLiteral("<logo@shop>"));
    QCOMPARE(MimeContentIdOfHeader("content-id:<a@b>"), QStringLiteral("<a@b>"));
    QCOMPARE(MimeVersionOfHeader("MIME-Version: 1.0 (produced by 2.5)"), QStringLiteral("1.0"));
    QCOMPARE(MimeVersionOfHeader("MIME-Version: 1"), QString());
    QCOMPARE(MimeVersionOfHeader(".5"), QStringLiteral(".5"));
    QCOMPARE(MimeVersionOfHeader("1."), QStringLiteral("1."));
}

void TestMimeHeaderLines::unfolding()
{
    const QList<QByteArray> lines{" stray continuation", "Content-Type: multipart/mixed;", "\tboundary=\"b\";",
                                  "  charset=x", "Subject: s"};
    const QList<QByteArray> want{" stray continuation", "Content-Type: multipart/mixed;\tboundary=\"b\";  charset=x",
                                 "Subject: s"};
    QCOMPARE(UnfoldHeaderLines(lines), want);
}

void TestMimeHeaderLines::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QString>("extension");
    QTest::newRow("plain") << "report.pdf" << "report.pdf" << "pdf";
    QTest::newRow("dot-dot-path") << "../../x" << "x" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd" << "";
    QTest::newRow("windows-path") << "C:\\Users\\a\\evil.exe" << "evil.exe" << "exe";
    QTest::newRow("only-dot-dot") << ".." << "" << "";
    QTest::newRow("trailing-slash") << "dir/" << "" << "";
    QTest::newRow("control-characters") << QStringLiteral("a\nb\u0001c.txt") << "abc.txt" << "txt";
    QTest::newRow("odd-extension") << "x.t/x" << "x" << "";
    QTest::newRow("extension-junk") << QStringLiteral("a.p d$f") << QStringLiteral("a.p d$f") << "pdf";
    // Bidirectional controls would show "invoice\u202Etxt.exe" as "invoiceexe.txt".
    QTest::newRow("bidi-override") << QStringLiteral("invoice\u202Etxt.exe") << "invoicetxt.exe" << "exe";
    QTest::newRow("bidi-embeddings-isolates-marks")
        << QStringLiteral("\u202Aa\u202B\u202C\u202Db\u2066\u2067\u2068\u2069\u200E\u200Fc.pdf") << "abc.pdf" << "pdf";
    QTest::newRow("c1-controls") << QStringLiteral("a\u0080b\u0085\u009Fc.txt") << "abc.txt" << "txt";
}

void TestMimeHeaderLines::names()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QFETCH(QString, extension);
    const QString reduced = SafePartName(name);
    QCOMPARE(reduced, safe);
    const qsizetype dot = reduced.lastIndexOf(u'.');
    QCOMPARE(SafeExtension(dot < 0 ? QString() : reduced.mid(dot + 1)), extension);
}

void TestMimeHeaderLines::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain-and-non-latin") << QStringLiteral("Caf\u00e9 \u05e9\u05dc\u05d5\u05dd")
                                         << QStringLiteral("Caf\u00e9 \u05e9\u05dc\u05d5\u05dd");
    QTest::newRow("override-reorders") << QStringLiteral("Invoice \u202Efdp.exe") << "Invoice fdp.exe";
    QTest::newRow("all-bidi-controls")
        << QStringLiteral("a\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069b") << "ab";
    QTest::newRow("c1-and-del") << QStringLiteral("a\u0080\u009B\u009F\u007Fb") << "ab";
    QTest::newRow("line-ends-and-tabs-become-blanks") << QStringLiteral("a\tb\r\nc\u0001d") << "a b  cd";
    // Joiners and other format characters are part of ordinary text.
    QTest::newRow("joiners-kept") << QStringLiteral("\u0915\u094D\u200D\u0937") << QStringLiteral("\u0915\u094D\u200D\u0937");
}

void TestMimeHeaderLines::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText(text), shown);
}

void TestMimeHeaderLines::typeOfExtension()
{
    resetSettings();
    Settings &s = settings();
    s.MimeTypes = {"IMAGE/JPEG", "TEXT/PLAIN", "AUDIO/X-WAV", " ", "APPLICATION/ZIP"};
    s.MimeExtensions = {"JPG JPEG", "TXT", "WAV", " ", "ZIP"};
    s.MimeLaunchers = {" ", "_O_", " ", " ", " "};
    QCOMPARE(MimeTypeOfExtension(".jpeg"), QStringLiteral("IMAGE/JPEG"));
    QCOMPARE(MimeTypeOfExtension("txt"), QStringLiteral("TEXT/PLAIN"));
    // The extension list is searched for a substring: "PE" is inside "JPEG".
    QCOMPARE(MimeTypeOfExtension("pe"), QStringLiteral("IMAGE/JPEG"));
    // The walk ends at the blank row.
    QCOMPARE(MimeTypeOfExtension("zip"), QStringLiteral("APPLICATION/OCTET-STREAM"));
    QCOMPARE(MimeTypeOfExtension(""), QStringLiteral("APPLICATION/OCTET-STREAM"));
    resetSettings();
}

void TestMimeHeaderLines::boundaryDigits()
{
    const QString a = MakeBoundary(), b = MakeBoundary();
    QCOMPARE(a.size(), 50);
    for (QChar c : a)
        QVERIFY(c.isDigit());
    QVERIFY(a != b);
}

ONDREL_TEST_CLASS(TestMimeHeaderLines)
#include "tst_mimeheaderlines.moc"
