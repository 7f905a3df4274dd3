#include "AdbProfile.h"
#include "TestMain.h"

#include "store/addressbook/AddressBookEditor.h"
#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/AddressHelpers.h"
#include "store/addressbook/AddressLists.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestAdbFile : public QObject {
    Q_OBJECT
private slots:
    void readsBothLayouts();
    void readsWhatCanBeRead_data();
    void readsWhatCanBeRead();
    void saveWritesCurrentLayoutAndBackup();
    void failedSaveKeepsTheBook();
    void appendKeepsLayout_data();
    void appendKeepsLayout();
    void readAliasesAndEntryEmail();
    void splitAddressList_data();
    void splitAddressList();
    void compareAliases_data();
    void compareAliases();
    void clipboardLines_data();
    void clipboardLines();
    void orderedInsertion();
    void importedAliasesStayUnique();
};

void TestAdbFile::readsBothLayouts()
{
    AddressBook book;
    QVERIFY(readAddressBook(QStringLiteral(ONDREL_TEST_DATA_DIR "/current.adb"), book));
    QCOMPARE(book.title, QStringLiteral("AddressBook for tester"));
    QCOMPARE(book.entries.size(), 2);
    QCOMPARE(book.entries.at(0), (AddressEntry{"ana", "ana@example.org", "Ana Lima", "Porto", "+351 1", "+351 2",
                                               "http://ana.example.org", "friend"}));
    QCOMPARE(book.entries.at(1).comment, QString());

    QVERIFY(readAddressBook(QStringLiteral(ONDREL_TEST_DATA_DIR "/older.adb"), book));
    QCOMPARE(book.version, QStringLiteral("2"));
    QCOMPARE(book.title, QStringLiteral("Old book"));
    QCOMPARE(book.entries.size(), 2);
    // Four lines per entry: alias, e-mail, full name, comment; the rest stays empty.
    QCOMPARE(book.entries.at(0), (AddressEntry{"zed", "zed@example.net", "Zed Zulu", {}, {}, {}, {}, "old comment"}));
    QCOMPARE(book.entries.at(1).alias, QStringLiteral("amy"));

    QVERIFY(!readAddressBook(QStringLiteral(ONDREL_TEST_DATA_DIR "/no-such.adb"), book));
    QVERIFY(book.entries.isEmpty());
}

void TestAdbFile::readsWhatCanBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("lastAlias");
    QTest::addColumn<QString>("lastEmail");

    const QByteArray head = "3.0\r\nT\r\n";
    QTest::newRow("cut-inside-entry") << head + "\r\nann\r\nann@x\r\nAnn\r\n\r\n\r\n\r\n\r\n\r\n\r\nbob\r\nbob@" << 2
                                      << "bob" << "bob@";
    QTest::newRow("cut-after-separator") << head + "\r\nann\r\na@x\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" << 2
                                         << "" << "";
    QTest::newRow("no-final-line-end") << head + "\r\nann\r\na@x" << 1 << "ann" << "a@x";
    QTest::newRow("empty-file") << QByteArray() << 0 << "" << "";
    QTest::newRow("version-only") << QByteArray("3.0") << 0 << "" << "";
    QTest::newRow("lf-only") << QByteArray("3.0\nT\n\nann\nann@x\n\n\n\n\n\n") << 1 << "ann" << "ann@x";
    QTest::newRow("binary-bytes") << head + QByteArray("\r\nx\0y\xff\r\n\x01\x02", 10) << 1
                                  << QString::fromLatin1("x\0y\xff", 4) << QString::fromLatin1("\x01\x02");
    QTest::newRow("latin1-line") << head + "\r\nJos\xe9\r\nj@x\r\n" << 1 << QString::fromLatin1("Jos\xe9") << "j@x";
    QTest::newRow("utf8-line") << head + "\r\nJos\xc3\xa9\r\nj@x\r\n" << 1 << QString::fromUtf8("Jos\xc3\xa9") << "j@x";
    const QByteArray big(1 << 20, 'a');
    QTest::newRow("1MB-line") << head + "\r\n" + big + "\r\nbig@x\r\n" << 1 << QString::fromLatin1(big) << "big@x";
    QTest::newRow("older-cut") << QByteArray("7\r\nT\r\n\r\nold\r\nold@x") << 1 << "old" << "old@x";
}

void TestAdbFile::readsWhatCanBeRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(QString, lastAlias);
    QFETCH(QString, lastEmail);
    AdbProfile p;
    AddressBook book;
    QVERIFY(readAddressBook(p.write(QStringLiteral("x.adb"), bytes), book));
    QCOMPARE(book.entries.size(), entries);
    if (entries) {
        QCOMPARE(book.entries.last().alias, lastAlias);
        QCOMPARE(book.entries.last().email, lastEmail);
    }
}

void TestAdbFile::saveWritesCurrentLayoutAndBackup()
{
    AdbProfile p;
    p.copyData(QStringLiteral("older.adb"), QStringLiteral("old.adb"));
    const QByteArray old = p.read(QStringLiteral("old.adb"));
    QVERIFY(!old.isEmpty());
    p.write(QStringLiteral("old.bak"), "a stale backup");
    AddressBookEditor ed;
    QVERIFY(ed.load(p.dir + QStringLiteral("/old.adb")));
    ed.setModified();
    QVERIFY(ed.save());
    QVERIFY(!ed.isModified());
    QCOMPARE(p.read(QStringLiteral("old.bak")), old);
    QCOMPARE(p.read(QStringLiteral("old.adb")),
             crlf({"3.0", "Old book", "", "zed", "zed@example.net", "Zed Zulu", "", "", "", "", "old comment", "", "amy",
                   "amy@example.net", "Amy Adams", "", "", "", "", ""}));
    // An unmodified book is not written again.
    p.write(QStringLiteral("old.adb"), "3.0\r\nchanged outside\r\n");
    QVERIFY(ed.save());
    QCOMPARE(p.read(QStringLiteral("old.adb")), QByteArray("3.0\r\nchanged outside\r\n"));
    // A field holding a line break cannot shift the following lines.
    AddressEntry e;
    e.alias = QStringLiteral("two\nlines");
    QVERIFY(writeAddressBook(p.dir + QStringLiteral("/nl.adb"), QStringLiteral("T"), {e}));
    QCOMPARE(p.read(QStringLiteral("nl.adb")), crlf({"3.0", "T", "", "two lines", "", "", "", "", "", "", ""}));
}

void TestAdbFile::failedSaveKeepsTheBook()
{
    AdbProfile p;
    const QByteArray old = p.read(QStringLiteral("default.adb"));
    // A ".bak" that cannot be replaced (a folder with a file in it) stops the save before the book is touched.
    QDir(p.dir).mkpath(QStringLiteral("default.bak/inside"));
    AddressBookEditor ed;
    QVERIFY(ed.load(settings().DefaultAddressBookPath));
    ed.setTitle(QStringLiteral("new title"));
    ed.setModified();
    QVERIFY(!ed.save());
    QVERIFY(ed.isModified());
    QCOMPARE(p.read(QStringLiteral("default.adb")), old);
    QCOMPARE(QDir(p.dir).entryList(QDir::Files), (QStringList{"default.adb", "default.sgn"})); // no work file left behind
    // A book in a folder that does not exist cannot be written.
    QVERIFY(!writeAddressBook(p.dir + QStringLiteral("/missing/x.adb"), QStringLiteral("T"), {}));
}

void TestAdbFile::appendKeepsLayout_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray current = QByteArray("3.0\r\nT\r\n\r\nann\r\na@x\r\nAnn\r\nc\r\np\r\nf\r\nu\r\n\xe9t\xe9\r\n");
    QTest::newRow("current") << current
                             << current + "\r\nnew\r\nnew@x.org\r\nNew Name\r\n\r\n\r\n\r\n\r\nhello\r\n";
    QTest::newRow("older") << QByteArray("2\r\nOld\r\n\r\na\r\na@x\r\nA\r\nc\r\n\r\nb\r\nb@x\r\nB\r\n\r\n")
                           << QByteArray("3\r\nOld\r\n\r\na\r\na@x\r\nA\r\nc\r\n\r\nb\r\nb@x\r\nB\r\n\r\n"
                                         "\r\nnew\r\nnew@x.org\r\nNew Name\r\nhello\r\n");
    QTest::newRow("older-last-line-unended") << QByteArray("1\r\nOld\r\n\r\na\r\na@x\r\nA\r\nc")
                                             << QByteArray("2\r\nOld\r\n\r\na\r\na@x\r\nA\r\nc\r\n"
                                                           "\r\nnew\r\nnew@x.org\r\nNew Name\r\nhello\r\n");
    QTest::newRow("empty-file") << QByteArray()
                                << QByteArray("3.0\r\n\r\n\r\nnew\r\nnew@x.org\r\nNew Name\r\n\r\n\r\n\r\n\r\nhello\r\n");
}

void TestAdbFile::appendKeepsLayout()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    AdbProfile p;
    p.write(QStringLiteral("work.adb"), before);
    QVERIFY(AppendAddressEntry(QStringLiteral("work"), QStringLiteral("new"), QStringLiteral("new@x.org"),
                               QStringLiteral("New Name"), QStringLiteral("hello")));
    QCOMPARE(p.read(QStringLiteral("work.adb")), after);
    QVERIFY(!p.exists(QStringLiteral("work.adx"))); // no work file is left
    AddressBook book;
    QVERIFY(readAddressBook(p.dir + QStringLiteral("/work.adb"), book));
    QCOMPARE(book.entries.last(), (AddressEntry{"new", "new@x.org", "New Name", {}, {}, {}, {}, "hello"}));
    QVERIFY(!AppendAddressEntry(QStringLiteral("missing"), QStringLiteral("a"), QString(), QString(), QString()));
    QVERIFY(!p.exists(QStringLiteral("missing.adb")));
}

void TestAdbFile::readAliasesAndEntryEmail()
{
    AdbProfile p;
    AddressBookEditor ed;
    ed.load(settings().DefaultAddressBookPath);
    for (const char *a : {"mike", "Bravo", "alpha"})
        ed.insertOrdered(AddressEntry{a, QString::fromLatin1(a) + "@x", {}, {}, {}, {}, {}, {}});
    QVERIFY(ed.save());
    const QString title = ReadAliases(settings().DefaultAddressBookPath);
    QCOMPARE(title, QStringLiteral("AddressBook for tester"));
    QCOMPARE(addressLists().Title, title);
    QCOMPARE(addressLists().AliasList, ed.aliases());
    QCOMPARE(addressLists().AliasList, (QStringList{"alpha", "Bravo", "mike", "postmaster"}));
    for (int k = 0; k < ed.count(); ++k)
        QCOMPARE(EntryEmail(k + 1), ed.entry(k).email);
    QCOMPARE(EntryEmail(0), QString());
    QCOMPARE(EntryEmail(-3), QString());
    QCOMPARE(EntryEmail(99), QString());
    // A book that cannot be read gives an empty list, not the old one.
    QCOMPARE(ReadAliases(p.dir + QStringLiteral("/gone.adb")), QString());
    QVERIFY(addressLists().AliasList.isEmpty());
}

void TestAdbFile::splitAddressList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one") << "a@x" << QStringList{"a@x"};
    QTest::newRow("two-with-blanks") << " a@x ,   b@y " << QStringList{"a@x", "b@y"};
    QTest::newRow("blanks-inside-dropped") << "a @ x" << QStringList{"a@x"};
    QTest::newRow("two-commas") << "a@x,,b@y" << QStringList{"a@x", "", "b@y"};
    QTest::newRow("trailing-comma") << "a@x," << QStringList{"a@x"};
    QTest::newRow("leading-comma") << ",a@x" << QStringList{"", "a@x"};
    QTest::newRow("only-blanks") << "   " << QStringList{""};
    QTest::newRow("single-char") << "a" << QStringList{"a"};
    QTest::newRow("single-comma") << "," << QStringList{""};
}

void TestAdbFile::splitAddressList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);
    QStringList out{"stale"};
    SplitAddressList(text, out);
    QCOMPARE(out, list);
}

void TestAdbFile::compareAliases_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << "bob" << "bob" << 0;
    QTest::newRow("equal-ignoring-case") << "Bob" << "bOB" << 0;
    QTest::newRow("less") << "alice" << "bob" << -1;
    QTest::newRow("greater") << "carol" << "bob" << 1;
    QTest::newRow("case-does-not-order") << "alice" << "BOB" << -1;
    QTest::newRow("prefix-first") << "bob" << "bobby" << -1;
    QTest::newRow("longer-after") << "bobby" << "BOB" << 1;
    QTest::newRow("empty-first") << "" << "a" << -1;
    QTest::newRow("both-empty") << "" << "" << 0;
    // By code after upper-casing: '_' (95) sorts after 'Z' (90) but '.' (46) before 'A'.
    QTest::newRow("underscore-after-letters") << "a_" << "az" << 1;
    QTest::newRow("dot-before-letters") << "a.b" << "aa" << -1;
}

void TestAdbFile::compareAliases()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(CompareAliases(a, b), result);
    QCOMPARE(CompareAliases(b, a), -result);
}

void TestAdbFile::clipboardLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("eight") << "a\nb\nc\nd\ne\nf\ng\nh" << true;
    QTest::newRow("eight-crlf-and-final-end") << "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n" << true;
    QTest::newRow("seven") << "a\nb\nc\nd\ne\nf\ng" << false;
    QTest::newRow("nine") << "a\nb\nc\nd\ne\nf\ng\nh\ni" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one-line") << "just text" << false;
}

void TestAdbFile::clipboardLines()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const std::optional<AddressEntry> e = AddressBookEditor::fromClipboardText(text);
    QCOMPARE(e.has_value(), accepted);
    if (e)
        QCOMPARE(e->fields(), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h"}));
    // Copying writes a blank for an empty field, and that blank comes back.
    const AddressEntry withEmptyFax{"al", "al@x", "Al", "city", "123", {}, "u", {}};
    const QString copied = AddressBookEditor::clipboardText(withEmptyFax);
    QCOMPARE(copied, QStringLiteral("al\nal@x\nAl\ncity\n123\n \nu\n "));
    QCOMPARE(AddressBookEditor::fromClipboardText(copied)->fax, QStringLiteral(" "));
}

void TestAdbFile::orderedInsertion()
{
    AddressBookEditor ed;
    ed.startNew(QStringLiteral("/nowhere/x.adb"), QStringLiteral("T"));
    QCOMPARE(ed.aliases(), QStringList{"Empty"});
    ed.removeCurrent();
    QCOMPARE(ed.current(), -1);
    QCOMPARE(ed.insertOrdered(AddressEntry::fromFields({"delta"})), 0); // the only entry of an empty book
    QCOMPARE(ed.insertOrdered(AddressEntry::fromFields({"Alpha"})), 0);
    QCOMPARE(ed.insertOrdered(AddressEntry::fromFields({"charlie"})), 1);
    QCOMPARE(ed.insertOrdered(AddressEntry::fromFields({"zulu"})), 3);
    QCOMPARE(ed.insertOrdered(AddressEntry::fromFields({"CHARLIE"})), 1); // before the first alias not less than it
    QCOMPARE(ed.aliases(), (QStringList{"Alpha", "CHARLIE", "charlie", "delta", "zulu"}));
    QVERIFY(ed.hasAlias(QStringLiteral("ZULU")));
    ed.setCurrent(4);
    ed.removeCurrent();
    QCOMPARE(ed.current(), 3); // the new last one
    ed.setCurrent(1);
    ed.removeCurrent();
    QCOMPARE(ed.entry(ed.current()).alias, QStringLiteral("charlie")); // the one that followed
}

void TestAdbFile::importedAliasesStayUnique()
{
    AddressBookEditor ed;
    ed.startNew(QStringLiteral("/nowhere/x.adb"), QStringLiteral("T"));
    ed.setEntry(0, AddressEntry::fromFields({"ann", "ann@x"}));
    ed.setModified(false);
    const QList<AddressEntry> cards{AddressEntry::fromFields({"ANN", "ANN@X"}), // the same contact again
                                    AddressEntry::fromFields({"ann", "other@x"}), AddressEntry::fromFields({"ann 3", "t@x"}),
                                    AddressEntry::fromFields({"Ann", "third@x"}), AddressEntry::fromFields({"bob", "b@x"}),
                                    AddressEntry::fromFields({"bob", "b@x"})};
    QCOMPARE(ed.addEntries(cards), 4);
    QCOMPARE(ed.aliases(), (QStringList{"ann", "ann 2", "ann 3", "Ann 4", "bob"}));
    QVERIFY(ed.isModified());
    ed.setModified(false);
    QCOMPARE(ed.addEntries(cards), 0);
    QVERIFY(!ed.isModified());

    // On a book in file order (not sorted), an import gives the list that inserting one by one gives.
    AdbProfile p;
    const QString path = p.write(QStringLiteral("unsorted.adb"),
                                 crlf({"3.0", "T", "", "mike", "", "", "", "", "", "", "", "", "alpha", "", "", "", "",
                                       "", "", "", "", "Zed", "", "", "", "", "", "", "", "", "carl"}));
    AddressBookEditor merged, oneByOne;
    QVERIFY(merged.load(path) && oneByOne.load(path));
    QCOMPARE(merged.aliases(), (QStringList{"mike", "alpha", "Zed", "carl"}));
    QList<AddressEntry> incoming;
    for (const char *a : {"nancy", "Bob", "aaron", "zz", "mila", "a", "zed 9", "Carla", "b"})
        incoming << AddressEntry::fromFields({QString::fromLatin1(a)});
    QCOMPARE(merged.addEntries(incoming), incoming.size());
    for (const AddressEntry &e : incoming)
        oneByOne.insertOrdered(e);
    QCOMPARE(merged.aliases(), oneByOne.aliases());
}

ONDREL_TEST_CLASS(TestAdbFile)
#include "tst_adbfile.moc"
