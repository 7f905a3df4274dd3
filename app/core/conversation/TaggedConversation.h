#pragma once
// A conversation of a tagged protocol (IMAP, RFC 3501 section 2.2.1).
//
// Every command is an object with its tag and exactly one outcome: OK, NO, BAD,
// or Lost when the conversation ends before its tagged reply. Tags come from a
// TagAllocator counting from the number the conversation starts with. Untagged
// responses (EXISTS, RECENT, EXPUNGE, FETCH, FLAGS, BYE, ...) go to
// untaggedResponse() whatever command is running: they describe the mailbox,
// not the command. A continuation request "+" goes to the command waiting to
// send its literal. The keep-alive is a NOOP command of its own tag, so it can
// never take another command's reply or touch the subclass's state.

#include "core/conversation/Conversation.h"

#include <deque>

namespace ondrel {

// Tags "first", "first+step", ...; a step of 0 gives the same tag every time.
class TagAllocator {
public:
    explicit TagAllocator(qint64 first = 1, qint64 step = 1) : m_next(first), m_step(step) {}
    QByteArray next();
    void restart(qint64 first, qint64 step = 1);
    qint64 peek() const { return m_next; }

private:
    qint64 m_next;
    qint64 m_step;
};

struct TaggedCommand {
    enum class Outcome { Ok, No, Bad, Lost };
    using Handler = std::function<void(Outcome outcome, const ImapResponse &tagged)>;

    struct Literal {
        QByteArray bytes; // sent as they are after the server's "+" (or at once with LITERAL+)
        QByteArray after; // the command text after the literal, up to the next literal or the end
    };

    QByteArray text;     // the command after its tag, up to the first literal when there is one
    bool secret = false; // the transcript shows only the first word, and no literal
    QList<Literal> literals;
    Handler done;
};

class TaggedConversation : public Conversation {
    Q_OBJECT
public:
    explicit TaggedConversation(ClientSocket *socket, QObject *parent = nullptr);

    TagAllocator &tags() { return m_tags; }
    // The server announced LITERAL+ (RFC 7888): literals go without waiting for "+".
    void setLiteralPlus(bool on) { m_literalPlus = on; }

    // Sends the command (or queues it behind a command still waiting for "+"); returns its tag.
    QByteArray submit(TaggedCommand cmd);
    // STARTTLS: a tagged "starttls"; OK is followed by upgradeToTls(then), anything else ends the
    // conversation (Tls, "The server does not offer TLS.").
    void startTlsTagged(std::function<void()> then);
    // Commands sent or queued and not yet answered.
    int pendingTagged() const { return int(m_pending.size() + m_queued.size()); }

protected:
    // Untagged data and status responses, the greeting included.
    virtual void untaggedResponse(const ImapResponse &response) { Q_UNUSED(response); }
    // A continuation request that no command waits for.
    virtual void continuation(const ImapResponse &response) { Q_UNUSED(response); }

    void imapResponse(const ImapResponse &response) override;
    void replyLine(const QByteArray &line) override { Q_UNUSED(line); }
    void sendKeepAlive() override;
    void ending() override;

private:
    struct Sent {
        QByteArray tag;
        TaggedCommand cmd;
        bool waitingForContinuation = false;
        qsizetype nextLiteral = 0;
    };
    bool transmit(Sent &s);
    bool sendLiteral(Sent &s);
    void sendQueued();

    TagAllocator m_tags;
    bool m_literalPlus = false;
    std::deque<Sent> m_pending; // sent, in order
    std::deque<Sent> m_queued;  // behind a literal that waits for "+"
};

} // namespace ondrel
