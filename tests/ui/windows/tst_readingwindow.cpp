#include "TestMain.h"
#include "IndexFixture.h"
#include "ReadingFixture.h"
#include "ScriptedDialogs.h"

#include "ui/windows/reading/TFInfo.h"
#include "ui/windows/reading/TFReading.h"

#include "core/config/Settings.h"
#include "mime/coders/BinHexBinding.h"
#include "mime/coders/UuCode.h"
#include "mime/types/NotifySound.h"
#include "mime/xface/XFace.h"
#include "mime/types/ViewerLaunch.h"
#include "platform/windows/WindowRegistry.h"
#include "store/indexfolder/IndexFolder.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/addressbook/TFabentry.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTcpServer>
#include <QSignalSpy>
#include <QTest>
#include <QMediaPlayer>
#include <QTextEdit>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// An index window that records what its reading window sends and answers 1507 with a file it is given.
class FakeIndex : public QWidget, public MessageReceiver {
public:
    FakeIndex() { handle = WindowRegistry::instance().add(this, QStringLiteral("TFIndexFolder"), this); }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        received << msg;
        if (msg.message == WM::IndexGoto && answer)
            answer(int(msg.wparam), msg.lparam);
        return 1;
    }
    QList<int> kinds() const
    {
        QList<int> out;
        for (const WindowMessage &m : received)
            out << m.message;
        return out;
    }
    int handle = 0;
    QList<WindowMessage> received;
    std::function<void(int, qint64)> answer;
};

void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

const QList<QByteArray> kTop{"From: Bob <bob@example.com>", "To: me@example.com",
                             "Date: Mon, 3 Mar 1997 10:15:00 +0100", "Subject: parts"};

} // namespace

class TestReadingWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<FakeIndex> m_index;
    QPointer<TFReading> m_reader;
    int m_alerts = 0;
    QList<QStringList> m_started;

    // A one-row type table: PDF files open with "pdfview"; the desktop is asked second.
    void pdfTable()
    {
        Settings &st = settings();
        st.MimeTypes = {QStringLiteral("APPLICATION/PDF"), QStringLiteral(" ")};
        st.MimeExtensions = {QStringLiteral("PDF"), QStringLiteral(" ")};
        st.MimeLaunchers = {QStringLiteral("pdfview"), QStringLiteral(" ")};
        st.SeeWindowsRegistryFirst = false;
    }

    QString tmp() const { return settings().TmpDirectory; }
    // A message file of the index window, as the index writes it.
    QString messageFile(const QByteArray &bytes)
    {
        static int n = 0;
        const QString path = tmp() + u'/' + QString::number(m_index->handle) + QStringLiteral("_m") + QString::number(++n)
                             + QStringLiteral(".txt");
        writeFile(path, bytes);
        return path;
    }
    TFReading *open(const QByteArray &message, qint64 number = 1, qint64 count = 1)
    {
        m_reader = new TFReading({{QStringLiteral("indexHandle"), m_index->handle},
                                  {QStringLiteral("number"), number},
                                  {QStringLiteral("count"), count},
                                  {QStringLiteral("file"), messageFile(message)}});
        m_reader->show();
        return m_reader;
    }
    QStringList readerTempFiles() const
    {
        return QDir(tmp()).entryList({QString::number(m_reader->handle()) + QStringLiteral("_*")}, QDir::Files);
    }
    QByteArray partsMessage() const
    {
        return mimeMessage(
            kTop, {{{"Content-Type: text/plain; charset=us-ascii"}, "the body text"},
                   {{"Content-Type: image/gif; name=a.gif", "Content-Transfer-Encoding: base64"},
                    base64Lines(tinyGif())},
                   {{"Content-Type: image/jpeg; name=b.jpg", "Content-Transfer-Encoding: base64"},
                    base64Lines(tinyPicture("JPG"))},
                   {{"Content-Type: application/octet-stream; name=c.bmp", "Content-Transfer-Encoding: base64"},
                    base64Lines(tinyPicture("BMP"))},
                   {{"Content-Type: text/html"}, "<p>see <img src=\"cid:pic@x\"></p>"},
                   {{"Content-Type: image/png; name=pic.png", "Content-ID: <pic@x>",
                     "Content-Transfer-Encoding: base64"},
                    base64Lines(tinyPicture("PNG"))},
                   {{"Content-Type: application/pdf; name=doc.pdf"}, "%PDF-1.4"},
                   {{"Content-Type: application/octet-stream; name=setup.exe"}, "MZ program"},
                   {{"Content-Type: application/octet-stream; name=tool"}, "\x7f" "ELF binary"}});
    }

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_profile = std::make_unique<IndexProfile>(
            QList<std::pair<QString, QByteArray>>{{QStringLiteral("default"), sampleMailbox()}});
        m_index = std::make_unique<FakeIndex>();
        m_alerts = 0;
        setNotifySoundSink([this](const QString &) { ++m_alerts; });
        TFReading::setSeeHeaderFirst(false);
        m_started.clear();
        setProgramStarter([this](const QString &program, const QStringList &args) {
            m_started << (QStringList{program} + args);
            return true;
        });
    }
    void cleanup()
    {
        delete m_reader;
        deliverDeletes();
        setNotifySoundSink({});
        setProgramStarter({});
        m_index.reset();
        m_profile.reset();
        m_dialogs.reset();
        TFReading::setPrintToFile({});
    }

    // Opened from the local index window: its message, its caption, next and previous through 1507/1508,
    // saved and printed flags, and 1505 with every file gone when it closes.
    void fromIndexWindow()
    {
        m_index.reset();
        registerReadingWindows();
        QPointer<TFIndexFolder> w = new TFIndexFolder;
        w->show();
        w->SGMail->SelectRow(2);
        w->BReadClick();
        const QList<int> readers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading"));
        QCOMPARE(readers.size(), 1);
        m_reader = qobject_cast<TFReading *>(WindowRegistry::instance().window(readers.first()));
        QVERIFY(m_reader);
        QCOMPARE(m_reader->windowTitle(), QStringLiteral("2. me@smtp.example (05 Jan 98) apple"));
        QVERIFY(m_reader->MemoRead->toPlainText().contains(QStringLiteral("second body")));
        QCOMPARE(m_reader->CBAdjuntos->currentIndex(), 1);

        const QString first = m_reader->file();
        QTest::keyClick(m_reader->MemoRead, 'n');
        QCOMPARE(m_reader->number(), qint64(3));
        QVERIFY(m_reader->MemoRead->toPlainText().contains(QStringLiteral("third body")));
        QVERIFY(!QFileInfo::exists(first));
        QCOMPARE(w->SGMail->Cell(2, w->logic().rowOfNumber(3)), QStringLiteral("R-----"));
        QTest::keyClick(m_reader->MemoRead, 'P');
        QCOMPARE(m_reader->number(), qint64(2));
        QVERIFY(m_reader->windowTitle().endsWith(QStringLiteral(") apple")));

        m_dialogs->answerText(m_profile->path(QStringLiteral("copy")));
        m_reader->MISaveTextFile->trigger();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("Message saved."));
        QVERIFY(readFile(m_profile->path(QStringLiteral("copy"))).contains("second body"));
        m_dialogs->answer(Dialogs::Answer::Ok);
        TFReading::setPrintToFile(settings().UserDir + QStringLiteral("/print.pdf"));
        m_reader->MIPrint->trigger();
        QCOMPARE(w->SGMail->Cell(2, w->logic().rowOfNumber(2)), QStringLiteral("RPS---"));

        const QString shown = m_reader->file();
        QTest::keyClick(m_reader->MemoRead, Qt::Key_Escape);
        deliverDeletes();
        QVERIFY(!m_reader);
        QCOMPARE(w->logic().Readers.entries(), QStringList{QStringLiteral("0.0.")});
        QVERIFY(!QFileInfo::exists(shown));
        w->close();
        deliverDeletes();
        delete w;
    }

    // At either end nothing is asked and the alert sounds; a refused 1507 puts the number back.
    void navigationEnds()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}), 1, 1);
        r->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r));
        r->BUp->click();
        r->BDown->click();
        QTest::keyClick(r, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(m_index->received.isEmpty());
        QCOMPARE(m_alerts, 3);
        delete m_reader;
        m_index->received.clear();

        r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}), 2, 3);
        m_index->answer = [this](int reader, qint64) {
            WindowRegistry::instance().send(reader, WM::ReaderLoad, 0, 0);
        };
        QVERIFY(!readerTempFiles().isEmpty());
        r->BDown->click();
        QVERIFY(readerTempFiles().isEmpty());
        QCOMPARE(m_index->kinds(), QList<int>{WM::IndexGoto});
        QCOMPARE(m_index->received[0].wparam, qintptr(r->handle()));
        QCOMPARE(m_index->received[0].lparam, qintptr(1));
        QCOMPARE(r->number(), qint64(2));
        QCOMPARE(m_alerts, 4);
        r->BUp->click();
        QCOMPARE(m_index->received.last().lparam, qintptr(3));
        QCOMPARE(r->number(), qint64(2));
    }

    // The controls bear their names, the menus their shortcuts; reply needs a login; the mailbox name is short.
    void controlsAndMenus()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        for (const char *name : {"MemoRead", "HTML", "Imagen", "GIF", "MP", "AVIPanel", "IXFace", "BURL", "LURL",
                                 "CBAdjuntos", "BInfo", "BExternalViewer", "BSaveAttach", "BOk", "BReply",
                                 "BSaveInbox", "CBMailbox", "BUp", "BDown"})
            QVERIFY2(r->findChild<QWidget *>(QLatin1String(name)), name);
        QCOMPARE(r->MInextMessage->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(r->MIPrevious->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(r->MIClose->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(r->menuBar()->actions().first()->text(), QStringLiteral("&Message"));
        QCOMPARE(r->BUp->toolTip(), QStringLiteral("Next"));
        QCOMPARE(r->BDown->toolTip(), QStringLiteral("Previous"));
        QVERIFY(!r->BReply->isVisible());
        QVERIFY(!r->MIForward->isVisible());
        QCOMPARE(r->CBMailbox->currentText(), QStringLiteral("default"));
        r->CBMailbox->lineEdit()->clear();
        QTest::keyClicks(r->CBMailbox->lineEdit(), QStringLiteral("abcdefghijk"));
        QCOMPARE(r->CBMailbox->currentText(), QStringLiteral("abcdefgh"));
        delete m_reader;

        settings().LoggedIn = true;
        r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        QVERIFY(r->BReply->isVisible());
        settings().LoggedIn = false;
    }

    // Each part by its type; programs are never run; the header by Ctrl+H; the files go when the window closes.
    void partsShown()
    {
        TFReading *r = open(partsMessage());
        QCOMPARE(r->CBAdjuntos->count(), 10);
        QCOMPARE(r->CBAdjuntos->itemText(1), QStringLiteral("Body (Number of Attachments: 8)"));
        QCOMPARE(r->MemoRead->toPlainText(), QStringLiteral("the body text\n"));
        QVERIFY(r->MemoRead->isVisible() && r->BSaveAttach->isVisible());

        r->ShowPart(2);
        QVERIFY2(r->GIF->isVisible() && !r->MemoRead->isVisible(), qPrintable(m_dialogs->shown.join(u'|') + QString::number(int(r->lastView()))));
        QCOMPARE(r->GIF->pixmap().size(), QSize(1, 1));
        for (int k : {3, 4}) {
            r->ShowPart(k);
            QCOMPARE(r->lastView(), PartView::Image);
            QVERIFY(r->ImagenArea->isVisible());
            QCOMPARE(r->Imagen->pixmap().size(), QSize(4, 3));
        }
        r->ShowPart(5);
        QVERIFY(r->HTML->isVisible());
        const QString pic = QDir(tmp()).absoluteFilePath(QString::number(r->handle()) + QStringLiteral("_6.png"));
        QVERIFY(QFileInfo::exists(pic));
        QVERIFY(r->HTML->toHtml().contains(QUrl::fromLocalFile(pic).toString()));
        QVERIFY(!r->HTML->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(pic)).isNull());

        r->ShowPart(7);
        QVERIFY(r->MemoRead->toPlainText().contains(QStringLiteral("Type/SubType: APPLICATION\\PDF")));
        QVERIFY(m_dialogs->messages().isEmpty());
        for (int k : {8, 9}) {
            r->ShowPart(k);
            QCOMPARE(r->lastView(), PartView::Program);
            QCOMPARE(m_dialogs->messages().last(),
                     QStringLiteral("This part is a program. Ondrel never runs a program from a message; you can save it."));
            QVERIFY(r->MemoRead->toPlainText().contains(QStringLiteral("I do not know how to display it!")));
        }
        r->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r));
        QTest::keyClick(r, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(r->CBAdjuntos->currentIndex(), 0);
        QVERIFY(r->MemoRead->toPlainText().contains(QStringLiteral("Subject: parts")));
        QVERIFY(!r->BSaveAttach->isVisible());
        QTest::keyClick(r, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(r->CBAdjuntos->currentIndex(), 1);

        r->CBAdjuntos->setCurrentIndex(7);
        r->BInfo->click();
        QVERIFY(r->Info && r->Info->isVisible());
        QCOMPARE(r->Info->windowTitle(), QStringLiteral("Attachment: 6"));
        QVERIFY(r->Info->MemoInfo->toPlainText().startsWith(QStringLiteral("Name: doc.pdf\n")));
        r->Info->close();

        QVERIFY(!readerTempFiles().isEmpty());
        const QString file = r->file();
        r->close();
        deliverDeletes();
        QVERIFY(!m_reader);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(m_index->kinds(), QList<int>{WM::IndexReaderClosed});
        QVERIFY(QDir(tmp()).entryList(QDir::Files).isEmpty());
    }

    // An HTML part's remote picture and style sheet are never fetched.
    void remoteContentNotFetched()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
        TFReading *r = open(mimeMessage(
            kTop, {{{"Content-Type: text/html"},
                    "<html><head><link rel=stylesheet href=\"" + url + "/s.css\"></head><body><img src=\"" + url
                        + "/a.png\"><img src=\"file:///etc/hostname\"></body></html>"}}));
        QVERIFY(r->HTML->isVisible());
        QVERIFY(!server.waitForNewConnection(30));
        QVERIFY(r->HTML->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isNull());
    }

    // Saving a part: the proposal is the bare name; an existing file is replaced only after the question.
    void saveAttachment()
    {
        TFReading *r = open(mimeMessage(
            kTop, {{{"Content-Type: text/plain"}, "body"},
                   {{"Content-Type: application/octet-stream; name=\"../x/data.bin\"", "Content-Transfer-Encoding: base64"},
                    base64Lines("saved bytes")}}));
        r->CBAdjuntos->setCurrentIndex(2);
        r->ShowPart(2);
        const QString target = settings().UserDir + QStringLiteral("/out.bin");
        m_dialogs->answerText(target);
        r->BSaveAttach->click();
        QCOMPARE(m_dialogs->savePaths, QStringList{settings().UserDir + QStringLiteral("/data.bin")});
        QCOMPARE(readFile(target), QByteArray("saved bytes"));
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("Attachment saved successfully!"));

        writeFile(target, "old");
        m_dialogs->answerText(target);
        m_dialogs->answer(Dialogs::Answer::Cancel);
        r->BSaveAttach->click();
        QCOMPARE(m_dialogs->questions().last(), QStringLiteral("File already exists. Overwrite it?"));
        QCOMPARE(readFile(target), QByteArray("old"));
        m_dialogs->answerText(target);
        m_dialogs->answer(Dialogs::Answer::Ok);
        r->BSaveAttach->click();
        QCOMPARE(readFile(target), QByteArray("saved bytes"));

        // The moved file left the cache: showing the part decodes it again.
        r->ShowPart(2);
        QCOMPARE(readerTempFiles().filter(QStringLiteral("_2.bin")).size(), 1);
    }

    // Text limits and charsets in the window: the truncation notice, the warning for an unknown charset only.
    void textNotices()
    {
        QByteArray big;
        for (int i = 0; i < 2500; ++i)
            big += "a line of the long text part, long enough to pass the limit " + QByteArray::number(i) + "\r\n";
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain; charset=koi8-r"}, big}}));
        QCOMPARE(r->MemoRead->document()->blockCount(), 201);
        QCOMPARE(m_dialogs->shown,
                 QStringList{QStringLiteral("Not enough memory! Message is shown truncated but can be saved or decoded.")});
        delete m_reader;
        m_dialogs->clear();

        r = open(mimeMessage(kTop, {{{"Content-Type: text/plain; charset=x-unknown"}, "caf\xe9"}}));
        QCOMPARE(r->MemoRead->toPlainText(), QStringLiteral("caf\u00e9\n"));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Your display is not set for the character set of "
                                                                   "the message. Some chars may be displayed incorrectly.")});
    }

    // Saving in a mailbox appends the message after a separator and tells the index (1504).
    void saveInMailbox()
    {
        const QByteArray message = mimeMessage(kTop, {{{"Content-Type: text/plain"}, "mailbox body"}});
        TFReading *r = open(message, 4, 5);
        r->CBMailbox->setEditText(QStringLiteral("keep"));
        r->BSaveInbox->click();
        const QByteArray saved = readFile(m_profile->path(QStringLiteral("keep")));
        QVERIFY2(saved.startsWith("From bob@example.com "), saved.left(60));
        QCOMPARE(saved.mid(saved.indexOf("\r\n") + 2), message);
        QCOMPARE(m_index->kinds(), QList<int>{WM::IndexSaved});
        QCOMPARE(m_index->received[0].lparam, qintptr(4));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Message saved.")});
        QVERIFY(settings().MailboxNames.contains(QStringLiteral("keep")));
        QVERIFY(r->CBMailbox->findText(QStringLiteral("keep")) >= 0);

        r->CBMailbox->setEditText(QStringLiteral("a/b"));
        r->BSaveInbox->click();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("Error writing to file!"));
        QCOMPARE(m_index->received.size(), 1);
    }

    // Printing asks first and reports 1503; the PDF holds the text view's lines.
    void printToPdf()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "printed words"}}), 2, 2);
        const QString pdf = settings().UserDir + QStringLiteral("/out.pdf");
        TFReading::setPrintToFile(pdf);
        m_dialogs->answer(Dialogs::Answer::Cancel);
        r->MIPrint->trigger();
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(m_index->received.isEmpty());
        m_dialogs->answer(Dialogs::Answer::Ok);
        r->MIPrint->trigger();
        QVERIFY(m_dialogs->questions().last().startsWith(QStringLiteral("Your message will be printed on: ")));
        QVERIFY(readFile(pdf).startsWith("%PDF"));
        QCOMPARE(m_index->kinds(), QList<int>{WM::IndexPrinted});
        QCOMPARE(m_index->received[0].lparam, qintptr(2));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(5000));
        QVERIFY(p.readAllStandardOutput().contains("printed words"));
    }

    // The external viewer: the table's program on the decoded file, started without a shell.
    void externalViewer()
    {
        pdfTable();
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "body"},
                                               {{"Content-Type: application/pdf; name=\"a b;rm.pdf\""}, "%PDF-1.4"}}));
        r->CBAdjuntos->setCurrentIndex(2);
        r->BExternalViewer->click();
        QCOMPARE(m_started.size(), 1);
        QCOMPARE(m_started[0].size(), 2);
        QCOMPARE(m_started[0][0], QStringLiteral("pdfview"));
        QCOMPARE(QFileInfo(m_started[0][1]).absolutePath(), QFileInfo(tmp()).absoluteFilePath());
        QVERIFY(QFileInfo(m_started[0][1]).fileName().startsWith(QString::number(r->handle()) + u'_'));
        QVERIFY(m_dialogs->messages().isEmpty());
        delete m_reader;

        // A program goes to no viewer: the desktop's might start it.
        settings().MimeTypes.prepend(QStringLiteral("APPLICATION/X-DESKTOP"));
        settings().MimeExtensions.prepend(QStringLiteral("DESKTOP"));
        settings().MimeLaunchers.prepend(QStringLiteral("launcher"));
        r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "body"},
                                    {{"Content-Type: application/x-desktop; name=run.desktop"}, "[Desktop Entry]"}}));
        r->CBAdjuntos->setCurrentIndex(2);
        r->BExternalViewer->click();
        QCOMPARE(m_started.size(), 1);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral(
                                            "This part is a program. Ondrel never runs a program from a message; you can save it.")});
    }

    // Links leave the program only for the web, file transfer and mail, through the browser without a shell.
    void links()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        settings().HttpBrowser.clear();
        r->OpenLink(QUrl(QStringLiteral("https://example.com/a?b=1;c")));
        QCOMPARE(m_started, (QList<QStringList>{{QStringLiteral("xdg-open"), QStringLiteral("https://example.com/a?b=1;c")}}));
        settings().HttpBrowser = QStringLiteral("/usr/bin/mybrowser");
        r->OpenLink(QUrl(QStringLiteral("ftp://example.com/f")));
        QCOMPARE(m_started.last(), (QStringList{QStringLiteral("/usr/bin/mybrowser"), QStringLiteral("ftp://example.com/f")}));
        for (const char *bad : {"javascript:alert(1)", "file:///etc/passwd", "smb://host/share"}) {
            r->OpenLink(QUrl(QLatin1String(bad)));
            QVERIFY(m_dialogs->messages().last().startsWith(
                QStringLiteral("Only web, file transfer and mail links are opened:")));
        }
        QCOMPARE(m_started.size(), 2);
        delete m_reader;

        // The X-URL button opens the message's address the same way.
        r = open(joinLines({"From: a@b", "X-URL: http://example.org/home", "", "body"}));
        QVERIFY(r->BURL->isVisible());
        QCOMPARE(r->LURL->text(), QStringLiteral("http://example.org/home"));
        r->BURL->click();
        QCOMPARE(m_started.last(), (QStringList{QStringLiteral("/usr/bin/mybrowser"), QStringLiteral("http://example.org/home")}));
    }

    // The whole message uudecoded into a folder, or BinHex-decoded into a file, and offered to a viewer.
    void decodeWholeMessage()
    {
        pdfTable();
        const QString pdf = settings().UserDir + QStringLiteral("/report.pdf");
        writeFile(pdf, "%PDF-1.4 uu");
        const QString uu = settings().UserDir + QStringLiteral("/uu.txt");
        QVERIFY(UUEncodeFile(pdf, uu));
        TFReading *r = open(joinLines({"From: a@b", "Subject: uu", ""}) + readFile(uu));
        QFile::remove(pdf);
        const QString into = settings().UserDir + QStringLiteral("/into");
        QDir().mkpath(into);
        m_dialogs->answerText(into);
        m_dialogs->answer(Dialogs::Answer::Ok);
        r->MIUudecode->trigger();
        QCOMPARE(readFile(into + QStringLiteral("/report.pdf")), QByteArray("%PDF-1.4 uu"));
        QCOMPARE(m_dialogs->questions(), QStringList{QStringLiteral("Message decoded Ok! Do you want to view it as MIME?")});
        QCOMPARE(m_started, (QList<QStringList>{{QStringLiteral("pdfview"), into + QStringLiteral("/report.pdf")}}));
        delete m_reader;

        // A decoded program is offered to no viewer.
        const QString script = settings().UserDir + QStringLiteral("/run.sh");
        writeFile(script, "#!/bin/sh\necho hi\n");
        QVERIFY(UUEncodeFile(script, uu));
        r = open(joinLines({"From: a@b", ""}) + readFile(uu));
        m_dialogs->answerText(into);
        m_dialogs->answer(Dialogs::Answer::Ok);
        r->MIUudecode->trigger();
        QVERIFY(QFileInfo::exists(into + QStringLiteral("/run.sh")));
        QCOMPARE(m_started.size(), 1);
        QVERIFY(m_dialogs->messages().last().startsWith(QStringLiteral("This part is a program.")));
        delete m_reader;

        if (!BinHexAvailable())
            QSKIP("the BinHex library is not built");
        writeFile(pdf, "%PDF-1.4 hqx");
        const QString hqx = settings().UserDir + QStringLiteral("/b.hqx");
        QCOMPARE(BinHexEncodeFile(pdf, hqx), 0);
        r = open(readFile(hqx));
        const QString out = settings().UserDir + QStringLiteral("/out.pdf");
        m_dialogs->answerText(out);
        m_dialogs->answer(Dialogs::Answer::Ok);
        r->MIDecodeBinhex->trigger();
        QCOMPARE(readFile(out), QByteArray("%PDF-1.4 hqx"));
        QCOMPARE(m_started.last(), (QStringList{QStringLiteral("pdfview"), out}));

        // A file that holds neither.
        delete m_reader;
        r = open(joinLines({"From: a@b", "", "plain words"}));
        m_dialogs->answerText(into);
        r->MIUudecode->trigger();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("Error decoding message!"));
    }

    // A remote folder name ("*" first) goes to the IMAP window as 1515 with the file and the folder.
    void remoteFolder()
    {
        FakeIndex imap;
        WindowRegistry::instance().remove(imap.handle);
        imap.handle = WindowRegistry::instance().add(&imap, QStringLiteral("TFIdximap"), &imap);
        imap.setProperty("remoteFolders", QStringList{QStringLiteral("Archive")});
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        QVERIFY(r->CBMailbox->findText(QStringLiteral("*Archive")) >= 0);
        r->CBMailbox->setCurrentIndex(r->CBMailbox->findText(QStringLiteral("*Archive")));
        r->BSaveInbox->click();
        QCOMPARE(imap.kinds(), QList<int>{WM::AppendRequest});
        QCOMPARE(imap.received[0].text, r->file() + QStringLiteral(" Archive"));
    }

    // In the text view n/N/p/P move, Esc closes, other character keys are swallowed; Ctrl+C still copies.
    void textViewKeys()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}), 2, 3);
        QTest::keyClick(r->MemoRead, 'N', Qt::ShiftModifier);
        QTest::keyClick(r->MemoRead, 'p');
        QCOMPARE(m_index->received.size(), 2);
        QCOMPARE(m_index->received[0].lparam, qintptr(3));
        QCOMPARE(m_index->received[1].lparam, qintptr(2));
        QSignalSpy closed(r, &QObject::destroyed);
        QTest::keyClick(r->MemoRead, 'x');
        QTest::keyClick(r->MemoRead, Qt::Key_Space);
        QCOMPARE(m_index->received.size(), 2);
        QCOMPARE(r->MemoRead->toPlainText(), QStringLiteral("x\n"));
        QTest::keyClick(r->MemoRead, Qt::Key_Escape);
        deliverDeletes();
        QCOMPARE(closed.size(), 1);
    }

    // Saving the sender opens the address-entry dialog with the sender's address (the recipient without one).
    void saveAddress()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        r->MISaveAddress->trigger();
        auto *entry = r->findChild<TFabentry *>();
        QVERIFY(entry && entry->isVisible());
        QCOMPARE(entry->EAddress->text(), QStringLiteral("bob@example.com"));
        QVERIFY(entry->EAlias->text().isEmpty());
        entry->close();
        delete m_reader;
        r = open(joinLines({"To: Ann <ann@example.com>", "", "x"}));
        r->MISaveAddress->trigger();
        QCOMPARE(r->findChild<TFabentry *>()->EAddress->text(), QStringLiteral("ann@example.com"));
    }

    // Sound and video parts go to the media player with its buttons; video in the panel.
    void mediaParts()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"},
                                               {{"Content-Type: audio/x-wav; name=a.wav"}, "RIFF"},
                                               {{"Content-Type: video/x-msvideo"}, "RIFF"}}));
        r->ShowPart(2);
        QCOMPARE(r->lastView(), PartView::Sound);
        QVERIFY(r->MP->isVisible() && !r->AVIPanel->isVisible());
        QVERIFY(r->player() && r->player()->source().isLocalFile());
        QVERIFY(r->MP->findChild<QPushButton *>(QStringLiteral("MPStop")));
        r->ShowPart(3);
        QCOMPARE(r->lastView(), PartView::Video);
        QVERIFY(r->MP->isVisible() && r->AVIPanel->isVisible());
        r->ShowPart(1);
        QVERIFY(!r->MP->isVisible());
    }

    // A message retrieved in the server's form shows, and is saved, as it was sent.
    void retrievedMessage()
    {
        const QByteArray retrieved = joinLines({"+OK 120 octets", "From: bob@example.com", "Subject: dots", "",
                                                "..hidden line", "last", "."});
        m_reader = new TFReading({{QStringLiteral("indexHandle"), m_index->handle},
                                  {QStringLiteral("number"), 1},
                                  {QStringLiteral("count"), 1},
                                  {QStringLiteral("file"), messageFile(retrieved)},
                                  {QStringLiteral("stuffed"), true}});
        m_reader->show();
        QCOMPARE(m_reader->MemoRead->toPlainText(), QStringLiteral(".hidden line\nlast\n"));
        m_reader->CBMailbox->setEditText(QStringLiteral("got"));
        m_reader->BSaveInbox->click();
        const QByteArray saved = readFile(m_profile->path(QStringLiteral("got")));
        QCOMPARE(saved.mid(saved.indexOf("\r\n") + 2),
                 joinLines({"+OK 120 octets", "From: bob@example.com", "Subject: dots", "", ".hidden line", "last"}));
    }

    // Files of the window's prefix left by a program that ended without closing its windows are not
    // taken for this message's decoded parts.
    void staleFilesIgnored()
    {
        m_reader = new TFReading({{QStringLiteral("indexHandle"), m_index->handle},
                                  {QStringLiteral("number"), 1},
                                  {QStringLiteral("count"), 1},
                                  {QStringLiteral("file"), messageFile(partsMessage())}});
        const QString stale = tmp() + u'/' + QString::number(m_reader->handle()) + QStringLiteral("_2.gif");
        writeFile(stale, "not the picture of this message");
        m_reader->show();
        m_reader->ShowPart(2);
        QVERIFY(m_dialogs->messages().isEmpty());
        QCOMPARE(m_reader->GIF->pixmap().size(), QSize(1, 1));
    }

    // The sender's X-Face picture is drawn beside the part selector.
    void xface()
    {
        QImage face(48, 48, QImage::Format_Mono);
        face.fill(0);
        for (int i = 0; i < 48; ++i)
            face.setPixel(i, i, 1);
        const QString xbm = settings().UserDir + QStringLiteral("/face.xbm");
        QVERIFY(face.save(xbm, "XBM"));
        const FaceHeader h = makeFaceHeader(xbm, tmp());
        if (!h.ok)
            QSKIP("the X-Face library is not built");
        QList<QByteArray> header{"From: a@b", "Subject: face"};
        for (const QString &l : h.lines)
            header << l.toLatin1();
        TFReading *r = open(joinLines(header + QList<QByteArray>{"", "body"}));
        QVERIFY(r->IXFace->isVisible());
        QCOMPARE(r->IXFace->pixmap().size(), QSize(48, 48));
        delete m_reader;
        r = open(joinLines({"From: a@b", "", "body"}));
        QVERIFY(!r->IXFace->isVisible());
    }

    // With the see-header-first switch on, a message opens on its header.
    void seeHeaderFirst()
    {
        TFReading *r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        r->MISeeHeaderFirst->trigger();
        QVERIFY(TFReading::seeHeaderFirst());
        QCOMPARE(r->CBAdjuntos->currentIndex(), 0);
        delete m_reader;
        r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        QCOMPARE(r->CBAdjuntos->currentIndex(), 0);
        QVERIFY(r->MISeeHeaderFirst->isChecked());
        QVERIFY(r->MemoRead->toPlainText().contains(QStringLiteral("From: Bob <bob@example.com>")));
        QVERIFY(r->MemoRead->toPlainText().contains(QStringLiteral("Subject: parts")));
        delete m_reader;

        // "Selected fields": only the chosen ones (here From).
        settings().HeaderViewMode = 1;
        settings().HeaderFields.fill(false);
        settings().HeaderFields[0] = true;
        r = open(mimeMessage(kTop, {{{"Content-Type: text/plain"}, "x"}}));
        QCOMPARE(r->MemoRead->toPlainText().trimmed(), QStringLiteral("From: Bob <bob@example.com>"));
        settings().HeaderViewMode = 0;
        TFReading::setSeeHeaderFirst(false);
    }
};

ONDREL_TEST_CLASS(TestReadingWindow)
#include "tst_readingwindow.moc"
