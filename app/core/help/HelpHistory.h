#pragma once
// The page history of the help window: at most a fixed number of pages, a
// position in it, stepping back and forward.

#include <QList>
#include <QUrl>

namespace ondrel {

class HelpHistory {
public:
    static constexpr int MaxPages = 30;

    // Adds url after the current position (dropping the pages ahead of it and the oldest beyond MaxPages).
    void visit(const QUrl &url);
    // Steps one page back or forward; the page now current (empty when no step was possible).
    QUrl back();
    QUrl forward();

    bool canGoBack() const { return m_pos >= 1; }
    bool canGoForward() const { return m_pos < m_pages.size() - 1; }
    int position() const { return m_pos; }
    int size() const { return int(m_pages.size()); }
    QUrl current() const { return m_pos >= 0 ? m_pages[m_pos] : QUrl(); }

private:
    QList<QUrl> m_pages;
    int m_pos = -1;
};

} // namespace ondrel
