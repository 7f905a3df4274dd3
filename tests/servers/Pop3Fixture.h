#pragma once
// A POP3 mailbox served on a fake socket: it answers every command the client
// writes, each reply cut into pieces of a chosen size (0: one receive), on the
// next turn of the event loop, as a server would. Commands are recorded so a
// test can compare the whole conversation.

#include "FakeSocket.h"

#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace ondrel::test::pop3 {

struct Message {
    QByteArray header; // CR LF line ends, without the blank line
    QByteArray body;   // CR LF line ends
    QByteArray text() const { return header + "\r\n" + body; }
};

inline QByteArray stuffed(const QByteArray &text)
{
    QByteArray out;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        out += (line.startsWith('.') ? "." : "") + line + "\n";
    }
    return out;
}

inline Message message(int n, const QByteArray &subject = {})
{
    const QByteArray s = subject.isEmpty() ? "Note " + QByteArray::number(n) : subject;
    return {"From: Sender " + QByteArray::number(n) + " <s" + QByteArray::number(n) + "@example.org>\r\n"
            "Date: Mon, " + QByteArray::number(n) + " Mar 1997 10:15:00 +0100\r\nSubject: " + s + "\r\n",
            "Line one of " + QByteArray::number(n) + ".\r\n..dotted\r\nlast line\r\n"};
}

class Pop3Socket : public FakeSocket {
public:
    QList<Message> box;
    QByteArray greeting = "+OK Dovecot ready.";
    QByteArray passReply = "+OK Logged in.";
    int piece = 0;
    bool answering = true;     // false: the server stays silent
    // Every line the client sent; the list outlives the socket (a window deletes its own).
    std::shared_ptr<QByteArrayList> log = std::make_shared<QByteArrayList>();
    QByteArrayList &commands = *log;
    // Replaces the reply to a command (by its full text) once; "" = no reply at all.
    QMap<QByteArray, QByteArray> special;
    QSet<int> deleted;

    Pop3Socket()
    {
        connect(this, &ClientSocket::connected, this, [this] { later(greeting + "\r\n"); });
    }

    qint64 write(const QByteArray &bytes) override
    {
        const qint64 n = FakeSocket::write(bytes);
        m_partial += bytes;
        for (qsizetype lf; (lf = m_partial.indexOf("\r\n")) >= 0;) {
            const QByteArray line = m_partial.left(lf);
            m_partial.remove(0, lf + 2);
            commands.append(line);
            if (answering)
                later(replyTo(line));
        }
        return n;
    }

    QByteArray replyTo(const QByteArray &line)
    {
        if (special.contains(line))
            return special.take(line);
        const QList<QByteArray> w = line.split(' ');
        const QByteArray verb = w.value(0).toLower();
        const int n = w.value(1).toInt();
        const bool have = n >= 1 && n <= box.size() && !deleted.contains(n);
        if (verb == "user")
            return "+OK\r\n";
        if (verb == "pass")
            return passReply + "\r\n";
        if (verb == "stat") {
            qint64 size = 0;
            for (const Message &m : box)
                size += m.text().size();
            return "+OK " + QByteArray::number(box.size()) + " " + QByteArray::number(size) + "\r\n";
        }
        if (verb == "list")
            return have ? "+OK " + QByteArray::number(n) + " " + QByteArray::number(box[n - 1].text().size()) + "\r\n"
                        : "-ERR There's no message " + QByteArray::number(n) + ".\r\n";
        if (verb == "top")
            return have ? "+OK\r\n" + stuffed(box[n - 1].header + "\r\n" + box[n - 1].body.split('\n').first() + "\n")
                              + ".\r\n"
                        : "-ERR There's no message.\r\n";
        if (verb == "retr")
            return have ? "+OK " + QByteArray::number(box[n - 1].text().size()) + " octets\r\n"
                              + stuffed(box[n - 1].text()) + ".\r\n"
                        : "-ERR Message is deleted.\r\n";
        if (verb == "dele") {
            if (!have)
                return "-ERR Message is deleted.\r\n";
            deleted.insert(n);
            return "+OK Marked to be deleted.\r\n";
        }
        if (verb == "uidl") { // a UID made of the message's header
            QByteArray out = "+OK\r\n";
            for (int i = 1; i <= box.size(); ++i)
                if (!deleted.contains(i))
                    out += QByteArray::number(i) + " u"
                           + QCryptographicHash::hash(box[i - 1].header, QCryptographicHash::Md5).toHex().left(12)
                           + "\r\n";
            return out + ".\r\n";
        }
        if (verb == "capa")
            return "+OK\r\nCAPA\r\nTOP\r\nUIDL\r\nPIPELINING\r\nUSER\r\n.\r\n";
        if (verb == "noop")
            return "+OK\r\n";
        if (verb == "quit") { // the marked messages go; the rest are numbered anew
            QList<int> gone = deleted.values();
            std::sort(gone.begin(), gone.end(), std::greater<int>());
            for (int d : gone)
                box.removeAt(d - 1);
            deleted.clear();
            return "+OK Logging out.\r\n";
        }
        return "-ERR Unknown command: " + verb.toUpper() + "\r\n";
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
};

} // namespace ondrel::test::pop3
