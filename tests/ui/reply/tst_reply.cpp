#include "TestMain.h"
#include "IndexFixture.h"
#include "ReadingFixture.h"
#include "TempProfile.h"

#include "ui/reply/Reply.h"

#include "core/config/Settings.h"
#include "store/addressbook/AddressLists.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

using Lines = QList<QByteArray>;

QString str(const char *s) { return QString::fromUtf8(s); }

} // namespace

class TestReply : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProfile> m_profile;
    int m_files = 0;

    QString tmp() const { return settings().TmpDirectory; }
    QString write(const QByteArray &bytes)
    {
        const QString path = tmp() + QStringLiteral("/7_m") + QString::number(++m_files) + QStringLiteral(".txt");
        writeFile(path, bytes);
        return path;
    }
    ReplySource source(const QByteArray &bytes, MessageFileForm form = MessageFileForm::AsSent)
    {
        return {write(bytes), form, 42, 3, QStringLiteral("7_q")};
    }
    // A reply that records the dialog's question and answers with choice (nullopt: Cancel).
    Prepared reply(const QByteArray &bytes, std::optional<RecipientChoice> choice, RecipientQuestion *asked = nullptr,
                   bool *wasAsked = nullptr, bool include = false)
    {
        if (wasAsked)
            *wasAsked = false;
        return PrepareReply(source(bytes), include, [&](const RecipientQuestion &q) {
            if (asked)
                *asked = q;
            if (wasAsked)
                *wasAsked = true;
            return choice;
        });
    }

private slots:
    void init()
    {
        m_profile = std::make_unique<TempProfile>();
        Settings &s = settings();
        s.TmpDirectory = m_profile->root() + QStringLiteral("/tmp");
        ensurePrivateDirectory(s.TmpDirectory);
        s.UserName = QStringLiteral("me");
        s.MailHost = QStringLiteral("mail.example");
        s.Charset = QStringLiteral("ISO-8859-1");
    }
    void cleanup() { m_profile.reset(); }

    // The bare address of each entry; entries split only at separating commas; nothing of a control left.
    void addrSpec_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("bare");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("name and brackets") << QByteArray(" Bob <bob@x.org>") << QStringList{"bob@x.org"}
                                           << QStringList{"Bob <bob@x.org>"};
        QTest::newRow("quoted comma") << QByteArray("\"Second, Sr\" <a@b>, c@d")
                                      << QStringList{"a@b", "c@d"} << QStringList{"\"Second, Sr\" <a@b>", "c@d"};
        QTest::newRow("escaped quote") << QByteArray("\"a \\\" q, x\" <e@f>") << QStringList{"e@f"}
                                       << QStringList{"\"a \\\" q, x\" <e@f>"};
        QTest::newRow("comment with comma") << QByteArray("a@b (Smith, Ann), c@d (x)") << QStringList{"a@b", "c@d"}
                                            << QStringList{"a@b (Smith, Ann)", "c@d (x)"};
        QTest::newRow("encoded name") << QByteArray("=?UTF-8?Q?J=C3=B6rg?= <j@x>") << QStringList{"j@x"}
                                      << QStringList{str("Jörg <j@x>")};
        QTest::newRow("encoded CR LF in the name") << QByteArray("=?UTF-8?Q?a=0D=0ARCPT_TO=3A=3Ce=40v=3E?= <a@b>")
                                                   << QStringList{"a@b"} << QStringList{"a  RCPT TO:<e@v> <a@b>"};
        QTest::newRow("controls in the address") << QByteArray("<a\x01@b\x7f\tc>") << QStringList{"a@bc"}
                                                 << QStringList{"<a@b c>"};
        QTest::newRow("empty group") << QByteArray("undisclosed-recipients:;") << QStringList{} << QStringList{};
        QTest::newRow("group members") << QByteArray("friends: a@x, \"B\" <b@y>;, c@z")
                                       << QStringList{"a@x", "b@y", "c@z"}
                                       << QStringList{"a@x", "\"B\" <b@y>", "c@z"};
        QTest::newRow("source route") << QByteArray("<@relay.x,@r2.y:a@b>") << QStringList{"a@b"}
                                      << QStringList{"<@relay.x,@r2.y:a@b>"};
        QTest::newRow("domain literal") << QByteArray("a@[IPv6:::1], b@c") << QStringList{"a@[IPv6:::1]", "b@c"}
                                        << QStringList{"a@[IPv6:::1]", "b@c"};
        QTest::newRow("empty entries") << QByteArray("a@b, ,, c@d,") << QStringList{"a@b", "c@d"}
                                       << QStringList{"a@b", "c@d"};
        QTest::newRow("quoted local part") << QByteArray("<\"john smith\"@x>") << QStringList{"\"john smith\"@x"}
                                           << QStringList{"<\"john smith\"@x>"};
    }
    void addrSpec()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, bare);
        QFETCH(QStringList, shown);
        QStringList gotBare, gotShown;
        for (const ReplyAddress &a : ParseAddressList(value)) {
            gotBare << a.bare;
            gotShown << a.shown;
        }
        QCOMPARE(gotBare, bare);
        QCOMPARE(gotShown, shown);
    }

    // Any header text gives addresses and ids that carry no control, blank or bracket into a command.
    void hostileValues()
    {
        const QByteArray alphabet("<>\"(),:;@[]\\ \t\r\n\x00\x01\x7f\xff=?ab.", 25);
        QRandomGenerator random(17);
        auto clean = [](const QString &s, bool id) {
            bool quoted = false;
            for (const QChar c : s) {
                if (c == u'"')
                    quoted = !quoted;
                if (c.unicode() < 0x20 || c.unicode() == 0x7f || (!id && c == u'<') || (!id && c == u'>')
                    || ((id || !quoted) && c == u' '))
                    return false;
            }
            return true;
        };
        for (int round = 0; round < 3000; ++round) {
            QByteArray value;
            const int n = int(random.bounded(1, 60));
            for (int i = 0; i < n; ++i)
                value += alphabet.at(int(random.bounded(alphabet.size())));
            for (const ReplyAddress &a : ParseAddressList(value)) {
                QVERIFY2(!a.bare.isEmpty() && clean(a.bare, false), value.toHex().constData());
                QVERIFY2(!a.shown.contains(u'\r') && !a.shown.contains(u'\n') && !a.shown.contains(QChar(0)),
                         value.toHex().constData());
            }
            for (const QByteArray &id : MessageIdsOf(value)) {
                const QString text = QString::fromLatin1(id);
                QVERIFY2(id.startsWith('<') && id.endsWith('>') && id.size() > 2 && !id.mid(1).contains('<')
                             && clean(text, true),
                         value.toHex().constData());
            }
        }
        // Deep nesting and long runs end, in one pass.
        QCOMPARE(ParseAddressList(QByteArray(200000, '(') + "a@b").size(), 0);
        QCOMPARE(ParseAddressList(QByteArray(200000, '"') + ",a@b").last().bare, QStringLiteral("a@b"));
        QCOMPARE(MessageIdsOf(QByteArray(200000, '<') + "x>").size(), 1);
    }

    // Folded fields are joined; the field name in any case.
    void fieldValue()
    {
        const Lines full{"From: a@b", "cc: one@x,", "\t\"Two, T\" <two@x>", "Subject: s", ""};
        bool found = false;
        QCOMPARE(HeaderFieldValue(full, "CC", &found), QByteArray(" one@x,\t\"Two, T\" <two@x>"));
        QVERIFY(found);
        QCOMPARE(HeaderFieldValue(full, "REPLY-TO", &found), QByteArray());
        QVERIFY(!found);
        QCOMPARE(ParseAddressList(HeaderFieldValue(full, "CC")).size(), 2);
    }

    // Who the reply goes to, by the message's fields and the dialog's choice.
    void recipients_data()
    {
        QTest::addColumn<Lines>("header");
        QTest::addColumn<bool>("fromReplyTo");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QStringList>("question"); // replyTo | to | cc | from, joined by "|"
        QTest::addColumn<bool>("choiceEnabled");
        QTest::addColumn<bool>("allEnabled");
        QTest::addColumn<QString>("to");           // the "to" argument (the own-address shortcut)
        QTest::addColumn<QStringList>("toList");
        QTest::addColumn<QStringList>("ccList");
        QTest::addColumn<QString>("caption");

        const QByteArray from = "From: Ann <ann@x.org>";
        QTest::newRow("two Reply-To addresses, Reply-To chosen")
            << Lines{from, "Reply-To: \"Second, Sr\" <list@x.org>, other@y.org", "To: me@mail.example"} << true
            << false << true
            << QStringList{"\"Second, Sr\" <list@x.org>;other@y.org", "me@mail.example", "", "Ann <ann@x.org>"}
            << true << true << QString() << QStringList{"list@x.org"} << QStringList{"other@y.org"}
            << "Replaying message to: list@x.org";
        QTest::newRow("From chosen") << Lines{from, "Reply-To: list@x.org", "To: me@mail.example"} << false << false
                                     << true << QStringList{"list@x.org", "me@mail.example", "", "Ann <ann@x.org>"}
                                     << true << true << QString() << QStringList{"ann@x.org"} << QStringList{}
                                     << "Replaying message to: ann@x.org";
        QTest::newRow("all recipients, a Cc equal to a To")
            << Lines{from, "To: me@mail.example, Bo <bo@x.org>", "Cc: bo@x.org, Cy <cy@x.org>"} << false << true
            << true << QStringList{"", "me@mail.example;Bo <bo@x.org>", "bo@x.org;Cy <cy@x.org>", "Ann <ann@x.org>"}
            << false << true << QString() << QStringList{"ann@x.org"}
            << QStringList{"me@mail.example", "bo@x.org", "cy@x.org"} << "Replaying message to: ann@x.org, ...";
        QTest::newRow("all recipients after further Reply-To addresses")
            << Lines{from, "Reply-To: r1@x, r2@x", "Cc: r2@x"} << true << true << true
            << QStringList{"r1@x;r2@x", "", "r2@x", "Ann <ann@x.org>"} << true << true << QString()
            << QStringList{"r1@x"} << QStringList{"r2@x"} << "Replaying message to: r1@x";
        QTest::newRow("one Cc: no dots") << Lines{from, "Cc: cy@x.org"} << false << true << true
                                         << QStringList{"", "", "cy@x.org", "Ann <ann@x.org>"} << false << true
                                         << QString() << QStringList{"ann@x.org"} << QStringList{"cy@x.org"}
                                         << "Replaying message to: ann@x.org";
        QTest::newRow("own address, no Reply-To: no dialog")
            << Lines{"From: Me <ME@Mail.Example>", "To: a@x, b@x", "Cc: c@x"} << true << true << false
            << QStringList{} << false << false << "ME@Mail.Example" << QStringList{} << QStringList{}
            << "Replaying message to: ME@Mail.Example";
        QTest::newRow("own address with Reply-To: dialog without From")
            << Lines{"From: me@mail.example", "Reply-To: list@x.org"} << true << false << true
            << QStringList{"list@x.org", "", "", ""} << true << false << QString() << QStringList{"list@x.org"}
            << QStringList{} << "Replaying message to: list@x.org";
        QTest::newRow("a longer address holding the own one asks")
            << Lines{"From: xme@mail.example.org"} << false << false << true
            << QStringList{"", "", "", "xme@mail.example.org"} << false << false << QString()
            << QStringList{"xme@mail.example.org"} << QStringList{} << "Replaying message to: xme@mail.example.org";
        QTest::newRow("no To, no Cc, no Reply-To")
            << Lines{from} << false << false << true << QStringList{"", "", "", "Ann <ann@x.org>"} << false << false
            << QString() << QStringList{"ann@x.org"} << QStringList{} << "Replaying message to: ann@x.org";
        QTest::newRow("a display name is never an address")
            << Lines{"From: \"Evil,", " RCPT TO:<x@y>\" <ann@x.org>"} << false << false << true
            << QStringList{"", "", "", "\"Evil, RCPT TO:<x@y>\" <ann@x.org>"} << false << false << QString()
            << QStringList{"ann@x.org"} << QStringList{} << "Replaying message to: ann@x.org";
    }
    void recipients()
    {
        QFETCH(Lines, header);
        QFETCH(bool, fromReplyTo);
        QFETCH(bool, all);
        QFETCH(bool, asks);
        QFETCH(QStringList, question);
        QFETCH(bool, choiceEnabled);
        QFETCH(bool, allEnabled);
        QFETCH(QString, to);
        QFETCH(QStringList, toList);
        QFETCH(QStringList, ccList);
        QFETCH(QString, caption);
        // Another composing window's lists, program-wide: a reply leaves them alone.
        resetAddressLists();
        addressLists().ComposedTo = QStringList{"other@window"};
        addressLists().ComposedCc = QStringList{"cc@window"};
        RecipientQuestion q;
        bool asked = false;
        const Prepared p = reply(crlfLines(header + Lines{"Subject: s", "", "body"}), RecipientChoice{fromReplyTo, all},
                                 &q, &asked);
        QCOMPARE(p.outcome, Prepared::Ready);
        QCOMPARE(asked, asks);
        if (asks) {
            QCOMPARE((QStringList{q.replyTo.join(u';'), q.to.join(u';'), q.cc.join(u';'), q.from.join(u';')}),
                     question);
            QCOMPARE(q.choiceEnabled, choiceEnabled);
            QCOMPARE(q.fromReplyTo, choiceEnabled);
            QCOMPARE(q.allEnabled, allEnabled);
            QVERIFY(!p.args.contains(QStringLiteral("to")));
            QCOMPARE(p.args.value(QStringLiteral("bccList")).toStringList(), QStringList());
        } else {
            QCOMPARE(p.args.value(QStringLiteral("to")).toString(), to);
            QVERIFY(!p.args.contains(QStringLiteral("toList")));
        }
        QCOMPARE(p.args.value(QStringLiteral("toList")).toStringList(), toList);
        QCOMPARE(p.args.value(QStringLiteral("ccList")).toStringList(), ccList);
        QCOMPARE(p.args.value(QStringLiteral("caption")).toString(), caption);
        QCOMPARE(addressLists().ComposedTo, QStringList{"other@window"});
        QCOMPARE(addressLists().ComposedCc, QStringList{"cc@window"});
        resetAddressLists();
    }

    // Cancel in the dialog prepares nothing; an unreadable file is a read error.
    void cancelAndUnreadable()
    {
        QCOMPARE(reply(crlfLines({"From: a@x", "", "b"}), std::nullopt).outcome, Prepared::Cancelled);
        ReplySource missing{tmp() + QStringLiteral("/none"), MessageFileForm::AsSent, 1, 1, QStringLiteral("7_q")};
        QCOMPARE(PrepareReply(missing, true, {}).outcome, Prepared::ReadError);
        QCOMPARE(PrepareForward(missing).outcome, Prepared::ReadError);
    }

    void subject_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("forward");
        QTest::newRow("plain") << QByteArray("Subject: lunch") << "Re: lunch" << "lunch (fwd)";
        QTest::newRow("Re: kept") << QByteArray("Subject: Re: lunch") << "Re: lunch" << "Re: lunch (fwd)";
        QTest::newRow("Re: without blank kept") << QByteArray("Subject: Re:lunch") << "Re:lunch" << "Re:lunch (fwd)";
        QTest::newRow("RE: gets a second prefix") << QByteArray("Subject: RE: lunch") << "Re: RE: lunch"
                                                  << "RE: lunch (fwd)";
        QTest::newRow("re: gets a second prefix") << QByteArray("Subject: re: lunch") << "Re: re: lunch"
                                                  << "re: lunch (fwd)";
        QTest::newRow("none") << QByteArray() << "Re: Your mail" << "Your mail (fwd)";
        QTest::newRow("empty") << QByteArray("Subject: ") << "Re: Your mail" << "Your mail (fwd)";
        QTest::newRow("encoded, with a line break") << QByteArray("Subject: =?UTF-8?Q?caf=C3=A9=0D=0ABcc:_x@y?=")
                                                    << str("Re: café  Bcc: x@y") << str("café  Bcc: x@y (fwd)");
    }
    void subject()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, reply);
        QFETCH(QString, forward);
        const QByteArray message = crlfLines({"From: a@x", line, "", "b"});
        const Prepared r = this->reply(message, RecipientChoice{false, false});
        QCOMPARE(r.args.value(QStringLiteral("subject")).toString(), reply);
        const Prepared f = PrepareForward(source(message));
        QCOMPARE(f.args.value(QStringLiteral("subject")).toString(), forward);
        QCOMPARE(f.args.value(QStringLiteral("caption")).toString(),
                 QStringLiteral("Forwarding message with subject: ") + forward.chopped(6));
    }

    // The quotation: part 1 of a MIME message decoded and read by its own charset; a plain message's body.
    void quoting_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("quoted");
        const Lines top{"From: a@x", "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Subject: s"};
        QTest::newRow("quoted-printable UTF-8 with an attachment")
            << mimeMessage(top, {{{"Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: quoted-printable"},
                                  "Gr=C3=BC=C3=9Fe aus K=C3=B6ln,=\r\nsoft break\r\n\r\nzweite Zeile"},
                                 {{"Content-Type: application/octet-stream; name=a.bin",
                                   "Content-Transfer-Encoding: base64"},
                                  base64Lines("attachment bytes")}})
            << QStringList{str(">Grüße aus Köln,soft break"), ">", ">zweite Zeile"};
        QTest::newRow("8-bit ISO-8859-1")
            << mimeMessage(top, {{{"Content-Type: text/plain; charset=ISO-8859-1", "Content-Transfer-Encoding: 8bit"},
                                  "caf\xe9 cr\xe8me\r\n.\r\n+OK"}})
            << QStringList{str(">café crème"), ">.", ">+OK"};
        QTest::newRow("plain, with its own lone dot")
            << crlfLines(top + Lines{"", "first line", ".", "last line"})
            << QStringList{">first line", ">.", ">last line"};
        QTest::newRow("plain UTF-8") << crlfLines(top + Lines{"", "\xc3\xa9t\xc3\xa9"}) << QStringList{str(">été")};
        QTest::newRow("HTML as it reads")
            << mimeMessage(top, {{{"Content-Type: text/html; charset=utf-8"},
                                  "<html><body><p>Hello <b>b\xc3\xb6ld</b></p><p>second &amp; last"
                                  "<img src=\"http://tracker.example/p.gif\"></p></body></html>"}})
            << QStringList{str(">Hello böld"), ">second & last"};
        QTest::newRow("a picture as part 1 is not quoted")
            << mimeMessage(top, {{{"Content-Type: image/png; name=p.png", "Content-Transfer-Encoding: base64"},
                                  base64Lines(tinyPicture("PNG"))},
                                 {{"Content-Type: text/plain"}, "later text"}})
            << QStringList{};
    }
    void quoting()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, quoted);
        // A display charset that is neither of the message's: a quote read by it would be garbled.
        settings().Charset = QStringLiteral("KOI8-R");
        const Prepared p = PrepareReply(source(message), true, [](const RecipientQuestion &) {
            return std::optional<RecipientChoice>(RecipientChoice{false, false});
        });
        const QStringList expected = QStringList{"On 03 Mar 97, you wrote:", ""} + quoted;
        QCOMPARE(p.args.value(QStringLiteral("body")).toString(), expected.join(u'\n') + u'\n');
        // The decoded part went with the quote; the message file stays.
        QCOMPARE(QDir(tmp()).entryList({QStringLiteral("7_q*")}, QDir::Files), QStringList());
        const Prepared without = reply(message, RecipientChoice{false, false});
        QCOMPARE(without.args.value(QStringLiteral("body")).toString(), QString());
    }

    // Forward: what the transport added goes by the file's form; the message's own lines stay.
    void forward_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("lines");
        const Lines msg{"From: a@x", "Subject: s", ""};
        QTest::newRow("POP3 retrieval as received")
            << crlfLines(Lines{"+OK 120 octets"} + msg + Lines{"..hidden", "...", "+OK body", ".."})
                   + ".\r\n"
            << int(MessageFileForm::Retrieved)
            << QStringList{"From: a@x", "Subject: s", "", ".hidden", "..", "+OK body", "."};
        QTest::newRow("POP3 retrieval unstuffed by the reading window")
            << crlfLines(Lines{"+OK 120 octets"} + msg + Lines{".hidden", ".", "+OK body"})
            << int(MessageFileForm::RetrievedUnstuffed)
            << QStringList{"From: a@x", "Subject: s", "", ".hidden", ".", "+OK body"};
        QTest::newRow("news article as received")
            << crlfLines(Lines{"220 3 <a@x> article"} + msg + Lines{"..x", "."}) << int(MessageFileForm::Retrieved)
            << QStringList{"From: a@x", "Subject: s", "", ".x"};
        QTest::newRow("local message keeps its +OK and lone dot lines")
            << crlfLines(msg + Lines{"+OK x", ".", "..two", "220 text"}) << int(MessageFileForm::AsSent)
            << QStringList{"From: a@x", "Subject: s", "", "+OK x", ".", "..two", "220 text"};
        QTest::newRow("local message stored from a retrieval")
            << crlfLines(Lines{"+OK message 5 (99 octets)"} + msg + Lines{"body", "."}) << int(MessageFileForm::AsSent)
            << QStringList{"From: a@x", "Subject: s", "", "body", "."};
        QTest::newRow("local message beginning with a number")
            << crlfLines(Lines{"220 not a status"} + msg) << int(MessageFileForm::AsSent)
            << QStringList{"220 not a status", "From: a@x", "Subject: s", ""};
        QTest::newRow("8-bit lines each by their charset")
            << QByteArray("From: a@x\nSubject: s\n\n\xc3\xa9t\xc3\xa9\ncaf\xe9\n") << int(MessageFileForm::AsSent)
            << QStringList{"From: a@x", "Subject: s", "", str("été"), str("café")};
    }
    void forward()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, form);
        QFETCH(QStringList, lines);
        const Prepared p = PrepareForward(source(file, MessageFileForm(form)));
        QCOMPARE(p.outcome, Prepared::Ready);
        const QStringList body = QStringList{"", "", "", "---------- Forwarded message ----------"} + lines;
        QCOMPARE(p.args.value(QStringLiteral("body")).toString(), body.join(u'\n') + u'\n');
        QCOMPARE(p.args.value(QStringLiteral("to")).toString(), QString());
        QCOMPARE(p.args.value(QStringLiteral("origin")).toInt(), 2);
        QCOMPARE(p.args.value(QStringLiteral("mode")).toInt(), 0);
        QVERIFY(p.args.contains(QStringLiteral("inReplyTo")));
        QCOMPARE(p.args.value(QStringLiteral("inReplyTo")).toString(), QString());
        QVERIFY(!p.args.contains(QStringLiteral("notifyWindow")));
        QCOMPARE(p.args.value(QStringLiteral("subject")).toString(), QStringLiteral("s (fwd)"));
    }

    // In-Reply-To names the message; References continue its thread; the index window is told once sent.
    void threadFields_data()
    {
        QTest::addColumn<Lines>("header");
        QTest::addColumn<QString>("inReplyTo");
        QTest::addColumn<QString>("references");
        QTest::newRow("References and Message-ID")
            << Lines{"Message-ID: <m3@x>", "References: <m1@x>", " <m2@x>"} << "<m3@x>" << "<m1@x> <m2@x> <m3@x>";
        QTest::newRow("lower-case names, In-Reply-To alone")
            << Lines{"message-id: <m2@x>", "in-reply-to: <m1@x>"} << "<m2@x>" << "<m1@x> <m2@x>";
        QTest::newRow("In-Reply-To with two ids is no thread")
            << Lines{"Message-Id: <m2@x>", "In-Reply-To: <a@x> <b@x>"} << "<m2@x>" << "<m2@x>";
        QTest::newRow("only a Message-ID") << Lines{"Message-ID: <m1@x>"} << "<m1@x>" << "<m1@x>";
        QTest::newRow("no Message-ID") << Lines{"References: <m1@x>"} << "" << "<m1@x>";
        QTest::newRow("controls and comments go")
            << Lines{"Message-ID: <m\x01" "2@x> (host)", "References: <m1@x>\x7f (c)", "\t<m\x02" "0@x>"} << "<m2@x>"
            << "<m1@x> <m0@x> <m2@x>";
    }
    void threadFields()
    {
        QFETCH(Lines, header);
        QFETCH(QString, inReplyTo);
        QFETCH(QString, references);
        const Prepared p = reply(crlfLines(Lines{"From: a@x"} + header + Lines{"", "b"}), RecipientChoice{false, false});
        QCOMPARE(p.args.value(QStringLiteral("inReplyTo")).toString(), inReplyTo);
        QCOMPARE(p.args.value(QStringLiteral("references")).toString(), references);
        QCOMPARE(p.args.value(QStringLiteral("origin")).toInt(), 1);
        QCOMPARE(p.args.value(QStringLiteral("mode")).toInt(), 0);
        QCOMPARE(p.args.value(QStringLiteral("notifyWindow")).toInt(), 42);
        QCOMPARE(p.args.value(QStringLiteral("notifyNumber")).toInt(), 3);
    }

#ifdef ONDREL_TOOL_PATH
    // The tool prints the composing window's arguments and its body; exit 0, 1 for an unreadable file, 2 for usage.
    void tool_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("answer") << QStringList{"answer", "--from", "--all", "--quote", "--unstuffed", "FILE"} << 0
                                << QByteArray("bccList: \ncaption: Replaying message to: ann@x, ...\nccList: b@x, c@x\n"
                                              "inReplyTo: <i@x>\nmode: 0\nnotifyNumber: 0\nnotifyWindow: 0\norigin: 1\n"
                                              "references: <i@x>\nsubject: Re: s\ntoList: ann@x\n\n"
                                              "On , you wrote:\n\n>.\n>b\n");
        QTest::newRow("own address") << QStringList{"answer", "--own", "ANN@x", "FILE"} << 0
                                     << QByteArray("bccList: \ncaption: Replaying message to: r@x\nccList: \n"
                                                   "inReplyTo: <i@x>\nmode: 0\nnotifyNumber: 0\nnotifyWindow: 0\n"
                                                   "origin: 1\nreferences: <i@x>\nsubject: Re: s\ntoList: r@x\n\n");
        QTest::newRow("forward") << QStringList{"forward", "--unstuffed", "FILE"} << 0
                                 << QByteArray("caption: Forwarding message with subject: s\ninReplyTo: \nmode: 0\n"
                                               "origin: 2\nsubject: s (fwd)\nto: \n\n\n\n\n"
                                               "---------- Forwarded message ----------\nFrom: Ann <ann@x>\n"
                                               "Reply-To: r@x\nTo: b@x\nCc: c@x\nSubject: s\nMessage-ID: <i@x>\n\n.\nb\n");
        QTest::newRow("missing file") << QStringList{"forward", "/nonexistent/m"} << 1 << QByteArray();
        QTest::newRow("unknown option") << QStringList{"forward", "--all", "FILE"} << 2 << QByteArray();
        QTest::newRow("no command") << QStringList{} << 2 << QByteArray();
    }
    void tool()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        const QString file = write(crlfLines({"+OK 9", "From: Ann <ann@x>", "Reply-To: r@x", "To: b@x", "Cc: c@x",
                                              "Subject: s", "Message-ID: <i@x>", "", ".", "b"}));
        args.replaceInStrings(QStringLiteral("FILE"), file);
        QProcess p;
        p.start(QStringLiteral(ONDREL_TOOL_PATH), QStringList{"reply"} + args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), status);
        if (status == 0)
            QCOMPARE(p.readAllStandardOutput(), output);
        else
            QVERIFY(p.readAllStandardError().startsWith("ondrel-tool: "));
    }
#endif
};

ONDREL_TEST_CLASS(TestReply)
#include "tst_reply.moc"
