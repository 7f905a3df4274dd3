#pragma once
// A news server on a fake socket: groups of articles, answering the client's
// commands (MODE READER, LIST, GROUP, HEAD, NEXT, ARTICLE, OVER,
// POST and the article after 340, AUTHINFO, QUIT), each reply cut into pieces
// of a chosen size (1: every byte its own receive) on the next turn of the
// event loop. Every command is recorded; a reply can be replaced once by the
// command's text.

#include "FakeSocket.h"
#include "Pop3Fixture.h"

#include <QList>
#include <QMap>
#include <QTimer>

#include <memory>

namespace ondrel::test::news {

struct Article {
    qint64 number = 0;
    QByteArray text; // as posted, CR LF line ends
    QByteArray header() const { return text.left(text.indexOf("\r\n\r\n") + 2); }
};

using pop3::stuffed;

inline Article article(qint64 n, const QByteArray &subject, const QByteArray &body = "Hello.\r\n")
{
    return {n, "Path: news.test!not-for-mail\r\nFrom: Writer " + QByteArray::number(n)
                   + " <w@example.com>\r\nNewsgroups: test.alpha\r\nSubject: " + subject
                   + "\r\nDate: Mon, 3 Mar 1997 10:15:00 +0100\r\nMessage-ID: <" + QByteArray::number(n)
                   + "@news.test>\r\nLines: 1\r\n\r\n" + body};
}

class NntpSocket : public FakeSocket {
public:
    QByteArray greeting = "200 news.test ready (posting ok)";
    QMap<QByteArray, QList<Article>> groups;
    QByteArray listReply; // empty: made from groups
    int piece = 0;
    bool answering = true;
    bool over = true; // OVER offered
    std::shared_ptr<QByteArrayList> log = std::make_shared<QByteArrayList>();
    QByteArrayList &commands = *log;
    std::shared_ptr<QByteArray> posted = std::make_shared<QByteArray>(); // the article as sent, stuffed, with "."
    QMap<QByteArray, QByteArray> special; // one reply replaced ("" = none)
    QByteArray articleReply = "240 Article posted";

    NntpSocket()
    {
        connect(this, &ClientSocket::connected, this, [this] {
            m_group.clear();
            m_current = -1;
            later(greeting + "\r\n");
        });
    }

    qint64 write(const QByteArray &bytes) override
    {
        const qint64 n = FakeSocket::write(bytes);
        m_partial += bytes;
        for (qsizetype lf; (lf = m_partial.indexOf("\r\n")) >= 0;) {
            const QByteArray line = m_partial.left(lf);
            m_partial.remove(0, lf + 2);
            if (m_posting) {
                *posted += line + "\r\n";
                if (line == ".") {
                    m_posting = false;
                    commands.append("<article>");
                    later(articleReply + "\r\n");
                }
                continue;
            }
            commands.append(line);
            if (answering)
                later(replyTo(line));
        }
        return n;
    }

    QByteArray replyTo(const QByteArray &line)
    {
        const QByteArray reply = answer(line);
        return special.contains(line) ? special.take(line) : reply;
    }

    QByteArray answer(const QByteArray &line)
    {
        const QList<QByteArray> w = line.split(' ');
        const QByteArray verb = w.value(0);
        const QList<Article> *arts = groups.contains(m_group) ? &groups[m_group] : nullptr;
        if (verb == "MODE")
            return "200 Reader mode\r\n";
        if (verb == "LIST") {
            if (!listReply.isEmpty())
                return listReply;
            QByteArray out = "215 Newsgroups in form \"group high low status\"\r\n";
            for (auto it = groups.begin(); it != groups.end(); ++it)
                out += it.key() + " " + QByteArray::number(it->isEmpty() ? 0 : it->last().number) + " 1 y\r\n";
            return out + ".\r\n";
        }
        if (verb == "GROUP") {
            if (!groups.contains(w.value(1)))
                return "411 No such group " + w.value(1) + "\r\n";
            m_group = w.value(1);
            const QList<Article> &a = groups[m_group];
            m_current = a.isEmpty() ? -1 : 0;
            return "211 " + QByteArray::number(a.size()) + " " + QByteArray::number(a.isEmpty() ? 1 : a.first().number)
                   + " " + QByteArray::number(a.isEmpty() ? 0 : a.last().number) + " " + m_group + "\r\n";
        }
        if (verb == "HEAD") {
            if (!arts || m_current < 0)
                return "420 No current article\r\n";
            const Article &a = (*arts)[m_current];
            return "221 " + QByteArray::number(a.number) + " <" + QByteArray::number(a.number)
                   + "@news.test> head\r\n" + stuffed(a.header()) + ".\r\n";
        }
        if (verb == "NEXT") {
            if (!arts || m_current < 0)
                return "420 No current article\r\n";
            if (m_current + 1 >= arts->size())
                return "421 No next article\r\n";
            ++m_current;
            return "223 " + QByteArray::number((*arts)[m_current].number) + " <x@news.test>\r\n";
        }
        if (verb == "ARTICLE") {
            if (arts)
                for (const Article &a : *arts)
                    if (a.number == w.value(1).toLongLong())
                        return "220 " + w.value(1) + " <x@news.test> article\r\n" + stuffed(a.text) + ".\r\n";
            return "423 No such article number\r\n";
        }
        if (verb == "OVER") {
            if (!over)
                return "500 What?\r\n";
            if (!arts)
                return "412 No group\r\n";
            QByteArray out = "224 Overview\r\n";
            for (const Article &a : *arts) {
                const auto field = [&a](const QByteArray &name) {
                    for (const QByteArray &l : a.header().split('\n'))
                        if (l.startsWith(name + ": "))
                            return l.mid(name.size() + 2).trimmed();
                    return QByteArray();
                };
                out += QByteArray::number(a.number) + "\t" + field("Subject") + "\t" + field("From") + "\t"
                       + field("Date") + "\t" + field("Message-ID") + "\t\t" + QByteArray::number(a.text.size())
                       + "\t" + field("Lines") + "\r\n";
            }
            return out + ".\r\n";
        }
        if (verb == "POST") {
            m_posting = true;
            return "340 Ok, recommended message-ID <p@news.test>\r\n";
        }
        if (verb == "AUTHINFO")
            return w.value(1) == "USER" ? "381 Enter password\r\n" : "281 Authentication accepted\r\n";
        if (verb == "QUIT")
            return "205 Bye!\r\n";
        return "500 What?\r\n";
    }

    void later(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, bytes] {
            if (!isConnected())
                return;
            if (piece > 0)
                serverSendsSplit(bytes, piece);
            else
                serverSends(bytes);
        });
    }

private:
    QByteArray m_partial;
    QByteArray m_group;
    int m_current = -1;
    bool m_posting = false;
};

// Three articles of test.alpha: one with "." and ".." lines and one whose last line is "." itself.
inline QList<Article> alpha()
{
    return {article(1, "first"), article(2, "=?UTF-8?Q?caf=C3=A9?=", "a\r\n.\r\n..\r\n.x\r\nend\r\n"),
            article(3, "third", "ends with a dot line\r\n.\r\n")};
}

} // namespace ondrel::test::news
