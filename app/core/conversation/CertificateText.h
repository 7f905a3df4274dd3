#pragma once
// What the user reads when a server's certificate is refused: the host, what
// is wrong with the certificate (expired, self-signed, wrong host, unknown
// issuer, changed), its subject, issuer, validity and SHA-256 fingerprint;
// for a changed certificate the trusted fingerprint too.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

namespace ondrel {

// Lower-case hex, as the trust store keeps it.
QByteArray certificateFingerprint(const QSslCertificate &certificate);
// "AB:CD:..." as shown.
QString shownFingerprint(const QByteArray &hex);
// The words for what is wrong ("it is self-signed", ...), each problem once.
QStringList certificateProblems(const QList<QSslError> &errors, bool changed);
QString certificateRefusalText(const QString &host, int port, const QSslCertificate &certificate,
                               const QList<QSslError> &errors, bool changed, const QByteArray &trustedFingerprint);

} // namespace ondrel
