#pragma once
// The mailing-list subscription: sends the message "subscribe ondrel" from
// UserName@MailHost to the list server address through the SMTP server.

#include "core/conversation/Conversation.h"

namespace ondrel {

// The list server address: key listserver of section [general] of the global file.
QString listServerAddress();
// Used when the global file names no list server.
inline constexpr const char *DefaultListServer = "ondrel-list@localhost";

// The subscription message: a minimal header and the line "subscribe ondrel".
QByteArray subscriptionMessage(const QByteArray &sender, const QByteArray &list);

class SubscribeList : public Conversation {
    Q_OBJECT
public:
    // Takes ownership of socket.
    explicit SubscribeList(ClientSocket *socket, QObject *parent = nullptr);

    // Starts with the values of settings() (SmtpHost, SmtpPort, UserName, MailHost, TimeOut).
    void start();
    // Starts against host:port with the given sender and list address.
    void start(const QString &host, int port, const QString &sender, const QString &listAddress);

signals:
    // The server took the message (the window shows "Message sent successfully.").
    void sent();

protected:
    void replyLine(const QByteArray &line) override;
    void peerClosed() override;

private:
    void done();
    QByteArray m_sender;
    QByteArray m_list;
};

} // namespace ondrel
