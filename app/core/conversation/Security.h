#pragma once
// How a conversation protects its connection: not at all, STARTTLS (plain
// greeting, then the protocol's upgrade command before anything else), or TLS
// from the first byte. The configuration holds it as a server section's
// "security" key: none | starttls | tls (missing or unknown: none).

#include <QString>

namespace ondrel {

enum class Security { None, StartTls, Tls };

Security securityFromText(const QString &text);
QString securityText(Security security);

// The status text of a window, with the lock "[TLS] " before it while the connection is encrypted.
QString SecureStatus(const QString &text, bool encrypted);

// The implicit-TLS port of a protocol's standard port (110 -> 995, 143 -> 993, 25 -> 465,
// 119 -> 563), and back; 0 when the port is no standard one.
int implicitTlsPort(int plainPort);
int plainPortOf(int tlsPort);
// The port a server's port field shows after its security changed from one mode to another: a
// standard port follows the choice of TLS (and back when TLS is left); any other port stays.
int portForSecurity(int port, Security from, Security to);

} // namespace ondrel
