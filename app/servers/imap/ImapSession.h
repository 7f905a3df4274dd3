#pragma once
// The IMAP session of the index window: greeting, CAPABILITY (the server's
// level), LOGIN, the folder list, SELECT, the index (one FETCH of FLAGS,
// RFC822.HEADER and RFC822.SIZE per message, items read by name), reading a
// message by its literal's byte count into a file, STORE series, EXPUNGE,
// CHECK with RECENT, and LOGOUT. Tags count from 2; a POP3 server (a "+"
// greeting) only gets "1 logout".
//
// It reports and never shows: status texts, texts for the user and the steps
// of the session are signals; the window shows them. Every command ends: OK,
// a tagged NO or BAD (with the server's text, commandRefused()), a time-out
// or a lost connection.
//
// The grid (cells, not owned) holds one row per message, column 0 its number.
// Untagged EXPUNGE and EXISTS responses renumber and extend the rows at once,
// whatever runs, so a later STORE, COPY or FETCH names the right message;
// untagged FETCH FLAGS update the flags cell. Rows may be in any order (sorted).
//
// States: 0 greeting, 1 CAPABILITY, 2 CHECK, 3 LOGIN, 4 SELECT, 5 index FETCH,
// 6 message FETCH, 7 idle, 8 EXPUNGE (and other simple commands), 9 "1 logout"
// to a POP3 server, 10 LOGOUT, 11 STORE, 12 folder list. Further commands
// (folders, copy, search, append) run through run() with their own state.
//
// Settings beyond the classic conversation (both off unless set): pipelining
// sends the index FETCHes and STORE series without waiting for each reply
// (replies matched by tag); IDLE (RFC 2177) replaces the CHECK poll when the
// server announces it, every command sending DONE first.

#include "core/conversation/TaggedConversation.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QTimer;

namespace ondrel {

class StringGridModel;

class ImapSession : public TaggedConversation {
    Q_OBJECT
public:
    enum State {
        Greeting = 0, Capability = 1, Check = 2, Login = 3, Select = 4, Index = 5, Fetch = 6, Idle = 7,
        Simple = 8, NotImap = 9, Logout = 10, Store = 11, FolderList = 12
    };
    struct Options {
        bool pipelining = false;
        bool idle = false;
        int window = 4096; // pipelined commands outstanding at most
        bool index = true; // SELECT builds the index; off: only the rows' numbers (a tool fetching one message)
    };

    // Takes ownership of socket; cells is the index grid (not owned), row 0 the titles.
    ImapSession(ClientSocket *socket, StringGridModel &cells, QObject *parent = nullptr);
    ~ImapSession() override;

    // Connects and logs in; then the folder list and the SELECT of folder. timeOutMs: the watchdog.
    void start(const QString &host, int port, const QString &user, const QString &password, int timeOutMs);
    void setOptions(const Options &options) { m_options = options; }
    const Options &options() const { return m_options; }
    // The prefix of every folder but INBOX ("~/mail/").
    void setRemoteDir(const QString &dir) { m_remoteDir = dir; }
    QString remoteDir() const { return m_remoteDir; }
    void setCurrentFolder(const QString &folder) { m_folder = folder; }
    QString currentFolder() const { return m_folder; }

    int imapLevel() const { return m_level; }          // 0 IMAP2, 1 IMAP4
    QString serverVersion() const { return m_version; } // "IMAP4rev1", "IMAP4" or "IMAP2"
    bool hasCapability(const QByteArray &name) const { return m_caps.contains(name.toUpper()); }
    bool loggedIn() const { return m_loggedIn; }
    bool readOnly() const { return m_readOnly; }
    // Messages of the selected folder (EXISTS, kept true by EXPUNGE and EXISTS).
    int messageCount() const { return m_count; }
    // The index of the selected folder is complete.
    bool indexed() const { return m_indexed; }
    // Idle (state 7), logged in, nothing of ours outstanding.
    bool isIdle() const;
    // IDLE is running (new mail comes unasked).
    bool idling() const { return !m_idleTag.isEmpty(); }
    // The last RECENT count the server gave (SELECT, CHECK or IDLE).
    int recentCount() const { return m_recent; }

    // The folder as commands name it: INBOX as it is, others after the remote prefix; a quoted string.
    QByteArray folderPath(const QString &folder) const;

    // The folder list after login: a hook that lists and then calls selectFolder(currentFolder()) itself
    // (the folder commands install theirs); by default "list"/"find all.mailboxes" and its reply ignored.
    using FolderListHook = std::function<void()>;
    void setFolderListHook(FolderListHook hook) { m_folderListHook = std::move(hook); }
    // Sends the folder-list command of the server's level (state 12); done gets its outcome and reply lines.
    void requestFolderList(std::function<void(TaggedCommand::Outcome, const QList<ImapResponse> &)> done);

    // The name SELECT sends for a folder of the box (the folder commands install theirs); by default folderPath().
    void setFolderNamer(std::function<QByteArray(const QString &folder)> namer) { m_folderNamer = std::move(namer); }
    // SELECT of folder (state 4) and its index; the rows are cleared first.
    void selectFolder(const QString &folder);
    // FETCH number RFC822 into the file at path (created by the caller). Only while idle.
    bool retrieve(qint64 number, const QString &path);
    // One STORE per number in order (pipelined when set), e.g. flags " +FLAGS (\Seen)". Once the index is
    // built; while another command runs the series waits for it (its numbers follow EXPUNGE meanwhile).
    bool store(const QList<qint64> &numbers, const QByteArray &flags);
    // EXPUNGE (state 8, "Expunging messages ..."); then expunged(). Only while idle.
    bool expunge();
    // CHECK (state 2) and its RECENT count; only while idle.
    bool check();
    // LOGOUT (state 10); its reply (or the server's close) ends the session.
    void logout();

    // A further command from outside (folder commands): sets state, arms the watchdog, holds the busy
    // flag and leaves IDLE first; done gets the outcome, the tagged reply and the untagged responses
    // that came while it ran. Call goIdle() when the series it starts is over. Empty tag when not sent.
    using RunHandler = std::function<void(TaggedCommand::Outcome, const ImapResponse &tagged,
                                          const QList<ImapResponse> &untagged)>;
    QByteArray run(int state, TaggedCommand cmd, RunHandler done);
    // State 7: watchdog off, busy clear, IDLE again when wanted, rows appended meanwhile fetched.
    void goIdle();

    // A series of message numbers kept true while the server expunges: the entry of expunged (from index
    // from on) is dropped and later numbers shift down. The index of the dropped entry, or -1.
    static qsizetype followExpunge(QList<qint64> &numbers, qint64 expunged, qsizetype from = 0);
    // The status text for a message of a series that was expunged before its command went.
    static QString goneText(qint64 number);

    // The status word of SELECT's tagged OK ("[READ-ONLY]" ...) as shown: "R/O", "R/W" or "???".
    static QString accessMark(const QByteArray &code);

signals:
    void status(const QString &text);
    void showText(const QString &text);
    void loggedInSignal();        // the window sends 1500
    void passwordRefused();       // 1513; failed() follows
    void versionKnown(const QString &version);
    // SELECT answered OK: mark "R/O", "R/W" or "???".
    void selected(const QString &mark, bool readOnly);
    // SELECT refused (NO): text is the server's; the session is idle.
    void selectRefused(const QString &text);
    // The selected folder holds no message (after "No messages in your INBOX." as status).
    void folderEmpty();
    // The rows hold the index of count messages.
    void indexFinished(int count);
    // The message FETCH of number began: the literal's size.
    void retrieveStarted(qint64 number, qint64 size);
    void retrieveProgress(int percent);
    void retrieved(qint64 number, const QString &path);
    void retrieveFailed(qint64 number);
    void storeDone();
    void expunged();
    // CHECK or IDLE saw recent messages: RECENT count.
    void recent(int count);
    // A continuation request "+" that no literal of ours waits for (a message being appended).
    void continuationRequest(const ondrel::ImapResponse &response);
    // A tagged NO or BAD ended a command: the server's text.
    void commandRefused(const QString &text);
    // Rows were removed, renumbered or added by the server's untagged responses.
    void rowsChanged();
    // The message number was expunged: the rows are renumbered already; numbers kept elsewhere
    // (series still running, the search result) follow with followExpunge().
    void messageExpunged(qint64 number);

protected:
    void replyLine(const QByteArray &line) override;
    void untaggedResponse(const ImapResponse &response) override;
    void continuation(const ImapResponse &response) override;
    void peerClosed() override;
    void ending() override;

private:
    QByteArray send(int state, TaggedCommand cmd);
    void leaveIdle();
    void enterIdle();
    void greeting(const ImapResponse &response);
    void sendCapability();
    void sendLogin();
    void afterLogin();
    void onSelected(TaggedCommand::Outcome outcome, const ImapResponse &tagged);
    void fetchIndex();
    void sendIndexFetch(qint64 number);
    void indexAnswered(qint64 number, TaggedCommand::Outcome outcome, const ImapResponse &tagged);
    void finishIndex();
    void fetchAppended();
    void startStore(const QList<qint64> &numbers, const QByteArray &flags);
    void sendStore();
    void refused(const ImapResponse &tagged);
    void endRetrieve(bool ok);
    void applyFetch(const ImapResponse &response);
    void removeMessage(qint64 number);
    void extendTo(qint64 count);
    int rowOf(qint64 number) const;

    StringGridModel &m_cells;
    Options m_options;
    QString m_host;
    int m_port = 143;
    QByteArray m_user, m_password;
    int m_timeOutMs = 0;
    QString m_remoteDir = QStringLiteral("~/mail/");
    QString m_folder = QStringLiteral("INBOX");
    FolderListHook m_folderListHook;
    std::function<QByteArray(const QString &)> m_folderNamer;

    int m_level = 1;
    QString m_version;
    QSet<QByteArray> m_caps;
    bool m_loggedIn = false;
    bool m_readOnly = false;
    bool m_logoutSent = false;
    int m_count = 0;
    bool m_indexed = false;
    bool m_selectExists = false;
    qint64 m_nextIndex = 0;    // next number to send in the index
    qint64 m_indexedUpTo = 0;  // numbers answered in order
    int m_indexOutstanding = 0;
    QSet<qint64> m_needHeader; // rows appended by EXISTS still to fetch

    struct QueuedStore {
        QList<qint64> numbers;
        QByteArray flags;
    };
    QList<QueuedStore> m_storeQueue;
    QList<qint64> m_storeNumbers;
    QByteArray m_storeFlags;
    int m_storeNext = 0;
    int m_storeOutstanding = 0;
    bool m_storeFailed = false;

    qint64 m_retrieving = 0;
    QString m_retrievePath;
    std::unique_ptr<QFile> m_file;
    qint64 m_literalSize = 0;

    QList<std::shared_ptr<QList<ImapResponse>>> m_collectors; // untagged responses gathered for run()
    int m_recent = 0;
    QTimer *m_idleRenew;       // IDLE is renewed before the server's 30 minutes run out
    QByteArray m_idleTag;      // the IDLE command outstanding
    bool m_idleActive = false; // the server said "+": DONE is due before the next command
};

} // namespace ondrel
