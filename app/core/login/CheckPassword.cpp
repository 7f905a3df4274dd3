#include "core/login/CheckPassword.h"
#include "core/conversation/ReplyLines.h"
#include "core/config/Settings.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {
enum State { Greeting = 1, AfterUser = 2, AfterPass = 3, AfterStat = 4 };

bool isNumber(const QByteArray &word)
{
    if (word.isEmpty() || word.size() > 10)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Word n (from 1) of a line, split at blanks.
QByteArray word(const QByteArray &line, int n)
{
    const QList<QByteArray> words = line.split(' ');
    return n >= 1 && n <= words.size() ? words[n - 1] : QByteArray();
}
} // namespace

CheckPassword::CheckPassword(ClientSocket *socket, QObject *parent) : Conversation(socket, parent)
{
    setBusyCursor(true);
}

void CheckPassword::start()
{
    const Settings &s = settings();
    start(s.MailClient != 0 ? Client::Imap : Client::Pop3, s.MailHost, s.MailPort, s.UserName, s.Password);
}

void CheckPassword::start(Client client, const QString &host, int port, const QString &user, const QString &password)
{
    m_client = client;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_lastReply.clear();
    m_selectLines.clear();
    m_loginPieces.clear();
    m_count = -1;
    setComponentTimeOut(settings().TimeOut / 1000);
    open(host, port, Greeting);
}

bool CheckPassword::needsLiteral(const QByteArray &value)
{
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0 || u >= 0x80)
            return true;
    }
    return false;
}

QByteArray CheckPassword::quoted(const QByteArray &value)
{
    QByteArray out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

bool CheckPassword::send(const QByteArray &command, bool secret)
{
    if (sendCommand(command, secret))
        return true;
    fail({}); // the refusal was shown by sendCommand
    return false;
}

void CheckPassword::replyLine(const QByteArray &line)
{
    if (m_client == Client::Pop3)
        pop3(line);
    else
        imap(line);
}

void CheckPassword::pop3(const QByteArray &line)
{
    switch (state()) {
    case Greeting:
        if (line.startsWith('*')) {
            fail(Strings::text(Str::NotPop));
            return;
        }
        setState(AfterUser);
        send("user " + m_user);
        return;
    case AfterUser:
        setState(AfterPass);
        send("pass " + m_password, true);
        return;
    case AfterPass:
        m_lastReply = line;
        if (line.size() >= 2 && line[1] == 'E') {
            refuse();
            return;
        }
        // Some servers answer PASS without the count ("+OK Logged in."): ask for it.
        if (!isNumber(word(line, 2))) {
            setState(AfterStat);
            send("stat");
            return;
        }
        setState(ClosingState);
        send("quit");
        return;
    case AfterStat:
        m_lastReply = line;
        setState(ClosingState);
        send("quit");
        return;
    case ClosingState:
        succeed();
        return;
    default:
        return;
    }
}

void CheckPassword::sendImapLogin()
{
    // User and password as quoted strings; as literals when they hold bytes a quoted string cannot carry.
    QByteArray command = "1 login ";
    const QByteArray *args[2] = {&m_user, &m_password};
    for (int i = 0; i < 2; ++i) {
        const QByteArray &a = *args[i];
        if (i == 1)
            command += ' ';
        if (needsLiteral(a)) {
            command += '{' + QByteArray::number(a.size()) + '}';
            m_loginPieces << command;
            command = a;
        } else {
            command += quoted(a);
        }
    }
    m_loginPieces << command;
    send(m_loginPieces.takeFirst(), true);
}

void CheckPassword::imap(const QByteArray &line)
{
    switch (state()) {
    case Greeting:
        if (line.startsWith('+')) {
            fail(Strings::text(Str::NotImap));
            return;
        }
        setState(AfterUser);
        sendImapLogin();
        return;
    case AfterUser:
        if (line.startsWith('+') && !m_loginPieces.isEmpty()) { // continuation for a literal
            send(m_loginPieces.takeFirst(), true);
            return;
        }
        if (line.startsWith('*'))
            return; // untagged data before the tagged reply
        m_lastReply = line;
        if (line.size() >= 3 && line.startsWith("1 ") && line[2] == 'O') {
            setState(AfterPass);
            send("1 select inbox");
        } else {
            refuse();
        }
        return;
    case AfterPass:
        if (!line.startsWith("1 ")) {
            m_selectLines << line;
            return;
        }
        setState(ClosingState);
        send("1 logout");
        return;
    case ClosingState:
        succeed();
        return;
    default:
        return;
    }
}

void CheckPassword::peerClosed()
{
    // The goodbye may come with the close itself.
    if (state() == ClosingState)
        succeed();
    else
        Conversation::peerClosed();
}

void CheckPassword::succeed()
{
    finish();
    QByteArray countLine;
    if (m_client == Client::Pop3) {
        countLine = m_lastReply;
    } else {
        // The first untagged line of the select reply when it is "* n ...", else the "* n EXISTS" line.
        countLine = m_selectLines.value(0);
        if (!isNumber(word(countLine, 2)))
            for (const QByteArray &l : m_selectLines)
                if (isNumber(word(l, 2)) && word(l, 3).toUpper().startsWith("EXISTS"))
                    countLine = l;
    }
    settings().LoggedIn = true;
    const std::optional<int> count = ReplyNumber(countLine, 2);
    if (!count)
        showMessage(Strings::text(Str::ConversionError));
    m_count = count.value_or(-1);
    emit accepted(m_count);
    const QString head = Strings::text(Str::MessagesInServer);
    showMessage(m_client == Client::Pop3 ? head + QStringLiteral(": ") + QString::number(m_count)
                                         : head + QStringLiteral(" (INBOX): ") + QString::number(m_count));
}

void CheckPassword::refuse()
{
    settings().LoggedIn = false;
    fail(Strings::text(Str::InvalidPassword));
    emit refused();
}

} // namespace ondrel
