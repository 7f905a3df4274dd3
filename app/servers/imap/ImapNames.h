#pragma once
// Mailbox names on the wire (RFC 3501 sections 4.3, 4.5 and 5.1.3). Names travel in
// modified UTF-7: printable US-ASCII as itself ("&" as "&-"), everything else as
// "&" + base64 of UTF-16 (with "," for "/") + "-". A name the server sends that is
// not valid modified UTF-7 is shown as UTF-8 text and keeps the server's bytes, so
// that commands naming it reach the same mailbox. In a command a name goes as a
// quoted string when it can (7-bit, no NUL, CR or LF) and as a literal otherwise.

#include "core/conversation/TaggedConversation.h"

#include <QByteArray>
#include <QString>

namespace ondrel {

// A mailbox name as the user sees it and as the server spells it.
struct ImapName {
    QString text;    // decoded, for the folder box and menus
    QByteArray wire; // the server's bytes
    bool valid = true; // wire was valid modified UTF-7
    friend bool operator==(const ImapName &, const ImapName &) = default;
};

namespace ImapNames {
// Modified UTF-7 of text (always 7-bit, never CR, LF or NUL).
QByteArray encode(const QString &text);
// The text of wire; nullopt-like: ok false when wire is not valid modified UTF-7
// (bad base64, a shift not ended by "-", bits left over, 8-bit bytes, or a form
// that encode() would not give back, such as "&" + base64 of printable ASCII).
QString decode(const QByteArray &wire, bool *ok = nullptr);
// The name the server sent: decoded when valid, else its bytes read as UTF-8.
ImapName fromWire(const QByteArray &wire);
// The name the user typed.
ImapName fromText(const QString &text);

// Whether bytes can travel as a quoted string.
bool quotable(QByteArrayView bytes);
// bytes between double quotes with "\" and '"' escaped (only for quotable bytes).
QByteArray quoted(QByteArrayView bytes);
} // namespace ImapNames

// Builds one command of atoms and names; names that cannot be quoted become literals.
// Atoms are the caller's constant text ("create ", " (\Seen) ") and never hold CR or LF.
class ImapCommandBuilder {
public:
    ImapCommandBuilder &atom(QByteArrayView text);
    // A mailbox name (or any astring): quoted, or a literal when quoted() cannot carry it.
    ImapCommandBuilder &name(QByteArrayView wire);
    // The command so far (text, literals); done is left empty.
    TaggedCommand command() const { return m_cmd; }
    // The command as it travels, with literals shown as "{n}" CR LF and their bytes (for tests and logs).
    QByteArray wireText() const;

private:
    QByteArray &tail();
    TaggedCommand m_cmd;
};

} // namespace ondrel
