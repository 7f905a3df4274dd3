#pragma once
// The remote folders of an IMAP account: the server's LIST, LSUB, MAILBOX (the
// IMAP2 reply to "find all.mailboxes") and NAMESPACE responses read from their
// values (quoted, literal and atom names; the hierarchy delimiter; attributes),
// and the folder box made of them: "INBOX" first, then every selectable folder
// (whatever attributes it carries besides "\Noselect" or "\NonExistent"), named
// relative to the remote folder prefix. Each entry keeps the name the server
// sent, so commands reach the folder even when its name is not valid modified
// UTF-7 or does not begin with the prefix. There is no limit on the number of
// folders or the length of a name.

#include "core/framing/ImapResponse.h"
#include "servers/imap/ImapNames.h"

#include <QByteArrayList>
#include <QList>
#include <QStringList>

#include <optional>

namespace ondrel {

struct ImapFolder {
    ImapName name;            // the full name as listed
    QByteArray delimiter;     // the hierarchy delimiter; empty for NIL (a flat name space)
    QByteArrayList attributes; // "\HasNoChildren", "\Noselect", ... as sent
    // Neither \Noselect nor \NonExistent (compared without regard to case).
    bool selectable() const;
    friend bool operator==(const ImapFolder &, const ImapFolder &) = default;
};

// One namespace of a NAMESPACE response: its prefix and delimiter.
struct ImapNamespace {
    ImapName prefix;
    QByteArray delimiter;
    friend bool operator==(const ImapNamespace &, const ImapNamespace &) = default;
};

namespace ImapFolders {
// The folder of one "* LIST", "* LSUB" or "* MAILBOX" response; nullopt for any other
// response and for one whose values are not a folder.
std::optional<ImapFolder> parseFolder(const ImapResponse &response);
// The personal namespaces of "* NAMESPACE" (the first group); nullopt for another response.
std::optional<QList<ImapNamespace>> parsePersonalNamespaces(const ImapResponse &response);

// The command that lists the folders under prefix (a wire name): IMAP4 (level 1)
// "list" prefix "*", IMAP2 (level 0) "find all.mailboxes" prefix + "*".
TaggedCommand listCommand(int level, const QByteArray &prefix);
} // namespace ImapFolders

// The folder box and what the menus and commands take from it.
class ImapFolderList {
public:
    static constexpr int MenuItems = 51;
    static inline const QString Inbox = QStringLiteral("INBOX");

    // The box for prefix (a wire name) from the untagged responses of a folder list.
    // Skipped: responses that are no folder, folders that cannot be selected, INBOX
    // (in any case, also under the prefix, where it is the same mailbox), ".", "..",
    // the prefix itself and names already in the box.
    static ImapFolderList build(const QList<ImapResponse> &responses, const QByteArray &prefix);

    // "INBOX" followed by the folders.
    QStringList items() const;
    // The first MenuItems items, for the folder sub-menus.
    QStringList menuItems() const;
    // No folder besides INBOX.
    bool onlyInbox() const { return m_entries.isEmpty(); }
    const QByteArray &prefix() const { return m_prefix; }

    // The name a command sends for the box item text: "INBOX" for the inbox, the
    // server's own name for a listed folder, else the prefix + text in modified UTF-7
    // (a name the user typed).
    QByteArray wireName(const QString &text) const;
    bool contains(const QString &text) const;
    // After a create, delete or rename that the server accepted.
    void add(const QString &text);
    void remove(const QString &text);
    // A rename also renames the folders under the old name (the old name and the
    // server's hierarchy delimiter begin their names), as the server does.
    void rename(const QString &from, const QString &to);
    // Whether the box text inner names a folder under outer (outer, the delimiter, more).
    bool isUnder(const QString &inner, const QString &outer) const;

private:
    struct Entry {
        QString text;
        QByteArray wire;
        QByteArray delimiter; // as listed; empty for a flat name space or a typed name
    };
    qsizetype indexOf(const QString &text) const;
    QByteArray m_prefix;
    QByteArray m_delimiter; // the first one listed, for the folders added after the list
    QList<Entry> m_entries;
};

// Which remote folder prefix a session uses. The configured one wins when it lists
// any folder; otherwise the first personal namespace of the server (when it has
// NAMESPACE), else "".
struct ImapPrefixChoice {
    QByteArray prefix; // wire
    bool fellBack = false;
};
ImapPrefixChoice choosePrefix(const QByteArray &configured, const ImapFolderList &configuredList,
                              const std::optional<QList<ImapNamespace>> &personal);

} // namespace ondrel
