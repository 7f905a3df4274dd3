#pragma once
// One activity on a group, on a connection of its own: GROUP, then either the
// index (NewsMode 100: HEAD of the current article, NEXT, HEAD ... until the
// count GROUP announced is reached; or, with the fast index, one OVER
// first-last, and when the server has no OVER, HEAD and NEXT sent ahead of
// their replies, RFC 3977 3.5) or one article (NewsMode 101: ARTICLE into a file, stored as
// posted: no status line, stuffing undone, no final "."), and QUIT.
//
// Every error reply (411 to GROUP, 420/423 to HEAD, 423/430 to ARTICLE, 503)
// ends the activity with the server's text. A NEXT answered 421 (no further
// article) before the count is reached finishes the index with the rows read:
// the count is only an estimate. The end of the article is found on the byte
// stream however the bytes were split.
//
// States: 0 greeting, 1 GROUP, 2 HEAD/NEXT or OVER, 3 ARTICLE, 9 QUIT after the
// index, 10 QUIT after an empty group, 11 QUIT after an article.

#include "news/NntpConversation.h"

#include "core/framing/DotBlockFramer.h"

#include <QFile>

namespace ondrel {

class StringGridModel;

class NntpGroupSession : public NntpConversation {
    Q_OBJECT
public:
    enum Mode { IndexMode = 100, ArticleMode = 101 };
    // The most rows an index holds.
    static constexpr int MaxRows = 500000;
    // The most bytes one article's header (HEAD) may hold.
    static constexpr qsizetype HeadCap = 1 << 20;
    enum State { Greeting = 0, Group = 1, Index = 2, Article = 3, QuitIndex = 9, QuitEmpty = 10, QuitArticle = 11 };

    // cells: the index grid (not owned), 7 columns; rows 1 .. count.
    NntpGroupSession(ClientSocket *socket, StringGridModel &cells, QObject *parent = nullptr);

    // OVER instead of HEAD/NEXT one at a time (off: HEAD/NEXT one at a time, as always).
    void setFastIndex(bool on) { m_fastWanted = on; }
    // Builds the index of group.
    bool buildIndex(const QByteArray &group);
    // Fetches article number of group into the file at path (created or truncated here).
    bool fetchArticle(const QByteArray &group, qint64 article, const QString &path);

    int mode() const { return m_mode; }
    int articleCount() const { return m_count; }
    qint64 firstArticle() const { return m_first; }
    qint64 lastArticle() const { return m_last; }
    // The rows filled (the data rows of the grid after the index).
    int rowsRead() const { return m_row - 1; }

signals:
    // The index is complete with rows data rows (after QUIT's reply).
    void indexFinished(int rows);
    // GROUP announced no article (after QUIT's reply).
    void groupEmpty();
    // The file at path holds article (after QUIT's reply).
    void articleReady(qint64 article, const QString &path);
    // The percentage of an index being built.
    void progress(int percent);

protected:
    void greeted() override;
    void rawData() override;
    void ending() override;
    void connectedToServer() override;
    void quitDone() override;

private:
    void afterGroup(const QByteArray &reply);
    void sendHead();
    void headDone(const QByteArray &reply, const QList<QByteArray> &lines);
    void nextDone(const QByteArray &reply);
    void sendOver();
    void startPipelined();
    void queuePair();
    void endIndex(int rows);
    void articleStatus(const QByteArray &reply);

    StringGridModel &m_cells;
    bool m_fastWanted = false;
    int m_mode = IndexMode;
    QByteArray m_group;
    int m_count = 0;
    qint64 m_first = 0, m_last = 0;
    int m_row = 1;
    qint64 m_article = 0;
    int m_result = 0; // rows of a finished index
    static constexpr int PipelineDepth = 64; // HEADs sent ahead
    int m_queued = 0;      // HEADs sent (pipelined)
    bool m_stopped = false; // the index ended: replies still due are dropped
    QFile m_file;
    DotBlockFramer m_articleFramer{DotBlockFramer::DefaultLineCap, 0}; // lines go to the file: no total cap
    bool m_fileFailed = false;
};

} // namespace ondrel
