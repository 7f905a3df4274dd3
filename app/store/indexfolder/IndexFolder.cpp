#include "store/indexfolder/IndexFolder.h"

#include "store/folders/FolderFiles.h"
#include "store/grid/StringGridModel.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MailboxIndex.h"
#include "store/mailbox/TempFiles.h"

#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace ondrel {

namespace {

constexpr int FlagsColumn = 2;

QByteArray sentAddress()
{
    const Settings &s = settings();
    return (s.UserName + u'@' + s.SmtpHost).toUtf8();
}

} // namespace

IndexFolder::IndexFolder(StringGridModel &cells, int handle, QObject *parent)
    : QObject(parent), m_cells(cells), m_handle(handle)
{
}

QString IndexFolder::folderPath(const QString &name) { return settings().UserDir + u'/' + name + QStringLiteral(".mbx"); }

void IndexFolder::selectFolder(int i)
{
    selectedFolder = (i >= 0 && i < folders.size()) ? i : -1;
    currentFolder = selectedFolder >= 0 ? folders.at(selectedFolder) : QString();
    currentPath = folderPath(currentFolder);
    emit foldersChanged();
}

void IndexFolder::clearDeleted()
{
    DeletedList.clear();
    m_deleted.clear();
}

void IndexFolder::report(const MailboxResult &result)
{
    const QString text = MailboxStatusText(result.status);
    if (!text.isEmpty())
        emit showText(text);
}

void IndexFolder::Open()
{
    Settings &s = settings();
    folders = s.MailboxNames;
    if (s.DefMailbox < 0 || s.DefMailbox >= folders.size())
        s.DefMailbox = 0;
    selectFolder(s.DefMailbox);
    BuildIndex();
}

void IndexFolder::BuildIndex()
{
    Hourglass busy;
    emit gridHidden();
    qint64 count = 0;
    MailboxResult r = CountMessages(currentPath, MailboxSeparator, count);
    std::vector<QStringList> rows;
    if (r.ok() && count > 0) {
        rows.reserve(size_t(count));
        r = BuildMailboxIndex(currentPath, count, sentAddress(),
                              [&rows](const IndexRow &row) { rows.push_back(row.cells()); });
    }
    if (!r.ok()) {
        rows.clear();
        count = 0;
    }
    messageCount = count;
    m_cells.SetDataRows(std::move(rows));
    busy.release();
    if (!r.ok()) {
        report(r);
        emit indexBuilt(false);
        return;
    }
    const bool any = m_cells.RowCount() > 1;
    emit indexBuilt(any);
    if (!any)
        emit showText(QStringLiteral("No messages in your INBOX."));
}

int IndexFolder::rowOfNumber(qint64 number) const
{
    const QString n = QString::number(number);
    for (int r = 1; r < m_cells.RowCount(); ++r)
        if (m_cells.Cell(0, r) == n)
            return r;
    return 0;
}

void IndexFolder::setRowFlag(int row, FlagString::Flag flag, bool on)
{
    if (row < 1 || row >= m_cells.RowCount())
        return;
    m_cells.SetCell(FlagsColumn, row, FlagString::with(m_cells.Cell(FlagsColumn, row), flag, on));
}

void IndexFolder::ReadMessage(int row)
{
    if (m_cells.RowCount() < 2 || row < 1 || row >= m_cells.RowCount())
        return;
    bool ok = false;
    const qint64 number = m_cells.Cell(0, row).toLongLong(&ok);
    if (!ok)
        return;
    if (const int live = Readers.liveReaderOf(number, m_isLive)) {
        emit raiseReader(live);
        return;
    }
    Hourglass busy;
    QString path;
    const MailboxResult r = extractToTemp(number, path);
    if (!r.ok()) {
        busy.release();
        report(r);
        return;
    }
    currentNumber = number;
    lastTempPath = path;
    setRowFlag(row, FlagString::Read, true);
    const QVariantMap args{{QStringLiteral("indexHandle"), m_handle},
                           {QStringLiteral("number"), number},
                           {QStringLiteral("count"), messageCount},
                           {QStringLiteral("file"), path}};
    const int reader = m_openReader ? m_openReader(args) : 0;
    busy.release();
    if (reader == 0) {
        emit showText(QStringLiteral("No more memory. Close some windows before!"));
        QFile::remove(path);
        return;
    }
    Readers.add(reader, number);
}

void IndexFolder::Delete(int top, int bottom)
{
    for (int r = qMax(1, top); r <= bottom && r < m_cells.RowCount(); ++r) {
        const QString n = m_cells.Cell(0, r);
        if (!m_deleted.contains(n)) {
            m_deleted.insert(n);
            DeletedList.append(n);
        }
        setRowFlag(r, FlagString::Deleted, true);
    }
}

void IndexFolder::Undelete(int top, int bottom)
{
    QSet<QString> undeleted;
    for (int r = qMax(1, top); r <= bottom && r < m_cells.RowCount(); ++r) {
        const QString n = m_cells.Cell(0, r);
        if (m_deleted.remove(n))
            undeleted.insert(n);
        setRowFlag(r, FlagString::Deleted, false);
    }
    if (!undeleted.isEmpty())
        DeletedList.removeIf([&undeleted](const QString &n) { return undeleted.contains(n); });
}

void IndexFolder::SetFlag(int top, int bottom, FlagString::Flag flag, bool on)
{
    for (int r = qMax(1, top); r <= bottom && r < m_cells.RowCount(); ++r)
        setRowFlag(r, flag, on);
}

MailboxResult IndexFolder::ExpungePending(const QString &path)
{
    if (DeletedList.isEmpty())
        return {};
    if (settings().DeleteQuestion && !(m_askExpunge && m_askExpunge()))
        return MailboxResult::failure(MailboxStatus::Cancelled, QString());
    const MailboxResult r = ExpungeMailbox(path, DeletedList, messageCount, MailboxSeparator);
    if (!r.ok())
        emit showText(Strings::text(Str::ErrorWriting));
    return r;
}

void IndexFolder::Refresh()
{
    {
        Hourglass busy;
        ExpungePending(folderChanged ? previousPath : currentPath);
    }
    folderChanged = false;
    clearDeleted();
    BuildIndex();
}

void IndexFolder::Close()
{
    if (closing)
        return;
    closing = true;
    Settings &s = settings();
    if (selectedFolder >= 0) {
        s.DefMailbox = selectedFolder;
        s.DefaultMailboxPath = folderPath(folders.at(selectedFolder));
    }
    ExpungePending(currentPath);
    for (int h : Readers.handles())
        emit closeReader(h);
    Readers.clear();
    clearDeleted();
    DeleteWindowTempFiles(quint64(m_handle));
}

MailboxResult IndexFolder::extractToTemp(qint64 number, QString &path)
{
    path.clear();
    MailboxResult r = CreateWindowTempFile(quint64(m_handle), path);
    if (r.ok())
        r = ExtractMessage(currentPath, number, MailboxSeparator, path);
    if (!r.ok() && !path.isEmpty()) {
        QFile::remove(path);
        path.clear();
    }
    return r;
}

void IndexFolder::answerGoto(int sender, qint64 number)
{
    if (number < 1 || number >= m_cells.RowCount()) {
        emit sendToReader(sender, WindowMessage{WM::ReaderLoad, 0, 0, QString()});
        return;
    }
    NavTarget = sender;
    Readers.retarget(sender, number);
    currentNumber = number;
    QString path;
    const MailboxResult r = extractToTemp(number, path);
    if (!r.ok()) {
        report(r);
        emit sendToReader(sender, WindowMessage{WM::ReaderLoad, 0, 0, QString()});
        NavTarget = 0;
        return;
    }
    lastTempPath = path;
    setRowFlag(rowOfNumber(number), FlagString::Read, true);
    emit sendToReader(sender, WindowMessage{WM::ReaderLoad, qintptr(number), 0, path});
    NavTarget = 0;
}

qintptr IndexFolder::windowMessage(const WindowMessage &msg)
{
    switch (msg.message) {
    case WM::IndexPrinted:
        setRowFlag(rowOfNumber(msg.lparam), FlagString::Printed, true);
        return 1;
    case WM::IndexSaved:
        setRowFlag(rowOfNumber(msg.lparam), FlagString::Saved, true);
        return 1;
    case WM::IndexReaderClosed:
        Readers.closed(int(msg.wparam));
        return 1;
    case WM::IndexAnswered:
        setRowFlag(rowOfNumber(msg.lparam), FlagString::Answered, true);
        return 1;
    case WM::IndexGoto:
        answerGoto(int(msg.wparam), msg.lparam);
        return 1;
    default:
        return 0;
    }
}

// --- folder commands

void IndexFolder::ChangeFolder(const QString &target)
{
    const int i = folders.indexOf(target);
    if (i < 0)
        return;
    folderChanged = true;
    previousFolder = currentFolder;
    previousPath = currentPath;
    selectFolder(i);
    Refresh();
}

bool IndexFolder::CreateFolder(const QString &name)
{
    if (!IsNewFolderName(name, folders)) {
        emit showText(QStringLiteral("I can not create the folder!"));
        return false;
    }
    Hourglass busy;
    const MailboxResult r = CreateFolderFile(folderPath(name));
    if (!r.ok()) {
        busy.release();
        report(r);
        return false;
    }
    folders.append(name);
    settings().MailboxNames.append(name);
    emit foldersChanged();
    emit foldersRebuilt();
    return true;
}

void IndexFolder::removeFromLists(const QString &name)
{
    const int i = folders.indexOf(name);
    if (i >= 0)
        folders.removeAt(i);
    const int j = settings().MailboxNames.indexOf(name);
    if (j >= 0)
        settings().MailboxNames.removeAt(j);
}

void IndexFolder::showFirstFolder(const QString &shownPath)
{
    if (!shownPath.isEmpty())
        ExpungePending(shownPath);
    clearDeleted();
    folderChanged = false;
    selectFolder(0);
    BuildIndex();
}

bool IndexFolder::DeleteFolder(const QString &target)
{
    if (IsDefaultFolder(target))
        return false;
    Hourglass busy;
    const QString path = folderPath(target);
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        busy.release();
        emit showText(Strings::text(Str::Error));
        return false;
    }
    const bool shownWasTarget = currentFolder == target;
    const QString shownPath = shownWasTarget ? QString() : currentPath;
    removeFromLists(target);
    showFirstFolder(shownPath);
    emit foldersRebuilt();
    return true;
}

bool IndexFolder::RenameFolder(const QString &target, const QString &name)
{
    if (IsDefaultFolder(target) || !IsNewFolderName(name, folders))
        return false;
    Hourglass busy;
    const QString oldPath = folderPath(target);
    const QString newPath = folderPath(name);
    if (QFileInfo::exists(oldPath)) {
        // Never over another file of that name.
        if (QFileInfo::exists(newPath) || !QFile::rename(oldPath, newPath)) {
            busy.release();
            emit showText(Strings::text(Str::Error));
            return false;
        }
    }
    const QString shownPath = currentFolder == target ? newPath : currentPath;
    removeFromLists(target);
    folders.append(name);
    settings().MailboxNames.append(name);
    showFirstFolder(shownPath);
    emit foldersRebuilt();
    return true;
}

bool IndexFolder::CopyTo(const QString &target, int top, int bottom, int currentRow)
{
    if (currentRow < 1 || m_cells.RowCount() < 2)
        return false;
    QList<qint64> numbers;
    for (int r = qMax(1, top); r <= bottom && r < m_cells.RowCount(); ++r) {
        bool ok = false;
        const qint64 n = m_cells.Cell(0, r).toLongLong(&ok);
        if (ok)
            numbers.append(n);
    }
    Hourglass busy;
    const MailboxResult r = CopyMessagesToFolder(currentPath, numbers, folderPath(target), settings().TmpDirectory,
                                                 quint64(m_handle));
    busy.release();
    if (!r.ok()) {
        report(r);
        return false;
    }
    return true;
}

bool IndexFolder::MoveTo(const QString &target, int top, int bottom, int currentRow)
{
    if (!CopyTo(target, top, bottom, currentRow))
        return false;
    Delete(top, bottom);
    return true;
}

} // namespace ondrel
