#include "store/windows/indexfolder/IndexFolder.h"
#include "store/windows/indexfolder/TFPlainViewer.h"

#include "store/mailbox/Mailbox.h"
#include "store/mailbox/MailboxIndex.h"
#include "store/mailbox/TempFiles.h"
#include "store/grid/StringGridModel.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "core/config/Settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace ondrel {

namespace {

constexpr int FlagsColumn = 2;

QByteArray sentAddress()
{
    const Settings &s = settings();
    return (s.UserName + u'@' + s.SmtpHost).toUtf8();
}

void centre(QWidget *w)
{
    if (const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

} // namespace

IndexFolder::IndexFolder(StringGridModel &cells, int handle, QObject *parent)
    : QObject(parent), m_cells(cells), m_handle(handle), m_openReader(OpenReaderWindow)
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
        ReportMailboxResult(r);
        emit indexBuilt(false);
        return;
    }
    const bool any = m_cells.RowCount() > 1;
    emit indexBuilt(any);
    if (!any)
        showMessage(QStringLiteral("No messages in your INBOX."));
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
    if (const int live = Readers.liveReaderOf(number)) {
        if (QWidget *w = WindowRegistry::instance().window(live)) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return;
    }
    Hourglass busy;
    QString path;
    const MailboxResult r = extractToTemp(number, path);
    if (!r.ok()) {
        busy.release();
        ReportMailboxResult(r);
        return;
    }
    currentNumber = number;
    lastTempPath = path;
    setRowFlag(row, FlagString::Read, true);
    const WindowArgs args{{QStringLiteral("indexHandle"), m_handle},
                          {QStringLiteral("number"), number},
                          {QStringLiteral("count"), messageCount},
                          {QStringLiteral("file"), path}};
    QWidget *reader = m_openReader ? m_openReader(args) : nullptr;
    busy.release();
    if (!reader) {
        showMessage(QStringLiteral("No more memory. Close some windows before!"));
        QFile::remove(path);
        return;
    }
    reader->setWindowTitle(QStringLiteral("Reading message:") + u' ' + QString::number(number));
    centre(reader);
    reader->show();
    WindowRegistry &reg = WindowRegistry::instance();
    int h = reg.handleOf(reader);
    if (h == 0)
        h = reg.add(reader, QStringLiteral("TFReading"), nullptr);
    Readers.add(h, number);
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

void IndexFolder::Refresh()
{
    {
        Hourglass busy;
        ExpungeMailbox(folderChanged ? previousPath : currentPath, DeletedList, messageCount, MailboxSeparator);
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
    ExpungeMailbox(currentPath, DeletedList, messageCount, MailboxSeparator);
    WindowRegistry &reg = WindowRegistry::instance();
    for (int h : Readers.handles())
        if (QWidget *w = reg.window(h))
            w->close();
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
    WindowRegistry &reg = WindowRegistry::instance();
    if (number < 1 || number >= m_cells.RowCount()) {
        reg.send(sender, WM::ReaderLoad, 0, 0);
        return;
    }
    NavTarget = sender;
    Readers.retarget(sender, number);
    currentNumber = number;
    QString path;
    const MailboxResult r = extractToTemp(number, path);
    if (!r.ok()) {
        ReportMailboxResult(r);
        reg.send(sender, WM::ReaderLoad, 0, 0);
        NavTarget = 0;
        return;
    }
    lastTempPath = path;
    setRowFlag(rowOfNumber(number), FlagString::Read, true);
    reg.send(sender, WM::ReaderLoad, qintptr(number), 0, path);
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

QWidget *OpenReaderWindow(const WindowArgs &args)
{
    WindowRegistry &reg = WindowRegistry::instance();
    if (reg.hasFactory(QStringLiteral("TFReading")))
        return reg.create(QStringLiteral("TFReading"), args);
    return new TFPlainViewer(args);
}

} // namespace ondrel
