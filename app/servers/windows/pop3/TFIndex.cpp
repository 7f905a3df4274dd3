#include "servers/windows/pop3/TFIndex.h"

#include "servers/pop3/Pop3IndexRows.h"
#include "servers/pop3/Pop3Session.h"
#include "servers/pop3/Pop3Texts.h"

#include "core/config/Settings.h"
#include "core/conversation/ShowFailure.h"
#include "store/grid/TSleeper.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/mailbox/ExpungeQuestion.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/TFProgress.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace ondrel {

TFIndex::TFIndex(ClientSocket *socket, QWidget *parent) : ServerIndexWindow(QStringLiteral("TFIndex"), parent)
{
    Progress = new TFProgress(this);
    CSReadMail = new Pop3Session(socket ? socket : new TcpClientSocket, SGMail->Cells(), this);
    CSReadMail->setProgress(Progress);
    setSecureSource(CSReadMail);

    connect(CSReadMail, &Pop3Session::status, this, &TFIndex::setStatus);
    connect(CSReadMail, &Pop3Session::showText, this, [](const QString &text) { showMessage(text); });
    connect(CSReadMail, &Pop3Session::loggedIn, this, [this] { tellMainWindow(WM::LoginOk); });
    connect(CSReadMail, &Pop3Session::passwordRefused, this, [this] { tellMainWindow(WM::LoginFailed); });
    connect(CSReadMail, &Pop3Session::mailboxEmpty, this, [this] {
        m_cursor.reset();
        close();
    });
    connect(CSReadMail, &Pop3Session::indexFinished, this, [this] {
        m_cursor.reset();
        showGrid();
    });
    connect(CSReadMail, &Pop3Session::retrieveStarted, this,
            [this] { Progress->setWindowTitle(Strings::text(Pop3Str::RetrievingMessage)); });
    connect(CSReadMail, &Pop3Session::retrieved, this,
            [this](qint64 number, const QString &path) { messageFetched(number, CSReadMail->messageCount(), path); });
    connect(CSReadMail, &Pop3Session::retrieveFailed, this, &TFIndex::fetchFailed);
    connect(CSReadMail, &Conversation::finished, this, &TFIndex::sessionEnded);
    connect(CSReadMail, &Conversation::failed, this, &TFIndex::sessionFailed);
}

TFIndex::~TFIndex() = default;

void TFIndex::showEvent(QShowEvent *event)
{
    ServerIndexWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    connectToServer();
}

void TFIndex::connectToServer()
{
    const Settings &s = settings();
    SGMail->setVisible(false);
    setCommands(false);
    m_cursor.emplace();
    if (CSReadMail->isRunning())
        CSReadMail->finish();
    CSReadMail->setSecurity(s.MailSecurity);
    CSReadMail->setPipeliningWanted(s.Pop3Pipelining);
    CSReadMail->start(s.MailHost, s.MailPort, s.UserName, s.Password, s.FastIndexing, s.TimeOut, s.NoopSlice);
}

// --- reading

void TFIndex::BReadClick()
{
    const qint64 number = currentNumber();
    if (!BRead->isEnabled() || number < 1 || CSReadMail->messageCount() < 1 || raiseReaderOf(number))
        return;
    fetch(number);
}

bool TFIndex::fetch(qint64 number)
{
    return fetchForReading([this, number](const QString &path) { return CSReadMail->retrieve(number, path); });
}

void TFIndex::gotoMessage(int sender, qint64 number)
{
    m_readerTarget = sender;
    if (!fetch(number))
        fetchFailed();
}

// --- flags

void TFIndex::BDeleteClick()
{
    if (BDelete->isEnabled() && CSReadMail->isOpen() && SGMail->Row() >= 1)
        FlagKey(u'D');
}

void TFIndex::BUndeleteClick()
{
    if (BUndelete->isEnabled() && CSReadMail->isOpen() && SGMail->Row() >= 1)
        FlagKey(u'd');
}

// --- ending

void TFIndex::BRefreshClick()
{
    if (BRefresh->isEnabled())
        endSession(Ending::Refreshing);
}

void TFIndex::endSession(Ending how)
{
    m_ending = how;
    setCommands(false);
    QList<qint64> marked = MarkedForDeletion(SGMail->Cells());
    if (!marked.isEmpty() && settings().DeleteQuestion && !AskExpungeQuestion()) {
        setStatus(Strings::text(Pop3Str::NoneDeleted));
        marked.clear();
    }
    m_cursor.emplace();
    connect(CSReadMail, &Pop3Session::deletionsDone, this, [this](const QList<qint64> &refused) {
        if (!refused.isEmpty()) {
            QStringList numbers;
            for (qint64 n : refused)
                numbers << QString::number(n);
            showMessage(Strings::text(Pop3Str::ErrorPrefix) + Strings::text(Pop3Str::Deleting) + u' '
                        + numbers.join(QStringLiteral(", ")));
        }
        CSReadMail->quit();
    }, Qt::SingleShotConnection);
    if (!CSReadMail->commitDeletions(marked)) {
        disconnect(CSReadMail, &Pop3Session::deletionsDone, this, nullptr);
        CSReadMail->quit();
        if (!CSReadMail->isRunning() && how == Ending::Closing) {
            m_canClose = true;
            close();
        }
    }
}

void TFIndex::sessionEnded()
{
    m_cursor.reset();
    const Ending how = m_ending;
    m_ending = Ending::None;
    if (how == Ending::Refreshing) {
        SGMail->setVisible(false);
        SGMail->SetRowCount(2);
        for (int c = 0; c < 6; ++c)
            SGMail->SetCell(c, 1, QString());
        // Out of the session's own handler first: the pause runs the event loop.
        QTimer::singleShot(0, this, [this] {
            TSleeper pause(this);
            pause.Sleep(refreshPauseMs);
            connectToServer();
        });
        return;
    }
    m_canClose = true;
    close();
}

void TFIndex::sessionFailed(const Failure &failure)
{
    m_cursor.reset();
    m_ending = Ending::None;
    if (showFailure(failure)) { // the server's certificate is trusted now: again
        QTimer::singleShot(0, this, &TFIndex::connectToServer);
        return;
    }
    m_canClose = true;
    close();
}

void TFIndex::closeEvent(QCloseEvent *event)
{
    if (!m_canClose) {
        // Connected and idle: commit and quit first; the answer to QUIT closes the window.
        if (CSReadMail->isOpen() && !CSReadMail->busy() && m_ending == Ending::None) {
            event->ignore();
            endSession(Ending::Closing);
            return;
        }
        if (m_ending != Ending::None && CSReadMail->isRunning()) {
            event->ignore(); // already waiting for the server
            return;
        }
    }
    m_canClose = true;
    m_cursor.reset();
    // A session cut short here never sent QUIT: the server deletes nothing.
    if (CSReadMail->isRunning()) {
        const QSignalBlocker quiet(CSReadMail);
        CSReadMail->finish();
    }
    closeReaders();
    DeleteWindowTempFiles(quint64(handle()));
    event->accept();
}

} // namespace ondrel
