#include "TestMain.h"
#include "IndexFixture.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"

#include "compose/windows/ComposeStrings.h"
#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFPutAdjunto.h"
#include "compose/windows/TFWriting.h"

#include "core/config/Settings.h"
#include "mime/structure/MimeNames.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"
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
        WindowRegistry::instance().clear();
        registerComposeWindows();
        m_profile = std::make_unique<IndexProfile>(QList<std::pair<QString, QByteArray>>{{QStringLiteral("inbox"), {}},
                                                                                       {QStringLiteral("sent"), {}}});
        Settings &s = settings();
        s.DefMailbox = 1;
        s.SignatureNames = {QStringLiteral("default"), QStringLiteral("work")};
        s.DefSignature = 1;
        s.SaveSentMail = true;
        s.SignSentMail = false;
        s.SpacesByTab = 4;
        resetAddressLists();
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
        QVERIFY(w->findNext(QStringLiteral("apple"), true, true));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 6);
        QVERIFY(w->findNext(QStringLiteral("apple"), true, true));
        QCOMPARE(w->MemoWrite->textCursor().selectionStart(), 22);
        QVERIFY(!w->findNext(QStringLiteral("apple"), true, true));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Not found!")});
        QTextCursor c = w->MemoWrite->textCursor();
        c.setPosition(0);
        w->MemoWrite->setTextCursor(c);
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
#include "tst_writingwindow.moc"
