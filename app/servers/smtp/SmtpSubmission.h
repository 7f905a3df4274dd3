#pragma once
// SmtpSubmission: the conversation that delivers one outgoing mail message.
//
// How the composing window uses it:
//   auto *smtp = new SmtpSubmission(new TcpClientSocket, window);   // one per window
//   smtp->setOptions(SmtpSubmission::optionsFromSettings());         // timeout, [smtpserver] ehlo/auth
//   connect(smtp, &SmtpSubmission::dataStarted, ...);  // open "Sending message ..." with its gauge
//   connect(smtp, &SmtpSubmission::progress, ...);     // (sent, total) bytes of the file: move the gauge
//   connect(smtp, &SmtpSubmission::dataSent, ...);     // close the progress window
//   connect(smtp, &Conversation::finished, ...);       // 1506 to NotifyWindow, "Message sent successfully."
//   connect(smtp, &Conversation::failed, ...);         // show failure.text ("Error sending message." + the
//                                                      // server's reply, "Time Out!", ...); the window stays
//   smtp->send(host, port, SmtpSubmission::senderFromSettings(), written.recipients, messageFile);
//
// The message file is the message as sent (OutgoingMessageWriter): CR LF lines, not dot-stuffed and
// without the final "."; this conversation stuffs every line, headers included, and ends the data.
// The file is read in blocks of 8192 bytes, sent in bursts and continued on the socket's write-ready;
// it is sent only after a 354 reply to "data". Any 4xx or 5xx reply ends the send as a failure.
// States: 0 greeting, 1 HELO, 2 MAIL FROM / RCPT TO, 3 last RCPT TO, 4 DATA and the data, 5 end of
// data, 100 QUIT; 11-14 the EHLO and AUTH replies (when the settings ask for them).
// While the file is still being written (setGrowingFile; compose/MessageWriteJob writes it on a thread
// of its own), a read that finds no more bytes waits for fileGrew() or fileComplete() instead of
// ending the data; progress() then names a total of 0 until the size is known.

#include "core/conversation/Conversation.h"
#include "core/framing/DotStuffer.h"

#include <QFile>
#include <QStringList>

namespace ondrel {

struct SmtpOptions {
    int timeoutMs = 20000;  // the watchdog and the socket's count-down
    bool ehlo = false;      // [smtpserver] ehlo: EHLO, and SIZE / 8BITMIME / PIPELINING when announced
    bool auth = false;      // [smtpserver] auth: AUTH PLAIN or LOGIN after EHLO (implies ehlo)
    QByteArray user;        // for AUTH
    QByteArray password;    // for AUTH; never logged
    Security security = Security::None; // [smtpserver] security: STARTTLS after the greeting, or TLS
};

class SmtpSubmission : public Conversation {
    Q_OBJECT
public:
    static constexpr qint64 BlockSize = 8192;
    static constexpr int BlocksPerBurst = 256;

    explicit SmtpSubmission(ClientSocket *socket, QObject *parent = nullptr);

    // Timeout from "timeout", ehlo/auth from the [smtpserver] section, user and password of the session.
    static SmtpOptions optionsFromSettings();
    // user + "@" + mail server host, as the envelope sender.
    static QByteArray senderFromSettings();
    // The bare address of a recipient entry: "Name <a@b>" gives "a@b", "a@b (Name)" gives "a@b";
    // CR, LF, NUL, blanks and angle brackets never remain.
    static QByteArray bareAddress(const QString &entry);
    // "helo"/"ehlo" argument for a local address: "[127.0.0.1]", "[IPv6:::1]".
    static QByteArray addressLiteral(const QString &localAddress);

    void setOptions(const SmtpOptions &options)
    {
        m_options = options;
        setSecurity(options.security);
    }
    const SmtpOptions &options() const { return m_options; }

    // Starts the send. recipients: entries as the window built them (bare addresses are taken from
    // them; empty ones are dropped). When no recipient remains nothing is sent and failed() comes
    // at once (kind Local, text "There is no recipient to send the message to.").
    void send(const QString &host, int port, const QByteArray &sender, const QStringList &recipients,
              const QString &messageFile);
    int sendState() const { return state(); }
    // The envelope recipients of the running send, in order.
    QList<QByteArray> envelope() const { return m_recipients; }
    qint64 fileSize() const { return m_fileSize; }
    qint64 bytesSent() const { return m_fileSent; }

    // The message file is still being written: a read at its end waits for fileGrew()/fileComplete().
    void setGrowingFile(bool on) { m_growing = on; }
    void fileGrew();
    void fileComplete(qint64 finalSize);

signals:
    // The server took "data" (354): the window opens its progress window.
    void dataStarted();
    // Bytes of the message file sent so far, and the file's size.
    void progress(qint64 sent, qint64 total);
    // The whole file and the final "." are sent (the window closes its progress window).
    void dataSent();

protected:
    void replyLine(const QByteArray &) override {}
    void smtpReply(const SmtpReply &reply) override;
    void ending() override;

private:
    void refuse(const SmtpReply &reply);
    void failBeforeStart(const QString &text);
    void sendCommandIn(int state, const QByteArray &text, bool secret = false);
    void afterGreetingOrHelo();
    void sendMailFrom();
    void sendNextRecipient();
    void startData();
    void pump();
    bool writePending();
    void readCapabilities(const SmtpReply &reply);
    void startAuth();

    SmtpOptions m_options;
    QByteArray m_sender;
    QList<QByteArray> m_recipients;
    int m_recipientIndex = 0;
    QFile m_file;
    qint64 m_fileSize = 0;
    qint64 m_fileSent = 0;      // file bytes whose stuffed form the socket has taken
    qint64 m_fileRead = 0;      // file bytes read into the buffer
    QByteArray m_sendBuffer;    // stuffed bytes waiting for the socket
    qsizetype m_sendOffset = 0;
    qint64 m_bufferFileEnd = 0; // m_fileRead when the buffer was filled
    bool m_growing = false;
    bool m_complete = false;
    bool m_finalSent = false;
    bool m_dataStarted = false;
    bool m_pumping = false;
    // EHLO extensions announced
    bool m_esmtp = false;
    bool m_size = false;
    bool m_8bit = false;
    bool m_pipelining = false;
    QByteArrayList m_authMechs;
    int m_pipelinedReplies = 0; // replies still due to a pipelined MAIL/RCPT/DATA group
    DotStuffer m_stuffer;
};

} // namespace ondrel
