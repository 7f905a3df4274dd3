#include "TestMain.h"
#include "IndexFixture.h"
#include "FakeServer.h"
#include "SmtpPeer.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"

#include "compose/ComposeTexts.h"
#include "compose/windows/ComposeStrings.h"
#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFPutAdjunto.h"
#include "compose/windows/TFWriting.h"
#include "servers/smtp/SmtpSubmission.h"

#include "core/config/Settings.h"
#include "mime/structure/MimeNames.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/TFProgress.h"
#include "platform/windows/WindowRegistry.h"
#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/AddressLists.h"
#include "store/windows/addressbook/TFAddresses.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace ondrel;
using namespace ondrel::test;

namespace {

QString tx(int n) { return Strings::text(n); }

// The access key of a caption ("Sa&ve" gives "V"), empty when it has none.
QString accessKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A user folder with the mailboxes "inbox" and "sent" ("sent" the default), copies saved, no
// signing, the composing factory registered and the address lists empty.
std::unique_ptr<IndexProfile> composingProfile()
{
    WindowRegistry::instance().clear();
    registerComposeWindows();
    auto profile = std::make_unique<IndexProfile>(QList<std::pair<QString, QByteArray>>{{QStringLiteral("inbox"), {}},
                                                                                     {QStringLiteral("sent"), {}}});
    Settings &s = settings();
    s.DefMailbox = 1;
    s.SaveSentMail = true;
    s.SignSentMail = false;
    resetAddressLists();
    return profile;
}

} // namespace

class TestWritingWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    TFWriting *open(const WindowArgs &args = {})
    {
        auto *w = qobject_cast<TFWriting *>(WindowRegistry::instance().create(QStringLiteral("TFWriting"), args));
        w->show();
        return w;
    }
    // Closes a window without the close question.
    void dispose(TFWriting *w)
    {
        w->MemoWrite->document()->setModified(false);
        w->close();
        deliverDeletes();
    }

private slots:
    void init()
    {
        m_profile = composingProfile();
        Settings &s = settings();
        s.SignatureNames = {QStringLiteral("default"), QStringLiteral("work")};
        s.DefSignature = 1;
        s.SpacesByTab = 4;
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        deliverDeletes();
        m_dialogs.reset();
        m_profile.reset();
        WindowRegistry::instance().clear();
    }

    // Every control by its name, the limits, the start values from the settings, and the formatting
    // bar enabled only for the formatted body forms.
    void controlsAndStartState()
    {
        TFWriting *w = open({{QStringLiteral("to"), QStringLiteral("ann@example.com")}});
        for (const char *name : {"ETo", "ESubject", "MemoWrite", "CBModoCuerpo", "CBMailBox", "CBSaveSent", "CBSignature",
                                 "CBSign", "PAdjuntos", "IAdjunto1", "IAdjunto2", "IAdjunto3", "IMoreAdjuntos",
                                 "BAttachments", "BCC", "BBCC", "BBold", "BItalic", "BUnderline", "BColor", "BAlignLeft",
                                 "BAlignCenter", "BAlignRight", "BBullet", "CBFonts", "SEFontsSize", "Ruler", "FirstInd",
                                 "LeftInd", "RightInd", "BPrint", "BSearch", "BOk", "BCancel"})
            QVERIFY2(w->findChild<QWidget *>(QLatin1String(name)), name);
        for (const char *name : {"MISend", "MIAttachFile", "MIInsertTextFile", "MIPostpone", "MICloseAfterSent",
                                 "MICancel", "MIUndo", "MICut", "MICopy", "MIPaste", "MIComposeAddress"})
            QVERIFY2(w->findChild<QAction *>(QLatin1String(name)), name);
        QCOMPARE(w->ESubject->maxLength(), 70);
        QCOMPARE(w->CBMailBox->lineEdit()->maxLength(), 8);
        QCOMPARE(w->SEFontsSize->minimum(), 1);
        QCOMPARE(w->SEFontsSize->maximum(), 50);
        QCOMPARE(w->CBModoCuerpo->count(), 3);
        QCOMPARE(w->CBModoCuerpo->itemText(0), QStringLiteral("TextPlain"));
        QCOMPARE(w->CBModoCuerpo->currentIndex(), 0);
        QVERIFY(w->MICloseAfterSent->isChecked());
        QCOMPARE(w->CBMailBox->currentText(), QStringLiteral("sent"));
        QCOMPARE(w->CBSignature->currentText(), QStringLiteral("work"));
        QVERIFY(w->CBSaveSent->isChecked());
        QVERIFY(w->CBMailBox->isEnabled());
        QVERIFY(!w->CBSign->isChecked());
        QCOMPARE(w->windowTitle(), tx(Str::ComposeNewCaption));
        QCOMPARE(w->ETo->text(), QStringLiteral("ann@example.com"));

        // The bar and the ruler follow the body form.
        QVERIFY(!w->FormatBar->isEnabled());
        QVERIFY(!w->Ruler->isEnabled());
        for (int form : {1, 2, 0}) {
            w->CBModoCuerpo->setCurrentIndex(form);
            QCOMPARE(w->FormatBar->isEnabled(), form != 0);
            QCOMPARE(w->Ruler->isEnabled(), form != 0);
            QCOMPARE(w->BBold->isEnabled(), form != 0);
            QCOMPARE(w->LeftInd->isEnabled(), form != 0);
        }
        // Bold acts on the selection in the HTML form.
        w->CBModoCuerpo->setCurrentIndex(1);
        w->MemoWrite->setPlainText(QStringLiteral("hello world"));
        QTextCursor c = w->MemoWrite->textCursor();
        c.setPosition(0);
        c.setPosition(5, QTextCursor::KeepAnchor);
        w->MemoWrite->setTextCursor(c);
        w->BBold->click();
        QTextCursor probe(w->MemoWrite->document());
        probe.setPosition(3);
        QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
        probe.setPosition(9);
        QVERIFY(probe.charFormat().fontWeight() < QFont::Bold);

        // The body keeps at most 100000 characters.
        w->MemoWrite->setPlainText(QString(100010, u'x'));
        QCOMPARE(w->MemoWrite->toPlainText().size(), 100000);
        // An insertion in the middle that goes past the limit is cut; the text after it stays.
        w->MemoWrite->setPlainText(QString(99990, u'a') + QStringLiteral("END"));
        QTextCursor middle(w->MemoWrite->document());
        middle.setPosition(10);
        middle.insertText(QString(50, u'b'));
        const QString body = w->MemoWrite->toPlainText();
        QCOMPARE(body.size(), 100000);
        QVERIFY(body.endsWith(QStringLiteral("aEND")));
        QCOMPARE(body.count(u'b'), 7);
        dispose(w);
        QCOMPARE(m_dialogs->shown, QStringList());
    }

    // No two visible controls or menu titles of the window share an access key, nor two items of a menu.
    void accessKeysAreUnique()
    {
        TFWriting *w = open();
        QTest::qWait(0);
        QMap<QString, QString> owners;
        auto claim = [&](const QString &key, const QString &who) {
            if (key.isEmpty())
                return;
            QVERIFY2(!owners.contains(key), qPrintable(QStringLiteral("%1 and %2 share Alt+%3").arg(owners.value(key), who, key)));
            owners.insert(key, who);
        };
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(w))
                claim(accessKey(b->text()), b->objectName() + u' ' + b->text());
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisibleTo(w) && l->buddy())
                claim(accessKey(l->text()), l->text());
        for (QAction *a : w->menuBar()->actions())
            claim(accessKey(a->text()), a->text());
        QVERIFY(owners.size() >= 12);
        for (QMenu *menu : w->menuBar()->findChildren<QMenu *>()) {
            QSet<QString> keys;
            for (QAction *a : menu->actions()) {
                const QString key = accessKey(a->text());
                if (key.isEmpty())
                    continue;
                QVERIFY2(!keys.contains(key), qPrintable(menu->title() + QStringLiteral(": ") + a->text()));
                keys.insert(key);
            }
        }
        dispose(w);
    }

    // The indicator shows one to three clips or two and "more", with the count in every hint.
    void attachmentIndicator_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<bool>>("visible");
        QTest::newRow("none") << 0 << QList<bool>{false, false, false, false};
        QTest::newRow("one") << 1 << QList<bool>{true, false, false, false};
        QTest::newRow("two") << 2 << QList<bool>{true, true, false, false};
        QTest::newRow("three") << 3 << QList<bool>{true, true, true, false};
        QTest::newRow("five") << 5 << QList<bool>{true, true, false, true};
    }
    void attachmentIndicator()
    {
        QFETCH(int, count);
        QFETCH(QList<bool>, visible);
        TFWriting *w = open();
        w->Attachments.Count = count;
        w->Attachments.Parts = QList<trecmime>(count);
        w->updateIndicator();
        const QList<QToolButton *> clips{w->IAdjunto1, w->IAdjunto2, w->IAdjunto3, w->IMoreAdjuntos};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(clips.at(i)->isVisibleTo(w), visible.at(i));
        const QString hint = count ? QStringLiteral("Your message has attachment(s): ") + QString::number(count)
                                   : QStringLiteral("Your message has not attachments.");
        QCOMPARE(w->PAdjuntos->toolTip(), hint);
        QCOMPARE(w->IAdjunto1->toolTip(), hint);
        dispose(w);
    }

    // The dialog: rows added with their type and coder, the coder warnings, the binhex and 7bit types,
    // the description, OK building the record, and the coders shown again when it is reopened.
    void attachmentDialog()
    {
        const QString a = m_profile->path(QStringLiteral("a")).replace(QStringLiteral(".mbx"), QStringLiteral(".gif"));
        const QString b = settings().UserDir + QStringLiteral("/notes.txt");
        const QString c = settings().UserDir + QStringLiteral("/tool.bin");
        for (const QString &f : {a, b, c})
            writeFile(f, "x");
        TFWriting *w = open();
        {
            TFPutAdjunto d(w);
            d.setRecord(w->Attachments);
            QCOMPARE(d.SGAttachment->rowCount(), 1);
            QCOMPARE(d.SGAttachment->columnCount(), 4);
            QCOMPARE(d.SGAttachment->horizontalHeaderItem(2)->text(), QStringLiteral("Coder:"));
            QCOMPARE(d.LCharset->text(), settings().Charset);
            QCOMPARE(d.CBTipos->count(), 15);
            QCOMPARE(d.CBBinaryCoder->count(), 5);
            m_dialogs->answerText(a);
            d.addClicked();
            QCOMPARE(d.SGAttachment->rowCount(), 1); // the empty row is used first
            QVERIFY(d.addFile(b));
            QVERIFY(d.addFile(c));
            QCOMPARE(d.SGAttachment->item(0, 1)->text(), MimeTypeOfExtension(QStringLiteral("gif")));
            QCOMPARE(d.SGAttachment->item(1, 2)->text(), QStringLiteral("BASE64"));

            d.SGAttachment->setCurrentCell(1, 0);
            m_dialogs->clear();
            d.coderChosen(TFPutAdjunto::coders().indexOf(QStringLiteral("7BIT")));
            QCOMPARE(m_dialogs->shown, QStringList{QStringLiteral("Warning: A uncoded attachment may be received incorrectly!")});
            QCOMPARE(d.SGAttachment->item(1, 1)->text(), QStringLiteral("Text/Plain"));
            d.SGAttachment->setCurrentCell(2, 0);
            d.coderChosen(TFPutAdjunto::coders().indexOf(QStringLiteral("X-ONDRELCODED-3.0")));
            QCOMPARE(m_dialogs->questions().last(), tx(Str::EncryptWarning));
            QCOMPARE(d.CBTipos->currentIndex(), 0);
            d.SGAttachment->setCurrentCell(0, 0);
            d.coderChosen(TFPutAdjunto::coders().indexOf(QStringLiteral("BINHEX4")));
            QCOMPARE(d.SGAttachment->item(0, 1)->text(), QStringLiteral("Application/MAC-BINHEX40"));
            m_dialogs->answerText(QStringLiteral("my notes"));
            d.editDescription(1);
            QCOMPARE(m_dialogs->questions().last(), QStringLiteral("Enter description of attached file:"));
            d.okClicked();
            const tmime &r = d.record();
            QCOMPARE(r.Count, 3);
            QCOMPARE(r.MimeVersion, QStringLiteral("1.0"));
            QCOMPARE(r.Boundary.size(), 50);
            QCOMPARE(r.Parts.at(0).MType, QStringLiteral("APPLICATION"));
            QCOMPARE(r.Parts.at(0).Subtype, QStringLiteral("MAC-BINHEX40"));
            QCOMPARE(r.Parts.at(1).MType, QStringLiteral("TEXT"));
            QCOMPARE(r.Parts.at(1).Encoding, QStringLiteral("7BIT"));
            QCOMPARE(r.Parts.at(1).Description, QStringLiteral("my notes"));
            QCOMPARE(r.Parts.at(2).Encoding, QStringLiteral("X-ONDRELCODED-3.0"));
            QCOMPARE(r.Parts.at(2).Name, c);
            QVERIFY(r.Parts.at(2).ContentId.startsWith(u'<'));
            QVERIFY(r.Parts.at(1).ContentId != r.Parts.at(2).ContentId);
            w->Attachments = r;
        }
        {
            // Reopened: every coder again, 7BIT and the cipher included; a removal keeps one row.
            TFPutAdjunto d(w);
            d.setRecord(w->Attachments);
            QCOMPARE(d.SGAttachment->rowCount(), 3);
            QCOMPARE(d.SGAttachment->item(0, 2)->text(), QStringLiteral("BINHEX4"));
            QCOMPARE(d.SGAttachment->item(1, 2)->text(), QStringLiteral("7BIT"));
            QCOMPARE(d.SGAttachment->item(2, 2)->text(), QStringLiteral("X-ONDRELCODED-3.0"));
            QCOMPARE(d.CBBinaryCoder->currentText(), QStringLiteral("BINHEX4"));
            for (int i = 0; i < 3; ++i) {
                d.SGAttachment->setCurrentCell(0, 0);
                d.removeClicked();
            }
            QCOMPARE(d.SGAttachment->rowCount(), 1);
            d.okClicked();
            QCOMPARE(d.record().Count, 0);
        }
        dispose(w);
    }

    // The grid holds at most 20 files: a twenty-first is refused with a message, nothing stored past it.
    void attachmentLimit()
    {
        const QString f = settings().UserDir + QStringLiteral("/one.txt");
        writeFile(f, "x");
        TFPutAdjunto d;
        for (int i = 0; i < 20; ++i)
            QVERIFY(d.addFile(f));
        QVERIFY(!d.addFile(f));
        m_dialogs->answerText(f);
        d.addClicked();
        QCOMPARE(m_dialogs->messages(), QStringList{tx(Str::TooManyAttachments)});
        QCOMPARE(d.SGAttachment->rowCount(), 20);
        d.okClicked();
        QCOMPARE(d.record().Count, 20);
    }

    // The picker edits the lists of the window it was opened for; the other window keeps its own, the
    // program-wide lists are empty again afterwards, and a Cc without a To is kept.
    void composedListsBelongToTheirWindow()
    {
        TFWriting *first = open();
        TFWriting *second = open({{QStringLiteral("toList"), QStringList{QStringLiteral("bob@b.example")}}});
        QCOMPARE(second->ETo->text(), tx(Str::ComposedAddress));
        QVERIFY(!second->ETo->isEnabled());
        QVERIFY(first->ETo->isEnabled());

        ModalDriver driver([](QWidget *d) {
            auto *picker = qobject_cast<TFAddresses *>(d);
            if (!picker)
                return;
            // Only this window's lists are on the pages.
            if (picker->LBTo->count() == 0)
                picker->LBCarbonCopy->addItem(QStringLiteral("carol@c.example"));
            picker->BOk->click();
        });
        first->ComposeAddress(TFAddresses::CcPage);
        QVERIFY(driver.acted());
        QCOMPARE(first->composedTo(), QStringList());
        QCOMPARE(first->composedCc(), QStringList{QStringLiteral("carol@c.example")});
        QCOMPARE(first->ETo->text(), tx(Str::ComposedAddress));
        QVERIFY(!first->ETo->isEnabled());
        QCOMPARE(second->composedTo(), QStringList{QStringLiteral("bob@b.example")});
        QCOMPARE(second->composedCc(), QStringList());
        QVERIFY(!addressLists().composedInUse());

        // A picker cancelled in the second window leaves both windows' lists.
        ModalDriver cancel([](QWidget *d) {
            if (auto *picker = qobject_cast<TFAddresses *>(d)) {
                QCOMPARE(picker->LBTo->count(), 1);
                picker->BCancel->click();
            }
        });
        second->ComposeAddress(TFAddresses::ToPage);
        QVERIFY(cancel.acted());
        QCOMPARE(second->composedTo(), QStringList{QStringLiteral("bob@b.example")});
        QCOMPARE(first->composedCc(), QStringList{QStringLiteral("carol@c.example")});

        // An alias clears the composed lists after the question; No keeps them.
        addressLists().AliasList = {QStringLiteral("dave")};
        m_dialogs->answer(Dialogs::Answer::No);
        first->chooseAlias(0);
        QCOMPARE(m_dialogs->questions().last(), QStringLiteral("You are going to clear the composed address. Are you sure?"));
        QCOMPARE(first->composedCc(), QStringList{QStringLiteral("carol@c.example")});
        m_dialogs->answer(Dialogs::Answer::Yes);
        first->chooseAlias(0);
        QVERIFY(!first->composedInUse());
        QVERIFY(first->ETo->isEnabled());
        QCOMPARE(second->composedTo(), QStringList{QStringLiteral("bob@b.example")});
        dispose(first);
        dispose(second);
    }

    // Find goes forward from the end of the last match, honours case and whole words, and says "Not found!".
    void findPrintTabAndClose()
    {
        TFWriting *w = open();
        w->MemoWrite->setPlainText(QStringLiteral("Apple apple pineapple\napple"));
        // The caret at the end, as after typing: the first search starts at the top all the same.
        w->MemoWrite->moveCursor(QTextCursor::End);
        QVERIFY(w->findNext(QStringLiteral("apple"), true, true));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 6);
        QVERIFY(w->findNext(QStringLiteral("apple"), true, true));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 22);
        QVERIFY(!w->findNext(QStringLiteral("apple"), true, true));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Not found!")});
        // After the miss, from the top again; without case and whole words "pineapple" matches too.
        QVERIFY(w->findNext(QStringLiteral("APPLE"), false, false));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 0);
        QVERIFY(w->findNext(QStringLiteral("APPLE"), false, false));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 6);
        QVERIFY(w->findNext(QStringLiteral("APPLE"), false, false));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 16);

        // Printing into a PDF.
        const QString pdf = settings().TmpDirectory + QStringLiteral("/body.pdf");
        TFWriting::setPrintToFile(pdf);
        w->Print();
        TFWriting::setPrintToFile({});
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(readFile(pdf).startsWith("%PDF"));

        // Tab gives the configured blanks, the clipboard untouched.
        w->MemoWrite->clear();
        w->MemoWrite->setFocus();
        QTest::keyClick(w->MemoWrite, Qt::Key_A);
        QTest::keyClick(w->MemoWrite, Qt::Key_Tab);
        QTest::keyClick(w->MemoWrite, Qt::Key_B);
        QCOMPARE(w->MemoWrite->toPlainText(), QStringLiteral("a    b"));
        QTest::keyClick(w->MemoWrite, Qt::Key_Escape);
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->CBSaveSent));

        // Closing a modified body asks; No keeps the window, Yes closes it.
        QPointer<TFWriting> guard(w);
        m_dialogs->clear();
        m_dialogs->answer(Dialogs::Answer::No);
        QVERIFY(!w->close());
        QCOMPARE(m_dialogs->questions(), QStringList{QStringLiteral("There are modifications. Are you sure?")});
        m_dialogs->answer(Dialogs::Answer::Yes);
        QVERIFY(w->close());
        deliverDeletes();
        QVERIFY(!guard);
    }

    // The Alias menu: the book's name, a separator and its aliases; Address Books: every book, the
    // chosen one becoming the current book. Insert text file appends the file's lines.
    void aliasMenusAndInsertTextFile()
    {
        Settings &s = settings();
        AddressEntry ann, bob;
        ann.alias = QStringLiteral("ann");
        ann.email = QStringLiteral("ann@a.example");
        bob.alias = QStringLiteral("bob");
        bob.email = QStringLiteral("bob@b.example");
        QVERIFY(writeAddressBook(s.UserDir + QStringLiteral("/friends.adb"), QStringLiteral("Friends"), {ann, bob}));
        QVERIFY(writeAddressBook(s.UserDir + QStringLiteral("/default.adb"), QStringLiteral("Default"), {}));
        s.AddressBookNames = {QStringLiteral("default"), QStringLiteral("friends")};
        s.DefaultAddressBookPath = s.UserDir + QStringLiteral("/default.adb");
        TFWriting *w = open();
        w->chooseAddressBook(1);
        QCOMPARE(s.DefaultAddressBookPath, s.UserDir + QStringLiteral("/friends.adb"));
        const QList<QAction *> items = w->MIAlias->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(0)->text(), QStringLiteral("friends"));
        QVERIFY(items.at(1)->isSeparator());
        QCOMPARE(items.at(2)->text(), QStringLiteral("ann"));
        QCOMPARE(items.at(3)->text(), QStringLiteral("bob"));
        QCOMPARE(w->MIAddressbooks->actions().size(), 2);
        QVERIFY(w->MIAddressbooks->actions().at(1)->isChecked());
        items.at(3)->trigger();
        QCOMPARE(w->ETo->text(), QStringLiteral("bob@b.example"));
        QVERIFY(m_dialogs->shown.isEmpty()); // no composed address: no question

        const QString text = s.UserDir + QStringLiteral("/insert.txt");
        writeFile(text, "first\r\nsecond\n");
        w->MemoWrite->setPlainText(QStringLiteral("body"));
        m_dialogs->answerText(text);
        w->InsertTextFile();
        QCOMPARE(w->MemoWrite->toPlainText(), QStringLiteral("body\nfirst\nsecond"));
        m_dialogs->answerText(s.UserDir + QStringLiteral("/missing.txt"));
        w->InsertTextFile();
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Error opening file!")});
        dispose(w);
    }

    // News mode: the group in a disabled ETo, "Groups." beside it, the caption and no address commands.
    void newsMode()
    {
        TFWriting *w = open({{QStringLiteral("mode"), 1}, {QStringLiteral("to"), QStringLiteral("local.test")}});
        QCOMPARE(w->Mode, 1);
        QCOMPARE(w->LTo->text(), QStringLiteral("Groups. "));
        QCOMPARE(w->windowTitle(), QStringLiteral("Composing message to group: local.test"));
        QVERIFY(!w->ETo->isEnabled());
        QCOMPARE(w->ETo->text(), QStringLiteral("local.test"));
        QVERIFY(!w->MIAddresses->menuAction()->isEnabled());
        QVERIFY(w->ESubject->hasFocus() || !QApplication::focusWidget() || QApplication::focusWidget() == w->ESubject);
        dispose(w);
    }
};

ONDREL_TEST_CLASS(TestWritingWindow)

namespace {

// A window that records the messages it is sent: the index window of a reply, or an IMAP window
// that takes (answer 1) or refuses (0) append requests, keeping the file it was handed.
class Receiver : public QWidget, public MessageReceiver {
public:
    explicit Receiver(const QString &className) { handle = WindowRegistry::instance().add(this, className, this); }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        received << msg;
        if (msg.message == WM::AppendRequest) {
            const AppendRequestParts parts = parseAppendRequest(msg.text);
            appendedFolder = parts.folder;
            appendedFile = readFile(parts.file);
            appendedMode = QFileInfo(parts.file).permissions();
        }
        return answer;
    }
    int handle = 0;
    qintptr answer = 1;
    QList<WindowMessage> received;
    QString appendedFolder;
    QByteArray appendedFile;
    QFileDevice::Permissions appendedMode;
};

// Sets the program-wide remote folders; false while the settings keep no such list.
template <typename S>
bool setRemoteFolders(S &s, const QStringList &folders)
{
    if constexpr (requires { s.RemoteFolders; }) {
        s.RemoteFolders = folders;
        return true;
    } else {
        return false;
    }
}

QString scriptText(const QByteArray &line)
{
    return QString::fromLatin1(line).replace(u'\\', QStringLiteral("\\\\"));
}

} // namespace

// Send: the questions in order, the message through a scripted server that checks every line the
// window sends, the progress window, 1506, the copies and postponing.
class TestWritingSend : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::vector<std::unique_ptr<FakeServer>> m_servers;
    QPointer<TFWriting> m_current;
    QStringList m_rcptReplies; // the reply to each RCPT TO ("250 ok" when the list is short)
    QString m_afterData = QStringLiteral("250 queued");
    mutable QByteArray m_lastFile; // the message file of the last send, as the server got it
    mutable QStringList m_lastRecipients;
    bool m_silent = false; // a server that never answers

    // The server's script for the message file the window has just written: every line of it,
    // dot-stuffed, between DATA and ".".
    QStringList scriptFor(const TFWriting *w) const
    {
        if (m_silent)
            return {};
        QStringList script{QStringLiteral("S: 220 fake ESMTP"), QStringLiteral("C: helo [127.0.0.1]"), QStringLiteral("S: 250 fake"),
                           QStringLiteral("C: mail from: <me@mail.example>"), QStringLiteral("S: 250 ok")};
        for (int i = 0; i < w->Recipients.size(); ++i) {
            script << QStringLiteral("C: rcpt to: <%1>").arg(QString::fromLatin1(SmtpSubmission::bareAddress(w->Recipients.at(i))));
            const QString reply = m_rcptReplies.value(i, QStringLiteral("250 ok"));
            script << QStringLiteral("S: ") + reply;
            if (!reply.startsWith(u'2'))
                return script;
        }
        script << QStringLiteral("C: data") << QStringLiteral("S: 354 go ahead");
        QByteArray file = readFile(w->TempMessageFile);
        m_lastFile = file;
        m_lastRecipients = w->Recipients;
        if (file.endsWith("\r\n"))
            file.chop(2);
        for (const QByteArray &line : file.split('\n')) {
            QByteArray l = line;
            if (l.endsWith('\r'))
                l.chop(1);
            script << QStringLiteral("C: ") + scriptText(l.startsWith('.') ? "." + l : l);
        }
        script << QStringLiteral("C: .") << QStringLiteral("S: ") + m_afterData;
        if (m_afterData.startsWith(u'2'))
            script << QStringLiteral("C: quit") << QStringLiteral("S: 221 bye");
        return script;
    }

    TFWriting *open(const WindowArgs &args)
    {
        auto *w = qobject_cast<TFWriting *>(WindowRegistry::instance().create(QStringLiteral("TFWriting"), args));
        w->show();
        return w;
    }
    // Sends and waits for the end; true when it went well.
    bool sendAndWait(TFWriting *w)
    {
        m_current = w;
        QSignalSpy done(w, &TFWriting::sendFinished);
        w->Send();
        if (done.isEmpty() && !done.wait(10000))
            return false;
        return done.first().first().toBool();
    }
    WindowArgs mail(const QString &to, const QString &subject, const QString &body)
    {
        return {{QStringLiteral("to"), to}, {QStringLiteral("subject"), subject}, {QStringLiteral("body"), body}};
    }

private slots:
    void init()
    {
        m_profile = composingProfile();
        Settings &s = settings();
        s.UserName = QStringLiteral("me");
        s.MailHost = QStringLiteral("mail.example");
        s.SmtpHost = QStringLiteral("127.0.0.1");
        s.TimeOut = 5000;
        s.PostponedPath = s.UserDir + QStringLiteral("/postpone.mbx");
        m_rcptReplies.clear();
        m_silent = false;
        m_afterData = QStringLiteral("250 queued");
        m_dialogs = std::make_unique<ScriptedDialogs>();
        TFWriting::setSocketFactory([this]() -> ClientSocket * {
            m_servers.push_back(std::make_unique<FakeServer>(scriptFor(m_current)));
            settings().SmtpPort = m_servers.back()->port();
            return new TcpClientSocket;
        });
    }
    void cleanup()
    {
        TFWriting::setSocketFactory({});
        deliverDeletes();
        QByteArray problems;
        for (const auto &server : m_servers) {
            for (int i = 0; i < 200 && !server->scriptDone(); ++i)
                QTest::qWait(10);
            if (!server->finished())
                problems += server->report() + '\n';
        }
        m_servers.clear();
        m_dialogs.reset();
        m_profile.reset();
        WindowRegistry::instance().clear();
        QVERIFY2(problems.isEmpty(), problems.constData());
    }

    // Each question of Send in its order; No to any ends the send before anything is written.
    void questionsInOrder_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<int>>("answers"); // Dialogs::Answer per question
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("sent");
        const QString notModified = tx(Str::NotModifiedSend), high = tx(Str::HeaderNonStandard),
                      daemon = tx(Str::MailerDaemonSure);
        const int yes = int(Dialogs::Answer::Yes), no = int(Dialogs::Answer::No);
        QTest::newRow("unmodified, No") << "a@x.example" << "s" << false << QList<int>{no} << QStringList{notModified} << false;
        QTest::newRow("unmodified, Yes") << "a@x.example" << "s" << false << QList<int>{yes} << QStringList{notModified} << true;
        QTest::newRow("no recipient") << "" << "s" << true << QList<int>{} << QStringList{} << false;
        QTest::newRow("8-bit subject, No") << "a@x.example" << "caf\u00e9" << true << QList<int>{no} << QStringList{high} << false;
        QTest::newRow("daemon, No") << "MAILER-DAEMON@x.example" << "s" << true << QList<int>{no} << QStringList{daemon} << false;
        QTest::newRow("all three, Yes") << "MAILER-DAEMON@x.example, b@x.example" << "\u00fcber" << false
                                        << QList<int>{yes, yes, yes} << QStringList{notModified, high, daemon} << true;
        QTest::newRow("lower-case daemon asks nothing") << "mailer-daemon@x.example" << "s" << true << QList<int>{}
                                                        << QStringList{} << true;
        // The quoted-printable question of the 8-bit body comes last, after the header's.
        QTest::newRow("8-bit body and subject, Yes") << "a@x.example" << "\u00e9t\u00e9" << true << QList<int>{yes, yes}
                                                     << QStringList{high, tx(ComposeStr::QuotedPrintableQuestion)} << true;
        QTest::newRow("8-bit body, No: translated") << "a@x.example" << "s" << true << QList<int>{no}
                                                    << QStringList{tx(ComposeStr::QuotedPrintableQuestion)} << true;
    }
    void questionsInOrder()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, sent);
        settings().SaveSentMail = false;
        settings().CodeQuotedPrintable = true;
        settings().AskBeforeCode = true;
        const bool eightBit = QByteArray(QTest::currentDataTag()).startsWith("8-bit body");
        TFWriting *w = open(mail(to, subject, eightBit ? QStringLiteral("caf\u00e9") : QStringLiteral("body")));
        QPointer<TFWriting> guard(w);
        w->MICloseAfterSent->setChecked(false);
        w->MemoWrite->document()->setModified(modified);
        for (int a : answers)
            m_dialogs->answer(Dialogs::Answer(a));
        m_current = w;
        QSignalSpy done(w, &TFWriting::sendFinished);
        w->Send();
        if (sent)
            QVERIFY(done.wait(10000));
        QCOMPARE(m_dialogs->questions(), questions);
        QCOMPARE(m_servers.size(), size_t(sent ? 1 : 0));
        QCOMPARE(m_dialogs->messages(), sent ? QStringList{tx(Str::MessageSent)} : QStringList());
        if (!sent)
            QVERIFY(w->TempMessageFile.isEmpty());
        if (eightBit)
            QCOMPARE(m_lastFile.contains("Content-Transfer-Encoding: Quoted-Printable"),
                     m_dialogs->questions().size() == 2);
        QVERIFY(guard);
        w->MemoWrite->document()->setModified(false);
        w->close();
    }

    // The composed lists give RCPT TO in the order To, Cc, Bcc; the data is every line of the file,
    // stuffed; the gauge reaches 100 in this window's own "Sending message ..." window; 1506 goes to
    // the notify window with its number; the copy is the message as sent; the window closes.
    void sendsThroughTheServer()
    {
        Receiver index(QStringLiteral("TFIndexFolder"));
        TFWriting *w = open({{QStringLiteral("subject"), QStringLiteral("lists")},
                             {QStringLiteral("body"), QStringLiteral(".dot first\nFrom here\n") + QString(9000, u'x')},
                             {QStringLiteral("toList"), QStringList{QStringLiteral("Ann <to@x.example>")}},
                             {QStringLiteral("ccList"), QStringList{QStringLiteral("cc@x.example")}},
                             {QStringLiteral("bccList"), QStringList{QStringLiteral("bcc@x.example")}},
                             {QStringLiteral("origin"), 1},
                             {QStringLiteral("inReplyTo"), QStringLiteral("<orig@x.example>")},
                             {QStringLiteral("notifyWindow"), index.handle},
                             {QStringLiteral("notifyNumber"), 7}});
        QPointer<TFWriting> guard(w);
        w->MemoWrite->document()->setModified(true);
        QVERIFY(sendAndWait(w));
        QCOMPARE(m_lastRecipients, (QStringList{QStringLiteral("Ann <to@x.example>"), QStringLiteral("cc@x.example"),
                                             QStringLiteral("bcc@x.example")}));
        const QByteArray file = m_lastFile;
        QVERIFY(!QFileInfo::exists(w->TempMessageFile)); // the window's files went when it closed
        QVERIFY(file.contains("\r\nIn-Reply-To: <orig@x.example>\r\n"));
        QVERIFY(file.contains("\r\nCc: cc@x.example\r\n"));
        QVERIFY(!file.contains("bcc@x.example"));
        QCOMPARE(m_dialogs->messages(), QStringList{tx(Str::MessageSent)});
        QCOMPARE(index.received.size(), 1);
        QCOMPARE(index.received.first().message, WM::IndexAnswered);
        QCOMPARE(index.received.first().lparam, qintptr(7));
        QVERIFY(w->progressWindow());
        QCOMPARE(w->progressWindow()->windowTitle(), QStringLiteral("Sending message ..."));
        QCOMPARE(w->progressWindow()->percent(), 100);
        QVERIFY(!w->progressWindow()->isVisible());
        // The copy: the message file as it is, without stuffing, "From " lines escaped.
        const QList<QByteArray> copies = messagesOf(readFile(m_profile->path(QStringLiteral("sent"))));
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().startsWith("From me@127.0.0.1 "));
        QVERIFY(copies.first().contains("\r\n.dot first\r\n"));
        QVERIFY(copies.first().contains("\r\n From here\r\n"));
        QVERIFY(!copies.first().contains("\r\n..dot"));
        deliverDeletes();
        QVERIFY(!guard); // closed after sent
    }

    // Without "Close after sent" the window stays and asks before sending the same message again;
    // two windows send at once, each with its own connection and progress window.
    void staysOpenAndTwoWindowsAtOnce()
    {
        settings().SaveSentMail = false;
        TFWriting *a = open(mail(QStringLiteral("a@x.example"), QStringLiteral("one"), QStringLiteral("first")));
        TFWriting *b = open(mail(QStringLiteral("b@x.example"), QStringLiteral("two"), QString(40000, u'y')));
        for (TFWriting *w : {a, b}) {
            w->MICloseAfterSent->setChecked(false);
            w->MemoWrite->document()->setModified(true);
        }
        QSignalSpy doneA(a, &TFWriting::sendFinished), doneB(b, &TFWriting::sendFinished);
        m_current = a;
        a->Send();
        m_current = b;
        b->Send();
        QVERIFY(a->sending());
        QVERIFY(b->sending());
        QTRY_VERIFY_WITH_TIMEOUT(doneA.size() == 1 && doneB.size() == 1, 10000);
        QVERIFY(doneA.first().first().toBool());
        QVERIFY(doneB.first().first().toBool());
        QCOMPARE(m_servers.size(), size_t(2));
        QVERIFY(a->progressWindow() && b->progressWindow());
        QVERIFY(a->progressWindow() != b->progressWindow());
        QVERIFY(a->isVisible() && b->isVisible());
        // Again: the message has not been modified since.
        m_dialogs->clear();
        m_dialogs->answer(Dialogs::Answer::No);
        a->Send();
        QCOMPARE(m_dialogs->questions(), QStringList{tx(Str::NotModifiedSend)});
        QCOMPARE(m_servers.size(), size_t(2));
        a->close();
        b->close();
    }

    // A refused recipient or a refused message fails with the server's reply; no DATA after a refusal,
    // no 1506, the window stays open and can send again.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("rcptReplies");
        QTest::addColumn<QString>("afterData");
        QTest::addColumn<QString>("reply");
        QTest::newRow("550 on the second recipient") << QStringList{QStringLiteral("250 ok"), QStringLiteral("550 no such user")}
                                                     << QStringLiteral("250 queued") << QStringLiteral("550 no such user");
        QTest::newRow("451 after the data") << QStringList{} << QStringLiteral("451 try later") << QStringLiteral("451 try later");
    }
    void refusals()
    {
        QFETCH(QStringList, rcptReplies);
        QFETCH(QString, afterData);
        QFETCH(QString, reply);
        m_rcptReplies = rcptReplies;
        m_afterData = afterData;
        Receiver index(QStringLiteral("TFIndexFolder"));
        TFWriting *w = open({{QStringLiteral("to"), QStringLiteral("a@x.example, b@x.example")},
                             {QStringLiteral("subject"), QStringLiteral("refused")},
                             {QStringLiteral("notifyWindow"), index.handle},
                             {QStringLiteral("notifyNumber"), 3}});
        w->MemoWrite->setPlainText(QStringLiteral("text"));
        w->MemoWrite->document()->setModified(true);
        QVERIFY(!sendAndWait(w));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().contains(tx(Str::ErrorSendingMessage)), qPrintable(m_dialogs->messages().first()));
        QVERIFY2(m_dialogs->messages().first().contains(reply), qPrintable(m_dialogs->messages().first()));
        QVERIFY(index.received.isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(!w->sending());
        QVERIFY(!w->progressWindow() || !w->progressWindow()->isVisible());
        w->MemoWrite->document()->setModified(false);
        w->close();
    }

    // A server that stays silent: "Time Out!" once, the window stays and can send again.
    void silentServerTimesOut()
    {
        m_silent = true;
        settings().TimeOut = 300;
        TFWriting *w = open(mail(QStringLiteral("a@x.example"), QStringLiteral("silent"), QStringLiteral("body")));
        w->MemoWrite->document()->setModified(true);
        QVERIFY(!sendAndWait(w));
        QTest::qWait(400);
        QCOMPARE(m_dialogs->messages(), QStringList{tx(Str::TimeOut)});
        QVERIFY(w->isVisible());
        QVERIFY(!w->sending());
        w->close();
    }

    // Closing a window while it sends ends its conversation quietly: no box later, nothing left behind.
    void closedWhileSending()
    {
        m_silent = true;
        settings().TimeOut = 300;
        settings().SaveSentMail = false;
        TFWriting *w = open(mail(QStringLiteral("a@x.example"), QStringLiteral("gone"), QStringLiteral("body")));
        QPointer<TFWriting> guard(w);
        w->MemoWrite->document()->setModified(true);
        m_current = w;
        w->Send();
        QVERIFY(w->sending());
        QTRY_VERIFY(m_servers.size() == 1 && m_servers.front()->connections() == 1);
        QVERIFY(w->close());
        deliverDeletes();
        QVERIFY(!guard);
        QTest::qWait(500);
        QCOMPARE(m_dialogs->shown, QStringList());
        QCOMPARE(m_profile->tempFiles(), QStringList());
    }

    // The HTML form sends the formatted body as TEXT/HTML, its bold text in <b>.
    void htmlBody()
    {
        settings().SaveSentMail = false;
        TFWriting *w = open(mail(QStringLiteral("a@x.example"), QStringLiteral("html"), QStringLiteral("plain bold")));
        w->CBModoCuerpo->setCurrentIndex(1);
        QTextCursor c = w->MemoWrite->textCursor();
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        w->MemoWrite->setTextCursor(c);
        w->BBold->click();
        QVERIFY(sendAndWait(w));
        QVERIFY2(m_lastFile.contains("Content-Type: TEXT/HTML"), m_lastFile.constData());
        QVERIFY2(m_lastFile.contains("<b>b"), m_lastFile.constData());
    }

    // A new mailbox name is made and listed; a name the file system cannot take is refused with a
    // message and the message is sent all the same; "*" without an IMAP window is such a name.
    void localCopyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("filed");
        QTest::newRow("new mailbox") << "outbox" << true;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("remote without IMAP window") << "*Sent" << false;
    }
    void localCopyNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, filed);
        TFWriting *w = open(mail(QStringLiteral("a@x.example"), QStringLiteral("names"), QStringLiteral("body")));
        w->MICloseAfterSent->setChecked(false);
        w->CBMailBox->setEditText(name);
        w->MemoWrite->document()->setModified(true);
        QVERIFY(sendAndWait(w));
        const QStringList expected = filed ? QStringList{tx(Str::MessageSent)}
                                           : QStringList{QStringLiteral("Message do not saved in mailbox. Invalid name!"),
                                                         tx(Str::MessageSent)};
        QCOMPARE(m_dialogs->messages(), expected);
        QCOMPARE(settings().MailboxNames.contains(name), filed);
        QCOMPARE(w->CBMailBox->findText(name) >= 0, filed);
        if (filed)
            QVERIFY(readFile(m_profile->path(name)).contains("Subject: names\r\n"));
        w->close();
    }

    // The IMAP window's folders are offered with "*" while it is open (once the program keeps their list).
    void remoteFoldersOffered()
    {
        Settings &s = settings();
        if (!setRemoteFolders(s, {QStringLiteral("Sent"), QStringLiteral("Drafts")}))
            QSKIP("the program keeps no list of remote folders yet");
        TFWriting *closed = open({});
        QCOMPARE(closed->CBMailBox->findText(QStringLiteral("*Sent")), -1);
        Receiver imap(QStringLiteral("TFIdximap"));
        s.ImapIndexHandle = imap.handle;
        TFWriting *w = open({});
        QVERIFY(w->CBMailBox->findText(QStringLiteral("*Sent")) >= 0);
        QVERIFY(w->CBMailBox->findText(QStringLiteral("*Drafts")) >= 0);
        QCOMPARE(w->CBMailBox->currentText(), QStringLiteral("sent"));
        s.ImapIndexHandle = 0;
        setRemoteFolders(s, {});
        w->close();
        closed->close();
    }

    // A remote folder: the copy goes to the IMAP window as 1515 with the file written privately in the
    // temporary folder; a refusal says so; the window's own file of the request is gone either way.
    void remoteCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("taken") << 1;
        QTest::newRow("refused") << 0;
    }
    void remoteCopy()
    {
        QFETCH(int, answer);
        Receiver imap(QStringLiteral("TFIdximap"));
        imap.answer = answer;
        settings().ImapIndexHandle = imap.handle;
        TFWriting *w = open(mail(QStringLiteral("a@x.example"), QStringLiteral("remote"), QStringLiteral("body text")));
        w->CBMailBox->setEditText(QStringLiteral("*Sent"));
        w->MemoWrite->document()->setModified(true);
        const QStringList before = m_profile->tempFiles();
        QVERIFY(sendAndWait(w));
        QCOMPARE(imap.received.size(), 1);
        QCOMPARE(imap.received.first().message, WM::AppendRequest);
        QCOMPARE(imap.appendedFolder, QStringLiteral("Sent"));
        QVERIFY(imap.appendedFile.startsWith("Subject: remote\r\n"));
        QCOMPARE(imap.appendedMode & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QString requested = parseAppendRequest(imap.received.first().text).file;
        QVERIFY(requested.startsWith(settings().TmpDirectory + u'/'));
        QVERIFY(!QFileInfo::exists(requested));
        const QStringList expected = answer ? QStringList{tx(Str::MessageSent)}
                                            : QStringList{QStringLiteral("I can not copy those messages!"), tx(Str::MessageSent)};
        QCOMPARE(m_dialogs->messages(), expected);
        QVERIFY(readFile(m_profile->path(QStringLiteral("sent"))).isEmpty());
        settings().ImapIndexHandle = 0;
    }

    // Postpone keeps subject, the first recipient and every body line ("From " lines too) and closes
    // without asking; a new window continuing it gets them back as Origin 3.
    void postponeAndContinue()
    {
        TFWriting *w = open({{QStringLiteral("subject"), QStringLiteral("later")},
                             {QStringLiteral("ccList"), QStringList{QStringLiteral("cc@x.example")}}});
        QPointer<TFWriting> guard(w);
        w->MemoWrite->setPlainText(QStringLiteral("one\nFrom the start\n\nlast"));
        w->Postpone();
        deliverDeletes();
        QVERIFY(!guard);
        QCOMPARE(m_dialogs->shown, QStringList());
        QVERIFY(QFileInfo::exists(settings().PostponedPath));
        TFWriting *again = open({{QStringLiteral("continuePostponed"), true}});
        QCOMPARE(again->Origin, 3);
        QCOMPARE(again->ESubject->text(), QStringLiteral("later"));
        QCOMPARE(again->ETo->text(), QStringLiteral("cc@x.example"));
        // The mailbox format's blank stays in front of the "From " line: the entry was not split there.
        QCOMPARE(again->MemoWrite->toPlainText(), QStringLiteral("one\n From the start\n\nlast"));
        QVERIFY(!again->MemoWrite->document()->isModified());
        again->close();
    }

    // A news article: the file is written with the news lines and handed to the posting seam.
    void newsArticleGoesToThePostingSeam()
    {
        TFWriting *w = open({{QStringLiteral("mode"), 1}, {QStringLiteral("to"), QStringLiteral("local.test")},
                             {QStringLiteral("subject"), QStringLiteral("article")}, {QStringLiteral("body"), QStringLiteral("text")}});
        w->MemoWrite->document()->setModified(true);
        QString posted;
        w->startPosting = [&posted](TFWriting *, const QString &file) {
            posted = file;
            return true;
        };
        w->Send();
        QCOMPARE(posted, w->TempMessageFile);
        const QByteArray file = readFile(posted);
        QVERIFY(file.contains("\r\nNewsgroups: local.test\r\n"));
        QVERIFY(m_servers.empty());
        // The posting conversation itself is tested with the news tests (tests/news/posting).
        w->close();
    }
};

ONDREL_TEST_CLASS(TestWritingSend)

// A message with attachments goes out while its file is still being written: the data is the whole
// file, the copy is filed once it is whole and only when the send goes on, and the quoted-printable
// question, which the writer can only ask once it is under way, is asked before a fresh send.
class TestWritingWhileWriting : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QList<QPointer<SmtpPeer>> m_peers;
    QString m_rcptReply = QStringLiteral("250 ok");
    QString m_attachment;

    QStringList script() const
    {
        QStringList s{QStringLiteral("S: 220 fake ESMTP"), QStringLiteral("C: helo [127.0.0.1]"), QStringLiteral("S: 250 fake"),
                      QStringLiteral("C: mail from: <me@mail.example>"), QStringLiteral("S: 250 ok"),
                      QStringLiteral("C: rcpt to: <a@x.example>"), QStringLiteral("S: ") + m_rcptReply};
        if (!m_rcptReply.startsWith(u'2'))
            return s;
        return s << QStringLiteral("C: data") << QStringLiteral("S: 354 go ahead") << QStringLiteral("D")
                 << QStringLiteral("S: 250 queued") << QStringLiteral("C: quit") << QStringLiteral("S: 221 bye");
    }
    TFWriting *openWithAttachment(const QString &body)
    {
        auto *w = qobject_cast<TFWriting *>(WindowRegistry::instance().create(
            QStringLiteral("TFWriting"), {{QStringLiteral("to"), QStringLiteral("a@x.example")},
                                          {QStringLiteral("subject"), QStringLiteral("while")},
                                          {QStringLiteral("body"), body}}));
        w->show();
        w->MICloseAfterSent->setChecked(false);
        trecmime p;
        p.MType = QStringLiteral("APPLICATION");
        p.Subtype = QStringLiteral("OCTET-STREAM");
        p.Encoding = QStringLiteral("BASE64");
        p.Name = m_attachment;
        w->Attachments.Count = 1;
        w->Attachments.Parts = {p};
        w->AttachmentsChanged = true;
        return w;
    }
    // The file as the data carries it: every line dot-stuffed.
    static QByteArray stuffed(const QByteArray &file)
    {
        QByteArray out;
        for (QByteArray line : file.split('\n')) {
            if (line.isEmpty())
                continue;
            if (line.startsWith('.'))
                line.prepend('.');
            out += line + '\n';
        }
        return out;
    }

private slots:
    void init()
    {
        m_profile = composingProfile();
        Settings &s = settings();
        s.UserName = QStringLiteral("me");
        s.MailHost = QStringLiteral("mail.example");
        s.SmtpHost = QStringLiteral("127.0.0.1");
        s.TimeOut = 5000;
        m_rcptReply = QStringLiteral("250 ok");
        m_attachment = s.UserDir + QStringLiteral("/data.bin");
        QByteArray bytes;
        for (int i = 0; i < 300000; ++i)
            bytes += char(i * 7 % 251);
        writeFile(m_attachment, bytes);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        TFWriting::setSocketFactory([this]() -> ClientSocket * {
            auto *peer = new SmtpPeer(script());
            m_peers << peer;
            return peer;
        });
    }
    void cleanup()
    {
        TFWriting::setSocketFactory({});
        deliverDeletes();
        m_peers.clear();
        m_dialogs.reset();
        m_profile.reset();
        WindowRegistry::instance().clear();
    }

    void dataIsTheWholeFileAndTheCopyFollows()
    {
        TFWriting *w = openWithAttachment(QStringLiteral(".first\nsecond"));
        QSignalSpy done(w, &TFWriting::sendFinished);
        w->Send();
        QVERIFY(w->sending());
        QVERIFY(done.wait(10000));
        QVERIFY(done.first().first().toBool());
        QCOMPARE(m_peers.size(), 1);
        QVERIFY(m_peers.first());
        QCOMPARE(m_peers.first()->problems, QStringList());
        const QByteArray file = readFile(w->TempMessageFile);
        QVERIFY(file.size() > 400000);
        QCOMPARE(m_peers.first()->data(), stuffed(file));
        QCOMPARE(w->progressWindow()->percent(), 100);
        const QList<QByteArray> copies = messagesOf(readFile(m_profile->path(QStringLiteral("sent"))));
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().contains("\r\n.first\r\n"));
        QCOMPARE(m_dialogs->messages(), QStringList{tx(Str::MessageSent)});
        w->close();
    }

    // A refusal during the writing fails the send once; the file is still finished and filed, as a
    // copy is filed before the send when the file is written first.
    void refusedWhileWriting()
    {
        m_rcptReply = QStringLiteral("550 no such user");
        TFWriting *w = openWithAttachment(QStringLiteral("body"));
        QSignalSpy done(w, &TFWriting::sendFinished);
        w->Send();
        QVERIFY(done.wait(10000));
        QVERIFY(!done.first().first().toBool());
        QTRY_COMPARE(messagesOf(readFile(m_profile->path(QStringLiteral("sent")))).size(), 1);
        QVERIFY(!w->sending());
        QCOMPARE(done.size(), 1);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY(m_dialogs->messages().first().contains(QStringLiteral("550 no such user")));
        w->close();
    }

    void quotedPrintableQuestionBeforeAFreshSend()
    {
        settings().CodeQuotedPrintable = true;
        settings().AskBeforeCode = true;
        TFWriting *w = openWithAttachment(QStringLiteral("caf\u00e9"));
        QSignalSpy done(w, &TFWriting::sendFinished);
        m_dialogs->answer(Dialogs::Answer::Yes);
        w->Send();
        QVERIFY(done.wait(10000));
        QVERIFY2(done.first().first().toBool(), qPrintable(m_dialogs->shown.join(u'|')));
        QCOMPARE(m_dialogs->questions(), QStringList{tx(ComposeStr::QuotedPrintableQuestion)});
        QCOMPARE(m_dialogs->messages(), QStringList{tx(Str::MessageSent)}); // the first start ended quietly
        QVERIFY(!m_peers.isEmpty());
        QVERIFY(m_peers.last());
        QVERIFY(m_peers.last()->data().contains("Content-Transfer-Encoding: Quoted-Printable"));
        QCOMPARE(m_peers.last()->data(), stuffed(readFile(w->TempMessageFile)));
        QCOMPARE(messagesOf(readFile(m_profile->path(QStringLiteral("sent")))).size(), 1);
        w->close();
    }
};

ONDREL_TEST_CLASS(TestWritingWhileWriting)
#include "tst_writingwindow.moc"
