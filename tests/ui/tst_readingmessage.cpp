#include "TestMain.h"
#include "ReadingFixture.h"
#include "TempProfile.h"

#include "ui/reading/PcxImage.h"
#include "ui/reading/ReadingMessage.h"

#include "core/config/Settings.h"
#include "mime/structure/DecodePart.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QList<QByteArray> kTop{"From: =?ISO-8859-1?Q?J=F6rg?= <jorg@example.com>", "To: me@example.com",
                             "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Subject: =?UTF-8?B?w6lkaXRpb24=?="};

FixturePart textPart(const QByteArray &body, const QByteArray &charset = "us-ascii")
{
    return {{"Content-Type: text/plain; charset=" + charset}, body};
}

// A PCX file: header, run-length coded scan lines (each byte as a run of one, or a run of the whole
// line when it is of one byte), and the 256-colour palette when given.
QByteArray pcxFile(int w, int h, int bpp, int planes, int bytesPerLine, const QList<QByteArray> &lines,
                   const QByteArray &tailPalette = {})
{
    QByteArray d(128, '\0');
    d[0] = 0x0A;
    d[1] = 5;
    d[2] = 1;
    d[3] = char(bpp);
    d[8] = char((w - 1) & 0xFF);
    d[9] = char((w - 1) >> 8);
    d[10] = char((h - 1) & 0xFF);
    d[11] = char((h - 1) >> 8);
    for (int i = 0; i < 16; ++i) { // the EGA palette: colour i is (i*16, 0, 255-i*16)
        d[16 + 3 * i] = char(i * 16);
        d[18 + 3 * i] = char(255 - i * 16);
    }
    d[65] = char(planes);
    d[66] = char(bytesPerLine & 0xFF);
    d[67] = char(bytesPerLine >> 8);
    for (const QByteArray &line : lines) {
        if (line.count(line[0]) == line.size() && line.size() < 63) {
            d += char(0xC0 | line.size());
            d += line[0];
            continue;
        }
        for (char c : line) {
            if ((quint8(c) & 0xC0) == 0xC0)
                d += char(0xC1);
            d += c;
        }
    }
    if (!tailPalette.isEmpty())
        d += char(0x0C) + tailPalette;
    return d;
}

} // namespace

class TestReadingMessage : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProfile> m_profile;
    QString m_tmp;

    QString write(const QByteArray &message)
    {
        const QString path = m_profile->root() + QStringLiteral("/msg.txt");
        writeFile(path, message);
        return path;
    }

private slots:
    void init()
    {
        m_profile = std::make_unique<TempProfile>();
        m_tmp = m_profile->root() + QStringLiteral("/tmp");
        QDir().mkpath(m_tmp);
        settings().TmpDirectory = m_tmp;
    }
    void cleanup() { m_profile.reset(); }

    // The part selector lists the header, the body with the attachment count, then each attachment.
    void entriesAndCaption_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("caption");
        const QByteArray plain = joinLines({"From: bob@example.com", "Subject: hi", "", "plain body"});
        QTest::newRow("plain") << plain << QStringList{QStringLiteral("Header"), QStringLiteral("Body")}
                               << QStringLiteral("4. bob@example.com (*** No Date ***) hi");
        QTest::newRow("one part") << mimeMessage(kTop, {textPart("x")})
                                  << QStringList{QStringLiteral("Header"), QStringLiteral("Body")}
                                  << QStringLiteral("4. jorg@example.com (03 Mar 97) \u00e9dition");
        const FixturePart a{{"Content-Type: application/octet-stream; name=a.bin"}, "aa"};
        QTest::newRow("two attachments")
            << mimeMessage({"Subject: x"}, {textPart("x"), a, a})
            << QStringList{QStringLiteral("Header"), QStringLiteral("Body (Number of Attachments: 2)"),
                           QStringLiteral("Attachment 1"), QStringLiteral("Attachment 2")}
            << QStringLiteral("4. *** No From *** (*** No Date ***) x");
    }
    void entriesAndCaption()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, entries);
        QFETCH(QString, caption);
        ReadingMessage m;
        QVERIFY(m.load(write(message), THeaderView{}));
        QCOMPARE(m.entries(), entries);
        QCOMPARE(m.caption(4), caption);
    }

    // The first matching row of the view table decides; a program is recognised by name or content.
    void views_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("view");
        const auto row = [](const char *tag, const char *type, const char *name, const QByteArray &content,
                            PartView v) {
            QTest::newRow(tag) << QString::fromLatin1(type) << QString::fromLatin1(name) << content << int(v);
        };
        row("text/plain", "TEXT/PLAIN", "", "x", PartView::Text);
        row("rfc822", "MESSAGE/RFC822", "", "x", PartView::Text);
        row("txt name", "APPLICATION/OCTET-STREAM", "notes.txt", "x", PartView::Text);
        row("jpeg", "IMAGE/JPEG", "", "x", PartView::Image);
        row("pcx name", "APPLICATION/OCTET-STREAM", "p.pcx", "x", PartView::Image);
        row("gif", "IMAGE/GIF", "", "x", PartView::Gif);
        row("gif name", "APPLICATION/OCTET-STREAM", "a.GIF", "x", PartView::Gif);
        row("html", "TEXT/HTML", "", "x", PartView::Html);
        row("htm name", "APPLICATION/OCTET-STREAM", "page.htm", "x", PartView::Html);
        row("wav", "SOUND/X-WAV", "", "x", PartView::Sound);
        row("avi name", "APPLICATION/OCTET-STREAM", "v.avi", "x", PartView::Video);
        row("exe", "APPLICATION/OCTET-STREAM", "setup.exe", "MZ", PartView::Program);
        row("shell script", "APPLICATION/X-SH", "run.sh", "echo", PartView::Program);
        row("desktop entry", "APPLICATION/OCTET-STREAM", "a.desktop", "[Desktop Entry]", PartView::Program);
        row("elf content", "APPLICATION/OCTET-STREAM", "data.bin", "\x7f" "ELF\x02\x01", PartView::Program);
        row("#! content", "APPLICATION/OCTET-STREAM", "", "#!/bin/sh\nrm -rf ~\n", PartView::Program);
        row("other", "APPLICATION/PDF", "doc.pdf", "%PDF", PartView::Unknown);
    }
    void views()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, view);
        trecmime p;
        p.MType = type.section(u'/', 0, 0);
        p.Subtype = type.section(u'/', 1);
        p.Name = name;
        const QString file = m_tmp + QStringLiteral("/decoded");
        writeFile(file, content);
        QCOMPARE(int(ChoosePartView(p, NameExtension(p), file)), view);
    }

    // PCX pictures of each depth decode to their pixels; damaged or oversized ones to nothing.
    void pcx()
    {
        QByteArray palette(768, '\0');
        palette[3 * 7] = char(200);     // colour 7: (200, 10, 20)
        palette[3 * 7 + 1] = char(10);
        palette[3 * 7 + 2] = char(20);
        QImage img = DecodePcx(pcxFile(3, 2, 8, 1, 4, {QByteArray("\x07\x00\x07\x00", 4), QByteArray(4, 7)}, palette));
        QCOMPARE(img.size(), QSize(3, 2));
        QCOMPARE(img.pixel(0, 0), qRgb(200, 10, 20));
        QCOMPARE(img.pixel(1, 0), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(2, 1), qRgb(200, 10, 20));

        // True colour: the red, green and blue planes of each line.
        img = DecodePcx(pcxFile(2, 1, 8, 3, 2, {QByteArray("\xff\x10\x00\x20\x00\xee", 6)}));
        QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(1, 0), qRgb(16, 32, 238));

        // Monochrome and 16 colours in four planes.
        img = DecodePcx(pcxFile(9, 1, 1, 1, 2, {QByteArray("\x80\x80", 2)}));
        QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(1, 0), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(8, 0), qRgb(255, 255, 255));
        img = DecodePcx(pcxFile(2, 1, 1, 4, 1, {QByteArray("\x80\x40\x80\xc0", 4)}));
        QCOMPARE(img.pixel(0, 0), qRgb(13 * 16, 0, 255 - 13 * 16)); // planes 0, 2, 3
        QCOMPARE(img.pixel(1, 0), qRgb(10 * 16, 0, 255 - 10 * 16)); // planes 1, 3

        const QByteArray good = pcxFile(3, 2, 8, 1, 4, {QByteArray(4, 1), QByteArray(4, 2)});
        QVERIFY(!DecodePcx(good).isNull());
        QVERIFY(DecodePcx(good.left(good.size() - 1)).isNull());   // the last line cut short
        QVERIFY(DecodePcx(good.left(100)).isNull());               // no whole header
        QVERIFY(DecodePcx(pcxFile(3, 2, 8, 1, 2, {QByteArray(4, 1), QByteArray(4, 2)})).isNull()); // lines too short
        QVERIFY(DecodePcx(pcxFile(3, 2, 3, 1, 4, {QByteArray(4, 1), QByteArray(4, 2)})).isNull()); // 3 bits
        QByteArray huge = good;
        huge[8] = char(0xFF);
        huge[9] = char(0x7F);
        huge[10] = char(0xFF);
        huge[11] = char(0x3F);
        QVERIFY(DecodePcx(huge).isNull());
    }

    // A retrieved message in the server's form becomes the message as sent; the status line stays.
    void unstuff_data()
    {
        QTest::addColumn<QByteArray>("retrieved");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("pop3") << joinLines({"+OK message follows", "Subject: s", "", "..x", "...", "y.", "."})
                              << joinLines({"+OK message follows", "Subject: s", "", ".x", "..", "y."});
        QTest::newRow("lf only") << QByteArray("Subject: s\n\n..a\n.\n") << QByteArray("Subject: s\n\n.a\n");
        QTest::newRow("no end line") << joinLines({"Subject: s", "", "body"}) << joinLines({"Subject: s", "", "body"});
    }
    void unstuff()
    {
        QFETCH(QByteArray, retrieved);
        QFETCH(QByteArray, sent);
        const QString path = write(retrieved);
        QVERIFY(UnstuffMessageFile(path));
        QCOMPARE(readFile(path), sent);
    }

    // A plain message as written (a news article, a mailbox message) keeps the body lines after a line ".".
    void plainBodyRunsToTheEnd()
    {
        ReadingMessage m;
        QVERIFY(m.load(write(joinLines({"Subject: dots", "", "first", ".", "..", "last"})), THeaderView{}));
        QCOMPARE(m.body, (QList<QByteArray>{"first", ".", "..", "last"}));
    }

    // A text longer than the view takes shows its first 200 lines; a shorter one shows whole.
    void textLimits()
    {
        const QString path = m_tmp + QStringLiteral("/t.txt");
        QByteArray big;
        for (int i = 1; i <= 3000; ++i)
            big += "line " + QByteArray::number(i) + " " + QByteArray(40, 'x') + "\r\n";
        writeFile(path, big);
        TextLoad r = LoadTextFile(path, QString(), QStringLiteral("ISO-8859-1"));
        QCOMPARE(r.outcome, TextLoad::Truncated);
        QCOMPARE(r.text.count(u'\n'), kTruncatedLines);
        QVERIFY(r.text.startsWith(QStringLiteral("line 1 ")));
        QVERIFY(r.text.contains(QStringLiteral("line 200 ")) && !r.text.contains(QStringLiteral("line 201 ")));
        QVERIFY(!r.text.contains(u'\r'));

        writeFile(path, big.left(kTextViewLimit - 10));
        r = LoadTextFile(path, QString(), QStringLiteral("ISO-8859-1"));
        QCOMPARE(r.outcome, TextLoad::Ok);

        QCOMPARE(LoadTextFile(m_tmp + QStringLiteral("/missing"), {}, {}).outcome, TextLoad::OpenError);
    }

    // Each text is decoded by its declared charset (checked against Python's codecs); only an unknown one warns.
    void charsets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        // python3: 'Привет'.encode('koi8-r') == b'\xf0\xd2\xc9\xd7\xc5\xd4'
        QTest::newRow("koi8-r") << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4") << QStringLiteral("KOI8-R")
                                << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442") << false;
        QTest::newRow("utf-8") << QByteArray("J\xc3\xb6rg") << QStringLiteral("utf-8") << QStringLiteral("J\u00f6rg")
                               << false;
        QTest::newRow("latin-1 declared") << QByteArray("J\xf6rg") << QStringLiteral("iso-8859-1")
                                          << QStringLiteral("J\u00f6rg") << false;
        QTest::newRow("none, utf-8 bytes") << QByteArray("J\xc3\xb6rg") << QString() << QStringLiteral("J\u00f6rg")
                                           << false;
        QTest::newRow("none, latin-1 bytes") << QByteArray("J\xf6rg") << QString() << QStringLiteral("J\u00f6rg")
                                             << false;
        QTest::newRow("unknown") << QByteArray("J\xf6rg") << QStringLiteral("x-no-such-set")
                                 << QStringLiteral("J\u00f6rg") << true;
    }
    void charsets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, charset);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        const QString path = m_tmp + QStringLiteral("/c.txt");
        writeFile(path, bytes);
        const TextLoad r = LoadTextFile(path, charset, QStringLiteral("ISO-8859-1"));
        QCOMPARE(r.text, text);
        QCOMPARE(r.unknownCharset, warning);
        QCOMPARE(CharsetWarningDue(charset), warning);
    }

    // The report on a part without a view, line by line; names from mail lose their control characters.
    void unknownReport()
    {
        trecmime p;
        p.MType = QStringLiteral("APPLICATION");
        p.Subtype = QStringLiteral("PDF");
        p.Name = QStringLiteral("doc\u202Etxt.pdf");
        p.Description = QStringLiteral("the report");
        p.Encoding = QStringLiteral("BASE64");
        p.ContentId = QStringLiteral("<r@x>");
        const QString stars(45, u'*');
        QCOMPARE(UnknownPartReport(p, 3),
                 (QStringList{QString(), QStringLiteral("I do not know how to display it!"),
                              QStringLiteral("You can save it or launch an external viewer."), QString(), stars,
                              QStringLiteral("[Attachments: 2]"), QStringLiteral("Name: doctxt.pdf"),
                              QStringLiteral("Type/SubType: APPLICATION\\PDF"),
                              QStringLiteral("Description: the report"), QStringLiteral("Code: BASE64"),
                              QStringLiteral("Charset: "), QStringLiteral("Identifier: <r@x>"), stars}));
        p.FirstLine = 12;
        p.LastLine = 40;
        QCOMPARE(PartInfoCaption(3), QStringLiteral("Attachment: 2"));
        QCOMPARE(PartInfoLines(p).first(), QStringLiteral("Name: doctxt.pdf"));
        QCOMPARE(PartInfoLines(p).at(1), QStringLiteral("Type/Subtype: APPLICATION\\PDF"));
        QCOMPARE(PartInfoLines(p).last(), QStringLiteral("Attach body from linea 12 to 40"));
    }

    // cid: references (with or without the brackets of the Content-ID) become file URLs of decoded parts.
    void cidReferences()
    {
        const QByteArray png = tinyPicture("PNG");
        const QByteArray message = mimeMessage(
            {"From: a@b"},
            {{{"Content-Type: text/html"}, "<p><img src=\"cid:logo@shop\"> <img src=\"CID:<Other@Shop>\"></p>"},
             {{"Content-Type: image/png; name=logo.png", "Content-ID: <logo@shop>",
               "Content-Transfer-Encoding: base64"},
              base64Lines(png)},
             {{"Content-Type: image/png; name=other.png", "Content-ID: <other@shop>",
               "Content-Transfer-Encoding: base64"},
              base64Lines(png)},
             {{"Content-Type: image/png; name=unused.png", "Content-ID: <unused@shop>",
               "Content-Transfer-Encoding: base64"},
              base64Lines(png)}});
        ReadingMessage m;
        QVERIFY(m.load(write(message), THeaderView{}));
        QCOMPARE(m.info.Count, 4);
        const QString html = DecodePart(m.info, m.file, 1, m_tmp, QStringLiteral("7_"));
        QVERIFY(!html.isEmpty());
        QCOMPARE(RewriteCidReferences(html, m.info, m.file, m_tmp, QStringLiteral("7_")), (QList<int>{2, 3}));
        const QByteArray rewritten = readFile(html);
        QVERIFY2(!rewritten.toUpper().contains("CID:"), rewritten);
        const QString logo = QDir(m_tmp).absoluteFilePath(QStringLiteral("7_2.png"));
        QVERIFY(rewritten.contains(QUrl::fromLocalFile(logo).toEncoded()));
        QCOMPARE(readFile(logo), png);
        QVERIFY(!QFileInfo::exists(m_tmp + QStringLiteral("/7_4.png")));
    }

    // Saving moves the decoded file (a later display decodes again); a link at the target is replaced, not followed.
    void savePart()
    {
        const QByteArray data("attachment bytes\r\n");
        const QByteArray message = mimeMessage(
            {"From: a@b"}, {textPart("body"),
                            {{"Content-Type: application/octet-stream; name=\"../../evil.bin\"",
                              "Content-Transfer-Encoding: base64"},
                             base64Lines(data)}});
        ReadingMessage m;
        QVERIFY(m.load(write(message), THeaderView{}));
        const QString decoded = DecodePart(m.info, m.file, 2, m_tmp, QStringLiteral("7_"));
        QCOMPARE(QFileInfo(decoded).absolutePath(), QFileInfo(m_tmp).absoluteFilePath());

        const QString elsewhere = m_profile->root() + QStringLiteral("/precious");
        writeFile(elsewhere, "keep me");
        const QString target = m_profile->root() + QStringLiteral("/saved.bin");
        QVERIFY(QFile::link(elsewhere, target));
        QCOMPARE(SavePart(m.info, m.file, 2, m_tmp, QStringLiteral("7_"), target), SavePartResult::Saved);
        QCOMPARE(readFile(target), data);
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(readFile(elsewhere), QByteArray("keep me"));
        QVERIFY(!QFileInfo::exists(decoded));
        QCOMPARE(DecodePart(m.info, m.file, 2, m_tmp, QStringLiteral("7_")), decoded);

        QCOMPARE(SavePart(m.info, m.file, 9, m_tmp, QStringLiteral("7_"), target), SavePartResult::DecodeFailed);
    }
};

ONDREL_TEST_CLASS(TestReadingMessage)
#include "tst_readingmessage.moc"
