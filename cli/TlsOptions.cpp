#include "TlsOptions.h"

#include "core/conversation/TrustStore.h"

namespace ondrel::cli {

bool takeTlsOptions(QStringList &args, TlsOptions &out, QString &error)
{
    const bool tls = args.removeAll(QStringLiteral("--tls")) > 0;
    const bool starttls = args.removeAll(QStringLiteral("--starttls")) > 0;
    if (tls && starttls) {
        error = QStringLiteral("--tls and --starttls exclude each other");
        return false;
    }
    out.security = tls ? Security::Tls : starttls ? Security::StartTls : Security::None;
    const qsizetype at = args.indexOf(QStringLiteral("--trust-fingerprint"));
    if (at < 0)
        return true;
    const QString typed = args.value(at + 1);
    args.remove(at, qMin<qsizetype>(2, args.size() - at));
    out.fingerprint = TrustStore::normalized(typed);
    if (out.fingerprint.isEmpty()) {
        error = QStringLiteral("--trust-fingerprint takes the 64 hex digits of a SHA-256 fingerprint, not \"%1\"").arg(typed);
        return false;
    }
    if (out.security == Security::None) {
        error = QStringLiteral("--trust-fingerprint needs --tls or --starttls");
        return false;
    }
    return true;
}

void applyTlsOptions(Conversation &conversation, const TlsOptions &options)
{
    conversation.setSecurity(options.security);
    conversation.setTrustedFingerprint(options.fingerprint);
}

} // namespace ondrel::cli
