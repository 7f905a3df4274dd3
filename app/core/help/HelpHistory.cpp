#include "core/help/HelpHistory.h"

namespace ondrel {

void HelpHistory::visit(const QUrl &url)
{
    if (m_pos >= 0 && m_pages[m_pos] == url)
        return; // reloading the current page is no new step
    m_pages.erase(m_pages.begin() + (m_pos + 1), m_pages.end());
    m_pages << url;
    while (m_pages.size() > MaxPages)
        m_pages.removeFirst();
    m_pos = int(m_pages.size()) - 1;
}

QUrl HelpHistory::back()
{
    if (!canGoBack())
        return {};
    return m_pages[--m_pos];
}

QUrl HelpHistory::forward()
{
    if (!canGoForward())
        return {};
    return m_pages[++m_pos];
}

} // namespace ondrel
