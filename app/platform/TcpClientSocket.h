#pragma once
// ClientSocket over QSslSocket (plain TCP until TLS is asked for).

#include "platform/ClientSocket.h"

#include <QList>
#include <QSslCertificate>

class QSslSocket;

namespace ondrel {

class TcpClientSocket : public ClientSocket {
    Q_OBJECT
public:
    explicit TcpClientSocket(QObject *parent = nullptr);
    ~TcpClientSocket() override;

    void open() override;
    bool isConnected() const override;
    QByteArray read(qint64 max) override;
    qint64 bytesAvailable() const override;
    qint64 write(const QByteArray &bytes) override;
    void close() override;
    QString localAddress() const override;
    void startTls() override;
    bool isEncrypted() const override;
    bool lastOpenFailureWasLookup() const override { return m_lookupFailed; }
    QSslCertificate refusedCertificate() const override { return m_refused; }
    QList<QSslError> certificateErrors() const override { return m_errors; }
    bool certificateChanged() const override { return m_changed; }

    // Certificates trusted besides the system's (a certificate the user has
    // accepted for a server); used from the next open() on.
    void setCaCertificates(const QList<QSslCertificate> &certificates) { m_caCertificates = certificates; }

private:
    void onError();
    void refuseCertificate(const QSslCertificate &certificate, const QList<QSslError> &errors, bool changed);
    QSslCertificate m_refused;
    QList<QSslError> m_errors;
    bool m_changed = false;
    QSslSocket *m_socket;
    QList<QSslCertificate> m_caCertificates;
    bool m_opening = false;
    bool m_closing = false;
    bool m_announced = false;
    bool m_tlsReported = false;
    bool m_lookupFailed = false;
};

} // namespace ondrel
