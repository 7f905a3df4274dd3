#include "core/conversation/Security.h"

#include <array>
#include <utility>

namespace ondrel {

namespace {
constexpr std::array<std::pair<int, int>, 4> StandardPorts{{{110, 995}, {143, 993}, {25, 465}, {119, 563}}};
} // namespace

Security securityFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("starttls"))
        return Security::StartTls;
    if (t == QLatin1String("tls"))
        return Security::Tls;
    return Security::None;
}

QString securityText(Security security)
{
    switch (security) {
    case Security::StartTls: return QStringLiteral("starttls");
    case Security::Tls: return QStringLiteral("tls");
    case Security::None: break;
    }
    return QStringLiteral("none");
}

QString SecureStatus(const QString &text, bool encrypted)
{
    return encrypted ? QStringLiteral("[TLS] ") + text : text;
}

int implicitTlsPort(int plainPort)
{
    for (const auto &[plain, tls] : StandardPorts)
        if (plain == plainPort)
            return tls;
    return 0;
}

int plainPortOf(int tlsPort)
{
    for (const auto &[plain, tls] : StandardPorts)
        if (tls == tlsPort)
            return plain;
    return 0;
}

int portForSecurity(int port, Security from, Security to)
{
    if (to == Security::Tls && from != Security::Tls && implicitTlsPort(port))
        return implicitTlsPort(port);
    if (from == Security::Tls && to != Security::Tls && plainPortOf(port))
        return plainPortOf(port);
    return port;
}

} // namespace ondrel
