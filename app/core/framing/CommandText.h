#pragma once
// What the client sends besides bulk data: command lines, which must never carry a CR
// or LF taken from users or mail (one line is one command), and IMAP commands carrying
// a literal (RFC 3501 section 4.3 and 7.5; the "{n+}" form of LITERAL+, RFC 7888).
// The bytes of a literal are sent as they are and never checked.

#include <QByteArray>

#include <optional>

namespace ondrel {

// Whether text may be sent as (part of) a command line: false when it holds CR or LF.
bool isCommandText(QByteArrayView text);

// An IMAP command in two parts: send first; when waitForContinuation, wait for the
// server's "+" continuation request before sending second, otherwise send both at once.
struct ImapLiteralCommand {
    QByteArray first;  // prefix, "{n}" or "{n+}", CR LF
    QByteArray second; // the literal bytes, rest, CR LF
    bool waitForContinuation = true;
    friend bool operator==(const ImapLiteralCommand &, const ImapLiteralCommand &) = default;
};

// prefix (the command up to the literal, with its blank) + literal + rest (the command
// after the literal, may be empty); literalPlus when the server announced LITERAL+.
// Nothing when prefix or rest holds CR or LF.
std::optional<ImapLiteralCommand> buildImapLiteralCommand(QByteArrayView prefix, QByteArrayView literal,
                                                          QByteArrayView rest, bool literalPlus);
// Only the first line, for a literal of size bytes that the caller sends itself (a file
// streamed after the "+"); followed by the bytes and CR LF. Empty when prefix holds CR or LF.
QByteArray imapLiteralAnnouncement(QByteArrayView prefix, qint64 size, bool literalPlus);

} // namespace ondrel
