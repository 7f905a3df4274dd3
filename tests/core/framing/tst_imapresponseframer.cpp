#include "SplitCheck.h"
#include "TestMain.h"

#include "core/framing/ImapResponseFramer.h"

#include <QBuffer>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// The transcript of runImap: each response's dump, then how the input ended.
QByteArray transcriptOf(const QByteArrayList &dumps, const QByteArray &end = "more")
{
    QByteArray t;
    for (const QByteArray &d : dumps)
        t += "response " + d + '\n';
    return t + end;
}

} // namespace

class TestImapResponseFramer : public QObject {
    Q_OBJECT
private slots:
    void responses_data();
    void responses();
    void hostile_data();
    void hostile();
    void fetchItems();
    void cap_data();
    void cap();
    void depth_data();
    void depth();
    void streamedLiterals_data();
    void streamedLiterals();
    void literalProgressAndDeclinedSink();
    void deviceFailure();
    void restStaysAndResetClearsError();
};

void TestImapResponseFramer::responses_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("dumps");

    QTest::newRow("tagged ok with code") << QByteArray("a12 OK [READ-WRITE] SELECT completed\r\n")
                                         << QByteArrayList{"a12 OK [READ-WRITE] text=SELECT completed"};
    QTest::newRow("tagged no without text") << QByteArray("a1 NO\r\n") << QByteArrayList{"a1 NO"};
    QTest::newRow("status word in lower case") << QByteArray("a2 bad unknown command\r\n")
                                               << QByteArrayList{"a2 BAD text=unknown command"};
    QTest::newRow("exists") << QByteArray("* 23 EXISTS\r\n") << QByteArrayList{"* 23 EXISTS"};
    QTest::newRow("capability") << QByteArray("* CAPABILITY IMAP4rev1 LITERAL+ AUTH=PLAIN\r\n")
                                << QByteArrayList{"* CAPABILITY IMAP4rev1 LITERAL+ AUTH=PLAIN"};
    QTest::newRow("flags") << QByteArray("* FLAGS (\\Answered \\Flagged \\Deleted \\Seen \\Draft)\r\n")
                           << QByteArrayList{R"(* FLAGS (\Answered \Flagged \Deleted \Seen \Draft))"};
    QTest::newRow("code with a list") << QByteArray("* OK [PERMANENTFLAGS (\\Deleted \\Seen \\*)] Limited\r\n")
                                      << QByteArrayList{R"(* OK [PERMANENTFLAGS (\Deleted \Seen \*)] <(\Deleted \Seen \*)> text=Limited)"};
    QTest::newRow("code with a number") << QByteArray("* OK [UIDVALIDITY 3857529045] UIDs valid\r\n")
                                        << QByteArrayList{"* OK [UIDVALIDITY 3857529045] <3857529045> text=UIDs valid"};
    QTest::newRow("preauth") << QByteArray("* PREAUTH [CAPABILITY IMAP4rev1] welcome\r\n")
                             << QByteArrayList{"* PREAUTH [CAPABILITY IMAP4rev1] <IMAP4rev1> text=welcome"};
    QTest::newRow("bye") << QByteArray("* BYE Autologout; idle for too long\r\n")
                         << QByteArrayList{"* BYE text=Autologout; idle for too long"};
    QTest::newRow("fetch without literals")
        << QByteArray("* 12 FETCH (FLAGS (\\Seen) INTERNALDATE \"17-Jul-1996 02:44:25 -0700\" RFC822.SIZE 4286)\r\n")
        << QByteArrayList{R"(* 12 FETCH (FLAGS (\Seen) INTERNALDATE "17-Jul-1996 02:44:25 -0700" RFC822.SIZE 4286))"};
    // Literals are read by count: CR LF, "." lines and NUL inside are data.
    QTest::newRow("literal with line ends, dots, nul")
        << QByteArray("* 1 FETCH (RFC822 {11}\r\nA\r\n.\r\n\0B\r\n.)\r\n", 38)
        << QByteArrayList{R"(* 1 FETCH (RFC822 {11}A\r\n.\r\n\x00B\r\n.))"};
    QTest::newRow("two literals") << QByteArray("* 2 FETCH (RFC822.HEADER {5}\r\nH: v\n BODY[TEXT] {3}\r\nabc)\r\n")
                                  << QByteArrayList{R"(* 2 FETCH (RFC822.HEADER {5}H: v\n BODY[TEXT] {3}abc))"};
    QTest::newRow("section with a list") << QByteArray("* 3 FETCH (BODY[HEADER.FIELDS (DATE FROM)] {8}\r\nDate: x\n)\r\n")
                                         << QByteArrayList{R"(* 3 FETCH (BODY[HEADER.FIELDS (DATE FROM)] {8}Date: x\n))"};
    QTest::newRow("partial origin") << QByteArray("* 4 FETCH (BODY[]<0> {3}\r\nabc UID 7)\r\n")
                                    << QByteArrayList{"* 4 FETCH (BODY[]<0> {3}abc UID 7)"};
    // Bodies of a multipart follow each other without a blank (RFC 3501 body-type-mpart).
    QTest::newRow("bodystructure")
        << QByteArray("* 5 FETCH (BODYSTRUCTURE ((\"TEXT\" \"PLAIN\" (\"CHARSET\" \"US-ASCII\") NIL NIL \"7BIT\" 10 1)"
                      "(\"TEXT\" \"HTML\" NIL NIL NIL \"7BIT\" 20 2) \"ALTERNATIVE\"))\r\n")
        << QByteArrayList{R"(* 5 FETCH (BODYSTRUCTURE (("TEXT" "PLAIN" ("CHARSET" "US-ASCII") NIL NIL "7BIT" 10 1) ("TEXT" "HTML" NIL NIL NIL "7BIT" 20 2) "ALTERNATIVE")))"};
    QTest::newRow("quoted escapes") << QByteArray(R"(* LIST (\Noselect) "\\" "a \"b\"")"
                                                  "\r\n")
                                    << QByteArrayList{R"(* LIST (\Noselect) "\\" "a \"b\"")"};
    QTest::newRow("nil in any case, 8-bit atom") << QByteArray("* LIST () nil caf\xc3\xa9\r\n")
                                                 << QByteArrayList{R"(* LIST () NIL caf\xc3\xa9)"};
    QTest::newRow("bracket inside a mailbox name") << QByteArray("* LIST () \"/\" foo]bar\r\n")
                                                   << QByteArrayList{R"(* LIST () "/" foo]bar)"};
    QTest::newRow("literal as mailbox name") << QByteArray("* STATUS {3}\r\nfoo (MESSAGES 2)\r\n")
                                             << QByteArrayList{"* STATUS {3}foo (MESSAGES 2)"};
    QTest::newRow("empty literal") << QByteArray("* 6 FETCH (BODY[] {0}\r\n)\r\n")
                                   << QByteArrayList{"* 6 FETCH (BODY[] {0})"};
    QTest::newRow("number too big for 64 bits is an atom")
        << QByteArray("* 1 FETCH (MODSEQ (99999999999999999999))\r\n")
        << QByteArrayList{"* 1 FETCH (MODSEQ (99999999999999999999))"};
    QTest::newRow("search") << QByteArray("* SEARCH 2 84 882\r\n") << QByteArrayList{"* SEARCH 2 84 882"};
    QTest::newRow("search without hits") << QByteArray("* SEARCH\r\n") << QByteArrayList{"* SEARCH"};
    QTest::newRow("continuation") << QByteArray("+ Ready for literal data\r\n")
                                  << QByteArrayList{"+ text=Ready for literal data"};
    QTest::newRow("bare continuation") << QByteArray("+\r\n") << QByteArrayList{"+"};
    // Free text is never searched for lists or literals.
    QTest::newRow("free text with parens, quote, braces") << QByteArray("* OK hello (world \"x {5}\r\n")
                                                          << QByteArrayList{R"(* OK text=hello (world "x {5})"};
    QTest::newRow("tagged text ending in braces") << QByteArray("a3 OK {5}\r\n") << QByteArrayList{"a3 OK text={5}"};
    QTest::newRow("bare lf") << QByteArray("* 7 EXISTS\n* 8 FETCH (BODY[] {2}\nab)\n")
                             << QByteArrayList{"* 7 EXISTS", "* 8 FETCH (BODY[] {2}ab)"};
    QTest::newRow("untagged then tagged") << QByteArray("* 1 EXISTS\r\na1 OK done\r\n")
                                          << QByteArrayList{"* 1 EXISTS", "a1 OK text=done"};
    QTest::newRow("waits for the literal") << QByteArray("* 1 FETCH (RFC822 {10}\r\nabc") << QByteArrayList{};
}

void TestImapResponseFramer::responses()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, dumps);
    compareEverySplit(input, transcriptOf(dumps), [](const QList<QByteArray> &p) { return runImap(p); });
}

void TestImapResponseFramer::hostile_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("error");

    const QByteArray unbalanced("unbalanced parentheses");
    const QByteArray badStart("response does not begin with a tag, \"*\" or \"+\"");
    const QByteArray malformed("malformed literal");
    QTest::newRow("missing )") << QByteArray("* 1 FETCH (FLAGS (\\Seen)\r\n") << unbalanced;
    QTest::newRow("stray )") << QByteArray("* 1 FETCH FLAGS)\r\n") << unbalanced;
    QTest::newRow(") closing a section") << QByteArray("* 1 FETCH (BODY[1)]\r\n") << unbalanced;
    QTest::newRow("missing ) after a literal") << QByteArray("* 1 FETCH (BODY[] {2}\r\nab\r\n") << unbalanced;
    QTest::newRow("unterminated string") << QByteArray("* LIST () \"/ INBOX\r\n")
                                         << QByteArray("unterminated quoted string");
    QTest::newRow("bad escape") << QByteArray("* LIST () \"a\\b\"\r\n") << QByteArray("bad escape in a quoted string");
    QTest::newRow("cr in a string") << QByteArray("* LIST () \"a\rb\"\r\n")
                                    << QByteArray("control character in a quoted string");
    QTest::newRow("huge literal") << QByteArray("* 1 FETCH (BODY[] {99999999999999999999}\r\n")
                                  << QByteArray("literal size out of range");
    QTest::newRow("negative literal") << QByteArray("* 1 FETCH (BODY[] {-1}\r\n") << malformed;
    QTest::newRow("empty literal size") << QByteArray("* 1 FETCH (BODY[] {}\r\n") << malformed;
    QTest::newRow("unclosed literal") << QByteArray("* 1 FETCH (BODY[] {5\r\n") << malformed;
    QTest::newRow("literal not at the line end") << QByteArray("* 1 FETCH (BODY[] {5}x\r\n") << malformed;
    QTest::newRow("client literal form") << QByteArray("* 1 FETCH (BODY[] {5+}\r\n") << malformed;
    QTest::newRow("literal inside a section") << QByteArray("* 1 FETCH (BODY[HEADER.FIELDS {4}\r\n")
                                              << QByteArray("literal inside a section");
    QTest::newRow("unclosed section") << QByteArray("* 1 FETCH (BODY[1\r\n") << QByteArray("section without \"]\"");
    QTest::newRow("two sections") << QByteArray("* 1 FETCH (BODY[1][2] x)\r\n") << QByteArray("unexpected \"[\"");
    QTest::newRow("bracket alone") << QByteArray("* X [a]\r\n") << QByteArray("unexpected character 91 in a response");
    QTest::newRow("control byte") << QByteArray("* 1 FETCH (X \x01)\r\n")
                                  << QByteArray("unexpected character 1 in a response");
    QTest::newRow("unclosed code") << QByteArray("* OK [ALERT hi\r\n") << QByteArray("response code without \"]\"");
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage\r\n") << badStart;
    QTest::newRow("empty line") << QByteArray("\r\n") << badStart;
    QTest::newRow("pop3 greeting") << QByteArray("+OK POP3 ready\r\n") << badStart;
    QTest::newRow("tag with a paren") << QByteArray("a(1 OK\r\n") << badStart;
    QTest::newRow("tagged without status") << QByteArray("a1 FOO bar\r\n")
                                           << QByteArray("tagged response without OK, NO or BAD");
    QTest::newRow("tag alone") << QByteArray("a1\r\n") << QByteArray("tagged response without OK, NO or BAD");
    QTest::newRow("star alone") << QByteArray("* \r\n") << QByteArray("untagged response without a keyword");
    QTest::newRow("number without keyword") << QByteArray("* 5\r\n") << QByteArray("untagged response without a keyword");
    QTest::newRow("huge message number") << QByteArray("* 99999999999999999999 EXISTS\r\n")
                                         << QByteArray("message number out of range");
}

void TestImapResponseFramer::hostile()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, error);
    compareEverySplit(input, "error: " + error, [](const QList<QByteArray> &p) { return runImap(p); });
    ImapResponseFramer f;
    QCOMPARE(f.feed(input), FrameResult::Error);
    QCOMPARE(f.error(), FrameError::BadReply);
}

void TestImapResponseFramer::fetchItems()
{
    ImapResponseFramer f;
    QByteArray in("* 5 FETCH (UID 9 FLAGS (\\Seen \\Answered) RFC822.SIZE 44 "
                  "BODY[HEADER.FIELDS (DATE)] {8}\r\nDate: x\n body[] {4}\r\na\r\nb ENVELOPE NIL)\r\n");
    QCOMPARE(f.feed(in), FrameResult::Complete);
    const ImapResponse &r = f.response();
    QCOMPARE(r.kind(), ImapResponse::Kind::Untagged);
    QCOMPARE(r.number(), 5);
    QCOMPARE(r.keyword(), QByteArray("FETCH"));
    QVERIFY(!r.isStatus());
    QCOMPARE(r.lines(), (QByteArrayList{"* 5 FETCH (UID 9 FLAGS (\\Seen \\Answered) RFC822.SIZE 44 BODY[HEADER.FIELDS (DATE)] {8}",
                                        " body[] {4}", " ENVELOPE NIL)"}));

    QVERIFY(r.fetchItem("RFC822.SIZE"));
    QCOMPARE(r.fetchItem("rfc822.size")->toNumber(), quint64(44));
    QCOMPARE(*r.fetchItem("FLAGS"), ImapValue::list({ImapValue::atom("\\Seen"), ImapValue::atom("\\Answered")}));
    // Names as the server sent them, compared without regard to case.
    const ImapValue *header = r.fetchItem("BODY[HEADER.FIELDS (DATE)]");
    QVERIFY(header);
    QVERIFY(header->isString());
    QCOMPARE(header->text(), QByteArray("Date: x\n"));
    QCOMPARE(r.fetchItem("BODY[]")->text(), QByteArray("a\r\nb"));
    QCOMPARE(r.fetchItem("BODY[]")->type(), ImapValue::Type::Literal);
    QVERIFY(r.fetchItem("ENVELOPE")->isNil());
    QVERIFY(!r.fetchItem("BODYSTRUCTURE"));
    // The section's own values, for callers that look inside.
    const ImapValue section = r.data().first().items().at(6);
    QCOMPARE(section.items(), (QList<ImapValue>{ImapValue::atom("HEADER.FIELDS"), ImapValue::list({ImapValue::atom("DATE")})}));

    QByteArray status("a7 NO [TRYCREATE] No such mailbox\r\n");
    QCOMPARE(f.feed(status), FrameResult::Complete);
    QCOMPARE(f.response().kind(), ImapResponse::Kind::Tagged);
    QCOMPARE(f.response().tag(), QByteArray("a7"));
    QCOMPARE(f.response().status(), QByteArray("NO"));
    QCOMPARE(f.response().codeName(), QByteArray("TRYCREATE"));
    QCOMPARE(f.response().text(), QByteArray("No such mailbox"));
    QVERIFY(!f.response().fetchItem("UID"));

    QByteArray code("* OK [uidnext 4392] Predicted next UID\r\n");
    QCOMPARE(f.feed(code), FrameResult::Complete);
    QCOMPARE(f.response().code(), QByteArray("uidnext 4392"));
    QCOMPARE(f.response().codeName(), QByteArray("UIDNEXT"));
    QCOMPARE(f.response().codeArgs(), QList<ImapValue>{ImapValue::number(4392)});
}

void TestImapResponseFramer::cap_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    // Cap 32: the lines without their ends, and the literals held in memory.
    const QByteArray tooLong("error: response longer than 32 bytes");
    const QByteArray line = "* X " + QByteArray(28, 'a');
    QTest::newRow("line at the cap") << line + "\r\n" << transcriptOf({line});
    QTest::newRow("line one over") << line + "b\r\n" << tooLong;
    QTest::newRow("line one over, unfinished") << line + "b" << tooLong;
    const QByteArray twenty(20, 'z');
    QTest::newRow("literal at the cap") << "* X {20}\r\n" + twenty + " abc\r\n" << transcriptOf({"* X {20}" + twenty + " abc"});
    QTest::newRow("literal one over") << "* X {20}\r\n" + twenty + " abcd\r\n" << tooLong;
    QTest::newRow("literal over the cap") << "* X {25}\r\n" + twenty << tooLong;
    // Refused on its announcement, before any of its bytes.
    QTest::newRow("literal of 5 GB") << QByteArray("* 1 FETCH (BODY[] {5000000000}\r\n") << tooLong;
}

void TestImapResponseFramer::cap()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runImap(p, 32); });
}

void TestImapResponseFramer::depth_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    const QByteArray tooDeep("error: lists nested deeper than 3");
    QTest::newRow("at the depth") << QByteArray("* X (((a)))\r\n") << transcriptOf({"* X (((a)))"});
    QTest::newRow("one deeper") << QByteArray("* X ((((a))))\r\n") << tooDeep;
    QTest::newRow("a section counts") << QByteArray("* X ((BODY[(a)]))\r\n") << tooDeep;
    // Thousands of "(" are refused at the fourth, not parsed.
    QTest::newRow("deep flood") << "* X " + QByteArray(5000, '(') + "\r\n" << tooDeep;
}

void TestImapResponseFramer::depth()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runImap(p, 1 << 20, 3); });
}

void TestImapResponseFramer::streamedLiterals_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    // Literals of more than 8 bytes go to a device; the cap (64) counts only the others.
    const QByteArray message("From: a\r\n\r\n.\r\nbody\r\n\0x", 22);
    QTest::newRow("header in memory, message streamed")
        << "* 1 FETCH (RFC822.HEADER {5}\r\nH: v\n RFC822 {22}\r\n" + message + ")\r\n"
        << QByteArray("response * 1 FETCH (RFC822.HEADER {5}H: v\\n RFC822 {22:streamed}) sink(RFC822,22) "
                      "streamed From: a\\r\\n\\r\\n.\\r\\nbody\\r\\n\\x00x\nmore");
    QTest::newRow("streamed literal beyond the cap")
        << "* 2 FETCH (BODY[] {100}\r\n" + QByteArray(100, 'm') + ")\r\n"
        << "response * 2 FETCH (BODY[] {100:streamed}) sink(BODY[],100) streamed " + QByteArray(100, 'm') + "\nmore";
    QTest::newRow("unfinished streamed literal") << QByteArray("* 3 FETCH (RFC822 {50}\r\nabc")
                                                 << QByteArray("more streamed abc");
    QTest::newRow("no name before the literal") << QByteArray("* STATUS {9}\r\nmailboxes ()\r\n")
                                                << QByteArray("response * STATUS {9:streamed} () sink(,9) streamed mailboxes\nmore");
}

void TestImapResponseFramer::streamedLiterals()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runImap(p, 64, 8, 8); });
}

void TestImapResponseFramer::literalProgressAndDeclinedSink()
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ImapResponseFramer f(64);
    f.setLiteralSink(10, [&out](const QByteArray &item, qint64 size) -> QIODevice * {
        return item == "RFC822" ? &out : nullptr; // other literals stay in memory
    });
    QByteArray in("* 1 FETCH (RFC822 {1000}\r\n");
    in += QByteArray(300, 'x');
    QCOMPARE(f.feed(in), FrameResult::NeedMore);
    QCOMPARE(f.literalSize(), 1000);
    QCOMPARE(f.literalReceived(), 300);
    QCOMPARE(out.size(), 300);
    in = QByteArray(700, 'y') + ")\r\n";
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(out.size(), 1000);
    QCOMPARE(f.response().fetchItem("RFC822")->literalSize(), 1000);

    QByteArray declined("* 2 FETCH (BODY[] {20}\r\n01234567890123456789)\r\n");
    QCOMPARE(f.feed(declined), FrameResult::Complete);
    QCOMPARE(f.response().fetchItem("BODY[]")->text(), QByteArray("01234567890123456789"));
    QCOMPARE(out.size(), 1000);
    // Declined and larger than the cap: refused.
    QByteArray big("* 3 FETCH (BODY[] {100}\r\n");
    QCOMPARE(f.feed(big), FrameResult::Error);
    QCOMPARE(f.error(), FrameError::TooLarge);
}

void TestImapResponseFramer::deviceFailure()
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    ImapResponseFramer f;
    f.setLiteralSink(0, [&readOnly](const QByteArray &, qint64) { return &readOnly; });
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QByteArray in("* 1 FETCH (RFC822 {4}\r\nabcd)\r\n");
    QCOMPARE(f.feed(in), FrameResult::Error);
    QCOMPARE(f.error(), FrameError::DeviceFailed);
}

void TestImapResponseFramer::restStaysAndResetClearsError()
{
    ImapResponseFramer f;
    QByteArray in("+ go ahead\r\n* 1 EXISTS\r\n");
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(f.response().kind(), ImapResponse::Kind::Continuation);
    QCOMPARE(in, QByteArray("* 1 EXISTS\r\n"));
    QByteArray bad("* 1 FETCH (\r\n");
    QCOMPARE(f.feed(bad), FrameResult::Error);
    QCOMPARE(f.feed(in), FrameResult::Error);
    f.reset();
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(f.response().number(), 1);
}

ONDREL_TEST_CLASS(TestImapResponseFramer)
#include "tst_imapresponseframer.moc"
