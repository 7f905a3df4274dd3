#pragma once
// The connection manager over NetworkManager's command-line client: the
// connection profiles are the phone-book entries, "nmcli connection up" dials,
// "down" hangs up, and the device states "nmcli monitor" reports are the
// progress. nmcli is always started with an argument list, never a shell.

#include "tools/ConnectionManager.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace ondrel {

namespace nmcli {

// One field list of nmcli's terse output (-t): fields split at ":" not escaped
// by a backslash, with "\:" and "\\" undone.
QStringList splitTerse(const QString &line);

struct Profile {
    QString name;
    QString uuid;
    QString type;
};
// "connection show" with -t -f NAME,UUID,TYPE: the profiles in nmcli's order.
QList<Profile> parseProfiles(const QByteArray &out);

// A device state as nmcli names it ("connecting (configuring)", "connected",
// "deactivating", ...) as the dial-up state; nothing for states without a text.
std::optional<RasState> deviceState(const QString &text);

struct MonitorLine {
    QString device;
    RasState state;
};
// A line of "nmcli monitor" that reports a device state ("eth0: connecting (prepare)").
std::optional<MonitorLine> parseMonitorLine(const QString &line);

// The first IPv4 address (without the prefix length) of "-t -f IP4.ADDRESS
// connection show" or "-g IP4.ADDRESS" output.
QString parseAddress(const QByteArray &out);

// The secret and the stored values of the profile type for "connection up
// passwd-file" and "connection modify --temporary": the password line, and
// the property-value pairs of user name and number (none for a type without them).
QByteArray secretsFor(const QString &type, const QString &password);
QStringList storedValuesFor(const QString &type, const QString &user, const QString &number);

} // namespace nmcli

class NmcliConnectionManager : public ConnectionManager {
    Q_OBJECT
public:
    // program: the nmcli to run (tests may give another).
    explicit NmcliConnectionManager(const QString &program = QStringLiteral("nmcli"), QObject *parent = nullptr);
    ~NmcliConnectionManager() override;

    bool available() override;
    QStringList entries() override;
    QString ipAddress() override;

protected:
    void startDial(const DialRequest &request) override;
    void endConnection(int entry) override;

private:
    // Runs nmcli with args and waits (a few seconds at most); nothing when it did not run or failed.
    std::optional<QByteArray> run(const QStringList &args) const;
    void stopProcesses();
    void onMonitorOutput();
    void onUpFinished(int exitCode, QProcess::ExitStatus status);

    QString m_program;
    QList<nmcli::Profile> m_profiles;
    QString m_uuid;                    // the profile being dialled or up
    QString m_type;                    // its type
    QString m_interface;               // the device it is bound to (empty: any)
    QPointer<QProcess> m_up;
    QPointer<QProcess> m_monitor;
    QByteArray m_monitorBuffer;
    std::unique_ptr<QTemporaryFile> m_secrets;
};

} // namespace ondrel
