#pragma once
// A POP3 window of class W on the fake mailbox: shown, waited for until its commands are enabled, and
// deleted at the end unless it closed itself; the client's lines outlive it.

#include "Pop3Fixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace ondrel::test::pop3 {

template <typename W>
struct WindowRun {
    Pop3Socket *socket = new Pop3Socket;
    QPointer<W> w = new W(socket);
    std::shared_ptr<QByteArrayList> commands = socket->log;
    explicit WindowRun(int messages)
    {
        for (int i = 1; i <= messages; ++i)
            socket->box.append(message(i));
    }
    ~WindowRun() { delete w.data(); }
    bool shownIndexed()
    {
        w->show();
        return QTest::qWaitFor([this] { return w && w->BRead->isEnabled(); }, 3000);
    }
    QByteArrayList after(int from) const { return commands->mid(from); }
};

} // namespace ondrel::test::pop3
