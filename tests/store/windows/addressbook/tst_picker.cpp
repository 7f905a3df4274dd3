#include "AdbWindowProfile.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "store/addressbook/AddressBookFile.h"
#include "store/windows/addressbook/AddressBookWindows.h"
#include "store/addressbook/AddressLists.h"
#include "store/windows/addressbook/TFAddressBook.h"
#include "store/windows/addressbook/TFAddresses.h"
#include "store/windows/addressbook/TFabentry.h"
#include "store/windows/signature/TFEditSgn.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestPicker : public QObject {
    Q_OBJECT
private slots:
    void pagesAndOk();
    void cancelLeavesComposedLists();
    void switchBookAndRefresh();
    void entryDialogAppends_data();
    void entryDialogAppends();
    void factories();
};

void TestPicker::pagesAndOk()
{
    AdbWindowProfile p;
    p.copyData(QStringLiteral("current.adb"), QStringLiteral("default.adb"));
    p.write(QStringLiteral("default.adb"), p.read(QStringLiteral("default.adb"))
                                               + crlf({"", "nomail", "", "", "", "", "", "", ""}));
    ScriptedDialogs dialogs;
    TFAddresses w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Recipients"));
    QCOMPARE(rows(w.LBAliases), (QStringList{"ana", "bob", "nomail"}));
    QCOMPARE(w.ETitle->text(), QStringLiteral("AddressBook for tester"));
    QCOMPARE(w.TNAll->tabText(1), QStringLiteral("Cc:"));
    w.setPage(TFAddresses::ToPage);
    w.LBAliases->setCurrentRow(1);
    w.BAdd->click();
    QCOMPARE(rows(w.LBTo), QStringList{"bob@example.com"});
    w.LBAliases->setCurrentRow(2);
    w.BAdd->click(); // an entry without an address adds no empty recipient
    QCOMPARE(w.LBTo->count(), 1);
    w.setPage(TFAddresses::CcPage);
    w.BAddAll->click();
    QCOMPARE(rows(w.LBCarbonCopy), (QStringList{"ana@example.org", "bob@example.com"}));
    w.LBCarbonCopy->setCurrentRow(0);
    w.BDelete->click();
    QCOMPARE(rows(w.LBCarbonCopy), QStringList{"bob@example.com"});
    w.setPage(TFAddresses::BccPage);
    w.EAddOther->setText(QStringLiteral("Other Person <o@x>"));
    QTest::keyClick(w.EAddOther, Qt::Key_Return); // Enter adds, it does not close
    w.EAddOther->clear();
    w.BAddOther->click(); // an empty text adds nothing
    QCOMPARE(rows(w.LBBlindCopy), QStringList{"Other Person <o@x>"});
    w.BAddAll->click();
    w.BClear->click();
    QVERIFY(w.LBBlindCopy->count() == 0);
    w.EAddOther->setText(QStringLiteral("b@x"));
    w.BAddOther->click();
    w.BOk->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const AddressLists &l = addressLists();
    QCOMPARE(l.ComposedTo, QStringList{"bob@example.com"});
    QCOMPARE(l.ComposedCc, QStringList{"bob@example.com"});
    QCOMPARE(l.ComposedBcc, QStringList{"b@x"});
    QCOMPARE(l.AliasList, (QStringList{"ana", "bob", "nomail"}));
    QVERIFY(!l.PickerCancelled);
    QVERIFY(dialogs.shown.isEmpty());

    // Opened again, the pages show the composed lists.
    TFAddresses again;
    QCOMPARE(rows(again.LBTo), QStringList{"bob@example.com"});
    QCOMPARE(rows(again.LBBlindCopy), QStringList{"b@x"});
}

void TestPicker::cancelLeavesComposedLists()
{
    AdbWindowProfile p;
    addressLists().ComposedTo = {QStringLiteral("keep@x")};
    TFAddresses w;
    w.open();
    w.LBAliases->setCurrentRow(0);
    w.BAdd->click();
    QCOMPARE(w.LBTo->count(), 2);
    w.BCancel->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(addressLists().PickerCancelled);
    QCOMPARE(w.LBTo->count(), 0);
    QCOMPARE(addressLists().ComposedTo, QStringList{"keep@x"});
    // Escape is Cancel too.
    addressLists().PickerCancelled = false;
    TFAddresses w2;
    w2.open();
    QTest::keyClick(&w2, Qt::Key_Escape);
    QVERIFY(addressLists().PickerCancelled);
}

void TestPicker::switchBookAndRefresh()
{
    AdbWindowProfile p;
    p.copyData(QStringLiteral("current.adb"), QStringLiteral("work.adb"));
    settings().AddressBookNames = {QStringLiteral("default"), QStringLiteral("work")};
    TFAddresses w;
    QCOMPARE(w.CBCurrentADB->currentIndex(), 0);
    QCOMPARE(rows(w.LBAliases), QStringList{"postmaster"});
    w.CBCurrentADB->setCurrentIndex(1);
    QCOMPARE(rows(w.LBAliases), (QStringList{"ana", "bob"}));
    QCOMPARE(addressLists().AliasList, (QStringList{"ana", "bob"}));
    QCOMPARE(settings().DefaultAddressBookPath, p.dir + QStringLiteral("/work.adb"));
    w.LBAliases->setCurrentRow(0);
    w.BAdd->click();
    QCOMPARE(rows(w.LBTo), QStringList{"ana@example.org"}); // from the book now current
    // Open asks the main window for the editor (1501); its answer 1502 refreshes the lists.
    w.BOpenAB->click();
    QCOMPARE(p.main.received, QList<int>{WM::AddressBookChanged});
    p.write(QStringLiteral("new.adb"), crlf({"3.0", "New", "", "zz", "zz@x", "", "", "", "", "", ""}));
    settings().AddressBookNames << QStringLiteral("new");
    settings().DefAddressBook = 2;
    settings().DefaultAddressBookPath = p.dir + QStringLiteral("/new.adb");
    // The main window passes 1502 on to the picker's handle.
    WindowRegistry &r = WindowRegistry::instance();
    QCOMPARE(r.send(r.windowsOfClass(QStringLiteral("TFAddresses")).value(0), WM::RefreshLists), qintptr(1));
    QCOMPARE(w.CBCurrentADB->count(), 3);
    QCOMPARE(w.CBCurrentADB->currentIndex(), 2);
    QCOMPARE(rows(w.LBAliases), QStringList{"zz"});
    QCOMPARE(w.ETitle->text(), QStringLiteral("New"));
}

void TestPicker::entryDialogAppends_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QByteArray>("after");
    const QByteArray older = "1\r\nOld\r\n\r\na\r\na@x\r\nA\r\n\r\n";
    QTest::newRow("accepted-older") << older << true
                                    << QByteArray(older).replace(0, 1, "2") + "\r\nsam\r\nsam@x.org\r\nSam S\r\nmet at work\r\n";
    QTest::newRow("cancelled") << older << false << older;
}

void TestPicker::entryDialogAppends()
{
    QFETCH(QByteArray, book);
    QFETCH(bool, accept);
    QFETCH(QByteArray, after);
    AdbWindowProfile p;
    p.write(QStringLiteral("friends.adb"), book);
    settings().AddressBookNames = {QStringLiteral("friends"), QStringLiteral("default")};
    ScriptedDialogs dialogs;
    TFabentry d;
    d.prepare(QStringLiteral("sam@x.org"));
    d.open();
    QCOMPARE(d.focusWidget(), d.EAlias);
    QCOMPARE(d.EAddress->text(), QStringLiteral("sam@x.org"));
    QCOMPARE(d.CBAddressBook->currentText(), QStringLiteral("friends"));
    d.EAlias->setText(QStringLiteral("sam"));
    d.EFullName->setText(QStringLiteral("Sam S"));
    d.EComments->setText(QStringLiteral("met at work"));
    (accept ? d.BOk : d.BCancel)->click();
    QCOMPARE(d.result(), int(accept ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(p.read(QStringLiteral("friends.adb")), after);
    QCOMPARE(d.written(), accept);
    QVERIFY(dialogs.shown.isEmpty());
    // A book that is gone is reported.
    if (accept) {
        QFile::remove(p.dir + QStringLiteral("/friends.adb"));
        d.prepare(QStringLiteral("x@y"));
        d.open();
        d.BOk->click();
        QCOMPARE(dialogs.messages(), QStringList{"Error writing to file!"});
        QVERIFY(!d.written());
    }
}

void TestPicker::factories()
{
    AdbWindowProfile p;
    registerAddressBookWindows();
    WindowRegistry &r = WindowRegistry::instance();
    for (const char *cls : {"TFAddressBook", "TFAddresses", "TFEditSgn", "TFabentry"})
        QVERIFY2(r.hasFactory(QLatin1String(cls)), cls);
    QWidget *editor = r.create(QStringLiteral("TFAddressBook"));
    QVERIFY(qobject_cast<TFAddressBook *>(editor));
    QCOMPARE(r.create(QStringLiteral("TFAddressBook")), editor); // one instance
    QCOMPARE(r.single(QStringLiteral("TFAddressBook")), editor);
    auto *picker = qobject_cast<TFAddresses *>(r.create(QStringLiteral("TFAddresses"), {{"page", 2}}));
    QVERIFY(picker);
    QCOMPARE(picker->TNAll->currentIndex(), 2);
    auto *entry = qobject_cast<TFabentry *>(r.create(QStringLiteral("TFabentry"), {{"address", "a@b"}}));
    QVERIFY(entry);
    QCOMPARE(entry->EAddress->text(), QStringLiteral("a@b"));
    auto *sgn = qobject_cast<TFEditSgn *>(r.create(QStringLiteral("TFEditSgn")));
    QVERIFY(sgn);
    delete editor;
    delete picker;
    delete entry;
    delete sgn;
    QVERIFY(!r.single(QStringLiteral("TFAddressBook")));
}

ONDREL_TEST_CLASS(TestPicker)
#include "tst_picker.moc"
