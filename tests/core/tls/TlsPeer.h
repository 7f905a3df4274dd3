#pragma once
// A loopback server for TLS tests: a minimal POP3 or IMAP server that speaks
// TLS from the first byte or offers STARTTLS, with a chosen certificate, and
// records every line it receives and whether it came over TLS. Its upgrade can
// be refused, answered "yes" without TLS following, or answered with a forged
// reply sent in the clear right behind the yes.

#include "TestCertificates.h"

#include <QList>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>

namespace ondrel::test {

class TlsPeer : public QTcpServer {
    Q_OBJECT
public:
    enum class Protocol { Pop3, Imap, Smtp, Nntp };
    enum class Upgrade { Normal, Refuse, StayPlain, Inject };
    struct Line {
        bool encrypted;
        QByteArray text;
    };

    explicit TlsPeer(Protocol protocol, QObject *parent = nullptr);
    bool start() { return listen(QHostAddress::LocalHost); }
    quint16 port() const { return serverPort(); }

    bool implicitTls = false;
    Upgrade upgrade = Upgrade::Normal;
    ServerIdentity identity;
    QByteArray forged; // sent in the clear behind the upgrade's yes (Inject); empty: a refusal of the next command
    QList<Line> received;
    int messagesTaken = 0; // SMTP: messages ended with "." and answered 250
    int connections = 0;
    // A line a client sends with its user name or password (USER, PASS, LOGIN), or an SMTP
    // envelope line (MAIL, RCPT) was received.
    bool sawLogin() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onData(QSslSocket *s);
    void answer(QSslSocket *s, const QByteArray &line);
    void answerPop3(QSslSocket *s, const QByteArray &command, const QByteArray &line);
    void answerImap(QSslSocket *s, const QByteArray &tag, const QByteArray &command);
    void answerSmtp(QSslSocket *s, const QByteArray &command);
    void answerNntp(QSslSocket *s, const QByteArray &command);
    void upgradeTo(QSslSocket *s, const QByteArray &yes, const QByteArray &forged);
    Protocol m_protocol;
    bool m_stayedPlain = false;
    bool m_inData = false;
    QByteArray m_buffer;
};

} // namespace ondrel::test
