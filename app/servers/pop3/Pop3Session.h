#pragma once
// The POP3 session of the server index: logs in, builds the index of the
// mailbox into a grid (through TOP and LIST, or the server's non-standard
// "index" command), keeps the connection alive with NOOP, retrieves single
// messages into files (the raw RETR reply: status line, stuffed lines as sent,
// the final "."), sends one DELE per marked message and ends with QUIT.
//
// It reports and never shows: status texts, plain texts for the user and the
// steps of the session come out as signals; the window shows them. Every
// command but the keep-alive holds the busy flag, so a NOOP is never sent over
// another command; a NOOP already outstanding is answered before the next
// command goes (command objects). The watchdog runs only while a command
// other than NOOP waits for its reply.
//
// The states are the index window's: 1 greeting, 2 USER, 12 PASS, 3 STAT,
// 11 "index", 6 second STAT, 7 TOP, 4 LIST, 13 LIST before RETR, 5 RETR,
// 8 DELE, 9 NOOP, 14 QUIT, 15 CAPA, 100 idle.

#include "servers/pop3/Pop3Conversation.h"

#include <QFile>

#include <memory>

namespace ondrel {

class StringGridModel;

class Pop3Session : public Pop3Conversation {
    Q_OBJECT
public:
    enum State {
        Greeting = 1, User = 2, Pass = 12, Stat = 3, FastIndex = 11, SecondStat = 6, Top = 7, List = 4,
        RetrieveList = 13, Retrieve = 5, Dele = 8, Noop = 9, Quit = 14, Capa = 15, Idle = ClosingState
    };

    // Takes ownership of socket; cells is the index grid (not owned), rows 1 .. count.
    Pop3Session(ClientSocket *socket, StringGridModel &cells, QObject *parent = nullptr);
    ~Pop3Session() override;

    // Logs in and builds the index. fastIndex: the "index" command instead of TOP and LIST.
    // timeOutMs: the watchdog; noopMs: the keep-alive interval (0: none).
    void start(const QString &host, int port, const QString &user, const QString &password, bool fastIndex,
               int timeOutMs, int noopMs);
    // Asks CAPA after the login and pipelines the index commands and the DELEs when the server announces
    // PIPELINING (off: the one-at-a-time conversation, without CAPA).
    void setPipeliningWanted(bool on) { m_wantPipelining = on; }
    // The start() values again (after a refresh).
    void restart();

    int messageCount() const { return m_count; }
    bool indexed() const { return m_indexed; }
    bool quitting() const { return m_quitting; }

    // Retrieves message number into the file at path (created empty by the caller). Only while idle.
    bool retrieve(qint64 number, const QString &path);
    // Sends one DELE per number, in order; then deletionsDone(). Only while idle. An empty list is done at once.
    bool commitDeletions(const QList<qint64> &numbers);
    // Sends QUIT; its reply ends the session (finished(), or failed() when the server refuses it).
    void quit();

signals:
    // STAT gave 0 messages (after the text "No messages in your INBOX." as showText).
    void mailboxEmpty();
    // The grid holds the index of count messages.
    void indexFinished(int count);
    // RETR of number begins: expected size in octets (the window shows its progress window).
    void retrieveStarted(qint64 number, qint64 size);
    // The file at path holds message number; or the server no longer has it.
    void retrieved(qint64 number, const QString &path);
    void retrieveFailed(qint64 number);
    // Every DELE was answered; refused holds the numbers the server did not take.
    void deletionsDone(const QList<qint64> &refused);

protected:
    void replyLine(const QByteArray &line) override;
    void bulkDone() override;
    void peerClosed() override;
    void sendKeepAlive() override;
    void ending() override;
    void loginAccepted(const QByteArray &passReply) override;

private:
    void goIdle();
    void sendStat();
    void afterStat(const QByteArray &reply);
    void sendTop();
    void sendList();
    void fastIndexDone(const QList<QByteArray> &lines);
    void finishIndex(int count);
    void sendDele();
    void endRetrieve(bool ok);

    StringGridModel &m_cells;
    QString m_host;
    int m_port = 110;
    QByteArray m_user, m_password;
    bool m_fast = false;
    bool m_wantPipelining = false;
    int m_noopMs = 0;

    int m_count = 0;
    int m_current = 0;
    bool m_indexed = false;
    bool m_quitting = false;
    qint64 m_retrieving = 0;
    qint64 m_expected = 0;
    std::unique_ptr<QFile> m_file;
    QList<qint64> m_toDelete;
    QList<qint64> m_refusedDele;
    int m_deleIndex = 0;
};

} // namespace ondrel
