#include "TlsPeer.h"

namespace ondrel::test {

TlsPeer::TlsPeer(Protocol protocol, QObject *parent) : QTcpServer(parent), m_protocol(protocol) {}

bool TlsPeer::sawLogin() const
{
    for (const Line &l : received) {
        const QByteArray u = l.text.toUpper();
        if (u.startsWith("USER") || u.startsWith("PASS") || u.contains(" LOGIN") || u.startsWith("MAIL")
            || u.startsWith("RCPT") || u.startsWith("LIST") || u.startsWith("AUTHINFO"))
            return true;
    }
    return false;
}

void TlsPeer::incomingConnection(qintptr descriptor)
{
    auto *s = new QSslSocket(this);
    if (!s->setSocketDescriptor(descriptor)) {
        delete s;
        return;
    }
    ++connections;
    m_buffer.clear();
    m_stayedPlain = false;
    m_inData = false;
    s->setLocalCertificate(identity.certificate);
    s->setPrivateKey(identity.key);
    s->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(s, &QSslSocket::readyRead, this, [this, s] { onData(s); });
    connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QSslSocket::sslErrors, s, [](const QList<QSslError> &) {}); // the client's refusal ends it
    const QByteArray greeting = m_protocol == Protocol::Pop3   ? "+OK POP3 ready\r\n"
                                : m_protocol == Protocol::Smtp ? "220 peer.test ESMTP ready\r\n"
                                : m_protocol == Protocol::Nntp ? "200 peer.test news ready\r\n"
                                                               : "* OK [CAPABILITY IMAP4rev1 STARTTLS] ready\r\n";
    if (implicitTls) {
        connect(s, &QSslSocket::encrypted, s, [s, greeting] { s->write(greeting); });
        s->startServerEncryption();
    } else {
        s->write(greeting);
    }
}

void TlsPeer::onData(QSslSocket *s)
{
    const QByteArray data = s->readAll();
    if (m_stayedPlain) { // a TLS handshake that the "yes" was not followed by
        received.append({false, data});
        s->write(m_protocol == Protocol::Pop3 ? "-ERR what?\r\n"
                 : m_protocol == Protocol::Smtp || m_protocol == Protocol::Nntp ? "500 what?\r\n"
                                                : "* BAD what?\r\n");
        return;
    }
    m_buffer += data;
    for (qsizetype lf; (lf = m_buffer.indexOf("\r\n")) >= 0;) {
        const QByteArray line = m_buffer.left(lf);
        m_buffer.remove(0, lf + 2);
        received.append({s->isEncrypted(), line});
        answer(s, line);
    }
}

void TlsPeer::answer(QSslSocket *s, const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    if (m_protocol == Protocol::Pop3)
        answerPop3(s, words.value(0).toUpper(), line);
    else if (m_protocol == Protocol::Smtp)
        answerSmtp(s, m_inData ? line : words.value(0).toUpper());
    else if (m_protocol == Protocol::Nntp)
        answerNntp(s, words.value(0).toUpper());
    else
        answerImap(s, words.value(0), words.value(1).toUpper());
}

void TlsPeer::upgradeTo(QSslSocket *s, const QByteArray &yes, const QByteArray &forged)
{
    switch (upgrade) {
    case Upgrade::Refuse:
        break; // the caller answered no
    case Upgrade::StayPlain:
        s->write(yes);
        m_stayedPlain = true;
        break;
    case Upgrade::Inject:
    case Upgrade::Normal:
        // One write: the forged reply travels in the same segment as the yes.
        s->write(upgrade == Upgrade::Inject ? yes + (this->forged.isEmpty() ? forged : this->forged) : yes);
        s->flush();
        s->startServerEncryption();
        break;
    }
}

void TlsPeer::answerPop3(QSslSocket *s, const QByteArray &command, const QByteArray &)
{
    if (command == "STLS") {
        if (upgrade == Upgrade::Refuse || s->isEncrypted())
            s->write("-ERR not now\r\n");
        else
            upgradeTo(s, "+OK begin TLS\r\n", "-ERR forged refusal\r\n");
    } else if (command == "CAPA") {
        s->write("+OK\r\nUSER\r\nSTLS\r\n.\r\n");
    } else if (command == "USER") {
        s->write("+OK\r\n");
    } else if (command == "PASS") {
        s->write("+OK 2 messages\r\n");
    } else if (command == "STAT") {
        s->write("+OK 2 320\r\n");
    } else if (command == "QUIT") {
        s->write("+OK bye\r\n");
        s->disconnectFromHost();
    } else {
        s->write("-ERR unknown command\r\n");
    }
}

void TlsPeer::answerImap(QSslSocket *s, const QByteArray &tag, const QByteArray &command)
{
    if (command == "STARTTLS") {
        if (upgrade == Upgrade::Refuse || s->isEncrypted())
            s->write(tag + " BAD not now\r\n");
        else
            upgradeTo(s, tag + " OK begin TLS\r\n", tag + " NO [AUTHENTICATIONFAILED] forged refusal\r\n");
    } else if (command == "CAPABILITY") {
        s->write("* CAPABILITY IMAP4rev1 STARTTLS\r\n" + tag + " OK done\r\n");
    } else if (command == "LOGIN") {
        s->write(tag + " OK logged in\r\n");
    } else if (command == "SELECT") {
        s->write("* 2 EXISTS\r\n* 0 RECENT\r\n" + tag + " OK [READ-WRITE] selected\r\n");
    } else if (command == "LOGOUT") {
        s->write("* BYE bye\r\n" + tag + " OK done\r\n");
        s->disconnectFromHost();
    } else {
        s->write(tag + " BAD unknown command\r\n");
    }
}

void TlsPeer::answerSmtp(QSslSocket *s, const QByteArray &command)
{
    if (m_inData) {
        if (command == ".") {
            m_inData = false;
            ++messagesTaken;
            s->write("250 queued\r\n");
        }
        return;
    }
    if (command == "EHLO") {
        // STARTTLS is announced in the clear only, and not at all when the upgrade is refused.
        const bool offer = !s->isEncrypted() && upgrade != Upgrade::Refuse;
        s->write(offer ? "250-peer.test\r\n250-8BITMIME\r\n250 STARTTLS\r\n" : "250-peer.test\r\n250 8BITMIME\r\n");
    } else if (command == "STARTTLS") {
        if (s->isEncrypted() || upgrade == Upgrade::Refuse)
            s->write("503 not now\r\n");
        else
            upgradeTo(s, "220 go ahead\r\n", "554 forged refusal\r\n");
    } else if (command == "HELO" || command == "MAIL" || command == "RCPT") {
        s->write("250 ok\r\n");
    } else if (command == "DATA") {
        m_inData = true;
        s->write("354 go on\r\n");
    } else if (command == "QUIT") {
        s->write("221 bye\r\n");
        s->disconnectFromHost();
    } else {
        s->write("500 unknown command\r\n");
    }
}

void TlsPeer::answerNntp(QSslSocket *s, const QByteArray &command)
{
    if (command == "STARTTLS") {
        if (s->isEncrypted() || upgrade == Upgrade::Refuse)
            s->write("502 not now\r\n");
        else
            upgradeTo(s, "382 continue with TLS\r\n", "480 forged: authentication required\r\n");
    } else if (command == "CAPABILITIES") {
        s->write(s->isEncrypted() ? "101 list\r\nVERSION 2\r\nREADER\r\n.\r\n"
                                  : "101 list\r\nVERSION 2\r\nREADER\r\nSTARTTLS\r\n.\r\n");
    } else if (command == "MODE") {
        s->write("200 reader\r\n");
    } else if (command == "LIST") {
        s->write("215 groups follow\r\nmisc.test 2 1 y\r\n.\r\n");
    } else if (command == "AUTHINFO") {
        s->write("481 no\r\n");
    } else if (command == "QUIT") {
        s->write("205 bye\r\n");
        s->disconnectFromHost();
    } else {
        s->write("500 unknown command\r\n");
    }
}

} // namespace ondrel::test
