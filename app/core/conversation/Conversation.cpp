#include "core/conversation/Conversation.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QIODevice>
#include <QTimer>

namespace ondrel {

namespace {
constexpr QByteArrayView kTerminator = ".\r\n";
}

Conversation::Conversation(ClientSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket), m_watchdog(new QTimer(this)), m_keepAlive(new QTimer(this))
{
    m_socket->setParent(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, [this] {
        if (!m_ended)
            timeOut();
    });
    connect(m_keepAlive, &QTimer::timeout, this, &Conversation::onKeepAlive);
    connect(m_socket, &ClientSocket::connected, this, &Conversation::onConnected);
    connect(m_socket, &ClientSocket::openFailed, this, &Conversation::onOpenFailed);
    connect(m_socket, &ClientSocket::readyRead, this, &Conversation::onReadyRead);
    connect(m_socket, &ClientSocket::disconnected, this, [this] {
        if (m_ended)
            return;
        onReadyRead(); // whatever arrived before the close is still judged
        if (!m_ended)
            peerClosed();
    });
    connect(m_socket, &ClientSocket::timedOut, this, [this] {
        if (!m_ended)
            timeOut();
    });
    connect(m_socket, &ClientSocket::tlsFailed, this, [this](const QString &text) {
        if (!m_ended)
            fail(text);
    });
}

Conversation::~Conversation() = default;

void Conversation::setWatchdogInterval(int ms)
{
    m_watchdog->setInterval(ms > 0 ? ms : 0);
    if (ms <= 0)
        m_watchdog->stop();
}

void Conversation::setComponentTimeOut(int seconds) { m_socket->setTimeOut(seconds); }

void Conversation::setKeepAlive(int ms, const QByteArray &command, int keepAliveState)
{
    m_keepAliveCommand = command;
    m_keepAliveState = keepAliveState;
    m_keepAlive->stop();
    if (ms > 0 && !command.isEmpty()) {
        m_keepAlive->setInterval(ms);
        if (isOpen())
            m_keepAlive->start();
    }
}

void Conversation::open(const QString &host, int port, int firstState)
{
    m_ended = false;
    m_state = firstState;
    m_buffer.clear();
    m_scanFrom = 0;
    m_lines.clear();
    m_framing = Framing::Line;
    m_keepAliveOutstanding = 0;
    m_busy = false;
    if (m_wantCursor && !m_cursor)
        m_cursor = std::make_unique<Hourglass>();
    m_socket->setAddress(host);
    m_socket->setPort(QString::number(port));
    restartWatchdog();
    m_socket->open();
}

bool Conversation::isOpen() const { return !m_ended && m_socket->isConnected(); }

void Conversation::onConnected()
{
    if (m_ended)
        return;
    restartWatchdog();
    if (m_keepAlive->interval() > 0 && !m_keepAliveCommand.isEmpty())
        m_keepAlive->start();
    connectedToServer();
}

void Conversation::onOpenFailed(const QString &text)
{
    if (!m_ended)
        fail(text);
}

bool Conversation::sendCommand(const QByteArray &text, bool secret)
{
    if (text.contains('\r') || text.contains('\n')) {
        if (m_showErrors)
            showMessage(Strings::text(Str::LineBreakInCommand));
        return false;
    }
    if (m_transcript) {
        QByteArray shown = text;
        if (secret) {
            const qsizetype blank = shown.indexOf(' ');
            shown = (blank < 0 ? shown : shown.left(blank)) + " ********";
        }
        log("C: ", shown);
    }
    return m_socket->write(text + "\r\n") == text.size() + 2;
}

bool Conversation::sendRaw(const QByteArray &bytes)
{
    return m_socket->write(bytes) == bytes.size();
}

void Conversation::expectMultiLine()
{
    m_framing = Framing::MultiLine;
    m_lines.clear();
}

void Conversation::expectBulk(QIODevice *out, qint64 expectedSize, bool keepTerminator)
{
    m_framing = Framing::Bulk;
    m_bulkOut = out;
    m_bulkExpected = expectedSize;
    m_bulkCount = m_buffer.size(); // bytes that came with the status line
    m_bulkKeepTerminator = keepTerminator;
    m_bulkAtLineStart = true;
    if (m_progress)
        m_progress->begin();
}

void Conversation::onReadyRead()
{
    if (m_ended)
        return;
    const QByteArray data = m_socket->readAll();
    if (data.isEmpty())
        return;
    restartWatchdog();
    log("S: ", data);
    if (m_framing == Framing::Bulk) {
        m_bulkCount += data.size();
        if (m_progress && m_bulkExpected > 0)
            m_progress->setPercent(int(qMin<qint64>(100, m_bulkCount * 100 / m_bulkExpected)));
    }
    m_buffer += data;
    process();
}

bool Conversation::takeLine(QByteArray *line)
{
    const qsizetype lf = m_buffer.indexOf('\n', m_scanFrom);
    if (lf < 0) {
        m_scanFrom = m_buffer.size();
        return false;
    }
    qsizetype end = lf;
    if (end > 0 && m_buffer[end - 1] == '\r')
        --end;
    *line = m_buffer.left(end);
    m_buffer.remove(0, lf + 1);
    m_scanFrom = 0;
    return true;
}

void Conversation::process()
{
    if (m_processing)
        return; // a handler that sends and receives synchronously: the outer loop goes on
    m_processing = true;
    QByteArray line;
    while (!m_ended) {
        if (m_keepAliveOutstanding > 0 && m_framing != Framing::Raw) {
            if (!takeLine(&line))
                break;
            --m_keepAliveOutstanding; // the reply to a keep-alive command
            continue;
        }
        if (m_framing == Framing::Line) {
            if (!takeLine(&line))
                break;
            replyLine(line);
        } else if (m_framing == Framing::MultiLine) {
            if (!takeLine(&line))
                break;
            if (line == ".") {
                const QList<QByteArray> lines = std::move(m_lines);
                m_lines.clear();
                m_framing = Framing::Line;
                replyLines(lines);
            } else {
                m_lines.append(line);
            }
        } else if (m_framing == Framing::Bulk) {
            // The terminator is "." CR LF at the start of a line.
            qsizetype at = -1;
            if (m_bulkAtLineStart && m_buffer.startsWith(kTerminator))
                at = 0;
            else {
                const qsizetype p = m_buffer.indexOf("\n.\r\n");
                if (p >= 0)
                    at = p + 1;
            }
            if (at < 0) {
                // Keep the last three bytes: they may begin the terminator.
                const qsizetype keep = qMin<qsizetype>(3, m_buffer.size());
                const qsizetype write = m_buffer.size() - keep;
                if (write > 0) {
                    if (m_bulkOut)
                        m_bulkOut->write(m_buffer.constData(), write);
                    m_bulkAtLineStart = m_buffer[write - 1] == '\n';
                    m_buffer.remove(0, write);
                }
                break;
            }
            const qsizetype upTo = at + (m_bulkKeepTerminator ? kTerminator.size() : 0);
            if (m_bulkOut && upTo > 0)
                m_bulkOut->write(m_buffer.constData(), upTo);
            m_buffer.remove(0, at + kTerminator.size());
            m_framing = Framing::Line;
            m_bulkOut = nullptr;
            if (m_progress)
                m_progress->end();
            bulkDone();
        } else { // Raw
            if (m_buffer.isEmpty())
                break;
            const qsizetype before = m_buffer.size();
            rawData();
            if (m_buffer.size() == before && m_framing == Framing::Raw)
                break; // the subclass needs more bytes
        }
    }
    m_processing = false;
}

void Conversation::onKeepAlive()
{
    if (m_ended || m_busy || !m_socket->isConnected())
        return;
    m_state = m_keepAliveState;
    ++m_keepAliveOutstanding;
    sendCommand(m_keepAliveCommand);
}

void Conversation::restartWatchdog()
{
    if (m_watchdog->interval() > 0) {
        m_watchdog->stop();
        m_watchdog->start();
    }
}

void Conversation::stopTimers()
{
    m_watchdog->stop();
    m_keepAlive->stop();
}

void Conversation::end()
{
    m_ended = true;
    stopTimers();
    m_socket->close();
    m_cursor.reset();
    if (m_progress && m_framing == Framing::Bulk)
        m_progress->end();
    m_bulkOut = nullptr;
}

void Conversation::finish()
{
    if (m_ended)
        return;
    m_state = ClosingState;
    end();
    emit finished();
}

void Conversation::fail(const QString &text)
{
    if (m_ended)
        return;
    end();
    if (m_showErrors && !text.isEmpty())
        showMessage(text);
    emit failed(text);
}

void Conversation::peerClosed() { fail(Strings::text(Str::DisconnectedFromServer)); }

void Conversation::timeOut()
{
    emit timedOut();
    fail(Strings::text(Str::TimeOut));
}

void Conversation::log(const char *who, const QByteArray &bytes)
{
    if (!m_transcript)
        return;
    for (const QByteArray &l : bytes.split('\n')) {
        if (l.isEmpty())
            continue;
        m_transcript->write(who);
        m_transcript->write(l.endsWith('\r') ? l.chopped(1) : l);
        m_transcript->write("\n");
    }
}

} // namespace ondrel
