#pragma once
// The password-change dialogue as the tests play it: the good replies and commands, a run on the fake socket.

#include "FakeSocket.h"

#include "servers/poppass/PasswordChange.h"

#include <QSignalSpy>
#include <QTest>

namespace ondrel::test::poppassd {

const QStringList kGoodReplies = {"200 poppassd v1.8.5 hello, who are you?", "200 Your password please.",
                                  "200 Your new password please.", "200 Password changed, thank-you.", "200 Bye."};
const QByteArray kGoodCommands = "user ppdtest\r\npass Old-pass-1\r\nnewpass New-pass-2x\r\nquit\r\n";

// Sends each reply with CR LF as one receive, or cut into pieces of piece bytes.
inline void reply(FakeSocket *s, const QString &text, int piece)
{
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (piece > 0)
        s->serverSendsSplit(bytes, piece);
    else
        s->serverSends(bytes);
}

struct Run {
    FakeSocket *socket = new FakeSocket;
    PasswordChange change{socket};
    QSignalSpy changed{&change, &PasswordChange::changed};
    QSignalSpy refused{&change, &PasswordChange::refused};
    QSignalSpy failed{&change, &Conversation::failed};

    void start(const QString &newPassword = QStringLiteral("New-pass-2x"))
    {
        socket->autoConnect = false;
        QVERIFY(change.start(QStringLiteral("pw.test"), 106, QStringLiteral("ppdtest"), QStringLiteral("Old-pass-1"),
                             newPassword));
        socket->connectNow();
    }
};


} // namespace ondrel::test::poppassd

