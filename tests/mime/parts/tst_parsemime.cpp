#include "MimeFixtures.h"
#include "TestMain.h"

#include "mime/structure/ParseMimeStructure.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// One line per part: type, encoding, name, charset, content id and line range.
QStringList summary(const tmime &info)
{
    QStringList out;
    for (const trecmime &p : info.Parts)
        out << QStringLiteral("%1/%2 %3 [%4] cs=%5 id=%6 %7-%8")
                   .arg(p.MType, p.Subtype, p.Encoding, p.Name, p.Charset, p.ContentId)
                   .arg(p.FirstLine)
                   .arg(p.LastLine);
    return out;
}

} // namespace

class TestParseMimeStructure : public QObject {
    Q_OBJECT
private slots:
    void structure_data();
    void structure();
    void versionBoundaryAndDescription();
    void plainMessageLeavesInfoAlone();
    void manyParts();
    void deepNesting();
    void hugeBoundaryLine();
    void unreadable_data();
    void unreadable();

private:
    QTemporaryDir m_dir;
};

void TestParseMimeStructure::structure_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("isMime");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("not-mime") << QByteArray("From: a\nSubject: b\n\nbody\n") << false << QStringList();
    QTest::newRow("single-part-defaults")
        << QByteArray("From: a\nMIME-Version: 1.0\n\nline 4\nline 5\n") << true
        << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 4-5"};
    QTest::newRow("single-part-typed")
        << QByteArray("MIME-Version: 1.0\nContent-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: "
                      "quoted-printable\n\n<p>\n")
        << true << QStringList{"TEXT/HTML QUOTED-PRINTABLE [] cs=utf-8 id= 5-5"};
    // A message retrieved by POP3 is kept as the raw RETR reply: its status line comes first.
    QTest::newRow("pop3-status-line-first")
        << QByteArray("+OK 282 octets\r\nFrom: a\r\nMIME-Version: 1.0\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                      "\r\nGr=FC=DFe\r\n.\r\n")
        << true << QStringList{"TEXT/PLAIN QUOTED-PRINTABLE [] cs=US-ASCII id= 6-7"};
    QTest::newRow("mime-version-on-continuation-only")
        << QByteArray("Subject: x\n MIME-Version: 1.0\n\nbody\n") << false << QStringList();
    QTest::newRow("binhex-single-part")
        << QByteArray("MIME-Version: 1.0\nContent-Type: application/mac-binhex40; name=a.hqx\n\n(This file\n") << true
        << QStringList{"APPLICATION/MAC-BINHEX40 MAC-BINHEX40 [a.hqx] cs= id= 4-4"};
    QTest::newRow("binhex-in-multipart")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                      "Content-Type: application/mac-binhex40\n\nhqx\n--b--\n")
        << true << QStringList{"APPLICATION/MAC-BINHEX40 BINHEX4 [] cs= id= 7-7"};
    // Two blanks after the colon and the boundary on a continuation line are found.
    QTest::newRow("two-blanks-and-folded-boundary")
        << QByteArray("MIME-Version: 1.0\nContent-Type:  multipart/mixed;\n  boundary=\"b\"\n\n--b\n"
                      "Content-Type: image/gif;\n\tname=\"pic.gif\"\nContent-Transfer-Encoding: base64\n\nR0lG\n--b--\n")
        << true << QStringList{"IMAGE/GIF BASE64 [pic.gif] cs= id= 10-10"};
    QTest::newRow("alternative-inside-mixed")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=out\n\npreamble\n--out\n"
                      "Content-Type: multipart/alternative; boundary=in\n\n--in\nContent-Type: text/plain\n\nplain\n"
                      "--in\nContent-Type: text/html\n\n<p>html</p>\n--in--\ninner epilogue\n--out\n"
                      "Content-Type: image/png; name=a.png\nContent-ID: <a@b>\nContent-Transfer-Encoding: base64\n\n"
                      "iVBO\n--out--\nepilogue\n")
        << true
        << QStringList{"TEXT/PLAIN 7BIT [] cs= id= 11-11", "TEXT/HTML 7BIT [] cs= id= 15-15",
                       "IMAGE/PNG BASE64 [a.png] cs= id=<a@b> 23-23"};
    QTest::newRow("message-rfc822-top-enclosing-multipart")
        << QByteArray("MIME-Version: 1.0\nContent-Type: message/rfc822\n\nSubject: inner\n"
                      "Content-Type: multipart/mixed; boundary=i\n\n--i\n\none\n--i\nContent-Type: text/x-two\n\ntwo\n"
                      "--i--\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 9-9", "TEXT/X-TWO 7BIT [] cs= id= 13-13"};
    QTest::newRow("message-rfc822-part-is-one-part")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                      "Content-Type: message/rfc822\n\nSubject: inner\nContent-Type: multipart/mixed; boundary=c\n\n"
                      "--c\n\nx\n--c--\n--b--\n")
        << true << QStringList{"MESSAGE/RFC822 7BIT [] cs= id= 7-13"};
    // Without a closing delimiter the part runs to the end of the file, its last line included.
    QTest::newRow("no-closing-delimiter")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\nlast 1\nlast 2")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 6-7"};
    QTest::newRow("first-boundary-never-appears")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--c\n\nbody\n") << true
        << QStringList();
    QTest::newRow("part-without-header-or-blank-line")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\nno header here\n--b\n"
                      "\nsecond\n--b--\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 5-5", "TEXT/PLAIN 7BIT [] cs=US-ASCII id= 8-8"};
    QTest::newRow("empty-parts")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n--b\nContent-Type: a/b\n"
                      "--b--\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 5-4", "A/B 7BIT [] cs= id= 7-6"};
    QTest::newRow("delimiters-with-trailing-blanks")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b  \n\none\n--b- \n--b-- \t\n"
                      "after\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 6-7"};
    QTest::newRow("boundary-is-case-sensitive")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=Ab\n\n--Ab\n\n--AB\n--Ab--\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 6-6"};
    QTest::newRow("inner-close-missing")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n--o\n"
                      "Content-Type: multipart/alternative; boundary=i\n\n--i\n\ninner\n--o\n\nouter\n--o--\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 9-9", "TEXT/PLAIN 7BIT [] cs=US-ASCII id= 12-12"};
    QTest::newRow("multipart-without-boundary-is-one-part")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed\n\n--b\n\nx\n") << true
        << QStringList{"MULTIPART/MIXED 7BIT [] cs= id= 4-6"};
    QTest::newRow("type-without-slash")
        << QByteArray("MIME-Version: 1.0\nContent-Type: text\nContent-Transfer-Encoding: base64 \n\nx\n") << true
        << QStringList{"TEXT/UNKNOWN BASE64  [] cs= id= 5-5"};
    QTest::newRow("hostile-names")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
                      "Content-Type: a/b; name=\"../../x\"\n\n1\n--b\nContent-Type: a/b; name=\"/etc/passwd\"\n\n2\n--b--\n")
        << true << QStringList{"A/B 7BIT [x] cs= id= 7-7", "A/B 7BIT [passwd] cs= id= 11-11"};
    QTest::newRow("mixed-line-ends")
        << QByteArray("MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\r\n--b\n\r\nx\ry\r\n--b--\r\n")
        << true << QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 6-7"};
}

void TestParseMimeStructure::structure()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, isMime);
    QFETCH(QStringList, parts);
    const QString file = writeFile(m_dir.filePath("m.eml"), message);
    tmime info;
    QCOMPARE(ParseMimeStructure(file, info), isMime ? MimeParse::Mime : MimeParse::NotMime);
    QCOMPARE(summary(info), parts);
    QCOMPARE(info.Count, int(parts.size()));
}

void TestParseMimeStructure::versionBoundaryAndDescription()
{
    const QString file = writeFile(m_dir.filePath("v.eml"),
                                   "Mime-Version: 1.0 (x)\nContent-Type: multipart/mixed; boundary=\"=_q\"\n\n--=_q\n"
                                   "Content-Description: the text\n\nx\n--=_q\n\ny\n--=_q--\n");
    tmime info;
    QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
    QCOMPARE(info.MimeVersion, QStringLiteral("1.0"));
    QCOMPARE(info.Boundary, QStringLiteral("--=_q"));
    QCOMPARE(info.CloseBoundary, QStringLiteral("--=_q--"));
    QCOMPARE(info.Parts[0].Description, QStringLiteral("the text"));
    QCOMPARE(info.Parts[1].Description, QStringLiteral("No description ..."));
    QVERIFY(!info.part(0));
    QVERIFY(!info.part(3));
    ClearMimeInfo(info);
    QCOMPARE(info.Count, 0);
    QVERIFY(info.Parts.isEmpty() && info.Boundary.isEmpty() && info.MimeVersion.isEmpty());
}

void TestParseMimeStructure::plainMessageLeavesInfoAlone()
{
    tmime info;
    info.Count = 7;
    info.Boundary = QStringLiteral("keep");
    QCOMPARE(ParseMimeStructure(writeFile(m_dir.filePath("p.eml"), "Subject: x\n\nbody\n"), info), MimeParse::NotMime);
    QCOMPARE(info.Count, 7);
    QCOMPARE(info.Boundary, QStringLiteral("keep"));
}

void TestParseMimeStructure::manyParts()
{
    // 10,000 parts are all listed; beyond the cap the parser stops listing, never overruns.
    for (int n : {10000, kMaxMimeParts + 5}) {
        QByteArray msg = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n";
        for (int i = 0; i < n; ++i)
            msg += "--b\n\np\n";
        msg += "--b--\n";
        tmime info;
        QCOMPARE(ParseMimeStructure(writeFile(m_dir.filePath("many.eml"), msg), info), MimeParse::Mime);
        QCOMPARE(info.Count, qMin(n, kMaxMimeParts));
        QCOMPARE(info.Parts.last().FirstLine, 4 + 3 * (info.Count - 1) + 2);
    }
}

void TestParseMimeStructure::deepNesting()
{
    QByteArray msg = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b0\n\n";
    const int depth = 1000;
    for (int i = 0; i < depth; ++i)
        msg += "--b" + QByteArray::number(i) + "\nContent-Type: multipart/mixed; boundary=b" + QByteArray::number(i + 1)
             + "\n\n";
    msg += "--b" + QByteArray::number(depth) + "\n\ndeepest\n";
    for (int i = depth; i >= 0; --i)
        msg += "--b" + QByteArray::number(i) + "--\n";
    tmime info;
    QCOMPARE(ParseMimeStructure(writeFile(m_dir.filePath("deep.eml"), msg), info), MimeParse::Mime);
    // Descent stops at the depth limit: the multipart found there is listed as one part.
    QCOMPARE(info.Count, 1);
    QCOMPARE(info.Parts[0].MType, QStringLiteral("MULTIPART"));
    QVERIFY(info.Parts[0].LastLine > info.Parts[0].FirstLine);
}

void TestParseMimeStructure::hugeBoundaryLine()
{
    const QByteArray b(100 * 1024, 'x');
    const QByteArray msg = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"" + b + "\"\n\n--" + b + "\n\none\n--"
                         + b + "y\n--" + b + "--\n";
    tmime info;
    QCOMPARE(ParseMimeStructure(writeFile(m_dir.filePath("huge.eml"), msg), info), MimeParse::Mime);
    QCOMPARE(summary(info), QStringList{"TEXT/PLAIN 7BIT [] cs=US-ASCII id= 6-7"});
}

// A file that cannot be read is no plain message: the caller hears of the read error, info stays as it was.
void TestParseMimeStructure::unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("gone") << "gone";
    QTest::newRow("folder") << "folder";
    QTest::newRow("read-error") << "read-error";
}

void TestParseMimeStructure::unreadable()
{
    QFETCH(QString, kind);
    QString file;
    if (kind == QLatin1String("gone")) {
        file = writeFile(m_dir.filePath("gone.eml"), "MIME-Version: 1.0\n\nx\n");
        QVERIFY(QFile::remove(file));
    } else if (kind == QLatin1String("folder")) {
        file = m_dir.path();
    } else {
        // Opens as a file, then every read fails (nothing is mapped at address 0).
        file = QStringLiteral("/proc/self/mem");
        if (!QFile::exists(file))
            QSKIP("no /proc/self/mem here");
    }
    tmime info;
    info.Count = 7;
    QCOMPARE(ParseMimeStructure(file, info), MimeParse::ReadError);
    QCOMPARE(info.Count, 7);
}

ONDREL_TEST_CLASS(TestParseMimeStructure)
#include "tst_parsemime.moc"
