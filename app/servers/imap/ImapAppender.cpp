#include "servers/imap/ImapAppender.h"

#include "servers/imap/ImapAppendFile.h"
#include "servers/imap/ImapFolderTexts.h"
#include "servers/imap/ImapNames.h"
#include "servers/imap/ImapSession.h"

#include "platform/ClientSocket.h"
#include "platform/Strings.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace ondrel {

namespace {
constexpr int WaitForIdleMs = 100;
const QByteArray MessageEnd = "\r\n"; // ends the APPEND command after the literal
} // namespace

ImapAppender::ImapAppender(ImapSession &session, const QString &dir, quint64 number,
                           std::function<QByteArray(const QString &)> wireName, QObject *parent)
    : QObject(parent), m_session(session), m_dir(dir), m_number(number), m_wireName(std::move(wireName)),
      m_wait(new QTimer(this))
{
    m_wait->setInterval(WaitForIdleMs);
    connect(m_wait, &QTimer::timeout, this, &ImapAppender::startNext);
    connect(&m_session, &ImapSession::continuationRequest, this, &ImapAppender::continued);
    // Write-ready also follows the command line itself: only a message the server asked for goes on.
    connect(m_session.socket(), &ClientSocket::writeReady, this, [this] {
        if (m_file && m_streaming)
            pump();
    });
    connect(&m_session, &Conversation::finished, this, &ImapAppender::dropAll);
    connect(&m_session, &Conversation::failed, this, &ImapAppender::dropAll);
}

ImapAppender::~ImapAppender()
{
    m_file.reset();
    removeCopy();
    for (const Request &r : std::as_const(m_queue))
        QFile::remove(r.copy);
}

bool ImapAppender::request(const QString &file, const QString &folder)
{
    if (m_session.isEnded() || !m_session.isRunning() || folder.isEmpty())
        return false;
    QString copy;
    if (!MakeAppendCopy(file, m_dir, m_number, copy).ok())
        return false;
    m_queue.enqueue({copy, folder});
    startNext();
    return true;
}

void ImapAppender::startNext()
{
    if (active() || m_queue.isEmpty()) {
        m_wait->stop();
        return;
    }
    if (!m_session.isIdle()) {
        m_wait->start(); // inside the index or another command: try again shortly
        return;
    }
    m_wait->stop();
    const Request r = m_queue.dequeue();
    m_copy = r.copy;
    m_file = std::make_unique<QFile>(m_copy);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_file.reset();
        removeCopy();
        emit status(Strings::text(ImapFolderStr::CannotCopy));
        emit message(Strings::text(ImapFolderStr::CannotCopy));
        emit finished(false);
        startNext();
        return;
    }
    m_size = m_file->size();
    m_sent = 0;
    m_streaming = false;
    const QByteArray tail = " (\\Seen) {" + QByteArray::number(m_size) + '}';
    TaggedCommand cmd = ImapCommandBuilder().atom("append ").name(m_wireName(r.folder)).atom(tail).command();
    const QByteArray tag = m_session.run(State, std::move(cmd),
                                         [self = QPointer<ImapAppender>(this)](TaggedCommand::Outcome outcome,
                                                                               const ImapResponse &,
                                                                               const QList<ImapResponse> &) {
                                             if (self) // the session may outlive this object
                                                 self->answered(int(outcome));
                                         });
    if (tag.isEmpty()) {
        m_file.reset();
        removeCopy();
        dropAll();
    }
}

void ImapAppender::continued(const ImapResponse &)
{
    if (!m_file || m_session.state() != State || m_streaming)
        return;
    m_streaming = true;
    emit started();
    pump();
}

void ImapAppender::pump()
{
    const qint64 total = m_size + MessageEnd.size();
    m_session.armWatchdog(); // the server is not silent while it takes our bytes
    for (int turn = 0; turn < BlocksPerTurn && m_sent < total; ++turn) {
        QByteArray block;
        if (m_sent < m_size) {
            m_file->seek(m_sent);
            block = m_file->read(qMin(BlockSize, m_size - m_sent));
            if (block.isEmpty()) { // the copy shrank or cannot be read: the size sent cannot be kept
                m_session.fail(Failure::Kind::Local, Strings::text(ImapFolderStr::CannotCopy));
                return;
            }
        } else {
            block = MessageEnd.mid(m_sent - m_size);
        }
        const qint64 accepted = m_session.socket()->write(block);
        if (accepted < 0)
            return; // not connected: the session ends
        m_sent += accepted;
        if (m_size > 0)
            emit progress(int(qMin(m_sent, m_size) * 100 / m_size));
        if (accepted < block.size())
            return; // resumed on the next write-ready
    }
    if (m_sent == total) {
        m_file.reset();
        m_streaming = false;
        emit sent();
    }
}

void ImapAppender::answered(int outcome)
{
    using O = TaggedCommand::Outcome;
    m_file.reset();
    m_streaming = false;
    removeCopy();
    if (O(outcome) == O::Lost)
        return; // dropAll() reports
    m_session.goIdle();
    const bool ok = O(outcome) == O::Ok;
    const QString text = Strings::text(ok                     ? ImapFolderStr::MessageSaved
                                       : O(outcome) == O::No ? ImapFolderStr::CannotCopy
                                                             : ImapFolderStr::BadCommand);
    emit sent(); // a refusal before "+" leaves no progress window open
    emit status(text);
    if (!ok)
        emit message(text);
    emit finished(ok);
    startNext();
}

void ImapAppender::dropAll()
{
    const bool any = active() || !m_queue.isEmpty();
    m_wait->stop();
    m_file.reset();
    m_streaming = false;
    removeCopy();
    while (!m_queue.isEmpty())
        QFile::remove(m_queue.dequeue().copy);
    if (any) {
        emit sent();
        emit message(Strings::text(ImapFolderStr::CannotCopy));
        emit finished(false);
    }
}

void ImapAppender::removeCopy()
{
    if (!m_copy.isEmpty())
        QFile::remove(m_copy);
    m_copy.clear();
}

} // namespace ondrel
