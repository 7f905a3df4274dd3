#include "core/conversation/CertificateText.h"

#include "core/conversation/TlsTexts.h"
#include "platform/Strings.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace ondrel {

namespace {
QString names(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

QString whoText(const QSslCertificate &c, bool issuer)
{
    const auto field = [&](QSslCertificate::SubjectInfo f) {
        return issuer ? c.issuerInfo(f) : c.subjectInfo(f);
    };
    QStringList parts;
    for (const QString &cn : field(QSslCertificate::CommonName))
        parts << QStringLiteral("CN=") + cn;
    for (const QString &o : field(QSslCertificate::Organization))
        parts << QStringLiteral("O=") + o;
    if (parts.isEmpty())
        parts << (issuer ? c.issuerDisplayName() : c.subjectDisplayName());
    return names(parts);
}

int problemText(QSslError::SslError e)
{
    switch (e) {
    case QSslError::CertificateExpired: return TlsStr::Expired;
    case QSslError::CertificateNotYetValid: return TlsStr::NotYetValid;
    case QSslError::SelfSignedCertificate: return TlsStr::SelfSigned;
    case QSslError::HostNameMismatch: return TlsStr::WrongHost;
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted: return TlsStr::UnknownIssuer;
    case QSslError::CertificateRevoked: return TlsStr::Revoked;
    default: return TlsStr::NotVerified;
    }
}
} // namespace

QByteArray certificateFingerprint(const QSslCertificate &certificate)
{
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256).toHex();
}

QString shownFingerprint(const QByteArray &hex)
{
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        pairs << QString::fromLatin1(hex.mid(i, 2)).toUpper();
    return pairs.join(u':');
}

QStringList certificateProblems(const QList<QSslError> &errors, bool changed)
{
    QStringList out;
    if (changed)
        out << Strings::text(TlsStr::Changed);
    for (const QSslError &e : errors) {
        const QString t = Strings::text(problemText(e.error()));
        if (!out.contains(t))
            out << t;
    }
    if (out.isEmpty())
        out << Strings::text(TlsStr::NotVerified);
    return out;
}

QString certificateRefusalText(const QString &host, int port, const QSslCertificate &certificate,
                               const QList<QSslError> &errors, bool changed, const QByteArray &trustedFingerprint)
{
    const QString date = QStringLiteral("yyyy-MM-dd hh:mm 'UTC'");
    QStringList lines;
    lines << Strings::text(TlsStr::Refused).arg(host, QString::number(port), names(certificateProblems(errors, changed)));
    lines << Strings::text(TlsStr::Subject).arg(whoText(certificate, false));
    lines << Strings::text(TlsStr::Issuer).arg(whoText(certificate, true));
    lines << Strings::text(TlsStr::Validity)
                 .arg(certificate.effectiveDate().toUTC().toString(date), certificate.expiryDate().toUTC().toString(date));
    lines << Strings::text(TlsStr::Fingerprint).arg(shownFingerprint(certificateFingerprint(certificate)));
    if (changed)
        lines << Strings::text(TlsStr::TrustedFingerprint).arg(shownFingerprint(trustedFingerprint));
    return lines.join(u'\n');
}

} // namespace ondrel
