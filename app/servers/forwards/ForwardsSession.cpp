#include "servers/forwards/ForwardsSession.h"

#include "core/conversation/TlsTexts.h"
#include "servers/forwards/ForwardList.h"
#include "servers/forwards/ForwardsPassword.h"

#include "mime/types/NotifySound.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"

namespace ondrel {

namespace {
// A 4xx or 5xx code: the server refused the command.
bool isRefusal(int code) { return code >= 400 && code <= 599; }
}

ForwardsSession::ForwardsSession(ClientSocket *socket, QObject *parent) : Conversation(socket, parent)
{
    setBusyCursor(true);
    // Runs after the base class has failed the conversation with the socket's text.
    connect(socket, &ClientSocket::openFailed, this, [this] { emitDone(After::CancelOnly); });
}

ForwardsSession::~ForwardsSession() = default;

void ForwardsSession::setTimeOutMs(int ms)
{
    m_timeOutMs = ms;
    setWatchdogInterval(ms);
    setComponentTimeOut(ms / 1000);
}

bool ForwardsSession::startList(const QString &host, int port, const QString &user)
{
    m_mode = Mode::List;
    m_addresses.clear();
    return start(host, port, user);
}

bool ForwardsSession::startSave(const QString &host, int port, const QString &user, const QStringList &addresses)
{
    m_mode = Mode::Save;
    m_addresses = addresses;
    return start(host, port, user);
}

bool ForwardsSession::start(const QString &host, int port, const QString &user)
{
    if (user.contains(u'\r') || user.contains(u'\n')) {
        emit done(After::KeepOpen); // the window says why
        return false;
    }
    m_user = user.toUtf8();
    m_nextLine = 0;
    m_eraseOnly = false;
    m_listLines.clear();
    m_doneSent = false;
    if (security() == Security::StartTls) {
        // The forwards server has no upgrade command: TLS from the first byte or none.
        fail(Failure::Kind::Tls, Strings::text(TlsStr::ForwardsTlsOnly));
        return true;
    }
    open(host, port, Greeting);
    return true;
}

void ForwardsSession::send(const QByteArray &command, int nextState, bool secret)
{
    setState(nextState);
    if (!sendCommand(command, secret)) // the conversation failed with the reason
        emitDone(After::KeepOpen);
}

void ForwardsSession::emitDone(After after)
{
    if (m_doneSent)
        return;
    m_doneSent = true;
    emit done(after);
}

void ForwardsSession::endWith(Failure::Kind kind, const QString &text, After after)
{
    if (!isRunning())
        return;
    fail(kind, text);
    emitDone(after);
}

void ForwardsSession::succeed(After after)
{
    if (!isRunning())
        return;
    finish();
    emitDone(after);
}

void ForwardsSession::abandon()
{
    if (!isRunning())
        return;
    m_doneSent = true; // nothing more for the window: it is going
    Conversation::abandon();
}

void ForwardsSession::askPassword()
{
    // The server waits while the user types: no time-out meanwhile.
    setWatchdogInterval(0);
    setComponentTimeOut(0);
    holdBusyCursor(false);
    PlayNotifySound();
    AskForwardsPassword();
    holdBusyCursor(true);
    setWatchdogInterval(m_timeOutMs);
    setComponentTimeOut(m_timeOutMs / 1000);
}

void ForwardsSession::sendNextAdd()
{
    const QString address = m_addresses.value(m_nextLine);
    ++m_nextLine;
    send("add " + address.toUtf8(), AfterAdd);
}

void ForwardsSession::replyLine(const QByteArray &line)
{
    const int s = state();
    if (s == AfterShow) {
        showReply(line);
        return;
    }
    if (s == Greeting) {
        if (!line.startsWith("200 Tarvolen")) {
            endWith(Failure::Kind::Refused, QStringLiteral("You have not a Forwards server!"), After::CloseWindow);
            return;
        }
        send("forward " + m_user, AfterForward);
        return;
    }
    if (s == AfterQuitList || s == AfterQuitSave) {
        succeed(s == AfterQuitList ? After::KeepOpen : After::CloseWindow);
        return;
    }
    const int code = forwardReplyCode(line);
    if (code < 0) {
        // Without a reply code the dialogue cannot go on.
        endWith(Failure::Kind::Refused, Strings::text(Str::Error) + u' ' + QString::fromUtf8(line), After::KeepOpen);
        return;
    }
    const bool refused = isRefusal(code);
    switch (s) {
    case AfterForward:
        if (refused) {
            endWith(Failure::Kind::Refused, QStringLiteral("Username required!"), After::CloseWindow);
            return;
        }
        if (!settings().LoggedIn)
            askPassword();
        send("pass " + settings().Password.toUtf8(), m_mode == Mode::List ? AfterPassList : AfterPassSave, true);
        return;
    case AfterPassList:
        if (refused) {
            endWith(Failure::Kind::Refused, Strings::text(Str::InvalidPassword), After::CloseWindow);
            return;
        }
        m_listLines.clear();
        send("show", AfterShow);
        return;
    case AfterPassSave:
        if (refused) {
            // The edited list stays in the window for another try.
            endWith(Failure::Kind::Refused, Strings::text(Str::InvalidPassword), After::KeepOpen);
            return;
        }
        if (m_addresses.isEmpty())
            m_eraseOnly = true;
        else if (firstInvalidForwardLine(m_addresses) >= 0) {
            endWith(Failure::Kind::Refused, QStringLiteral("Error in forwards!"), After::KeepOpen);
            return;
        }
        send("eraseall", AfterEraseAll);
        return;
    case AfterEraseAll:
        if (refused) {
            endWith(Failure::Kind::Refused, QStringLiteral("Error erasing forwards!"), After::KeepOpen);
            return;
        }
        if (m_eraseOnly) {
            send("quit", AfterQuitSave);
            return;
        }
        m_nextLine = 0;
        sendNextAdd();
        return;
    case AfterAdd:
        if (refused) {
            endWith(Failure::Kind::Refused, QStringLiteral("Error adding forwards!"), After::KeepOpen);
            return;
        }
        if (m_nextLine < m_addresses.size())
            sendNextAdd();
        else
            send("quit", AfterQuitSave);
        return;
    default:
        return;
    }
}

void ForwardsSession::showReply(const QByteArray &line)
{
    if (m_listLines.isEmpty() && isRefusal(forwardReplyCode(line))) {
        endWith(Failure::Kind::Refused, Strings::text(Str::Error) + u' ' + QString::fromUtf8(line.mid(line.indexOf(' ') + 1)), After::KeepOpen);
        return;
    }
    // The reply ends with a line beginning "200 " after which nothing more has come: the server
    // waits for the next command. A "200 " line with more of the reply behind it is a list line.
    if (!line.startsWith("200 ") || !pending().isEmpty()) {
        m_listLines << line;
        return;
    }
    bool none = line.contains("No forw");
    for (const QByteArray &l : m_listLines)
        none = none || l.contains("No forw");
    if (none) {
        endWith(Failure::Kind::Refused, QStringLiteral("No forwards found!"), After::KeepOpen);
        return;
    }
    emit listed(forwardsFromReplyLines(m_listLines));
    m_listLines.clear();
    send("quit", AfterQuitList);
}

void ForwardsSession::peerClosed()
{
    // A server that hangs up instead of answering "quit" has done its work.
    const int s = state();
    if (s == AfterQuitList || s == AfterQuitSave) {
        succeed(s == AfterQuitList ? After::KeepOpen : After::CloseWindow);
        return;
    }
    endWith(Failure::Kind::Lost, Strings::text(Str::DisconnectedFromServer), After::KeepOpen);
}

void ForwardsSession::timeOut()
{
    emit timedOut();
    endWith(Failure::Kind::TimedOut, Strings::text(Str::TimeOut), After::CancelOnly);
}

} // namespace ondrel
