#pragma once
// Closing a server window while its conversation runs: by Esc in one of its
// controls or by the close box. The window must go and the conversation end
// at once, quietly, with the normal cursor back.

#include "FakeSocket.h"
#include "ScriptedDialogs.h"

#include "platform/Hourglass.h"
#include "core/conversation/Conversation.h"

#include <QTest>
#include <QWidget>

namespace ondrel::test {

inline void closeEndsConversation(QWidget &window, QWidget *keyTarget, const QString &how, const Conversation &c,
                                  const FakeSocket &socket, const ScriptedDialogs &dialogs)
{
    QVERIFY(!c.isEnded());
    if (how == QLatin1String("Esc"))
        QTest::keyClick(keyTarget, Qt::Key_Escape);
    else
        window.close(); // what the close box asks for
    QVERIFY(!window.isVisible());
    QVERIFY(c.isEnded());
    QVERIFY(!socket.isConnected());
    QCOMPARE(Hourglass::depth(), 0);
    QCOMPARE(dialogs.messages(), QStringList{});
}

} // namespace ondrel::test
