#pragma once
// An IMAP mailbox served on a fake socket: it answers every tagged command the
// client writes, each reply cut into pieces of a chosen size (0: one receive),
// on the next turn of the event loop, in the order Dovecot gives its FETCH items
// (FLAGS, RFC822.SIZE, RFC822.HEADER). Commands are recorded without their tags
// (and with them, in tagged) so a test can compare the whole conversation.

#include "FakeSocket.h"

#include <QList>
#include <QMap>
#include <QTimer>

#include <functional>
#include <memory>

namespace ondrel::test::imap {

struct Message {
    QByteArray header; // CR LF line ends, without the blank line
    QByteArray body;   // CR LF line ends
    QByteArrayList flags;
    QByteArray text() const { return header + "\r\n" + body; }
};

inline Message message(int n, const QByteArray &subject = {})
{
    const QByteArray s = subject.isEmpty() ? "Note " + QByteArray::number(n) : subject;
    return {"From: Sender " + QByteArray::number(n) + " <s" + QByteArray::number(n) + "@example.org>\r\n"
            "Date: Mon, " + QByteArray::number(n) + " Mar 1997 10:15:00 +0100\r\nSubject: " + s + "\r\n",
            "Line one of " + QByteArray::number(n) + ".\r\n.\r\nlast line\r\n", {}};
}

class ImapSocket : public FakeSocket {
public:
    QList<Message> box;
    QByteArray greeting = "* OK [CAPABILITY IMAP4rev1 LITERAL+ SASL-IR] Dovecot ready.";
    // The untagged CAPABILITY line; empty: CAPABILITY is answered BAD (an IMAP2 server).
    QByteArray capability = "* CAPABILITY IMAP4rev1 SASL-IR LOGIN-REFERRALS ID ENABLE IDLE LITERAL+ AUTH=PLAIN";
    QByteArray user = "\"anna\"", password = "\"Secret-1\"";
    QByteArray access = "READ-WRITE"; // the code of SELECT's OK; empty: none
    int recent = 0;
    int piece = 0;
    bool answering = true;
    // Every command without its tag; the list outlives the socket (a window deletes its own).
    std::shared_ptr<QByteArrayList> log = std::make_shared<QByteArrayList>();
    QByteArrayList &commands = *log;
    QByteArrayList tagged;
    // Replaces the reply to a command (by its text without the tag) once: "{T}" stands for the tag;
    // "" = no reply at all.
    QMap<QByteArray, QByteArray> special;
    QByteArray idleTag;

    ImapSocket()
    {
        connect(this, &ClientSocket::connected, this, [this] { later(greeting + "\r\n"); });
    }

    qint64 write(const QByteArray &bytes) override
    {
        const qint64 n = FakeSocket::write(bytes);
        m_partial += bytes;
        while (true) {
            if (m_literal > 0) { // the bytes of a literal the client announced
                const qsizetype take = qMin<qsizetype>(m_literal, m_partial.size());
                m_line += m_partial.left(take);
                m_partial.remove(0, take);
                m_literal -= take;
                if (m_literal > 0)
                    break;
            }
            const qsizetype lf = m_partial.indexOf("\r\n");
            if (lf < 0)
                break;
            m_line += m_partial.left(lf);
            m_partial.remove(0, lf + 2);
            if (m_line.endsWith('}')) { // a literal follows
                const qsizetype open = m_line.lastIndexOf('{');
                QByteArray size = m_line.mid(open + 1, m_line.size() - open - 2);
                const bool plus = size.endsWith('+');
                if (plus)
                    size.chop(1);
                m_literal = size.toLongLong();
                m_line += "\r\n";
                if (!plus)
                    later("+ OK\r\n");
                continue;
            }
            const QByteArray line = std::exchange(m_line, QByteArray());
            if (line == "DONE") {
                commands.append(line);
                tagged.append(line);
                if (!idleTag.isEmpty())
                    later(std::exchange(idleTag, QByteArray()) + " OK Idle completed.\r\n");
                continue;
            }
            const qsizetype blank = line.indexOf(' ');
            const QByteArray tag = line.left(blank), cmd = blank < 0 ? QByteArray() : line.mid(blank + 1);
            commands.append(cmd);
            tagged.append(line);
            if (answering)
                later(replyTo(tag, cmd));
        }
        return n;
    }

    static QByteArray flagList(const Message &m) { return "(" + m.flags.join(' ') + ")"; }

    QByteArray replyTo(const QByteArray &tag, const QByteArray &cmd)
    {
        if (special.contains(cmd))
            return special.take(cmd).replace("{T}", tag);
        const QByteArray ok = tag + " OK Completed.\r\n";
        const QList<QByteArray> w = cmd.split(' ');
        const QByteArray verb = w.value(0).toLower();
        const int n = w.value(1).toInt();
        const bool have = n >= 1 && n <= box.size();
        if (verb == "capability")
            return capability.isEmpty() ? tag + " BAD Error in IMAP command received by server.\r\n"
                                        : capability + "\r\n" + ok;
        if (verb == "login")
            return cmd == "login " + user + ' ' + password ? tag + " OK [CAPABILITY IMAP4rev1 IDLE] Logged in\r\n"
                                                           : tag + " NO [AUTHENTICATIONFAILED] Authentication failed.\r\n";
        if (verb == "list" || verb == "find")
            return ok;
        if (verb == "select")
            return "* FLAGS (\\Answered \\Flagged \\Deleted \\Seen \\Draft)\r\n* " + QByteArray::number(box.size())
                   + " EXISTS\r\n* " + QByteArray::number(recent) + " RECENT\r\n* OK [UIDVALIDITY 1] UIDs valid\r\n"
                   + tag + " OK " + (access.isEmpty() ? QByteArray() : '[' + access + "] ") + "Select completed.\r\n";
        if (verb == "fetch" && have && cmd.endsWith("(flags rfc822.header rfc822.size)")) {
            const Message &m = box[n - 1];
            const QByteArray header = m.header + "\r\n";
            return "* " + QByteArray::number(n) + " FETCH (FLAGS " + flagList(m) + " RFC822.SIZE "
                   + QByteArray::number(m.text().size()) + " RFC822.HEADER {" + QByteArray::number(header.size())
                   + "}\r\n" + header + ")\r\n" + ok;
        }
        if (verb == "fetch" && have && cmd.endsWith(" rfc822")) {
            Message &m = box[n - 1];
            if (!m.flags.contains("\\Seen"))
                m.flags.append("\\Seen");
            return "* " + QByteArray::number(n) + " FETCH (FLAGS " + flagList(m) + " RFC822 {"
                   + QByteArray::number(m.text().size()) + "}\r\n" + m.text() + ")\r\n" + ok;
        }
        if (verb == "fetch")
            return ok; // a message that is gone: nothing
        if (verb == "store" && have) {
            Message &m = box[n - 1];
            const QByteArray flag = w.value(3).mid(1).chopped(1);
            m.flags.removeAll(flag);
            if (w.value(2).startsWith('+'))
                m.flags.append(flag);
            return "* " + QByteArray::number(n) + " FETCH (FLAGS " + flagList(m) + ")\r\n" + ok;
        }
        if (verb == "expunge") {
            QByteArray out;
            for (int i = 0; i < box.size();) {
                if (box[i].flags.contains("\\Deleted")) {
                    box.removeAt(i);
                    out += "* " + QByteArray::number(i + 1) + " EXPUNGE\r\n";
                } else {
                    ++i;
                }
            }
            return out + ok;
        }
        if (verb == "check")
            return "* " + QByteArray::number(box.size()) + " EXISTS\r\n* " + QByteArray::number(recent) + " RECENT\r\n"
                   + ok;
        if (verb == "noop")
            return ok;
        if (verb == "idle") {
            idleTag = tag;
            return "+ idling\r\n";
        }
        if (verb == "logout")
            return "* BYE Logging out\r\n" + ok;
        return tag + " BAD Error in IMAP command received by server.\r\n";
    }

    // Another client delivers a message: "* n EXISTS" (and RECENT) now.
    void deliver(const Message &m, int recentNow)
    {
        box.append(m);
        recent = recentNow;
        later("* " + QByteArray::number(box.size()) + " EXISTS\r\n* " + QByteArray::number(recent) + " RECENT\r\n");
    }
    // Another client expunges message n.
    void expungeOther(int n)
    {
        box.removeAt(n - 1);
        later("* " + QByteArray::number(n) + " EXPUNGE\r\n");
    }

    void later(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, bytes] {
            if (piece > 0)
                serverSendsSplit(bytes, piece);
            else
                serverSends(bytes);
        });
    }

private:
    QByteArray m_partial;
    QByteArray m_line;
    qint64 m_literal = 0;
};

} // namespace ondrel::test::imap
