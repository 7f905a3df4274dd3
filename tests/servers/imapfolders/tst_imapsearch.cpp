#include "ImapReplies.h"
#include "TestMain.h"

#include "servers/imap/ImapNames.h"
#include "servers/imap/ImapSearch.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test::imapfolders;

class TestImapSearch : public QObject {
    Q_OBJECT
private slots:
    void criteria_data()
    {
        using namespace ImapSearch;
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("nothing") << int(From) << int(NoFlag) << QString() << QString() << QByteArray();
        QTest::newRow("seen alone keeps its blank") << int(From) << int(Seen) << QString() << QStringLiteral("SEEN ")
                                                    << QByteArray("search SEEN ");
        QTest::newRow("unflagged alone") << int(Body) << int(Unflagged) << QString() << QStringLiteral("UNFLAGGED ")
                                         << QByteArray("search UNFLAGGED ");
        QTest::newRow("from") << int(From) << int(NoFlag) << QStringLiteral("anna") << QStringLiteral("FROM \"anna\"")
                              << QByteArray("search FROM \"anna\"");
        QTest::newRow("subject and flag") << int(Subject) << int(Unseen) << QStringLiteral("two words")
                                          << QStringLiteral("UNSEEN SUBJECT \"two words\"")
                                          << QByteArray("search UNSEEN SUBJECT \"two words\"");
        QTest::newRow("body") << int(Body) << int(Answered) << QStringLiteral("x") << QStringLiteral("ANSWERED BODY \"x\"")
                              << QByteArray("search ANSWERED BODY \"x\"");
        QTest::newRow("all is TEXT") << int(All) << int(Deleted) << QStringLiteral("y")
                                     << QStringLiteral("DELETED TEXT \"y\"") << QByteArray("search DELETED TEXT \"y\"");
        QTest::newRow("every flag word") << int(All) << int(Undeleted) << QStringLiteral("z")
                                         << QStringLiteral("UNDELETED TEXT \"z\"")
                                         << QByteArray("search UNDELETED TEXT \"z\"");
        QTest::newRow("quotes escaped") << int(Subject) << int(NoFlag) << QStringLiteral("say \"hi\"\\")
                                        << QStringLiteral("SUBJECT \"say \\\"hi\\\"\\\\\"")
                                        << QByteArray("search SUBJECT \"say \\\"hi\\\"\\\\\"");
        QTest::newRow("line breaks become blanks") << int(From) << int(Flagged) << QStringLiteral("a\r\nb")
                                                   << QStringLiteral("FLAGGED FROM \"a  b\"")
                                                   << QByteArray("search FLAGGED FROM \"a  b\"");
        QTest::newRow("non-ASCII as a literal") << int(Subject) << int(Seen) << QStringLiteral("Grüße")
                                                << QStringLiteral("SEEN SUBJECT \"Grüße\"")
                                                << QByteArray("search CHARSET UTF-8 SEEN SUBJECT {7}\r\nGr\xc3\xbc\xc3\x9f" "e");
    }
    void criteria()
    {
        QFETCH(int, field);
        QFETCH(int, flag);
        QFETCH(QString, text);
        QFETCH(QString, display);
        QFETCH(QByteArray, wire);
        const ImapSearch::Criteria c = ImapSearch::build(field, flag, text);
        QCOMPARE(c.display(), display);
        QCOMPARE(c.isEmpty(), display.isEmpty());
        if (c.isEmpty())
            return;
        const TaggedCommand cmd = ImapSearch::command(c);
        QByteArray got = cmd.text;
        for (const auto &l : cmd.literals)
            got += '{' + QByteArray::number(l.bytes.size()) + "}\r\n" + l.bytes + l.after;
        QCOMPARE(got, wire);
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("three") << QByteArray("* SEARCH 2 5 9\r\n") << QStringList{"2", "5", "9"};
        QTest::newRow("empty SEARCH") << QByteArray("* SEARCH\r\n") << QStringList{"0"};
        QTest::newRow("no SEARCH line") << QByteArray("* 4 EXISTS\r\n") << QStringList{"0"};
        QTest::newRow("two SEARCH lines, other data between")
            << QByteArray("* SEARCH 1\r\n* 3 EXPUNGE\r\n* SEARCH 7 8\r\n") << QStringList{"1", "7", "8"};
        QTest::newRow("modseq ignored") << QByteArray("* SEARCH 3 4 (MODSEQ 917)\r\n") << QStringList{"3", "4"};
    }
    void results()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, found);
        const QStringList got = ImapSearch::foundList(responses(reply));
        QCOMPARE(got, found);
        QCOMPARE(ImapSearch::nothingFound(got), found == QStringList{"0"});
    }
};
ONDREL_TEST_CLASS(TestImapSearch)

#include "tst_imapsearch.moc"
