#include "servers/poppass/PasswordChange.h"

#include "core/conversation/TlsTexts.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <cctype>

namespace ondrel {

namespace {
// A whole reply line that begins with a three-digit code starting with "2".
bool accepted(const QByteArray &line)
{
    return line.size() >= 3 && line[0] == '2' && std::isdigit(static_cast<unsigned char>(line[1]))
           && std::isdigit(static_cast<unsigned char>(line[2]));
}
} // namespace

PasswordChange::PasswordChange(ClientSocket *socket, QObject *parent) : Conversation(socket, parent)
{
    setBusyCursor(true);
    // The passwords are kept no longer than the conversation.
    const auto ended = [this] {
        m_old.fill('\0');
        m_new.fill('\0');
        m_old.clear();
        m_new.clear();
    };
    connect(this, &Conversation::finished, this, ended);
    connect(this, &Conversation::failed, this, ended);
}

bool PasswordChange::holdsLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool PasswordChange::start(const QString &host, int port, const QString &user, const QString &oldPassword,
                           const QString &newPassword)
{
    if (holdsLineBreak(user) || holdsLineBreak(oldPassword) || holdsLineBreak(newPassword))
        return false; // the window says why
    m_user = user.toUtf8();
    m_old = oldPassword.toUtf8();
    m_new = newPassword.toUtf8();
    m_refusal.clear();
    if (security() != Security::None) {
        // The password server speaks no TLS: the passwords are not sent in the clear instead.
        fail(Failure::Kind::Tls, Strings::text(TlsStr::PasswordServerNoTls));
        return true;
    }
    open(host, port, Greeting);
    return true;
}

void PasswordChange::send(const QByteArray &command, int nextState, bool secret)
{
    setState(nextState);
    sendCommand(command, secret); // a refused command fails the conversation
}

void PasswordChange::replyLine(const QByteArray &line)
{
    const int s = state();
    if (s == AfterQuit) {
        succeed();
        return;
    }
    if (s < Greeting || s > AfterNewPass)
        return;
    if (!accepted(line)) {
        // The server's text after the code and its blank.
        m_refusal = QString::fromUtf8(line.mid(4));
        fail(Failure::Kind::Refused, Strings::text(Str::Error) + u' ' + m_refusal);
        emit refused(m_refusal);
        return;
    }
    switch (s) {
    case Greeting:
        send("user " + m_user, AfterUser);
        return;
    case AfterUser:
        send("pass " + m_old, AfterPass, true);
        return;
    case AfterPass:
        send("newpass " + m_new, AfterNewPass, true);
        return;
    case AfterNewPass:
        send("quit", AfterQuit);
        return;
    default:
        return;
    }
}

void PasswordChange::peerClosed()
{
    // After the new password was accepted, a server that hangs up instead of saying goodbye changed it all the same.
    if (state() == AfterQuit)
        succeed();
    else
        Conversation::peerClosed();
}

void PasswordChange::timeOut()
{
    if (state() == AfterQuit)
        succeed();
    else
        Conversation::timeOut();
}

void PasswordChange::succeed()
{
    finish();
    emit changed();
}

} // namespace ondrel
