#include "AdbWindowProfile.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "store/addressbook/AddressBookFile.h"
#include "store/windows/addressbook/TFAddressBook.h"
#include "store/addressbook/VCard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// Types into an edit as the user would.
void type(QLineEdit *e, const QString &text)
{
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, text);
}

AddressBook bookFile(const QString &path)
{
    AddressBook b;
    readAddressBook(path, b);
    return b;
}

} // namespace

class TestAddressBookWindow : public QObject {
    Q_OBJECT
private slots:
    void opensCollapsedOnTheCurrentBook();
    void addInsertsInOrderAndRefusesDuplicates();
    void deleteEntries();
    void deleteWholeBook();
    void newBookAndOk();
    void switchSavesTheShownEntry();
    void olderLayoutSavedAsCurrentWithBackup();
    void cancelAsksWhenModified();
    void copyAndPaste();
    void untouchedLongFieldSurvives();
    void failedSaveKeepsWindowOpen();
    void vCardImportAndExport();
};

void TestAddressBookWindow::opensCollapsedOnTheCurrentBook()
{
    AdbWindowProfile p;
    p.copyData(QStringLiteral("current.adb"), QStringLiteral("Work.adb"));
    settings().AddressBookNames = {QStringLiteral("default"), QStringLiteral("Work")};
    settings().DefaultAddressBookPath = p.dir + QStringLiteral("/WORK.adb"); // a path that is gone
    ScriptedDialogs dialogs;
    TFAddressBook w;
    // A missing current book falls back to the default one.
    QCOMPARE(settings().DefaultAddressBookPath, p.dir + QStringLiteral("/default.adb"));
    QCOMPARE(w.CBAddressBook->currentText(), QStringLiteral("default"));
    QCOMPARE(rows(w.LBAlias), QStringList{"postmaster"});
    QCOMPARE(w.LBAlias->currentRow(), 0);
    QCOMPARE(w.ETitle->text(), QStringLiteral("AddressBook for tester"));
    QCOMPARE(w.EEmail->text(), QStringLiteral("postmaster@localhost"));
    QCOMPARE(w.windowTitle(), QStringLiteral("AddressBook"));
    QCOMPARE(w.BMore->text(), QStringLiteral("+"));
    QVERIFY(!w.EFax->isVisibleTo(&w));
    QVERIFY(w.EFullName->isVisibleTo(&w));
    w.BMore->click();
    QCOMPARE(w.BMore->text(), QStringLiteral("-"));
    QVERIFY(w.EFax->isVisibleTo(&w) && w.EComm->isVisibleTo(&w) && w.EPostal->isVisibleTo(&w));
    w.BMore->click();
    QVERIFY(!w.EURL->isVisibleTo(&w));
    QVERIFY(!w.editor().isModified());
    QVERIFY(dialogs.shown.isEmpty());

    // The current book is matched in the list without regard to case.
    settings().AddressBookNames = {QStringLiteral("default"), QStringLiteral("work")};
    p.copyData(QStringLiteral("current.adb"), QStringLiteral("WORK.adb"));
    settings().DefaultAddressBookPath = p.dir + QStringLiteral("/WORK.adb");
    TFAddressBook w2;
    QCOMPARE(w2.CBAddressBook->currentIndex(), 1);
    QCOMPARE(rows(w2.LBAlias), (QStringList{"ana", "bob"}));
}

void TestAddressBookWindow::addInsertsInOrderAndRefusesDuplicates()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("default.adb"),
            crlf({"3.0", "T", "", "alpha", "a@x", "", "", "", "", "", "", "", "delta", "d@x", "", "", "", "", "", ""}));
    ScriptedDialogs dialogs;
    TFAddressBook w;
    dialogs.answerText(QStringLiteral("Charlie"));
    w.BAddAddress->click();
    QCOMPARE(rows(w.LBAlias), (QStringList{"alpha", "Charlie", "delta"}));
    QCOMPARE(w.LBAlias->currentRow(), 1);
    QCOMPARE(w.EAlias->text(), QStringLiteral("Charlie"));
    QCOMPARE(w.EEmail->text(), QString());
    QVERIFY(w.editor().isModified());
    // The same alias in capitals is refused and asked again; an empty answer ends.
    dialogs.clear();
    dialogs.answerText(QStringLiteral("CHARLIE"));
    dialogs.answerText(QString());
    w.MIAddAddress->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"This alias is already in the AddressBook. Please, choose another."});
    QCOMPARE(dialogs.questions(), (QStringList{"Aliases:", "Aliases:"}));
    QCOMPARE(w.LBAlias->count(), 3);
    // Cancel ends too; the Insert key adds.
    dialogs.clear();
    dialogs.answerCancel();
    QTest::keyClick(w.LBAlias, Qt::Key_Insert);
    QCOMPARE(dialogs.questions(), QStringList{"Aliases:"});
    QCOMPARE(w.LBAlias->count(), 3);
    dialogs.answerText(QStringLiteral("zulu"));
    QTest::keyClick(w.LBAlias, Qt::Key_Insert);
    QCOMPARE(rows(w.LBAlias).last(), QStringLiteral("zulu"));
}

void TestAddressBookWindow::deleteEntries()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("default.adb"), crlf({"3.0", "T", "", "a", "a@x", "", "", "", "", "", "", "", "b", "b@x",
                                                 "", "", "", "", "", "", "", "c", "c@x", "", "", "", "", "", ""}));
    ScriptedDialogs dialogs;
    TFAddressBook w;
    w.LBAlias->setCurrentRow(1);
    QCOMPARE(w.EEmail->text(), QStringLiteral("b@x"));
    w.MIDeleteAddress->trigger();
    QCOMPARE(rows(w.LBAlias), (QStringList{"a", "c"}));
    QCOMPARE(w.EAlias->text(), QStringLiteral("c")); // the entry that followed
    QTest::keyClick(w.LBAlias, Qt::Key_Delete);
    QCOMPARE(rows(w.LBAlias), QStringList{"a"});
    QCOMPARE(w.EAlias->text(), QStringLiteral("a")); // the new last one
    QVERIFY(dialogs.shown.isEmpty()); // no question while more than one entry is left
    QVERIFY(w.editor().isModified());
}

void TestAddressBookWindow::deleteWholeBook()
{
    AdbWindowProfile p;
    p.write(QStringLiteral("aaa.adb"), crlf({"3.0", "A", "", "x", "x@a", "", "", "", "", "", ""}));
    p.write(QStringLiteral("mine.adb"), crlf({"3.0", "Mine", "", "only", "o@x", "", "", "", "", "", ""}));
    settings().AddressBookNames = {QStringLiteral("aaa"), QStringLiteral("default"), QStringLiteral("mine")};
    settings().DefaultAddressBookPath = p.dir + QStringLiteral("/mine.adb");
    ScriptedDialogs dialogs;
    TFAddressBook w;
    QCOMPARE(w.CBAddressBook->currentText(), QStringLiteral("mine"));
    // No keeps everything.
    dialogs.answer(Dialogs::Answer::No);
    w.MIDeleteAddress->trigger();
    QCOMPARE(dialogs.questions(), QStringList{"You are going to delete this address book. Are you sure?"});
    QCOMPARE(dialogs.questionKinds, QList<Dialogs::Kind>{Dialogs::Kind::Warning});
    QVERIFY(p.exists(QStringLiteral("mine.adb")));
    // Yes deletes the file; the book listed before it is shown.
    dialogs.answer(Dialogs::Answer::Yes);
    w.MIDeleteAddress->trigger();
    QVERIFY(!p.exists(QStringLiteral("mine.adb")));
    QCOMPARE(settings().AddressBookNames, (QStringList{"aaa", "default"}));
    QCOMPARE(w.CBAddressBook->count(), 2);
    QCOMPARE(w.CBAddressBook->currentText(), QStringLiteral("default"));
    QCOMPARE(settings().DefaultAddressBookPath, p.dir + QStringLiteral("/default.adb"));
    QCOMPARE(rows(w.LBAlias), QStringList{"postmaster"});
    QVERIFY(!w.editor().isModified());
    // The default book is refused.
    dialogs.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    w.MIDeleteAddress->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"You can not delete the default one!"});
    QVERIFY(p.exists(QStringLiteral("default.adb")));
    // The first book listed gives way to the one after it.
    w.CBAddressBook->setCurrentIndex(0);
    QCOMPARE(rows(w.LBAlias), QStringList{"x"});
    dialogs.answer(Dialogs::Answer::Yes);
    w.MIDeleteAddress->trigger();
    QVERIFY(!p.exists(QStringLiteral("aaa.adb")));
    QCOMPARE(w.CBAddressBook->currentText(), QStringLiteral("default"));
    QCOMPARE(settings().AddressBookNames, QStringList{"default"});
}

void TestAddressBookWindow::newBookAndOk()
{
    AdbWindowProfile p;
    ScriptedDialogs dialogs;
    QPointer<TFAddressBook> w = new TFAddressBook;
    w->show();
    // Bad names: empty, a listed one in another case, one holding a path character.
    for (const char *bad : {"", "DEFAULT", "a/b", "x:y"}) {
        dialogs.clear();
        dialogs.answerText(QString::fromLatin1(bad));
        w->MINewAddressbook->trigger();
        QCOMPARE(dialogs.messages(), QStringList{"Invalid name!"});
    }
    dialogs.clear();
    dialogs.answerCancel();
    w->MINewAddressbook->trigger();
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(w->CBAddressBook->count(), 1);

    // The shown book is saved first when modified.
    type(w->EFullName, QStringLiteral("Postmaster General"));
    dialogs.answerText(QStringLiteral("sales"));
    w->MINewAddressbook->trigger();
    QCOMPARE(bookFile(p.dir + QStringLiteral("/default.adb")).entries.at(0).fullName,
             QStringLiteral("Postmaster General"));
    QCOMPARE(settings().AddressBookNames, (QStringList{"default", "SALES"}));
    QCOMPARE(w->CBAddressBook->currentText(), QStringLiteral("SALES"));
    QCOMPARE(w->ETitle->text(), QStringLiteral("New AddressBook for tester"));
    QCOMPARE(rows(w->LBAlias), QStringList{"Empty"});
    QVERIFY(w->editor().isModified());
    QVERIFY(!p.exists(QStringLiteral("SALES.adb"))); // written at the next save

    type(w->EEmail, QStringLiteral("sales@example.com"));
    w->BOk->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(p.read(QStringLiteral("SALES.adb")),
             crlf({"3.0", "New AddressBook for tester", "", "Empty", "sales@example.com", "", "", "", "", "", ""}));
    QCOMPARE(settings().DefaultAddressBookPath, p.dir + QStringLiteral("/SALES.adb"));
    QCOMPARE(settings().DefAddressBook, 1);
    QCOMPARE(p.main.received, QList<int>{WM::RefreshLists});
}

void TestAddressBookWindow::switchSavesTheShownEntry()
{
    AdbWindowProfile p;
    p.copyData(QStringLiteral("current.adb"), QStringLiteral("work.adb"));
    settings().AddressBookNames = {QStringLiteral("default"), QStringLiteral("work")};
    ScriptedDialogs dialogs;
    TFAddressBook w;
    type(w.EAlias, QStringLiteral("boss"));
    QCOMPARE(rows(w.LBAlias), QStringList{"postmaster"}); // the list follows when the entry is stored
    w.CBAddressBook->setCurrentIndex(1);
    QCOMPARE(bookFile(p.dir + QStringLiteral("/default.adb")).aliases(), QStringList{"boss"});
    QVERIFY(p.exists(QStringLiteral("default.bak")));
    QCOMPARE(rows(w.LBAlias), (QStringList{"ana", "bob"}));
    QCOMPARE(w.EAlias->text(), QStringLiteral("ana"));
    QCOMPARE(settings().DefaultAddressBookPath, p.dir + QStringLiteral("/work.adb"));
    QCOMPARE(settings().DefAddressBook, 1);
    QVERIFY(!w.editor().isModified());
    // Clicking another row stores the shown entry and its alias row.
    type(w.EAlias, QStringLiteral("anabela"));
    w.LBAlias->setCurrentRow(1);
    QCOMPARE(rows(w.LBAlias), (QStringList{"anabela", "bob"}));
    QCOMPARE(w.EAlias->text(), QStringLiteral("bob"));
    QVERIFY(w.editor().isModified());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestAddressBookWindow::olderLayoutSavedAsCurrentWithBackup()
{
    AdbWindowProfile p;
    const QString path = p.copyData(QStringLiteral("older.adb"), QStringLiteral("old.adb"));
    const QByteArray before = p.read(QStringLiteral("old.adb"));
    settings().AddressBookNames = {QStringLiteral("default"), QStringLiteral("old")};
    settings().DefaultAddressBookPath = path;
    ScriptedDialogs dialogs;
    QPointer<TFAddressBook> w = new TFAddressBook;
    w->show();
    QCOMPARE(w->EPostal->text(), QString());
    QCOMPARE(w->EComm->text(), QStringLiteral("old comment"));
    w->toggleMore();
    type(w->EPhone, QStringLiteral("555"));
    w->MIClose->trigger();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(p.read(QStringLiteral("old.bak")), before);
    const AddressBook saved = bookFile(path);
    QCOMPARE(saved.version, QStringLiteral("3.0"));
    QCOMPARE(saved.entries.at(0), (AddressEntry{"zed", "zed@example.net", "Zed Zulu", {}, "555", {}, {}, "old comment"}));
    QCOMPARE(saved.entries.at(1).alias, QStringLiteral("amy"));
    QCOMPARE(p.read(QStringLiteral("old.adb")).count("\r\n"), 2 + 2 * 9);
}

void TestAddressBookWindow::cancelAsksWhenModified()
{
    AdbWindowProfile p;
    const QByteArray before = p.read(QStringLiteral("default.adb"));
    ScriptedDialogs dialogs;
    QPointer<TFAddressBook> w = new TFAddressBook;
    w->show();
    type(w->ETitle, QStringLiteral("changed"));
    dialogs.answer(Dialogs::Answer::No);
    w->BClose->click();
    QCOMPARE(dialogs.questions(), QStringList{"There are modifications. Are you sure?"});
    QVERIFY(w->isVisible());
    // The close box asks the same.
    dialogs.answer(Dialogs::Answer::Yes);
    w->close();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(dialogs.questions().size(), 2);
    QCOMPARE(p.read(QStringLiteral("default.adb")), before);
    QVERIFY(p.main.received.isEmpty());
    // Unmodified: no question.
    dialogs.clear();
    w = new TFAddressBook;
    w->show();
    w->BClose->click();
    QTRY_VERIFY(w.isNull());
    QVERIFY(dialogs.shown.isEmpty());
    // A new book left unwritten is not kept in the lists.
    w = new TFAddressBook;
    w->show();
    dialogs.answerText(QStringLiteral("temp"));
    w->MINewAddressbook->trigger();
    QCOMPARE(settings().AddressBookNames, (QStringList{"default", "TEMP"}));
    dialogs.answer(Dialogs::Answer::Yes);
    w->BClose->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(settings().AddressBookNames, QStringList{"default"});
    QCOMPARE(settings().DefaultAddressBookPath, p.dir + QStringLiteral("/default.adb"));
    QVERIFY(!p.exists(QStringLiteral("TEMP.adb")));
}

void TestAddressBookWindow::copyAndPaste()
{
    AdbWindowProfile p;
    p.copyData(QStringLiteral("current.adb"), QStringLiteral("default.adb"));
    ScriptedDialogs dialogs;
    TFAddressBook w;
    w.LBAlias->setCurrentRow(0);
    type(w.EFax, QString()); // ana without a fax
    w.MICopy->trigger();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, QStringLiteral("ana\nana@example.org\nAna Lima\nPorto\n+351 1\n \nhttp://ana.example.org\nfriend"));
    w.LBAlias->setCurrentRow(1);
    w.MIPaste->trigger();
    QCOMPARE(rows(w.LBAlias), (QStringList{"ana", "ana"}));
    QCOMPARE(w.EFax->text(), QStringLiteral(" "));
    QCOMPARE(w.editor().entry(1).fax, QStringLiteral(" "));
    QCOMPARE(w.editor().entry(1).url, QStringLiteral("http://ana.example.org"));
    // Seven or nine lines change nothing but the modified flag.
    for (const QString &text : {QStringLiteral("1\n2\n3\n4\n5\n6\n7"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9")}) {
        AdbWindowProfile fresh;
        TFAddressBook w2;
        QApplication::clipboard()->setText(text);
        w2.MIPaste->trigger();
        QVERIFY(w2.editor().isModified());
        QCOMPARE(w2.editor().entry(0).alias, QStringLiteral("postmaster"));
        QCOMPARE(w2.EAlias->text(), QStringLiteral("postmaster"));
    }
    // No text on the clipboard: nothing at all.
    AdbWindowProfile fresh;
    TFAddressBook w3;
    QApplication::clipboard()->clear();
    w3.MIPaste->trigger();
    QVERIFY(!w3.editor().isModified());
}

void TestAddressBookWindow::untouchedLongFieldSurvives()
{
    AdbWindowProfile p;
    const QString big(1 << 20, u'c');
    p.write(QStringLiteral("default.adb"), crlf({"3.0", "T", "", "a", "a@x", "", "", "", "", "", big}));
    ScriptedDialogs dialogs;
    QPointer<TFAddressBook> w = new TFAddressBook;
    w->show();
    type(w->EEmail, QStringLiteral("new@x"));
    w->BOk->click();
    QTRY_VERIFY(w.isNull());
    const AddressBook saved = bookFile(settings().DefaultAddressBookPath);
    QCOMPARE(saved.entries.at(0).email, QStringLiteral("new@x"));
    QCOMPARE(saved.entries.at(0).comment, big);
}

void TestAddressBookWindow::failedSaveKeepsWindowOpen()
{
    AdbWindowProfile p;
    QDir(p.dir).mkpath(QStringLiteral("default.bak/inside"));
    ScriptedDialogs dialogs;
    QPointer<TFAddressBook> w = new TFAddressBook;
    w->show();
    type(w->EEmail, QStringLiteral("new@x"));
    w->BOk->click();
    QCOMPARE(dialogs.messages(), QStringList{"Error writing to file!"});
    QVERIFY(!w.isNull() && w->isVisible());
    QVERIFY(w->editor().isModified());
    QVERIFY(p.main.received.isEmpty());
    QDir(p.dir + QStringLiteral("/default.bak")).removeRecursively();
    w->BOk->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(bookFile(settings().DefaultAddressBookPath).entries.at(0).email, QStringLiteral("new@x"));
}

void TestAddressBookWindow::vCardImportAndExport()
{
    AdbWindowProfile p;
    ScriptedDialogs dialogs;
    TFAddressBook w;
    dialogs.answerText(QStringLiteral(ONDREL_TEST_DATA_DIR "/rfc6350.vcf"));
    w.MIImportVCard->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"3 contacts imported."});
    QCOMPARE(rows(w.LBAlias), (QStringList{"Jane Doe", "postmaster", "Robbie", "Simon Perreault"}));
    QVERIFY(w.editor().isModified());
    // The same file again adds nothing.
    dialogs.clear();
    dialogs.answerText(QStringLiteral(ONDREL_TEST_DATA_DIR "/rfc6350.vcf"));
    w.MIImportVCard->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"No new contacts in this file."});
    QCOMPARE(w.LBAlias->count(), 4);
    // A file that cannot be read.
    dialogs.clear();
    dialogs.answerText(p.dir + QStringLiteral("/none.vcf"));
    w.MIImportVCard->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"Error reading from file!"});

    dialogs.clear();
    dialogs.answerText(p.dir + QStringLiteral("/out.vcf"));
    w.MIExportVCard4->trigger();
    QVERIFY(dialogs.messages().isEmpty());
    const QByteArray v4 = p.read(QStringLiteral("out.vcf"));
    QCOMPARE(v4.count("BEGIN:VCARD\r\nVERSION:4.0\r\n"), 4);
    QCOMPARE(parseVCards(v4), w.editor().entries());
    dialogs.answerText(p.dir + QStringLiteral("/out3.vcf"));
    w.MIExportVCard3->trigger();
    QCOMPARE(parseVCards(p.read(QStringLiteral("out3.vcf"))), w.editor().entries());
    dialogs.answerText(p.dir + QStringLiteral("/missing/out.vcf"));
    w.MIExportVCard3->trigger();
    QCOMPARE(dialogs.messages(), QStringList{"Error writing to file!"});
}

ONDREL_TEST_CLASS(TestAddressBookWindow)
#include "tst_addressbookwindow.moc"
