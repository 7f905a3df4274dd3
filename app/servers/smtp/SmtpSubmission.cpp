#include "servers/smtp/SmtpSubmission.h"
#include "servers/smtp/SmtpTexts.h"

#include "core/config/Settings.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QHostAddress>

namespace ondrel {

namespace {
constexpr int StateGreeting = 0;
constexpr int StateHelo = 1;
constexpr int StateRecipients = 2;
constexpr int StateLastRecipient = 3;
constexpr int StateData = 4;
constexpr int StateEndOfData = 5;
constexpr int StateEhlo = 11;
constexpr int StateAuth = 12;
constexpr int StateAuthUser = 13;
constexpr int StateAuthPassword = 14;

QByteArray withoutBreaks(QByteArray s)
{
    s.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return s;
}
} // namespace

SmtpSubmission::SmtpSubmission(ClientSocket *socket, QObject *parent) : Conversation(socket, parent)
{
    setOpenFraming(Framing::Smtp);
    connect(this->socket(), &ClientSocket::writeReady, this, [this] {
        // Write-ready comes after every command too: only the data, once 354 has come, goes on here.
        if (!isEnded() && state() == StateData && m_dataStarted && m_file.isOpen())
            pump();
    });
}

SmtpOptions SmtpSubmission::optionsFromSettings()
{
    const Settings &s = settings();
    SmtpOptions o;
    o.timeoutMs = s.TimeOut;
    if (s.UserIni) {
        o.ehlo = s.UserIni->boolValue(QStringLiteral("smtpserver"), QStringLiteral("ehlo"), false);
        o.auth = s.UserIni->boolValue(QStringLiteral("smtpserver"), QStringLiteral("auth"), false);
    }
    o.user = s.UserName.toUtf8();
    o.password = s.Password.toUtf8();
    o.security = s.SmtpSecurity;
    return o;
}

QByteArray SmtpSubmission::senderFromSettings()
{
    return withoutBreaks((settings().UserName + QLatin1Char('@') + settings().MailHost).toUtf8());
}

QByteArray SmtpSubmission::bareAddress(const QString &entry)
{
    QString s = entry;
    const qsizetype open = s.lastIndexOf(u'<');
    if (open >= 0) {
        const qsizetype close = s.indexOf(u'>', open);
        s = s.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        const qsizetype paren = s.indexOf(u'(');
        if (paren >= 0)
            s.truncate(paren);
    }
    QByteArray a = s.toUtf8();
    a.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0' || c == ' ' || c == '\t' || c == '<' || c == '>'; });
    return a;
}

QByteArray SmtpSubmission::addressLiteral(const QString &localAddress)
{
    QHostAddress a(localAddress);
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (a.protocol() == QAbstractSocket::IPv4Protocol || (mapped && a.protocol() == QAbstractSocket::IPv6Protocol))
        return '[' + QHostAddress(v4).toString().toLatin1() + ']';
    if (a.protocol() == QAbstractSocket::IPv6Protocol) {
        a.setScopeId(QString());
        return "[IPv6:" + a.toString().toLatin1() + ']';
    }
    // Not an address (no connection): a literal of the loopback address rather than a bad name.
    return "[127.0.0.1]";
}

void SmtpSubmission::send(const QString &host, int port, const QByteArray &sender, const QStringList &recipients,
                          const QString &messageFile)
{
    m_recipients.clear();
    for (const QString &r : recipients) {
        const QByteArray a = bareAddress(r);
        if (!a.isEmpty())
            m_recipients << a;
    }
    m_sender = withoutBreaks(sender);
    m_sender.removeIf([](char c) { return c == '<' || c == '>' || c == ' '; });
    m_recipientIndex = 0;
    m_fileSent = m_fileRead = m_bufferFileEnd = 0;
    m_sendBuffer.clear();
    m_sendOffset = 0;
    m_complete = !m_growing;
    m_finalSent = false;
    m_dataStarted = false;
    m_esmtp = m_size = m_8bit = m_pipelining = false;
    m_authMechs.clear();
    m_pipelinedReplies = 0;
    m_stuffer.reset();
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(messageFile);
    if (m_recipients.isEmpty())
        return failBeforeStart(Strings::text(SmtpStr::NoRecipient));
    if (!m_file.open(QIODevice::ReadOnly))
        return failBeforeStart(Strings::text(SmtpStr::OpenError) + QLatin1Char(' ') + messageFile);
    m_fileSize = m_file.size();
    setWatchdogInterval(m_options.timeoutMs);
    setComponentTimeOut(m_options.timeoutMs / 1000);
    open(host, port, StateGreeting);
}

void SmtpSubmission::failBeforeStart(const QString &text)
{
    setState(StateGreeting);
    if (isEnded()) // an earlier send has ended: nothing to close, the window still hears of it
        emit failed(Failure{Failure::Kind::Local, text});
    else
        fail(Failure::Kind::Local, text);
}

void SmtpSubmission::fileGrew()
{
    if (!isEnded() && state() == StateData && m_dataStarted && m_file.isOpen() && !m_pumping)
        pump();
}

void SmtpSubmission::fileComplete(qint64 finalSize)
{
    m_complete = true;
    m_fileSize = finalSize;
    fileGrew();
}

void SmtpSubmission::sendCommandIn(int state, const QByteArray &text, bool secret)
{
    setState(state);
    sendCommand(text, secret);
}

void SmtpSubmission::refuse(const SmtpReply &reply)
{
    QString text = Strings::text(SmtpStr::ErrorSending);
    QString server = QString::number(reply.code);
    if (!reply.lines.isEmpty())
        server += QLatin1Char(' ') + QString::fromUtf8(reply.text());
    fail(Failure::Kind::Refused, text + QLatin1Char('\n') + server);
}

void SmtpSubmission::smtpReply(const SmtpReply &reply)
{
    armWatchdog();
    const bool refused = reply.code >= 400;
    switch (state()) {
    case StateGreeting:
        if (refused)
            return refuse(reply);
        if (security() == Security::StartTls) {
            // EHLO, STARTTLS and EHLO again; the reply to the second EHLO is judged as the EHLO's.
            setState(StateEhlo);
            startTlsSmtp(addressLiteral(socket()->localAddress()), [this](const SmtpReply &ehlo) { smtpReply(ehlo); });
        } else if (m_options.ehlo || m_options.auth) {
            sendCommandIn(StateEhlo, "ehlo " + addressLiteral(socket()->localAddress()));
        } else {
            sendCommandIn(StateHelo, "helo " + addressLiteral(socket()->localAddress()));
        }
        return;
    case StateEhlo:
        if (refused) { // no extended service: the plain greeting, unless a login or TLS was asked for
            if (m_options.auth || security() == Security::StartTls) {
                return refuse(reply);
            }
            sendCommandIn(StateHelo, "helo " + addressLiteral(socket()->localAddress()));
            return;
        }
        readCapabilities(reply);
        if (m_options.auth && !m_authMechs.isEmpty())
            return startAuth();
        sendMailFrom();
        return;
    case StateAuth:
    case StateAuthPassword:
        if (reply.code == 334 && state() == StateAuth) { // AUTH LOGIN asks for the user name
            sendCommandIn(StateAuthUser, m_options.user.toBase64(), true);
            return;
        }
        if (reply.code != 235) {
            QString text = Strings::text(SmtpStr::AuthRefused);
            fail(Failure::Kind::Refused, text + QLatin1Char('\n') + QString::number(reply.code) + QLatin1Char(' ') +
                                             QString::fromUtf8(reply.text()));
            return;
        }
        sendMailFrom();
        return;
    case StateAuthUser:
        if (reply.code != 334)
            return refuse(reply);
        sendCommandIn(StateAuthPassword, m_options.password.toBase64(), true);
        return;
    case StateHelo:
        if (refused)
            return refuse(reply);
        sendMailFrom();
        return;
    case StateRecipients:
    case StateLastRecipient:
        if (refused)
            return refuse(reply);
        if (m_pipelining) {
            // MAIL FROM, every RCPT TO and DATA went out together: count the replies down.
            if (--m_pipelinedReplies == 1)
                setState(StateData);
            return;
        }
        if (state() == StateRecipients)
            sendNextRecipient();
        else
            sendCommandIn(StateData, "data");
        return;
    case StateData:
        if (m_dataStarted) { // a reply in the middle of the data: only a refusal can come now
            if (refused)
                return refuse(reply);
            return;
        }
        if (reply.code != 354)
            return refuse(reply);
        startData();
        return;
    case StateEndOfData:
        m_file.close();
        emit dataSent();
        if (refused || reply.code < 200 || reply.code >= 300)
            return refuse(reply);
        sendCommandIn(ClosingState, "quit");
        return;
    case ClosingState:
        finish();
        return;
    default:
        return;
    }
}

void SmtpSubmission::readCapabilities(const SmtpReply &reply)
{
    m_esmtp = true;
    for (int i = 1; i < reply.lines.size(); ++i) {
        const QByteArrayList words = reply.lines[i].trimmed().toUpper().split(' ');
        if (words.isEmpty())
            continue;
        if (words[0] == "SIZE")
            m_size = true;
        else if (words[0] == "8BITMIME")
            m_8bit = true;
        else if (words[0] == "PIPELINING")
            m_pipelining = true;
        else if (words[0] == "AUTH")
            m_authMechs = words.mid(1);
    }
}

void SmtpSubmission::startAuth()
{
    // Mechanism names are upper case (SASL); a server may take them no other way.
    if (m_authMechs.contains("PLAIN")) {
        const QByteArray token = QByteArray('\0' + m_options.user + '\0' + m_options.password).toBase64();
        sendCommandIn(StateAuth, "auth PLAIN " + token, true);
    } else if (m_authMechs.contains("LOGIN")) {
        sendCommandIn(StateAuth, "auth LOGIN");
    } else {
        fail(Failure::Kind::Refused, Strings::text(SmtpStr::AuthRefused));
    }
}

void SmtpSubmission::sendMailFrom()
{
    QByteArray cmd = "mail from: <" + m_sender + ">";
    if (m_size && m_complete) // the size of a file still being written is not known yet
        cmd += " SIZE=" + QByteArray::number(m_fileSize);
    if (m_8bit)
        cmd += " BODY=8BITMIME";
    m_recipientIndex = 0;
    if (m_pipelining) {
        // RFC 2920: the group MAIL, RCPT..., DATA in one write; the replies come in the same order.
        QByteArray group = cmd + "\r\n";
        for (const QByteArray &r : m_recipients)
            group += "rcpt to: <" + r + ">\r\n";
        group += "data\r\n";
        m_pipelinedReplies = int(m_recipients.size()) + 2;
        setState(StateRecipients);
        sendRaw(group);
        return;
    }
    sendCommandIn(StateRecipients, cmd);
}

void SmtpSubmission::sendNextRecipient()
{
    const int i = m_recipientIndex;
    const bool last = i + 1 >= m_recipients.size();
    if (!last)
        ++m_recipientIndex;
    sendCommandIn(last ? StateLastRecipient : StateRecipients, "rcpt to: <" + m_recipients[i] + ">");
}

void SmtpSubmission::startData()
{
    stopWatchdog();
    m_dataStarted = true;
    emit dataStarted();
    emit progress(0, m_fileSize);
    pump();
}

bool SmtpSubmission::writePending()
{
    while (m_sendOffset < m_sendBuffer.size()) {
        armWatchdog();
        const QByteArray rest = m_sendOffset ? m_sendBuffer.mid(m_sendOffset) : m_sendBuffer;
        const qint64 n = socket()->write(rest);
        if (n < 0) {
            fail(Failure::Kind::Lost, Strings::text(Str::ConnectionLost));
            return false;
        }
        if (n == 0)
            return false; // the socket takes no more now: go on at write-ready
        m_sendOffset += n;
    }
    m_sendBuffer.clear();
    m_sendOffset = 0;
    if (m_fileSent != m_bufferFileEnd) {
        m_fileSent = m_bufferFileEnd;
        emit progress(m_fileSent, m_fileSize);
    }
    return true;
}

void SmtpSubmission::pump()
{
    if (m_pumping || isEnded())
        return;
    m_pumping = true;
    int blocks = 0;
    char block[BlockSize];
    while (!isEnded() && state() == StateData) {
        if (!writePending())
            break;
        if (m_finalSent) {
            setState(StateEndOfData);
            armWatchdog();
            break;
        }
        if (blocks >= BlocksPerBurst)
            break; // the rest on the next write-ready, so the socket's buffer stays small
        const qint64 got = m_file.read(block, BlockSize);
        if (got < 0) {
            fail(Failure::Kind::Local, Strings::text(Str::ErrorReading) + QLatin1Char(' ') + m_file.fileName());
            break;
        }
        if (got == 0) {
            if (!m_complete)
                break; // the writer is still at it: fileGrew() goes on
            m_sendBuffer = m_stuffer.finish();
            m_finalSent = true;
            continue;
        }
        ++blocks;
        m_fileRead += got;
        m_bufferFileEnd = m_fileRead;
        m_sendBuffer = m_stuffer.stuff(QByteArrayView(block, got));
    }
    m_pumping = false;
}

void SmtpSubmission::ending()
{
    if (m_file.isOpen()) {
        m_file.close();
        if (m_dataStarted)
            emit dataSent();
    }
}

} // namespace ondrel
