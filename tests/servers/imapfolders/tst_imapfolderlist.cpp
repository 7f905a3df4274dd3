#include "ImapReplies.h"
#include "TestMain.h"

#include "servers/imap/ImapFolderTexts.h"
#include "servers/imap/ImapFolders.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test::imapfolders;

Q_DECLARE_METATYPE(ImapFolder)

class TestImapFolderList : public QObject {
    Q_OBJECT
private slots:
    void listLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("delimiter");
        QTest::addColumn<bool>("selectable");
        // Dovecot marks every folder with a children attribute.
        QTest::newRow("dovecot leaf") << QByteArray("* LIST (\\HasNoChildren) \"/\" Drafts") << true
                                      << QStringLiteral("Drafts") << QByteArray("/") << true;
        QTest::newRow("dovecot parent") << QByteArray("* LIST (\\HasChildren) \"/\" Work") << true
                                        << QStringLiteral("Work") << QByteArray("/") << true;
        QTest::newRow("noselect parent") << QByteArray("* LIST (\\Noselect \\HasChildren) \"/\" Archive") << true
                                         << QStringLiteral("Archive") << QByteArray("/") << false;
        QTest::newRow("noselect, other case") << QByteArray("* LIST (\\NOSELECT) \"/\" Archive") << true
                                              << QStringLiteral("Archive") << QByteArray("/") << false;
        QTest::newRow("nonexistent") << QByteArray("* LIST (\\NonExistent \\HasChildren) \"/\" Gone") << true
                                     << QStringLiteral("Gone") << QByteArray("/") << false;
        QTest::newRow("two attributes") << QByteArray("* LIST (\\Marked \\HasNoChildren) \"/\" Two") << true
                                        << QStringLiteral("Two") << QByteArray("/") << true;
        QTest::newRow("no attributes") << QByteArray("* LIST () \"/\" Bare") << true
                                       << QStringLiteral("Bare") << QByteArray("/") << true;
        QTest::newRow("special use") << QByteArray("* LIST (\\Sent \\HasNoChildren) \".\" INBOX.Sent") << true
                                     << QStringLiteral("INBOX.Sent") << QByteArray(".") << true;
        QTest::newRow("quoted with blanks") << QByteArray("* LIST (\\HasNoChildren) \"/\" \"Old mail/2024 work\"") << true
                                            << QStringLiteral("Old mail/2024 work") << QByteArray("/") << true;
        QTest::newRow("quoted with escapes") << QByteArray("* LIST () \"/\" \"say \\\"hi\\\" \\\\o\"") << true
                                             << QStringLiteral("say \"hi\" \\o") << QByteArray("/") << true;
        QTest::newRow("literal") << QByteArray("* LIST (\\HasNoChildren) \"/\" {14}\r\nLiteral \"name\"\r\n") << true
                                 << QStringLiteral("Literal \"name\"") << QByteArray("/") << true;
        QTest::newRow("modified UTF-7") << QByteArray("* LIST (\\HasNoChildren) \"/\" \"Entw&APw-rfe alt\"") << true
                                        << QStringLiteral("Entwürfe alt") << QByteArray("/") << true;
        QTest::newRow("flat name space") << QByteArray("* LIST (\\NoInferiors) NIL flat") << true
                                         << QStringLiteral("flat") << QByteArray() << true;
        QTest::newRow("backslash delimiter") << QByteArray("* LIST () \"\\\\\" \"a\\\\b\"") << true
                                             << QStringLiteral("a\\b") << QByteArray("\\") << true;
        QTest::newRow("number as name") << QByteArray("* LIST () \"/\" 2024") << true
                                        << QStringLiteral("2024") << QByteArray("/") << true;
        QTest::newRow("extended data") << QByteArray("* LIST () \"/\" x (\"CHILDINFO\" (\"SUBSCRIBED\"))") << true
                                       << QStringLiteral("x") << QByteArray("/") << true;
        QTest::newRow("lsub") << QByteArray("* LSUB () \".\" news.local") << true
                              << QStringLiteral("news.local") << QByteArray(".") << true;
        QTest::newRow("imap2 mailbox") << QByteArray("* MAILBOX ~/mail/work") << true
                                       << QStringLiteral("~/mail/work") << QByteArray() << true;
        QTest::newRow("exists is no folder") << QByteArray("* 3 EXISTS") << false << QString() << QByteArray() << false;
        QTest::newRow("status is no folder") << QByteArray("* OK [ALERT] LIST soon") << false << QString() << QByteArray()
                                             << false;
        QTest::newRow("no name") << QByteArray("* LIST () \"/\"") << false << QString() << QByteArray() << false;
        QTest::newRow("empty name") << QByteArray("* LIST () \"/\" \"\"") << false << QString() << QByteArray() << false;
        QTest::newRow("attributes not a list") << QByteArray("* LIST \\Marked \"/\" x") << false << QString()
                                               << QByteArray() << false;
    }
    void listLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, parsed);
        const auto f = ImapFolders::parseFolder(response(line));
        QCOMPARE(f.has_value(), parsed);
        if (!parsed)
            return;
        QFETCH(QString, name);
        QFETCH(QByteArray, delimiter);
        QFETCH(bool, selectable);
        QCOMPARE(f->name.text, name);
        QCOMPARE(f->delimiter, delimiter);
        QCOMPARE(f->selectable(), selectable);
    }

    // What Dovecot answers to list "~/mail/" * and to list "" *: every selectable folder
    // is in the box, relative to the prefix, INBOX once and first.
    void folderBox_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("under ~/mail/")
            << QByteArray("* LIST (\\HasNoChildren) \"/\" ~/mail/inbox\r\n"
                          "* LIST (\\HasNoChildren) \"/\" ~/mail/Drafts\r\n"
                          "* LIST (\\Noselect \\HasChildren) \"/\" ~/mail/Archive\r\n"
                          "* LIST (\\NoInferiors) \"/\" ~/mail/Archive/2023\r\n"
                          "* LIST (\\Marked \\HasNoChildren) \"/\" \"~/mail/With blanks\"\r\n"
                          "* LIST (\\NoInferiors) \"/\" ~/mail/Entw&APw-rfe\r\n")
            << QByteArray("~/mail/")
            << QStringList{"INBOX", "Drafts", "Archive/2023", "With blanks", "Entwürfe"};
        QTest::newRow("top level")
            << QByteArray("* LIST (\\NoInferiors) \"/\" Drafts\r\n"
                          "* LIST (\\HasNoChildren) \"/\" INBOX\r\n"
                          "* LIST (\\NoInferiors) \"/\" {11}\r\nSent things\r\n"
                          "* LIST (\\NoInferiors) \"/\" Drafts\r\n")
            << QByteArray() << QStringList{"INBOX", "Drafts", "Sent things"};
        QTest::newRow("imap2 find all.mailboxes")
            << QByteArray("* MAILBOX ~/mail/.\r\n* MAILBOX ~/mail/..\r\n* MAILBOX ~/mail/work\r\n"
                          "* MAILBOX ~/mail/\r\n")
            << QByteArray("~/mail/") << QStringList{"INBOX", "work"};
        QTest::newRow("outside the prefix kept whole")
            << QByteArray("* LIST () \"/\" ~/mail/a\r\n* LIST () \"/\" elsewhere/b\r\n") << QByteArray("~/mail/")
            << QStringList{"INBOX", "a", "elsewhere/b"};
        QTest::newRow("only inbox") << QByteArray("* LIST (\\HasNoChildren) \"/\" INBOX\r\n") << QByteArray("x/")
                                    << QStringList{"INBOX"};
        QTest::newRow("nothing") << QByteArray() << QByteArray("x/") << QStringList{"INBOX"};
    }
    void folderBox()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, prefix);
        QFETCH(QStringList, items);
        const ImapFolderList list = ImapFolderList::build(responses(reply), prefix);
        QCOMPARE(list.items(), items);
        QCOMPARE(list.onlyInbox(), items.size() == 1);
    }

    // Many folders and long names: the list is whole, the menus hold the first 51.
    void manyLongFolders()
    {
        QByteArray reply;
        const QByteArray longName(300, 'n');
        reply += "* LIST () \"/\" " + longName + "\r\n";
        for (int i = 0; i < 250; ++i)
            reply += "* LIST (\\HasNoChildren) \"/\" \"Folder " + QByteArray::number(i) + "\"\r\n";
        const ImapFolderList list = ImapFolderList::build(responses(reply), {});
        QCOMPARE(list.items().size(), 252);
        QCOMPARE(list.items().at(1), QString::fromLatin1(longName));
        QCOMPARE(list.items().last(), QStringLiteral("Folder 249"));
        QCOMPARE(list.menuItems().size(), 51);
        QCOMPARE(list.menuItems(), list.items().mid(0, 51));
    }

    // Commands name a listed folder as the server spelled it, a typed one in modified UTF-7 after the prefix.
    void wireNames()
    {
        const ImapFolderList list = ImapFolderList::build(
            responses("* LIST () \"/\" ~/mail/Entw&APw-rfe\r\n* LIST () \"/\" {8}\r\n~/mail/\xe9\r\n"
                      "* LIST () \"/\" other/x\r\n"),
            "~/mail/");
        QCOMPARE(list.items(), (QStringList{"INBOX", "Entwürfe", QStringLiteral("\uFFFD"), "other/x"}));
        QCOMPARE(list.wireName("INBOX"), QByteArray("INBOX"));
        QCOMPARE(list.wireName("Entwürfe"), QByteArray("~/mail/Entw&APw-rfe"));
        QCOMPARE(list.wireName(QStringLiteral("\uFFFD")), QByteArray("~/mail/\xe9"));
        QCOMPARE(list.wireName("other/x"), QByteArray("other/x"));
        QCOMPARE(list.wireName("Neue Ordner ä"), QByteArray("~/mail/Neue Ordner &AOQ-"));
    }

    void boxFollowsCommands()
    {
        ImapFolderList list = ImapFolderList::build(responses("* LIST () \"/\" a\r\n* LIST () \"/\" b\r\n"), {});
        list.add("c d");
        list.add("a");
        list.rename("b", "B 2");
        list.remove("a");
        list.remove("INBOX");
        QCOMPARE(list.items(), (QStringList{"INBOX", "B 2", "c d"}));
        QCOMPARE(list.wireName("B 2"), QByteArray("B 2"));
    }

    // A rename takes the folders under the old name along (old name + delimiter begins
    // theirs); a name that merely begins with the old one stays.
    void renameTakesChildren_data()
    {
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("childWire");
        const QByteArray slash = "* LIST () \"/\" ~/mail/Projects\r\n* LIST () \"/\" ~/mail/Projects/2026\r\n"
                                 "* LIST () \"/\" ~/mail/Projects/2026/Q&APw-\r\n* LIST () \"/\" ~/mail/ProjectsOld\r\n";
        QTest::newRow("slash") << slash << QStringLiteral("Projects") << QStringLiteral("Work")
                               << QStringList{"INBOX", "Work", "Work/2026", "Work/2026/Qü", "ProjectsOld"}
                               << QByteArray("~/mail/Work/2026");
        QTest::newRow("middle level") << slash << QStringLiteral("Projects/2026") << QStringLiteral("Projects/2027")
                                      << QStringList{"INBOX", "Projects", "Projects/2027", "Projects/2027/Qü", "ProjectsOld"}
                                      << QByteArray("~/mail/Projects/2027");
        QTest::newRow("dot") << QByteArray("* LIST () \".\" ~/mail/A\r\n* LIST () \".\" ~/mail/A.b\r\n* LIST () \".\" ~/mail/A/c\r\n")
                             << QStringLiteral("A") << QStringLiteral("Z") << QStringList{"INBOX", "Z", "Z.b", "A/c"} << QByteArray("~/mail/Z.b");
        QTest::newRow("flat name space") << QByteArray("* LIST () NIL ~/mail/A\r\n* LIST () NIL ~/mail/A/b\r\n")
                                         << QStringLiteral("A") << QStringLiteral("Z") << QStringList{"INBOX", "Z", "A/b"} << QByteArray("~/mail/A/b");
        QTest::newRow("noselect parent") << QByteArray("* LIST (\\Noselect) \"/\" ~/mail/P\r\n* LIST () \"/\" ~/mail/P/c\r\n")
                                         << QStringLiteral("P") << QStringLiteral("Q") << QStringList{"INBOX", "Q/c"} << QByteArray("~/mail/Q/c");
    }
    void renameTakesChildren()
    {
        QFETCH(QByteArray, listed);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, items);
        QFETCH(QByteArray, childWire);
        ImapFolderList list = ImapFolderList::build(responses(listed), "~/mail/");
        list.rename(from, to);
        QCOMPARE(list.items(), items);
        QCOMPARE(list.wireName(items.at(qMin(2, int(items.size()) - 1))), childWire);
    }

    // Folders made in this session take the listed delimiter, so a later rename takes them too.
    void renameTakesAddedChildren()
    {
        ImapFolderList list = ImapFolderList::build(responses("* LIST () \"/\" INBOX\r\n"), {});
        list.add("P");
        list.add("P/x");
        list.rename("P", "Q");
        QCOMPARE(list.items(), (QStringList{"INBOX", "Q", "Q/x"}));
        QCOMPARE(list.wireName("Q/x"), QByteArray("Q/x"));
    }

    void namespaces_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QByteArrayList>("prefixes");
        QTest::newRow("dovecot") << QByteArray("* NAMESPACE ((\"\" \"/\")) NIL NIL") << true << QByteArrayList{""};
        QTest::newRow("inbox dot") << QByteArray("* NAMESPACE ((\"INBOX.\" \".\")) NIL ((\"#shared.\" \".\"))")
                                   << true << QByteArrayList{"INBOX."};
        QTest::newRow("two personal, extension")
            << QByteArray("* NAMESPACE ((\"\" \"/\")(\"#mh/\" \"/\" \"X-PARAM\" (\"FLAG1\"))) NIL NIL") << true
            << QByteArrayList{"", "#mh/"};
        QTest::newRow("literal prefix") << QByteArray("* NAMESPACE (({5}\r\nMail/ \"/\")) NIL NIL") << true
                                        << QByteArrayList{"Mail/"};
        QTest::newRow("no personal") << QByteArray("* NAMESPACE NIL NIL ((\"Public/\" \"/\"))") << true
                                     << QByteArrayList{};
        QTest::newRow("malformed") << QByteArray("* NAMESPACE ((x \"/\")) NIL NIL") << false << QByteArrayList{};
        QTest::newRow("other response") << QByteArray("* LIST () \"/\" x") << false << QByteArrayList{};
    }
    void namespaces()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, parsed);
        QFETCH(QByteArrayList, prefixes);
        const auto ns = ImapFolders::parsePersonalNamespaces(response(line));
        QCOMPARE(ns.has_value(), parsed);
        if (!parsed)
            return;
        QByteArrayList got;
        for (const ImapNamespace &n : *ns)
            got.append(n.prefix.wire);
        QCOMPARE(got, prefixes);
    }

    void prefixFallback_data()
    {
        QTest::addColumn<QByteArray>("configured");
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<QByteArray>("namespaceLine"); // empty: the server has no NAMESPACE
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("fellBack");
        QTest::newRow("setting lists folders") << QByteArray("~/mail/") << QByteArray("* LIST () \"/\" ~/mail/x\r\n")
                                               << QByteArray("* NAMESPACE ((\"\" \"/\")) NIL NIL")
                                               << QByteArray("~/mail/") << false;
        QTest::newRow("empty, personal namespace")
            << QByteArray("~/mail/") << QByteArray("* LIST () \"/\" INBOX\r\n")
            << QByteArray("* NAMESPACE ((\"INBOX.\" \".\")) NIL NIL") << QByteArray("INBOX.") << true;
        QTest::newRow("empty, top namespace") << QByteArray("no/such/") << QByteArray()
                                              << QByteArray("* NAMESPACE ((\"\" \"/\")) NIL NIL") << QByteArray()
                                              << true;
        QTest::newRow("empty, no NAMESPACE") << QByteArray("~/mail/") << QByteArray() << QByteArray() << QByteArray()
                                             << true;
        QTest::newRow("already at the namespace") << QByteArray() << QByteArray()
                                                  << QByteArray("* NAMESPACE ((\"\" \"/\")) NIL NIL") << QByteArray()
                                                  << false;
    }
    void prefixFallback()
    {
        QFETCH(QByteArray, configured);
        QFETCH(QByteArray, listed);
        QFETCH(QByteArray, namespaceLine);
        QFETCH(QByteArray, prefix);
        QFETCH(bool, fellBack);
        std::optional<QList<ImapNamespace>> ns;
        if (!namespaceLine.isEmpty())
            ns = ImapFolders::parsePersonalNamespaces(response(namespaceLine));
        const ImapPrefixChoice c = choosePrefix(configured, ImapFolderList::build(responses(listed), configured), ns);
        QCOMPARE(c.prefix, prefix);
        QCOMPARE(c.fellBack, fellBack);
    }

    void listCommands()
    {
        ImapCommandBuilder b;
        TaggedCommand c = ImapFolders::listCommand(1, "~/mail/");
        QCOMPARE(c.text, QByteArray("list \"~/mail/\" *"));
        c = ImapFolders::listCommand(0, "~/mail/");
        QCOMPARE(c.text, QByteArray("find all.mailboxes \"~/mail/*\""));
        c = ImapFolders::listCommand(1, "");
        QCOMPARE(c.text, QByteArray("list \"\" *"));
    }

    void replyTexts_data()
    {
        using F = ImapFolderTexts::FolderCommand;
        using O = TaggedCommand::Outcome;
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("create ok") << int(F::Create) << int(O::Ok) << QStringLiteral("Folder created!");
        QTest::newRow("create no") << int(F::Create) << int(O::No) << QStringLiteral("I can not create the folder!");
        QTest::newRow("create bad") << int(F::Create) << int(O::Bad) << QStringLiteral("Bad command!");
        QTest::newRow("delete ok") << int(F::Delete) << int(O::Ok) << QStringLiteral("Folder deleted!");
        QTest::newRow("delete no") << int(F::Delete) << int(O::No) << QStringLiteral("I can not delete the folder!");
        QTest::newRow("delete bad") << int(F::Delete) << int(O::Bad) << QStringLiteral("Bad command!");
        QTest::newRow("rename ok") << int(F::Rename) << int(O::Ok) << QStringLiteral("Folder renamed!");
        QTest::newRow("rename no") << int(F::Rename) << int(O::No) << QStringLiteral("I can not rename the folder!");
        QTest::newRow("rename bad") << int(F::Rename) << int(O::Bad) << QStringLiteral("Bad command!");
        QTest::newRow("lost") << int(F::Rename) << int(O::Lost) << QString();
    }
    void replyTexts()
    {
        QFETCH(int, command);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QCOMPARE(ImapFolderTexts::replyText(ImapFolderTexts::FolderCommand(command), TaggedCommand::Outcome(outcome)),
                 text);
    }
};
ONDREL_TEST_CLASS(TestImapFolderList)

#include "tst_imapfolderlist.moc"
