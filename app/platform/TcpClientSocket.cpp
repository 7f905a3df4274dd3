#include "platform/TcpClientSocket.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace ondrel {

namespace {
QByteArray fingerprintOf(const QSslCertificate &c) { return c.digest(QCryptographicHash::Sha256).toHex(); }
} // namespace

TcpClientSocket::TcpClientSocket(QObject *parent) : ClientSocket(parent), m_socket(new QSslSocket(this))
{
    connect(m_socket, &QSslSocket::connected, this, [this] {
        m_opening = false;
        noteActivity();
        if (!immediateTls())
            emit connected();
    });
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        // A certificate that verified, for a server the user trusts another one for.
        const QSslCertificate peer = m_socket->peerCertificate();
        if (!acceptUntrusted() && !trustedFingerprint().isEmpty() && fingerprintOf(peer) != trustedFingerprint()) {
            refuseCertificate(peer, {}, true);
            return;
        }
        noteActivity();
        if (immediateTls() && !m_announced) {
            m_announced = true;
            emit connected();
        }
        emit encrypted();
    });
    connect(m_socket, &QSslSocket::readyRead, this, [this] {
        noteActivity();
        emit readyRead();
    });
    connect(m_socket, &QSslSocket::bytesWritten, this, [this] {
        noteActivity();
        if (m_socket->bytesToWrite() == 0)
            emit writeReady();
    });
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        stopCountDown();
        // A connection whose TLS failed was reported once, as tlsFailed; a
        // TLS-from-the-start one was never "connected" either. No disconnect follows.
        if (!m_closing && !m_tlsReported && !(immediateTls() && !m_announced))
            emit disconnected();
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { onError(); });
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        const QSslCertificate peer = m_socket->peerCertificate();
        const bool trusted = !trustedFingerprint().isEmpty() && fingerprintOf(peer) == trustedFingerprint();
        if (acceptUntrusted() || trusted) {
            m_socket->ignoreSslErrors(errors);
            return;
        }
        refuseCertificate(peer, errors, !trustedFingerprint().isEmpty());
    });
}

TcpClientSocket::~TcpClientSocket() = default;

void TcpClientSocket::refuseCertificate(const QSslCertificate &certificate, const QList<QSslError> &errors, bool changed)
{
    m_refused = certificate;
    m_errors = errors;
    m_changed = changed;
    QStringList texts;
    for (const QSslError &e : errors)
        texts << e.errorString();
    if (changed)
        texts << QStringLiteral("the certificate has changed");
    // Nothing more goes to a server whose certificate was refused; the connection is gone before
    // the signal, whose receiver may well open the next one.
    m_closing = true;
    m_socket->abort();
    m_closing = false;
    m_tlsReported = true;
    emit tlsFailed(QStringLiteral("The server's certificate is not trusted: %1").arg(texts.join(QStringLiteral("; "))));
}

void TcpClientSocket::open()
{
    bool ok = false;
    const int port = this->port().trimmed().toInt(&ok);
    // Drop an earlier connection quietly before the flags are reset for the new one.
    m_closing = true;
    m_socket->abort();
    m_closing = false;
    m_announced = false;
    m_tlsReported = false;
    m_refused = QSslCertificate();
    m_errors.clear();
    m_changed = false;
    if (!ok || port < 1 || port > 65535) {
        emit openFailed(QStringLiteral("Invalid port \"%1\".").arg(this->port()));
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_caCertificates.isEmpty())
        tls.addCaCertificates(m_caCertificates);
    m_socket->setSslConfiguration(tls);
    m_opening = true;
    noteActivity(); // the count-down covers the connect too
    if (immediateTls())
        m_socket->connectToHostEncrypted(address(), quint16(port));
    else
        m_socket->connectToHost(address(), quint16(port));
}

void TcpClientSocket::onError()
{
    const auto err = m_socket->error();
    if (m_opening) {
        m_opening = false;
        stopCountDown();
        QString text;
        m_lookupFailed = err == QAbstractSocket::HostNotFoundError;
        if (err == QAbstractSocket::HostNotFoundError)
            text = QStringLiteral("Host %1 not found.").arg(address());
        else if (err == QAbstractSocket::ConnectionRefusedError)
            text = QStringLiteral("Connection refused by %1, port %2.").arg(address(), port());
        else
            text = QStringLiteral("Cannot connect to %1, port %2: %3").arg(address(), port(), m_socket->errorString());
        emit openFailed(text);
        return;
    }
    if (err == QAbstractSocket::RemoteHostClosedError && !(immediateTls() && !m_announced))
        return; // reported through disconnected()
    if (err == QAbstractSocket::RemoteHostClosedError && !m_tlsReported) {
        // Closed during the first handshake: the connection was never made.
        m_tlsReported = true;
        emit tlsFailed(m_socket->errorString());
        return;
    }
    if (err == QAbstractSocket::SslHandshakeFailedError && !m_tlsReported) {
        m_tlsReported = true;
        emit tlsFailed(m_socket->errorString());
    }
}

bool TcpClientSocket::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray TcpClientSocket::read(qint64 max)
{
    if (max <= 0)
        return {};
    return m_socket->read(max);
}

qint64 TcpClientSocket::bytesAvailable() const { return m_socket->bytesAvailable(); }

qint64 TcpClientSocket::write(const QByteArray &bytes)
{
    if (!isConnected())
        return -1;
    noteActivity();
    return m_socket->write(bytes);
}

void TcpClientSocket::close()
{
    m_closing = true;
    m_opening = false;
    stopCountDown();
    m_socket->disconnectFromHost(); // sends what is queued, then closes
}

QString TcpClientSocket::localAddress() const
{
    if (!isConnected())
        return {};
    QHostAddress a = m_socket->localAddress();
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}

void TcpClientSocket::startTls()
{
    if (isConnected() && !m_socket->isEncrypted())
        m_socket->startClientEncryption();
}

bool TcpClientSocket::isEncrypted() const { return m_socket->isEncrypted(); }

} // namespace ondrel
