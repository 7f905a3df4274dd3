#pragma once
// The client socket every conversation talks through.
//
// open() returns at once; the outcome arrives as connected() or, when the name
// cannot be resolved or the connection is refused, as openFailed(text) with a
// text for the user. With a time-out set (setTimeOut in seconds, as the
// program's settings give it, or setTimeOutMs) the socket emits timedOut()
// once that long has passed without activity (connect, read or write).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

class QTimer;

namespace ondrel {

class ClientSocket : public QObject {
    Q_OBJECT
public:
    explicit ClientSocket(QObject *parent = nullptr);
    ~ClientSocket() override;

    void setAddress(const QString &host) { m_address = host; }
    QString address() const { return m_address; }
    // The port as decimal text, as the caller holds it.
    void setPort(const QString &port) { m_port = port; }
    QString port() const { return m_port; }
    // Seconds of silence before timedOut(); 0 switches the count-down off.
    void setTimeOut(int seconds);
    // Whole seconds of the time-out (a time-out under a second gives 0).
    int timeOut() const { return m_timeOutMs / 1000; }
    // The same in milliseconds; 0 switches the count-down off.
    void setTimeOutMs(int ms);
    int timeOutMs() const { return m_timeOutMs; }
    // TLS from the start of the connection (the IMAPS/POP3S/SMTPS ports).
    void setImmediateTls(bool on) { m_immediateTls = on; }
    bool immediateTls() const { return m_immediateTls; }
    // Accept a peer certificate that does not verify (a user's explicit choice).
    void setAcceptUntrusted(bool on) { m_acceptUntrusted = on; }
    bool acceptUntrusted() const { return m_acceptUntrusted; }
    // The SHA-256 fingerprint (lower-case hex) of the certificate the user trusts for this
    // server; empty: none. That certificate passes whatever the CA check says; any other is
    // refused as changed, even one that verifies.
    void setTrustedFingerprint(const QByteArray &hex) { m_trustedFingerprint = hex; }
    QByteArray trustedFingerprint() const { return m_trustedFingerprint; }

    // Starts resolving and connecting to address:port.
    virtual void open() = 0;
    virtual bool isConnected() const = 0;
    // At most max received bytes (empty when nothing waits).
    virtual QByteArray read(qint64 max) = 0;
    // All received bytes that wait.
    QByteArray readAll() { return read(bytesAvailable()); }
    // At most 255 received bytes.
    QByteArray readShortString() { return read(255); }
    virtual qint64 bytesAvailable() const = 0;
    // Queues bytes for sending; returns the count accepted (-1 when not connected).
    virtual qint64 write(const QByteArray &bytes) = 0;
    virtual void close() = 0;
    // Dotted local address of the connection (empty when not connected).
    virtual QString localAddress() const = 0;
    // Switches an open plain connection to TLS (STARTTLS, STLS); encrypted() follows.
    virtual void startTls() = 0;
    virtual bool isEncrypted() const = 0;
    // Whether the last openFailed() came from a name that could not be resolved.
    virtual bool lastOpenFailureWasLookup() const { return false; }
    // After tlsFailed(): the certificate the server showed (null when the handshake did not get
    // that far), what the check found wrong with it, and whether it differs from the trusted one.
    virtual QSslCertificate refusedCertificate() const { return QSslCertificate(); }
    virtual QList<QSslError> certificateErrors() const { return {}; }
    virtual bool certificateChanged() const { return false; }

signals:
    void connected();
    void openFailed(const QString &text);
    void readyRead();
    void writeReady();        // queued bytes were sent; more may be written
    void disconnected();      // the peer closed the connection
    void timedOut();
    void encrypted();
    void tlsFailed(const QString &text);

protected:
    // Implementations call this on every connect, read and write.
    void noteActivity();
    void stopCountDown();

private:
    QString m_address;
    QString m_port;
    int m_timeOutMs = 0;
    bool m_immediateTls = false;
    bool m_acceptUntrusted = false;
    QByteArray m_trustedFingerprint;
    QTimer *m_countDown = nullptr;
};

} // namespace ondrel
