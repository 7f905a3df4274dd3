// What the server commands of ondrel-tool share: the password, HOST:PORT, running a conversation to its end.

#include "Commands.h"

#include "core/conversation/Conversation.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace ondrel::cli {

// ONDREL_PASSWORD, else asked on the terminal without echo; never from the command line.
bool password(QByteArray &out)
{
    if (qEnvironmentVariableIsSet("ONDREL_PASSWORD")) {
        out = qgetenv("ONDREL_PASSWORD");
        return true;
    }
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return false;
    std::fputs("Password: ", tty);
    std::fflush(tty);
    termios old{};
    const bool term = tcgetattr(fileno(tty), &old) == 0;
    if (term) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
    }
    char buf[1024];
    const bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
    if (term)
        tcsetattr(fileno(tty), TCSAFLUSH, &old);
    std::fputs("\n", tty);
    std::fclose(tty);
    out = QByteArray(buf).trimmed();
    return got;
}

bool hostPort(const QString &arg, QString &host, int &port)
{
    const qsizetype colon = arg.lastIndexOf(u':');
    bool ok = false;
    port = colon > 0 ? arg.mid(colon + 1).toInt(&ok) : 0;
    host = arg.left(colon);
    return ok && port > 0 && port <= 65535 && !host.isEmpty();
}

// Runs the event loop until c ended; the failure's text on stderr gives 1.
int runUntilEnded(Conversation &c)
{
    while (!c.isEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return c.failure().text.isEmpty() && c.failure().kind == Failure::Kind::Local
               ? ExitOk
               : fail(c.failure().text.isEmpty() ? QString::fromLatin1(failureKindName(c.failure().kind))
                                                 : c.failure().text);
}

void progress(const QString &text)
{
    if (isatty(STDERR_FILENO) && !text.isEmpty())
        std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
}

} // namespace ondrel::cli
