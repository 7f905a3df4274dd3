#include "core/login/SubscribeList.h"

#include <QDateTime>
#include <QLocale>
#include "core/config/Settings.h"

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

void SubscribeList::start()
{
    const Settings &s = settings();
    start(s.SmtpHost, s.SmtpPort, s.UserName + u'@' + s.MailHost, listServerAddress());
}

void SubscribeList::start(const QString &host, int port, const QString &sender, const QString &listAddress)
{
    m_sender = sender.toUtf8();
    m_list = listAddress.toUtf8();
    setComponentTimeOut(settings().TimeOut / 1000);
    open(host, port, 0);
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

void SubscribeList::replyLine(const QByteArray &line)
{
    // A multi-line reply ("250-...") is judged on its last line.
    if (line.size() >= 4 && line[3] == '-')
        return;
    // Temporary (4xx) refusals fail as well as permanent ones, so a refused message is never reported as sent.
    if (line.startsWith('5') || line.startsWith('4')) {
        fail(Strings::text(Str::ErrorSendingMessage));
        return;
    }
    bool ok = true;
    switch (state()) {
    case 0:
        setState(1);
        ok = sendCommand("helo " + socket()->localAddress().toLatin1());
        break;
    case 1:
        setState(2);
        ok = sendCommand("mail from: <" + m_sender + '>');
        break;
    case 2:
        setState(3);
        ok = sendCommand("rcpt to: <" + m_list + '>');
        break;
    case 3:
        setState(4);
        ok = sendCommand("data");
        break;
    case 4:
        setState(5);
        ok = sendRaw(subscriptionMessage(m_sender, m_list) + ".\r\n");
        break;
    case 5:
        setState(ClosingState);
        ok = sendCommand("quit");
        break;
    case ClosingState:
        done();
        return;
    default:
        return;
    }
    if (!ok)
        fail({}); // the refusal was shown when sending
}

void SubscribeList::peerClosed()
{
    if (state() == ClosingState)
        done();
    else
        Conversation::peerClosed();
}

void SubscribeList::done()
{
    finish();
    emit sent();
}

} // namespace ondrel
