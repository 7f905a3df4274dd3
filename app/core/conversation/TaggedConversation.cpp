#include "core/conversation/TaggedConversation.h"

#include "core/framing/CommandText.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

QByteArray TagAllocator::next()
{
    const qint64 tag = m_next;
    m_next += m_step;
    return QByteArray::number(tag);
}

void TagAllocator::restart(qint64 first, qint64 step)
{
    m_next = first;
    m_step = step;
}

TaggedConversation::TaggedConversation(ClientSocket *socket, QObject *parent) : Conversation(socket, parent)
{
    setOpenFraming(Framing::Imap);
}

QByteArray TaggedConversation::submit(TaggedCommand cmd)
{
    if (isEnded())
        return {};
    Sent s{m_tags.next(), std::move(cmd)};
    const QByteArray tag = s.tag;
    const bool blocked = !m_pending.empty() && m_pending.back().waitingForContinuation;
    if (blocked || !m_queued.empty()) {
        m_queued.push_back(std::move(s));
        return tag;
    }
    m_pending.push_back(std::move(s));
    transmit(m_pending.back());
    return tag;
}

bool TaggedConversation::transmit(Sent &s)
{
    const QByteArray line = s.tag + ' ' + s.cmd.text;
    if (s.cmd.literals.isEmpty())
        return sendCommand(line, s.cmd.secret);
    for (const TaggedCommand::Literal &l : s.cmd.literals)
        if (!isCommandText(l.after)) {
            fail(Failure::Kind::Local, Strings::text(Str::LineBreakInCommand));
            return false;
        }
    const QByteArray announce = imapLiteralAnnouncement(line, s.cmd.literals.first().bytes.size(), m_literalPlus);
    if (announce.isEmpty()) {
        fail(Failure::Kind::Local, Strings::text(Str::LineBreakInCommand));
        return false;
    }
    if (!sendCommand(announce.chopped(2), s.cmd.secret))
        return false;
    s.nextLiteral = 0;
    if (!m_literalPlus) {
        s.waitingForContinuation = true;
        return true;
    }
    while (s.nextLiteral < s.cmd.literals.size())
        if (!sendLiteral(s))
            return false;
    return true;
}

// The next literal's bytes, the text after it, and the announcement of the literal after that or the line end.
bool TaggedConversation::sendLiteral(Sent &s)
{
    const TaggedCommand::Literal &l = s.cmd.literals.at(s.nextLiteral++);
    QByteArray bytes = l.bytes + l.after;
    if (s.nextLiteral < s.cmd.literals.size()) {
        bytes += imapLiteralAnnouncement({}, s.cmd.literals.at(s.nextLiteral).bytes.size(), m_literalPlus);
        s.waitingForContinuation = !m_literalPlus;
    } else {
        bytes += "\r\n";
        s.waitingForContinuation = false;
    }
    return sendRaw(bytes, s.cmd.secret);
}

void TaggedConversation::sendQueued()
{
    while (!isEnded() && !m_queued.empty()
           && (m_pending.empty() || !m_pending.back().waitingForContinuation)) {
        m_pending.push_back(std::move(m_queued.front()));
        m_queued.pop_front();
        transmit(m_pending.back());
    }
}

void TaggedConversation::imapResponse(const ImapResponse &response)
{
    switch (response.kind()) {
    case ImapResponse::Kind::Untagged:
        untaggedResponse(response);
        return;
    case ImapResponse::Kind::Continuation:
        for (Sent &s : m_pending)
            if (s.waitingForContinuation) {
                if (sendLiteral(s))
                    sendQueued();
                return;
            }
        continuation(response);
        return;
    case ImapResponse::Kind::Tagged:
        break;
    }
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->tag != response.tag())
            continue;
        Sent s = std::move(*it);
        m_pending.erase(it);
        const QByteArray &st = response.status();
        const auto outcome = st == "OK" ? TaggedCommand::Outcome::Ok
                             : st == "NO" ? TaggedCommand::Outcome::No
                                          : TaggedCommand::Outcome::Bad;
        // A literal the server refused before its "+" is never sent: the queue moves on.
        sendQueued();
        if (s.cmd.done)
            s.cmd.done(outcome, response);
        return;
    }
    fail(Failure::Kind::BadReply, Strings::text(Str::BadReply) + QStringLiteral(" (") + QString::fromLatin1(response.tag())
                                      + QStringLiteral(": no such command)"));
}

void TaggedConversation::sendKeepAlive()
{
    if (pendingTagged() == 0)
        submit(TaggedCommand{keepAliveCommand(), false, {}, {}});
}

void TaggedConversation::ending()
{
    // Every command still waiting gets its one outcome.
    std::deque<Sent> left = std::move(m_pending);
    for (Sent &s : m_queued)
        left.push_back(std::move(s));
    m_pending.clear();
    m_queued.clear();
    for (Sent &s : left)
        if (s.cmd.done)
            s.cmd.done(TaggedCommand::Outcome::Lost, ImapResponse());
}

void TaggedConversation::startTlsTagged(std::function<void()> then)
{
    submit({"starttls", false, {}, [this, then = std::move(then)](TaggedCommand::Outcome outcome, const ImapResponse &) {
                if (outcome == TaggedCommand::Outcome::Ok)
                    upgradeToTls(then);
                else if (outcome != TaggedCommand::Outcome::Lost)
                    failNoTls();
            }});
}

} // namespace ondrel
