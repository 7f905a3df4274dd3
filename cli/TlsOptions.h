#pragma once
// The TLS options of the protocol commands: --tls (TLS from the first byte),
// --starttls (the protocol's upgrade before anything else) and
// --trust-fingerprint HEX (the server's SHA-256 fingerprint, with or without
// colons: that certificate is accepted even when no CA vouches for it).

#include "core/conversation/Conversation.h"

#include <QStringList>

namespace ondrel::cli {

struct TlsOptions {
    Security security = Security::None;
    QByteArray fingerprint;
};

// Takes the options out of args; false with error set when they are wrong.
bool takeTlsOptions(QStringList &args, TlsOptions &out, QString &error);
void applyTlsOptions(Conversation &conversation, const TlsOptions &options);
// For the usage texts.
inline const char *tlsUsage() { return "[--tls|--starttls [--trust-fingerprint HEX]]"; }

} // namespace ondrel::cli
