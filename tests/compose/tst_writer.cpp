#include "ComposeFixture.h"
#include "TestMain.h"

#include "compose/BodyForms.h"
#include "compose/HeaderText.h"
#include "compose/MessageWriteJob.h"
#include "mime/crypt/CryptPassword.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/coders/UuCode.h"
#include "mime/crypt/TEncryption.h"
#include "platform/IniFile.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace ondrel;
using namespace ondrel::test;

namespace {

QByteArray withoutMessageId(QByteArray text)
{
    return QString::fromLatin1(text)
        .replace(QRegularExpression(QStringLiteral("<Ondrel40\\.[^>]*@smtp\\.test>")), QStringLiteral("<ID>"))
        .toLatin1();
}

QByteArray bodyOf(const QByteArray &text) { return text.mid(text.indexOf("\r\n\r\n") + 4); }

QList<QByteArray> headerLines(const QByteArray &text) { return text.left(text.indexOf("\r\n\r\n")).split('\n'); }

QByteArray randomBytes(int n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = char(seed >> 16);
    }
    return b;
}

} // namespace

class TestOutgoingMessage : public QObject {
    Q_OBJECT
private slots:
    void plainMessage_data();
    void plainMessage();
    void eightBitRule_data();
    void eightBitRule();
    void headerValues();
    void composedLists();
    void attachments_data();
    void attachments();
    void sevenBitLongLine();
    void htmlWalk();
    void htmlFontSizes();
    void enrichedBody();
    void signature_data();
    void signature();
    void htmlPictures();
    void encodedWords();
    void newsArticle();
    void codedFileName();
    void writeJob();
    void limitsAndRecipients();
};

void TestOutgoingMessage::plainMessage_data()
{
    QTest::addColumn<bool>("passFrom");
    QTest::addColumn<QByteArray>("fromLine");
    QTest::newRow("passfromtosmtp on") << true << QByteArray("From: <anna@mail.test>");
    QTest::newRow("passfromtosmtp off: From still written") << false << QByteArray("From: anna@mail.test");
}

// The single-part form: the header in its order with Date and From, one content line, the body as
// it is (a "." line is not stuffed here), no terminator.
void TestOutgoingMessage::plainMessage()
{
    QFETCH(bool, passFrom);
    QFETCH(QByteArray, fromLine);
    ComposeFixture fx;
    fx.s.passFromToSmtp = passFrom;
    fx.s.xUrl = QStringLiteral("http://anna.test/");
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.subject = QStringLiteral("Hello");
    d.bodyText = QStringLiteral("line\n.\nFrom x\n");
    const WriteResult r = fx.write(d);
    QVERIFY(r.ok());
    QCOMPARE(r.recipients, QStringList{QStringLiteral("bert@b.test")});
    const QByteArray expected = "Subject: Hello\r\n"
                                "X-Url: http://anna.test/\r\n" +
                                fromLine +
                                "\r\n"
                                "To: bert@b.test\r\n"
                                "X-Mailer: Ondrel for Linux V4.0.0\r\n"
                                "Date: Fri, 01 Jan 2027 22:04:14 +0000\r\n"
                                "Message-ID: <ID>\r\n"
                                "Mime-Version: 1.0\r\n"
                                "Content-Type: Text/Plain; charset=US-ASCII\r\n"
                                "\r\n"
                                "line\r\n.\r\nFrom x\r\n\r\n";
    QCOMPARE(withoutMessageId(fx.text()), expected);
    QVERIFY(fx.text().contains("Message-ID: " + r.messageId + "\r\n"));
    QCOMPARE(fx.parsed().value("defects").toInt(), 0);
}

void TestOutgoingMessage::eightBitRule_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("codeQp");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentLines");
    QTest::addColumn<QByteArray>("bodyText");
    const int NotAsked = int(QpAnswer::NotAsked), Yes = int(QpAnswer::Yes), No = int(QpAnswer::No);
    const int Written = int(WriteResult::Status::Written), Needs = int(WriteResult::Status::NeedsAnswer);
    const QByteArray ascii = "Content-Type: Text/Plain; charset=US-ASCII\r\n";
    const QByteArray qp = "Content-Type: Text/Plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: Quoted-Printable\r\n";
    const QString cafe = QStringLiteral("caf\u00e9 \u00fc");
    QTest::newRow("ASCII") << "plain" << true << true << NotAsked << Written << ascii << QByteArray("plain\r\n");
    QTest::newRow("codequotedprintable off: translated") << cafe << false << true << NotAsked << Written << ascii
                                                         << QByteArray("cafe ?\r\n");
    QTest::newRow("ask: the question first") << cafe << true << true << NotAsked << Needs << QByteArray() << QByteArray();
    QTest::newRow("ask, Yes") << cafe << true << true << Yes << Written << qp << QByteArray("caf=E9 =FC\r\n");
    QTest::newRow("ask, No: translated") << cafe << true << true << No << Written << ascii << QByteArray("cafe ?\r\n");
    QTest::newRow("no asking: quoted-printable") << cafe << true << false << NotAsked << Written << qp
                                                 << QByteArray("caf=E9 =FC\r\n");
    QTest::newRow("a line over 998 octets goes quoted-printable")
        << QString(1200, u'a') << true << true << NotAsked << Written
        << QByteArray("Content-Type: Text/Plain; charset=US-ASCII\r\nContent-Transfer-Encoding: Quoted-Printable\r\n")
        << QByteArray();
}

void TestOutgoingMessage::eightBitRule()
{
    QFETCH(QString, body);
    QFETCH(bool, codeQp);
    QFETCH(bool, ask);
    QFETCH(int, answer);
    QFETCH(int, status);
    QFETCH(QByteArray, contentLines);
    QFETCH(QByteArray, bodyText);
    ComposeFixture fx;
    fx.s.codeQuotedPrintable = codeQp;
    fx.s.askBeforeCode = ask;
    const QString table = fx.file(QStringLiteral("user.ini"), "[Character_Translations]\r\n233=e\r\n");
    IniFile ini(table);
    fx.s.translations = &ini;
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.bodyText = body;
    d.quotedPrintable = QpAnswer(answer);
    const WriteResult r = fx.write(d);
    QCOMPARE(int(r.status), status);
    if (r.status == WriteResult::Status::NeedsAnswer) {
        QCOMPARE(r.question, QStringLiteral("Your message contains non standard characters. Do you want to code the "
                                            "message in Quoted-Printable?"));
        return;
    }
    const QByteArray text = fx.text();
    QVERIFY(text.contains("Mime-Version: 1.0\r\n" + contentLines + "\r\n"));
    if (!bodyText.isEmpty())
        QCOMPARE(bodyOf(text), bodyText);
    for (const QByteArray &l : text.split('\n'))
        QVERIFY(l.size() <= 1000);
    const QJsonObject m = fx.parsed();
    const QByteArray decoded = payload(m.value("parts").toArray().first().toObject());
    if (body.size() > 1000)
        QCOMPARE(decoded, body.toLatin1() + "\n");
}

// CR, LF and NUL from the user never reach a header line: no header can be added that way.
void TestOutgoingMessage::headerValues()
{
    ComposeFixture fx;
    Draft d;
    d.to = QStringLiteral("bert@b.test\r\nBcc: evil@x.test");
    d.subject = QString::fromUtf8("Hi\r\nX-Injected: yes\0", 21);
    d.origin = 1;
    d.inReplyTo = QStringLiteral("<a@b>\nX-Two: 2");
    d.references = QStringLiteral("<r1@b>\r\n <r2@b>");
    d.attachments << DraftAttachment{"TEXT", "PLAIN", "BASE64", fx.file("a.txt", "x"), "desc\r\nX-Three: 3", "", ""};
    QVERIFY(fx.write(d).ok());
    const QByteArray text = fx.text();
    QVERIFY(!text.contains('\0'));
    for (const QByteArray &l : text.split('\n'))
        QVERIFY2((!l.startsWith("X-") || l.startsWith("X-Mailer")) && !l.startsWith("Bcc"), l.constData());
    QVERIFY(text.contains("Subject: HiX-Injected: yes\r\n"));
    QVERIFY(text.contains("In-Reply-To: <a@b>X-Two: 2\r\n"));
    QVERIFY(text.contains("References: <r1@b> <r2@b>\r\n"));
    // A header line over 998 octets is folded.
    d.subject = QString(600, u'a') + u' ' + QString(600, u'b');
    d.attachments.clear();
    QVERIFY(fx.write(d).ok());
    for (const QByteArray &l : fx.text().split('\n'))
        QVERIFY(l.size() <= 1000);
    QVERIFY(fx.text().contains("Subject: " + QByteArray(600, 'a') + "\r\n " + QByteArray(600, 'b') + "\r\n"));
}

// Composed lists: a To line and a Cc line, no Bcc line; the envelope names To, Cc and Bcc in order.
void TestOutgoingMessage::composedLists()
{
    ComposeFixture fx;
    Draft d;
    d.to = QStringLiteral("--COMPOSED ADDRESS--");
    d.toList = QStringList{"a@x.test", "Bea <b@x.test>"};
    d.ccList = QStringList{"c@x.test"};
    d.bccList = QStringList{"hidden@x.test"};
    const WriteResult r = fx.write(d);
    QVERIFY(r.ok());
    QCOMPARE(r.recipients, (QStringList{"a@x.test", "Bea <b@x.test>", "c@x.test", "hidden@x.test"}));
    const QByteArray text = fx.text();
    QVERIFY(text.contains("To: a@x.test,Bea <b@x.test>\r\nCc: c@x.test\r\nX-Mailer"));
    QVERIFY(!text.contains("hidden"));
    // Cc alone is kept.
    d.toList.clear();
    QCOMPARE(fx.write(d).recipients, (QStringList{"c@x.test", "hidden@x.test"}));
}

void TestOutgoingMessage::attachments_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("coder");
    QTest::addColumn<QByteArray>("cte");
    QTest::newRow("base64") << "APPLICATION/OCTET-STREAM" << "BASE64" << QByteArray("BASE64");
    QTest::newRow("uuencode") << "APPLICATION/OCTET-STREAM" << "X-UUENCODE" << QByteArray("X-UUENCODE");
    QTest::newRow("binhex: no transfer encoding line") << "APPLICATION/MAC-BINHEX40" << "BINHEX4" << QByteArray();
    QTest::newRow("enciphered") << "APPLICATION/OCTET-STREAM" << "X-ONDRELCODED-3.0" << QByteArray("X-ONDRELCODED-3.0");
    QTest::newRow("7bit text") << "TEXT/PLAIN" << "7BIT" << QByteArray("7BIT");
}

// Each coder: the part's lines, its label, and its bytes decoded again equal to the file.
void TestOutgoingMessage::attachments()
{
    QFETCH(QString, type);
    QFETCH(QString, coder);
    QFETCH(QByteArray, cte);
    if (coder == QLatin1String("BINHEX4") && !BinHexAvailable())
        QSKIP("built without the BinHex codec");
    ComposeFixture fx;
    const bool text = coder == QLatin1String("7BIT");
    const QByteArray content = text ? QByteArray("first line\r\n.second\r\nthird\r\n") : randomBytes(70000, 7);
    const QString path = fx.file(QStringLiteral("data file.bin"), content);
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.bodyText = QStringLiteral("see attached");
    d.cryptPassword = QStringLiteral("pw123");
    const qsizetype slash = type.indexOf(u'/');
    d.attachments << DraftAttachment{type.left(slash), type.mid(slash + 1), coder, path, "the data", "<cid1@x>", ""};
    const WriteResult r = fx.write(d);
    QVERIFY2(r.ok(), qPrintable(r.failure.text));
    QVERIFY(!QFile::exists(OutgoingMessageWriter::codedFilePath(fx.messageFile)));
    const QJsonObject m = fx.parsed();
    QVERIFY(m.value("multipart").toBool());
    QCOMPARE(m.value("defects").toInt(), 0);
    const QJsonArray parts = m.value("parts").toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].toObject().value("type").toString(), QStringLiteral("text/plain"));
    QCOMPARE(payload(parts[0].toObject()), QByteArray("see attached\n"));
    const QJsonObject a = parts[1].toObject();
    QCOMPARE(a.value("type").toString(), type.toLower());
    QCOMPARE(a.value("filename").toString(), QStringLiteral("data file.bin"));
    QCOMPARE(a.value("cte").toString().toLatin1(), cte);
    QCOMPARE(a.value("cid").toString(), QStringLiteral("<cid1@x>"));
    QCOMPARE(a.value("description").toString(), QStringLiteral("the data"));
    if (text)
        QCOMPARE(a.value("charset").toString(), QStringLiteral("iso-8859-1"));

    // The part's text, decoded by our own decoders where Python has none.
    const QByteArray all = fx.text();
    const qsizetype start = all.indexOf("\r\n\r\n", all.indexOf("Content-Description: the data")) + 4;
    const qsizetype end = all.indexOf("\r\n\r\n--", start);
    const QString coded = fx.file(QStringLiteral("part.txt"), all.mid(start, end - start) + "\r\n");
    const QString out = fx.dir.filePath(QStringLiteral("decoded.bin"));
    QByteArray decoded;
    if (coder == QLatin1String("BASE64") || coder == QLatin1String("7BIT")) {
        decoded = payload(a);
        if (text)
            decoded = all.mid(start, end - start) + "\r\n";
    } else if (coder == QLatin1String("X-UUENCODE")) {
        QString name;
        QCOMPARE(UUDecodeFile(coded, out, UUDecodeToPath, &name), 1);
    } else if (coder == QLatin1String("BINHEX4")) {
        QCOMPARE(BinHexDecodeFile(coded, out), 0);
    } else {
        TEncryption e;
        e.Key = QStringLiteral("pw123");
        e.InputFile = coded;
        e.OutputFile = out;
        QVERIFY(e.DecipherFile());
    }
    if (decoded.isEmpty()) {
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        decoded = f.readAll();
    }
    QCOMPARE(decoded.size(), content.size());
    QCOMPARE(decoded, content);
}

// A 7BIT attachment with a line over 998 octets is sent quoted-printable, labelled so.
void TestOutgoingMessage::sevenBitLongLine()
{
    ComposeFixture fx;
    const QByteArray content = "short\r\n" + QByteArray(2000, 'z') + "\r\n";
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.attachments << DraftAttachment{"TEXT", "PLAIN", "7BIT", fx.file("long.txt", content), "", "", ""};
    QVERIFY(fx.write(d).ok());
    for (const QByteArray &l : fx.text().split('\n'))
        QVERIFY(l.size() <= 1000);
    const QJsonObject a = fx.parsed().value("parts").toArray()[1].toObject();
    QCOMPARE(a.value("cte").toString(), QStringLiteral("QUOTED-PRINTABLE"));
    QCOMPARE(payload(a), QByteArray("short\n") + QByteArray(2000, 'z') + "\n");
}

// The HTML walk: tags from the attributes of each character against the one before.
void TestOutgoingMessage::htmlWalk()
{
    QTextDocument doc;
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(10);
    doc.setDefaultFont(f);
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Courier New")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(QColor(255, 0, 0));
    c.insertText(QStringLiteral("a "), plain);
    c.insertText(QStringLiteral("B"), bold);
    c.insertText(QString::fromUtf8("\u00e9\u20ac"), plain);
    c.insertBlock();
    c.insertBlock();
    c.insertText(QStringLiteral("r"), red);
    const QStringList lines = HtmlBodyLines(doc);
    const QStringList expected{
        "<HTML>", "<HEAD>", "<TITLE>tarq</TITLE>", "</HEAD>", "<BODY BACKGROUND=\"#FFFFFF\">", "<BASEFONT SIZE=3>",
        "<FONT FACE=\"Courier New\" SIZE=3 COLOR=\"#000000\">",
        "a&#32;<b>B</b>&#233;&#8364;<br>",
        "<br>",
        "",
        "</FONT><FONT FACE=\"Courier New\" SIZE=3 COLOR=\"#FF0000\">",
        "r<br>",
        "</CENTER>", "</FONT>", "</BODY>", "</HTML>"};
    QCOMPARE(lines, expected);
    // Centred text opens and closes CENTER.
    QTextDocument centred;
    QTextCursor cc(&centred);
    QTextBlockFormat bf;
    bf.setAlignment(Qt::AlignHCenter);
    cc.setBlockFormat(bf);
    cc.insertText(QStringLiteral("x"));
    QCOMPARE(HtmlBodyLines(centred).mid(6, 2),
             (QStringList{"<CENTER>", QStringLiteral("<FONT FACE=\"%1\" SIZE=%2 COLOR=\"#000000\">")
                                          .arg(centred.defaultFont().family())
                                          .arg(HtmlFontSize(centred.defaultFont().pointSizeF()))}));
}

void TestOutgoingMessage::htmlFontSizes()
{
    const QList<QPair<double, int>> table{{3, 1}, {4, 2}, {6.5, 2}, {7, 3}, {10, 3}, {11, 4}, {15, 4},
                                          {16, 5}, {20, 5}, {21, 6}, {30, 6}, {31, 7}, {72, 7}};
    for (const auto &[points, size] : table)
        QCOMPARE(HtmlFontSize(points), size);
}

// "RTF" is enriched text labelled TEXT/ENRICHED, multipart even without attachments.
void TestOutgoingMessage::enrichedBody()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("a<b "));
    c.insertText(QStringLiteral("strong"), bold);
    c.insertBlock();
    c.insertBlock();
    c.insertText(QStringLiteral("end"), QTextCharFormat());
    QCOMPARE(EnrichedBodyLines(doc), (QStringList{"a<<b <bold>strong</bold>", "", "", "end"}));
    ComposeFixture fx;
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.bodyForm = BodyForm::Rtf;
    d.document = &doc;
    QVERIFY(fx.write(d).ok());
    QVERIFY(fx.text().contains("Content-Type: Multipart/Mixed; BOUNDARY=\""));
    QVERIFY(fx.text().contains("Content-Type: TEXT/ENRICHED; charset=US-ASCII\r\n"));
    QCOMPARE(fx.parsed().value("parts").toArray().first().toObject().value("type").toString(),
             QStringLiteral("text/enriched"));
}

void TestOutgoingMessage::signature_data()
{
    QTest::addColumn<int>("signAsAttach");
    QTest::addColumn<QString>("description");
    QTest::newRow("appended") << 0 << QString();
    QTest::newRow("attached as text") << 1 << QStringLiteral("signatur.txt");
    QTest::newRow("attached as HTML") << 2 << QStringLiteral("signatur.htm");
}

void TestOutgoingMessage::signature()
{
    QFETCH(int, signAsAttach);
    QFETCH(QString, description);
    ComposeFixture fx;
    fx.s.signAsAttach = signAsAttach;
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.bodyText = QStringLiteral("body");
    d.signatureFile = fx.file(QStringLiteral("ANNA.sgn"), "Anna\r\nanna@mail.test\r\n");
    QVERIFY(fx.write(d).ok());
    const QJsonArray parts = fx.parsed().value("parts").toArray();
    if (signAsAttach == 0) {
        QCOMPARE(parts.size(), 1);
        QCOMPARE(payload(parts[0].toObject()), QByteArray("body\n\n--\nAnna\nanna@mail.test\n"));
        return;
    }
    QCOMPARE(parts.size(), 2);
    const QJsonObject s = parts[1].toObject();
    QCOMPARE(s.value("description").toString(), description);
    QCOMPARE(s.value("type").toString(), signAsAttach == 1 ? QStringLiteral("text/plain") : QStringLiteral("text/html"));
    QCOMPARE(payload(s), QByteArray("Anna\r\nanna@mail.test\r\n"));
    // A signature file that does not exist: nothing happens.
    d.signatureFile = fx.dir.filePath(QStringLiteral("NONE.sgn"));
    QVERIFY(fx.write(d).ok());
    QCOMPARE(fx.parsed().value("parts").toArray().size(), 1);
}

// Local pictures of an HTML attachment become cid parts: each picture once, the reference without
// angle brackets, a missing file left alone; the HTML part keeps its own name.
void TestOutgoingMessage::htmlPictures()
{
    settings().MimeTypes = QStringList{QStringLiteral("IMAGE/PNG"), QStringLiteral("IMAGE/GIF"), QStringLiteral(" ")};
    settings().MimeExtensions = QStringList{QStringLiteral("PNG"), QStringLiteral("GIF"), QStringLiteral(" ")};
    settings().MimeLaunchers = QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    ComposeFixture fx;
    const QByteArray png = randomBytes(3000, 3), gif = randomBytes(500, 4);
    const QString p1 = fx.file(QStringLiteral("one.png"), png);
    const QString p2 = fx.file(QStringLiteral("two.gif"), gif);
    const QByteArray html = "<html><body>\r\n<img src=\"file://" + p1.toUtf8() + "\"> and <img src=\"FILE://" +
                            p1.toUtf8() + "\">\r\n<img src=\"file://" + p2.toUtf8() +
                            "\">\r\n<img src=\"file:///no/such/file.png\">\r\n</body></html>\r\n";
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.attachments << DraftAttachment{"TEXT", "HTML", "BASE64", fx.file("page.htm", html), "page", "", ""};
    const WriteResult r = fx.write(d);
    QVERIFY(r.ok());
    QCOMPARE(r.attachments.size(), 3);
    const QJsonArray parts = fx.parsed().value("parts").toArray();
    QCOMPARE(parts.size(), 4);
    const QJsonObject page = parts[1].toObject();
    QCOMPARE(page.value("filename").toString(), QStringLiteral("page.htm"));
    const QByteArray rewritten = payload(page);
    const QJsonObject one = parts[2].toObject(), two = parts[3].toObject();
    QCOMPARE(one.value("type").toString(), QStringLiteral("image/png"));
    QCOMPARE(payload(one), png);
    QCOMPARE(payload(two), gif);
    QString cid1 = one.value("cid").toString(), cid2 = two.value("cid").toString();
    QVERIFY(cid1.startsWith(u'<') && cid1.endsWith(u'>'));
    cid1 = cid1.mid(1, cid1.size() - 2);
    cid2 = cid2.mid(1, cid2.size() - 2);
    QCOMPARE(rewritten.count(QByteArray("\"cid:" + cid1.toLatin1() + "\"")), 2);
    QCOMPARE(rewritten.count(QByteArray("\"cid:" + cid2.toLatin1() + "\"")), 1);
    QVERIFY(rewritten.contains("file:///no/such/file.png"));
    QVERIFY(!rewritten.contains(p1.toUtf8()));
    // The rewritten copies are gone with the write.
    QCOMPARE(QDir(fx.dir.path()).entryList().filter(QRegularExpression(QStringLiteral("^\\d{8}\\.\\d{3}$"))).size(), 0);
}

void TestOutgoingMessage::encodedWords()
{
    ComposeFixture fx;
    fx.s.encodedWords = true;
    fx.s.charset = QStringLiteral("UTF-8");
    Draft d;
    d.to = QString::fromUtf8("J\u00fcrgen M\u00fcller <j@x.test>, plain@x.test");
    d.subject = QString::fromUtf8("Gr\u00fc\u00dfe aus K\u00f6ln, und mehr");
    QVERIFY(fx.write(d).ok());
    const QJsonObject m = fx.parsed();
    QString subject, to;
    for (const QJsonValue &h : m.value("headers").toArray()) {
        if (h.toArray()[0].toString() == QLatin1String("Subject"))
            subject = h.toArray()[1].toString();
        if (h.toArray()[0].toString() == QLatin1String("To"))
            to = h.toArray()[1].toString();
    }
    QVERIFY(subject.contains(QLatin1String("=?UTF-8?B?")));
    QVERIFY(!fx.text().contains("\xc3"));
    // Python decodes the words back to the text.
    QProcess p;
    p.start(QStringLiteral("python3"), {"-c", "import sys,email.header as h;print(str(h.make_header(h.decode_header(sys.argv[1]))))", subject});
    p.waitForFinished(10000);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), d.subject);
    QVERIFY(to.endsWith(QLatin1String("<j@x.test>, plain@x.test")) || to.endsWith(QLatin1String("<j@x.test>,plain@x.test")));

    // A long 8-bit subject: several words, none over 75 characters, never a character cut in two.
    QString longSubject;
    for (int i = 0; i < 30; ++i)
        longSubject += QString::fromUtf8("äöü€ ");
    longSubject += QStringLiteral("end");
    const QByteArray encoded = encodeHeaderWords(longSubject, QStringLiteral("UTF-8"));
    for (const QByteArray &w : encoded.split(' '))
        QVERIFY2(w.size() <= 75, w.constData());
    p.start(QStringLiteral("python3"), {"-c", "import sys,email.header as h;print(str(h.make_header(h.decode_header(sys.argv[1]))))",
                                        QString::fromLatin1(encoded)});
    p.waitForFinished(10000);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).chopped(1), longSubject);
}

void TestOutgoingMessage::newsArticle()
{
    ComposeFixture fx;
    Draft d;
    d.mode = 1;
    d.to = QStringLiteral("test.alpha");
    d.subject = QStringLiteral("News");
    d.bodyText = QStringLiteral("text");
    const WriteResult r = fx.write(d);
    QVERIFY(r.ok());
    QVERIFY(r.recipients.isEmpty());
    const QList<QByteArray> h = headerLines(fx.text());
    QCOMPARE(h.mid(0, 4), (QList<QByteArray>{"Subject: News\r", "From: anna@mail.test\r", "Newsgroups: test.alpha\r",
                                              "X-Newsreader: Ondrel for Linux V4.0.0\r"}));
    QVERIFY(!fx.text().contains("X-Mailer"));
    QVERIFY(!fx.text().contains("\r\nTo:"));
}

void TestOutgoingMessage::codedFileName()
{
    QCOMPARE(OutgoingMessageWriter::codedFilePath(QStringLiteral("/t/1234_abc.def")), QStringLiteral("/t/1234_abc.dex"));
    QCOMPARE(OutgoingMessageWriter::codedFilePath(QStringLiteral("/t/msg.tx")), QStringLiteral("/t/msg.txx"));
}

// The file written on a thread of its own: there (empty) once start() returns, growing in steps,
// the same message as a write on the caller's thread; the password is asked before the thread runs.
void TestOutgoingMessage::writeJob()
{
    ComposeFixture fx;
    const QByteArray content = randomBytes(3 << 20, 11);
    Draft d;
    d.to = QStringLiteral("bert@b.test");
    d.bodyText = QStringLiteral("big");
    d.attachments << DraftAttachment{"APPLICATION", "OCTET-STREAM", "BASE64", fx.file("big.bin", content), "", "", ""};
    d.attachments << DraftAttachment{"APPLICATION", "OCTET-STREAM", "X-ONDRELCODED-3.0", fx.file("small.bin", "abc"), "", "", ""};
    QStringList asked;
    setCryptPasswordPrompter([&asked](const QString &caption) { asked << caption; return QStringLiteral("pw"); });
    MessageWriteJob job(nullptr, fx.s);
    QSignalSpy grew(&job, &MessageWriteJob::grew);
    QSignalSpy done(&job, &MessageWriteJob::done);
    job.start(d, fx.messageFile);
    setCryptPasswordPrompter({});
    QVERIFY(QFile::exists(fx.messageFile));
    QCOMPARE(asked, QStringList{QStringLiteral("Encrypting attachment ...")});
    QVERIFY(done.wait(20000));
    const WriteResult r = done.first().first().value<WriteResult>();
    QVERIFY(r.ok());
    QVERIFY(grew.count() >= 3);
    QCOMPARE(r.size, QFileInfo(fx.messageFile).size());
    const QJsonArray parts = fx.parsed().value("parts").toArray();
    QCOMPARE(parts.size(), 3);
    QVERIFY(payload(parts[1].toObject()) == content);
}

// At most 20 attachments: a 21st is refused, an attached signature that would be the 21st is left out;
// the recipients as typed and the header question of the window.
void TestOutgoingMessage::limitsAndRecipients()
{
    ComposeFixture fx;
    fx.s.signAsAttach = 1;
    Draft d;
    d.to = QStringLiteral("a@x.test, Bea <b@x.test>,,");
    for (int i = 0; i < MaxAttachments; ++i)
        d.attachments << DraftAttachment{"TEXT", "PLAIN", "7BIT", fx.file(QStringLiteral("f%1.txt").arg(i), "x"), "", "", ""};
    d.signatureFile = fx.file(QStringLiteral("S.sgn"), "sig");
    WriteResult r = fx.write(d);
    QVERIFY(r.ok());
    QCOMPARE(r.attachments.size(), MaxAttachments);
    QCOMPARE(fx.parsed().value("parts").toArray().size(), MaxAttachments + 1);
    QCOMPARE(r.recipients, (QStringList{"a@x.test", "Bea<b@x.test>"}));
    d.attachments << d.attachments.first();
    r = fx.write(d);
    QCOMPARE(r.status, WriteResult::Status::Failed);
    QCOMPARE(r.failure.text, QStringLiteral("Too many attachments: a message holds at most 20."));

    Draft h;
    h.to = QStringLiteral("a@x.test");
    QVERIFY(!headerHasHighCharacters(h));
    h.subject = QString::fromUtf8("été");
    QVERIFY(headerHasHighCharacters(h));
    h.subject.clear();
    h.bccList = QStringList{QString::fromUtf8("Jürgen <j@x.test>")};
    QVERIFY(headerHasHighCharacters(h));
}

ONDREL_TEST_CLASS(TestOutgoingMessage)
#include "tst_writer.moc"
