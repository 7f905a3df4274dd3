#include "tools/DialUpSession.h"
#include "tools/DialUpStrings.h"

#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"
#include "core/setup/SetupValues.h"

namespace ondrel {

DialValues readDialValues(const QString &globalIniPath)
{
    const RasValues r = readRasValues(globalIniPath);
    DialValues v;
    v.user = r.user;
    v.password = r.password;
    v.domain = r.domain;
    v.phoneNumber = r.phoneNumber;
    v.useStored = r.defaultOptions;
    v.dialMode = r.dialMode;
    // The entry number as written: one outside the phone book is refused, not moved into it.
    v.entryNumber = globalIniPath.isEmpty()
                        ? 0
                        : IniFile(globalIniPath).intValue(QStringLiteral("RAS"), QStringLiteral("entrynumber"), 0);
    return v;
}

QString dialPrefix(int dialMode)
{
    switch (dialMode) {
    case 1: return QStringLiteral("t");
    case 2: return QStringLiteral("p");
    default: return {};
    }
}

std::optional<DialRequest> dialRequest(const DialValues &values, int entryCount)
{
    if (values.entryNumber < 0 || values.entryNumber >= entryCount)
        return std::nullopt;
    DialRequest r;
    r.entry = values.entryNumber;
    r.useStored = values.useStored;
    if (values.useStored) {
        r.user = values.user;
        r.password = values.password;
        r.domain = values.domain;
        r.phoneNumber = dialPrefix(values.dialMode) + values.phoneNumber;
    }
    return r;
}

DialUpSession::DialUpSession(ConnectionManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    m_close.setSingleShot(true);
    m_close.setInterval(2000);
    connect(&m_close, &QTimer::timeout, this, &DialUpSession::closeRequested);
    connect(&m_manager, &ConnectionManager::info, this, &DialUpSession::onInfo);
}

DialUpSession::Start DialUpSession::start(const QString &globalIniPath)
{
    m_close.stop();
    m_status.clear();
    Settings &s = settings();
    if (!m_manager.available())
        return Start::NoManager;
    const DialValues values = readDialValues(globalIniPath);
    s.RasEntries = m_manager.entries();
    const std::optional<DialRequest> request = dialRequest(values, int(s.RasEntries.size()));
    if (!request)
        return Start::NoEntry;
    m_dialling = true;
    m_manager.dial(*request);
    return Start::Dialling;
}

void DialUpSession::hangUp()
{
    m_close.stop();
    m_dialling = false;
    m_manager.hangUp();
    settings().RasConnected = false;
}

void DialUpSession::onInfo()
{
    if (!m_dialling)
        return;
    m_status = m_manager.statusText();
    if (m_status == Strings::text(Str::RasConnected)) {
        settings().RasConnected = true;
        m_dialling = false;
        m_status = Strings::text(Str::RasConnectedAddress) + m_manager.ipAddress();
        m_close.start();
    }
    emit statusChanged(m_status);
}

} // namespace ondrel
