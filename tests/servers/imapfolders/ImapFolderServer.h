#pragma once
// An IMAP account served on a fake socket for the folder tests: INBOX with a few
// messages and a set of folders. It answers each command the client writes (names
// read quoted or as literals, "+" sent for synchronising literals) on the next turn
// of the event loop, every reply cut into pieces of a chosen size (0: one receive).
// A test may replace the reply to a verb once (special), make the socket take at
// most acceptAtMost bytes of a literal per write (a write-ready follows every write on the next turn), and
// reads back every command (literals inline as "{n}" CR LF and their bytes).

#include "FakeSocket.h"

#include <QMap>
#include <QSet>
#include <QTimer>

#include <memory>

namespace ondrel::test::imapfolders {

class ImapFolderServer : public FakeSocket {
public:
    QByteArray capabilities = "IMAP4rev1 NAMESPACE";
    QByteArray namespaceLine = "* NAMESPACE ((\"\" \"/\")) NIL NIL";
    QByteArrayList folders;       // wire names, INBOX not among them
    int messages = 3;
    int piece = 0;
    qint64 acceptAtMost = 0;      // 0: every write is taken whole
    // The reply to a verb ("create", "copy", ...) replaced once: "%T" stands for the tag.
    QMap<QByteArray, QByteArrayList> special;
    // Every command line with its literals, without the tag; outlives the socket.
    std::shared_ptr<QByteArrayList> log = std::make_shared<QByteArrayList>();
    QByteArrayList &commands = *log;
    QList<QByteArray> appended;   // the messages appended, as received
    int writes = 0;               // write() calls
    int shortWrites = 0;          // writes taken in part

    ImapFolderServer()
    {
        connect(this, &ClientSocket::connected, this, [this] { later("* OK IMAP4rev1 ready\r\n"); });
    }

    qint64 write(const QByteArray &bytes) override
    {
        ++writes;
        // Only the bytes of a literal are taken in part: command lines go whole, as a TCP socket takes them.
        const bool throttled = acceptAtMost > 0 && m_literalLeft > 0;
        const qint64 n = throttled ? qMin<qint64>(acceptAtMost, bytes.size()) : bytes.size();
        if (n < bytes.size())
            ++shortWrites;
        const qint64 taken = FakeSocket::write(bytes.left(n));
        if (taken < 0)
            return taken;
        // As a TCP socket does once its queue is sent: after every write, commands included,
        // and before the server's answer to them.
        QTimer::singleShot(0, this, [this] { emit writeReady(); });
        m_in += bytes.left(n);
        process();
        return taken;
    }

    // The verbs of the commands sent, in order.
    QByteArrayList verbs() const
    {
        QByteArrayList out;
        for (const QByteArray &c : commands)
            out.append(c.left(c.indexOf(' ') < 0 ? c.size() : c.indexOf(' ')).toLower());
        return out;
    }
    QByteArrayList commandsOf(const QByteArray &verb) const
    {
        QByteArrayList out;
        for (const QByteArray &c : commands)
            if (c.toLower().startsWith(verb + ' ') || c.toLower() == verb)
                out.append(c);
        return out;
    }

private:
    void later(const QByteArray &bytes)
    {
        QTimer::singleShot(0, this, [this, bytes] {
            if (piece > 0)
                serverSendsSplit(bytes, piece);
            else
                serverSends(bytes);
        });
    }

    void process()
    {
        for (;;) {
            if (m_literalLeft > 0) {
                const qsizetype n = qMin<qsizetype>(m_literalLeft, m_in.size());
                m_command += m_in.left(n);
                m_literals.last() += m_in.left(n);
                m_in.remove(0, n);
                m_literalLeft -= n;
                if (m_literalLeft > 0)
                    return;
                continue;
            }
            const qsizetype end = m_in.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = m_in.left(end);
            m_in.remove(0, end + 2);
            m_command += line;
            if (line.endsWith('}') && line.lastIndexOf('{') >= 0) {
                const qsizetype open = line.lastIndexOf('{');
                QByteArray n = line.mid(open + 1, line.size() - open - 2);
                const bool plus = n.endsWith('+');
                if (plus)
                    n.chop(1);
                m_literalLeft = n.toLongLong();
                m_literals.append(QByteArray());
                m_command += "\r\n";
                const qsizetype blank = m_command.indexOf(' ');
                const QByteArray rest = m_command.mid(blank + 1);
                const QByteArray verb = rest.left(rest.indexOf(' ')).toLower();
                if (!plus && special.contains(verb) && !special[verb].isEmpty()
                    && !special[verb].first().isEmpty() && special[verb].first().startsWith("%T ")) {
                    // Refused before "+", as a server refuses an APPEND to a folder that does not exist.
                    commands.append(rest);
                    later(special[verb].takeFirst().replace("%T", m_command.left(blank)));
                    m_command.clear();
                    m_literals.clear();
                    m_literalLeft = 0;
                    continue;
                }
                if (!plus)
                    later("+ go ahead\r\n");
                if (m_literalLeft > 0)
                    continue;
            }
            const QByteArray full = m_command;
            const QList<QByteArray> literals = m_literals;
            m_command.clear();
            m_literals.clear();
            if (full == "DONE")
                continue;
            const qsizetype blank = full.indexOf(' ');
            const QByteArray tag = full.left(blank);
            const QByteArray rest = blank < 0 ? QByteArray() : full.mid(blank + 1);
            commands.append(rest);
            answer(tag, rest, literals);
        }
    }

    // The arguments after the verb: atoms, quoted strings and literals (in order).
    static QByteArrayList args(const QByteArray &rest, const QList<QByteArray> &literals)
    {
        QByteArrayList out;
        int lit = 0;
        qsizetype i = rest.indexOf(' ');
        if (i < 0)
            return out;
        ++i;
        while (i < rest.size()) {
            if (rest.at(i) == ' ') {
                ++i;
            } else if (rest.at(i) == '"') {
                QByteArray s;
                for (++i; i < rest.size() && rest.at(i) != '"'; ++i) {
                    if (rest.at(i) == '\\')
                        ++i;
                    s += rest.at(i);
                }
                ++i;
                out.append(s);
            } else if (rest.at(i) == '{') {
                const qsizetype close = rest.indexOf("}\r\n", i);
                const QByteArray bytes = lit < literals.size() ? literals.at(lit++) : QByteArray();
                out.append(bytes);
                i = close + 3 + bytes.size();
            } else if (rest.at(i) == '(') {
                const qsizetype close = rest.indexOf(')', i);
                out.append(rest.mid(i, close - i + 1));
                i = close + 1;
            } else {
                qsizetype e = rest.indexOf(' ', i);
                if (e < 0)
                    e = rest.size();
                out.append(rest.mid(i, e - i));
                i = e;
            }
        }
        return out;
    }

    void answer(const QByteArray &tag, const QByteArray &rest, const QList<QByteArray> &literals)
    {
        const QByteArray verb = rest.left(rest.indexOf(' ') < 0 ? rest.size() : rest.indexOf(' ')).toLower();
        const QByteArrayList a = args(rest, literals);
        const QByteArray ok = tag + " OK done\r\n";
        if (special.contains(verb) && !special[verb].isEmpty()) {
            later(special[verb].takeFirst().replace("%T", tag));
            return;
        }
        if (verb == "capability") {
            later("* CAPABILITY " + capabilities + "\r\n" + ok);
        } else if (verb == "login" || verb == "noop" || verb == "check") {
            later(ok);
        } else if (verb == "list") {
            const QByteArray ref = a.value(0);
            QByteArray out = "* LIST (\\HasNoChildren) \"/\" INBOX\r\n";
            for (const QByteArray &f : std::as_const(folders))
                if (f.startsWith(ref))
                    out += "* LIST (\\HasNoChildren) \"/\" \"" + f + "\"\r\n";
            later(out + ok);
        } else if (verb == "namespace") {
            later(namespaceLine + "\r\n" + ok);
        } else if (verb == "select") {
            later("* " + QByteArray::number(messages) + " EXISTS\r\n* 0 RECENT\r\n" + tag + " OK [READ-WRITE] selected\r\n");
        } else if (verb == "fetch") {
            const QByteArray n = a.value(0);
            const QByteArray header = "From: a" + n + "@example.org\r\nSubject: Note " + n + "\r\nDate: Mon, 3 Mar 1997 10:15:00 +0100\r\n\r\n";
            later("* " + n + " FETCH (FLAGS (\\Seen) RFC822.SIZE 120 RFC822.HEADER {" + QByteArray::number(header.size())
                  + "}\r\n" + header + ")\r\n" + ok);
        } else if (verb == "create") {
            if (folders.contains(a.value(0))) {
                later(tag + " NO Mailbox exists\r\n");
                return;
            }
            folders.append(a.value(0));
            later(ok);
        } else if (verb == "delete") {
            folders.removeAll(a.value(0));
            later(ok);
        } else if (verb == "rename") {
            folders.removeAll(a.value(0));
            folders.append(a.value(1));
            later(ok);
        } else if (verb == "copy") {
            later(ok);
        } else if (verb == "store") {
            later("* " + a.value(0) + " FETCH (FLAGS (\\Seen \\Deleted))\r\n" + ok);
        } else if (verb == "search") {
            later("* SEARCH 1 3\r\n" + ok);
        } else if (verb == "append") {
            appended.append(literals.isEmpty() ? QByteArray() : literals.last());
            later(ok);
        } else if (verb == "expunge") {
            later(ok);
        } else if (verb == "logout") {
            later("* BYE bye\r\n" + ok);
        } else {
            later(tag + " BAD unknown\r\n");
        }
    }

    QByteArray m_in;
    QByteArray m_command;
    QList<QByteArray> m_literals;
    qint64 m_literalLeft = 0;
};

} // namespace ondrel::test::imapfolders
