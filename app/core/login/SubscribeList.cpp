#include "core/login/SubscribeList.h"

#include <QDateTime>
#include <QLocale>
#include "core/config/Settings.h"

#include "core/framing/DotStuffer.h"
#include "platform/IniFile.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

QString listServerAddress()
{
    const IniFile global(settings().GlobalIniPath);
    const QString v = global.value(QStringLiteral("general"), QStringLiteral("listserver"));
    return v.isEmpty() ? QString::fromLatin1(DefaultListServer) : v;
}

SubscribeList::SubscribeList(ClientSocket *socket, QObject *parent) : Conversation(socket, parent)
{
    setBusyCursor(true);
}

QString SubscribeList::sentText() { return Strings::text(Str::MessageSent); }

void SubscribeList::start()
{
    const Settings &s = settings();
    setSecurity(s.SmtpSecurity);
    start(s.SmtpHost, s.SmtpPort, s.UserName + u'@' + s.MailHost, listServerAddress());
}

void SubscribeList::start(const QString &host, int port, const QString &sender, const QString &listAddress)
{
    m_sender = sender.toUtf8();
    m_list = listAddress.toUtf8();
    setComponentTimeOut(settings().TimeOut / 1000);
    open(host, port, 0);
    expectSmtp();
}

QByteArray subscriptionMessage(const QByteArray &sender, const QByteArray &list)
{
    // Mail servers refuse a message without the header RFC 5322 requires (From, Date),
    // so the request line goes in a minimal message of its own.
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QByteArray zone = QStringLiteral("%1%2%3")
                                .arg(QChar(offset < 0 ? u'-' : u'+'))
                                .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                                .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    const QByteArray date = QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone;
    return "From: <" + sender + ">\r\nTo: <" + list + ">\r\nSubject: subscribe ondrel\r\nDate: " + date
           + "\r\n\r\nsubscribe ondrel\r\n";
}

void SubscribeList::smtpReply(const SmtpReply &reply)
{
    // Temporary (4xx) refusals fail as well as permanent ones, so a refused message is never reported as sent.
    if (reply.code >= 400) {
        fail(Failure::Kind::Refused, Strings::text(Str::ErrorSendingMessage));
        return;
    }
    switch (state()) {
    case 0:
        setState(1);
        if (security() == Security::StartTls) // the EHLO over TLS stands for the HELO
            startTlsSmtp(socket()->localAddress().toLatin1(), [this](const SmtpReply &ehlo) { smtpReply(ehlo); });
        else
            sendCommand("helo " + socket()->localAddress().toLatin1());
        return;
    case 1:
        setState(2);
        sendCommand("mail from: <" + m_sender + '>');
        return;
    case 2:
        setState(3);
        sendCommand("rcpt to: <" + m_list + '>');
        return;
    case 3:
        setState(4);
        sendCommand("data");
        return;
    case 4: {
        setState(5);
        DotStuffer stuffer;
        sendRaw(stuffer.stuff(subscriptionMessage(m_sender, m_list)) + stuffer.finish());
        return;
    }
    case 5:
        setState(ClosingState);
        sendCommand("quit");
        return;
    case ClosingState:
        finish();
        return;
    default:
        return;
    }
}

} // namespace ondrel
