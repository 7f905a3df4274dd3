#pragma once
// The forwards dialogue as the tests play it: a logged-in profile, receives played on the fake socket, the commands sent.

#include "FakeSocket.h"

#include "core/config/Settings.h"
#include "servers/forwards/ForwardsSession.h"

#include <QSignalSpy>
#include <QTest>

namespace ondrel::test::forwards {

using After = ForwardsSession::After;
const QString kGreeting = QStringLiteral("200 Tarvolen forwards server ready");

inline void profile()
{
    resetSettings();
    Settings &s = settings();
    s.UserName = QStringLiteral("anne");
    s.Password = QStringLiteral("secret");
    s.LoggedIn = true;
    s.ForwardHost = QStringLiteral("fw.test");
    s.ForwardPort = 106;
    s.TimeOut = 20000;
}

// One receive per entry (CR LF added to each of its lines), or cut into pieces of piece bytes.
inline void play(FakeSocket *s, const QStringList &receives, int piece, const Conversation &c)
{
    for (const QString &r : receives) {
        if (c.isEnded())
            return;
        QByteArray bytes = r.toUtf8();
        bytes.replace("|", "\r\n");
        bytes += "\r\n";
        if (piece > 0)
            s->serverSendsSplit(bytes, piece);
        else
            s->serverSends(bytes);
    }
}

inline QStringList commands(const FakeSocket *s)
{
    QStringList out = QString::fromUtf8(s->written()).split(QStringLiteral("\r\n"));
    out.removeLast(); // after the last CR LF
    return out;
}

struct Run {
    FakeSocket *socket = new FakeSocket;
    ForwardsSession session{socket};
    QSignalSpy listed{&session, &ForwardsSession::listed};
    QSignalSpy done{&session, &ForwardsSession::done};

    Run() { socket->autoConnect = false; }
    void list()
    {
        QVERIFY(session.startList(QStringLiteral("fw.test"), 106, settings().UserName));
        socket->connectNow();
    }
    void save(const QStringList &addresses)
    {
        QVERIFY(session.startSave(QStringLiteral("fw.test"), 106, settings().UserName, addresses));
        socket->connectNow();
    }
    After after() const { return done.count() == 1 ? done.first().first().value<After>() : After(-1); }
};


} // namespace ondrel::test::forwards
Q_DECLARE_METATYPE(ondrel::ForwardsSession::After)

