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

    Kind kind = Kind::Local;
    QString text; // for the user; may be empty when the window has its own text for the kind

    friend bool operator==(const Failure &, const Failure &) = default;
};

// "Lookup", "Connect", ... for logs and test output.
QByteArray failureKindName(Failure::Kind kind);

} // namespace ondrel

Q_DECLARE_METATYPE(ondrel::Failure)
