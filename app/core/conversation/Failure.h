#pragma once
// How a conversation ends when it does not succeed: one value with a kind and
// the text for the user, set together. Conversations report it; windows show it.

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace ondrel {

struct Failure {
    enum class Kind {
        Lookup,   // the server's name could not be resolved
        Connect,  // the connection was refused or could not be made
        Tls,      // the TLS handshake or the certificate check failed
        TimedOut, // the server stayed silent too long
        Lost,     // the server closed the connection in the middle
        Refused,  // the server answered with a refusal (wrong password, a 5xx reply)
        BadReply, // a reply that breaks the protocol, or one larger than its cap
        Local,    // on our side: a command that cannot be sent, a file that cannot be written
    };

    Failure() = default;
    Failure(Kind k, const QString &t) : kind(k), text(t) {}

    Kind kind = Kind::Local;
    QString text; // for the user; may be empty when the window has its own text for the kind
    // A refused server certificate the user may choose to trust: the server and the certificate's
    // SHA-256 fingerprint (lower-case hex); empty for every other failure.
    QString certificateHost;
    int certificatePort = 0;
    QByteArray certificateFingerprint;

    friend bool operator==(const Failure &, const Failure &) = default;
};

// "Lookup", "Connect", ... for logs and test output.
QByteArray failureKindName(Failure::Kind kind);

} // namespace ondrel

Q_DECLARE_METATYPE(ondrel::Failure)
