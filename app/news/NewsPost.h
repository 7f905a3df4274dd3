#pragma once
// Posting an article, on a connection of its own: greeting, GROUP (its reply
// is not judged), POST, the article only after 340, QUIT. The file holds the
// article as written (no stuffing, no final "."); it is sent stuffed, in
// blocks of 8192 bytes, each after the one before has gone, and ended with
// ".". 440 or 441 to POST ends with "Posting not allowed in this group!";
// any other reply but 340 ends with the server's text (the article's lines
// must never reach the server as commands), and so does a 4xx or 5xx reply
// to the article.
//
// SendState: 0 greeting, 1 GROUP, 2 POST, 5 the reply to the article, 100 QUIT.

#include "news/NntpConversation.h"

#include "core/framing/DotStuffer.h"

#include <QFile>

namespace ondrel {

class NewsPost : public NntpConversation {
    Q_OBJECT
public:
    enum State { Greeting = 0, Group = 1, Post = 2, Article = 5 };
    static constexpr qint64 BlockSize = 8192;
    using NntpConversation::NntpConversation;

    // Posts the article in file to group (the first of a comma list is selected); false when the file cannot
    // be read or a posting runs.
    bool start(const QByteArray &group, const QString &file);
    int sendState() const { return state(); }
    qint64 bytesSent() const { return m_sent; }

signals:
    // The server took the article (before QUIT; the window sends 1506 here).
    void accepted();
    // Percent of the article sent.
    void progress(int percent);

protected:
    void greeted() override;
    void ending() override;
    void replyLine(const QByteArray &line) override;

private:
    void sendBlock();

    QByteArray m_group;
    QFile m_file;
    DotStuffer m_stuffer;
    qint64 m_size = 0;
    qint64 m_sent = 0;
    bool m_sending = false;
};

} // namespace ondrel
