#include "servers/pop3/Pop3Conversation.h"
#include "servers/pop3/Pop3Texts.h"

#include "core/config/Settings.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

void Pop3Conversation::send(int state, const QByteArray &text, LineCommand::Handler done, LineCommand::BlockTest block,
                            bool secret)
{
    setState(state);
    armWatchdog();
    setComponentTimeOut(waitTimeOutMs / 1000);
    command({text, secret, std::move(block), std::move(done)});
}

void Pop3Conversation::stopCountDowns()
{
    stopWatchdog();
    setComponentTimeOut(0);
}

QString Pop3Conversation::refusalText(const QByteArray &reply, bool) const
{
    return Strings::text(Pop3Str::ErrorPrefix) + serverText(reply);
}

void Pop3Conversation::logIn(const QByteArray &greeting, const QByteArray &user, const QByteArray &password,
                             int passState)
{
    if (greeting.startsWith('*')) {
        settings().LoggedIn = false;
        fail(Failure::Kind::BadReply, Strings::text(Str::NotPop));
        return;
    }
    if (security() == Security::StartTls) {
        // STLS before anything else: the user name and password go only over TLS.
        startTlsCommand("stls", [](const QByteArray &status) { return isOk(status); },
                        [this, user, password, passState] { sendUser(user, password, passState); });
        return;
    }
    sendUser(user, password, passState);
}

void Pop3Conversation::sendUser(const QByteArray &user, const QByteArray &password, int passState)
{
    const auto refuse = [this](const QByteArray &reply, bool atUser) {
        settings().LoggedIn = false;
        emit passwordRefused();
        fail(Failure::Kind::Refused, refusalText(reply, atUser));
    };
    send(2, "user " + user, [this, password, passState, refuse](const QByteArray &reply, const QList<QByteArray> &) {
        if (isRefusal(reply)) {
            refuse(reply, true); // the password is never sent for a refused user name
            return;
        }
        send(passState, "pass " + password, [this, refuse](const QByteArray &reply, const QList<QByteArray> &) {
            if (reply.size() >= 2 && reply[1] == 'E') {
                refuse(reply, false);
                return;
            }
            settings().LoggedIn = true;
            emit loggedIn();
            loginAccepted(reply);
        }, {}, true);
    });
}

} // namespace ondrel
