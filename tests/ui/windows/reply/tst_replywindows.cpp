#include "TestMain.h"
#include "IndexFixture.h"
#include "ModalDriver.h"
#include "ReadingFixture.h"
#include "ScriptedDialogs.h"

#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFWriting.h"
#include "ui/windows/reading/TFReading.h"
#include "ui/windows/reply/TFRepDlg.h"

#include "core/config/Settings.h"
#include "platform/windows/WindowRegistry.h"
#include "store/indexfolder/IndexFolder.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QColor base(const QListWidget *l) { return l->palette().color(QPalette::Disabled, QPalette::Base); }

QStringList items(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Answers the addressee dialog: the choice, "All recipients", then OK (or Cancel).
ModalDriver *answerDialog(bool from, bool all, bool ok = true)
{
    return new ModalDriver([=](QWidget *w) {
        auto *d = qobject_cast<TFRepDlg *>(w);
        QVERIFY(d);
        (from ? d->RBFrom : d->RBReplyTo)->click();
        if (all != d->CBAll->isChecked())
            d->CBAll->click();
        (ok ? d->BOk : d->BCancelar)->click();
    });
}

// An index window that records what is sent to it (for a POP3 file's reading window).
class RecordingIndex : public QWidget, public MessageReceiver {
public:
    RecordingIndex() { handle = WindowRegistry::instance().add(this, QStringLiteral("TFIndex"), this); }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        received << msg;
        return 1;
    }
    int handle = 0;
    QList<WindowMessage> received;
};

const QByteArray kReplyTo = "Reply-To: \"List, Main\" <list@x.org>, second@x.org";

} // namespace

class TestRepDlg : public QObject {
    Q_OBJECT
private slots:
    // Its controls and texts, read-only lists in an 8-point fixed font.
    void controls()
    {
        TFRepDlg d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Where do you want to send the reply?"));
        QCOMPARE(d.BOk->text(), QStringLiteral("&Ok"));
        QCOMPARE(d.BCancelar->text(), QStringLiteral("&Cancel"));
        QVERIFY(d.BOk->isDefault());
        QCOMPARE(d.RBReplyTo->text(), QStringLiteral("Reply-To"));
        QCOMPARE(d.RBFrom->text(), QStringLiteral("From"));
        QCOMPARE(d.CBAll->text(), QStringLiteral("All recipients"));
        QStringList labels;
        for (const QLabel *l : d.findChildren<QLabel *>())
            labels << l->text();
        labels.sort();
        QCOMPARE(labels, (QStringList{"CC:", "From:", "Reply-To:", "To:"}));
        for (const QListWidget *l : {d.LBReplyTo, d.LBTo, d.LBCC, d.LBFrom}) {
            QVERIFY(!l->isEnabled());
            QCOMPARE(l->font().pointSize(), 8);
            QVERIFY(l->font().fixedPitch());
        }
        for (const char *name : {"LBReplyTo", "LBTo", "LBCC", "LBFrom", "RGFromReplyTo", "CBAll", "BOk", "BCancelar"})
            QVERIFY2(d.findChild<QWidget *>(QLatin1String(name)), name);
    }

    // The list the choice sends to is white, the other button-face; To and CC white with All recipients.
    void coloursFollowTheChoice()
    {
        TFRepDlg d;
        RecipientQuestion q;
        q.replyTo = {"r@x"};
        q.to = {"t@x"};
        q.cc = {"c@x"};
        q.from = {"Ann <a@x>"};
        d.fill(q);
        const QColor white(Qt::white), face = d.style()->standardPalette().color(QPalette::Button);
        QVERIFY(white != face);
        QCOMPARE(items(d.LBReplyTo), QStringList{"r@x"});
        QCOMPARE(items(d.LBFrom), QStringList{"Ann <a@x>"});
        QCOMPARE(base(d.LBReplyTo), white);
        QCOMPARE(base(d.LBFrom), face);
        QCOMPARE(base(d.LBTo), face);
        QCOMPARE(base(d.LBCC), face);
        d.RBFrom->click();
        QCOMPARE(base(d.LBReplyTo), face);
        QCOMPARE(base(d.LBFrom), white);
        d.CBAll->click();
        QCOMPARE(base(d.LBTo), white);
        QCOMPARE(base(d.LBCC), white);
        QCOMPARE(d.choice().fromReplyTo, false);
        QCOMPARE(d.choice().all, true);

        // Without Reply-To the choice is From and fixed; without To and Cc "All recipients" is off.
        RecipientQuestion none;
        none.from = {"a@x"};
        none.choiceEnabled = none.allEnabled = none.fromReplyTo = false;
        d.fill(none);
        QVERIFY(d.RBFrom->isChecked());
        QVERIFY(!d.RGFromReplyTo->isEnabled());
        QVERIFY(!d.CBAll->isEnabled());
        QVERIFY(!d.CBAll->isChecked());
        QCOMPARE(d.LBReplyTo->count(), 0);
        QCOMPARE(base(d.LBFrom), white);
        QCOMPARE(base(d.LBTo), face);
    }

    // OK gives 1 and the choice, Cancel and Esc 0; each show starts again at 0.
    void resultOnEveryShow()
    {
        TFRepDlg d;
        RecipientQuestion q;
        q.replyTo = {"r@x"};
        d.fill(q);
        std::unique_ptr<ModalDriver> ok(answerDialog(false, false));
        std::optional<RecipientChoice> c = d.ask();
        QVERIFY(ok->acted());
        QVERIFY(c && c->fromReplyTo);
        QCOMPARE(d.result(), 1);
        int atShow = -1;
        std::unique_ptr<ModalDriver> esc(new ModalDriver([&](QWidget *w) {
            atShow = qobject_cast<TFRepDlg *>(w)->result();
            QTest::keyClick(w, Qt::Key_Escape);
        }));
        QVERIFY(!d.ask());
        QCOMPARE(atShow, 0);
        QCOMPARE(d.result(), 0);
        std::unique_ptr<ModalDriver> cancel(answerDialog(true, true, false));
        QVERIFY(!d.ask());
        QCOMPARE(d.result(), 0);
    }
};

class TestReplyFromReading : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QList<WindowArgs> m_made;
    QList<QPointer<QWidget>> m_windows;

    void recordComposer(bool fail = false)
    {
        WindowRegistry::instance().registerFactory(QStringLiteral("TFWriting"), [this, fail](const WindowArgs &a) {
            m_made << a;
            if (fail)
                return static_cast<QWidget *>(nullptr);
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            m_windows << w;
            return w;
        });
    }
    static QByteArray localMailbox()
    {
        const QByteArray mime = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n";
        return mboxMessage("ann@x.org",
                           {"From: Ann <ann@x.org>", "To: me@mail.example, \"Bo, Jr\" <bo@x.org>", "Cc: cy@x.org",
                            kReplyTo, "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Subject: Re: plans",
                            "Message-ID: <m2@x.org>", "References: <m1@x.org>", "MIME-Version: 1.0",
                            "Content-Type: multipart/mixed; boundary=\"b0\""},
                           "--b0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
                           "quoted-printable\r\n\r\nSch=C3=B6n\r\n.\r\n+OK fine\r\n--b0\r\nContent-Type: "
                           "application/octet-stream; name=a.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                               + base64Lines("bytes") + "\r\n--b0--")
             + mboxMessage("me@mail.example", {"From: me@mail.example", "To: zed@x.org", "Subject: mine"}, "own text");
    }
    // Opens the message of the row through the local index window, as the user does.
    TFReading *readFromIndex(TFIndexFolder *index, int row)
    {
        index->show();
        index->SGMail->SelectRow(row);
        index->BReadClick();
        return readerOf();
    }
    TFReading *readerOf()
    {
        const QList<int> readers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading"));
        return readers.isEmpty() ? nullptr
                                 : qobject_cast<TFReading *>(WindowRegistry::instance().window(readers.last()));
    }

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_profile = std::make_unique<IndexProfile>(
            QList<std::pair<QString, QByteArray>>{{QStringLiteral("default"), localMailbox()}});
        settings().MailHost = QStringLiteral("mail.example");
        settings().LoggedIn = true;
        registerReadingWindows();
        m_made.clear();
    }
    void cleanup()
    {
        for (const QPointer<QWidget> &w : m_windows)
            delete w;
        m_windows.clear();
        for (int h : WindowRegistry::instance().windowsOfClass())
            delete WindowRegistry::instance().window(h);
        deliverDeletes();
        settings().LoggedIn = false;
        m_profile.reset();
        m_dialogs.reset();
    }

    // From the local index window: the quotation, the chosen addressees as the window's own lists, the thread
    // fields; the index window marks the message answered when told with the arguments' handle and number.
    void replyFromLocalIndex()
    {
        recordComposer();
        QPointer<TFIndexFolder> index = new TFIndexFolder;
        TFReading *r = readFromIndex(index, 1);
        QVERIFY(r);
        QCOMPARE(r->fileForm(), MessageFileForm::AsSent);
        m_dialogs->answer(Dialogs::Answer::Yes);
        std::unique_ptr<ModalDriver> driver(answerDialog(true, true));
        r->BReply->click();
        QVERIFY(driver->acted());
        QCOMPARE(m_dialogs->questions(), QStringList{"Include original message in Reply?"});
        QCOMPARE(m_made.size(), 1);
        const WindowArgs a = m_made.first();
        QCOMPARE(a.value("toList").toStringList(), QStringList{"ann@x.org"});
        QCOMPARE(a.value("ccList").toStringList(), (QStringList{"me@mail.example", "bo@x.org", "cy@x.org"}));
        QCOMPARE(a.value("subject").toString(), QStringLiteral("Re: plans"));
        QCOMPARE(a.value("caption").toString(), QStringLiteral("Replaying message to: ann@x.org, ..."));
        QCOMPARE(a.value("body").toString(),
                 QString::fromUtf8("On 03 Mar 97, you wrote:\n\n>Schön\n>.\n>+OK fine\n"));
        QCOMPARE(a.value("inReplyTo").toString(), QStringLiteral("<m2@x.org>"));
        QCOMPARE(a.value("references").toString(), QStringLiteral("<m1@x.org> <m2@x.org>"));
        QCOMPARE(a.value("origin").toInt(), 1);
        QCOMPARE(a.value("mode").toInt(), 0);
        QVERIFY(m_windows.last() && m_windows.last()->isVisible());
        // What the composing window sends after a successful send.
        const int row = index->logic().rowOfNumber(1);
        QCOMPARE(index->SGMail->Cell(2, row), QStringLiteral("R-----"));
        WindowRegistry::instance().send(a.value("notifyWindow").toInt(), WM::IndexAnswered, 0,
                                        a.value("notifyNumber").toInt());
        QCOMPARE(index->SGMail->Cell(2, row), QStringLiteral("R---A-"));

        // Reply-To chosen, no quotation: the first address to To, the second to Cc, the reading window's
        // decoded files untouched.
        const QStringList before = QDir(settings().TmpDirectory).entryList(QDir::Files);
        m_dialogs->answer(Dialogs::Answer::No);
        driver.reset(answerDialog(false, false));
        r->MIReply->trigger();
        QCOMPARE(m_made.size(), 2);
        QCOMPARE(m_made.last().value("toList").toStringList(), QStringList{"list@x.org"});
        QCOMPARE(m_made.last().value("ccList").toStringList(), QStringList{"second@x.org"});
        QCOMPARE(m_made.last().value("body").toString(), QString());
        QCOMPARE(QDir(settings().TmpDirectory).entryList(QDir::Files), before);

        // Cancel in the dialog: no composing window.
        m_dialogs->answer(Dialogs::Answer::Yes);
        driver.reset(answerDialog(false, false, false));
        r->MIReply->trigger();
        QCOMPARE(m_made.size(), 2);

        // Forward of the local message: its own "+OK" and "." lines stay.
        r->MIForward->trigger();
        QCOMPARE(m_made.size(), 3);
        const QString body = m_made.last().value("body").toString();
        QVERIFY(body.startsWith(QStringLiteral("\n\n\n---------- Forwarded message ----------\nFrom: Ann <ann@x.org>\n")));
        QVERIFY(body.contains(QStringLiteral("\nSch=C3=B6n\n.\n+OK fine\n--b0\n")));
        QCOMPARE(m_made.last().value("subject").toString(), QStringLiteral("Re: plans (fwd)"));
        QCOMPARE(m_made.last().value("to").toString(), QString());
        delete index;
    }

    // The user's own message: no dialog, straight to the own address.
    void ownMessageSkipsTheDialog()
    {
        recordComposer();
        QPointer<TFIndexFolder> index = new TFIndexFolder;
        TFReading *r = readFromIndex(index, 2);
        QVERIFY(r);
        m_dialogs->answer(Dialogs::Answer::No);
        r->MIReply->trigger();
        QCOMPARE(m_made.size(), 1);
        QCOMPARE(m_made.first().value("to").toString(), QStringLiteral("me@mail.example"));
        QCOMPARE(m_made.first().value("caption").toString(), QStringLiteral("Replaying message to: me@mail.example"));
        QCOMPARE(m_made.first().value("subject").toString(), QStringLiteral("Re: mine"));
        delete index;
    }

    // A POP3 file in the server's form: the reading window unstuffs it; the quotation and the forward hold the
    // message's own lines, not the status line nor the "." that ended the reply.
    void replyAndForwardFromPop3File()
    {
        recordComposer();
        RecordingIndex index;
        const QString file = settings().TmpDirectory + u'/' + QString::number(index.handle) + QStringLiteral("_p.txt");
        writeFile(file, crlfLines({"+OK 90 octets", "From: Ann <ann@x.org>", "To: me@mail.example",
                                   "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Subject: hi", "Message-ID: <p1@x>", "",
                                   "line one", "..", "..dots", "+OK in the body", "."}));
        auto *r = new TFReading({{QStringLiteral("indexHandle"), index.handle},
                                 {QStringLiteral("number"), 4},
                                 {QStringLiteral("count"), 9},
                                 {QStringLiteral("file"), file},
                                 {QStringLiteral("stuffed"), true}});
        r->show();
        QCOMPARE(r->fileForm(), MessageFileForm::RetrievedUnstuffed);
        m_dialogs->answer(Dialogs::Answer::Yes);
        std::unique_ptr<ModalDriver> driver(answerDialog(true, false));
        r->BReply->click();
        QVERIFY(driver->acted());
        QCOMPARE(m_made.size(), 1);
        const WindowArgs a = m_made.first();
        QCOMPARE(a.value("toList").toStringList(), QStringList{"ann@x.org"});
        QCOMPARE(a.value("body").toString(),
                 QStringLiteral("On 03 Mar 97, you wrote:\n\n>line one\n>.\n>.dots\n>+OK in the body\n"));
        QCOMPARE(a.value("notifyWindow").toInt(), index.handle);
        QCOMPARE(a.value("notifyNumber").toInt(), 4);
        QCOMPARE(a.value("references").toString(), QStringLiteral("<p1@x>"));

        r->MIForward->trigger();
        QCOMPARE(m_made.size(), 2);
        QCOMPARE(m_made.last().value("body").toString(),
                 QStringLiteral("\n\n\n---------- Forwarded message ----------\nFrom: Ann <ann@x.org>\n"
                                "To: me@mail.example\nDate: Mon, 3 Mar 1997 10:15:00 +0100\nSubject: hi\n"
                                "Message-ID: <p1@x>\n\nline one\n.\n.dots\n+OK in the body\n"));
        QCOMPARE(m_made.last().value("caption").toString(), QStringLiteral("Forwarding message with subject: hi"));
        delete r;
    }

    // The real composing window takes the reply and the forward as prepared: its own lists, the
    // subject, the text, the thread fields, the index window to tell, the caption.
    void intoComposingWindow()
    {
        registerComposeWindows();
        QPointer<TFIndexFolder> index = new TFIndexFolder;
        TFReading *r = readFromIndex(index, 1);
        QVERIFY(r);
        m_dialogs->answer(Dialogs::Answer::Yes);
        std::unique_ptr<ModalDriver> driver(answerDialog(false, true));
        r->MIReply->trigger();
        QVERIFY(driver->acted());
        QList<int> writers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFWriting"));
        QCOMPARE(writers.size(), 1);
        auto *w = qobject_cast<TFWriting *>(WindowRegistry::instance().window(writers.last()));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->composedTo(), QStringList{"list@x.org"});
        QCOMPARE(w->composedCc(), (QStringList{"second@x.org", "me@mail.example", "bo@x.org", "cy@x.org"}));
        QCOMPARE(w->composedBcc(), QStringList());
        QVERIFY(!w->ETo->isEnabled());
        QCOMPARE(w->ETo->text(), QStringLiteral("--COMPOSED ADDRESS--"));
        QCOMPARE(w->ESubject->text(), QStringLiteral("Re: plans"));
        QCOMPARE(w->MemoWrite->toPlainText(), QString::fromUtf8("On 03 Mar 97, you wrote:\n\n>Schön\n>.\n>+OK fine\n"));
        QCOMPARE(w->Origin, 1);
        QCOMPARE(w->Mode, 0);
        QCOMPARE(w->InReplyTo, QStringLiteral("<m2@x.org>"));
        QCOMPARE(w->References, QStringLiteral("<m1@x.org> <m2@x.org>"));
        QCOMPARE(w->NotifyWindow, WindowRegistry::instance().handleOf(index));
        QCOMPARE(w->NotifyNumber, qintptr(1));
        QCOMPARE(w->windowTitle(), QStringLiteral("Replaying message to: list@x.org, ..."));

        r->MIForward->trigger();
        writers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFWriting"));
        QCOMPARE(writers.size(), 2);
        auto *f = qobject_cast<TFWriting *>(WindowRegistry::instance().window(writers.last()));
        QVERIFY(f);
        QVERIFY(f->ETo->isEnabled());
        QCOMPARE(f->ETo->text(), QString());
        QCOMPARE(f->Origin, 2);
        QCOMPARE(f->InReplyTo, QString());
        QCOMPARE(f->NotifyWindow, 0);
        QCOMPARE(f->ESubject->text(), QStringLiteral("Re: plans (fwd)"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Forwarding message with subject: Re: plans"));
        QVERIFY(f->MemoWrite->toPlainText().startsWith(
            QStringLiteral("\n\n\n---------- Forwarded message ----------\nFrom: Ann <ann@x.org>\n")));
        // The first window's lists are still its own.
        QCOMPARE(w->composedTo(), QStringList{"list@x.org"});
        delete index;
    }

    // The menu's Reply is there without a login; no composing window says so; a failed one says so.
    void availability()
    {
        settings().LoggedIn = false;
        RecordingIndex index;
        const QString file = settings().TmpDirectory + QStringLiteral("/x.txt");
        writeFile(file, crlfLines({"From: a@x", "Subject: s", "", "b"}));
        auto *r = new TFReading({{QStringLiteral("indexHandle"), index.handle},
                                 {QStringLiteral("number"), 1},
                                 {QStringLiteral("count"), 1},
                                 {QStringLiteral("file"), file}});
        r->show();
        QVERIFY(r->MIReply->isVisible());
        QVERIFY(!r->BReply->isVisible());
        QVERIFY(!r->MIForward->isVisible());
        r->MIReply->trigger();
        QCOMPARE(m_dialogs->messages(), QStringList{"This window is not available yet."});
        recordComposer(true);
        r->MIForward->trigger();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("No more memory. Close some windows before!"));
        delete r;
    }
};

ONDREL_TEST_CLASS(TestRepDlg)
ONDREL_TEST_CLASS(TestReplyFromReading)
#include "tst_replywindows.moc"
