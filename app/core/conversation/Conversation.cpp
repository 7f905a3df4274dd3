#include "core/conversation/Conversation.h"

#include "core/conversation/CertificateText.h"
#include "core/conversation/TlsTexts.h"
#include "core/conversation/TrustStore.h"
#include "core/framing/CommandText.h"
#include "platform/Hourglass.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QTimer>

#include <utility>

namespace ondrel {

QByteArray failureKindName(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::Lookup: return "Lookup";
    case Failure::Kind::Connect: return "Connect";
    case Failure::Kind::Tls: return "Tls";
    case Failure::Kind::TimedOut: return "TimedOut";
    case Failure::Kind::Lost: return "Lost";
    case Failure::Kind::Refused: return "Refused";
    case Failure::Kind::BadReply: return "BadReply";
    case Failure::Kind::Local: return "Local";
    }
    return "?";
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
        if (m_upgrading) { // closed instead of the handshake
            failNoTls();
            return;
        }
        onReadyRead(); // whatever arrived before the close is still judged
        if (!m_ended)
            peerClosed();
    });
    connect(m_socket, &ClientSocket::timedOut, this, [this] {
        if (!m_ended)
            timeOut();
    });
    connect(m_socket, &ClientSocket::tlsFailed, this, &Conversation::onTlsFailed);
    connect(m_socket, &ClientSocket::encrypted, this, &Conversation::onEncrypted);
}

Conversation::~Conversation() = default;

void Conversation::setWatchdogInterval(int ms)
{
    m_watchdog->setInterval(ms > 0 ? ms : 0);
    if (ms <= 0)
        m_watchdog->stop();
}

void Conversation::stopWatchdog() { m_watchdog->stop(); }

void Conversation::setComponentTimeOut(int seconds) { m_socket->setTimeOut(seconds); }

void Conversation::setKeepAlive(int ms, const QByteArray &command)
{
    m_keepAliveCommand = command;
    m_keepAlive->stop();
    if (ms > 0 && !command.isEmpty()) {
        m_keepAlive->setInterval(ms);
        if (isOpen())
            m_keepAlive->start();
    } else {
        m_keepAlive->setInterval(0);
    }
}

void Conversation::resetFraming()
{
    m_buffer.clear();
    m_logPartial.clear();
    m_lines.clear();
    m_line.reset();
    m_block.reset();
    m_blockStarted = false;
    m_smtp.reset();
    m_imap.reset();
    m_commandLine.reset();
    m_commandBlock.reset();
}

void Conversation::open(const QString &host, int port, int firstState)
{
    m_ended = false;
    m_running = true;
    m_failure = {};
    m_state = firstState;
    resetFraming();
    m_commands.clear();
    m_upgrading = false;
    m_afterTls = nullptr;
    m_smtpHook = nullptr;
    m_host = host;
    m_port = port;
    m_socket->setImmediateTls(m_security == Security::Tls);
    m_socket->setTrustedFingerprint(m_security == Security::None ? QByteArray()
                                    : !m_trustedOverride.isEmpty() ? m_trustedOverride
                                                                   : TrustStore::forProfile().fingerprint(host, port));
    m_framing = m_openFraming;
    m_busy = false;
    m_pipelining = false;
    if (m_wantCursor && !m_cursor)
        m_cursor = std::make_unique<Hourglass>();
    m_socket->setAddress(host);
    m_socket->setPort(QString::number(port));
    restartWatchdog();
    m_socket->open();
}

void Conversation::holdBusyCursor(bool shown)
{
    if (!shown)
        m_cursor.reset();
    else if (m_wantCursor && m_running && !m_cursor)
        m_cursor = std::make_unique<Hourglass>();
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

void Conversation::upgradeToTls(std::function<void()> then)
{
    if (m_ended)
        return;
    m_upgrading = true;
    m_afterTls = std::move(then);
    resetFraming();
    m_socket->readAll(); // received in the clear before the handshake: never an answer
    m_socket->startTls();
}

void Conversation::startTlsCommand(const QByteArray &text, LineCommand::BlockTest accepted, std::function<void()> then)
{
    command({text, false, {}, [this, accepted = std::move(accepted), then = std::move(then)](
                                  const QByteArray &status, const QList<QByteArray> &) {
                 if (accepted(status))
                     upgradeToTls(then);
                 else
                     failNoTls();
             }});
}

void Conversation::startTlsSmtp(const QByteArray &ehloName, std::function<void(const SmtpReply &)> then)
{
    const QByteArray ehlo = "ehlo " + ehloName;
    m_smtpHook = [this, ehlo, then](const SmtpReply &reply) {
        bool offered = false;
        for (const QByteArray &l : reply.lines.mid(1))
            offered |= l.trimmed().toUpper() == "STARTTLS";
        if (reply.code != 250 || !offered) {
            failNoTls();
            return;
        }
        m_smtpHook = [this, ehlo, then](const SmtpReply &reply) {
            if (reply.code != 220) {
                failNoTls();
                return;
            }
            upgradeToTls([this, ehlo, then] {
                m_smtpHook = [this, then](const SmtpReply &reply) {
                    m_smtpHook = nullptr;
                    then(reply);
                };
                sendCommand(ehlo);
            });
        };
        sendCommand("starttls");
    };
    sendCommand(ehlo);
}

void Conversation::failNoTls() { fail(Failure::Kind::Tls, Strings::text(TlsStr::NoTls)); }

void Conversation::onEncrypted()
{
    if (m_ended || !m_upgrading)
        return;
    m_upgrading = false;
    restartWatchdog();
    if (auto then = std::exchange(m_afterTls, nullptr))
        then();
}

void Conversation::onTlsFailed(const QString &text)
{
    if (m_ended)
        return;
    const QSslCertificate certificate = m_socket->refusedCertificate();
    if (certificate.isNull()) {
        if (m_upgrading)
            failNoTls();
        else
            fail(Failure::Kind::Tls, Strings::text(TlsStr::HandshakeFailed).arg(m_host, QString::number(m_port), text));
        return;
    }
    Failure f{Failure::Kind::Tls,
              certificateRefusalText(m_host, m_port, certificate, m_socket->certificateErrors(),
                                     m_socket->certificateChanged(), m_socket->trustedFingerprint())};
    f.certificateHost = m_host;
    f.certificatePort = m_port;
    f.certificateFingerprint = certificateFingerprint(certificate);
    m_upgrading = false;
    m_failure = f;
    end();
    emit failed(m_failure);
}

void Conversation::onOpenFailed(const QString &text)
{
    if (!m_ended)
        fail(m_socket->lastOpenFailureWasLookup() ? Failure::Kind::Lookup : Failure::Kind::Connect, text);
}

bool Conversation::sendCommand(const QByteArray &text, bool secret)
{
    if (m_ended)
        return false;
    if (!isCommandText(text)) {
        fail(Failure::Kind::Local, Strings::text(Str::LineBreakInCommand));
        return false;
    }
    logSent(text, secret);
    if (m_socket->write(text + "\r\n") != text.size() + 2) {
        fail(Failure::Kind::Lost, Strings::text(Str::ConnectionLost));
        return false;
    }
    return true;
}

bool Conversation::sendRaw(const QByteArray &bytes, bool secret)
{
    if (m_ended)
        return false;
    if (secret)
        logSent("********", false);
    else
        for (const QByteArray &l : bytes.split('\n'))
            if (!l.isEmpty())
                logSent(l.endsWith('\r') ? l.chopped(1) : l, false);
    if (m_socket->write(bytes) != bytes.size()) {
        fail(Failure::Kind::Lost, Strings::text(Str::ConnectionLost));
        return false;
    }
    return true;
}

void Conversation::command(LineCommand cmd)
{
    if (m_ended)
        return;
    m_commands.push_back(Pending{std::move(cmd)});
    if (m_commands.size() == 1 || m_pipelining)
        transmit(m_commands.back());
}

void Conversation::transmit(Pending &p)
{
    p.sent = true;
    sendCommand(p.cmd.text, p.cmd.secret);
}

void Conversation::setAuthenticator(LineCommand::BlockTest needsAuth, std::function<QList<LineCommand>()> commands)
{
    m_needsAuth = std::move(needsAuth);
    m_authCommands = std::move(commands);
}

void Conversation::sendNextCommand()
{
    if (m_ended || m_commands.empty() || m_commands.front().sent)
        return;
    transmit(m_commands.front());
}

void Conversation::expectMultiLine()
{
    m_framing = Framing::MultiLine;
    m_lines.clear();
    m_block.startLines([this](const QByteArray &line) { m_lines.append(line); });
    m_blockStarted = true;
}

void Conversation::expectBulk(QIODevice *out, qint64 expectedSize, bool keepTerminator)
{
    m_framing = Framing::Bulk;
    m_bulkExpected = expectedSize;
    m_block.startRaw(out, keepTerminator);
    m_blockStarted = true;
    if (m_progress)
        m_progress->begin();
}

void Conversation::setImapLiteralSink(qint64 threshold, ImapResponseFramer::LiteralSink sink)
{
    m_imap.setLiteralSink(threshold, std::move(sink));
}

qint64 Conversation::bulkReceived() const { return m_block.received(); }

void Conversation::onReadyRead()
{
    if (m_ended)
        return;
    const QByteArray data = m_socket->readAll();
    if (data.isEmpty() || m_upgrading)
        return; // bytes in the clear while the handshake runs are dropped too
    restartWatchdog();
    logReceived(data);
    m_buffer += data;
    process();
}

void Conversation::framerFailed(const FramerStatus &framer)
{
    fail(Failure::Kind::BadReply, Strings::text(Str::BadReply) + QStringLiteral(" (") + framer.errorText() + u')');
}

// The reply of the command object at the head of the queue; false when more bytes are needed.
bool Conversation::processCommand()
{
    Pending &p = m_commands.front();
    if (!p.inBlock) {
        const FrameResult r = m_commandLine.feed(m_buffer);
        if (r == FrameResult::Error) {
            framerFailed(m_commandLine);
            return false;
        }
        if (r == FrameResult::NeedMore)
            return false;
        p.status = m_commandLine.line();
        m_commandLine.reset();
        if (m_needsAuth && !p.reissued && m_needsAuth(p.status) && m_authCommands) {
            // Authenticate, then send the refused command once more.
            Pending again{p.cmd};
            again.reissued = true;
            m_commands.pop_front();
            m_commands.push_front(std::move(again));
            const QList<LineCommand> auth = m_authCommands();
            for (auto it = auth.rbegin(); it != auth.rend(); ++it) {
                Pending a{*it};
                a.reissued = true;
                m_commands.push_front(std::move(a));
            }
            sendNextCommand();
            return true;
        }
        if (p.cmd.hasBlock && p.cmd.hasBlock(p.status)) {
            p.inBlock = true;
            m_commandBlock.reset();
            m_commandBlock.startLines([this](const QByteArray &line) {
                Pending &front = m_commands.front();
                front.blockBytes += line.size() + 2;
                front.block.append(line);
            });
            return true;
        }
        commandAnswered();
        return true;
    }
    const FrameResult r = m_commandBlock.feed(m_buffer);
    if (r == FrameResult::Error) {
        framerFailed(m_commandBlock);
        return false;
    }
    if (p.blockBytes > p.cmd.blockCap) {
        fail(Failure::Kind::BadReply, Strings::text(Str::BadReply)
                                          + QStringLiteral(" (a reply longer than %1 bytes)").arg(p.cmd.blockCap));
        return false;
    }
    if (r == FrameResult::NeedMore)
        return false;
    commandAnswered();
    return true;
}

void Conversation::commandAnswered()
{
    Pending done = std::move(m_commands.front());
    m_commands.pop_front();
    sendNextCommand();
    if (done.cmd.done)
        done.cmd.done(done.status, done.block);
}

// One unit from framer handed to handle; false when more bytes are needed or the reply was bad.
template <typename Framer, typename Unit, typename Handle>
bool Conversation::frameOne(Framer &framer, Unit unit, Handle handle)
{
    const FrameResult r = framer.feed(m_buffer);
    if (r == FrameResult::Error) {
        framerFailed(framer);
        return false;
    }
    if (r == FrameResult::NeedMore)
        return false;
    const auto value = unit(framer);
    framer.reset();
    handle(value);
    return true;
}

void Conversation::process()
{
    if (m_processing)
        return; // a handler that sends and receives synchronously: the outer loop goes on
    m_processing = true;
    while (!m_ended && !m_upgrading) { // nothing is framed while the handshake runs
        if (!m_commands.empty() && m_commands.front().sent) {
            if (!processCommand())
                break;
            continue;
        }
        if (m_framing == Framing::Line) {
            if (!frameOne(m_line, [](const LineFramer &f) { return f.line(); },
                          [this](const QByteArray &line) { replyLine(line); }))
                break;
        } else if (m_framing == Framing::MultiLine || m_framing == Framing::Bulk) {
            if (!m_blockStarted) {
                if (m_framing == Framing::MultiLine)
                    expectMultiLine();
                else
                    break; // expectBulk() starts the block with its device
            }
            const FrameResult r = m_block.feed(m_buffer);
            if (m_framing == Framing::Bulk && m_progress && m_bulkExpected > 0)
                m_progress->setPercent(int(qMin<qint64>(100, m_block.received() * 100 / m_bulkExpected)));
            if (r == FrameResult::Error) {
                framerFailed(m_block);
                break;
            }
            if (r == FrameResult::NeedMore)
                break;
            m_blockStarted = false;
            const Framing was = m_framing;
            m_framing = Framing::Line;
            m_block.reset();
            if (was == Framing::MultiLine) {
                const QList<QByteArray> lines = std::move(m_lines);
                m_lines.clear();
                replyLines(lines);
            } else {
                if (m_progress)
                    m_progress->end();
                bulkDone();
            }
        } else if (m_framing == Framing::Smtp) {
            if (!frameOne(m_smtp, [](const SmtpReplyFramer &f) { return f.reply(); },
                          [this](const SmtpReply &reply) {
                              if (auto hook = m_smtpHook)
                                  hook(reply);
                              else
                                  smtpReply(reply);
                          }))
                break;
        } else if (m_framing == Framing::Imap) {
            if (!frameOne(m_imap, [](const ImapResponseFramer &f) { return f.response(); },
                          [this](const ImapResponse &response) { imapResponse(response); }))
                break;
        } else { // Raw
            if (m_buffer.isEmpty())
                break;
            const qsizetype before = m_buffer.size();
            rawData();
            if (m_buffer.size() == before && m_framing == Framing::Raw) {
                if (m_buffer.size() > RawCap)
                    fail(Failure::Kind::BadReply, Strings::text(Str::BadReply));
                break; // the subclass needs more bytes
            }
        }
    }
    m_processing = false;
}

void Conversation::onKeepAlive()
{
    if (m_ended || m_busy || !m_socket->isConnected() || !m_commands.empty())
        return;
    sendKeepAlive();
}

void Conversation::sendKeepAlive() { command(LineCommand{m_keepAliveCommand, false, {}, {}}); }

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
    m_running = false;
    stopTimers();
    m_socket->close();
    m_cursor.reset();
    if (m_progress && m_framing == Framing::Bulk)
        m_progress->end();
    m_commands.clear();
    ending();
}

void Conversation::finish()
{
    if (m_ended)
        return;
    m_state = ClosingState;
    end();
    emit finished();
}

void Conversation::fail(Failure::Kind kind, const QString &text)
{
    if (m_ended)
        return;
    m_upgrading = false;
    m_failure = Failure{kind, text};
    end();
    emit failed(m_failure);
}

void Conversation::abandon()
{
    if (m_running)
        fail(Failure::Kind::Local, {});
}

void Conversation::peerClosed()
{
    if (m_state == ClosingState)
        finish();
    else
        fail(Failure::Kind::Lost, Strings::text(Str::DisconnectedFromServer));
}

void Conversation::timeOut()
{
    emit timedOut();
    fail(Failure::Kind::TimedOut, Strings::text(Str::TimeOut));
}

void Conversation::logSent(const QByteArray &bytes, bool secret)
{
    if (!m_transcript)
        return;
    QByteArray shown = bytes;
    if (secret) {
        const qsizetype blank = shown.indexOf(' ');
        shown = (blank < 0 ? QByteArray() : shown.left(blank + 1)) + "********";
    }
    m_transcript->write("C: " + shown + '\n');
}

void Conversation::logReceived(const QByteArray &bytes)
{
    if (!m_transcript)
        return;
    // One "S: " line per received line, however the bytes were split.
    m_logPartial += bytes;
    qsizetype from = 0;
    for (qsizetype lf; (lf = m_logPartial.indexOf('\n', from)) >= 0; from = lf + 1) {
        qsizetype end = lf;
        if (end > from && m_logPartial[end - 1] == '\r')
            --end;
        m_transcript->write("S: " + m_logPartial.mid(from, end - from) + '\n');
    }
    m_logPartial.remove(0, from);
    if (m_logPartial.size() > 4096) { // a line without end: shown in pieces
        m_transcript->write("S: " + m_logPartial + '\n');
        m_logPartial.clear();
    }
}

} // namespace ondrel
