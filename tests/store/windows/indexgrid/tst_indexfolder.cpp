#include "TestMain.h"
#include "IndexFixture.h"
#include "ScriptedDialogs.h"

#include "store/windows/grid/TColorStringGrid.h"
#include "store/grid/SortSettings.h"
#include "store/windows/grid/TFSort.h"
#include "store/indexfolder/IndexFolder.h"
#include "store/windows/indexfolder/IndexFolderWindows.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include "platform/windows/WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// A reading window that records what the index sends it.
class FakeReader : public QWidget, public MessageReceiver {
public:
    explicit FakeReader(const WindowArgs &a) : args(a)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        handle = WindowRegistry::instance().add(this, QStringLiteral("TFReading"), this);
    }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        received << msg;
        return 1;
    }
    WindowArgs args;
    int handle = 0;
    QList<WindowMessage> received;
};

void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class TestIndexFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QPointer<TFIndexFolder> m_window;

    TFIndexFolder *open(const QByteArray &mailbox = sampleMailbox())
    {
        m_profile = std::make_unique<IndexProfile>(QList<std::pair<QString, QByteArray>>{
            {QStringLiteral("default"), mailbox}, {QStringLiteral("work"), QByteArray()}});
        m_window = new TFIndexFolder;
        m_window->show();
        return m_window;
    }
    QString flags(int row) const { return m_window->SGMail->Cell(2, row); }
    QString mailboxPath() const { return m_profile->path(QStringLiteral("default")); }

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        if (m_window)
            m_window->close();
        deliverDeletes();
        delete m_window;
        TFSort::setModalRunner({});
        sortSettings() = SortSettings();
        WindowRegistry::instance().clear();
        m_dialogs.reset();
        m_profile.reset();
    }

    void columnsShown()
    {
        TFIndexFolder *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Folder index:"));
        const StringGridModel &g = w->SGMail->Cells();
        QCOMPARE(g.Row(0), (QStringList{"Num:", "Size:", "Flags:", "Date:", "From:", "Subject:"}));
        QCOMPARE(g.RowCount(), 6); // the rows themselves: tst_store's TestIndexFolderLogic
        QCOMPARE(w->SGMail->Row(), 5); // the last message is selected
        QVERIFY(w->BRead->isEnabled() && w->BDelete->isEnabled() && w->MISortFolder->isEnabled());
        QCOMPARE(w->CBFolders->currentText(), QStringLiteral("default"));
        QCOMPARE(w->SGMail->DefaultRowHeight(), 16);
        w->resize(800, 400);
        const int u = int(w->SGMail->width() * 0.01);
        const int hundredths[] = {5, 8, 8, 10, 20, 49};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(w->SGMail->ColWidth(c), hundredths[c] * u);
        // Deleted unread rows are grey, unread rows green.
        QCOMPARE(w->SGMail->PaintOf(1, 3).fontColor, QColor(0, 128, 0));
        w->SGMail->SelectRow(1);
        QTest::keyClick(w->SGMail, 'D');
        QCOMPARE(w->SGMail->PaintOf(1, 3).fontColor, QColor(128, 128, 128));
    }

    void emptyFolder()
    {
        TFIndexFolder *w = open(QByteArray());
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("No messages in your INBOX.")});
        QVERIFY(!w->BRead->isEnabled());
        QVERIFY(!w->BDelete->isEnabled());
        QVERIFY(!w->MISortFolder->isEnabled());
        QVERIFY(!w->MIMessage->isEnabled());
        QCOMPARE(w->SGMail->RowCount(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("flags");
        QTest::newRow("R") << "R" << "R-----";
        QTest::newRow("R-then-r") << "Rr" << "------";
        QTest::newRow("D") << "D" << "---D--";
        QTest::newRow("D-then-d") << "Dd" << "------";
        QTest::newRow("A") << "A" << "----A-";
        QTest::newRow("A-then-a") << "Aa" << "------";
        QTest::newRow("F") << "F" << "-----F";
        QTest::newRow("F-then-f") << "Ff" << "------";
        QTest::newRow("all") << "RDAF" << "R--DAF";
        QTest::newRow("other-letters-ignored") << "xPS" << "------";
    }

    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, flags);
        TFIndexFolder *w = open();
        w->SGMail->SelectRows(2, 4);
        for (QChar k : keys)
            QTest::keyClick(w->SGMail, k.toLatin1());
        for (int r = 2; r <= 4; ++r)
            QCOMPARE(this->flags(r), flags);
        QCOMPARE(this->flags(1), QStringLiteral("------"));
        QCOMPARE(this->flags(5), QStringLiteral("------"));
        QCOMPARE(w->logic().DeletedList, flags.contains(u'D') ? (QStringList{"2", "3", "4"}) : QStringList());
    }

    // The popup's items send the same letters as the keys.
    void popupItems()
    {
        TFIndexFolder *w = open();
        w->SGMail->SelectRow(3);
        QStringList captions;
        for (QAction *a : w->PMFlag->actions())
            if (!a->isSeparator())
                captions << a->text();
        QCOMPARE(captions, (QStringList{"Read", "Answered", "Flagged", "Deleted", "Not Read", "Not Answered",
                                        "Not Flagged", "Not Deleted"}));
        w->PMFlag->actions().at(3)->trigger(); // Deleted
        w->PMFlag->actions().at(2)->trigger(); // Flagged
        QCOMPARE(flags(3), QStringLiteral("---D-F"));
        QCOMPARE(w->logic().DeletedList, QStringList{"3"});
        w->PMFlag->actions().last()->trigger(); // Not Deleted
        QCOMPARE(flags(3), QStringLiteral("-----F"));
        QVERIFY(w->logic().DeletedList.isEmpty());
    }

    // Three marked messages leave the file and the rest are numbered again.
    void deleteAndRefresh()
    {
        TFIndexFolder *w = open();
        const QList<QByteArray> before = messagesOf(readFile(mailboxPath()));
        QCOMPARE(before.size(), 5);
        w->SGMail->SelectRows(1, 2);
        w->BDelete->click();
        w->SGMail->SelectRow(4);
        QTest::keyClick(w->SGMail, Qt::Key_Delete);
        QCOMPARE(w->logic().DeletedList, (QStringList{"1", "2", "4"}));
        m_dialogs->answer(Dialogs::Answer::Yes);
        w->BRefresh->click();
        QCOMPARE(m_dialogs->questions(), QStringList{QStringLiteral("Ok to delete the selected messages?")});
        QCOMPARE(messagesOf(readFile(mailboxPath())), (QList<QByteArray>{before[2], before[4]}));
        QCOMPARE(column(w->SGMail->Cells(), 0), (QStringList{"1", "2"}));
        QCOMPARE(column(w->SGMail->Cells(), 5), (QStringList{"Cherry", "Apple"}));
        QVERIFY(w->logic().DeletedList.isEmpty());
    }

    void noAtDeleteQuestion()
    {
        TFIndexFolder *w = open();
        const QByteArray before = readFile(mailboxPath());
        w->SGMail->SelectRows(1, 3);
        QTest::keyClick(w->SGMail, 'D');
        m_dialogs->answer(Dialogs::Answer::No);
        w->MIRefreshFolder->trigger();
        QCOMPARE(readFile(mailboxPath()), before);
        QCOMPARE(column(w->SGMail->Cells(), 2), QStringList(5, QStringLiteral("------"))); // the marks are gone
        QVERIFY(w->logic().DeletedList.isEmpty());
    }

    void undeleteKeepsMessage()
    {
        TFIndexFolder *w = open();
        const QByteArray before = readFile(mailboxPath());
        w->SGMail->SelectRows(1, 2);
        QTest::keyClick(w->SGMail, 'D');
        w->SGMail->SelectRow(1);
        QTest::keyClick(w->SGMail, Qt::Key_Insert);
        QCOMPARE(w->logic().DeletedList, QStringList{"2"});
        m_dialogs->answer(Dialogs::Answer::Yes);
        w->BRefresh->click();
        QCOMPARE(messagesOf(readFile(mailboxPath())).size(), 4);
        QCOMPARE(messagesOf(readFile(mailboxPath())).first(), messagesOf(before).first());
    }

    // Sorting by each field through the dialog; column 0 keeps each message's number.
    void sortByEachField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("number") << 0 << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("date") << 1 << QStringList{"1", "2", "3", "5", "4"};
        QTest::newRow("from") << 2 << QStringList{"1", "3", "4", "5", "2"};
        QTest::newRow("subject") << 3 << QStringList{"2", "5", "1", "3", "4"};
        QTest::newRow("size") << 4 << QStringList{"3", "4", "1", "2", "5"};
    }

    void sortByEachField()
    {
        QFETCH(int, field);
        QFETCH(QStringList, numbers);
        TFIndexFolder *w = open();
        TFSort::setModalRunner([field](TFSort &d) {
            d.fieldButton(field)->setChecked(true);
            d.orderButton(0)->setChecked(true);
            d.BOk->click();
        });
        w->MISortFolder->trigger();
        QCOMPARE(column(w->SGMail->Cells(), 0), numbers);
    }

    // After sorting, reading row 1 marks that row, whatever its number, and opens its message.
    void readAfterSort()
    {
        TFIndexFolder *w = open();
        WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"),
                                                   [](const WindowArgs &a) { return new FakeReader(a); });
        const int x = w->SGMail->ColWidth(0) + w->SGMail->ColWidth(1) + w->SGMail->ColWidth(2) + w->SGMail->ColWidth(3)
                    + w->SGMail->ColWidth(4) + 2; // the subject title
        QTest::mousePress(w->SGMail->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 3));
        QCOMPARE(w->SGMail->Cell(0, 1), QStringLiteral("2"));
        w->SGMail->SelectRow(1);
        QTest::keyClick(w->SGMail, Qt::Key_Return);
        QCOMPARE(flags(1), QStringLiteral("R-----"));
        const QList<int> viewers = WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading"));
        QCOMPARE(viewers.size(), 1);
        auto *viewer = static_cast<FakeReader *>(WindowRegistry::instance().window(viewers.first()));
        QCOMPARE(viewer->args.value(QStringLiteral("number")).toLongLong(), qint64(2));
        const QString file = viewer->args.value(QStringLiteral("file")).toString();
        QVERIFY(readFile(file).contains("second body"));
        QVERIFY(!readFile(file).startsWith("From "));
        QCOMPARE(w->logic().Readers.entries(), QStringList{QString::number(viewer->handle) + QStringLiteral(".2.")});
        QVERIFY(QFileInfo(file).fileName().startsWith(QString::number(w->handle()) + u'_'));

        // A second request for the same message raises the open window.
        w->BRead->click();
        QCOMPARE(WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading")).size(), 1);
    }

    // The reading-window messages reach the logic through the registry, and its answers go back the same way.
    void windowMessages()
    {
        TFIndexFolder *w = open();
        WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"),
                                                   [](const WindowArgs &a) { return new FakeReader(a); });
        WindowRegistry &reg = WindowRegistry::instance();
        const int idx = w->handle();
        reg.send(idx, WM::IndexPrinted, 0, 1);
        reg.send(idx, WM::IndexAnswered, 0, 4);
        QCOMPARE(flags(1), QStringLiteral("-P----"));
        QCOMPARE(flags(4), QStringLiteral("----A-"));

        w->SGMail->SelectRow(5);
        w->BReadClick();
        QList<int> readers = reg.windowsOfClass(QStringLiteral("TFReading"));
        QCOMPARE(readers.size(), 1);
        auto *reader = static_cast<FakeReader *>(reg.window(readers.first()));
        QCOMPARE(reader->args.value(QStringLiteral("indexHandle")).toInt(), idx);
        QCOMPARE(reader->windowTitle(), QStringLiteral("Reading message: 5"));
        QCOMPARE(w->logic().Readers.entries(), QStringList{QString::number(reader->handle) + QStringLiteral(".5.")});

        reg.send(idx, WM::IndexGoto, reader->handle, 3);
        QCOMPARE(reader->received.size(), 1);
        QCOMPARE(reader->received[0].message, WM::ReaderLoad);
        QCOMPARE(reader->received[0].wparam, qintptr(3));
        QVERIFY(readFile(reader->received[0].text).contains("third body"));
        reg.send(idx, WM::IndexGoto, reader->handle, 9);
        QCOMPARE(reader->received.last().wparam, qintptr(0));
        reg.send(idx, WM::IndexReaderClosed, reader->handle, 0);
        QCOMPARE(w->logic().Readers.entries(), QStringList{QStringLiteral("0.0.")});
    }

    // A reading window that cannot be created: the message, and its temporary file is gone.
    void readerNotCreated()
    {
        TFIndexFolder *w = open();
        WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"),
                                                   [](const WindowArgs &) -> QWidget * { return nullptr; });
        w->SGMail->SelectRow(1);
        w->BReadClick();
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("No more memory. Close some windows before!")});
        QVERIFY(m_profile->tempFiles().isEmpty());
        QVERIFY(w->logic().Readers.entries().isEmpty());
    }

    // Closing expunges, closes the reading windows, deletes the temporary files and remembers the folder.
    void closing()
    {
        TFIndexFolder *w = open();
        WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"),
                                                   [](const WindowArgs &a) { return new FakeReader(a); });
        w->SGMail->SelectRow(2);
        w->BReadClick();
        QPointer<QWidget> viewer = WindowRegistry::instance().window(
            WindowRegistry::instance().windowsOfClass(QStringLiteral("TFReading")).value(0));
        QVERIFY(viewer);
        QVERIFY(!m_profile->tempFiles().isEmpty());
        w->SGMail->SelectRow(5);
        QTest::keyClick(w->SGMail, 'D');
        settings().DefMailbox = 1;
        m_dialogs->answer(Dialogs::Answer::Yes);
        QTest::keyClick(w->SGMail, Qt::Key_Escape);
        deliverDeletes();
        QVERIFY(!m_window);
        QVERIFY(!viewer);
        QCOMPARE(messagesOf(readFile(mailboxPath())).size(), 4);
        QVERIFY(m_profile->tempFiles().isEmpty());
        QCOMPARE(settings().DefMailbox, 0);
        QCOMPARE(settings().DefaultMailboxPath, mailboxPath());
    }

    void factoryKeepsOneInstance()
    {
        m_profile = std::make_unique<IndexProfile>(
            QList<std::pair<QString, QByteArray>>{{QStringLiteral("default"), sampleMailbox()}});
        registerIndexFolderWindows();
        WindowRegistry &reg = WindowRegistry::instance();
        m_window = qobject_cast<TFIndexFolder *>(reg.create(QStringLiteral("TFIndexFolder")));
        QVERIFY(m_window);
        QCOMPARE(reg.create(QStringLiteral("TFIndexFolder")), m_window.data());
        QCOMPARE(reg.className(m_window->handle()), QStringLiteral("TFIndexFolder"));
        QVERIFY(qobject_cast<TFSort *>(reg.create(QStringLiteral("TFSort"))));
        delete TFSort::instance();
        // A closed window waiting for its deletion is not handed out again.
        m_window->show();
        m_window->close();
        QPointer<QWidget> fresh = reg.create(QStringLiteral("TFIndexFolder"));
        QVERIFY(fresh && fresh != m_window.data());
        delete fresh;
    }
};

ONDREL_TEST_CLASS(TestIndexFolder)
#include "tst_indexfolder.moc"
