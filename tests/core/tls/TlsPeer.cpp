#include "TlsPeer.h"

namespace ondrel::test {

TlsPeer::TlsPeer(Protocol protocol, QObject *parent) : QTcpServer(parent), m_protocol(protocol) {}

bool TlsPeer::sawLogin() const
{
    for (const Line &l : received) {
        const QByteArray u = l.text.toUpper();
        if (u.startsWith("USER") || u.startsWith("PASS") || u.contains(" LOGIN"))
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
    s->setLocalCertificate(identity.certificate);
    s->setPrivateKey(identity.key);
    s->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(s, &QSslSocket::readyRead, this, [this, s] { onData(s); });
    connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QSslSocket::sslErrors, s, [](const QList<QSslError> &) {}); // the client's refusal ends it
    const QByteArray greeting = m_protocol == Protocol::Pop3 ? "+OK POP3 ready\r\n"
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
        s->write(m_protocol == Protocol::Pop3 ? "-ERR what?\r\n" : "* BAD what?\r\n");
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
        s->write(upgrade == Upgrade::Inject ? yes + forged : yes);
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

} // namespace ondrel::test
