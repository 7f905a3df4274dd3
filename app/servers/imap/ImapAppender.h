#pragma once
// Appending message files to remote folders on an ImapSession (state 18), on behalf
// of composing and reading windows. A request is taken at once: the message is
// copied (CR LF line ends, no mailbox "From " line) into a private temporary file,
// so the window that asked may delete its own file straight away; the copy is
// deleted when its append is over, whatever the outcome. Requests wait in order
// until the session is idle (never inside the index or another command).
//
// Each append sends "append" folder "(\Seen) {size}", and after the server's "+"
// streams the copy in blocks of 2000 bytes; a socket that takes fewer bytes than
// offered is resumed from there on its next write-ready. Outcomes: "Message saved.",
// "I can not copy those messages!" (NO, or requests left when the session ends),
// "Bad command!" (BAD).

#include <QFile>
#include <QObject>
#include <QQueue>

#include <functional>
#include <memory>

class QTimer;

namespace ondrel {

class ImapSession;
struct ImapResponse;

class ImapAppender : public QObject {
    Q_OBJECT
public:
    static constexpr int State = 18;
    static constexpr qint64 BlockSize = 2000;
    static constexpr int BlocksPerTurn = 64; // bytes queued in the socket at most: 128000

    // Copies go to dir, named after window number. wireName gives a folder's name on the wire.
    ImapAppender(ImapSession &session, const QString &dir, quint64 number,
                 std::function<QByteArray(const QString &)> wireName, QObject *parent = nullptr);
    ~ImapAppender() override;

    // Takes a request; false (nothing kept) when the session has ended or the file cannot be copied.
    bool request(const QString &file, const QString &folder);
    int waiting() const { return int(m_queue.size()); }
    bool active() const { return m_file != nullptr || !m_copy.isEmpty(); }

signals:
    void status(const QString &text);
    void message(const QString &text);
    void started();               // the message began to travel: a progress window opens
    void progress(int percent);
    void sent();                  // every byte was sent: the progress window closes
    void finished(bool ok);       // the server answered (the text reported)

private:
    struct Request {
        QString copy;
        QString folder;
    };
    void startNext();
    void continued(const ImapResponse &response);
    void pump();
    void answered(int outcome);
    void dropAll();
    void removeCopy();

    ImapSession &m_session;
    QString m_dir;
    quint64 m_number;
    std::function<QByteArray(const QString &)> m_wireName;
    QQueue<Request> m_queue;
    QTimer *m_wait;
    QString m_copy;                // the copy being appended
    std::unique_ptr<QFile> m_file; // open while its bytes travel
    qint64 m_size = 0;
    qint64 m_sent = 0;
    bool m_streaming = false;      // the server asked for the message ("+"): its bytes may go
};

} // namespace ondrel
