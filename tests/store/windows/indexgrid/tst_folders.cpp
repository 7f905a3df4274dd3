#include "TestMain.h"
#include "IndexFixture.h"
#include "ScriptedDialogs.h"

#include "store/windows/folders/FolderCommands.h"
#include "store/folders/FolderFiles.h"
#include "store/windows/folders/FolderMenus.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/indexfolder/IndexFolder.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include "platform/windows/WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestFolders : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexProfile> m_profile;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QPointer<TFIndexFolder> m_window;

    TFIndexFolder *open(QList<std::pair<QString, QByteArray>> folders = {})
    {
        if (folders.isEmpty())
            folders = {{QStringLiteral("default"), sampleMailbox()},
                       {QStringLiteral("Work"), mboxMessage("old@x", {"Subject: old"}, "old body")},
                       {QStringLiteral("Archive"), QByteArray()}};
        m_profile = std::make_unique<IndexProfile>(folders);
        m_window = new TFIndexFolder;
        m_window->show();
        return m_window;
    }
    QStringList menuItems(QMenu *menu) const
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << a->data().toString();
        return out;
    }
    QStringList comboItems() const
    {
        QStringList out;
        for (int i = 0; i < m_window->CBFolders->count(); ++i)
            out << m_window->CBFolders->itemText(i);
        return out;
    }
    // Chooses folder in the sub-menu of command, as the user does.
    void choose(const QString &command, const QString &folder)
    {
        QMenu *menu = m_window->folderMenus().menuOf(command);
        emit menu->aboutToShow();
        QCOMPARE(m_window->folderMenus().pending(), command);
        for (QAction *a : menu->actions())
            if (a->data().toString() == folder) {
                a->trigger();
                return;
            }
        QFAIL("no such folder item");
    }
    QString path(const QString &f) const { return m_profile->path(f); }

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        if (m_window) {
            m_window->logic().clearDeleted();
            m_window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_window;
        WindowRegistry::instance().clear();
        m_dialogs.reset();
        m_profile.reset();
    }

    void menusListFolders()
    {
        QList<std::pair<QString, QByteArray>> many{{QStringLiteral("default"), sampleMailbox()}};
        for (int i = 1; i < 60; ++i)
            many.append({QStringLiteral("f&%1").arg(i, 2, 10, QLatin1Char('0')), QByteArray()});
        TFIndexFolder *w = open(many);
        QCOMPARE(comboItems().size(), 60);
        for (QMenu *m : {w->MIChangeFolder, w->MICopyMessage, w->MIMoveMessage, w->MIDeleteFolder, w->MIRenameFolder}) {
            QCOMPARE(m->actions().size(), FolderMenus::MaxItems);
            QCOMPARE(m->actions().at(1)->text(), QStringLiteral("f&&01")); // a name is no shortcut
            QCOMPARE(menuItems(m), comboItems().mid(0, 51));
        }
        QCOMPARE(w->MIChangeFolder->title(), QStringLiteral("Change to:"));
        QCOMPARE(w->MIMoveMessage->title(), QStringLiteral("Move To:"));
    }

    void changeFolder()
    {
        TFIndexFolder *w = open();
        w->SGMail->SelectRow(1);
        QTest::keyClick(w->SGMail, 'D');
        m_dialogs->answer(Dialogs::Answer::Yes);
        choose(FolderCommand::Change, QStringLiteral("Work"));
        // The pending deletion left the folder shown before; the new one is indexed.
        QCOMPARE(messagesOf(readFile(path(QStringLiteral("default")))).size(), 4);
        QCOMPARE(column(w->SGMail->Cells(), 5), QStringList{QStringLiteral("old")});
        QCOMPARE(w->CBFolders->currentText(), QStringLiteral("Work"));
        QCOMPARE(w->logic().currentPath, path(QStringLiteral("Work")));
        QVERIFY(!w->logic().folderChanged);
        // The folder box does the same.
        w->CBFolders->setCurrentIndex(0);
        emit w->CBFolders->activated(0);
        QCOMPARE(w->SGMail->RowCount(), 5);
    }

    // The name comes from the input box; a refused one is reported (the names themselves: TestIndexFolderLogic).
    void createFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("created");
        QTest::newRow("new") << "Projects" << true;
        QTest::newRow("other-case-of-existing") << "work" << false;
    }

    void createFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, created);
        TFIndexFolder *w = open();
        const QStringList before = comboItems();
        m_dialogs->answerText(name);
        w->MICreateFolder->trigger();
        QCOMPARE(m_dialogs->shown.value(0), QStringLiteral("Name:"));
        if (created) {
            QCOMPARE(m_dialogs->messages(), QStringList());
            QVERIFY(QFileInfo(path(name)).isFile());
            QCOMPARE(comboItems(), before + QStringList{name});
            QCOMPARE(menuItems(w->MICopyMessage).last(), name);
        } else {
            QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("I can not create the folder!")});
            QCOMPARE(comboItems(), before);
        }
    }

    // A cancelled input box creates nothing.
    void createCancelled()
    {
        TFIndexFolder *w = open();
        const QStringList before = comboItems();
        m_dialogs->answerCancel();
        w->MICreateFolder->trigger();
        QCOMPARE(comboItems(), before);
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void deleteFolder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("default") << "default" << "You can not delete the default one!";
        QTest::newRow("DEFAULT") << "DEFAULT" << "You can not delete the default one!";
    }

    void deleteFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        TFIndexFolder *w = open();
        w->folderCommands().DeleteFolder(target);
        QCOMPARE(m_dialogs->messages(), QStringList{message});
        QVERIFY(m_dialogs->questions().isEmpty());
        QVERIFY(QFileInfo::exists(path(QStringLiteral("default"))));
    }

    void deleteAnswerNoAndYes()
    {
        TFIndexFolder *w = open();
        m_dialogs->answer(Dialogs::Answer::No);
        choose(FolderCommand::Delete, QStringLiteral("Work"));
        QCOMPARE(m_dialogs->questions(), QStringList{QStringLiteral("Are you sure?")});
        QCOMPARE(m_dialogs->questionKinds, QList<Dialogs::Kind>{Dialogs::Kind::Warning});
        QVERIFY(QFileInfo::exists(path(QStringLiteral("Work"))));
        m_dialogs->answer(Dialogs::Answer::Yes);
        choose(FolderCommand::Delete, QStringLiteral("Work"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Work"))));
        QCOMPARE(comboItems(), (QStringList{"default", "Archive"}));
        QCOMPARE(settings().MailboxNames, (QStringList{"default", "Archive"}));
        QCOMPARE(menuItems(w->MIDeleteFolder), (QStringList{"default", "Archive"}));
    }

    // Marked messages leave the folder they were marked in, not the one shown afterwards.
    void deleteAnotherFolderExpungesShown()
    {
        TFIndexFolder *w = open();
        choose(FolderCommand::Change, QStringLiteral("Work"));
        writeFile(path(QStringLiteral("Work")), sampleMailbox());
        w->BRefresh->click();
        w->SGMail->SelectRows(2, 3);
        QTest::keyClick(w->SGMail, 'D');
        m_dialogs->clear();
        m_dialogs->answer(Dialogs::Answer::Yes); // "Are you sure?"
        m_dialogs->answer(Dialogs::Answer::Yes); // "Ok to delete the selected messages?"
        choose(FolderCommand::Delete, QStringLiteral("Archive"));
        QCOMPARE(m_dialogs->questions(), (QStringList{"Are you sure?", "Ok to delete the selected messages?"}));
        const QList<QByteArray> sample = messagesOf(sampleMailbox());
        QCOMPARE(messagesOf(readFile(path(QStringLiteral("Work")))), (QList<QByteArray>{sample[0], sample[3], sample[4]}));
        QCOMPARE(readFile(path(QStringLiteral("default"))), sampleMailbox());
        QCOMPARE(w->CBFolders->currentText(), QStringLiteral("default"));
        QCOMPARE(w->SGMail->RowCount(), 6);
        QVERIFY(w->logic().DeletedList.isEmpty());
    }

    // Deleting the shown folder drops its pending deletions.
    void deleteShownFolderDropsMarks()
    {
        TFIndexFolder *w = open();
        choose(FolderCommand::Change, QStringLiteral("Work"));
        w->SGMail->SelectRow(1);
        QTest::keyClick(w->SGMail, 'D');
        m_dialogs->clear();
        m_dialogs->answer(Dialogs::Answer::Yes);
        choose(FolderCommand::Delete, QStringLiteral("Work"));
        QCOMPARE(m_dialogs->questions(), QStringList{QStringLiteral("Are you sure?")});
        QCOMPARE(readFile(path(QStringLiteral("default"))), sampleMailbox());
        QCOMPARE(w->CBFolders->currentText(), QStringLiteral("default"));
    }

    void renameFolder()
    {
        TFIndexFolder *w = open();
        const QByteArray work = readFile(path(QStringLiteral("Work")));
        // The default folder, in any case: nothing happens, nothing is asked.
        w->folderCommands().RenameFolder(QStringLiteral("DEFAULT"));
        QVERIFY(m_dialogs->shown.isEmpty());
        // Refused names: nothing happens.
        for (const QString &bad : {QStringLiteral("archive"), QStringLiteral("a|b"), QString()}) {
            m_dialogs->answerText(bad);
            choose(FolderCommand::Rename, QStringLiteral("Work"));
        }
        QVERIFY(m_dialogs->messages().isEmpty());
        QCOMPARE(readFile(path(QStringLiteral("Work"))), work);
        m_dialogs->answerText(QStringLiteral("Projects"));
        choose(FolderCommand::Rename, QStringLiteral("Work"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Work"))));
        QCOMPARE(readFile(path(QStringLiteral("Projects"))), work);
        QCOMPARE(comboItems(), (QStringList{"default", "Archive", "Projects"}));
        QCOMPARE(menuItems(w->MIRenameFolder), (QStringList{"default", "Archive", "Projects"}));
    }

    // The pending deletions of a renamed shown folder leave it under its new name.
    void renameShownFolder()
    {
        TFIndexFolder *w = open();
        writeFile(path(QStringLiteral("Work")), sampleMailbox());
        choose(FolderCommand::Change, QStringLiteral("Work"));
        w->SGMail->SelectRow(5);
        QTest::keyClick(w->SGMail, 'D');
        m_dialogs->answerText(QStringLiteral("Projects"));
        m_dialogs->answer(Dialogs::Answer::Yes);
        choose(FolderCommand::Rename, QStringLiteral("Work"));
        QCOMPARE(messagesOf(readFile(path(QStringLiteral("Projects")))), messagesOf(sampleMailbox()).mid(0, 4));
        QCOMPARE(w->CBFolders->currentText(), QStringLiteral("default"));
    }

    void copyAndMove_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    // Exactly the selected messages, separators included, in file order; the source is unchanged.
    void copyAndMove()
    {
        QFETCH(bool, move);
        TFIndexFolder *w = open();
        const QByteArray work = readFile(path(QStringLiteral("Work")));
        // Sorted by number descending, rows 2-4 hold messages 4, 3, 2.
        for (int r = 1; r < 6; ++r)
            w->SGMail->Cells().SetCell(0, r, QString::number(6 - r));
        w->SGMail->SelectRows(2, 4);
        choose(move ? FolderCommand::MoveTo : FolderCommand::CopyTo, QStringLiteral("Work"));
        QVERIFY(m_dialogs->messages().isEmpty());
        const QList<QByteArray> sample = messagesOf(sampleMailbox());
        QCOMPARE(readFile(path(QStringLiteral("Work"))), work + sample[1] + sample[2] + sample[3]);
        QCOMPARE(readFile(path(QStringLiteral("default"))), sampleMailbox());
        const QString marked = move ? QStringLiteral("---D--") : QStringLiteral("------");
        QCOMPARE(column(w->SGMail->Cells(), 2),
                 (QStringList{"------", marked, marked, marked, "------"}));
    }

    // Copying to the shown folder appends duplicates, seen after the next refresh.
    void copyToShownFolder()
    {
        TFIndexFolder *w = open();
        w->SGMail->SelectRow(1);
        choose(FolderCommand::CopyTo, QStringLiteral("default"));
        QCOMPARE(w->SGMail->RowCount(), 6);
        w->BRefresh->click();
        QCOMPARE(w->SGMail->RowCount(), 7);
        QCOMPARE(w->SGMail->Cell(5, 6), QStringLiteral("banana"));
    }

    // A failed move is reported: "Error writing to file!", nothing marked.
    void moveToMissingFile()
    {
        TFIndexFolder *w = open();
        QFile::remove(path(QStringLiteral("Archive")));
        w->SGMail->SelectRow(2);
        choose(FolderCommand::MoveTo, QStringLiteral("Archive"));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Error writing to file!")});
        QCOMPARE(w->SGMail->Cell(2, 2), QStringLiteral("------"));
    }
};

ONDREL_TEST_CLASS(TestFolders)
#include "tst_folders.moc"
