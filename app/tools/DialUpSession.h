#pragma once
// The dial-up window's work apart from its widgets: the dial values of the
// global file's RAS section, the dial itself, the status text of each state,
// the "Connected!" trigger with the address, and the close after a pause.

#include "tools/ConnectionManager.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace ondrel {

// Section RAS of the global file as the dial uses it (password decoded).
struct DialValues {
    QString user;
    QString password;
    QString domain;
    QString phoneNumber;
    bool useStored = false;   // "default" = 1
    int entryNumber = 0;      // as stored, not bounded
    int dialMode = 0;         // 0 default, 1 tones, 2 pulses
};
DialValues readDialValues(const QString &globalIniPath);

// "" for dial mode 0 (and any unknown mode), "t" for tones, "p" for pulses.
QString dialPrefix(int dialMode);

// The request for a phone book of entryCount entries; nothing when the entry
// number lies outside it.
std::optional<DialRequest> dialRequest(const DialValues &values, int entryCount);

class DialUpSession : public QObject {
    Q_OBJECT
public:
    explicit DialUpSession(ConnectionManager &manager, QObject *parent = nullptr);

    enum class Start { Dialling, NoManager, NoEntry };
    // Reads the dial values from globalIniPath, fills settings().RasEntries and dials.
    Start start(const QString &globalIniPath);
    // Hangs up the connection the program dialled and clears RasConnected.
    void hangUp();

    QString status() const { return m_status; }
    int closeDelay() const { return m_close.interval(); }
    void setCloseDelay(int ms) { m_close.setInterval(ms); }

signals:
    void statusChanged(const QString &text);
    // The connection is up and the pause after it is over.
    void closeRequested();

private:
    void onInfo();

    ConnectionManager &m_manager;
    QString m_status;
    QTimer m_close;
    bool m_dialling = false;
};

} // namespace ondrel
