#pragma once
// The POP3 retrieve-all window: on show it fetches every message on the
// server into the retrieve-all store (and in the deleting mode deletes them on
// the server), then works like a local mailbox window on the store: the index
// is built from the file, messages are read from it, deletions are expunged
// from it. With a check interval it reconnects for new mail.

#include "servers/windows/pop3/ServerIndexWindow.h"

#include "platform/Hourglass.h"

#include <optional>

class QTimer;

namespace ondrel {

class ClientSocket;
class Pop3RetrieveAll;
struct Failure;

class TFIndexll : public ServerIndexWindow {
    Q_OBJECT
public:
    // socket: the connection to use (tests); null: a TCP socket.
    explicit TFIndexll(ClientSocket *socket = nullptr, QWidget *parent = nullptr);
    ~TFIndexll() override;

    // UserDir + "/" + UserName + ".box"
    static QString storePath();
    Pop3RetrieveAll &session() { return *CSReadMail; }
    // The messages of the store's last index.
    qint64 storeCount() const { return m_storeCount; }

    void BReadClick() override;
    void BDeleteClick() override;
    void BUndeleteClick() override;
    // Expunges the marked messages from the store and indexes it again; the server is not contacted.
    void BRefreshClick() override;

    QTimer *TimerCheckMail;
    Pop3RetrieveAll *CSReadMail;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void gotoMessage(int sender, qint64 number) override;

private:
    void connectToServer();
    void sessionEnded();
    void sessionFailed(const Failure &failure);
    // keepFlags: rows of messages indexed before keep their flags (the store only grew).
    void indexStore(bool keepFlags = false);
    void expungeStore();
    void checkTick();
    QString extract(qint64 number);

    bool m_shown = false;
    bool m_retrieved = false; // this connection stored messages
    qint64 m_storeCount = 0;
    qint64 m_checkCounter = 0;
    std::optional<Hourglass> m_cursor;
};

} // namespace ondrel
