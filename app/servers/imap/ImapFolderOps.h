#pragma once
// The remote folder commands on an ImapSession: the folder list after login (with
// the prefix fallback), create, delete and rename, copy and move series, and search.
// Each command runs only while the session is idle, in its own state (12 folder
// list, 13 create, 14 delete, 15 rename, 16 copy, 17 search), and ends idle again
// whatever the server answers; names go quoted or as literals.
//
// It reports and never shows: status() for the status header, message() for a
// message box; the window connects them.

#include "servers/imap/ImapFolders.h"
#include "servers/imap/ImapSearch.h"

#include <QObject>

#include <functional>

namespace ondrel {

class ImapSession;

class ImapFolderOps : public QObject {
    Q_OBJECT
public:
    enum State { FolderList = 12, Create = 13, Delete = 14, Rename = 15, Copy = 16, Search = 17 };

    // session is not owned and outlives this object. Installs the folder namer for SELECT.
    explicit ImapFolderOps(ImapSession &session, QObject *parent = nullptr);

    // The folder list under the session's remote prefix; when that lists no folder but
    // INBOX, under the server's personal namespace (NAMESPACE) or "" instead, with a status
    // saying so. The box is left as it was when the server refuses the list. then() runs
    // afterwards unless the session ended.
    void listFolders(std::function<void()> then);
    const ImapFolderList &folders() const { return m_folders; }

    // INBOX and the open folder are neither deleted nor renamed.
    bool canDeleteOrRename(const QString &folder) const;
    // Each false when not sent (session not idle, empty name, a folder not allowed).
    bool create(const QString &name);
    bool remove(const QString &folder);
    bool rename(const QString &folder, const QString &newName);

    // One COPY per number in order to folder ("Copying message " + n), then "Ok.";
    // the first NO or BAD ends the series with "Error." and the server's text. The numbers
    // follow EXPUNGE while the series runs: a message expunged before its COPY went is left
    // out (with a status saying so), and copyDone() names the copied messages as numbered then.
    bool copy(const QList<qint64> &numbers, const QString &folder, bool move);
    // SEARCH with criteria (not empty).
    bool search(const ImapSearch::Criteria &criteria);

signals:
    void status(const QString &text);
    void message(const QString &text);
    // The box changed: after a folder list, and after a create, delete or rename the server accepted.
    void foldersChanged();
    // A create, delete or rename was answered (its text already reported).
    void folderCommandDone(bool ok);
    void copyDone(bool ok, bool move, const QList<qint64> &numbers);
    // The numbers found; "0" alone when none.
    void searchDone(const QStringList &found);

private:
    void listUnder(const QByteArray &prefix, std::function<void(bool ok, const ImapFolderList &)> done);
    void accept(const ImapFolderList &list, bool fellBack);
    bool folderCommand(State state, TaggedCommand cmd, std::function<void()> onOk);
    void copyNext();
    void followExpunge(qint64 number);

    ImapSession &m_session;
    ImapFolderList m_folders;
    QList<qint64> m_copyNumbers;
    qsizetype m_copyNext = 0; // entries sent
    bool m_copying = false;
    QByteArray m_copyTarget;
    bool m_move = false;
};

} // namespace ondrel
