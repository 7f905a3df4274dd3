#pragma once
// Numbers of the texts of TLS and certificate checks in the string table.

namespace ondrel::TlsStr {
constexpr int NoTls = 1600;              // "The server does not offer TLS."
constexpr int TrustOffer = 1601;         // "Trust this certificate for this server"
constexpr int Refused = 1602;            // "The certificate of %1 (port %2) is refused: %3."
constexpr int Subject = 1603;            // "Subject: %1"
constexpr int Issuer = 1604;             // "Issuer: %1"
constexpr int Validity = 1605;           // "Valid from %1 to %2"
constexpr int Fingerprint = 1606;        // "SHA-256 fingerprint: %1"
constexpr int TrustedFingerprint = 1607; // "Trusted fingerprint: %1"
constexpr int HandshakeFailed = 1608;    // "The TLS connection to %1 (port %2) failed: %3"
constexpr int PasswordServerNoTls = 1609;
constexpr int Expired = 1610;
constexpr int NotYetValid = 1611;
constexpr int SelfSigned = 1612;
constexpr int WrongHost = 1613;
constexpr int UnknownIssuer = 1614;
constexpr int Revoked = 1615;
constexpr int NotVerified = 1616;
constexpr int Changed = 1617;
constexpr int ForwardsTlsOnly = 1618;
constexpr int SecurityLabel = 1619;      // "Security:"
constexpr int SecurityNone = 1620;
constexpr int SecurityStartTls = 1621;
constexpr int SecurityTls = 1622;
constexpr int TrustNotKept = 1623;       // "The trusted certificate could not be kept in %1."
} // namespace ondrel::TlsStr
