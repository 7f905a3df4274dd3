#include "tools/ConnectionManager.h"
#include "tools/DialUpStrings.h"
#include "tools/NmcliConnectionManager.h"

#include "platform/Strings.h"

namespace ondrel {

namespace {
std::unique_ptr<ConnectionManager> &instance()
{
    static std::unique_ptr<ConnectionManager> manager;
    return manager;
}
} // namespace

QString rasStatusText(RasState state, const QString &deviceType, const QString &deviceName)
{
    const int n = int(state);
    if (state == RasState::UsingDevice)
        return Strings::text(Str::RasUsingDevice) + deviceType + QStringLiteral(" - ") + deviceName;
    if (n >= 0 && n <= int(RasState::WaitForCallback)) {
        // The texts of states 0-17 follow one another in the table; 7 and 9 have none.
        static const int offsets[18] = {0, 1, 2, 3, 4, 5, 6, -1, 7, -1, 8, 9, 10, 11, 12, 13, 14, 15};
        return offsets[n] < 0 ? QString() : Strings::text(Str::RasOpeningPort + offsets[n]);
    }
    switch (state) {
    case RasState::Connected: return Strings::text(Str::RasConnected);
    case RasState::Disconnected: return Strings::text(Str::RasDisconnected);
    case RasState::NotConnected: return Strings::text(Str::RasNotConnected);
    case RasState::InvalidHandle: return Strings::text(Str::RasInvalidHandle);
    case RasState::NoMemory: return Strings::text(Str::RasNoMemory);
    case RasState::NotActive: return Strings::text(Str::RasNotActive);
    default: return {};
    }
}

ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::dial(const DialRequest &request)
{
    m_ours = request.entry;
    startDial(request);
}

void ConnectionManager::hangUp()
{
    if (m_ours < 0)
        return;
    const int entry = m_ours;
    m_ours = -1;
    endConnection(entry);
    report(RasState::Disconnected);
}

void ConnectionManager::report(RasState state, const QString &deviceType, const QString &deviceName)
{
    m_state = state;
    m_deviceType = deviceType;
    m_deviceName = deviceName;
    emit info();
}

ConnectionManager &connectionManager()
{
    auto &m = instance();
    if (!m)
        m = std::make_unique<NmcliConnectionManager>();
    return *m;
}

void setConnectionManager(std::unique_ptr<ConnectionManager> manager) { instance() = std::move(manager); }

} // namespace ondrel
