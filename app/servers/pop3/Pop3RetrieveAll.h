#pragma once
// The POP3 session of the retrieve-all window: logs in, fetches every message
// with RETR and appends each reply to the retrieve-all store, and in the
// deleting mode then sends one DELE per message and QUIT.
//
// Nothing is deleted on the server that is not safely stored: each message is
// framed on the byte stream up to its "." line, written to the store and
// forced to disk (fsync) before the next RETR; the DELEs come only after the
// last message is stored, and POP3 commits them only on QUIT, whose reply is
// read. A loss, a time-out or a write error before that deletes nothing.
//
// States: 1 greeting, 2 USER, 3 PASS, 4 STAT, 10 RETR, 8 DELE, 14 QUIT, 100 done.

#include "servers/pop3/Pop3Conversation.h"

#include <QBuffer>
#include <QHash>
#include <QList>

namespace ondrel {

class Pop3RetrieveAll : public Pop3Conversation {
    Q_OBJECT
public:
    enum State { Greeting = 1, User = 2, Pass = 3, Stat = 4, Uidl = 5, Retrieve = 10, Dele = 8, Quit = 14 };

    explicit Pop3RetrieveAll(ClientSocket *socket, QObject *parent = nullptr);

    // Retrieves every message into the store at storePath (created when missing); deleteOnServer: mode 2.
    void start(const QString &host, int port, const QString &user, const QString &password, const QString &storePath,
               bool deleteOnServer, int timeOutMs);

    // Retrieve only new messages: the UIDs (UIDL) of the stored messages are listed in path, one a line, and
    // messages listed there are not fetched again (empty: every message, as always).
    void setUidFile(const QString &path) { m_uidFile = path; }
    int messageCount() const { return m_count; }
    int stored() const { return m_stored; }

signals:
    // The server had no message (the session ends with QUIT).
    void noNewMessages();
    // Every message is in the store (deleted on the server too in mode 2, once finished() comes).
    void allRetrieved(int count);

protected:
    void replyLine(const QByteArray &line) override;
    void bulkDone() override;
    void peerClosed() override;
    QString refusalText(const QByteArray &reply, bool atUser) const override;
    void loginAccepted(const QByteArray &passReply) override;

private:
    void counted(const QByteArray &reply);
    void onlyNew(const QList<QByteArray> &uidlLines);
    void startFetching();
    void sendRetr();
    void sendDele();
    void quit();

    QString m_store;
    bool m_delete = false;
    QByteArray m_user, m_password;
    int m_count = 0;
    int m_current = 0;
    int m_stored = 0;
    qint64 m_expected = 0;
    QBuffer m_message;
    QString m_uidFile;
    QList<int> m_fetch;          // the message numbers to fetch, in order
    int m_fetchIndex = 0;
    QHash<int, QByteArray> m_uids;
};

} // namespace ondrel
