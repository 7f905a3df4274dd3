#include "news/NntpConversation.h"
#include "news/NewsTexts.h"

#include "platform/Strings.h"

namespace ondrel {

int NntpConversation::code(const QByteArray &reply)
{
    if (reply.size() < 3)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (reply[i] < '0' || reply[i] > '9')
            return -1;
    if (reply.size() > 3 && reply[3] != ' ')
        return -1;
    return reply.left(3).toInt();
}

QString NntpConversation::serverText(const QByteArray &reply)
{
    return QString::fromUtf8(code(reply) >= 0 ? reply.mid(4) : reply).trimmed();
}

void NntpConversation::connectToServer()
{
    m_quitting = false;
    m_readerChecked = false;
    setWatchdogInterval(m_server.timeOutMs);
    setOpenFraming(Framing::Line);
    setAuthenticator([this](const QByteArray &s) { return code(s) == 480 && !m_server.user.isEmpty(); }, [this] { return authCommands(); });
    emit status(Strings::text(NewsStr::Connecting));
    open(m_server.host, m_server.port, 0);
}

QList<LineCommand> NntpConversation::authCommands()
{
    if (m_server.user.isEmpty())
        return {};
    const auto judge = [this](int wanted) {
        return [this, wanted](const QByteArray &reply, const QList<QByteArray> &) {
            const int c = code(reply);
            if (c != 281 && c != wanted)
                refuse(reply);
        };
    };
    return {LineCommand{"AUTHINFO USER " + m_server.user, false, {}, judge(381)},
            LineCommand{"AUTHINFO PASS " + m_server.password, true, {}, judge(281)}};
}

void NntpConversation::replyLine(const QByteArray &line)
{
    if (state() != 0)
        return; // every other reply belongs to a command object
    const int c = code(line);
    if (c != 200 && c != 201) {
        fail(Failure::Kind::Refused, Strings::text(NewsStr::NotNewsServer));
        return;
    }
    if (security() != Security::StartTls) {
        greeted();
        return;
    }
    armWatchdog();
    startTlsCommand("STARTTLS", [](const QByteArray &reply) { return code(reply) == 382; }, [this] {
        // What the server offers is asked again over TLS (its list is not needed here: the activity
        // finds out as it goes), then the activity starts as after the greeting.
        command({"CAPABILITIES", false, [](const QByteArray &reply) { return code(reply) == 101; },
                 [this](const QByteArray &, const QList<QByteArray> &) { greeted(); }});
    });
}

void NntpConversation::send(int state, const QByteArray &text, LineCommand::Handler done, LineCommand::BlockTest block,
                            qsizetype blockCap)
{
    setState(state);
    armWatchdog();
    LineCommand::Handler wrapped = std::move(done);
    if (!m_readerChecked && text != "QUIT") {
        // The first reader command: a server in transit mode answers 500 or 502; switch it, then ask again.
        wrapped = [this, state, text, block, blockCap, wrapped](const QByteArray &reply, const QList<QByteArray> &lines) {
            const int c = code(reply);
            if (m_readerChecked || (c != 500 && c != 502)) {
                m_readerChecked = true;
                wrapped(reply, lines);
                return;
            }
            m_readerChecked = true;
            send(state, "MODE READER", [this, state, text, block, blockCap, wrapped](const QByteArray &r,
                                                                                       const QList<QByteArray> &) {
                if (code(r) != 200 && code(r) != 201) {
                    refuse(r);
                    return;
                }
                send(state, text, wrapped, block, blockCap);
            });
        };
    }
    command({text, false, std::move(block), std::move(wrapped), blockCap});
}

bool NntpConversation::idleWithFile(QFile &file, const QString &path)
{
    if (isRunning())
        return false;
    file.close();
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void NntpConversation::refuse(const QByteArray &reply)
{
    fail(Failure::Kind::Refused, serverText(reply));
}

void NntpConversation::quit(int state)
{
    m_quitting = true;
    send(state, "QUIT", [this](const QByteArray &, const QList<QByteArray> &) { quitDone(); });
}

void NntpConversation::peerClosed()
{
    if (m_quitting)
        quitDone();
    else
        Conversation::peerClosed();
}

} // namespace ondrel
