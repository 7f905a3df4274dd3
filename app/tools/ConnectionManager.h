#pragma once
// The platform's connection manager as the dial-up window sees it: the
// phone-book entries, dialling one of them, the state reports while it comes
// up, its address, and hanging up. The program hangs up only a connection it
// dialled itself.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace ondrel {

// The connection states the dial-up window shows, numbered as the status texts.
enum class RasState : int {
    OpeningPort = 0,
    PortOpened = 1,
    UsingDevice = 2,          // "Using Device: " + device type + " - " + device name
    DeviceConnected = 3,
    AllDevicesConnected = 4,
    Authenticate = 5,
    AuthNotify = 6,
    AuthCallback = 8,
    Projected = 10,
    LinkSpeed = 11,
    AuthAck = 12,
    ReAuthenticate = 13,
    Authenticated = 14,
    PrepareForCallback = 15,
    WaitForModemReset = 16,
    WaitForCallback = 17,
    Connected = 100,
    Disconnected = 101,
    NotConnected = 102,       // nothing dialled yet
    InvalidHandle = 103,
    NoMemory = 104,
    NotActive = 105,          // no connection manager on this machine
};

// The status text of a state; device type and name complete "Using Device: ".
QString rasStatusText(RasState state, const QString &deviceType = {}, const QString &deviceName = {});

// What to dial: the entry (index into entries()) and, when useStored, the
// credentials and number to use instead of the entry's own.
struct DialRequest {
    int entry = -1;
    bool useStored = false;
    QString user;
    QString password;
    QString domain;
    QString phoneNumber;      // with the dial prefix
};

class ConnectionManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ConnectionManager() override;

    // False when the machine has no connection manager the program can drive.
    virtual bool available() = 0;
    // The phone-book entries, in the manager's own order (read again on each call).
    virtual QStringList entries() = 0;

    // Starts dialling (asynchronously); progress arrives through info().
    void dial(const DialRequest &request);
    // Ends the connection this manager dialled (up or still coming up); nothing otherwise.
    void hangUp();
    // True from dial() until hangUp().
    bool dialledByUs() const { return m_ours >= 0; }

    RasState state() const { return m_state; }
    QString statusText() const { return rasStatusText(m_state, m_deviceType, m_deviceName); }
    // The address the connection gave this computer (empty when not connected).
    virtual QString ipAddress() = 0;

signals:
    // The state changed.
    void info();

protected:
    virtual void startDial(const DialRequest &request) = 0;
    virtual void endConnection(int entry) = 0;
    // Moves to a state and reports it.
    void report(RasState state, const QString &deviceType = {}, const QString &deviceName = {});

private:
    RasState m_state = RasState::NotConnected;
    QString m_deviceType;
    QString m_deviceName;
    int m_ours = -1;
};

// The process-wide connection manager (the NetworkManager one unless another was installed).
ConnectionManager &connectionManager();
// Installs manager as the process-wide one (tests); null restores the NetworkManager one.
void setConnectionManager(std::unique_ptr<ConnectionManager> manager);

} // namespace ondrel
