#include "core/login/CheckPassword.h"
#include "core/config/Settings.h"
#include "core/conversation/ReplyLines.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <climits>

namespace ondrel {

namespace {
enum State { Greeting = 1, LoggingIn = 2, Selecting = 3 };

bool isPop3Refusal(const QByteArray &status) { return status.size() >= 2 && status[1] == 'E'; }

} // namespace

CheckPassword::CheckPassword(ClientSocket *socket, QObject *parent) : TaggedConversation(socket, parent)
{
    setBusyCursor(true);
    connect(this, &Conversation::finished, this, &CheckPassword::succeeded);
}

void CheckPassword::start()
{
    const Settings &s = settings();
    setSecurity(s.MailSecurity);
    start(s.MailClient != 0 ? Client::Imap : Client::Pop3, s.MailHost, s.MailPort, s.UserName, s.Password);
}

void CheckPassword::start(Client client, const QString &host, int port, const QString &user, const QString &password)
{
    m_client = client;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_lastReply.clear();
    m_count.reset();
    m_selectCount.reset();
    m_selectSeen = false;
    tags().restart(1, 0); // every command of the check is tagged "1"
    setComponentTimeOut(settings().TimeOut / 1000);
    setOpenFraming(Framing::Line); // the greeting is judged as a line whatever the server is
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

QString CheckPassword::countText() const
{
    if (!m_count)
        return {};
    const QString head = Strings::text(Str::MessagesInServer);
    return m_client == Client::Pop3 ? head + QStringLiteral(": ") + QString::number(*m_count)
                                    : head + QStringLiteral(" (INBOX): ") + QString::number(*m_count);
}

// The greeting; for POP3 the only line outside a command object.
void CheckPassword::replyLine(const QByteArray &line)
{
    if (state() != Greeting)
        return;
    if (m_client == Client::Imap) {
        // A "+" greeting is a POP3 server's.
        if (line.startsWith('+')) {
            fail(Failure::Kind::BadReply, Strings::text(Str::NotImap));
            return;
        }
        expectImap();
        if (security() == Security::StartTls)
            startTlsTagged([this] { imapLogin(); });
        else
            imapLogin();
        return;
    }
    if (line.startsWith('*')) {
        fail(Failure::Kind::BadReply, Strings::text(Str::NotPop));
        return;
    }
    setState(LoggingIn);
    if (security() == Security::StartTls) {
        startTlsCommand("stls", [](const QByteArray &status) { return status.startsWith("+OK"); },
                        [this] { pop3User(); });
        return;
    }
    pop3User();
}

void CheckPassword::pop3User()
{
    command({"user " + m_user, false, {}, [this](const QByteArray &status, const QList<QByteArray> &) {
                 m_lastReply = status;
                 if (isPop3Refusal(status))
                     refuse(); // the password is never sent for a refused user name
                 else
                     pop3Pass();
             }});
}

void CheckPassword::pop3Pass()
{
    command({"pass " + m_password, true, {}, [this](const QByteArray &status, const QList<QByteArray> &) {
                 m_lastReply = status;
                 if (isPop3Refusal(status)) {
                     refuse();
                     return;
                 }
                 // Some servers answer PASS without the count ("+OK Logged in."): ask for it.
                 if (ReplyNumber(status, 2)) {
                     pop3Quit(status);
                     return;
                 }
                 command({"stat", false, {}, [this](const QByteArray &stat, const QList<QByteArray> &) {
                              m_lastReply = stat;
                              pop3Quit(stat);
                          }});
             }});
}

void CheckPassword::pop3Quit(const QByteArray &countReply)
{
    m_count = ReplyNumber(countReply, 2);
    setState(ClosingState);
    command({"quit", false, {}, [this](const QByteArray &, const QList<QByteArray> &) { finish(); }});
}

void CheckPassword::untaggedResponse(const ImapResponse &response)
{
    if (state() == ClosingState && response.status() == "BYE") {
        finish(); // the goodbye to "logout" ends the check; its tagged reply need not be awaited
        return;
    }
    if (state() != Selecting)
        return;
    // The count is word 2 of the first reply line to the select ("* 12 EXISTS"); servers
    // that begin with other lines ("* FLAGS ...") give it in their EXISTS line.
    if (!m_selectSeen) {
        m_selectSeen = true;
        if (response.number() >= 0 && response.number() <= INT_MAX)
            m_selectCount = int(response.number());
    }
    if (!m_selectCount && response.keyword() == "EXISTS" && response.number() >= 0 && response.number() <= INT_MAX)
        m_selectCount = int(response.number());
}

TaggedCommand CheckPassword::loginCommand(const QByteArray &user, const QByteArray &password)
{
    // User and password as quoted strings; a value a quoted string cannot carry goes as a literal.
    TaggedCommand login{"login ", true, {}, {}};
    QByteArray *text = &login.text;
    const QByteArray *args[2] = {&user, &password};
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            *text += ' ';
        if (needsLiteral(*args[i])) {
            login.literals.append({*args[i], {}});
            text = &login.literals.last().after;
        } else {
            *text += quoted(*args[i]);
        }
    }
    return login;
}

void CheckPassword::imapLogin()
{
    setState(LoggingIn);
    TaggedCommand login = loginCommand(m_user, m_password);
    login.done = [this](TaggedCommand::Outcome outcome, const ImapResponse &reply) {
        m_lastReply = reply.lines().value(0);
        if (outcome == TaggedCommand::Outcome::Ok)
            imapSelect();
        else if (outcome != TaggedCommand::Outcome::Lost)
            refuse();
    };
    submit(std::move(login));
}

void CheckPassword::imapSelect()
{
    setState(Selecting);
    submit({"select inbox", false, {}, [this](TaggedCommand::Outcome outcome, const ImapResponse &reply) {
                if (outcome == TaggedCommand::Outcome::Lost)
                    return;
                m_lastReply = reply.lines().value(0);
                // A refused select: the login stands, the count is unknown.
                if (outcome == TaggedCommand::Outcome::Ok)
                    m_count = m_selectCount;
                setState(ClosingState);
                submit({"logout", false, {}, [this](TaggedCommand::Outcome, const ImapResponse &) { finish(); }});
            }});
}

void CheckPassword::refuse()
{
    settings().LoggedIn = false;
    fail(Failure::Kind::Refused, Strings::text(Str::InvalidPassword));
    emit refused();
}

void CheckPassword::succeeded()
{
    settings().LoggedIn = true;
    emit accepted(m_count.value_or(-1));
}

} // namespace ondrel
