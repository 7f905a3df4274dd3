#pragma once
// The certificates the user trusts, one SHA-256 fingerprint per server: the
// file trusted-certificates.ini in the user's profile (0600), section
// [certificates], key "host:port", value the fingerprint in lower-case hex.

#include <QByteArray>
#include <QString>

namespace ondrel {

class TrustStore {
public:
    explicit TrustStore(const QString &path) : m_path(path) {}
    // The store of the current user's profile (no path when no profile is open).
    static TrustStore forProfile();
    static QString fileName() { return QStringLiteral("trusted-certificates.ini"); }

    QString path() const { return m_path; }
    // The trusted fingerprint of host:port; empty when none.
    QByteArray fingerprint(const QString &host, int port) const;
    // Keeps fingerprint for host:port (replacing an earlier one); false when the file cannot be written.
    bool trust(const QString &host, int port, const QByteArray &fingerprint);

    // A fingerprint as typed ("AB:CD:..." or "abcd..."): lower-case hex, empty when not 64 hex digits.
    static QByteArray normalized(const QString &typed);

private:
    QString m_path;
};

} // namespace ondrel
