#include "TestMain.h"
#include "IndexFixture.h"
#include "ScriptedDialogs.h"
#include "StoreTestFiles.h"

#include "store/grid/SortGrid.h"
#include "store/grid/StringGridModel.h"
#include "store/indexfolder/IndexFolder.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

constexpr int IndexHandle = 4242;
constexpr int FirstReader = 101;

// The index as its window holds it, with the window's side recorded: the texts shown, the expunge
// questions answered, the reading windows opened, raised, closed and sent messages.
struct Index {
    Index() : logic(grid, IndexHandle)
    {
        grid.SetColCount(6);
        grid.SetRowCount(2);
        QObject::connect(&logic, &IndexFolder::showText, [this](const QString &t) { texts << t; });
        QObject::connect(&logic, &IndexFolder::raiseReader, [this](int h) { raised << h; });
        QObject::connect(&logic, &IndexFolder::closeReader, [this](int h) { closed << h; });
        QObject::connect(&logic, &IndexFolder::sendToReader,
                         [this](int h, const WindowMessage &m) { sent << std::pair<int, WindowMessage>(h, m); });
        logic.setReaderOpener([this](const QVariantMap &args) {
            if (!readersOpen)
                return 0;
            opened << args;
            return FirstReader + int(opened.size()) - 1;
        });
        logic.setReaderLiveness([this](int h) { return live.contains(h); });
        logic.setExpungeQuestion([this] {
            ++asked;
            return answer;
        });
    }
    QString flags(int row) const { return grid.Cell(2, row); }

    StringGridModel grid;
    IndexFolder logic;
    QStringList texts;
    QList<int> raised, closed, live;
    QList<std::pair<int, WindowMessage>> sent;
    QList<QVariantMap> opened;
    bool readersOpen = true;
    bool answer = true;
    int asked = 0;
};

} // namespace

// The index logic on its own: no dialog and no window, only results and signals.
class TestIndexFolderLogic : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs; // nothing may reach it

    std::unique_ptr<Index> index(const QByteArray &mailbox = sampleMailbox())
    {
        m_profile = std::make_unique<IndexProfile>(QList<std::pair<QString, QByteArray>>{
            {QStringLiteral("default"), mailbox}, {QStringLiteral("Work"), QByteArray()}});
        return std::make_unique<Index>();
    }
    QString path(const QString &folder = QStringLiteral("default")) const { return m_profile->path(folder); }
    int messagesLeft() const { return int(messagesOf(readFile(path())).size()); }

private slots:
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup()
    {
        QCOMPARE(m_dialogs->shown, QStringList());
        m_dialogs.reset();
        m_profile.reset();
    }

    void rows()
    {
        auto ix = index();
        QSignalSpy built(&ix->logic, &IndexFolder::indexBuilt);
        ix->logic.Open();
        QCOMPARE(built.size(), 1);
        QCOMPARE(built.first().first().toBool(), true);
        QCOMPARE(ix->logic.currentPath, path());
        QCOMPARE(ix->logic.messageCount, qint64(5));
        const StringGridModel &g = ix->grid;
        QCOMPARE(g.RowCount(), 6);
        QCOMPARE(column(g, 0), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(column(g, 2), QStringList(5, QStringLiteral("------")));
        QCOMPARE(column(g, 3), (QStringList{"31 Dec 97", "05 Jan 98", "*** No Date ***", "01 Jan 26", "15 Jun 99"}));
        // Received mail shows its sender without quotes; sent mail (address in any case) its first recipient.
        QCOMPARE(g.Cell(4, 1), QStringLiteral("Bob <bob@example.com>"));
        QCOMPARE(g.Cell(4, 2), QStringLiteral("To: Ann <ann@x>"));
        QCOMPARE(g.Cell(1, 5), QStringLiteral("1234"));
        QCOMPARE(g.Cell(1, 1), QString::number(QByteArray("Date: Wed, 31 Dec 1997 10:00:00 +0100From: \"Bob\" "
                                                          "<bob@example.com>To: me@smtp.exampleSubject: banana"
                                                          "first body").size()));
        QVERIFY(ix->texts.isEmpty());
    }

    // What the window is asked to show when there is nothing to list.
    void indexTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "empty" << "No messages in your INBOX.";
        QTest::newRow("missing") << "missing" << "Error reading from file!";
        QTest::newRow("folder") << "folder" << "Error reading from file!";
    }
    void indexTexts()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        auto ix = index(QByteArray());
        if (file != QLatin1String("empty"))
            QVERIFY(QFile::remove(path()));
        if (file == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path()));
        QSignalSpy built(&ix->logic, &IndexFolder::indexBuilt);
        ix->logic.Open();
        QCOMPARE(ix->texts, QStringList{text});
        QCOMPARE(built.size(), 1);
        QCOMPARE(built.first().first().toBool(), false);
        QCOMPARE(ix->grid.RowCount(), 1);
        QCOMPARE(ix->logic.messageCount, qint64(0));
    }

    // The question is the window's; whether it is put, and what the answer does, is decided here.
    void expunge_data()
    {
        QTest::addColumn<bool>("deleteQuestion");
        QTest::addColumn<bool>("questionInstalled");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("left");
        QTest::addColumn<MailboxStatus>("status");
        QTest::newRow("yes") << true << true << true << QList<int>{2, 4} << 1 << 3 << MailboxStatus::Ok;
        QTest::newRow("no") << true << true << false << QList<int>{2} << 1 << 5 << MailboxStatus::Cancelled;
        QTest::newRow("question-off") << false << true << false << QList<int>{1} << 0 << 4 << MailboxStatus::Ok;
        QTest::newRow("nothing-marked") << true << true << true << QList<int>{} << 0 << 5 << MailboxStatus::Ok;
        QTest::newRow("no-question-installed-is-no")
            << true << false << true << QList<int>{1} << 0 << 5 << MailboxStatus::Cancelled;
    }
    void expunge()
    {
        QFETCH(bool, deleteQuestion);
        QFETCH(bool, questionInstalled);
        QFETCH(bool, answer);
        QFETCH(QList<int>, marked);
        QFETCH(int, asked);
        QFETCH(int, left);
        QFETCH(MailboxStatus, status);
        auto ix = index();
        ix->logic.Open();
        settings().DeleteQuestion = deleteQuestion;
        ix->answer = answer;
        if (!questionInstalled)
            ix->logic.setExpungeQuestion({});
        for (int row : marked)
            ix->logic.Delete(row, row);
        const QByteArray before = readFile(path());
        QCOMPARE(ix->logic.ExpungePending(path()).status, status);
        QCOMPARE(ix->asked, asked);
        QCOMPARE(messagesLeft(), left);
        if (left == 5)
            QCOMPARE(readFile(path()), before);
        QVERIFY(ix->texts.isEmpty());
        QCOMPARE(m_profile->tempFiles(), QStringList());
    }

    // A failed expunge keeps the file and asks the window to show "Error writing to file!".
    void expungeFailureShowsText()
    {
        QByteArray big;
        for (int i = 0; i < 200; ++i)
            big += mboxMessage("a@x", {"Subject: " + QByteArray::number(i)}, QByteArray(500, 'b'));
        auto ix = index(big);
        ix->logic.Open();
        ix->logic.Delete(1, 1);
        MailboxResult r;
        {
            FileSizeLimit limit(big.size() / 4);
            r = ix->logic.ExpungePending(path());
        }
        QCOMPARE(r.status, MailboxStatus::WriteError);
        QCOMPARE(ix->texts, QStringList{QStringLiteral("Error writing to file!")});
        QCOMPARE(readFile(path()), big);
    }

    // The reading windows: what they are opened on, and the answers to their messages 1503-1507.
    void readers()
    {
        auto ix = index();
        ix->logic.Open();
        SortSettings bySubject;
        bySubject.Field = SortBySubject;
        QCOMPARE(SortGrid(ix->grid, bySubject, 0), SortOutcome::Sorted);
        QCOMPARE(column(ix->grid, 0), (QStringList{"2", "5", "1", "3", "4"}));
        IndexFolder &l = ix->logic;
        QCOMPARE(l.windowMessage({WM::IndexPrinted, 0, 1, {}}), qintptr(1));
        QCOMPARE(l.windowMessage({WM::IndexSaved, 0, 1, {}}), qintptr(1));
        QCOMPARE(l.windowMessage({WM::IndexAnswered, 0, 4, {}}), qintptr(1));
        QCOMPARE(l.windowMessage({WM::LoginOk, 0, 1, {}}), qintptr(0));
        QCOMPARE(ix->flags(3), QStringLiteral("-PS---")); // message 1 is in row 3
        QCOMPARE(ix->flags(5), QStringLiteral("----A-")); // message 4 in row 5

        l.ReadMessage(2); // message 5
        QCOMPARE(ix->opened.size(), 1);
        const QVariantMap args = ix->opened.first();
        QCOMPARE(args.value(QStringLiteral("indexHandle")).toInt(), IndexHandle);
        QCOMPARE(args.value(QStringLiteral("number")).toLongLong(), qint64(5));
        QCOMPARE(args.value(QStringLiteral("count")).toLongLong(), qint64(5));
        const QString file = args.value(QStringLiteral("file")).toString();
        QVERIFY(readFile(file).startsWith("+OK message 5"));
        QVERIFY(QFileInfo(file).fileName().startsWith(QString::number(IndexHandle) + u'_'));
        QCOMPARE(ix->flags(2), QStringLiteral("R-----"));
        QCOMPARE(l.Readers.entries(), QStringList{QStringLiteral("101.5.")});

        // The same message again: its open reader is raised, no second one is made.
        ix->live << FirstReader;
        l.ReadMessage(2);
        QCOMPARE(ix->raised, QList<int>{FirstReader});
        QCOMPARE(ix->opened.size(), 1);

        // 1507 for an existing number: 1508 with the number and a new file holding that message.
        QCOMPARE(l.windowMessage({WM::IndexGoto, FirstReader, 3, {}}), qintptr(1));
        QCOMPARE(ix->sent.size(), 1);
        const auto [to, load] = ix->sent.first();
        QCOMPARE(to, FirstReader);
        QCOMPARE(load.message, WM::ReaderLoad);
        QCOMPARE(load.wparam, qintptr(3));
        QVERIFY(load.text != file);
        QVERIFY(readFile(load.text).contains("third body"));
        QCOMPARE(ix->flags(4), QStringLiteral("R-----"));
        QCOMPARE(l.Readers.entries(), QStringList{QStringLiteral("101.3.")});
        QCOMPARE(l.NavTarget, 0);

        // Numbers outside the index are refused with 0 and 0.
        for (qintptr bad : {qintptr(6), qintptr(0), qintptr(-1)}) {
            l.windowMessage({WM::IndexGoto, FirstReader, bad, {}});
            QCOMPARE(ix->sent.last().first, FirstReader);
            QCOMPARE(ix->sent.last().second.wparam, qintptr(0));
            QCOMPARE(ix->sent.last().second.text, QString());
        }
        // 1505 empties the entries of that window.
        l.windowMessage({WM::IndexReaderClosed, FirstReader, 0, {}});
        QCOMPARE(l.Readers.entries(), QStringList{QStringLiteral("0.0.")});
        QVERIFY(ix->texts.isEmpty());
    }

    // A reading window that cannot be made: the text, and its temporary file is gone.
    void readerNotOpened()
    {
        auto ix = index();
        ix->logic.Open();
        ix->readersOpen = false;
        ix->logic.ReadMessage(1);
        QCOMPARE(ix->texts, QStringList{QStringLiteral("No more memory. Close some windows before!")});
        QCOMPARE(m_profile->tempFiles(), QStringList());
        QVERIFY(ix->logic.Readers.entries().isEmpty());
    }

    // Closing: the folder remembered, the deletions expunged, the open readers closed, the temporary files gone.
    void closing()
    {
        auto ix = index();
        ix->logic.Open();
        ix->logic.ReadMessage(1);
        ix->logic.ReadMessage(2);
        ix->logic.windowMessage({WM::IndexReaderClosed, FirstReader + 1, 0, {}});
        QCOMPARE(m_profile->tempFiles().size(), 2);
        ix->logic.Delete(5, 5);
        settings().DefMailbox = 1;
        ix->logic.Close();
        QCOMPARE(ix->closed, QList<int>{FirstReader});
        QCOMPARE(ix->asked, 1);
        QCOMPARE(messagesLeft(), 4);
        QCOMPARE(m_profile->tempFiles(), QStringList());
        QCOMPARE(settings().DefMailbox, 0);
        QCOMPARE(settings().DefaultMailboxPath, path());
        QVERIFY(ix->logic.closing);
        ix->logic.Close(); // once only
        QCOMPARE(ix->closed.size(), 1);
        QCOMPARE(ix->asked, 1);
    }

    void createFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("created");
        QTest::newRow("new") << "Projects" << true;
        QTest::newRow("other-case-of-existing") << "work" << false;
        QTest::newRow("default-in-capitals") << "DEFAULT" << false;
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("question-mark") << "why?" << false;
        QTest::newRow("slash") << "../x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void createFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, created);
        auto ix = index();
        ix->logic.Open();
        const QStringList before = ix->logic.folders;
        QSignalSpy rebuilt(&ix->logic, &IndexFolder::foldersRebuilt);
        QCOMPARE(ix->logic.CreateFolder(name), created);
        if (created) {
            QVERIFY(ix->texts.isEmpty());
            QVERIFY(QFileInfo(path(name)).isFile());
            QCOMPARE(QFileInfo(path(name)).size(), 0);
            QCOMPARE(ix->logic.folders, before + QStringList{name});
            QCOMPARE(settings().MailboxNames, before + QStringList{name});
            QCOMPARE(rebuilt.size(), 1);
        } else {
            QCOMPARE(ix->texts, QStringList{QStringLiteral("I can not create the folder!")});
            QCOMPARE(ix->logic.folders, before);
            QCOMPARE(settings().MailboxNames, before);
            QCOMPARE(rebuilt.size(), 0);
        }
    }

    // A file of that name that is not in the list is never truncated.
    void createKeepsExistingFile()
    {
        auto ix = index();
        ix->logic.Open();
        const QByteArray stray = mboxMessage("x@y", {"Subject: keep"}, "b");
        writeFile(path(QStringLiteral("stray")), stray);
        QVERIFY(!ix->logic.CreateFolder(QStringLiteral("stray")));
        QCOMPARE(ix->texts, QStringList{QStringLiteral("Error creating mailbox!")});
        QCOMPARE(readFile(path(QStringLiteral("stray"))), stray);
        QVERIFY(!ix->logic.folders.contains(QStringLiteral("stray")));
    }

    // The default folder is never deleted or renamed, whatever the window asked.
    void defaultFolderStays()
    {
        auto ix = index();
        ix->logic.Open();
        QVERIFY(!ix->logic.DeleteFolder(QStringLiteral("DEFAULT")));
        QVERIFY(!ix->logic.RenameFolder(QStringLiteral("default"), QStringLiteral("other")));
        QCOMPARE(readFile(path()), sampleMailbox());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("other"))));
        QVERIFY(ix->texts.isEmpty());
    }

    // A folder whose file is gone: "Error writing to file!", nothing marked, nothing created.
    void moveToMissingFile()
    {
        auto ix = index();
        ix->logic.Open();
        QVERIFY(QFile::remove(path(QStringLiteral("Work"))));
        QVERIFY(!ix->logic.MoveTo(QStringLiteral("Work"), 2, 2, 2));
        QCOMPARE(ix->texts, QStringList{QStringLiteral("Error writing to file!")});
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Work"))));
        QCOMPARE(ix->flags(2), QStringLiteral("------"));
        QVERIFY(ix->logic.DeletedList.isEmpty());
        QCOMPARE(m_profile->tempFiles(), QStringList());
    }

    // A folder whose last line has no line end still gets whole messages.
    void appendAfterUnendedLine()
    {
        auto ix = index();
        ix->logic.Open();
        writeFile(path(QStringLiteral("Work")), "From a@b x\r\n\r\nno end");
        QVERIFY(ix->logic.CopyTo(QStringLiteral("Work"), 1, 1, 1));
        QCOMPARE(readFile(path(QStringLiteral("Work"))),
                 QByteArray("From a@b x\r\n\r\nno end\r\n") + messagesOf(sampleMailbox()).first());
        QVERIFY(ix->texts.isEmpty());
    }
};

ONDREL_TEST_CLASS(TestIndexFolderLogic)
#include "tst_indexfolder.moc"
